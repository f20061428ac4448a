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

// Where the help file is: where it is installed relative to the running program
// (PREFIX/share/velmora/ for PREFIX/bin/velmora), or beside it in the build tree.
QString help_file();
// The same for a program in `program_dir`; when neither copy is there, the installed path.
QString help_file_in(const QString& program_dir);

bool is_help_key(const QKeyEvent* event);

} // namespace velmora::ui
