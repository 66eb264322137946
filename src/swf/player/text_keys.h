#pragma once
// What a key press in the player window does to the focused text field: an
// editing key by the platform's own shortcuts (arrows, Home / End, select
// all, copy, cut, paste, Backspace, Delete, Enter), or else the characters
// it types.

#include <QString>
#include <optional>

#include "swf/timeline/text_control.h"

class QKeyEvent;

namespace swf {

std::optional<TextControl> textControlFor(const QKeyEvent& event);

// The printable characters a press types: none for editing keys, control
// characters or shortcuts held with Ctrl.
QString typedText(const QKeyEvent& event);

}  // namespace swf
