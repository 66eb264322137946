#include "text_extent.h"

#include <algorithm>
#include <cmath>

#include "swf/avm1/vm.h"
#include "swf/timeline/display_object.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

double textHeightOf(const TextMetrics& m) {
    double height = 0;
    for (double h : m.lineHeights) height += h;
    if (m.lineLeadings.size() > 1) height -= m.lineLeadings.back();
    return height;
}

bool measureTextExtent(Stage& stage, Vm& vm, Object* format, const QString& text, double wrapWidth, TextExtent& out) {
    ShapeQuery* q = stage.shapeQuery();
    if (!q) return false;
    // The text is never markup: it goes into a document as it is, in the
    // format a new field would give it with the TextFormat's settings on top.
    TextDocument doc;
    if (format) {
        const PartialFormat p = partialFormatOf(vm, format);
        p.applyTo(doc.newFormat.c);
        p.applyTo(doc.newFormat.p);
    }
    doc.replace(0, 0, text, &doc.newFormat);
    // A field as createTextField makes one, every break a new line; a width
    // wraps the words at that many pixels inside the 2-pixel gutters.
    DefineEditText def;
    // The field's own font is the format's, so that a line without a
    // character still measures in the format's font and size.
    const double size = std::isfinite(doc.newFormat.c.size) ? std::clamp(doc.newFormat.c.size, 0.0, 3276.0) : 12.0;
    def.fontHeight = static_cast<uint16_t>(std::lround(size * 20.0));
    def.fontClass = doc.newFormat.c.font.toStdString();
    def.textColor = Rgba{0, 0, 0, 255};
    def.readOnly = true;
    def.multiline = true;
    const bool wrap = std::isfinite(wrapWidth) && wrapWidth > 0;
    def.wordWrap = wrap;
    const double widthTwips = wrap ? std::min(wrapWidth * 20.0, 1e8) + 80 : 1e8;
    def.bounds = {0, static_cast<int32_t>(std::lround(widthTwips)), 0, 8000};
    Character c;
    c.kind = CharacterKind::EditText;
    c.id = 0;
    c.editText = &def;
    EditTextObject field(&c);
    field.props() = def;
    field.setText(doc.html().toStdString(), true);
    TextMetrics m;
    if (!q->measureText(field, std::nullopt, stage.movie(), m)) return false;
    out.width = m.width;
    out.height = textHeightOf(m);
    out.firstLine = m.lineHeights.empty() ? 0 : m.lineHeights.front() - m.lineLeadings.front();
    return true;
}

}  // namespace swf::avm1
