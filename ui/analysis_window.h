#pragma once
// The analysis window "Velmora - Analysis": the exact value of every play in the table's spot,
// the table's word weighed against the best play, the dealer's final totals and the next
// round's value. Modeless, beside the main window; F2 or the main window's Analysis button
// opens and closes it.
#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "ui/round_worker.h"
#include "ui/shell/analysis_view.h"
#include "ui/shell/placement.h"

class QLabel;

namespace velmora::ui {

class Desktop;
class Bar;
class AnalysisDesk;

inline constexpr const char* kAnalysisCaption = "Velmora - Analysis";
inline constexpr int kAnalysisWidth = 5700; // client area, twips
inline constexpr int kAnalysisHeight = 5700;

class AnalysisWindow : public QDialog {
public:
    AnalysisWindow(AnalysisDesk& desk, QWidget* parent);

    void render(const AnalysisView& view);

    // Puts the window at a stored place wholly on the main window's screen, else beside `main`
    // and clear of it and of `others` where the screen has room (ui/window_fit.h), at the zoom
    // or as large as fits. Returns where it went.
    AnalysisPlace place(const std::optional<AnalysisPlace>& stored, const QWidget& main,
                        std::span<const placement::Rect> others);
    // Where the window stands now.
    AnalysisPlace placed() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void reject() override;

private:
    struct PlayWidgets {
        QLabel* name;
        Bar* bar;
        QLabel* value;
        QLabel* best;
    };
    struct DealerWidgets {
        QLabel* chance;
        Bar* bar;
        QLabel* name;
    };

    AnalysisDesk& desk_;
    QLabel* hand_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* heading_ = nullptr;
    std::array<PlayWidgets, 5> plays_{};
    QLabel* advice_ = nullptr;
    QLabel* advice_note_ = nullptr;
    QLabel* insurance_ = nullptr;
    QLabel* dealer_heading_ = nullptr;
    std::array<DealerWidgets, kDealerColumns> dealer_{};
    QLabel* round_ = nullptr;
    QLabel* estimate_ = nullptr;
};

// The analysis beside the table: whether the window is open, the engine and book behind what it
// shows, the worker for the round value, and the window itself, built with the first opening.
class AnalysisDesk {
public:
    AnalysisDesk(Desktop& desktop, QWidget& main);
    ~AnalysisDesk();
    AnalysisDesk(const AnalysisDesk&) = delete;
    AnalysisDesk& operator=(const AnalysisDesk&) = delete;

    bool open() const { return open_; }
    // Opens or closes; the next render shows or hides the window.
    void set_open(bool open) { open_ = open; }

    // The window from the table, in the main window's render pass: the round value is asked
    // for when the shoe has changed between rounds, and the window shows or hides. The values
    // of an open window follow the table's paint, from the event loop.
    void render(const BJ& bj);
    // The program has ended: the window's place is kept and the window goes.
    void end();

    AnalysisWindow& window() { return *window_; }

    // From the window.
    void toggle();
    void moved();

private:
    class ViewDue;
    void keep_place(bool commit);
    void show_view();

    Desktop& desktop_;
    QWidget& main_;
    AnalysisPresenter presenter_;
    RoundBook book_;
    RoundWorker worker_;
    std::unique_ptr<AnalysisWindow> window_;
    std::unique_ptr<ViewDue> view_due_; // receives the posted renders of the values
    bool view_posted_ = false;
    bool open_ = false;
};

} // namespace velmora::ui
