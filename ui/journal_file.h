#pragma once
// Where the journal of rounds lives: the per-user data folder, e.g.
// ~/.local/share/Velmora/Velmora/journal.sqlite on Linux.
#include <string>

namespace velmora::ui {

// The journal's path in the file system's encoding, or empty when the platform names no data
// folder. The folder itself is made by the journal when it opens.
std::string journal_file();

} // namespace velmora::ui
