#pragma once
// The main window `BJ`: the view of the table state. It renders every control from the model
// after each handler and keeps no value of its own.
#include <QStringList>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "core/state.h"
#include "ui/shell/shell.h"
#include "ui/shell/split_play.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace velmora::ui {

class Desktop;
class Field;

inline constexpr const char* kMainCaption = "Velmora 1.1  Press F1 Key For Help";
// The client area, in twips.
inline constexpr int kMainWidth = 8955;
inline constexpr int kMainHeight = 5130;

class MainWindow : public QWidget {
public:
    explicit MainWindow(Desktop& desktop);

    void render(const BJ& bj);

    // The message strip: a message that needs no answer is added to it, and the next action
    // clears it.
    void notice(const std::string& text);
    void clear_notices();

    // Puts the window at a stored placement before it first shows, at the zoom or as large as
    // fits its screen; a placement not wholly on a screen is moved wholly onto the one it
    // overlaps most, one on no screen to where a first start puts it. Returns where it went.
    Placement place(const Placement& stored);
    // The window's placement now, keeping the stored twips where the pixels have not changed
    // so that a window left alone stores exactly what it was given.
    Placement placement(const Placement& known) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void connect_handlers();
    void render_split(const BJ& bj);

    struct FieldBinding {
        Field* field;
        std::string (*show)(const BJ&);
    };
    struct LabelBinding {
        QLabel* label;
        std::string (*show)(const BJ&);
    };
    struct ShownBinding {
        QWidget* widget;
        bool Visible::*flag;
    };

    Desktop& desktop_;
    std::vector<FieldBinding> fields_;
    std::vector<LabelBinding> labels_;
    std::vector<ShownBinding> shown_;
    QRadioButton* dealer_ = nullptr;
    QRadioButton* player_ = nullptr;
    QRadioButton* others_ = nullptr;
    std::array<QPushButton*, 4> split_buttons_{};
    QLabel* split_hand_ = nullptr;
    SplitPlay play_;                  // what the split label shows
    Hand play_option_ = Hand::Player; // and the selector it was written for
    QLabel* strip_ = nullptr;
    QStringList notices_;
};

} // namespace velmora::ui
