#pragma once
// The player: owns everything about one loaded movie (parsed data, stage,
// renderer caches) and drives it from a Clock at the movie's frame rate.
// No globals: two players in one process are independent.

#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/parse/limits.h"
#include "swf/parse/records.h"
#include "swf/render/render_options.h"
#include "swf/timeline/script_host.h"
#include "swf/timeline/sound_host.h"

class QPainter;

namespace swf {

class Clock;
class Stage;
class MovieDefinition;
class Renderer;
class DamageTracker;
struct Movie;

enum class LoadError { None, NoFile, Unreadable, NotFlash, Broken };

class Player {
  public:
    explicit Player(const Limits& limits = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Loading. A failed load leaves the player empty; loadError() says why and
    // loadErrorDetail() carries the technical text for the log.
    bool loadFile(const QString& path);
    bool loadBytes(std::vector<uint8_t> bytes);
    void unload();
    bool hasMovie() const;
    LoadError loadError() const { return loadError_; }
    const std::string& loadErrorDetail() const { return loadErrorDetail_; }
    // ActionScript 3 movies load (their timeline plays) but their scripts never run.
    bool isActionScript3() const;

    const MovieDefinition* movie() const { return movie_.get(); }
    Stage* stage() const { return stage_.get(); }

    // Hosts for the sound and script engines; install before play(). The set*
    // calls do not take ownership, the adopt* calls do.
    void setScriptHost(ScriptHost* host);
    void setSoundHost(SoundHost* host);
    void adoptScriptHost(std::unique_ptr<ScriptHost> host);
    void adoptSoundHost(std::unique_ptr<SoundHost> host);
    ScriptHost* scriptHost() const { return scriptHost_; }
    SoundHost* soundHost() const { return soundHost_; }

    // Frame clock. play() (re)starts the movie at frame 1 at the clock's now;
    // tick() runs the frames that are due. Frames are paced from the start time,
    // so a slow paint never slows the movie; more than maxCatchUpFrames behind,
    // the clock skips ahead instead of racing.
    void setClock(Clock* clock);  // not owned; null = the player's steady clock
    Clock& clock() const;
    void play();
    int tick();
    // Runs exactly one frame now (the tool's manual stepping); timers see
    // `elapsedMs` (the frame period when negative).
    void runFrame(double elapsedMs = -1);
    // Lets `ms` of movie time pass with no frame (the tool's ticks shorter
    // than a frame): getTimer and intervals move on.
    void passTime(double ms);
    bool started() const { return started_; }
    int64_t nextFrameDueUs() const { return nextDueUs_; }
    double frameRate() const;
    double frameMs() const { return 1000.0 / frameRate(); }
    int maxCatchUpFrames = 4;

    // Main timeline state. frameNum() is zero-based; -1 before the first frame.
    int frameNum() const;
    int totalFrames() const;
    bool isPlaying() const;

    // Stage size in pixels.
    QSizeF stageSize() const;

    // Rendering.
    void setRenderOptions(const RenderOptions& o);
    const RenderOptions& renderOptions() const { return renderOptions_; }
    // Draws the stage ShowAll-fitted into `area` (device pixels of the painter).
    void render(QPainter& painter, const QRectF& area);
    // The whole stage at `size`, stretched ShowAll; background included.
    QImage renderImage(QSize size);
    // For the widget: draws the stage ShowAll-fitted into `area` from a back
    // buffer. Only the part of the buffer that changed since the last paint is
    // re-rendered (nothing at all when nothing changed), so an unchanged frame
    // costs a blit. Returns true when it re-rendered anything.
    bool paintCached(QPainter& painter, const QRectF& area);
    // The device rectangle of `area` that the next paintCached() will
    // re-render: what the widget passes to update(). Empty when nothing changed.
    QRect pendingDamage(const QRectF& area);
    // Changes whenever something visible may have changed.
    uint64_t renderVersion() const;
    // The area's device rectangle that the stage occupies under ShowAll.
    QRectF stageRectIn(const QRectF& area) const;

    // Input in coordinates of `area` (the same area given to render()).
    void mouseMove(QPointF pos, const QRectF& area);
    // `virtualKey` is the button as Key.isDown numbers it: 1 left, 2 right, 4 middle.
    void mouseDown(QPointF pos, const QRectF& area, int virtualKey = 1);
    void mouseUp(QPointF pos, const QRectF& area, int virtualKey = 1);
    // The left button's second press of a double click (after mouseDown):
    // the focused text field selects the word under it.
    void mouseDoubleClick(QPointF pos, const QRectF& area);
    // Mouse.onMouseWheel: `lines` up (positive) or down.
    void mouseWheel(int lines);
    void keyDown(int flashKeyCode, int charCode);
    void keyUp(int flashKeyCode, int charCode);
    // Typing into the focused text field: a character, or an editing key.
    void textInput(char32_t codepoint);
    void textControl(TextControl code);
    // The movie's clipboard (Copy, Cut, Paste, System.setClipboard).
    QString clipboardText() const;
    void setClipboardText(const QString& text);
    bool cursorOverButton() const;
    // The movie hid the pointer (Mouse.hide()): the window shows none.
    bool pointerHidden() const;

    void setVolume(int volume);
    int volume() const { return volume_; }
    // A parent's limit 0..100 over the volume: the mixer's master volume is
    // the lower of the two, whatever the control asks for.
    void setVolumeCeiling(int ceiling);
    int volumeCeiling() const { return volumeCeiling_; }
    int masterVolume() const { return std::min(volume_, volumeCeiling_); }

  private:
    QPointF toStageTwips(QPointF pos, const QRectF& area) const;
    void renderInto(QImage& img);
    bool loadBytesFrom(std::vector<uint8_t> bytes, const QString& dir);
    std::function<std::shared_ptr<const MovieDefinition>(const std::string&)> movieLoader() const;
    std::function<std::optional<std::vector<uint8_t>>(const std::string&)> fileLoader() const;
    // Runs `count` frames of a tick, the scripts' clock brought to untilUs.
    void runTickFrames(int count, int64_t untilUs);
    bool finishLoad(std::shared_ptr<Movie> movie);

    Limits limits_;
    std::shared_ptr<const MovieDefinition> movie_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Clock> ownClock_;
    Clock* clock_ = nullptr;
    ScriptHost* scriptHost_ = nullptr;
    SoundHost* soundHost_ = nullptr;
    std::unique_ptr<ScriptHost> ownedScriptHost_;
    std::unique_ptr<SoundHost> ownedSoundHost_;
    RenderOptions renderOptions_;
    LoadError loadError_ = LoadError::None;
    std::string loadErrorDetail_;
    std::string movieUrl_;  // file: url of the movie file, for _url
    QString baseDir_;  // the movie file's folder, where its ImportAssets files are
    bool started_ = false;
    int64_t nextDueUs_ = 0;
    int64_t scriptClockUs_ = 0;  // when the frames last told the scripts the time
    int volume_ = 100;
    int volumeCeiling_ = 100;
    QImage backBuffer_;
    uint64_t backVersion_ = 0;
    const void* backStage_ = nullptr;
    std::unique_ptr<DamageTracker> damage_;
    Rect pending_;  // stage twips, accumulated since the last paint
    bool pendingAll_ = true;
};

}  // namespace swf
