#pragma once
// The help file that F1 opens in every window of the program, always in the program's own
// viewer: nothing outside the program is needed to read it.
#include <QString>
#include <functional>

class QKeyEvent;

namespace velmora::ui {

// Opens the help file at a path; injectable so that the program can be watched opening it.
using HelpOpener = std::function<void(const QString& path)>;

// The program's help viewer, one window for the whole run: on the main window's screen, at the
// zoom or as large as fits it. A missing file is named in the viewer.
HelpOpener help_viewer();
// The viewer's text follows a change of the zoom.
void follow_zoom_in_help();

// Where the help file is: where it is installed relative to the running program
// (PREFIX/share/velmora/ for PREFIX/bin/velmora), or beside it in the build tree.
QString help_file();
// The same for a program in `program_dir`; when neither copy is there, the installed path.
QString help_file_in(const QString& program_dir);

bool is_help_key(const QKeyEvent* event);

} // namespace velmora::ui
