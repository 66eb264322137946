#include "swf/timeline/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace swf {

Matrix multiply(const Matrix& p, const Matrix& c) {
    Matrix r;
    r.a = p.a * c.a + p.c * c.b;
    r.b = p.b * c.a + p.d * c.b;
    r.c = p.a * c.c + p.c * c.d;
    r.d = p.b * c.c + p.d * c.d;
    r.tx = p.a * c.tx + p.c * c.ty + p.tx;
    r.ty = p.b * c.tx + p.d * c.ty + p.ty;
    return r;
}

std::optional<Matrix> invert(const Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-12) return std::nullopt;
    Matrix r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

void transformPoint(const Matrix& m, double x, double y, double& ox, double& oy) {
    ox = m.a * x + m.c * y + m.tx;
    oy = m.b * x + m.d * y + m.ty;
}

Rect emptyRect() { return Rect{INT_MAX, INT_MIN, INT_MAX, INT_MIN}; }
bool isEmpty(const Rect& r) { return r.xMin > r.xMax || r.yMin > r.yMax; }

Rect unite(const Rect& a, const Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return {std::min(a.xMin, b.xMin), std::max(a.xMax, b.xMax), std::min(a.yMin, b.yMin),
            std::max(a.yMax, b.yMax)};
}

Rect transformRect(const Matrix& m, const Rect& r) {
    if (isEmpty(r)) return r;
    double xs[4], ys[4];
    transformPoint(m, r.xMin, r.yMin, xs[0], ys[0]);
    transformPoint(m, r.xMax, r.yMin, xs[1], ys[1]);
    transformPoint(m, r.xMin, r.yMax, xs[2], ys[2]);
    transformPoint(m, r.xMax, r.yMax, xs[3], ys[3]);
    auto clampi = [](double v) {
        return int32_t(std::clamp(std::round(v), double(INT_MIN / 2), double(INT_MAX / 2)));
    };
    return {clampi(*std::min_element(xs, xs + 4)), clampi(*std::max_element(xs, xs + 4)),
            clampi(*std::min_element(ys, ys + 4)), clampi(*std::max_element(ys, ys + 4))};
}

bool contains(const Rect& r, double x, double y) {
    return !isEmpty(r) && x >= r.xMin && x <= r.xMax && y >= r.yMin && y <= r.yMax;
}

bool intersects(const Rect& a, const Rect& b) {
    if (isEmpty(a) || isEmpty(b)) return false;
    return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
}

ColorTransform concat(const ColorTransform& p, const ColorTransform& c) {
    ColorTransform r;
    r.rMul = p.rMul * c.rMul;
    r.gMul = p.gMul * c.gMul;
    r.bMul = p.bMul * c.bMul;
    r.aMul = p.aMul * c.aMul;
    r.rAdd = p.rMul * c.rAdd + p.rAdd;
    r.gAdd = p.gMul * c.gAdd + p.gAdd;
    r.bAdd = p.bMul * c.bAdd + p.bAdd;
    r.aAdd = p.aMul * c.aAdd + p.aAdd;
    return r;
}

Rgba apply(const ColorTransform& c, const Rgba& x) {
    auto ch = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    return {ch(x.r * c.rMul + c.rAdd), ch(x.g * c.gMul + c.gAdd), ch(x.b * c.bMul + c.bAdd),
            ch(x.a * c.aMul + c.aAdd)};
}

Matrix lerp(const Matrix& a, const Matrix& b, double t) {
    return {a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t,    a.c + (b.c - a.c) * t,
            a.d + (b.d - a.d) * t, a.tx + (b.tx - a.tx) * t, a.ty + (b.ty - a.ty) * t};
}

Rgba lerp(const Rgba& a, const Rgba& b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (double(y) - x) * t)); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Rect lerp(const Rect& a, const Rect& b, double t) {
    auto v = [t](int32_t x, int32_t y) { return int32_t(std::lround(x + (double(y) - x) * t)); };
    return {v(a.xMin, b.xMin), v(a.xMax, b.xMax), v(a.yMin, b.yMin), v(a.yMax, b.yMax)};
}

}  // namespace swf
