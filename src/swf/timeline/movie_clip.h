#pragma once
// A movie clip: a display list driven by a timeline (the main movie or a DefineSprite).

#include <map>
#include <memory>
#include <string>

#include "swf/timeline/display_list.h"
#include "swf/timeline/display_object.h"
#include "swf/timeline/drawing.h"
#include "swf/timeline/timeline.h"

namespace swf {

class Stage;

class MovieClip : public DisplayObject {
  public:
    // `character` is null for the root clip of a movie.
    MovieClip(Stage& stage, const Character* character, const Timeline* timeline);
    ~MovieClip() override;

    Stage& stage() const { return *stage_; }
    const Timeline& timeline() const { return *timeline_; }
    bool isRoot() const { return character() == nullptr && !placedByScript(); }

    // 1-based; 0 until the first frame ran.
    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return timeline_->frameCount(); }
    bool playing() const { return playing_; }
    void play();
    void stop();

    // Timeline control for scripts and the engine's own actions. Frames are 1-based;
    // past the end means the last frame (without its scripts), below 1 nothing. The display list is rebuilt during the call and
    // the target frame's scripts are queued.
    void gotoFrame(int frame, bool andPlay);
    bool gotoLabel(const std::string& label, bool andPlay);
    void nextFrame();
    void prevFrame();

    DisplayList& children() { return children_; }
    const DisplayList& children() const { return children_; }
    Drawing& drawing() { return drawing_; }
    const Drawing& drawing() const { return drawing_; }

    // Button-like behaviour for clips with onPress & co.
    bool enabled = true;
    bool useHandCursor = true;
    bool trackAsMenu = false;

    bool initialized() const { return initialized_; }

    // --- used by Stage ---
    // One tick of this clip: Load / EnterFrame event, then the next frame if playing.
    void runFrame();
    // A clip that createEmptyMovieClip made: its load event now, its frame 1
    // with the next frame (until then _currentframe is 0).
    void startEmpty();
    // Adds or replaces a child (script-created objects, duplicates).
    void addChild(int depth, DisplayObjectPtr child);
    // Removes the child at `depth`, firing unload events. A clip with unload
    // handlers only moves to depth -depth-1 until the next frame, unless
    // `allowDelay` is false.
    void removeChild(int depth, bool allowDelay = true);
    // Removes everything (the clip itself is going away).
    void removeAllChildren();
    // loadMovie: another movie's timeline takes over this clip. Children and
    // drawing go; name, placement and clip actions stay. The clip starts again
    // from its first frame, load event included, at its next runFrame.
    void replaceContent(const Character* character);
    // Where the ids of this clip's tags resolve: the movie its sprite came from
    // (another one for imported sprites and loaded movies), else the stage's movie.
    const MovieDefinition& dictionary() const;

  private:
    struct Mode {
        bool actions = true;
        bool sounds = true;
    };
    void advance();
    void executeFrame(int frame, Mode mode);
    void applyPlace(const PlaceObject& p, int frame);
    void applyRemove(const RemoveObject& r);
    // byGoto: a goto's replay, which also draws on the frame's goto budget.
    // targetActions: whether the target frame's scripts are queued.
    void rebuildTo(int target, bool byGoto = false, bool targetActions = true);
    DisplayObjectPtr instantiate(uint16_t characterId, const PlaceObject& p, int frame);

    Stage* stage_;
    const Timeline* timeline_;
    int currentFrame_ = 0;
    bool playing_ = true;
    bool initialized_ = false;
    DisplayList children_;
    Drawing drawing_;
};

}  // namespace swf
