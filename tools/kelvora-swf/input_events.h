#pragma once
// The scripted input of a conformance test (input.json): mouse and key events
// split into batches at each "Wait".

#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

#include "swf/timeline/text_control.h"

namespace swf::tool {

struct InputEvent {
    enum class Type { MouseMove, MouseDown, MouseUp, MouseWheel, KeyDown, KeyUp, TextInput, TextControl, Other };
    Type type = Type::Other;
    double x = 0, y = 0;  // stage pixels
    int keyCode = 0;      // Flash key code
    int charCode = 0;     // the character typed (TextInput: a code point)
    std::optional<swf::TextControl> control;  // TextControl: the editing key, none when unknown
    int wheel = 0;
    int button = 1;  // the mouse button as a Flash virtual key: 1 left, 2 right, 4 middle
};

// The Flash key code of a key in input.json ("Escape", "ArrowLeft", "F5" or
// {"Char": "a"}), and the character it types in *charCode (0 for none).
int keyCodeFor(const QJsonValue& key, int* charCode);

// Batches in order; batch i is injected after iteration i+1.
std::vector<std::vector<InputEvent>> loadInputEvents(const QString& path, QString* error);

}  // namespace swf::tool
