#include "swfw/types.h"

#include <algorithm>
#include <cmath>

namespace swfw {

Matrix Matrix::translate(std::int32_t x, std::int32_t y) {
    Matrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

Matrix Matrix::scaleAt(double sx, double sy, std::int32_t x, std::int32_t y) {
    Matrix m = translate(x, y);
    m.scaleX = sx;
    m.scaleY = sy;
    return m;
}

Matrix Matrix::rotateAt(double radians, double scale, std::int32_t x, std::int32_t y) {
    Matrix m = translate(x, y);
    const double c = std::cos(radians) * scale, s = std::sin(radians) * scale;
    m.scaleX = c;
    m.scaleY = c;
    m.rotate0 = s;
    m.rotate1 = -s;
    return m;
}

Matrix Matrix::gradientBox(std::int32_t width, std::int32_t height, double radians, std::int32_t x,
                           std::int32_t y) {
    // Gradients are defined on a 32768-twip square centred on the origin.
    const double sx = width / 32768.0, sy = height / 32768.0;
    const double c = std::cos(radians), s = std::sin(radians);
    Matrix m = translate(x + width / 2, y + height / 2);
    m.scaleX = c * sx;
    m.scaleY = c * sy;
    if (radians != 0.0) {
        m.rotate0 = s * sx;
        m.rotate1 = -s * sy;
    }
    return m;
}

CxForm CxForm::alpha(double factor) {
    CxForm c;
    c.mulA = static_cast<std::int16_t>(std::lround(std::clamp(factor, 0.0, 1.0) * 256.0));
    return c;
}

CxForm CxForm::tint(Rgba tint, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    CxForm c;
    const auto keep = static_cast<std::int16_t>(std::lround((1.0 - amount) * 256.0));
    c.mulR = c.mulG = c.mulB = keep;
    c.addR = static_cast<std::int16_t>(std::lround(tint.r * amount));
    c.addG = static_cast<std::int16_t>(std::lround(tint.g * amount));
    c.addB = static_cast<std::int16_t>(std::lround(tint.b * amount));
    return c;
}

}  // namespace swfw
