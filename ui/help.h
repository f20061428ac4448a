#pragma once
// The help file that F1 opens in every window of the program.
#include <QString>
#include <functional>

class QKeyEvent;

namespace velmora::ui {

// Opens the help file at a path; injectable so that the program can be watched opening it.
using HelpOpener = std::function<void(const QString& path)>;

// The platform's viewer for the file, or a simple viewer window of our own when that fails.
HelpOpener system_help_opener();

// Where the help file is: next to the program, or where it is installed.
QString help_file();

bool is_help_key(const QKeyEvent* event);

} // namespace velmora::ui
