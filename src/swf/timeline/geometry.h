#pragma once
// Matrix, rectangle and colour-transform arithmetic on the parser's records.

#include <optional>

#include "swf/parse/records.h"

namespace swf {

// a * b: apply b first, then a (b is the child's matrix, a the parent's).
Matrix multiply(const Matrix& a, const Matrix& b);
std::optional<Matrix> invert(const Matrix& m);
void transformPoint(const Matrix& m, double x, double y, double& ox, double& oy);

// An empty rect is one with xMin > xMax ("no bounds").
Rect emptyRect();
bool isEmpty(const Rect& r);
Rect unite(const Rect& a, const Rect& b);
Rect transformRect(const Matrix& m, const Rect& r);
bool contains(const Rect& r, double x, double y);
bool intersects(const Rect& a, const Rect& b);

// parent ∘ child: the child's transform applied first.
ColorTransform concat(const ColorTransform& parent, const ColorTransform& child);
Rgba apply(const ColorTransform& c, const Rgba& color);

Matrix lerp(const Matrix& a, const Matrix& b, double t);
Rgba lerp(const Rgba& a, const Rgba& b, double t);
Rect lerp(const Rect& a, const Rect& b, double t);

}  // namespace swf
