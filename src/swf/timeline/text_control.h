#pragma once
// The editing keys of a focused text field, as the embedder tells them apart
// from typed characters: moves of the caret (by character, word, line or the
// whole text), the same moves extending the selection, and the edits.

#include <optional>
#include <string_view>

namespace swf {

enum class TextControl {
    MoveLeft,
    MoveRight,
    MoveLeftWord,
    MoveRightWord,
    MoveLineStart,
    MoveLineEnd,
    MoveTextStart,
    MoveTextEnd,
    MoveUp,
    MoveDown,
    SelectLeft,
    SelectRight,
    SelectLeftWord,
    SelectRightWord,
    SelectLineStart,
    SelectLineEnd,
    SelectTextStart,
    SelectTextEnd,
    SelectUp,
    SelectDown,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Backspace,
    BackspaceWord,
    Delete,
    DeleteWord,
    Enter,
};

// The control a name stands for, under the names embedders give these keys
// ("MoveLeft", "SelectRightWord", "Home", "SelectAll", "Backspace" ...);
// nullopt for a name it does not know.
std::optional<TextControl> textControlNamed(std::string_view name);

}  // namespace swf
