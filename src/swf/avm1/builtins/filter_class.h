#pragma once
// The flash.filters classes as a table: each class's properties in
// constructor order, how a value given to one is taken (range, type), and
// the per-instance store the prototype's accessors read and write.

#include <vector>

#include "../object.h"

namespace swf::avm1::builtins {

// How a filter property takes a value. The ranges are the documented ones;
// the player keeps them in fixed point, so NaN lands on 0.
enum class FilterPropKind {
    Number,     // any number (distance, bias, divisor, angle in degrees)
    Blur,       // 0..255
    Strength,   // 0..255
    Quality,    // whole number 0..15
    Alpha,      // 0..1
    Color,      // 0xRRGGBB
    Bool,
    BevelType,  // "inner", "outer" or "full"
    MapMode,    // "wrap", "clamp", "ignore" or "color"
    Colors,     // array of 0xRRGGBB
    Alphas,     // array of 0..1
    Ratios,     // array of whole numbers 0..255
    Matrix20,   // the colour matrix: 20 numbers
    Numbers,    // the convolution matrix
    Size,       // convolution matrixX / matrixY: whole number 0..15
    Channel,    // displacement component: a whole number
    Point,      // a flash.geom.Point, kept as a copy
    Any,        // kept as given (the displacement map's BitmapData)
};

struct FilterProp {
    const char16_t* name;
    FilterPropKind kind;
    double number = 0;             // default of a numeric or boolean property
    const char16_t* text = nullptr;  // default of a text property
};

struct FilterClass {
    const char16_t* name;
    int type;  // the SWF filter number; -1 for a filter the records cannot hold
    std::vector<FilterProp> props;
};

const std::vector<FilterClass>& filterClasses();
// The class index of a filter object; -1 when it is not one.
int filterClassOf(Object* o);

}  // namespace swf::avm1::builtins
