// A reader typing into a focused input field: the edit worked out on the
// field's text (field_editing.h) goes into its document in the new-text
// format, the bound variable takes the new text, and the field scrolls to
// keep the caret in view.

#include <algorithm>
#include <cmath>

#include "display_clip.h"
#include "script_engine.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

namespace {

// Text that ends in a new paragraph lays out no line for the empty one after
// it, but the caret stands there, on a line as high as the one before.
void addCaretLine(TextMetrics& m, const QString& text) {
    if (m.lineStarts.empty() || m.lineHeights.size() != m.lineStarts.size() || text.isEmpty() ||
        text.back() != u'\r' || m.lineStarts.back() >= int(text.size()))
        return;
    m.lineStarts.push_back(int(text.size()));
    m.lineHeights.push_back(m.lineHeights.back());
    m.lineLeadings.push_back(m.lineLeadings.back());
    const std::vector<double>& last = m.lineEdges.back();
    m.lineEdges.push_back({last.empty() ? 0.0 : last.front()});
}

}  // namespace

bool DisplayClip::takesTyping() const {
    const EditTextObject* t = editText();
    return t && !t->props().readOnly && !t->props().noSelect;
}

DisplayClip::ReaderEdit DisplayClip::typeIntoField(Vm& vm, const QString& typed) {
    if (!takesTyping()) return {};
    syncBoundText(vm, false);
    const DefineEditText& d = editText()->props();
    EditRules rules;
    rules.multiline = d.multiline;
    rules.password = d.password;
    if (d.maxLength && *d.maxLength > 0) rules.maxChars = *d.maxLength;
    rules.restrict = text_.restrict;
    return applyFieldEdit(vm,
                          typedEdit(document().text(), text_.anchor, text_.caret, typed, rules));
}

DisplayClip::ReaderEdit DisplayClip::editFieldKey(Vm& vm, TextControl code, QString& clipboard) {
    // A dynamic field whose text can be selected takes the moves and Copy.
    const EditTextObject* t = editText();
    if (!t || t->props().noSelect || (!takesTyping() && editsText(code))) return {};
    syncBoundText(vm, false);
    const DefineEditText& d = editText()->props();
    EditRules rules;
    rules.multiline = d.multiline;
    rules.password = d.password;
    if (d.maxLength && *d.maxLength > 0) rules.maxChars = *d.maxLength;
    rules.restrict = text_.restrict;
    // Lines that wrap are moved along as laid out.
    if (d.wordWrap) {
        TextMetrics m;
        measureField(m);
        rules.lineStarts = m.lineStarts;
    }
    const FieldEdit edit =
        controlEdit(document().text(), text_.anchor, text_.caret, code, clipboard, rules);
    if (edit.copied) clipboard = *edit.copied;
    return applyFieldEdit(vm, edit);
}

DisplayClip::ReaderEdit DisplayClip::applyFieldEdit(Vm& vm, const FieldEdit& edit) {
    TextDocument& doc = document();
    ReaderEdit out;
    if (edit.replaces && (edit.end > edit.begin || !edit.insert.isEmpty())) {
        // What a reader types takes the new-text format.
        doc.replace(edit.begin, edit.end, edit.insert, &doc.newFormat);
        out.changed = true;
        documentChanged();
        // A bound field's variable follows what the reader typed (markup for
        // an HTML field), and the field does not read it back as a change.
        if (!variableName().isEmpty()) {
            writeVariable(vm, Value(text_.html ? doc.html() : doc.text()));
            if (Value cur; readVariable(vm, cur)) text_.bound = cur;
        }
    }
    const int n = doc.length();
    text_.anchor = std::clamp(edit.anchor, 0, n);
    text_.caret = std::clamp(edit.caret, 0, n);
    out.scrolled = scrollToCaret();
    showSelection();
    return out;
}

void DisplayClip::showSelection() {
    EditTextObject* t = editText();
    if (!t) return;
    if (!engine_.hasFocus(t)) return t->setSelection(std::nullopt);
    t->setSelection(EditTextObject::ShownSelection{text_.anchor, text_.caret, takesTyping()});
}

bool DisplayClip::wheelScrollField(Vm& vm, int lines) {
    EditTextObject* t = editText();
    if (!t || !text_.mouseWheelEnabled || lines == 0) return false;
    Value maxValue;
    getTextProperty(vm, QStringLiteral("maxscroll"), maxValue);
    const int hi = maxValue.isNumber() && std::isfinite(maxValue.asNumber())
                       ? int(std::clamp(maxValue.asNumber(), 1.0, 1e6))
                       : 1;
    const int to = std::clamp(t->scrollV - std::clamp(lines, -100000, 100000), 1, hi);
    if (to == t->scrollV) return false;
    t->scrollV = to;
    t->markChanged();
    return true;
}

bool DisplayClip::scrollToCaret() {
    EditTextObject* t = editText();
    if (!t) return false;
    TextMetrics m;
    measureField(m, true);
    addCaretLine(m, document().text());
    const int lines = int(m.lineStarts.size());
    if (lines == 0 || m.lineHeights.size() != m.lineStarts.size()) return false;
    // The caret's line: the last one starting at or before it.
    int line = 0;
    while (line + 1 < lines && m.lineStarts[size_t(line + 1)] <= text_.caret) ++line;
    const DefineEditText& d = t->props();
    // Vertically: the first line shown moves up to the caret's, or down until
    // the caret's line fits in the box inside its gutters.
    const double room = d.bounds.height() - 80;
    auto lastShown = [&](int first) {
        double used = 0;
        int last = first;
        for (int i = first; i < lines; ++i) {
            const double h = m.lineHeights[size_t(i)] - m.lineLeadings[size_t(i)];
            if (i > first && used + h > room) break;
            used += m.lineHeights[size_t(i)];
            last = i;
        }
        return last;
    };
    int first = std::clamp(t->scrollV - 1, 0, lines - 1);
    if (line < first) first = line;
    while (first < line && lastShown(first) < line) ++first;
    // Horizontally: the caret stays inside the gutters.
    const std::vector<double>& edges = m.lineEdges[size_t(line)];
    int scrollH = t->scrollH;
    if (!edges.empty()) {
        const size_t at =
            size_t(std::clamp(text_.caret - m.lineStarts[size_t(line)], 0, int(edges.size()) - 1));
        const double x = edges[at];
        const double left = d.bounds.xMin + 40 + scrollH * 20.0;
        const double right = d.bounds.xMax - 40 + scrollH * 20.0;
        // Kept within whole pixels a field can scroll by before turning into an int.
        auto pixels = [](double v) { return std::isfinite(v) ? int(std::clamp(v, -1e6, 1e6)) : 0; };
        if (x < left)
            scrollH = pixels(std::floor((x - d.bounds.xMin - 40) / 20.0));
        else if (x > right)
            scrollH = pixels(std::ceil((x - d.bounds.xMax + 40) / 20.0));
        const double over = std::round((m.width - (d.bounds.width() - 80)) / 20.0);
        scrollH = std::clamp(scrollH, 0, std::max(0, pixels(over)));
    }
    if (first + 1 == t->scrollV && scrollH == t->scrollH) return false;
    t->scrollV = first + 1;
    t->scrollH = scrollH;
    t->markChanged();
    return true;
}

int DisplayClip::fieldIndexAt(double x, double y) {
    EditTextObject* t = editText();
    if (!t) return 0;
    TextMetrics m;
    measureField(m, true);
    addCaretLine(m, document().text());
    const int lines = int(m.lineStarts.size());
    if (lines == 0 || m.lineHeights.size() != m.lineStarts.size()) return document().length();
    const DefineEditText& d = t->props();
    // Lines from the first one shown, down from the top gutter.
    int line = std::clamp(t->scrollV - 1, 0, lines - 1);
    double top = d.bounds.yMin + 40;
    while (line + 1 < lines && y >= top + m.lineHeights[size_t(line)]) {
        top += m.lineHeights[size_t(line)];
        ++line;
    }
    const std::vector<double>& edges = m.lineEdges[size_t(line)];
    const double px = x + t->scrollH * 20.0;
    size_t best = 0;
    for (size_t i = 1; i < edges.size(); ++i)
        if (std::abs(edges[i] - px) < std::abs(edges[best] - px)) best = i;
    return std::clamp(m.lineStarts[size_t(line)] + int(best), 0, document().length());
}

}  // namespace swf::avm1
