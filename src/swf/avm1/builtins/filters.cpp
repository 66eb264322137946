// The conversion between flash.filters objects and the filter records of a
// display object (MovieClip.filters).

#include <cmath>
#include <numbers>

#include "../array_object.h"
#include "../clip_object.h"
#include "../number_conv.h"
#include "builtins.h"
#include "filter_class.h"
#include "swf/parse/records.h"

namespace swf::avm1::builtins {

namespace {

double num(Vm& vm, Object* o, const char16_t* name) { return vm.toNumber(o->get(vm, QString::fromUtf16(name))); }
bool flag(Vm& vm, Object* o, const char16_t* name) { return vm.toBoolean(o->get(vm, QString::fromUtf16(name))); }

Rgba colorOf(double rgb, double alpha) {
    const std::uint32_t c = toUint32(rgb);
    const double a = std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0);
    return Rgba{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), static_cast<uint8_t>(std::lround(a * 255))};
}

std::vector<double> numbers(Vm& vm, Object* o, const char16_t* name) {
    std::vector<double> out;
    Object* a = o->get(vm, QString::fromUtf16(name)).asObject();
    if (!a || !a->asArray()) return out;
    for (int i = 0; i < std::max(0, a->asArray()->length()); ++i) out.push_back(vm.toNumber(a->get(vm, QString::number(i))));
    return out;
}

Value numberArray(Vm& vm, const std::vector<double>& v) {
    ArrayObject* a = vm.newArray();
    for (double d : v) a->push(vm, Value(d));
    return Value(a);
}

double degrees(double rad) { return rad * 180.0 / std::numbers::pi; }
double radians(double deg) { return deg * std::numbers::pi / 180.0; }

}  // namespace

bool filterFromObject(Vm& vm, Object* o, Filter& f) {
    const int index = filterClassOf(o);
    if (index < 0) return false;
    const FilterClass& cls = filterClasses()[static_cast<std::size_t>(index)];
    if (cls.type < 0) return false;
    f = Filter{};
    f.type = static_cast<Filter::Type>(cls.type);
    auto common = [&] {
        f.blurX = std::clamp(num(vm, o, u"blurX"), 0.0, 255.0);
        f.blurY = std::clamp(num(vm, o, u"blurY"), 0.0, 255.0);
        f.passes = static_cast<int>(std::clamp(num(vm, o, u"quality"), 0.0, 15.0));
    };
    switch (cls.type) {
    case 0:
        common();
        f.colors = {colorOf(num(vm, o, u"color"), num(vm, o, u"alpha"))};
        f.angle = radians(num(vm, o, u"angle"));
        f.distance = num(vm, o, u"distance");
        f.strength = num(vm, o, u"strength");
        f.inner = flag(vm, o, u"inner");
        f.knockout = flag(vm, o, u"knockout");
        f.compositeSource = !flag(vm, o, u"hideObject");
        break;
    case 1: common(); break;
    case 2:
        common();
        f.colors = {colorOf(num(vm, o, u"color"), num(vm, o, u"alpha"))};
        f.strength = num(vm, o, u"strength");
        f.inner = flag(vm, o, u"inner");
        f.knockout = flag(vm, o, u"knockout");
        break;
    case 3:
    case 4:
    case 7: {
        common();
        f.angle = radians(num(vm, o, u"angle"));
        f.distance = num(vm, o, u"distance");
        f.strength = num(vm, o, u"strength");
        f.knockout = flag(vm, o, u"knockout");
        const QString type = vm.toString(o->get(vm, QStringLiteral("type")));
        f.inner = type == QStringLiteral("inner");
        f.onTop = type == QStringLiteral("full");
        if (cls.type == 3) {
            // The record keeps the highlight first, then the shadow.
            f.colors = {colorOf(num(vm, o, u"highlightColor"), num(vm, o, u"highlightAlpha")),
                        colorOf(num(vm, o, u"shadowColor"), num(vm, o, u"shadowAlpha"))};
        } else {
            const auto colors = numbers(vm, o, u"colors");
            const auto alphas = numbers(vm, o, u"alphas");
            const auto ratios = numbers(vm, o, u"ratios");
            for (std::size_t i = 0; i < colors.size() && i < alphas.size() && i < ratios.size(); ++i) {
                f.colors.push_back(colorOf(colors[i], alphas[i]));
                f.ratios.push_back(static_cast<uint8_t>(std::clamp(std::isnan(ratios[i]) ? 0.0 : ratios[i], 0.0, 255.0)));
            }
        }
        break;
    }
    case 5: {
        f.matrixX = static_cast<int>(num(vm, o, u"matrixX"));
        f.matrixY = static_cast<int>(num(vm, o, u"matrixY"));
        for (double d : numbers(vm, o, u"matrix")) f.matrix.push_back(static_cast<float>(d));
        f.divisor = num(vm, o, u"divisor");
        f.bias = num(vm, o, u"bias");
        f.preserveAlpha = flag(vm, o, u"preserveAlpha");
        f.clamp = flag(vm, o, u"clamp");
        f.defaultColor = colorOf(num(vm, o, u"color"), num(vm, o, u"alpha"));
        break;
    }
    case 6:
        for (double d : numbers(vm, o, u"matrix")) f.matrix.push_back(static_cast<float>(d));
        f.matrix.resize(20, 0.0f);
        break;
    default: break;
    }
    return true;
}

Value filterToObject(Vm& vm, const Filter& f) {
    const int type = static_cast<int>(f.type);
    std::size_t index = 0;
    for (; index < filterClasses().size(); ++index) {
        if (filterClasses()[index].type == type) break;
    }
    if (index == filterClasses().size()) return Value();
    Object* pkg = flashPackage(vm, QStringLiteral("filters"));
    const Value ctor = pkg ? pkg->get(vm, QString::fromUtf16(filterClasses()[index].name)) : Value();
    Object* o = vm.construct(ctor, {}).asObject();
    if (!o) return Value();
    auto set = [&](const char16_t* n, const Value& v) { o->set(vm, QString::fromUtf16(n), v); };
    auto rgb = [](const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); };
    auto alpha = [](const Rgba& c) { return c.a / 255.0; };
    const Rgba c0 = f.colors.empty() ? Rgba{} : f.colors[0];
    // The convolution and colour-matrix filters have no blur.
    if (f.type != Filter::Type::Convolution && f.type != Filter::Type::ColorMatrix) {
        set(u"blurX", Value(f.blurX));
        set(u"blurY", Value(f.blurY));
        set(u"quality", Value(f.passes));
    }
    switch (type) {
    case 0:
        set(u"distance", Value(f.distance));
        set(u"angle", Value(degrees(f.angle)));
        set(u"color", Value(rgb(c0)));
        set(u"alpha", Value(alpha(c0)));
        set(u"strength", Value(f.strength));
        set(u"inner", Value(f.inner));
        set(u"knockout", Value(f.knockout));
        set(u"hideObject", Value(!f.compositeSource));
        break;
    case 2:
        set(u"color", Value(rgb(c0)));
        set(u"alpha", Value(alpha(c0)));
        set(u"strength", Value(f.strength));
        set(u"inner", Value(f.inner));
        set(u"knockout", Value(f.knockout));
        break;
    case 3:
    case 4:
    case 7: {
        set(u"distance", Value(f.distance));
        set(u"angle", Value(degrees(f.angle)));
        set(u"strength", Value(f.strength));
        set(u"knockout", Value(f.knockout));
        set(u"type", Value(f.onTop ? QStringLiteral("full") : f.inner ? QStringLiteral("inner") : QStringLiteral("outer")));
        if (type == 3) {
            const Rgba shadow = f.colors.size() > 1 ? f.colors[1] : Rgba{};
            set(u"highlightColor", Value(rgb(c0)));
            set(u"highlightAlpha", Value(alpha(c0)));
            set(u"shadowColor", Value(rgb(shadow)));
            set(u"shadowAlpha", Value(alpha(shadow)));
        } else {
            std::vector<double> colors, alphas, ratios;
            for (std::size_t i = 0; i < f.colors.size(); ++i) {
                colors.push_back(rgb(f.colors[i]));
                alphas.push_back(alpha(f.colors[i]));
                ratios.push_back(i < f.ratios.size() ? f.ratios[i] : 0);
            }
            set(u"colors", numberArray(vm, colors));
            set(u"alphas", numberArray(vm, alphas));
            set(u"ratios", numberArray(vm, ratios));
        }
        break;
    }
    case 5: {
        set(u"matrixX", Value(f.matrixX));
        set(u"matrixY", Value(f.matrixY));
        std::vector<double> m(f.matrix.begin(), f.matrix.end());
        set(u"matrix", numberArray(vm, m));
        set(u"divisor", Value(f.divisor));
        set(u"bias", Value(f.bias));
        set(u"preserveAlpha", Value(f.preserveAlpha));
        set(u"clamp", Value(f.clamp));
        set(u"color", Value(rgb(f.defaultColor)));
        set(u"alpha", Value(alpha(f.defaultColor)));
        break;
    }
    case 6: {
        std::vector<double> m(f.matrix.begin(), f.matrix.end());
        set(u"matrix", numberArray(vm, m));
        break;
    }
    default: break;
    }
    return Value(o);
}

}  // namespace swf::avm1::builtins
