#pragma once
// The ActionScript 1/2 engine as the timeline sees it: a ScriptHost that
// runs the queued action blocks, dispatches clip events to onClipEvent
// records and to handler methods, binds display objects to script objects,
// and drives intervals from the frame clock.

#include <QRectF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "swf/avm1/value.h"
#include "swf/timeline/script_host.h"

namespace swf {
class Stage;
class DisplayObject;
class BitmapPixels;
struct BitmapDefinition;
struct BitmapDrawRequest;
}  // namespace swf

namespace swf::avm1 {

class Vm;
class DisplayClip;
class ClipObject;
class Object;
class Tracer;
class ScriptSoundPort;

struct EngineOptions {
    // A script running longer than this within one frame is aborted.
    double scriptTimeoutSeconds = 15.0;
    // Whether an audio device is there (Sound reports durations either way).
    bool withAudio = false;
    // The stage quality the movie starts with (0 low .. 3 best), asked when
    // the movie loads.
    std::function<int()> quality;
    // A fixed calendar for Date: the wall-clock time when the movie starts
    // (ms since 1970 UTC; it then advances with the movie's own clock) and
    // the zone's offset in minutes east of UTC. Unset: the machine's.
    std::optional<double> startEpochMs;
    std::optional<int> utcOffsetMinutes;
    // Decodes a bitmap character into script pixels (BitmapData.loadBitmap);
    // unset or null: the bitmap cannot be read.
    std::function<std::shared_ptr<BitmapPixels>(const BitmapDefinition&)> decodeBitmap;
    // Where SharedObject keeps its data between runs; empty: nowhere.
    QString sharedObjectFolder;
    // Renders a display object of `stage` into script pixels (BitmapData.draw).
    std::function<void(BitmapPixels&, const Stage&, const DisplayObject&, const BitmapDrawRequest&)> drawObject;
};

class ScriptEngine : public ScriptHost {
public:
    explicit ScriptEngine(EngineOptions options = {});
    ~ScriptEngine() override;

    // ScriptHost
    void movieLoaded(Stage& stage) override;
    void runActions(const ActionRequest& request) override;
    void clipEvent(DisplayObject& target, ClipEvent event, uint8_t keyCode) override;
    void objectCreated(DisplayObject& obj) override;
    void objectRemoved(DisplayObject& obj) override;
    void scriptClipPlaced(DisplayObject& obj) override;
    void timelineClipBuilt(DisplayObject& obj) override;
    void frameFinished(double frameMs) override;
    void timePassed(double ms) override;
    void mouseEvent(MouseEventKind kind, double stageX, double stageY, int wheelDelta) override;
    void keyEvent(bool down, int keyCode, int charCode) override;
    void textInput(char32_t codepoint) override;
    void textControl(TextControl code) override;
    void pointerPressed(double stageX, double stageY) override;
    void pointerDoubleClicked(double stageX, double stageY) override;
    std::string clipboardText() const override { return clipboard_.toStdString(); }
    void setClipboardText(const std::string& text) override { clipboard_ = QString::fromStdString(text); }
    bool clipIsButton(const MovieClip& clip) const override;
    const DisplayObject* hitAreaOf(const MovieClip& clip) const override;
    bool hasUnloadHandler(const MovieClip& clip) const override;
    std::optional<std::string> boundText(const EditTextObject& field) override;
    bool pointerHidden() const override { return pointerHidden_; }

    Vm* vm() const { return vm_.get(); }
    Stage* stage() const { return stage_; }
    double movieTimeMs() const { return timeMs_; }

    // The script object of a display object, made on first use.
    DisplayClip* clipFor(DisplayObject* obj);
    DisplayClip* rootClip() const { return root_; }

    // Keyboard state for Key.isDown / getCode / getAscii.
    bool keyIsDown(int code) const;
    int lastKeyCode() const { return lastKey_; }
    int lastCharCode() const { return lastChar_; }
    // The clip being dragged (startDrag), if any.
    DisplayClip* dragged() const { return dragged_; }
    void setDragged(DisplayClip* clip, bool lockCenter, std::optional<QRectF> bounds);
    void updateDrag();
    // The clip under the pointer below the dragged one, as _droptarget names it
    // (slash path, "" for none); kept from the end of the last drag.
    QString dropTarget(const DisplayClip* clip);

    // Selection's keyboard focus (script_engine_focus.cpp).
    Value focusPath();
    bool setFocus(const Value& target);
    // Moves the focus to `obj` (null: none), telling the old and the new
    // holder and the Selection listeners.
    void moveFocus(DisplayObject* obj);
    bool hasFocus(const DisplayObject* obj) const {
        const auto f = focus_.lock();
        return f && f.get() == obj;
    }
    // onKeyDown / onKeyUp of the focused clip or button; Enter and Space
    // press and release a focused button as the mouse does.
    void focusedKeyEvent(bool down, int keyCode);
    // Tab (backwards with Shift): the focus moves to the next object in tab order.
    void tabFocus(bool backwards);

    // attachMovie / duplicateMovieClip: the init object whose properties the
    // next created clip gets before its constructor runs.
    void setPendingInit(Object* init) { pendingInit_ = init; }

    // loadMovie & co.: queued now, done at the end of the frame (a movie never
    // appears in the middle of the script that asked for it).
    bool queueLoad(const Value& target, const QString& url, Object* loader);
    // XML / LoadVars loads (a receiver) and loadVariables (a target clip),
    // read at the end of the frame like movies.
    bool queueDataLoad(Object* receiver, const Value& target, const QString& url);

    // Runs a method handler queued as a Host request.
    static constexpr uint64_t kHostMethod = 1;
    static constexpr uint64_t kHostConstruct = 2;

private:
    struct Link;
    DisplayClip* makeClip(DisplayObject& obj);
    void setUpObject(DisplayObject& obj);
    // Queues a timeline clip's onClipEvent(initialize) or (construct) records.
    void queueTimelineClipEvents(DisplayObject& obj, uint32_t event);
    void runRequest(const ActionRequest& request);
    // Global Mouse or Key: broadcastMessage(args) to its listeners.
    void broadcast(const QString& global, std::span<const Value> args);
    void queueMethod(DisplayObject& target, ClipEvent event);
    void construct(DisplayClip& clip);
    void initializeTextVariable(DisplayClip& clip);
    void processLoads();
    QString classKeyFor(ClipObject* base, const QString& symbol) const;
    // The level a load names (a number or "_levelN"), or -1 for a clip.
    int loadTargetLevel(const Value& target) const;
    // With `make`, a level named that is not there yet is made.
    DisplayClip* loadTargetClip(const Value& target, bool make = false);
    void broadcastLoadEvent(Object* loader, const QString& event, std::vector<Value> args);
    void markLoads(Tracer& tracer);

    EngineOptions options_;
    std::unique_ptr<ScriptSoundPort> sound_;  // before vm_: the Vm points at it
    std::unique_ptr<Vm> vm_;
    Stage* stage_ = nullptr;
    DisplayClip* root_ = nullptr;
    std::shared_ptr<std::unordered_set<DisplayClip*>> live_;
    double timeMs_ = 0;
    int framesSinceCollect_ = 0;
    int instanceCounter_ = 0;
    std::vector<bool> keys_;
    int lastKey_ = 0;
    int lastChar_ = 0;
    bool toggled_[2] = {false, false};  // Num Lock, Caps Lock
    bool pointerHidden_ = false;        // by Mouse.hide()
    DisplayClip* dragged_ = nullptr;
    Object* pendingInit_ = nullptr;
    // Init objects of script-made clips waiting for their clip's frame 1
    // (a clip placed while frame 1 is built may make another first).
    std::vector<std::pair<const DisplayObject*, Object*>> placedInits_;
    bool dragLockCenter_ = false;
    std::optional<QRectF> dragBounds_;
    double dragOffsetX_ = 0, dragOffsetY_ = 0;
    struct PendingLoad {
        Value target;
        QString url;  // empty: unload
        Object* loader = nullptr;
    };
    struct LoadedClip {
        DisplayClip* clip = nullptr;
        Object* loader = nullptr;
    };
    std::vector<PendingLoad> pendingLoads_;
    struct PendingData {
        Object* receiver = nullptr;  // gets onData(text)
        Value target;                // or: the clip that gets the variables
        QString url;
    };
    std::vector<PendingData> pendingData_;
    void processDataLoads();
    QString fileText(const std::vector<uint8_t>& bytes) const;
    std::vector<LoadedClip> awaitingInit_;  // onLoadInit after their first frame
    std::weak_ptr<DisplayObject> focus_;
    // What a reader's Copy or Cut, or System.setClipboard, left for Paste.
    QString clipboard_;
    // Typing (script_engine_typing.cpp): the focused field, one that takes
    // typing with `typing`; and its onChanged, told once per edit that
    // changed the text.
    DisplayClip* typingField(bool typing);
    void fieldChanged(DisplayClip& field, bool changed, bool scrolled);
    // broadcastMessage(name, field) from the field: its own handler, then
    // its listeners'.
    void fieldEvent(DisplayClip& field, const QString& name);
    // The topmost text field under a stage point (that can take the focus),
    // unless a button or a clip acting as one is above it.
    DisplayObject* fieldAt(DisplayObject& obj, double x, double y, bool focusable);
    DisplayObject* interactiveAt(DisplayObject& obj, double x, double y, bool focusable);
    // The mouse wheel scrolls the field under the pointer.
    void wheelOverField(int lines);
    // The field a press went into: while the button is held, moving the
    // mouse selects from where it went down to under the pointer.
    std::weak_ptr<DisplayObject> selecting_;
    // The focused button Enter or Space went down on.
    std::weak_ptr<DisplayObject> keyPressed_;
    void dragFieldSelection();
    bool canTakeFocus(DisplayClip& clip);
    struct TabStop {
        DisplayObject* obj;
        std::optional<double> tabIndex;
        int32_t top, left;  // stage twips
    };
    void collectTabStops(DisplayObject& obj, std::vector<TabStop>& out);
    QString lastDropTarget_;
    const DisplayClip* lastDragged_ = nullptr;
    DisplayObject* clipUnder(DisplayObject& obj, const DisplayObject* skip, double x, double y);
};

}  // namespace swf::avm1
