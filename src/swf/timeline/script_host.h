#pragma once
// The hook through which an ActionScript 1/2 engine plugs into the timeline.
//
// The engine owns the display list and the frame lifecycle; a ScriptHost only
// runs byte code and reacts to events. Without a host installed the Stage runs
// the simple timeline actions (Stop, Play, NextFrame, PreviousFrame, GotoFrame,
// GotoLabel) of frame and button scripts itself (see basic_actions.h).
//
// Order of calls within one frame (Stage::runFrame), as the reference player does:
//   1. For every movie clip in the execution list, newest instance first
//      (the root was created first, so it comes last):
//        a. clipEvent(clip, ClipEventLoad) on the clip's first frame,
//           clipEvent(clip, ClipEventEnterFrame) on every later one;
//        b. if the clip is playing, its timeline advances one frame: RemoveObject
//           and PlaceObject apply at once, in tag order. A PlaceObject that
//           creates an object calls objectCreated(obj) right after the object is
//           on the display list with its placement applied; a new movie clip then
//           runs its own first frame at once (1a + 1b for it). An object leaving
//           the list calls clipEvent(obj, ClipEventUnload) for every movie clip of
//           its subtree (children first) and then objectRemoved(obj).
//           DoAction tags are queued as ActionRequest::Kind::Frame; StartSound and
//           stream blocks go to the SoundHost.
//   2. The action queue is drained: runActions(request) per queued request, in
//      queue order (Init priority before Normal). Requests queued while draining
//      run in the same drain; Frame requests of clips removed meanwhile are
//      dropped. A goto issued by a script applies immediately (the display list
//      is rebuilt during the call): objects of earlier frames are created first,
//      then the target frame's tags in their order, its DoActions queued between
//      the clips it creates.
//   3. frameFinished(ms) once, with the frame's length in milliseconds (timers,
//      setInterval, onEnterFrame bookkeeping the host may batch).
//
// Before frame 1 (Stage::start): movieLoaded(stage), then every DoInitAction of
// the main timeline, in file order, as Kind::Init requests run immediately.
//
// Input (Stage::mouseMove / mouseDown / mouseUp / keyDown / keyUp), between frames:
//   - buttons change state and their ButtonCondAction blocks are queued as
//     Kind::Button for the matching transitions; clips with onClipEvent(mouse*/key*)
//     records get clipEvent(clip, event) calls; mouseEvent / keyEvent are called
//     once per event for listener objects; then the queue is drained.
//   - clipEvent(clip, ClipEventPress / Release / RollOver ...) is called for movie
//     clips that act as buttons (the host says so through clipIsButton()).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "swf/parse/tags_display.h"
#include "swf/timeline/text_control.h"

namespace swf {

class Stage;
class DisplayObject;
class MovieClip;
class EditTextObject;

struct ActionRequest {
    enum class Kind {
        Frame,      // DoAction of `target`'s current frame
        Init,       // DoInitAction for `spriteId`, scope = root
        ClipEvent,  // an onClipEvent record of `target` (PlaceObject clip actions)
        Button,     // a ButtonCondAction of a button; `target` is the button, scope its parent
        Host,       // anything the host queued itself (see Stage::queueAction)
    };
    Kind kind = Kind::Frame;
    std::shared_ptr<DisplayObject> target;  // kept alive until run, even if removed meanwhile
    std::span<const uint8_t> actions;       // raw action bytes; they live as long as the movie
    uint32_t event = 0;                     // ClipEvent bit (Kind::ClipEvent)
    uint16_t spriteId = 0;                  // Kind::Init
    uint8_t swfVersion = 0;
    uint64_t hostTag = 0;  // free for Kind::Host
};

enum class ActionPriority { Init, Normal };

// Mouse input as listeners see it (Mouse.addListener).
enum class MouseEventKind { Move, Down, Up, Wheel };

class ScriptHost {
  public:
    virtual ~ScriptHost() = default;

    // A movie was loaded into `stage` (before its init actions and frame 1).
    virtual void movieLoaded(Stage& stage) = 0;

    // Runs one queued block. The host may call back into the Stage freely
    // (gotos, property changes, creating or removing clips, queueAction).
    virtual void runActions(const ActionRequest& request) = 0;

    // A clip event for `target`. The host runs the matching onClipEvent records
    // (queue them with Stage::queueClipActions for the reference order) and the
    // method handlers (onLoad, onEnterFrame, onPress ...).
    virtual void clipEvent(DisplayObject& target, ClipEvent event, uint8_t keyCode) = 0;

    // Lifetime of display objects (timeline- or script-created).
    virtual void objectCreated(DisplayObject& obj) = 0;
    virtual void objectRemoved(DisplayObject& obj) = 0;
    // A clip made by script (attachMovie, duplicateMovieClip,
    // createEmptyMovieClip) has run its first frame: its frame 1 children
    // exist, so its class constructor may run now.
    virtual void scriptClipPlaced(DisplayObject& obj) { (void)obj; }
    // A clip placed by a timeline (or a button's state) has run its first
    // frame: the events of its children's creation are queued already.
    virtual void timelineClipBuilt(DisplayObject& obj) { (void)obj; }

    // Once per frame after the action queue is drained.
    virtual void frameFinished(double frameMs) = 0;
    // Time passing between frames (a host tick that ran no frame): timers
    // and getTimer move on by `ms` and the intervals due fire.
    virtual void timePassed(double ms) { (void)ms; }

    // Listener-level input, once per event (after button and clip handling).
    virtual void mouseEvent(MouseEventKind kind, double stageX, double stageY, int wheelDelta) {
        (void)kind, (void)stageX, (void)stageY, (void)wheelDelta;
    }
    virtual void keyEvent(bool down, int keyCode, int charCode) {
        (void)down, (void)keyCode, (void)charCode;
    }
    // A character typed, and an editing key pressed, for the field that has
    // the keyboard focus (after the key's own keyEvent).
    virtual void textInput(char32_t codepoint) { (void)codepoint; }
    virtual void textControl(TextControl code) { (void)code; }
    // The left button went down at a stage point (twips), before any clip or
    // button hears it: the keyboard focus follows the press.
    virtual void pointerPressed(double stageX, double stageY) { (void)stageX, (void)stageY; }
    // A second press in quick succession at a stage point (twips), after its
    // own press: the focused field selects the word there.
    virtual void pointerDoubleClicked(double stageX, double stageY) { (void)stageX, (void)stageY; }
    // What a reader's Copy or Cut (or System.setClipboard) left for Paste,
    // UTF-8: the embedder hands it to the system's clipboard and back.
    virtual std::string clipboardText() const { return {}; }
    virtual void setClipboardText(const std::string& text) { (void)text; }

    // True when a movie clip has an unload handler a script gave it (onUnload),
    // which delays its removal (see DisplayObject::pendingRemoval).
    virtual bool hasUnloadHandler(const MovieClip& clip) const {
        (void)clip;
        return false;
    }

    // True when a movie clip has button handlers (onPress, onRelease ...), so the
    // mouse treats it as a button.
    virtual bool clipIsButton(const MovieClip& clip) const {
        (void)clip;
        return false;
    }

    // The clip a button-like clip's hitArea names, whose shapes catch the mouse
    // for it; nullptr when it names none (the clip's own content counts).
    virtual const DisplayObject* hitAreaOf(const MovieClip& clip) const {
        (void)clip;
        return nullptr;
    }

    // Mouse.hide() ran and no Mouse.show() since: the window hides the
    // system pointer over the stage (a movie drawing its own).
    virtual bool pointerHidden() const { return false; }

    // The text a field bound to a variable shows (DefineEditText VariableName),
    // or nullopt to keep the field's own text. Asked before each render.
    virtual std::optional<std::string> boundText(const EditTextObject& field) {
        (void)field;
        return std::nullopt;
    }
};

}  // namespace swf
