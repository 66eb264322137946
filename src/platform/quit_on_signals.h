#pragma once
// SIGINT, SIGTERM and SIGHUP as an orderly quit. Their default action ends the
// process on the spot, skipping the shutdown sequence and so the display
// restore; here they reach the GUI thread as an ordinary event instead.

#include <functional>

namespace kelvora::platform {

// Call once in main(), after the QApplication exists. On the first of these
// signals, `shutdown` runs on the GUI thread (it should run the main window's
// shutdown sequence, e.g. by closing the main window), and then every running
// event loop is left, modal ones included, so that exec() returns even if a
// dialog or a modal window was open. A later signal, should the shutdown hang
// in some nested loop, only leaves the event loops again.
//
// A signal handler may do almost nothing, so it only writes the signal's
// number into a pipe; a QSocketNotifier on the other end does the rest.
void installQuitOnSignals(std::function<void()> shutdown);

}  // namespace kelvora::platform
