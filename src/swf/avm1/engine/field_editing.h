#pragma once
// What a reader's typing does to a focused input field, worked out on its
// plain text and selection alone (the field applies the result, with the
// new-text format, and tells onChanged):
//   - a typed character replaces the selection, or goes in at the caret;
//   - the restrict set filters what goes in, maxChars cuts it to the room
//     left once the selection is gone, and a full field takes nothing;
//   - Enter puts a new paragraph ('\r') in multiline fields only;
//   - Backspace and Delete take the selection, or the character before or
//     after the caret; their word forms up to the next word edge;
//   - the moves put the caret by character, word, line or the whole text,
//     a selection collapsing to its edge on the side moved to; the select
//     forms keep the anchor and move the caret;
//   - copy and cut put the selection on the clipboard (never a password
//     field's), paste puts the clipboard in as typed text.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "swf/timeline/text_control.h"

namespace swf::avm1 {

struct EditRules {
    bool multiline = false;
    bool password = false;
    std::optional<int> maxChars;      // none: no limit
    std::optional<QString> restrict;  // none: every character
    // The first characters of the laid-out lines, in order: Home, End, Up
    // and Down go by these where a paragraph wraps.
    std::vector<int> lineStarts;
};

struct FieldEdit {
    bool replaces = false;  // [begin, end) becomes `insert`
    int begin = 0, end = 0;
    QString insert;
    int anchor = 0, caret = 0;      // the selection afterwards
    std::optional<QString> copied;  // what goes on the clipboard
};

// The text a reader types (one character, or a paste) into `text`.
FieldEdit typedEdit(const QString& text, int anchor, int caret, const QString& typed,
                    const EditRules& rules);

// The word around index i (its letters, digits and underscores), or the run
// of other characters there, as a double click selects it: [first, second).
std::pair<int, int> wordAround(const QString& text, int i);

// Whether a key changes the text (Cut, Paste, Backspace, Delete, Enter), which
// only input fields take; the others move and copy in any selectable field.
bool editsText(TextControl code);

// An editing key; `clipboard` is what Paste puts in.
FieldEdit controlEdit(const QString& text, int anchor, int caret, TextControl code,
                      const QString& clipboard, const EditRules& rules);

}  // namespace swf::avm1
