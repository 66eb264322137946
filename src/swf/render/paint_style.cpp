#include "swf/render/paint_style.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "swf/timeline/geometry.h"

namespace swf {

QTransform toQt(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

QColor toQColor(const Rgba& c, const ColorTransform& cx) {
    Rgba t = cx.isIdentity() ? c : apply(cx, c);
    return QColor(t.r, t.g, t.b, t.a);
}

namespace {

double toLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c) {
    c = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return std::clamp(c * 255.0, 0.0, 255.0);
}

QGradientStops stopsFor(const Gradient& g, const ColorTransform& cx) {
    QGradientStops stops;
    if (g.records.empty()) return stops;
    struct Stop {
        double pos;
        Rgba c;
    };
    std::vector<Stop> base;
    for (const GradientRecord& r : g.records) {
        Rgba c = cx.isIdentity() ? r.color : apply(cx, r.color);
        base.push_back({r.ratio / 255.0, c});
    }
    bool linear = g.interpolation == InterpolationMode::Linear;
    auto push = [&](double pos, double r, double gg, double b, double a) {
        QColor c;
        c.setRgbF(float(std::clamp(r / 255.0, 0.0, 1.0)), float(std::clamp(gg / 255.0, 0.0, 1.0)),
                  float(std::clamp(b / 255.0, 0.0, 1.0)), float(std::clamp(a / 255.0, 0.0, 1.0)));
        stops.append({pos, c});
    };
    for (size_t i = 0; i < base.size(); ++i) {
        const Stop& s0 = base[i];
        if (i + 1 == base.size()) {
            push(s0.pos, s0.c.r, s0.c.g, s0.c.b, s0.c.a);
            break;
        }
        const Stop& s1 = base[i + 1];
        // Flash mixes stop colours unpremultiplied (and optionally in linear RGB);
        // Qt mixes premultiplied sRGB. Extra stops keep the two close.
        bool plain = !linear && s0.c.a == s1.c.a;
        int steps = plain ? 1 : 24;
        for (int k = 0; k < steps; ++k) {
            double t = double(k) / steps;
            double pos = s0.pos + (s1.pos - s0.pos) * t;
            double a = s0.c.a + (double(s1.c.a) - s0.c.a) * t;
            if (linear) {
                push(pos, fromLinear(toLinear(s0.c.r) * (1 - t) + toLinear(s1.c.r) * t),
                     fromLinear(toLinear(s0.c.g) * (1 - t) + toLinear(s1.c.g) * t),
                     fromLinear(toLinear(s0.c.b) * (1 - t) + toLinear(s1.c.b) * t), a);
            } else {
                push(pos, s0.c.r + (double(s1.c.r) - s0.c.r) * t, s0.c.g + (double(s1.c.g) - s0.c.g) * t,
                     s0.c.b + (double(s1.c.b) - s0.c.b) * t, a);
            }
        }
    }
    // Qt needs strictly increasing positions; equal ratios make a hard edge.
    for (int i = 1; i < stops.size(); ++i) {
        if (stops[i].first <= stops[i - 1].first) stops[i].first = std::min(1.0, stops[i - 1].first + 1e-6);
    }
    return stops;
}

}  // namespace

QBrush gradientBrush(const FillStyle& f, const ColorTransform& cx) {
    if (f.type == FillType::Solid) return QBrush(toQColor(f.color, cx));
    // Gradients live in a square of 32768 twips centred on the origin ("gradient
    // square"); the fill matrix maps it onto the shape.
    QGradient* grad = nullptr;
    QLinearGradient lin(-16384, 0, 16384, 0);
    QRadialGradient rad(0, 0, 16384);
    if (f.type == FillType::LinearGradient) {
        grad = &lin;
    } else {
        double focal = std::clamp(f.type == FillType::FocalRadialGradient ? f.gradient.focalPoint : 0.0, -0.998, 0.998);
        rad = QRadialGradient(QPointF(0, 0), 16384, QPointF(focal * 16384, 0));
        grad = &rad;
    }
    switch (f.gradient.spread) {
        case SpreadMode::Pad: grad->setSpread(QGradient::PadSpread); break;
        case SpreadMode::Reflect: grad->setSpread(QGradient::ReflectSpread); break;
        case SpreadMode::Repeat: grad->setSpread(QGradient::RepeatSpread); break;
    }
    grad->setStops(stopsFor(f.gradient, cx));
    QBrush b(*grad);
    b.setTransform(toQt(f.matrix));
    return b;
}

QPen linePen(const LineStyle& l, const ColorTransform& cx, double deviceScale, double stageScale) {
    QPen pen;
    if (l.fill) pen.setBrush(gradientBrush(*l.fill, cx));
    else pen.setColor(toQColor(l.color, cx));
    double w = l.width;
    double devW = w * deviceScale;
    if (l.noHScale || l.noVScale) devW = w / 20.0 * stageScale;
    if (devW < 1.0) {
        // Flash never draws a line thinner than one pixel.
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else if (l.noHScale || l.noVScale) {
        pen.setCosmetic(true);
        pen.setWidthF(devW);
    } else {
        pen.setWidthF(w);
    }
    auto cap = [](CapStyle c) {
        switch (c) {
            case CapStyle::None: return Qt::FlatCap;
            case CapStyle::Square: return Qt::SquareCap;
            default: return Qt::RoundCap;
        }
    };
    pen.setCapStyle(cap(l.startCap));
    switch (l.join) {
        case JoinStyle::Bevel: pen.setJoinStyle(Qt::BevelJoin); break;
        case JoinStyle::Miter:
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(std::max(1.0, l.miterLimit));
            break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

}  // namespace swf
