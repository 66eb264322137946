#pragma once
// SIGINT, SIGTERM and SIGHUP as an orderly quit. Their default action ends the
// process on the spot, skipping the shutdown sequence and so the display
// restore; here they reach the GUI thread as an ordinary event instead.

#include <functional>

namespace kelvora::platform {

// Call once in main(), after the QApplication exists. On the first of these
// signals, `shutdown` runs on the GUI thread (it should run the main window's
// shutdown sequence, e.g. by closing the main window). From then on every
// event loop is left, modal ones included, and any loop entered later too
// (main()'s exec() itself, if the signal came while a box shown before it ran
// its own loop), so that the process ends even with a dialog open. An error
// box inside `shutdown` does not wait for a click; an exception from it is
// logged. Later signals only leave the loops again.
//
// A signal handler may do almost nothing, so it only writes the signal's
// number into a pipe; a QSocketNotifier on the other end does the rest.
void installQuitOnSignals(std::function<void()> shutdown);

}  // namespace kelvora::platform
