#include "display_clip.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "display_clip_glue.h"
#include "script_engine.h"
#include "text_extent.h"
#include "text_restrict.h"
#include "swf/avm1/array_object.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

using namespace glue;

// ------------------------------------------------------------ text fields

QString DisplayClip::variableName() const {
    EditTextObject* t = editText();
    return t ? fromStd(t->props().variableName) : QString();
}

QString DisplayClip::fieldText() const {
    if (!editText()) return {};
    return document().text();
}

namespace {

Object* resolveOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name);

// Splits "a.b:c" into the owner's path "a.b" and the name "c", and finds the
// owner. Button state sprites are not shared objects and have no script
// clip: a path through one finds nothing.
Object* variableOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name) {
    try {
        return resolveOwner(vm, parent, var, name);
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

Object* resolveOwner(Vm& vm, ClipObject* parent, const QString& var, QString& name) {
    int cut = -1;
    for (int i = int(var.size()) - 1; i >= 0; --i) {
        if (var[i] == u'.' || var[i] == u':' || var[i] == u'/') {
            cut = i;
            break;
        }
    }
    name = var.mid(cut + 1);
    Object* o = parent;
    if (cut < 0 || !o) return o;
    const QString path = var.left(cut);
    int i = 0;
    if (var.startsWith(u'/')) {
        o = parent->rootClip(vm);
        i = 1;
    }
    // Each segment is a clip or an object found by name; depth is bounded by
    // the path's length. Slash paths name the parent "..", as
    // "../:v" and "../v" do in Flash 4 variable names; dots part names
    // within a slash segment.
    QStringList parts;
    for (const QString& slashSeg : path.mid(i).split(QRegularExpression(QStringLiteral("[/:]")), Qt::SkipEmptyParts)) {
        if (slashSeg == u"..") parts.append(QStringLiteral("_parent"));
        else parts.append(slashSeg.split(u'.', Qt::SkipEmptyParts));
    }
    for (const QString& seg : parts) {
        if (!o) return nullptr;
        ClipObject* clip = o->asClip();
        if (vm.nameIs(seg, u"_root")) o = clip ? clip->rootClip(vm) : nullptr;
        else if (vm.nameIs(seg, u"_parent")) o = clip ? clip->parentClip() : nullptr;
        else if (vm.nameIs(seg, u"_global")) o = vm.global();
        else if (clip && vm.nameIs(seg, u"this")) o = clip;
        else o = o->get(vm, seg).asObject();
    }
    return o;
}

}  // namespace

bool DisplayClip::readVariable(Vm& vm, Value& out, bool clipsOnly) {
    const QString var = variableName();
    if (var.isEmpty()) return false;
    QString name;
    Object* owner = variableOwner(vm, parentClip(), var, name);
    if (clipsOnly && owner && !owner->asClip()) return false;
    return owner && !name.isEmpty() && owner->lookup(vm, name, out) && !out.isUndefined();
}

bool DisplayClip::writeVariable(Vm& vm, const Value& v) {
    const QString var = variableName();
    if (var.isEmpty()) return false;
    QString name;
    Object* owner = variableOwner(vm, parentClip(), var, name);
    if (!owner || name.isEmpty()) return false;
    owner->set(vm, name, v);
    return true;
}

bool DisplayClip::syncBoundText(Vm& vm, bool anyOwner) {
    // A bound field shows its own text, which follows the variable while a
    // clip holds it; once the clip is gone, or when an object (not a clip)
    // holds it, the field keeps what it last showed.
    if (variableName().isEmpty()) return false;
    Value v;
    if (!readVariable(vm, v, !anyOwner)) return false;
    if (text_.bound && text_.bound->strictEquals(v)) return true;
    text_.bound = v;
    const QString s = vm.toString(v);
    // The variable's text is markup in an HTML field.
    setFieldText(s, editText()->props().html);
    return true;
}

void DisplayClip::setFieldText(const QString& text, bool html) {
    if (!editText()) return;
    TextDocument& doc = document();
    // The markup reader of movies before SWF 8 starts every paragraph at the
    // left, whatever align the field was defined with, and the field keeps
    // that align for the text it gets after.
    if (html && swfVersion() < 8) doc.newFormat.p.align = 0;
    if (html) doc.setHtml(text, editText()->props().multiline, text_.condenseWhite, swfVersion());
    else doc.setText(text);
    documentChanged();
}

TextDocument& DisplayClip::document() const {
    if (text_.doc) return *text_.doc;
    text_.doc.emplace();
    TextDocument& doc = *text_.doc;
    EditTextObject* t = editText();
    Stage* stage = engine_.stage();
    if (!t) return doc;
    // The new-text format starts as the field's definition says.
    const DefineEditText& d = t->props();
    FieldFormat f;
    f.c.font = d.fontClass ? fromStd(*d.fontClass) : QStringLiteral("Times New Roman");
    if (d.fontId && stage) {
        if (const Character* c = stage->movie().character(*d.fontId); c && c->font) {
            f.c.font = fromStd(c->font->fontName());
            f.c.bold = c->font->bold();
            f.c.italic = c->font->italic();
        }
    }
    f.c.size = d.fontHeight / 20.0;
    f.c.color = static_cast<uint32_t>(rgbOf(t->textColor ? *t->textColor : d.textColor.value_or(Rgba{})));
    f.p.align = d.align == TextAlign::Right     ? 1
                : d.align == TextAlign::Center  ? 2
                : d.align == TextAlign::Justify ? 3
                                                : 0;
    f.p.leftMargin = std::round(d.leftMargin / 20.0);
    f.p.rightMargin = std::round(d.rightMargin / 20.0);
    f.p.indent = std::round(d.indent / 20.0);
    f.p.leading = std::round(d.leading / 20.0);
    // An HTML field's markup says itself what is bold or italic; only plain
    // fields take the style of their font.
    if (t->html()) f.c.bold = f.c.italic = false;
    // A field defined as HTML leaves its defined align to its markup: only a
    // SWF 8 movie's field with text of its own takes it.
    if (d.html && (swfVersion() < 8 || d.initialText.value_or(std::string()).empty())) f.p.align = 0;
    doc.newFormat = f;
    text_.html = t->html();
    const QString s = fromStd(t->text());
    if (t->html()) doc.setHtml(s, d.multiline, false, swfVersion());
    else doc.setText(s);
    return doc;
}

DisplayClip::TextState& DisplayClip::antiAlias() {
    if (text_.antiAliasRead) return text_;
    text_.antiAliasRead = true;
    EditTextObject* t = editText();
    Stage* stage = engine_.stage();
    if (!t || !stage) return text_;
    const CSMTextSettings* s = homeOf(t, *stage).textSettings(t->props().id);
    if (!s) return text_;
    static const char16_t* const gridFits[] = {u"none", u"pixel", u"subpixel"};
    text_.antiAliasType = s->useFlashType == 1 ? QStringLiteral("advanced") : QStringLiteral("normal");
    text_.gridFitType = QString::fromUtf16(gridFits[std::min<int>(s->gridFit, 2)]);
    text_.thickness = s->thickness;
    text_.sharpness = s->sharpness;
    return text_;
}

void DisplayClip::readDefinedText() {
    EditTextObject* t = editText();
    if (!t || !t->html() || t->text().empty()) return;
    document();
    documentChanged();
}

void DisplayClip::documentChanged() {
    // The renderer reads the field's own text: hand it the content as markup.
    if (EditTextObject* t = editText()) t->setText(document().html().toStdString(), true);
    fitField();
}

namespace {

QString alignName(int a) {
    switch (a) {
    case 1: return QStringLiteral("right");
    case 2: return QStringLiteral("center");
    case 3: return QStringLiteral("justify");
    default: return QStringLiteral("left");
    }
}

template <typename T, typename F>
Value optValue(const std::optional<T>& o, F&& conv) {
    return o ? conv(*o) : Value::null();
}

}  // namespace

std::vector<std::pair<QString, Value>> DisplayClip::fieldFormat(Vm& vm, int begin, int end, bool newText) {
    std::vector<std::pair<QString, Value>> f;
    if (!editText()) return f;
    TextDocument& doc = document();
    const PartialFormat p = newText ? PartialFormat::of(doc.newFormat) : doc.formatOf(begin, end);
    auto str = [](const QString& v) { return Value(v); };
    auto num = [](double v) { return Value(v); };
    auto flag = [](bool v) { return Value(v); };
    f.emplace_back(QStringLiteral("font"), optValue(p.font, str));
    f.emplace_back(QStringLiteral("size"), optValue(p.size, num));
    f.emplace_back(QStringLiteral("color"), optValue(p.color, [](uint32_t c) { return Value(double(c)); }));
    f.emplace_back(QStringLiteral("bold"), optValue(p.bold, flag));
    f.emplace_back(QStringLiteral("italic"), optValue(p.italic, flag));
    f.emplace_back(QStringLiteral("underline"), optValue(p.underline, flag));
    f.emplace_back(QStringLiteral("url"), optValue(p.url, str));
    f.emplace_back(QStringLiteral("target"), optValue(p.target, str));
    f.emplace_back(QStringLiteral("align"), optValue(p.align, [](int a) { return Value(alignName(a)); }));
    f.emplace_back(QStringLiteral("leftMargin"), optValue(p.leftMargin, num));
    f.emplace_back(QStringLiteral("rightMargin"), optValue(p.rightMargin, num));
    f.emplace_back(QStringLiteral("indent"), optValue(p.indent, num));
    f.emplace_back(QStringLiteral("leading"), optValue(p.leading, num));
    f.emplace_back(QStringLiteral("blockIndent"), optValue(p.blockIndent, num));
    f.emplace_back(QStringLiteral("bullet"), optValue(p.bullet, flag));
    f.emplace_back(QStringLiteral("kerning"), optValue(p.kerning, flag));
    f.emplace_back(QStringLiteral("letterSpacing"), optValue(p.letterSpacing, num));
    f.emplace_back(QStringLiteral("tabStops"), optValue(p.tabStops, [&](const std::vector<int>& stops) {
                       ArrayObject* a = vm.newArray();
                       for (int s : stops) a->push(vm, Value(s));
                       return Value(a);
                   }));
    return f;
}

// The attributes a TextFormat object sets, as setTextFormat reads them.
PartialFormat partialFormatOf(Vm& vm, Object* format) {
    PartialFormat p;
    auto value = [&](const char16_t* n) { return builtins::textFormatValue(vm, format, QString::fromUtf16(n)); };
    auto str = [&](const char16_t* n, std::optional<QString>& out) {
        const Value v = value(n);
        if (v.isString()) out = v.asString();
    };
    auto num = [&](const char16_t* n, std::optional<double>& out) {
        const Value v = value(n);
        if (v.isNumber() && std::isfinite(v.asNumber())) out = v.asNumber();
    };
    auto flag = [&](const char16_t* n, std::optional<bool>& out) {
        const Value v = value(n);
        if (v.isBool()) out = v.asBool();
    };
    str(u"font", p.font);
    num(u"size", p.size);
    if (const Value c = value(u"color"); c.isNumber()) p.color = static_cast<uint32_t>(c.asNumber());
    flag(u"bold", p.bold);
    flag(u"italic", p.italic);
    flag(u"underline", p.underline);
    str(u"url", p.url);
    str(u"target", p.target);
    if (const Value a = value(u"align"); a.isString()) {
        const QString s = a.asString();
        p.align = s == u"right" ? 1 : s == u"center" ? 2 : s == u"justify" ? 3 : 0;
    }
    num(u"leftMargin", p.leftMargin);
    num(u"rightMargin", p.rightMargin);
    num(u"indent", p.indent);
    num(u"leading", p.leading);
    num(u"blockIndent", p.blockIndent);
    flag(u"bullet", p.bullet);
    flag(u"kerning", p.kerning);
    num(u"letterSpacing", p.letterSpacing);
    if (Object* a = value(u"tabStops").asObject(); a && a->asArray()) {
        std::vector<int> stops;
        const int n = std::min(a->asArray()->length(), 1024);
        for (int i = 0; i < n; ++i) stops.push_back(vm.toInt32(a->get(vm, QString::number(i))));
        p.tabStops = std::move(stops);
    }
    // Margins cannot be negative; before SWF 8 neither can indents and leading.
    auto floor0 = [](std::optional<double>& o) {
        if (o && *o < 0) o = 0.0;
    };
    floor0(p.leftMargin);
    floor0(p.rightMargin);
    if (vm.swfVersion() < 8) {
        floor0(p.indent);
        floor0(p.leading);
        floor0(p.blockIndent);
    }
    return p;
}

void DisplayClip::applyFieldFormat(Vm& vm, Object* format, int begin, int end, bool newText) {
    if (!editText() || !format) return;
    PartialFormat p = partialFormatOf(vm, format);
    TextDocument& doc = document();
    if (newText) {
        p.applyTo(doc.newFormat.c);
        p.applyTo(doc.newFormat.p);
        return;
    }
    if (begin < 0) {
        begin = 0;
        end = doc.length();
    }
    doc.applyFormat(begin, end, p);
    documentChanged();
}

void DisplayClip::setStyledSource(Vm& vm, const QString& source) {
    const StyleList list = styles(vm);
    if (swfVersion() < 8) document().newFormat.p.align = 0;
    document().setHtml(source, editText()->props().multiline, text_.condenseWhite, swfVersion(), &list);
    text_.styledSource = source;
    documentChanged();
}

bool DisplayClip::fieldSelection(int& anchor, int& caret) {
    if (!editText()) return false;
    const int n = document().length();
    anchor = std::clamp(text_.anchor, 0, n);
    caret = std::clamp(text_.caret, 0, n);
    return true;
}

void DisplayClip::setFieldSelection(int anchor, int caret) {
    if (!editText()) return;
    const int n = document().length();
    text_.anchor = std::clamp(anchor, 0, n);
    text_.caret = std::clamp(caret, 0, n);
    showSelection();
}

void DisplayClip::replaceFieldSelection(Vm&, const QString& given) {
    int anchor, caret;
    if (!fieldSelection(anchor, caret)) return;
    // replaceSel puts text in as the user would: restrict filters it.
    const QString text = text_.restrict ? TextRestrict(*text_.restrict).filter(given) : given;
    const int begin = std::min(anchor, caret);
    TextDocument& doc = document();
    const int before = doc.length();
    doc.replace(begin, std::max(anchor, caret), text, &doc.newFormat);
    // The caret goes after what was put in.
    text_.anchor = text_.caret = begin + (doc.length() - before) + (std::max(anchor, caret) - begin);
    documentChanged();
    showSelection();
}

StyleList DisplayClip::styles(Vm& vm) {
    StyleList out;
    for (const auto& [name, format] : builtins::styleSheetFormats(vm, text_.styleSheet.asObject()))
        out.emplace_back(name, partialFormatOf(vm, format));
    return out;
}

void DisplayClip::replaceFieldText(Vm&, int begin, int end, const QString& text) {
    if (!editText()) return;
    document().replace(begin, end, text);
    documentChanged();
}

bool DisplayClip::getTextProperty(Vm& vm, const QString& name, Value& out) {
    EditTextObject* t = editText();
    if (!t) return false;
    const DefineEditText& d = t->props();
    auto is = [&](QStringView n) { return vm.nameIs(name, n); };
    syncBoundText(vm, false);
    const TextDocument& shown = document();
    if (is(u"text")) {
        out = Value(shown.text());
    } else if (is(u"htmlText")) {
        document();
        if (text_.styleSheet.isObject()) out = Value(text_.styledSource ? *text_.styledSource : shown.html());
        else out = Value(text_.html ? shown.html() : shown.text());
    } else if (is(u"styleSheet")) {
        out = text_.styleSheet;
    } else if (is(u"html")) {
        document();
        out = Value(text_.html);
    } else if (is(u"length")) {
        out = Value(shown.length());
    } else if (is(u"textColor")) {
        out = Value(double(document().newFormat.c.color));
    } else if (is(u"autoSize")) {
        static const char16_t* const names[] = {u"none", u"left", u"right", u"center"};
        out = Value(QString::fromUtf16(names[int(t->autoSize)]));
    } else if (is(u"variable")) {
        const QString v = variableName();
        out = v.isEmpty() ? Value::null() : Value(v);
    } else if (is(u"multiline")) {
        out = Value(d.multiline);
    } else if (is(u"wordWrap")) {
        out = Value(d.wordWrap);
    } else if (is(u"password")) {
        out = Value(d.password);
    } else if (is(u"type")) {
        out = Value(d.readOnly ? QStringLiteral("dynamic") : QStringLiteral("input"));
    } else if (is(u"selectable")) {
        out = Value(!d.noSelect);
    } else if (is(u"border")) {
        out = Value(d.border);
    } else if (is(u"background")) {
        out = Value(t->background.value_or(d.border));
    } else if (is(u"backgroundColor")) {
        out = Value(rgbOf(t->backgroundColor));
    } else if (is(u"borderColor")) {
        out = Value(rgbOf(t->borderColor));
    } else if (is(u"maxChars")) {
        out = d.maxLength && *d.maxLength > 0 ? Value(*d.maxLength) : Value::null();
    } else if (is(u"embedFonts")) {
        out = Value(d.useOutlines);
    } else if (is(u"condenseWhite") && vm.swfVersion() >= 6) {
        out = Value(text_.condenseWhite);
    } else if (is(u"mouseWheelEnabled") && vm.swfVersion() >= 7) {
        out = Value(text_.mouseWheelEnabled);
    } else if (is(u"restrict") && vm.swfVersion() >= 6) {
        out = text_.restrict ? Value(*text_.restrict) : Value::null();
    } else if (is(u"antiAliasType") && vm.swfVersion() >= 8) {
        out = Value(antiAlias().antiAliasType);
    } else if (is(u"gridFitType") && vm.swfVersion() >= 8) {
        out = Value(antiAlias().gridFitType);
    } else if (is(u"thickness") && vm.swfVersion() >= 8) {
        out = Value(antiAlias().thickness);
    } else if (is(u"sharpness") && vm.swfVersion() >= 8) {
        out = Value(antiAlias().sharpness);
    } else if (is(u"scroll")) {
        out = Value(t->scrollV);
    } else if (is(u"hscroll")) {
        out = Value(t->scrollH);
    } else if (is(u"textWidth") || is(u"textHeight") || is(u"maxscroll") || is(u"bottomScroll") ||
               is(u"maxhscroll")) {
        TextMetrics m;
        measureField(m);
        const int lines = int(m.lineHeights.size());
        const double height = textHeightOf(m);
        // Lines that fit in the box inside its 2-pixel gutters, counted from
        // `first` (0-based).
        const double room = d.bounds.height() - 80;
        auto fitting = [&](int first) {
            double used = 0;
            int n = 0;
            for (int i = first; i < lines; ++i) {
                const double h = m.lineHeights[size_t(i)] - m.lineLeadings[size_t(i)];
                if (n > 0 && used + h > room) break;
                used += m.lineHeights[size_t(i)];
                ++n;
            }
            return n;
        };
        if (is(u"textWidth")) {
            // Whole pixels, the fraction dropped.
            out = Value(std::trunc(m.width / 20.0));
        } else if (is(u"textHeight")) {
            out = Value(std::round(height / 20.0));
        } else if (is(u"maxscroll")) {
            // The lines past those that fit from the top, whatever the sizes
            // of the lines further down.
            out = Value(std::max(1, lines - fitting(0) + 1));
        } else if (is(u"bottomScroll")) {
            const int first = std::clamp(t->scrollV - 1, 0, std::max(0, lines - 1));
            out = Value(first + std::max(1, fitting(first)));
        } else {
            const double room = d.bounds.width() - 80;
            out = Value(std::max(0.0, std::round((m.width - room) / 20.0)));
        }
    } else {
        return false;
    }
    return true;
}

bool DisplayClip::setTextProperty(Vm& vm, const QString& name, const Value& v) {
    EditTextObject* t = editText();
    if (!t) return false;
    DefineEditText& d = t->props();
    auto is = [&](QStringView n) { return vm.nameIs(name, n); };
    if (is(u"text")) {
        // A bound field's text is its variable's: the script sets that, and
        // the field shows it from then on.
        const QString s = vm.toString(v);
        // The field looks at its variable again only once that changes from
        // what it is now (a read-only variable keeps its value, the field
        // the new text).
        writeVariable(vm, Value(s));
        // With a style sheet, text is markup as htmlText is.
        if (text_.styleSheet.isObject()) setStyledSource(vm, s);
        else setFieldText(s, false);
        if (Value cur; readVariable(vm, cur)) text_.bound = cur;
    } else if (is(u"htmlText")) {
        document();
        const QString s = vm.toString(v);
        if (text_.styleSheet.isObject()) setStyledSource(vm, s);
        else setFieldText(s, text_.html);
    } else if (is(u"styleSheet")) {
        // Another sheet reads the source again in its styles; taking the
        // sheet away leaves the content as it is.
        Object* o = v.asObject();
        text_.styleSheet = o && !o->asClip() ? v : Value();
        if (!text_.styleSheet.isObject()) text_.styledSource.reset();
        else if (text_.styledSource) setStyledSource(vm, *text_.styledSource);
    } else if (is(u"html")) {
        document();
        text_.html = vm.toBoolean(v);
        // The definition's flag too: a bound variable's text is markup in an
        // HTML field.
        d.html = text_.html;
        t->propsChanged();
    } else if (is(u"textColor")) {
        const auto rgb = static_cast<std::uint32_t>(vm.toInt32(v)) & 0xFFFFFF;
        PartialFormat p;
        p.color = rgb;
        document().applyToAll(p);
        t->textColor = Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        documentChanged();
    } else if (is(u"autoSize")) {
        // true is "left", false (and any other word) "none".
        using A = EditTextObject::AutoSize;
        if (v.isBool()) {
            t->autoSize = v.asBool() ? A::Left : A::None;
        } else {
            const QString s = vm.toString(v).toLower();
            t->autoSize = s == u"left" ? A::Left : s == u"right" ? A::Right : s == u"center" ? A::Center : A::None;
        }
    } else if (is(u"variable")) {
        // Rebinding: the field takes the variable's text (held by a clip or
        // not); a variable that does not exist yet gets the text the field
        // was defined with, whatever it shows now.
        d.variableName = v.isNullish() ? std::string() : vm.toString(v).toStdString();
        text_.bound.reset();
        if (!d.variableName.empty() && !syncBoundText(vm, true) && d.initialText && !d.initialText->empty())
            writeVariable(vm, Value(fromStd(*d.initialText)));
        t->propsChanged();
    } else if (is(u"multiline")) {
        d.multiline = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"wordWrap")) {
        d.wordWrap = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"password")) {
        d.password = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"type")) {
        const QString s = vm.toString(v).toLower();
        if (s == QStringLiteral("input")) d.readOnly = false;
        else if (s == QStringLiteral("dynamic")) d.readOnly = true;
        t->propsChanged();
        // A focused field shows the caret only while a reader can type.
        showSelection();
    } else if (is(u"selectable")) {
        d.noSelect = !vm.toBoolean(v);
        showSelection();
    } else if (is(u"border")) {
        d.border = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"background")) {
        t->background = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"backgroundColor") || is(u"borderColor")) {
        // 24-bit colours: other bits are dropped.
        const std::uint32_t rgb = static_cast<std::uint32_t>(vm.toInt32(v)) & 0xFFFFFF;
        const Rgba shown{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb), 255};
        (is(u"backgroundColor") ? t->backgroundColor : t->borderColor) = shown;
        t->propsChanged();
    } else if (is(u"maxChars")) {
        const double n = vm.toNumber(v);
        // The definition keeps 16 bits; larger limits are the largest one.
        d.maxLength = std::isfinite(n) && n >= 1 ? std::optional<uint16_t>(static_cast<uint16_t>(std::min(n, 65535.0)))
                                                 : std::nullopt;
    } else if (is(u"embedFonts")) {
        d.useOutlines = vm.toBoolean(v);
        t->propsChanged();
    } else if (is(u"restrict") && vm.swfVersion() >= 6) {
        // null and undefined lift the limit; "" lets nothing in.
        if (v.isNull() || v.isUndefined()) text_.restrict.reset();
        else text_.restrict = vm.toString(v);
    } else if (is(u"condenseWhite") && vm.swfVersion() >= 6) {
        text_.condenseWhite = vm.toBoolean(v);
    } else if (is(u"mouseWheelEnabled") && vm.swfVersion() >= 7) {
        text_.mouseWheelEnabled = vm.toBoolean(v);
    } else if (is(u"antiAliasType") && vm.swfVersion() >= 8) {
        // Unknown words leave the setting as it was; numbers are kept as
        // given, outside the documented ranges too.
        const QString s = vm.toString(v).toLower();
        if (s == QStringLiteral("normal") || s == QStringLiteral("advanced")) antiAlias().antiAliasType = s;
    } else if (is(u"gridFitType") && vm.swfVersion() >= 8) {
        const QString s = vm.toString(v).toLower();
        if (s == QStringLiteral("none") || s == QStringLiteral("pixel") || s == QStringLiteral("subpixel"))
            antiAlias().gridFitType = s;
    } else if ((is(u"thickness") || is(u"sharpness")) && vm.swfVersion() >= 8) {
        (is(u"thickness") ? antiAlias().thickness : antiAlias().sharpness) = vm.toNumber(v);
    } else if (is(u"scroll") || is(u"hscroll")) {
        // Kept within 1..maxscroll and 0..maxhscroll.
        const bool vertical = is(u"scroll");
        Value maxValue;
        getTextProperty(vm, vertical ? QStringLiteral("maxscroll") : QStringLiteral("maxhscroll"), maxValue);
        const int hi = maxValue.isNumber() ? int(maxValue.asNumber()) : (vertical ? 1 : 0);
        // A 32-bit integer; the player keeps the line 0-based, so the lowest
        // integer wraps round to the highest on the way and scrolls to the end.
        const int32_t n = vm.toInt32(v);
        if (vertical) {
            const auto index = static_cast<int32_t>(static_cast<uint32_t>(n) - 1u);
            t->scrollV = std::clamp(index, 0, std::max(0, hi - 1)) + 1;
        } else {
            t->scrollH = std::clamp(n, 0, std::max(0, hi));
        }
        t->markChanged();
    } else if (is(u"length") || is(u"maxscroll") || is(u"maxhscroll") || is(u"textWidth") ||
               is(u"textHeight") || is(u"bottomScroll")) {
        // read-only
    } else {
        return false;
    }
    fitField();
    return true;
}

void DisplayClip::measureField(TextMetrics& out, bool edges) {
    out = {};
    out.wantEdges = edges;
    EditTextObject* t = editText();
    Stage* stage = engine_.stage();
    ShapeQuery* q = stage ? stage->shapeQuery() : nullptr;
    if (!t || !q) return;
    // Its fonts are those of the movie it was defined in.
    const std::optional<std::string> bound = engine_.boundText(*t);
    if (!q->measureText(*t, bound, glue::homeOf(t, *stage), out)) out = {};
    // A dynamic field without a character has no line to measure: its text
    // is 0 high and autoSize folds it to its gutters. An input field keeps
    // its empty line, where the caret stands.
    const bool empty = bound ? bound->empty() : document().length() == 0;
    if (empty && t->props().readOnly) {
        for (double& h : out.lineHeights) h = 0;
        for (double& l : out.lineLeadings) l = 0;
    }
}

void DisplayClip::fitField() {
    EditTextObject* t = editText();
    if (!t || t->autoSize == EditTextObject::AutoSize::None) return;
    TextMetrics m;
    measureField(m);
    t->fitToText(m.width, textHeightOf(m));
}

}  // namespace swf::avm1
