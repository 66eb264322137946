#pragma once
// The script side of a display object (movie clip, button, text field). The
// player's display list implements the virtual methods; the defaults describe
// an object with no display behind it, which is what a removed clip becomes.
//
// Lookups on a clip follow the player's order: variables stored on the clip,
// then _root/_parent/_levelN, then child instances by name, then display
// properties such as _x (whose names never depend on case).

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "action_code.h"
#include "object.h"

namespace swf {
class BitmapPixels;
}

namespace swf::avm1 {

class Vm;

// Numbering of GetProperty / SetProperty.
enum class DisplayProperty : int {
    X = 0,
    Y,
    XScale,
    YScale,
    CurrentFrame,
    TotalFrames,
    Alpha,
    Visible,
    Width,
    Height,
    Rotation,
    Target,
    FramesLoaded,
    Name,
    DropTarget,
    Url,
    HighQuality,
    FocusRect,
    SoundBufTime,
    Quality,
    XMouse,
    YMouse,
    Count
};

// _x, _Y, ... by name (case-insensitive); -1 when it is not one.
int displayPropertyIndex(const QString& name);
QString displayPropertyName(DisplayProperty p);

// The level a "_levelN" name stands for: the player reads the digits after
// "_level" and ignores what follows them ("_level0abc" is level 0); -1 when
// no digit follows. The prefix ignores case only where names do.
int levelInName(const QString& name, bool caseSensitive);

// A 2D transform in pixels: x' = a*x + c*y + tx ; y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Multipliers 1.0 = unchanged; offsets -255..255 per channel.
struct ColorXform {
    double rMul = 1, gMul = 1, bMul = 1, aMul = 1;
    double rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
};

// MovieClip.lineStyle arguments, already checked.
struct LineStyleArgs {
    double thickness = 0;  // pixels; 0 is a hairline
    std::uint32_t rgb = 0;
    double alpha = 100;
    bool pixelHinting = false;
    QString noScale = QStringLiteral("normal");
    QString caps = QStringLiteral("round");
    QString joints = QStringLiteral("round");
    double miterLimit = 3;
};

// beginFill / beginGradientFill arguments.
struct FillArgs {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    std::uint32_t rgb = 0;
    double alpha = 100;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;  // 0..255
    Affine matrix;               // gradient box to clip space, pixels
    QString spread = QStringLiteral("pad");
    QString interpolation = QStringLiteral("RGB");
    double focalPoint = 0;
};

struct DragOptions {
    bool lockCenter = false;
    bool constrained = false;
    QRectF bounds;  // pixels, in the parent's coordinates
};

class ClipObject : public Object {
public:
    enum class Kind { MovieClip, Button, TextField, Other };
    using Object::Object;

    ClipObject* asClip() override { return this; }
    QString typeOf() const override;

    // ------------------------------------------------- identity, hierarchy
    virtual Kind kind() const { return Kind::MovieClip; }
    virtual bool removed() const { return true; }
    // True while a display object is behind this object (a removed clip keeps
    // it until its unload handlers ran).
    virtual bool hasDisplay() const { return !removed(); }
    virtual QString name() const { return {}; }
    virtual void setName(const QString&) {}
    virtual ClipObject* parentClip() const { return nullptr; }
    // N for the root of _levelN, -1 for anything else.
    virtual int levelNumber() const { return -1; }
    virtual ClipObject* childByName(Vm&, const QString&) { return nullptr; }
    // Children in depth order (lowest first).
    virtual std::vector<ClipObject*> children() { return {}; }
    virtual int depth() const { return 0; }
    virtual int swfVersion() const { return 0; }
    // getSWFVersion: the version of the movie the clip shows, -1 for none
    // (a failed load, a picture); 0 defers to the running code's.
    virtual int movieVersion() const { return swfVersion(); }
    // A clip with _lockroot set is the _root of everything inside it.
    virtual bool lockRoot() const { return false; }

    // ------------------------------------------------ display properties
    virtual Value property(Vm& vm, DisplayProperty p);
    virtual void setProperty(Vm& vm, DisplayProperty p, const Value& v);

    // ------------------------------------------------------------ timeline
    virtual void play() {}
    virtual void stop() {}
    virtual void nextFrame() {}
    virtual void prevFrame() {}
    // 1-based frame; out-of-range frames are clamped as the player does.
    virtual void gotoFrame(int, bool) {}
    virtual bool gotoLabel(const QString&, bool) { return false; }
    virtual int currentFrame() const { return 0; }
    virtual int totalFrames() const { return 0; }
    virtual int framesLoaded() const { return totalFrames(); }
    // The frame a label names, 0 when unknown.
    virtual int frameOfLabel(const QString&) const { return 0; }
    virtual bool isPlaying() const { return false; }
    // The action lists of a frame, for the Call action.
    virtual std::vector<ActionCodePtr> frameScripts(int) { return {}; }

    // -------------------------------------------------------- display list
    virtual ClipObject* duplicate(Vm&, const QString&, int, Object*) { return nullptr; }
    virtual bool removeClip() { return false; }
    virtual ClipObject* attachMovie(Vm&, const QString&, const QString&, int, Object*) {
        return nullptr;
    }
    virtual ClipObject* createEmptyMovieClip(Vm&, const QString&, int) { return nullptr; }
    virtual ClipObject* createTextField(Vm&, const QString&, int, const QRectF&) {
        return nullptr;
    }
    // attachBitmap: shows the pixels at the depth; false when it cannot.
    virtual bool attachBitmap(std::shared_ptr<BitmapPixels>, int, bool) { return false; }
    virtual bool swapDepths(int) { return false; }
    virtual bool swapWith(ClipObject*) { return false; }
    virtual int nextHighestDepth() { return 0; }
    virtual ClipObject* instanceAtDepth(int) { return nullptr; }
    virtual void startDrag(const DragOptions&) {}
    virtual void stopDrag() {}
    virtual ClipObject* dropTarget() { return nullptr; }

    // ------------------------------------------------ transform, colour
    virtual Affine matrix() const { return {}; }
    virtual void setMatrix(const Affine&) {}
    virtual ColorXform colorTransform() const { return {}; }
    virtual void setColorTransform(const ColorXform&) {}

    // -------------------------------------------------------- drawing API
    virtual void drawClear() {}
    virtual void drawLineStyle(const LineStyleArgs*) {}
    virtual void drawBeginFill(const FillArgs*) {}
    // lineGradientStyle: paints the current line style with a gradient.
    virtual void drawLineGradient(const FillArgs&) {}
    virtual void drawEndFill() {}
    virtual void drawMoveTo(double, double) {}
    virtual void drawLineTo(double, double) {}
    virtual void drawCurveTo(double, double, double, double) {}

    // ----------------------------------------------------------- loading
    virtual double bytesTotal() const { return 0; }
    virtual double bytesLoaded() const { return bytesTotal(); }
    virtual void setMask(ClipObject*) {}
    // Text fields: the format of characters [begin, end) (begin < 0: all
    // text; newText: the format new text gets) as TextFormat field names, with
    // null where the characters differ; applying the set fields of a
    // TextFormat there; and replacing a range of the text.
    virtual std::vector<std::pair<QString, Value>> fieldFormat(Vm&, int /*begin*/, int /*end*/,
                                                               bool /*newText*/) {
        return {};
    }
    virtual void applyFieldFormat(Vm&, Object*, int /*begin*/, int /*end*/, bool /*newText*/) {}
    virtual void replaceFieldText(Vm&, int /*begin*/, int /*end*/, const QString&) {}
    // A text field's selection: where it was started (anchor) and where the
    // caret is, both within the text; false for anything but a field.
    virtual bool fieldSelection(int& /*anchor*/, int& /*caret*/) { return false; }
    virtual void setFieldSelection(int /*anchor*/, int /*caret*/) {}
    // replaceSel: the selection becomes `text` in the new-text format.
    virtual void replaceFieldSelection(Vm&, const QString&) {}
    // Video objects: clear() takes the picture away until the next frame.
    virtual void clearVideo() {}
    // What registerClass knows the symbol this clip was made from by (see
    // VmHost::classKey); empty for clips of no symbol.
    virtual QString classKey() const { return {}; }

    // ---------------------------------------------------------- geometry
    // Bounds in the coordinate space of `space` (nullptr: own space), pixels.
    // `edges` leaves strokes out, as getRect does.
    virtual QRectF bounds(ClipObject*, bool /*edges*/ = false) { return {}; }
    virtual QPointF localToGlobal(QPointF p) { return p; }
    virtual QPointF globalToLocal(QPointF p) { return p; }
    virtual bool hitTestPoint(double, double, bool) { return false; }
    virtual bool hitTestClip(ClipObject*) { return false; }
    virtual QPointF mousePosition() { return {}; }

    // ----------------------------------------------------------- paths
    // Dot form: "_level0.a.b".
    virtual QString targetPath();
    // Slash form as _target gives it: "/a/b", "/" for the root.
    virtual QString slashPath();
    // A reference to a clip that left the stage finds the clip now at its
    // old path, if any (Flash keeps clip references by path).
    virtual ClipObject* current() { return this; }
    // The root of the movie the clip belongs to; a clip off the display list
    // (removed, or not placed yet) still answers with its movie's root.
    ClipObject* rootClip(Vm& vm);

protected:
    bool getSpecial(Vm& vm, const QString& name, Value& out) override;
    bool setSpecial(Vm& vm, const QString& name, const Value& v) override;
    bool hasSpecial(Vm& vm, const QString& name) override;
    bool nativeProperty(Vm&, const QString& name) override {
        return hasDisplay() && displayPropertyIndex(name) >= 0;
    }
};

// Whether two values are the same clip to == and ===: clip references are
// kept by target path, so two clips at one path (a timeline clip placed again
// where a swapped-away one of the same name lives) compare equal.
bool sameClipReference(const Value& a, const Value& b);

// A frame as gotoAndPlay / gotoAndStop (the methods and GotoFrame2) and
// WaitForFrame2 take it: a whole number is a frame, wrapped to 32 bits and taken
// 0-based (so 0 and below name no frame and 2^31 is the last one); anything else
// is a frame label by its text, or a whole frame number written as text, either
// behind "path:" naming another clip from `clip`. `bias` (GotoFrame2's scene
// bias) moves either. Empty when the value names no clip or frame.
struct FrameRef {
    ClipObject* clip = nullptr;
    std::int32_t index = 0;  // 0-based; negative names no frame
};
std::optional<FrameRef> resolveFrameValue(Vm& vm, ClipObject* clip, const Value& frame, int bias);

// Moves to resolveFrameValue's frame; past the end is the last frame.
void gotoFrameValue(Vm& vm, ClipObject* clip, const Value& frame, bool play, int bias);

}  // namespace swf::avm1
