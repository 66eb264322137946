#include "swf/parse/records.h"

#include "swf/parse/byte_reader.h"

namespace swf {

Rect readRect(ByteReader& r) {
    r.align();
    int n = int(r.ub(5));
    Rect rc;
    rc.xMin = r.sb(n);
    rc.xMax = r.sb(n);
    rc.yMin = r.sb(n);
    rc.yMax = r.sb(n);
    r.align();
    return rc;
}

Matrix readMatrix(ByteReader& r) {
    r.align();
    Matrix m;
    if (r.flag()) {
        int n = int(r.ub(5));
        m.a = r.fb(n);
        m.d = r.fb(n);
    }
    if (r.flag()) {
        int n = int(r.ub(5));
        m.b = r.fb(n);
        m.c = r.fb(n);
    }
    int n = int(r.ub(5));
    m.tx = r.sb(n);
    m.ty = r.sb(n);
    r.align();
    return m;
}

ColorTransform readColorTransform(ByteReader& r, bool withAlpha) {
    r.align();
    ColorTransform cx;
    bool hasAdd = r.flag();
    bool hasMul = r.flag();
    int n = int(r.ub(4));
    if (hasMul) {
        cx.rMul = r.sb(n) / 256.0;
        cx.gMul = r.sb(n) / 256.0;
        cx.bMul = r.sb(n) / 256.0;
        if (withAlpha) cx.aMul = r.sb(n) / 256.0;
    }
    if (hasAdd) {
        cx.rAdd = r.sb(n);
        cx.gAdd = r.sb(n);
        cx.bAdd = r.sb(n);
        if (withAlpha) cx.aAdd = r.sb(n);
    }
    r.align();
    return cx;
}

Rgba readRgb(ByteReader& r) {
    Rgba c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    return c;
}

Rgba readRgba(ByteReader& r) {
    Rgba c = readRgb(r);
    c.a = r.u8();
    return c;
}

Rgba readArgb(ByteReader& r) {
    Rgba c;
    c.a = r.u8();
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    return c;
}

}  // namespace swf
