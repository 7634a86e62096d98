// The threads a console runs beside the program's own: they leave every
// signal to the program's thread, whose handlers undo the run, but for the
// faults their own code could raise. Those are handled where they happen,
// on a stack of the thread's own, so that even an overflow of its stack
// gives the terminal back.
#pragma once

#include <functional>
#include <thread>

namespace skw {

std::thread StartConsoleThread(std::function<void()> body);

}  // namespace skw
