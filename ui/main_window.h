#pragma once
// The main window `BJ`: the view of the table state. It renders every control from the model
// after each handler and keeps no value of its own.
#include <QWidget>
#include <string>
#include <vector>

#include "core/state.h"
#include "ui/shell/shell.h"

class QLabel;
class QRadioButton;

namespace velmora::ui {

class Desktop;
class Field;

inline constexpr const char* kMainCaption = "Velmora 1.1  Press F1 Key For Help";
// The client area, in twips.
inline constexpr int kMainWidth = 8955;
inline constexpr int kMainHeight = 4695;

class MainWindow : public QWidget {
public:
    explicit MainWindow(Desktop& desktop);

    void render(const BJ& bj);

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

    struct FieldBinding {
        Field* field;
        std::string BJ::*member;
    };
    struct LabelBinding {
        QLabel* label;
        std::string BJ::*member;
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
};

} // namespace velmora::ui
