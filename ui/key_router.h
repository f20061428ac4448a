#pragma once
// No keystroke lost: the table's keys typed in a window beside the table (the analysis, history
// and statistics windows) act on the table as if typed in the main window, and F2 and F3 toggle
// their windows from any of the program's windows. A modal window keeps its keys, and so does a
// field that takes typing.
#include <QObject>

class QWidget;

namespace velmora::ui {

// Marks a window beside the table: the table's keys typed in it reach the table.
void send_table_keys(QWidget& window);

// Installed on the application once the main window is built.
class KeyRouter : public QObject {
public:
    explicit KeyRouter(QWidget& main) : main_(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& main_;
};

} // namespace velmora::ui
