#pragma once
// The script object of one display object of the timeline (movie clip,
// button or text field). It lives in the script heap and refers to the
// display object weakly: once the timeline removes the object, the script
// object stays valid but behaves as a removed clip.

#include <memory>
#include <optional>
#include <span>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/engine/field_editing.h"
#include "swf/avm1/engine/text_document.h"
#include "swf/parse/records.h"

namespace swf {
class DisplayObject;
class MovieClip;
class EditTextObject;
class VideoObject;
class Stage;
class MovieDefinition;
struct TextMetrics;
}  // namespace swf

namespace swf::avm1 {

class ScriptEngine;

class DisplayClip : public ClipObject {
public:
    DisplayClip(Object* proto, ScriptEngine& engine, const std::shared_ptr<DisplayObject>& obj);

    DisplayObject* display() const { return obj_.lock().get(); }
    // The display object while it is on the display list; a removed one may
    // have a dangling parent, so geometry must not walk it.
    DisplayObject* live() const;
    std::shared_ptr<DisplayObject> displayShared() const { return obj_.lock(); }
    MovieClip* movieClip() const;
    EditTextObject* editText() const;
    VideoObject* video() const;
    void detach() { obj_.reset(); }
    // Called as the object leaves the stage, while its parents still exist,
    // and before a script renames it: references keep the path the clip had
    // before any rename (after removal they find what is at that path now).
    void rememberPath();
    // A clip made inside one already unloading (by its onUnload, say) goes
    // with it without an unload event of its own.
    bool bornUnloading() const { return bornUnloading_; }
    void setBornUnloading() { bornUnloading_ = true; }
    QString targetPath() override;
    QString slashPath() override;
    ClipObject* current() override;

    // ClipObject
    Kind kind() const override;
    bool removed() const override;
    bool hasDisplay() const override { return !obj_.expired(); }
    QString name() const override;
    void setName(const QString& name) override;
    ClipObject* parentClip() const override;
    int levelNumber() const override;
    ClipObject* childByName(Vm& vm, const QString& name) override;
    std::vector<ClipObject*> children() override;
    int depth() const override;
    int swfVersion() const override;

    Value property(Vm& vm, DisplayProperty p) override;
    void setProperty(Vm& vm, DisplayProperty p, const Value& v) override;

    void play() override;
    void stop() override;
    void nextFrame() override;
    void prevFrame() override;
    void gotoFrame(int frame, bool andPlay) override;
    bool gotoLabel(const QString& label, bool andPlay) override;
    int currentFrame() const override;
    int totalFrames() const override;
    int frameOfLabel(const QString& label) const override;
    bool isPlaying() const override;
    std::vector<ActionCodePtr> frameScripts(int frame) override;
    // The code of one of this clip's DoAction tags, given by its bytes, with
    // the adjacent tags before it (see frameScripts); null without a timeline.
    ActionCodePtr frameCode(std::span<const std::uint8_t> actions);

    ClipObject* duplicate(Vm& vm, const QString& name, int depth, Object* init) override;
    bool removeClip() override;
    ClipObject* attachMovie(Vm& vm, const QString& symbol, const QString& name, int depth,
                            Object* init) override;
    ClipObject* createEmptyMovieClip(Vm& vm, const QString& name, int depth) override;
    ClipObject* createTextField(Vm& vm, const QString& name, int depth, const QRectF& rect) override;
    bool attachBitmap(std::shared_ptr<BitmapPixels> pixels, int depth, bool smoothing) override;
    bool swapDepths(int depth) override;
    bool swapWith(ClipObject* other) override;
    int nextHighestDepth() override;
    ClipObject* instanceAtDepth(int depth) override;
    void startDrag(const DragOptions& options) override;
    void stopDrag() override;

    Affine matrix() const override;
    void setMatrix(const Affine& m) override;
    ColorXform colorTransform() const override;
    void setColorTransform(const ColorXform& c) override;

    void drawClear() override;
    void drawLineStyle(const LineStyleArgs* args) override;
    void drawBeginFill(const FillArgs* args) override;
    void drawLineGradient(const FillArgs& args) override;
    void drawEndFill() override;
    void drawMoveTo(double x, double y) override;
    void drawLineTo(double x, double y) override;
    void drawCurveTo(double cx, double cy, double x, double y) override;

    // Bytes of what the clip shows: its sprite's tags, a movie's length, 0
    // for an empty clip; a load that failed leaves -1 total, 0 loaded.
    double bytesTotal() const override;
    double bytesLoaded() const override;
    // What the last loadMovie / unloadMovie left in the clip.
    enum class LoadState { Shown, Failed, Unloaded };
    void setLoadState(LoadState state, const QString& url = {}) {
        loadState_ = state;
        loadUrl_ = url;
    }
    void setMask(ClipObject* mask) override;
    int movieVersion() const override;
    // _url: where the movie this clip shows came from.
    QString movieUrl() const;
    QString classKey() const override;
    // The movie this clip's timeline comes from (a loaded or imported one, or
    // the stage's); null once the clip is gone.
    const MovieDefinition* homeMovie() const;
    // registerClass's key for a linkage name, in a movie of `swfVersion`.
    static QString classKeyOf(const QString& symbol, int swfVersion);

    QRectF bounds(ClipObject* space, bool edges) override;
    QPointF localToGlobal(QPointF p) override;
    QPointF globalToLocal(QPointF p) override;
    bool hitTestPoint(double x, double y, bool shapeFlag) override;
    bool hitTestClip(ClipObject* other) override;
    QPointF mousePosition() override;

    // Text fields: the variable a field shows, and its text as scripts see it.
    QString variableName() const;
    QString fieldText() const;
    // The bound variable, a name or a path to one ("_root.mc.v", "/mc:v",
    // "obj.v") from the field's parent: its value, or false when the path or
    // the variable is not there (or, with clipsOnly, not on a clip); and
    // setting it (false when the path is not there).
    bool readVariable(Vm& vm, Value& out, bool clipsOnly = false);
    bool writeVariable(Vm& vm, const Value& v);
    // Brings a bound field's text up to its variable's (held by a clip, or
    // by anything with anyOwner); false when the variable cannot be read.
    bool syncBoundText(Vm& vm, bool anyOwner);
    void setFieldText(const QString& text, bool html);
    // A new HTML field's markup read as the movie's player reads it, so that
    // what is drawn is what scripts see.
    void readDefinedText();
    std::vector<std::pair<QString, Value>> fieldFormat(Vm& vm, int begin, int end, bool newText) override;
    void applyFieldFormat(Vm& vm, Object* format, int begin, int end, bool newText) override;
    void replaceFieldText(Vm& vm, int begin, int end, const QString& text) override;
    bool fieldSelection(int& anchor, int& caret) override;
    void setFieldSelection(int anchor, int caret) override;
    void replaceFieldSelection(Vm& vm, const QString& text) override;
    void clearVideo() override;

    // Typing (display_clip_typing.cpp). An input field a reader can type
    // into: of type "input" and selectable.
    bool takesTyping() const;
    // A reader's typed text, and an editing key (Copy and Cut fill
    // `clipboard`, Paste reads it): whether the field's text changed, and
    // whether it scrolled to keep the caret in view.
    struct ReaderEdit {
        bool changed = false;
        bool scrolled = false;
    };
    ReaderEdit typeIntoField(Vm& vm, const QString& typed);
    ReaderEdit editFieldKey(Vm& vm, TextControl code, QString& clipboard);
    // The mouse wheel over the field: `lines` up (positive) or down, kept
    // within 1..maxscroll; true when it scrolled.
    bool wheelScrollField(Vm& vm, int lines);
    // The index of the character edge nearest a point in the field's own
    // space (twips), as a click puts the caret there.
    int fieldIndexAt(double x, double y);
    // Hands the renderer the selection to draw while the field has the
    // focus (none otherwise).
    void showSelection();

    // An autoSize field's box fitted to its text (after every change of the
    // text, its format or the field's layout, and as its bound variable moves).
    void fitField();

    bool lockRoot() const override { return lockRoot_; }
    void trace(Tracer& tracer) override;

protected:
    bool getSpecial(Vm& vm, const QString& name, Value& out) override;
    bool setSpecial(Vm& vm, const QString& name, const Value& v) override;
    bool hasSpecial(Vm& vm, const QString& name) override;
    void specialKeys(Vm& vm, std::vector<QString>& out) override;

private:
    // _xscale, _yscale and _rotation are kept as set: the matrix alone cannot
    // tell a 180 degree rotation from a flip, and Flash remembers the values.
    void cacheTransform() const;
    void applyTransformCache();
    // _width / _height: see the .cpp for the player's rule.
    void setExtent(bool width, double size);
    bool getTextProperty(Vm& vm, const QString& name, Value& out);
    bool setTextProperty(Vm& vm, const QString& name, const Value& v);
    bool getVideoProperty(Vm& vm, const QString& name, Value& out);
    bool setVideoProperty(Vm& vm, const QString& name, const Value& v);
    // The field's text laid out as drawn: the bound variable's when bound.
    // With `edges`, every character's place too (for the caret).
    void measureField(TextMetrics& out, bool edges = false);
    bool getButtonLikeProperty(Vm& vm, const QString& name, Value& out);
    bool setButtonLikeProperty(Vm& vm, const QString& name, const Value& v);

    ScriptEngine& engine_;
    std::weak_ptr<DisplayObject> obj_;
    LoadState loadState_ = LoadState::Shown;
    QString loadUrl_;  // the url of a load that failed
    bool bornUnloading_ = false;
    QString savedPath_, savedSlashPath_;
    std::optional<LineStyle> currentLine_;
    mutable bool cacheValid_ = false;
    mutable double xscale_ = 100, yscale_ = 100, rotation_ = 0, skew_ = 0;  // rotation in radians
    mutable double rotationDegrees_ = 0;
    // _lockroot: scripts inside see this clip as their _root.
    bool lockRoot_ = false;
    // A clip's own _focusrect (SWF 6 on); unset (null) defers to the player's.
    std::optional<bool> focusRect_;
    // The filters array as last set, for filters the display records cannot
    // hold (DisplacementMapFilter): read back while the records still match.
    struct ScriptFilters {
        std::vector<Filter> records;
        std::vector<Value> objects;
    };
    std::optional<ScriptFilters> scriptFilters_;
    mutable double cachedA_ = 1, cachedB_ = 0, cachedC_ = 0, cachedD_ = 1;
    // Text field state that the display object does not keep.
    struct TextState {
        bool condenseWhite = false;
        // Whether the mouse wheel scrolls the field (on until a script says).
        bool mouseWheelEnabled = true;
        // The characters a reader may type; null (unset) lets every one in.
        std::optional<QString> restrict;
        // Flash 8 anti-aliasing, first as the field's CSMTextSettings say.
        bool antiAliasRead = false;
        QString antiAliasType = QStringLiteral("normal"), gridFitType = QStringLiteral("pixel");
        double thickness = 0, sharpness = 0;
        // The content, read from the display object on first use; changes are
        // written back to it as markup for the renderer.
        mutable std::optional<TextDocument> doc;
        mutable bool html = false;
        // The variable's value the field last took its text from: the field
        // reads it again only once the variable holds another value (an
        // object whose toString changes meanwhile keeps its old text).
        std::optional<Value> bound;
        // TextField.styleSheet: any object but a clip. While one is set,
        // htmlText is read as markup in its styles, and reads back as the
        // source last given (through htmlText or text).
        Value styleSheet;
        std::optional<QString> styledSource;
        // The selection, kept while the field has no focus (character indices).
        int anchor = 0, caret = 0;
    } text_;
    StyleList styles(Vm& vm);
    void setStyledSource(Vm& vm, const QString& source);
    TextDocument& document() const;
    TextState& antiAlias();
    void documentChanged();
    ReaderEdit applyFieldEdit(Vm& vm, const FieldEdit& edit);
    // Scrolls the field so that the caret's line and place are in view;
    // true when it scrolled.
    bool scrollToCaret();
};

}  // namespace swf::avm1
