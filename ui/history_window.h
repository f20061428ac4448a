#pragma once
// The history window: this shoe's card tape, the session's rounds, Export, and three charts
// (the count through the shoe card by card, the session's result in units round by round, the
// hands by outcome). Modeless; it shows what it is given and keeps nothing else.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "journal/history.h"

class QBarSet;
class QChartView;
class QLabel;
class QLineSeries;
class QTableView;
class QTextEdit;
class QValueAxis;

namespace velmora::ui {

inline constexpr const char* kHistoryCaption = "Velmora - History";
inline constexpr int kHistoryWidth = 18000; // twips, the first size; the window can be resized
inline constexpr int kHistoryHeight = 11400;

class SessionModel;

class HistoryWindow : public QDialog {
public:
    explicit HistoryWindow(QWidget* parent = nullptr);
    ~HistoryWindow() override;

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
    void render_charts(const journal::History& history);

    QLabel* shoe_heading_ = nullptr;
    QLabel* session_heading_ = nullptr;
    QTextEdit* tape_ = nullptr;
    QTableView* rounds_ = nullptr;
    SessionModel* model_ = nullptr;
    QLineSeries* running_ = nullptr;
    QLineSeries* true_ = nullptr;
    QValueAxis* cards_axis_ = nullptr;
    QValueAxis* running_axis_ = nullptr;
    QValueAxis* true_axis_ = nullptr;
    QLineSeries* result_ = nullptr;
    QValueAxis* rounds_axis_ = nullptr;
    QValueAxis* units_axis_ = nullptr;
    QBarSet* outcomes_ = nullptr;
    QValueAxis* hands_axis_ = nullptr;
    QStringList tape_lines_; // what the tape shows, a line per round
    // What Export writes: the written rounds the window shows, without the round in play.
    std::vector<journal::Round> written_;
};

} // namespace velmora::ui
