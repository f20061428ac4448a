#pragma once
// The whole program: the splash, the rules window, and the event loop until the main window
// ends it.

namespace velmora::ui {

// `end_when_shown` is a measuring aid for the start-up benchmark (bench/startup.cpp): the run
// ends as soon as the rules window has been painted, and saves nothing.
int run_program(int& argc, char** argv, bool end_when_shown);

} // namespace velmora::ui
