#pragma once
// The few timeline actions the engine runs by itself when no script host is
// installed: Stop, Play, NextFrame, PreviousFrame, GotoFrame, GotoLabel and
// SetTarget. Everything else in the byte code is skipped.

#include <cstdint>
#include <span>

namespace swf {

class MovieClip;
class Stage;

void runBasicActions(Stage& stage, MovieClip& target, std::span<const uint8_t> actions);

// True when the block only holds actions runBasicActions understands (used to
// decide whether a movie needs a real script engine).
bool isBasicActionBlock(std::span<const uint8_t> actions);

}  // namespace swf
