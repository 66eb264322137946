#pragma once
// Scheduling for the two threads that keep sound and picture together. On a
// busy machine an ordinary thread can wait tens of milliseconds for a core:
// the sink's thread then lets the device run dry, and the thread that shows
// frames by the audio clock shows them late. Linux ignores Qt's thread
// priorities under its default scheduler, so these set the thread's nice
// value instead. Refused without the right to (most desktops allow a user
// to lower niceness only with a raised RLIMIT_NICE); then the buffer and the
// clock must do, and false is returned.

namespace swf::audio {

// The calling thread as PulseAudio runs its own: nice -11.
bool raiseAudioThreadPriority();
// The PulseAudio client's own event thread in this process ("threaded-ml",
// started by Qt at nice 0 before any sink exists): it moves what the sink's
// thread writes onto the server's socket, so it must not starve either.
// False when there is none or it cannot be raised.
bool raisePulseClientThreadPriority();
// The calling thread (the one that runs the timeline by the audio clock):
// above ordinary work, below the audio threads: nice -5.
bool raiseTimelineThreadPriority();

}  // namespace swf::audio
