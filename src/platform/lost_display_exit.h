#pragma once
// The end of the process when the X server goes away.
//
// Qt's xcb plugin notices a broken X connection in its event loop, warns
// "The X11 connection broke ..." and calls exit(1). exit() runs the exit
// handlers and static destructors while every other thread still runs: Qt
// Multimedia's PulseAudio engine is torn down under its own mainloop thread,
// which then aborts or dereferences freed memory, so the program dies of a
// signal instead of ending. Nothing an exit handler does matters once the
// display is gone (the main window's shutdown sequence never runs on that
// path, and the watchdog restores the mode when our pipe closes), so the
// process ends at once instead, with the same status.

namespace kelvora::platform {

// Call once in main(), after the QApplication exists. Keeps every message
// going to the handler installed before; on Qt's broken-connection warning it
// flushes stdio and ends the process with status 1, without exit handlers.
void installLostDisplayExit();

// True for the warning Qt's xcb plugin prints just before it calls exit(1).
bool isLostDisplayMessage(const char* message);

}  // namespace kelvora::platform
