#pragma once
// The history window: this shoe's card tape, the session's rounds, Export, and three charts
// (the count through the shoe card by card, the session's result in units round by round, the
// hands by outcome). Modeless; it shows what it is given and keeps nothing else.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "journal/history.h"

class QLabel;
class QTableView;
class QTextEdit;

namespace velmora::ui {

inline constexpr const char* kHistoryCaption = "Velmora - History";
// The first size at 100 %, in twips (900 by 560 pixels at 96 dots per inch), small enough for a
// screen of 1024 by 600; the window can be resized.
inline constexpr int kHistoryWidth = 13500;
inline constexpr int kHistoryHeight = 8400;

class HistoryCharts;
class SessionModel;
struct ChartsModule;

class HistoryWindow : public QDialog {
public:
    // The charts come from their module (charts_module()), loaded when the first history
    // window is built; without it the window shows a line that says why instead.
    explicit HistoryWindow(QWidget* parent = nullptr);
    HistoryWindow(QWidget* parent, const ChartsModule& charts);
    ~HistoryWindow() override;

    // False when the charts' module could not be loaded.
    bool charts_shown() const { return charts_ != nullptr; }

    // Every control from the history. It takes milliseconds for a long session (the tape, the
    // table and three charts), so the owner renders it while it is shown and once on showing,
    // not for every action while it is hidden.
    void render(const journal::History& history);

    // Where Export writes: asks with a file dialog unless set (the tests answer at once).
    // An empty path cancels.
    std::function<QString()> choose_export_file;
    // The Close button and the close box; without it the window hides itself.
    std::function<void()> on_close;
    // F1.
    std::function<void()> on_help;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void export_rounds();
    void render_tape(const journal::History& history);

    QLabel* shoe_heading_ = nullptr;
    QLabel* session_heading_ = nullptr;
    QTextEdit* tape_ = nullptr;
    QTableView* rounds_ = nullptr;
    SessionModel* model_ = nullptr;
    std::unique_ptr<HistoryCharts> charts_; // its views belong to the window
    QStringList tape_lines_;                // what the tape shows, a line per round
    // What Export writes: the written rounds the window shows, without the round in play.
    std::vector<journal::Round> written_;
};

} // namespace velmora::ui
