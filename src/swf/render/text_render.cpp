#include "swf/render/text_render.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "swf/render/paint_style.h"
#include "swf/render/render_cache.h"
#include "swf/timeline/display_object.h"
#include "swf/timeline/movie_definition.h"

namespace swf {

namespace {

// Flash keeps a 2-pixel gutter (in twips) inside the field box.
constexpr double kGutter = 40;

QString decodeEntities(const QString& s) {
    if (!s.contains(QLatin1Char('&'))) return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        int semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0 || semi - i > 10) {
            out += s[i];
            continue;
        }
        QString ent = s.mid(i + 1, semi - i - 1);
        QChar c;
        if (ent == QStringLiteral("lt"))
            c = QLatin1Char('<');
        else if (ent == QStringLiteral("gt"))
            c = QLatin1Char('>');
        else if (ent == QStringLiteral("amp"))
            c = QLatin1Char('&');
        else if (ent == QStringLiteral("quot"))
            c = QLatin1Char('"');
        else if (ent == QStringLiteral("apos"))
            c = QLatin1Char('\'');
        else if (ent == QStringLiteral("nbsp"))
            c = QChar(0xa0);
        else if (ent.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            uint v = ent.startsWith(QStringLiteral("#x")) ? ent.mid(2).toUInt(&ok, 16)
                                                          : ent.mid(1).toUInt(&ok);
            if (ok) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&v), 1);
                i = semi;
                continue;
            }
        }
        if (c.isNull()) {
            out += s[i];
            continue;
        }
        out += c;
        i = semi;
    }
    return out;
}

QString attr(const QString& tag, const char* name) {
    QString key = QString::fromLatin1(name);
    // A whole attribute name: "indent" is not the end of "blockindent".
    int i = tag.indexOf(key + QLatin1Char('='), 0, Qt::CaseInsensitive);
    while (i > 0 && !tag[i - 1].isSpace())
        i = tag.indexOf(key + QLatin1Char('='), i + 1, Qt::CaseInsensitive);
    if (i < 0) return {};
    i += key.size() + 1;
    if (i >= tag.size()) return {};
    QChar q = tag[i];
    if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
        int e = tag.indexOf(q, i + 1);
        return tag.mid(i + 1, e < 0 ? -1 : e - i - 1);
    }
    int e = i;
    while (e < tag.size() && !tag[e].isSpace() && tag[e] != QLatin1Char('>')) ++e;
    return tag.mid(i, e - i);
}

int alignOf(const QString& a, int fallback) {
    QString s = a.toLower();
    if (s == QStringLiteral("left")) return 0;
    if (s == QStringLiteral("right")) return 1;
    if (s == QStringLiteral("center")) return 2;
    if (s == QStringLiteral("justify")) return 3;
    return fallback;
}

}  // namespace

std::vector<TextParagraph> parseFieldText(const QString& text, bool html, const TextFormat& base,
                                          int baseAlign) {
    std::vector<TextParagraph> paras(1);
    paras.back().align = baseAlign;
    auto add = [&](const QString& s, const TextFormat& f) {
        if (s.isEmpty()) return;
        // Line breaks inside the text: \r (Flash's own), \n or \r\n.
        QString t = s;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        QStringList parts = t.split(QLatin1Char('\r'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                int a = paras.back().align;
                paras.emplace_back();
                paras.back().align = a;
            }
            if (!parts[i].isEmpty()) paras.back().runs.push_back({parts[i], f});
        }
    };
    if (!html) {
        add(text, base);
        return paras;
    }
    std::vector<TextFormat> stack{base};
    // <textformat> attributes in force, given to each paragraph begun inside.
    struct Block {
        std::optional<double> leading, leftMargin, rightMargin, indent, blockIndent;
        std::vector<double> tabStops;
    };
    std::vector<Block> blocks{Block{}};
    auto blockTo = [&](TextParagraph& p) {
        p.leading = blocks.back().leading;
        p.leftMargin = blocks.back().leftMargin;
        p.rightMargin = blocks.back().rightMargin;
        p.indent = blocks.back().indent;
        p.blockIndent = blocks.back().blockIndent.value_or(0);
        p.tabStops = blocks.back().tabStops;
    };
    int i = 0;
    bool paraOpen = false;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('<')) {
            int e = text.indexOf(QLatin1Char('<'), i);
            if (e < 0) e = int(text.size());
            add(decodeEntities(text.mid(i, e - i)), stack.back());
            i = e;
            continue;
        }
        int e = text.indexOf(QLatin1Char('>'), i);
        if (e < 0) break;
        QString tag = text.mid(i + 1, e - i - 1).trimmed();
        i = e + 1;
        bool closing = tag.startsWith(QLatin1Char('/'));
        QString name = (closing ? tag.mid(1) : tag).section(QLatin1Char(' '), 0, 0).toLower();
        if (name.endsWith(QLatin1Char('/'))) name.chop(1);
        if (name == QStringLiteral("textformat")) {
            if (closing) {
                if (blocks.size() > 1) blocks.pop_back();
            } else if (blocks.size() < 256) {
                Block b = blocks.back();
                auto num = [&](const char* a, std::optional<double>& out) {
                    bool ok = false;
                    const double v = attr(tag, a).toDouble(&ok);
                    if (ok && std::isfinite(v)) out = std::clamp(v, -1000.0, 1000.0) * 20;
                };
                num("leading", b.leading);
                num("leftmargin", b.leftMargin);
                num("rightmargin", b.rightMargin);
                num("indent", b.indent);
                num("blockindent", b.blockIndent);
                const QString stops = attr(tag, "tabstops");
                if (!stops.isEmpty()) {
                    b.tabStops.clear();
                    for (const QString& part : stops.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                        bool ok = false;
                        const double v = part.trimmed().toDouble(&ok);
                        if (ok && std::isfinite(v) && v >= 0 && b.tabStops.size() < 1024)
                            b.tabStops.push_back(std::min(v, 100000.0) * 20);
                    }
                    std::sort(b.tabStops.begin(), b.tabStops.end());
                }
                blocks.push_back(b);
                if (paras.back().runs.empty()) blockTo(paras.back());
            }
            continue;
        }
        if (name == QStringLiteral("br")) {
            add(QStringLiteral("\r"), stack.back());
        } else if (name == QStringLiteral("p") || name == QStringLiteral("li")) {
            if (closing) {
                int a = paras.back().align;
                paras.emplace_back();
                paras.back().align = a;
                paraOpen = false;
            } else if (paras.back().runs.empty() || name == QStringLiteral("li")) {
                // Only a closing </p> ends a paragraph ("a<p>b</p>" is one
                // line, "ab"); an opening one formats the paragraph it begins.
                // A list item starts on a line of its own.
                if (!paras.back().runs.empty()) paras.emplace_back();
                paras.back().align = alignOf(attr(tag, "align"), baseAlign);
                paras.back().bullet = name == QStringLiteral("li");
                blockTo(paras.back());
                paraOpen = true;
            }
        } else if (name == QStringLiteral("font") || name == QStringLiteral("b") ||
                   name == QStringLiteral("i") || name == QStringLiteral("u") ||
                   name == QStringLiteral("span") || name == QStringLiteral("a")) {
            if (closing) {
                if (stack.size() > 1) stack.pop_back();
                continue;
            }
            TextFormat f = stack.back();
            if (name == QStringLiteral("b"))
                f.bold = true;
            else if (name == QStringLiteral("i"))
                f.italic = true;
            else if (name == QStringLiteral("u"))
                f.underline = true;
            else if (name == QStringLiteral("font")) {
                QString face = attr(tag, "face");
                if (!face.isEmpty()) {
                    f.face = face;
                    f.fontId.reset();
                }
                QString size = attr(tag, "size");
                if (!size.isEmpty()) {
                    // "+2" / "-1" are relative to the current size.
                    bool ok = false;
                    double v = size.toDouble(&ok);
                    if (ok)
                        f.size = (size[0] == QLatin1Char('+') || size[0] == QLatin1Char('-'))
                                     ? f.size + v * 20
                                     : v * 20;
                }
                QString kern = attr(tag, "kerning");
                if (!kern.isEmpty()) f.kerning = kern.toInt() != 0;
                bool spacingOk = false;
                const double spacing = attr(tag, "letterspacing").toDouble(&spacingOk);
                if (spacingOk && std::isfinite(spacing))
                    f.letterSpacing = std::clamp(spacing, -1000.0, 1000.0) * 20;
                QString color = attr(tag, "color");
                if (color.startsWith(QLatin1Char('#')) && color.size() >= 7) {
                    uint v = color.mid(1, 6).toUInt(nullptr, 16);
                    f.color = Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), f.color.a};
                }
            }
            stack.push_back(f);
        }
    }
    while (paras.size() > 1 && paras.back().runs.empty() && !paraOpen) {
        // A closing </p> leaves an empty last paragraph; Flash does not show it.
        paras.pop_back();
        break;
    }
    return paras;
}

QFont deviceFont(const QString& name, double pixelSize, bool bold, bool italic) {
    // The reference player's device fonts are the Windows core fonts; the
    // Liberation families share their advance widths, so lines measure and
    // wrap where the player's do. DejaVu stands in where they are missing.
    static const struct {
        const char* name;
        const char* family;
        const char* fallback;
    } faces[] = {{"_serif", "Liberation Serif", "DejaVu Serif"},
                 {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
                 {"Times", "Liberation Serif", "DejaVu Serif"},
                 {"_sans", "Liberation Sans", "DejaVu Sans"},
                 {"Arial", "Liberation Sans", "DejaVu Sans"},
                 {"Helvetica", "Liberation Sans", "DejaVu Sans"},
                 {"_typewriter", "Liberation Mono", "DejaVu Sans Mono"},
                 {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
                 {"Courier", "Liberation Mono", "DejaVu Sans Mono"}};
    QStringList families;
    for (const auto& face : faces) {
        if (name.compare(QLatin1String(face.name), Qt::CaseInsensitive) == 0) {
            families = {QString::fromLatin1(face.family), QString::fromLatin1(face.fallback)};
            break;
        }
    }
    if (families.isEmpty()) families = {name.isEmpty() ? QStringLiteral("Liberation Sans") : name};
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("WenQuanYi Micro Hei");
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {

// One laid-out glyph run on a line.
struct Piece {
    QString text;
    TextFormat format;
    double width = 0;
    double x = 0, baseline = 0;  // set once the line is placed
};

struct Line {
    std::vector<Piece> pieces;
    double width = 0, ascent = 0, descent = 0, leading = 0;
    int align = 0;
    bool endsParagraph = false;  // the last line of its paragraph
    int chars = 0;               // characters of the text it shows (a tab is one)
};

class FieldLayout {
  public:
    FieldLayout(const MovieDefinition& movie, RenderCache& cache, bool useOutlines)
        : movie_(movie), cache_(cache), useOutlines_(useOutlines) {}

    const FontDefinition* embedded(const TextFormat& f) const {
        if (!useOutlines_) return nullptr;
        const FontDefinition* font = nullptr;
        if (!f.face.isEmpty()) {
            font = movie_.findFont(f.face.toStdString(), f.bold, f.italic);
        } else if (f.fontId) {
            const Character* c = movie_.character(*f.fontId);
            if (c && c->font) font = c->font;
            // Bold or italic runs use the sibling font of that style when the movie has one.
            if (font && (font->bold() != f.bold || font->italic() != f.italic)) {
                if (const FontDefinition* styled =
                        movie_.findFont(font->fontName(), f.bold, f.italic))
                    font = styled;
            }
        }
        if (!font || !font->glyphs() || font->glyphs()->empty()) return nullptr;
        return font;
    }

    // A field that draws with embedded fonts shows nothing, and measures
    // nothing, in a font the movie does not embed.
    bool missing(const TextFormat& f) const { return useOutlines_ && !embedded(f); }

    const FontDefinition* fontOf(uint16_t id) const {
        const Character* c = movie_.character(id);
        return c ? c->font : nullptr;
    }

    QString faceFor(const TextFormat& f) const {
        if (!f.face.isEmpty()) return f.face;
        if (f.fontId) {
            const Character* c = movie_.character(*f.fontId);
            if (c && c->font) return QString::fromUtf8(c->font->fontName().c_str());
        }
        return QStringLiteral("_serif");  // Flash's default device font is a serif
    }

    // The device font of a run, with its letter spacing.
    QFont spacedFont(const TextFormat& f) const {
        QFont font = deviceFont(faceFor(f), f.size, f.bold, f.italic);
        if (f.letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, f.letterSpacing);
        return font;
    }

    int glyphIndex(const FontDefinition& font, char16_t ch) const {
        const auto* codes = font.codes();
        if (!codes) return -1;
        for (size_t i = 0; i < codes->size(); ++i)
            if ((*codes)[i] == ch) return int(i);
        return -1;
    }

    double advance(const FontDefinition& font, int idx, double size) const {
        // Advances are whole twips, rounded down.
        if (font.font2 && idx >= 0 && size_t(idx) < font.font2->advances.size())
            return std::floor(font.font2->advances[size_t(idx)] * size / font.emSize());
        return idx < 0 ? 0 : size * 0.5;
    }

    double kern(const FontDefinition& font, const TextFormat& f, QChar a, QChar b) const {
        if (!f.kerning) return 0;
        return cache_.kerning(font, a.unicode(), b.unicode()) * f.size / font.emSize();
    }

    double width(const QString& s, const TextFormat& f) const {
        if (const FontDefinition* font = embedded(f)) {
            double w = 0;
            for (int i = 0; i < s.size(); ++i) {
                w += advance(*font, glyphIndex(*font, s[i].unicode()), f.size) + f.letterSpacing;
                if (i + 1 < s.size()) w += kern(*font, f, s[i], s[i + 1]);
            }
            return w;
        }
        if (missing(f)) return 0;
        QFontMetricsF fm(spacedFont(f));
        return fm.horizontalAdvance(s);
    }

    void metrics(const TextFormat& f, double& ascent, double& descent) const {
        if (const FontDefinition* font = embedded(f)) {
            if (font->font2 && font->font2->hasLayout) {
                ascent = font->font2->ascent * f.size / font->emSize();
                descent = font->font2->descent * f.size / font->emSize();
                return;
            }
            ascent = f.size * 0.9;
            descent = f.size * 0.2;
            return;
        }
        if (missing(f)) {
            ascent = descent = 0;
            return;
        }
        QFontMetricsF fm(deviceFont(faceFor(f), f.size, f.bold, f.italic));
        ascent = fm.ascent();
        descent = fm.descent();
    }

    // Outline of a placed piece, in field coordinates.
    QPainterPath outline(const Piece& piece) const {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        double x = piece.x;
        if (const FontDefinition* font = embedded(piece.format)) {
            double k = piece.format.size / font->emSize();
            for (int i = 0; i < piece.text.size(); ++i) {
                int idx = glyphIndex(*font, piece.text[i].unicode());
                if (idx >= 0)
                    path.addPath(QTransform(k, 0, 0, k, x, piece.baseline)
                                     .map(cache_.glyph(*font, uint32_t(idx))));
                x += advance(*font, idx, piece.format.size) + piece.format.letterSpacing;
                if (i + 1 < piece.text.size())
                    x += kern(*font, piece.format, piece.text[i], piece.text[i + 1]);
            }
        } else if (!missing(piece.format)) {
            path.addText(QPointF(x, piece.baseline), spacedFont(piece.format), piece.text);
        }
        return path;
    }

    void draw(QPainter& p, const QTransform& t, const Piece& piece,
              const ColorTransform& cx) const {
        QColor color = toQColor(piece.format.color, cx);
        p.setWorldTransform(t);
        if (embedded(piece.format)) {
            p.fillPath(outline(piece), color);
        } else if (!missing(piece.format)) {
            QFont f = spacedFont(piece.format);
            f.setUnderline(piece.format.underline);
            p.setFont(f);
            p.setPen(color);
            p.drawText(QPointF(piece.x, piece.baseline), piece.text);
        }
    }

  private:
    const MovieDefinition& movie_;
    RenderCache& cache_;
    bool useOutlines_;
};

// Lays the field's text out into placed pieces (field coordinates, twips).
// With `metrics`, measures every line instead and places nothing.
std::vector<Piece> layoutField(const EditTextObject& field,
                               const std::optional<std::string>& boundText,
                               const FieldLayout& layout, TextMetrics* metrics = nullptr) {
    const DefineEditText& def = field.props();
    QRectF box(def.bounds.xMin, def.bounds.yMin, def.bounds.width(), def.bounds.height());
    TextFormat base;
    base.fontId = def.fontId;
    base.size = def.fontHeight;
    base.color = field.textColor.value_or(def.textColor.value_or(Rgba{0, 0, 0, 255}));
    if (def.fontClass) base.face = QString::fromUtf8(def.fontClass->c_str());
    // The field's own text is markup once a script has set it; a bound
    // variable's text is markup when the field is an HTML field.
    const bool html = boundText ? def.html : field.html();
    if (!html && def.fontId) {
        // Plain text is in the style of the field's font: a field on the bold
        // or italic member of a family shows bold or italic text (markup says
        // so itself).
        if (const FontDefinition* font = layout.fontOf(*def.fontId)) {
            base.bold = font->bold();
            base.italic = font->italic();
        }
    }
    QString text = QString::fromUtf8((boundText ? *boundText : field.text()).c_str());
    if (def.password) text.fill(QLatin1Char('*'));
    auto paras = parseFieldText(text, html, base, int(def.align));

    const double gutter = kGutter;
    bool wrap = def.wordWrap;
    std::vector<Line> lines;
    std::vector<std::pair<double, double>> spans;  // left and right edge per line
    for (const TextParagraph& para : paras) {
        // A list item's lines stand half an inch (36 px) in, past its bullet.
        const double bulletIndent = para.bullet ? 720 : 0;
        const double left = box.left() + gutter + para.leftMargin.value_or(def.leftMargin) +
                            para.blockIndent + bulletIndent;
        const double right = box.right() - gutter - para.rightMargin.value_or(def.rightMargin);
        const double maxWidth = std::max(0.0, right - left);
        const double leading = para.leading.value_or(def.leading);
        Line line;
        line.align = para.align;
        double indent = para.indent.value_or(def.indent);
        auto finish = [&]() {
            if (line.pieces.empty()) layout.metrics(base, line.ascent, line.descent);
            line.leading = leading;
            lines.push_back(std::move(line));
            spans.emplace_back(left + indent, right);
            line = Line{};
            line.align = para.align;
            indent = 0;
        };
        auto addPiece = [&](const QString& str, const TextFormat& f, double a, double d) {
            Piece pc{str, f, layout.width(str, f)};
            line.width += pc.width;
            line.chars += int(str.size());
            line.ascent = std::max(line.ascent, a);
            line.descent = std::max(line.descent, d);
            line.pieces.push_back(std::move(pc));
        };
        // A tab moves on to the paragraph's next tab stop (pixels from the
        // line's left edge); past the last one, or without any, it advances
        // as the font's own tab character does.
        std::vector<TextRun> runs;
        for (const TextRun& run : para.runs) {
            if (para.tabStops.empty() || !run.text.contains(QLatin1Char('\t'))) {
                runs.push_back(run);
                continue;
            }
            int start = 0;
            for (int k = 0; k <= run.text.size(); ++k) {
                if (k < run.text.size() && run.text[k] != QLatin1Char('\t')) continue;
                if (k > start) runs.push_back({run.text.mid(start, k - start), run.format});
                if (k < run.text.size()) runs.push_back({QStringLiteral("\t"), run.format});
                start = k + 1;
            }
        }
        for (const TextRun& run : runs) {
            double a, d;
            layout.metrics(run.format, a, d);
            if (!para.tabStops.empty() && run.text == QStringLiteral("\t")) {
                const double at = indent + line.width;
                auto next = std::upper_bound(para.tabStops.begin(), para.tabStops.end(), at);
                if (next != para.tabStops.end()) {
                    line.width += *next - at;
                    ++line.chars;
                    line.ascent = std::max(line.ascent, a);
                    line.descent = std::max(line.descent, d);
                    line.pieces.push_back(Piece{QString(), run.format, *next - at});
                    continue;
                }
            }
            if (!wrap) {
                addPiece(run.text, run.format, a, d);
                continue;
            }
            // Word wrap: break after spaces (CJK text breaks anywhere), or inside a
            // word that is longer than the whole line.
            QString rest = run.text;
            int guard = 0;
            while (!rest.isEmpty() && ++guard < 10000) {
                double avail = maxWidth - indent - line.width;
                int fit = 0, lastBreak = -1;
                double w = 0;
                for (int k = 0; k < rest.size(); ++k) {
                    double cw = layout.width(rest.mid(k, 1), run.format);
                    if (w + cw > avail && !rest[k].isSpace()) break;
                    w += cw;
                    fit = k + 1;
                    if (rest[k].isSpace() || rest[k].unicode() >= 0x2e80) lastBreak = k;
                }
                if (fit >= rest.size()) {
                    addPiece(rest, run.format, a, d);
                    break;
                }
                int cut =
                    lastBreak >= 0 ? lastBreak + 1 : (line.pieces.empty() ? std::max(fit, 1) : 0);
                if (cut > 0) {
                    addPiece(rest.left(cut), run.format, a, d);
                    rest = rest.mid(cut);
                }
                finish();
            }
        }
        line.endsParagraph = true;
        finish();
    }
    // Trailing spaces do not count for alignment or the text's width.
    auto visibleWidth = [&](const Line& line) {
        double w = line.width;
        if (!line.pieces.empty()) {
            const Piece& last = line.pieces.back();
            int n = 0;
            while (n < last.text.size() && last.text[last.text.size() - 1 - n].isSpace()) ++n;
            if (n > 0) w -= layout.width(last.text.right(n), last.format);
        }
        return w;
    };
    if (metrics) {
        metrics->width = 0;
        metrics->lineHeights.clear();
        metrics->lineLeadings.clear();
        for (const Line& line : lines) {
            // A left-aligned line measures its trailing spaces too (the one
            // a wrap leaves at its end); other alignments leave them out.
            metrics->width =
                std::max(metrics->width, line.align == 0 ? line.width : visibleWidth(line));
            metrics->lineHeights.push_back(line.ascent + line.descent + line.leading);
            metrics->lineLeadings.push_back(line.leading);
        }
        // Where each line's characters stand, placed as drawn (alignment
        // included): what the caret and a click on the text go by.
        metrics->lineStarts.clear();
        metrics->lineEdges.clear();
        int first = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            const auto [left, right] = spans[li];
            double x = left;
            const double w = visibleWidth(line);
            if (line.align == 1)
                x = right - w;
            else if (line.align == 2)
                x = left + (std::max(0.0, right - left) - w) / 2;
            std::vector<double> edges{x};
            for (const Piece& pc : metrics->wantEdges ? line.pieces : std::vector<Piece>{}) {
                if (pc.text.isEmpty() && pc.width > 0) {
                    edges.push_back(edges.back() + pc.width);  // a tab to its stop
                    continue;
                }
                for (int k = 0; k < pc.text.size(); ++k)
                    edges.push_back(edges.back() + layout.width(pc.text.mid(k, 1), pc.format));
            }
            metrics->lineStarts.push_back(first);
            metrics->lineEdges.push_back(std::move(edges));
            // A paragraph's last line ends with its '\r'.
            first += line.chars + (line.endsParagraph ? 1 : 0);
        }
        return {};
    }
    std::vector<Piece> placed;
    double y = box.top() + gutter;
    int skip = std::max(0, field.scrollV - 1);
    for (size_t li = 0; li < lines.size(); ++li) {
        Line& line = lines[li];
        if (skip > 0) {
            --skip;
            continue;
        }
        const auto [left, right] = spans[li];
        double x = left - field.scrollH * 20.0;
        const double w = visibleWidth(line);
        if (line.align == 1)
            x = right - w;
        else if (line.align == 2)
            x = left + (std::max(0.0, right - left) - w) / 2;
        double baseline = y + line.ascent;
        // Justified lines but a paragraph's last share the room left over
        // among their spaces (trailing ones excepted).
        double extra = 0;
        int lastVisible = -1;  // index over the line's characters
        if (line.align == 3 && !line.endsParagraph) {
            int spaces = 0, index = 0;
            for (const Piece& pc : line.pieces)
                for (QChar ch : pc.text) {
                    if (!ch.isSpace()) lastVisible = index;
                    ++index;
                }
            index = 0;
            for (const Piece& pc : line.pieces)
                for (QChar ch : pc.text) {
                    if (ch == u' ' && index < lastVisible) ++spaces;
                    ++index;
                }
            if (spaces > 0) extra = std::max(0.0, (right - left) - w) / spaces;
        }
        int index = 0;
        for (Piece& pc : line.pieces) {
            if (extra <= 0) {
                pc.x = x;
                pc.baseline = baseline;
                x += pc.width;
                placed.push_back(pc);
                continue;
            }
            // Each word with the space after it is placed on its own.
            int start = 0;
            for (int k = 0; k < pc.text.size(); ++k, ++index) {
                const bool stretch = pc.text[k] == u' ' && index < lastVisible;
                if (!stretch && k + 1 < pc.text.size()) continue;
                Piece part{pc.text.mid(start, k + 1 - start), pc.format, 0};
                part.width = layout.width(part.text, part.format);
                part.x = x;
                part.baseline = baseline;
                x += part.width + (stretch ? extra : 0);
                placed.push_back(std::move(part));
                start = k + 1;
            }
        }
        y += line.ascent + line.descent + line.leading;
        if (y > box.bottom() + line.ascent) break;
    }
    return placed;
}

// A focused field's selection over its drawn `pieces`: the selected letters
// white on black, or, where nothing is selected in a field a reader types
// into, the caret: a line one pixel wide, as high as its line's letters, in
// the field's text colour.
void drawSelection(QPainter& p, const QTransform& t, const EditTextObject& field,
                   const std::optional<std::string>& boundText, const FieldLayout& layout,
                   const std::vector<Piece>& pieces, const ColorTransform& cx) {
    const EditTextObject::ShownSelection& sel = *field.selection;
    const int begin = std::min(sel.anchor, sel.caret), end = std::max(sel.anchor, sel.caret);
    if (begin == end && !sel.caretShown) return;
    TextMetrics m;
    m.wantEdges = true;
    layoutField(field, boundText, layout, &m);
    const DefineEditText& def = field.props();
    const int lines = int(m.lineStarts.size());
    if (lines == 0 || m.lineEdges.size() != m.lineStarts.size() ||
        m.lineHeights.size() != m.lineStarts.size())
        return;
    const double dx = -field.scrollH * 20.0;
    double top = def.bounds.yMin + kGutter;
    QPainterPath highlight;
    std::optional<QLineF> caret;
    for (int li = std::clamp(field.scrollV - 1, 0, lines - 1); li < lines && top < def.bounds.yMax;
         ++li) {
        const std::vector<double>& edges = m.lineEdges[size_t(li)];
        const int first = m.lineStarts[size_t(li)], count = int(edges.size()) - 1;
        const double h = m.lineHeights[size_t(li)] - m.lineLeadings[size_t(li)];
        if (begin == end) {
            // The caret belongs to the line it starts, or to the last one.
            const bool last = li + 1 == lines;
            if (sel.caret >= first && sel.caret - first <= count &&
                (last || sel.caret < m.lineStarts[size_t(li + 1)])) {
                const double x = edges[size_t(sel.caret - first)] + dx;
                caret = QLineF(x, top, x, top + h);
            }
        } else {
            const int a = std::max(begin, first) - first, b = std::min(end, first + count) - first;
            if (a < b)
                highlight.addRect(
                    QRectF(edges[size_t(a)] + dx, top, edges[size_t(b)] - edges[size_t(a)], h));
        }
        top += m.lineHeights[size_t(li)];
        // After a last new paragraph the caret stands on the empty line
        // below, which lays out nothing, as high as the one above it.
        if (begin == end && !caret && li + 1 == lines && sel.caret == first + count + 1 &&
            top < def.bounds.yMax && !edges.empty())
            caret = QLineF(edges.front() + dx, top, edges.front() + dx, top + h);
    }
    p.setWorldTransform(t);
    if (caret) {
        QPen pen(
            toQColor(field.textColor.value_or(def.textColor.value_or(Rgba{0, 0, 0, 255})), cx));
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
        p.setPen(pen);
        // A crisp line on one column of pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(*caret);
        return;
    }
    if (highlight.isEmpty()) return;
    p.fillPath(highlight, QColor(0, 0, 0));
    p.save();
    p.setClipPath(highlight, Qt::IntersectClip);
    for (Piece pc : pieces) {
        pc.format.color = Rgba{255, 255, 255, 255};
        layout.draw(p, t, pc, ColorTransform{});
    }
    p.restore();
}

}  // namespace

QPainterPath editTextOutline(const EditTextObject& field,
                             const std::optional<std::string>& boundText, RenderCache& cache,
                             const MovieDefinition& movie) {
    FieldLayout layout(movie, cache, field.props().useOutlines);
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const Piece& pc : layoutField(field, boundText, layout)) out.addPath(layout.outline(pc));
    return out;
}

bool RenderCache::measureText(const EditTextObject& field,
                              const std::optional<std::string>& boundText,
                              const MovieDefinition& movie, TextMetrics& out) {
    FieldLayout layout(movie, *this, field.props().useOutlines);
    layoutField(field, boundText, layout, &out);
    return true;
}

void drawEditText(QPainter& p, const EditTextObject& field,
                  const std::optional<std::string>& boundText, const QTransform& t,
                  const ColorTransform& cx, RenderCache& cache, const MovieDefinition& movie,
                  const RenderOptions& options) {
    (void)options;
    const DefineEditText& def = field.props();
    QRectF box(def.bounds.xMin, def.bounds.yMin, def.bounds.width(), def.bounds.height());
    p.save();
    p.setWorldTransform(t);
    const bool background = field.background.value_or(def.border);
    // Device-font fields cannot turn: Flash draws them square to the screen
    // over the box their transform maps out.
    const bool square = t.type() <= QTransform::TxScale || !def.useOutlines;
    if (square && (background || def.border)) {
        // Unrotated fields: the box snaps to whole device pixels and the border
        // is a crisp one-pixel ring on its edges, the right and bottom ones on
        // the pixels just past the box, as the reference player draws it.
        const QRectF dev = t.mapRect(box);
        const QRect px(QPoint(qRound(dev.left()), qRound(dev.top())),
                       QPoint(qRound(dev.right()), qRound(dev.bottom())));
        p.save();
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        if (background) p.fillRect(px, toQColor(field.backgroundColor, cx));
        if (def.border && px.width() > 0 && px.height() > 0) {
            const QColor line = toQColor(field.borderColor, cx);
            p.fillRect(QRect(px.left(), px.top(), px.width(), 1), line);
            p.fillRect(QRect(px.left(), px.bottom(), px.width(), 1), line);
            p.fillRect(QRect(px.left(), px.top(), 1, px.height()), line);
            p.fillRect(QRect(px.right(), px.top(), 1, px.height()), line);
        }
        p.restore();
    } else if (background || def.border) {
        if (background) p.fillRect(box, toQColor(field.backgroundColor, cx));
        if (def.border) {
            QPen pen(toQColor(field.borderColor, cx));
            pen.setCosmetic(true);
            pen.setWidthF(1.0);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, -20, -20));
        }
    }
    // The text shows inside the 2-pixel gutter only: scrolled text is cut there.
    p.setClipRect(box.adjusted(kGutter, kGutter, -kGutter, -kGutter), Qt::IntersectClip);
    FieldLayout layout(movie, cache, def.useOutlines);
    const std::vector<Piece> pieces = layoutField(field, boundText, layout);
    for (const Piece& pc : pieces) layout.draw(p, t, pc, cx);
    if (field.selection) drawSelection(p, t, field, boundText, layout, pieces, cx);
    p.restore();
}

}  // namespace swf
