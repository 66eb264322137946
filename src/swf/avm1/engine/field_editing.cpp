#include "field_editing.h"

#include <algorithm>

#include "text_restrict.h"

namespace swf::avm1 {

namespace {

bool isBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

int paragraphStart(const QString& text, int i) {
    while (i > 0 && !isBreak(text[i - 1])) --i;
    return i;
}

int paragraphEnd(const QString& text, int i) {
    const int n = int(text.size());
    while (i < n && !isBreak(text[i])) ++i;
    return i;
}

// The lines the caret moves by: the laid-out ones where a paragraph wraps,
// the paragraphs themselves otherwise.
class Lines {
  public:
    Lines(const QString& text, const std::vector<int>& starts) : text_(text), starts_(starts) {}

    int start(int i) const {
        int s = paragraphStart(text_, i);
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        if (it != starts_.begin()) s = std::max(s, *(it - 1));
        return s;
    }
    // A wrapped line ends before the space it broke after.
    int end(int i) const {
        const int wrap = wrapAfter(i);
        if (wrap < 0) return paragraphEnd(text_, i);
        return std::max(start(i), text_[wrap - 1].isSpace() ? wrap - 1 : wrap);
    }
    // The first character of the line after i's; -1 on the last line.
    int next(int i) const {
        const int wrap = wrapAfter(i);
        if (wrap >= 0) return wrap;
        const int e = paragraphEnd(text_, i);
        return e < int(text_.size()) ? e + 1 : -1;
    }

  private:
    // Where the paragraph of i wraps after i's line, or -1.
    int wrapAfter(int i) const {
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        return it != starts_.end() && *it <= paragraphEnd(text_, i) && *it > 0 ? *it : -1;
    }
    const QString& text_;
    const std::vector<int>& starts_;
};

// The start of the word before `i`: back over what is not a word, then over
// the word.
int wordLeft(const QString& text, int i) {
    while (i > 0 && !isWordChar(text[i - 1])) --i;
    while (i > 0 && isWordChar(text[i - 1])) --i;
    return i;
}

// The start of the next word after `i`: over the word, then over the gap.
int wordRight(const QString& text, int i) {
    const int n = int(text.size());
    while (i < n && isWordChar(text[i])) ++i;
    while (i < n && !isWordChar(text[i])) ++i;
    return i;
}

// The same column on the line above (-1) or below (+1), at most that line's
// end; the caret stays on the first line going up and the last going down.
int verticalMove(const Lines& lines, int i, int direction) {
    const int start = lines.start(i);
    const int column = i - start;
    if (direction < 0) {
        if (start == 0) return i;
        const int above = lines.start(start - 1);
        return std::min(above + column, lines.end(above));
    }
    const int below = lines.next(i);
    if (below < 0) return i;
    return std::min(below + column, lines.end(below));
}

FieldEdit unchanged(int anchor, int caret) {
    FieldEdit e;
    e.anchor = anchor;
    e.caret = caret;
    return e;
}

FieldEdit replacement(int begin, int end, const QString& insert) {
    FieldEdit e;
    e.replaces = true;
    e.begin = begin;
    e.end = end;
    e.insert = insert;
    e.anchor = e.caret = begin + int(insert.size());
    return e;
}

// Where a move puts the caret from `from`.
int moved(const QString& text, int from, TextControl code, const Lines& lines) {
    using T = TextControl;
    const int n = int(text.size());
    switch (code) {
        case T::MoveLeft:
        case T::SelectLeft:
            return std::max(0, from - 1);
        case T::MoveRight:
        case T::SelectRight:
            return std::min(n, from + 1);
        case T::MoveLeftWord:
        case T::SelectLeftWord:
            return wordLeft(text, from);
        case T::MoveRightWord:
        case T::SelectRightWord:
            return wordRight(text, from);
        case T::MoveLineStart:
        case T::SelectLineStart:
            return lines.start(from);
        case T::MoveLineEnd:
        case T::SelectLineEnd:
            return lines.end(from);
        case T::MoveTextStart:
        case T::SelectTextStart:
            return 0;
        case T::MoveTextEnd:
        case T::SelectTextEnd:
            return n;
        case T::MoveUp:
        case T::SelectUp:
            return verticalMove(lines, from, -1);
        case T::MoveDown:
        case T::SelectDown:
            return verticalMove(lines, from, 1);
        default:
            return from;
    }
}

}  // namespace

std::pair<int, int> wordAround(const QString& text, int i) {
    const int n = int(text.size());
    i = std::clamp(i, 0, n);
    if (n == 0) return {0, 0};
    // At a word's end the word before is meant.
    const int at = i == n || (i > 0 && isWordChar(text[i - 1]) && !isWordChar(text[i])) ? i - 1 : i;
    if (isBreak(text[at])) return {at, at};
    const bool word = isWordChar(text[at]);
    auto same = [&](QChar c) { return !isBreak(c) && isWordChar(c) == word; };
    int first = at, last = at + 1;
    while (first > 0 && same(text[first - 1])) --first;
    while (last < n && same(text[last])) ++last;
    return {first, last};
}

bool editsText(TextControl code) {
    using T = TextControl;
    switch (code) {
        case T::Cut:
        case T::Paste:
        case T::Backspace:
        case T::BackspaceWord:
        case T::Delete:
        case T::DeleteWord:
        case T::Enter:
            return true;
        default:
            return false;
    }
}

FieldEdit typedEdit(const QString& text, int anchor, int caret, const QString& typed,
                    const EditRules& rules) {
    const int n = int(text.size());
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    const int begin = std::min(anchor, caret), end = std::max(anchor, caret);
    QString in = rules.restrict ? TextRestrict(*rules.restrict).filter(typed) : typed;
    // A single-line field keeps what comes in on one line.
    if (!rules.multiline) in.remove(QChar(u'\r')).remove(QChar(u'\n'));
    if (rules.maxChars) {
        const int room = std::max(0, *rules.maxChars - (n - (end - begin)));
        in.truncate(room);
    }
    // Nothing let in leaves the selection where it is.
    if (in.isEmpty()) return unchanged(anchor, caret);
    return replacement(begin, end, in);
}

FieldEdit controlEdit(const QString& text, int anchor, int caret, TextControl code,
                      const QString& clipboard, const EditRules& rules) {
    using T = TextControl;
    const int n = int(text.size());
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    const int begin = std::min(anchor, caret), end = std::max(anchor, caret);
    const bool selected = begin != end;
    const Lines lines(text, rules.lineStarts);
    switch (code) {
        case T::MoveLeft:
        case T::MoveRight: {
            // A selection collapses to its edge on the side of the move.
            if (selected)
                return unchanged(code == T::MoveLeft ? begin : end,
                                 code == T::MoveLeft ? begin : end);
            const int at = moved(text, caret, code, lines);
            return unchanged(at, at);
        }
        case T::MoveLeftWord:
        case T::MoveRightWord:
        case T::MoveLineStart:
        case T::MoveLineEnd:
        case T::MoveTextStart:
        case T::MoveTextEnd:
        case T::MoveUp:
        case T::MoveDown: {
            const bool leftward = code == T::MoveLeftWord || code == T::MoveLineStart ||
                                  code == T::MoveTextStart || code == T::MoveUp;
            const int at = moved(text, selected ? (leftward ? begin : end) : caret, code, lines);
            return unchanged(at, at);
        }
        case T::SelectLeft:
        case T::SelectRight:
        case T::SelectLeftWord:
        case T::SelectRightWord:
        case T::SelectLineStart:
        case T::SelectLineEnd:
        case T::SelectTextStart:
        case T::SelectTextEnd:
        case T::SelectUp:
        case T::SelectDown:
            return unchanged(anchor, moved(text, caret, code, lines));
        case T::SelectAll:
            return unchanged(0, n);
        case T::Copy:
        case T::Cut: {
            // A password field gives nothing away.
            if (rules.password || !selected) return unchanged(anchor, caret);
            FieldEdit e =
                code == T::Cut ? replacement(begin, end, QString()) : unchanged(anchor, caret);
            e.copied = text.mid(begin, end - begin);
            return e;
        }
        case T::Paste:
            return typedEdit(text, anchor, caret, clipboard, rules);
        case T::Backspace:
        case T::BackspaceWord:
            if (selected) return replacement(begin, end, QString());
            if (caret == 0) return unchanged(anchor, caret);
            return replacement(code == T::Backspace ? caret - 1 : wordLeft(text, caret), caret,
                               QString());
        case T::Delete:
        case T::DeleteWord:
            if (selected) return replacement(begin, end, QString());
            if (caret == n) return unchanged(anchor, caret);
            return replacement(caret, code == T::Delete ? caret + 1 : wordRight(text, caret),
                               QString());
        case T::Enter: {
            // A new paragraph in multiline fields; single-line fields take no Enter.
            if (!rules.multiline) return unchanged(anchor, caret);
            EditRules plain = rules;
            plain.restrict.reset();
            return typedEdit(text, anchor, caret, QStringLiteral("\r"), plain);
        }
    }
    return unchanged(anchor, caret);
}

}  // namespace swf::avm1
