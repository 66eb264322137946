#pragma once
// Display objects: what a PlaceObject (or a script) puts on a display list.
// A DisplayObject knows its placement state; drawing is the render layer's job.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/parse/records.h"
#include "swf/parse/tags_display.h"
#include "swf/parse/tags_text.h"
#include "swf/timeline/movie_definition.h"

namespace swf {

class MovieClip;
class BitmapPixels;

enum class DisplayKind { Shape, MorphShape, MovieClip, Button, Bitmap, Text, EditText, Video };

// AVM1 scripts see depths shifted by this: timeline depth 1 is _depth -16383.
constexpr int kScriptDepthOffset = 16384;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject(DisplayKind kind, const Character* character);
    virtual ~DisplayObject();

    DisplayKind kind() const { return kind_; }
    const Character* character() const { return character_; }
    uint16_t characterId() const { return character_ ? character_->id : 0; }
    uint64_t instanceId() const { return instanceId_; }  // unique within a Stage

    // The containing clip or button (null for a root or an object off the list).
    DisplayObject* parent() const { return parent_; }
    MovieClip* parentClip() const;
    int depth() const { return depth_; }

    // Placement state (twips and 16.16-derived doubles).
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    const ColorTransform& colorTransform() const { return cxform_; }
    void setColorTransform(const ColorTransform& c);
    uint16_t ratio() const { return ratio_; }
    void setRatio(uint16_t r);
    const std::string& name() const { return name_; }
    void setName(std::string n) {
        name_ = std::move(n);
        named_ = true;
    }
    // Whether a name was given at all: an empty one (PlaceObject with a
    // zero-length name) is kept as it is, only unnamed objects get instanceN.
    bool named() const { return named_; }
    int clipDepth() const { return clipDepth_; }
    void setClipDepth(int d);
    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode b);
    const std::vector<Filter>& filters() const { return filters_; }
    void setFilters(std::vector<Filter> f);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool c);
    // Flash 8's scrollRect, twips in the object's own space: only this part of
    // the object shows, moved so that its top-left corner sits at the origin.
    const std::optional<Rect>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rect> r);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    std::optional<Rgba> opaqueBackground() const { return opaqueBackground_; }
    void setOpaqueBackground(std::optional<Rgba> c);
    // MovieClip.setMask(): `mask` clips this object to its shapes (null: no
    // mask). An object serving as a mask draws nothing itself.
    void setScriptMask(DisplayObject* mask);
    DisplayObject* scriptMask() const;
    bool isScriptMask() const { return !maskOwner_.expired(); }

    const ClipActions* clipActions() const { return clipActions_; }
    void setClipActions(const ClipActions* c) { clipActions_ = c; }

    // Once a script moves, scales or recolours an object the timeline stops
    // animating that property, as in Flash.
    bool transformedByScript() const { return transformedByScript_; }
    void setTransformedByScript(bool t) { transformedByScript_ = t; }

    // Timeline bookkeeping: the frame (1-based) of the PlaceObject that created
    // this instance, so a goto keeps the same instance where Flash does.
    int placeFrame() const { return placeFrame_; }
    bool placedByScript() const { return placedByScript_; }
    bool removed() const { return removed_; }
    // A clip with unload handlers (its own or a descendant's) leaves the
    // display list in two steps, as in Flash: it first moves to a negative
    // depth, where it can still be found by name, and its unload events run;
    // the next frame takes it away.
    bool pendingRemoval() const { return pendingRemoval_; }

    // Monotonic change counters. version() covers everything that affects this
    // object's pixels (its own state and, for containers, its children);
    // ownVersion() only its own state (transform, colour, ratio, text ...). The
    // player compares them to skip or shrink repaints.
    uint64_t version() const { return version_; }
    uint64_t ownVersion() const { return ownVersion_; }
    void markChanged();
    // The children changed (added, removed, reordered), not this object itself.
    void markChildrenChanged();

    // Slot for the script host to hang its object on (AVM1 MovieClip object etc.).
    struct HostData {
        virtual ~HostData() = default;
    };
    HostData* hostData() const { return hostData_.get(); }
    void setHostData(std::unique_ptr<HostData> d) { hostData_ = std::move(d); }

    // The full matrix to the root (stage twips).
    Matrix concatenatedMatrix() const;
    ColorTransform concatenatedColorTransform() const;
    // "_level0.a.b" style path.
    std::string targetPath() const;

  private:
    friend class MovieClip;
    friend class DisplayList;
    friend class Stage;
    friend class ButtonObject;

    DisplayKind kind_;
    const Character* character_;
    uint64_t instanceId_;
    DisplayObject* parent_ = nullptr;
    int depth_ = 0;
    Matrix matrix_;
    ColorTransform cxform_;
    uint16_t ratio_ = 0;
    std::string name_;
    bool named_ = false;
    int clipDepth_ = 0;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Filter> filters_;
    bool cacheAsBitmap_ = false;
    bool visible_ = true;
    std::optional<Rgba> opaqueBackground_;
    std::optional<Rect> scrollRect_;
    const ClipActions* clipActions_ = nullptr;
    std::weak_ptr<DisplayObject> scriptMask_;
    std::weak_ptr<DisplayObject> maskOwner_;
    bool transformedByScript_ = false;
    int placeFrame_ = 0;
    bool placedByScript_ = false;
    bool removed_ = false;
    bool pendingRemoval_ = false;
    bool unloadSent_ = false;
    uint64_t version_ = 1;
    uint64_t ownVersion_ = 1;
    std::unique_ptr<HostData> hostData_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// Plain leaves. Their definitions live in Character.
class ShapeObject : public DisplayObject {
  public:
    explicit ShapeObject(const Character* c) : DisplayObject(DisplayKind::Shape, c) {}
};
class MorphShapeObject : public DisplayObject {
  public:
    explicit MorphShapeObject(const Character* c) : DisplayObject(DisplayKind::MorphShape, c) {}
};
class BitmapObject : public DisplayObject {
  public:
    explicit BitmapObject(const Character* c) : DisplayObject(DisplayKind::Bitmap, c) {}
    bool smoothing = false;
    // A script bitmap (MovieClip.attachBitmap) shows these pixels, live,
    // instead of a bitmap character; the object then has no character.
    std::shared_ptr<BitmapPixels> pixels;
};
// An embedded video stream (DefineVideoStream): the ratio it is placed with is
// the frame it shows. Scripts may override the stream's smoothing and
// deblocking and clear the picture until the next frame comes.
class VideoObject : public DisplayObject {
  public:
    explicit VideoObject(const Character* c) : DisplayObject(DisplayKind::Video, c) {}
    std::optional<bool> smoothing;   // unset: the stream's own flag
    std::optional<int> deblocking;   // unset: the stream's own setting (0..7)
    void clear() {
        cleared_ = true;
        clearedAt_ = ratio();
        markChanged();
    }
    bool cleared() const { return cleared_ && clearedAt_ == ratio(); }
    void settingsChanged() { markChanged(); }

  private:
    bool cleared_ = false;
    uint16_t clearedAt_ = 0;
};
class TextObject : public DisplayObject {
  public:
    explicit TextObject(const Character* c) : DisplayObject(DisplayKind::Text, c) {}
};

// A dynamic or input text field. It starts as its definition says; scripts may
// change any of it (text, htmlText, border, wordWrap, textColor ...) through
// props() and setText(). The renderer reads props(), never the definition.
class EditTextObject : public DisplayObject {
  public:
    explicit EditTextObject(const Character* c);
    const std::string& text() const { return text_; }  // UTF-8; HTML when html() is set
    bool html() const { return html_; }
    void setText(std::string t, bool html);
    // The field's own copy of its DefineEditText; call propsChanged() after
    // changing it so the field repaints.
    DefineEditText& props() { return props_; }
    const DefineEditText& props() const { return props_; }
    void propsChanged() { markChanged(); }
    // Script-visible overrides of the defined look.
    std::optional<Rgba> textColor;
    // The definition's Border flag draws both a white background and a black
    // line; scripts turn the two on apart and pick their colours. An unset
    // background follows the border.
    std::optional<bool> background;
    Rgba backgroundColor{255, 255, 255, 255};
    Rgba borderColor{0, 0, 0, 255};
    int scrollH = 0;  // pixels, from hscroll
    int scrollV = 1;  // first visible line, 1-based
    // While the field has the keyboard focus: its selection (character
    // indices) as drawn, highlighted, or the caret where nothing is
    // selected in a field a reader can type into.
    struct ShownSelection {
        int anchor = 0, caret = 0;
        bool caretShown = false;
        bool operator==(const ShownSelection&) const = default;
    };
    std::optional<ShownSelection> selection;
    void setSelection(std::optional<ShownSelection> s) {
        if (s == selection) return;
        selection = s;
        markChanged();
    }
    // TextField.autoSize; the definition's AutoSize flag starts it as Left.
    enum class AutoSize { None, Left, Right, Center };
    AutoSize autoSize = AutoSize::None;
    // Fits the box to text of the given size (twips, without the 2-pixel
    // gutters) as autoSize says; a wrapping field keeps its width.
    void fitToText(double textWidth, double textHeight);
    // How far autoSize has moved the box along the field's x axis (twips):
    // the move is the box's, not the field's own place, which a duplicate
    // takes without it.
    double autoSizeShift() const { return autoSizeShift_; }
  private:
    double autoSizeShift_ = 0;
    std::string text_;
    bool html_ = false;
    DefineEditText props_;
};

}  // namespace swf
