#pragma once
// The Flash player control that the player window embeds. It mirrors the
// members of the browser-era control that the window drives: a movie path
// property, Play, the background colour, IsPlaying, the frame total and the
// zero-based current frame. Everything else is the engine's business.

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

namespace swf {

class Clock;
class Player;

class FlashWidget : public QWidget {
    Q_OBJECT
  public:
    explicit FlashWidget(QWidget* parent = nullptr);
    ~FlashWidget() override;

    // Movie (102): the path of the movie to load. "NULL", a missing or an
    // unreadable file leave the area empty and silent; the latter two show a
    // short notice naming the file. Takes effect at the next Play().
    void setMovie(const QString& path);
    QString movie() const;

    // Starts the loaded movie from its first frame.
    void play();

    // BackgroundColor (123): 0xRRGGBB painted outside and behind the stage.
    void setBackgroundColor(int rgb);

    // True while the main timeline advances; false once a stop action holds it
    // or when no movie is loaded.
    bool isPlaying() const;

    // Property 124: the movie's frame count (0 without a movie).
    int totalFrames() const;

    // FrameNum (107): zero-based current frame of the main timeline.
    int frameNum() const;

    // True when a movie was loaded and parsed (not "NULL", missing or broken).
    bool hasPlayableMovie() const;

    // Master volume 0..100.
    void setVolume(int volume);
    // The parent's limit 0..100: the movie never plays louder than this.
    void setVolumeCeiling(int ceiling);

    // Replaces the wall clock, for tests. The widget does not take ownership.
    void setClock(Clock* clock);

    // The engine behind the widget (null without a movie).
    Player* player() const;

  Q_SIGNALS:
    // Emitted when the control gains the input focus (click, tab or programmatic).
    void focusEntered();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace swf
