// A reader's edits of an input field worked out on its text and selection:
// each case is the text with its selection, one typed string or editing key,
// and the text and selection afterwards.

#include "swf/avm1/engine/field_editing.h"

#include <gtest/gtest.h>

#include <QString>

namespace swf::avm1 {
namespace {

using T = TextControl;

struct EditCase {
    const char* text;
    int anchor, caret;
    std::optional<TextControl> key;  // none: `typed` is typed
    const char* typed;               // or the clipboard for Paste
    EditRules rules;
    const char* after;
    int anchorAfter, caretAfter;
    const char* copied = nullptr;  // what goes on the clipboard
};

EditRules multiline() {
    EditRules r;
    r.multiline = true;
    return r;
}

EditRules maxChars(int n) {
    EditRules r;
    r.maxChars = n;
    return r;
}

EditRules restricted(const char* set) {
    EditRules r;
    r.restrict = QString::fromUtf8(set);
    return r;
}

// "one two three" laid out as "one two " / "three", and "ab" after it.
EditRules wrapped() {
    EditRules r;
    r.multiline = true;
    r.lineStarts = {0, 8, 14};
    return r;
}

EditRules password() {
    EditRules r;
    r.password = true;
    return r;
}

QString q(const char* s) { return QString::fromUtf8(s); }

QString applied(const QString& text, const FieldEdit& e) {
    if (!e.replaces) return text;
    return text.left(e.begin) + e.insert + text.mid(e.end);
}

TEST(FieldEditing, EditsFollowTheReadersKeys) {
    const EditCase cases[] = {
        // Typing goes in at the caret, or in place of the selection.
        {"abc", 1, 1, {}, "X", {}, "aXbc", 2, 2},
        {"abc", 3, 0, {}, "X", {}, "X", 1, 1},
        {"", 0, 0, {}, "X", {}, "X", 1, 1},
        {"abc", 9, -4, {}, "X", {}, "X", 1, 1},
        // maxChars: the room left once the selection is gone.
        {"abc", 3, 3, {}, "X", maxChars(3), "abc", 3, 3},
        {"abc", 0, 1, {}, "X", maxChars(3), "Xbc", 1, 1},
        {"ab", 2, 2, {}, "XYZ", maxChars(3), "abX", 3, 3},
        // restrict: refused letters take their other case, or stay out.
        {"", 0, 0, {}, "a", restricted("A-Z"), "A", 1, 1},
        {"", 0, 0, {}, "1", restricted("A-Z"), "", 0, 0},
        {"", 0, 0, {}, "1", restricted("^a-z"), "1", 1, 1},
        {"", 0, 0, {}, "-", restricted("0-9\\-"), "-", 1, 1},
        {"ab", 0, 2, {}, "1", restricted("a-z"), "ab", 0, 2},
        // Enter: a new paragraph in multiline fields only.
        {"ab", 1, 1, T::Enter, "", {}, "ab", 1, 1},
        {"ab", 1, 1, T::Enter, "", multiline(), "a\rb", 2, 2},
        {"ab", 2, 2, T::Enter, "", restricted("a-z"), "ab", 2, 2},
        // Backspace and Delete.
        {"abc", 2, 2, T::Backspace, "", {}, "ac", 1, 1},
        {"abc", 0, 0, T::Backspace, "", {}, "abc", 0, 0},
        {"abc", 0, 2, T::Backspace, "", {}, "c", 0, 0},
        {"abc", 1, 1, T::Delete, "", {}, "ac", 1, 1},
        {"abc", 3, 3, T::Delete, "", {}, "abc", 3, 3},
        {"abc", 3, 1, T::Delete, "", {}, "a", 1, 1},
        {"one two", 7, 7, T::BackspaceWord, "", {}, "one ", 4, 4},
        {"one two", 0, 0, T::DeleteWord, "", {}, "two", 0, 0},
        // Moves: a selection collapses to the side moved to.
        {"abc", 1, 1, T::MoveLeft, "", {}, "abc", 0, 0},
        {"abc", 0, 0, T::MoveLeft, "", {}, "abc", 0, 0},
        {"abc", 3, 3, T::MoveRight, "", {}, "abc", 3, 3},
        {"abc", 1, 3, T::MoveLeft, "", {}, "abc", 1, 1},
        {"abc", 3, 1, T::MoveRight, "", {}, "abc", 3, 3},
        {"one two", 5, 5, T::MoveLeftWord, "", {}, "one two", 4, 4},
        {"one two", 1, 1, T::MoveRightWord, "", {}, "one two", 4, 4},
        {"ab\rcd", 4, 4, T::MoveLineStart, "", {}, "ab\rcd", 3, 3},
        {"ab\rcd", 0, 0, T::MoveLineEnd, "", {}, "ab\rcd", 2, 2},
        {"ab\rcd", 1, 1, T::MoveTextEnd, "", {}, "ab\rcd", 5, 5},
        {"ab\rcd", 4, 4, T::MoveTextStart, "", {}, "ab\rcd", 0, 0},
        {"abc\rd", 2, 2, T::MoveDown, "", {}, "abc\rd", 5, 5},
        {"a\rbcd", 4, 4, T::MoveUp, "", {}, "a\rbcd", 1, 1},
        {"abc", 1, 1, T::MoveUp, "", {}, "abc", 1, 1},
        // Wrapped lines are lines of their own for Home, End, Up and Down.
        {"one two three\rab", 10, 10, T::MoveLineStart, "", wrapped(), "one two three\rab", 8, 8},
        {"one two three\rab", 1, 1, T::MoveLineEnd, "", wrapped(), "one two three\rab", 7, 7},
        {"one two three\rab", 10, 10, T::MoveLineEnd, "", wrapped(), "one two three\rab", 13, 13},
        {"one two three\rab", 2, 2, T::MoveDown, "", wrapped(), "one two three\rab", 10, 10},
        {"one two three\rab", 12, 12, T::MoveDown, "", wrapped(), "one two three\rab", 16, 16},
        {"one two three\rab", 15, 15, T::MoveUp, "", wrapped(), "one two three\rab", 9, 9},
        {"one two three\rab", 10, 10, T::MoveUp, "", wrapped(), "one two three\rab", 2, 2},
        {"one two three\rab", 6, 6, T::MoveUp, "", wrapped(), "one two three\rab", 6, 6},
        // Selecting keeps the anchor.
        {"abc", 1, 1, T::SelectRight, "", {}, "abc", 1, 2},
        {"abc", 1, 2, T::SelectLeft, "", {}, "abc", 1, 1},
        {"abc", 2, 2, T::SelectTextStart, "", {}, "abc", 2, 0},
        {"ab\rcd", 1, 1, T::SelectLineEnd, "", {}, "ab\rcd", 1, 2},
        {"abc", 1, 1, T::SelectAll, "", {}, "abc", 0, 3},
        // The clipboard; a password field gives nothing away.
        {"abc", 0, 2, T::Copy, "", {}, "abc", 0, 2, "ab"},
        {"abc", 0, 2, T::Cut, "", {}, "c", 0, 0, "ab"},
        {"abc", 1, 1, T::Cut, "", {}, "abc", 1, 1},
        {"abc", 0, 2, T::Copy, "", password(), "abc", 0, 2},
        {"abc", 0, 2, T::Cut, "", password(), "abc", 0, 2},
        {"abc", 1, 1, T::Paste, "XY", {}, "aXYbc", 3, 3},
        {"abc", 1, 1, T::Paste, "X\rY", {}, "aXYbc", 3, 3},
        {"abc", 1, 1, T::Paste, "X\rY", multiline(), "aX\rYbc", 4, 4},
        {"abc", 1, 1, T::Paste, "XYZ", maxChars(4), "aXbc", 2, 2},
    };
    for (const EditCase& c : cases) {
        const QString text = q(c.text);
        const FieldEdit e = c.key
                                ? controlEdit(text, c.anchor, c.caret, *c.key, q(c.typed), c.rules)
                                : typedEdit(text, c.anchor, c.caret, q(c.typed), c.rules);
        const std::string label = std::string(c.text) + " / " + c.typed + " / " +
                                  std::to_string(c.key ? int(*c.key) : -1);
        EXPECT_EQ(applied(text, e).toStdString(), c.after) << label;
        EXPECT_EQ(e.anchor, c.anchorAfter) << label;
        EXPECT_EQ(e.caret, c.caretAfter) << label;
        EXPECT_EQ(e.copied.has_value(), c.copied != nullptr) << label;
        if (c.copied && e.copied) {
            EXPECT_EQ(e.copied->toStdString(), c.copied) << label;
        }
    }
}

// The names embedders give the editing keys; unknown ones are none.
TEST(FieldEditing, ControlNamesInAnySpelling) {
    const std::pair<const char*, std::optional<TextControl>> cases[] = {
        {"MoveLeft", T::MoveLeft},
        {"move_left", T::MoveLeft},
        {"SelectRightWord", T::SelectRightWord},
        {"MoveLeftLine", T::MoveLineStart},
        {"Home", T::MoveLineStart},
        {"MoveRightDocument", T::MoveTextEnd},
        {"SelectAll", T::SelectAll},
        {"Copy", T::Copy},
        {"Paste", T::Paste},
        {"Cut", T::Cut},
        {"Backspace", T::Backspace},
        {"Delete", T::Delete},
        {"Enter", T::Enter},
        {"BackspaceWord", T::BackspaceWord},
        {"Frobnicate", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(textControlNamed(name), code) << name;
}

// A double click selects the word under it, or the run of spaces and marks
// there; at a word's end, that word.
TEST(FieldEditing, DoubleClicksSelectAWord) {
    const struct {
        const char* text;
        int at, first, last;
    } cases[] = {
        {"one two", 1, 0, 3}, {"one two", 0, 0, 3},  {"one two", 3, 0, 3},  {"one two", 4, 4, 7},
        {"one two", 7, 4, 7}, {"one  two", 4, 3, 5}, {"a_b1, c", 2, 0, 4},  {"ab\rcd", 2, 0, 2},
        {"ab\rcd", 3, 3, 5},  {"", 0, 0, 0},         {"one two", 99, 4, 7}, {"one two", -5, 0, 3},
        {"\r", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto [first, last] = wordAround(QString::fromUtf8(c.text), c.at);
        EXPECT_EQ(first, c.first) << c.text << " " << c.at;
        EXPECT_EQ(last, c.last) << c.text << " " << c.at;
    }
}

}  // namespace
}  // namespace swf::avm1
