#pragma once
// The engine's timeline state for one movie: the root clip, the execution list,
// the action queue and the hosts. The Player owns one Stage per loaded movie.
// This is also the timeline-control API that a script host calls.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "swf/parse/limits.h"
#include "swf/timeline/button_object.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/script_host.h"
#include "swf/timeline/sound_host.h"

namespace swf {

// Geometry of defined characters for hit tests, answered by the render layer
// (which owns the flattened outlines). Coordinates are twips in the character's space.
// The laid-out size of a text field's content, in twips: the widest line and
// the lines' heights (leading included), for textWidth, textHeight, scroll,
// maxscroll and autoSize.
struct TextMetrics {
    double width = 0;
    std::vector<double> lineHeights;  // ascent + descent + leading per line
    std::vector<double> lineLeadings;
    // Per line, for the caret: the index in the field's text of its first
    // character, and, when asked for with wantEdges (a measure of every
    // character), the x (field space, twips, unscrolled) of every edge
    // between its characters, from the first one's left to the last one's right.
    bool wantEdges = false;
    std::vector<int> lineStarts;
    std::vector<std::vector<double>> lineEdges;
};

class ShapeQuery {
  public:
    virtual ~ShapeQuery() = default;
    virtual bool contains(const Character& c, uint16_t ratio, double x, double y) = 0;
    // The same for what a clip's script drew (`owner` and `version` key the
    // compiled outline); without outlines to test, the drawing's box counts.
    virtual bool containsDrawing(const void* /*owner*/, const Shape& /*s*/, uint64_t /*version*/, double /*x*/,
                                 double /*y*/) {
        return true;
    }
    // Lays the field out as the renderer would (with `boundText`, the bound
    // variable's text it shows instead of its own); false when it cannot.
    virtual bool measureText(const EditTextObject&, const std::optional<std::string>& /*boundText*/,
                             const MovieDefinition&, TextMetrics&) {
        return false;
    }
};

class Stage {
  public:
    Stage(std::shared_ptr<const MovieDefinition> movie, const Limits& limits = {});
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const MovieDefinition& movie() const { return *movie_; }
    const Limits& limits() const { return limits_; }
    MovieClip& root() { return *root_; }
    const MovieClip& root() const { return *root_; }
    std::shared_ptr<MovieClip> rootPtr() const { return root_; }

    void setScriptHost(ScriptHost* host) { script_ = host; }
    ScriptHost* scriptHost() const { return script_; }
    void setSoundHost(SoundHost* host) { sound_ = host; }
    SoundHost* soundHost() const { return sound_; }
    void setShapeQuery(ShapeQuery* q) { shapeQuery_ = q; }
    ShapeQuery* shapeQuery() const { return shapeQuery_; }

    // Output a script produces. The tool writes traces to its log; fscommand
    // ("quit", "captureImage", ...) goes to whoever embeds the player.
    using TraceHandler = std::function<void(const std::string&)>;
    using FsCommandHandler =
        std::function<void(const std::string& command, const std::string& args)>;
    void setTraceHandler(TraceHandler h) { trace_ = std::move(h); }
    void setFsCommandHandler(FsCommandHandler h) { fsCommand_ = std::move(h); }
    void trace(const std::string& line) const;
    void fsCommand(const std::string& command, const std::string& args) const;

    // ---- frame lifecycle (see script_host.h for the order of hook calls) ----
    // Hands the movie to the hosts and runs the init actions. Frame 1 runs at the
    // first runFrame().
    void start();
    // Runs one frame of every timeline and drains the action queue.
    void runFrame(double frameMs);
    // Time passes without a frame: the scripts' timers move on by `ms`.
    void passTime(double ms);
    void drainActions();
    uint64_t framesRun() const { return framesRun_; }
    // Counts every action block run. Scripts can change what a frame shows in
    // ways the display objects do not see (variables bound to text fields), so
    // a frame in which scripts ran is never taken as unchanged.
    uint64_t actionsRun() const { return actionsRun_; }
    // The frame's goto budget (Limits::maxGotosPerFrame, maxGotoTagsPerFrame).
    // False once it is spent: the goto does not happen, and the first refusal
    // of a frame is logged.
    bool takeGoto();
    // Tags a goto may still replay this frame; spendGotoTags takes them off.
    uint32_t gotoTagsLeft() const { return gotoTagsLeft_; }
    void spendGotoTags(uint32_t n) { gotoTagsLeft_ -= std::min(n, gotoTagsLeft_); }

    void queueAction(ActionRequest request, ActionPriority priority = ActionPriority::Normal);
    // Queues the records of `obj`'s PlaceObject clip actions that match `event`.
    void queueClipActions(DisplayObject& obj, ClipEvent event, uint8_t keyCode = 0);

    // ---- objects ----
    DisplayObjectPtr instantiate(const Character* c);
    // Clip events and lifetime notifications, for MovieClip and ButtonObject.
    void objectCreated(DisplayObject& obj);
    // A timeline-placed clip has built its first frame (ScriptHost::timelineClipBuilt).
    void timelineClipBuilt(DisplayObject& obj);
    void objectRemoving(DisplayObject& obj);
    // Delayed removal (DisplayObject::pendingRemoval): whether `obj` has unload
    // handlers in its subtree; queueing its unload events (once, children
    // first); and the list that the next frame empties.
    bool delaysRemoval(const DisplayObject& obj) const;
    void sendUnload(DisplayObject& obj);
    void deferRemoval(const DisplayObjectPtr& obj);
    void clipEvent(DisplayObject& obj, ClipEvent event, uint8_t keyCode = 0);
    void registerClip(const std::shared_ptr<MovieClip>& clip);
    size_t liveObjects() const { return liveObjects_; }
    void countObject(int delta) { liveObjects_ += size_t(delta); }
    uint64_t nextInstanceId() { return ++instanceCounter_; }

    // ---- timeline-control API for scripts ----
    // Slash or dot paths: "/a/b", "_root.a", "../x", "_parent.y", "this", "_level0".
    // Relative paths start at `base` (the root when null).
    DisplayObject* findByPath(std::string_view path, DisplayObject* base);
    MovieClip* createEmptyMovieClip(MovieClip& parent, const std::string& name, int depth);
    // attachMovie: a symbol exported with `exportName`.
    DisplayObject* attachMovie(MovieClip& parent, const std::string& exportName,
                               const std::string& name, int depth);
    DisplayObject* duplicateMovieClip(DisplayObject& source, const std::string& name, int depth);
    DisplayObject* duplicateTextField(EditTextObject& source, const std::string& name, int depth);
    // createTextField: an empty dynamic text field; x, y, width, height in twips.
    EditTextObject* createTextField(MovieClip& parent, const std::string& name, int depth,
                                    int32_t x, int32_t y, int32_t width, int32_t height);
    // MovieClip.attachBitmap: shows `pixels` in `parent` at `depth`, replacing
    // what was there; null past the object budget.
    BitmapObject* attachBitmap(MovieClip& parent, std::shared_ptr<BitmapPixels> pixels, int depth,
                               bool smoothing);
    // Removes a script-created (or depth-swapped) clip; timeline objects stay, as in Flash.
    bool removeMovieClip(DisplayObject& obj);
    void swapDepths(DisplayObject& obj, int depth);
    void swapDepths(DisplayObject& a, DisplayObject& b);
    int nextHighestDepth(const MovieClip& clip) const;
    DisplayObject* instanceAtDepth(MovieClip& clip, int depth) const;

    // Bounds in twips, of `obj`'s content in the coordinate space of `space`
    // (obj's own space when null, the stage for the root).
    // `edges` leaves the strokes' widths out (getRect), else they count (getBounds).
    Rect bounds(const DisplayObject& obj, const DisplayObject* space, bool edges = false) const;
    Rect localBounds(const DisplayObject& obj, bool edges = false) const;
    // Point in stage twips; shapeFlag tests the actual outlines, otherwise the bounds.
    bool hitTestPoint(const DisplayObject& obj, double stageX, double stageY, bool shapeFlag);
    // Does the clip's own script drawing (not its children) cover the stage point?
    bool drawingHitAt(const MovieClip& clip, double stageX, double stageY);
    bool hitTestObject(const DisplayObject& a, const DisplayObject& b) const;

    // ---- input, in stage twips ----
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    void mouseWheel(int lines);
    void keyDown(int keyCode, int charCode);
    void keyUp(int keyCode, int charCode);
    // Typing into the focused text field: a character, or an editing key.
    void textInput(char32_t codepoint);
    void textControl(TextControl code);
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    bool mouseIsDown() const { return mouseDown_; }
    // The right (virtual key 2) and middle (4) buttons: scripts see them only
    // through Key.isDown; buttons and mouse events answer to the left one alone.
    void otherMouseButton(int virtualKey, bool down);
    // Key.isDown for the mouse's virtual keys 1 (left), 2 (right) and 4 (middle).
    bool mouseButtonDown(int virtualKey) const;
    // Re-runs the button states for a pointer that has not moved (once a frame).
    void refreshPointer();
    // True while the pointer is over an enabled button or button-like clip.
    bool overButton() const;

    // The embedder's display area in stage pixels (0 × 0: unknown, the
    // movie shows at its own size). Stage.width/height in noScale mode.
    void setViewportSize(double width, double height) {
        viewportWidth_ = width;
        viewportHeight_ = height;
    }
    double viewportWidth() const { return viewportWidth_; }
    double viewportHeight() const { return viewportHeight_; }

    // Where the movie came from (a file: url; empty for one made in memory),
    // and the url a movie loaded at run time was asked for by (relative to
    // the stage's); the stage's own for any other movie.
    void setMovieUrl(std::string url) { movieUrl_ = std::move(url); }
    const std::string& movieUrl() const { return movieUrl_; }
    const std::string& movieUrl(const MovieDefinition& movie) const;

    // Stop all sounds (stopAllSounds).
    void stopAllSounds();

    // ---- movies loaded at run time (loadMovie, MovieClipLoader) ----
    // The embedder fetches them (local files beside the movie); nullptr when
    // there is none.
    using MovieLoader =
        std::function<std::shared_ptr<const MovieDefinition>(const std::string& url)>;
    void setMovieLoader(MovieLoader loader) { movieLoader_ = std::move(loader); }
    // The bytes of a file a script loads (XML.load, LoadVars, loadVariables,
    // Sound.loadSound), local to the movie as well; nullopt when it cannot be
    // had.
    using FileLoader = std::function<std::optional<std::vector<uint8_t>>(const std::string& url)>;
    void setFileLoader(FileLoader loader) { fileLoader_ = std::move(loader); }
    std::optional<std::vector<uint8_t>> readFile(const std::string& url) const {
        return fileLoader_ ? fileLoader_(url) : std::nullopt;
    }
    // Puts the main timeline of the movie at `url` into `clip` (see
    // MovieClip::replaceContent) and queues its DoInitAction blocks on the clip.
    // Each url is read once per stage. Null when the movie cannot be had (no
    // loader, no such file, too many movies loaded already).
    const MovieDefinition* loadMovieInto(MovieClip& clip, const std::string& url);
    // unloadMovie: the clip keeps nothing but an empty timeline.
    void unloadMovie(MovieClip& clip);

    // ---- levels (loadMovieNum): movies over the root, each its own _levelN ----
    // The root for 0, the clip of level `n` (1 and up), or null.
    MovieClip* level(int n) const;
    // Level `n`'s clip, made empty when there is none yet (null for 0 or less,
    // or past the object budget).
    MovieClip* makeLevel(int n);
    // unloadMovieNum: the level leaves the stage, its clips unloading.
    void removeLevel(int n);
    // The levels over the root, lowest first, drawn in that order.
    const std::map<int, std::shared_ptr<MovieClip>>& levels() const { return levels_; }

  private:
    // The DoInitAction blocks of `movie` in file order, each imported movie's
    // where its ImportAssets tag is, all on `target`.
    void collectInitActions(const MovieDefinition& movie, const DisplayObjectPtr& target,
                            std::vector<ActionRequest>& out, int depth) const;
    void runClipFrames();
    void finishPendingRemovals();
    void runOne(const ActionRequest& r);
    DisplayObject* topButtonAt(double x, double y);
    DisplayObject* buttonUnder(DisplayObject& obj, const Matrix& parentToStage, double x, double y);
    // Does the stage point reach depth `depth` of `items` through the masks over it?
    bool maskedIn(const DisplayList::Map& items, int depth, const Matrix& parentToStage, double x, double y);
    // Does the stage point fall on the shapes of a clip named as a hitArea?
    bool hitArea(const DisplayObject& area, double x, double y);
    void setHover(DisplayObject* target);
    // Moves the hover / pressed state to whatever is under the pointer now.
    void trackPointer();
    bool isTracked(const DisplayObject& obj) const;
    void buttonTransition(DisplayObject& obj, uint16_t condition, ButtonObject::State next);
    bool hitContent(const DisplayObject& obj, const Matrix& toStage, double x, double y,
                    bool shape);
    bool drawingContains(const MovieClip& clip, double lx, double ly, bool shape) const;
    void clipMouseEvent(ClipEvent ev);
    void broadcastClipEvent(DisplayObject& obj, ClipEvent ev, uint8_t key);
    // broadcastClipEvent on the levels over the root, the top one first.
    void broadcastToLevels(ClipEvent ev, uint8_t key);

    std::shared_ptr<const MovieDefinition> movie_;
    Limits limits_;
    std::shared_ptr<MovieClip> root_;
    std::map<int, std::shared_ptr<MovieClip>> levels_;  // level 1 and up
    ScriptHost* script_ = nullptr;
    SoundHost* sound_ = nullptr;
    ShapeQuery* shapeQuery_ = nullptr;
    TraceHandler trace_;
    FsCommandHandler fsCommand_;
    std::deque<Character> scriptCharacters_;  // definitions of script-made text fields
    MovieLoader movieLoader_;
    double viewportWidth_ = 0, viewportHeight_ = 0;
    std::string movieUrl_;
    FileLoader fileLoader_;
    struct LoadedMovie {
        std::string url;
        std::shared_ptr<const MovieDefinition> movie;  // alive for the clips showing it
        SpriteDefinition sprite;                       // its main timeline
        // By the id of the clip it went into: a goto on the parent's timeline
        // still sees the clip its PlaceObject made.
        std::map<uint16_t, Character> characters;
    };
    std::deque<LoadedMovie> loadedMovies_;
    SpriteDefinition emptySprite_;  // what unloadMovie leaves
    Character emptyCharacter_;
    std::deque<DefineEditText> scriptFields_;
    std::vector<std::weak_ptr<MovieClip>> execList_;  // creation order; run newest first
    std::vector<std::weak_ptr<DisplayObject>> pendingRemovals_;
    std::deque<ActionRequest> initQueue_, normalQueue_;
    bool draining_ = false;
    uint64_t framesRun_ = 0;
    uint64_t actionsRun_ = 0;
    uint32_t gotosLeft_ = 0, gotoTagsLeft_ = 0;  // set by resetGotoBudget()
    bool gotoRefusalLogged_ = false;
    void resetGotoBudget();
    uint64_t instanceCounter_ = 0;
    size_t liveObjects_ = 0;
    bool started_ = false;
    // Mouse
    double mouseX_ = 0, mouseY_ = 0;
    bool mouseDown_ = false;
    bool pointerKnown_ = false;  // no position until the first mouse event
    uint8_t otherButtons_ = 0;   // bits of the virtual keys 2 and 4
    std::weak_ptr<DisplayObject> hover_;
    std::weak_ptr<DisplayObject> pressed_;
};

}  // namespace swf
