#include "swf/player/flash_widget.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "swf/player/clock.h"
#include "swf/player/engine_hosts.h"
#include "swf/player/key_codes.h"
#include "swf/player/player.h"
#include "swf/player/text_keys.h"
#include "swf/timeline/movie_definition.h"

namespace swf {

struct FlashWidget::Impl {
    QString path;
    std::unique_ptr<Player> player;
    QString notice;  // shown instead of a movie (missing file, AS3 ...)
    std::optional<QColor> background;
    Clock* clock = nullptr;
    QTimer timer;
    int volume = 100;
    int volumeCeiling = 100;
    uint64_t paintedVersion = 0;
};

FlashWidget::FlashWidget(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    d->timer.setTimerType(Qt::PreciseTimer);
    d->timer.setSingleShot(true);
    connect(&d->timer, &QTimer::timeout, this, [this] {
        if (!d->player || !d->player->started()) return;
        d->player->tick();
        // A movie that hides the pointer draws its own (Mouse.hide()).
        const Qt::CursorShape shape = d->player->pointerHidden() ? Qt::BlankCursor : Qt::PointingHandCursor;
        if (cursor().shape() != shape) setCursor(shape);
        // Repaint only the part of the stage that changed.
        QRect dirty = d->player->pendingDamage(rect());
        if (!dirty.isEmpty()) update(dirty);
        int64_t wait = d->player->nextFrameDueUs() - d->player->clock().nowUs();
        d->timer.start(int(std::clamp<int64_t>(wait / 1000, 1, 1000)));
    });
}

FlashWidget::~FlashWidget() = default;

void FlashWidget::setMovie(const QString& path) {
    d->timer.stop();
    setCursor(Qt::PointingHandCursor);
    d->path = path;
    d->notice.clear();
    d->player.reset();
    if (path.isEmpty() || path.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) {
        update();
        return;
    }
    auto p = std::make_unique<Player>();
    if (d->clock) p->setClock(d->clock);
    HostOptions hosts;
    hosts.withAudio = true;
    // A script may hold the window for at most this long in one frame.
    hosts.scriptTimeoutSeconds = 2.0;
    installEngineHosts(*p, hosts);
    p->setVolume(d->volume);
    p->setVolumeCeiling(d->volumeCeiling);
    if (!p->loadFile(path)) {
        d->notice = QStringLiteral("无法播放：%1").arg(QFileInfo(path).fileName());
        qWarning("swf: %s", p->loadErrorDetail().c_str());
        update();
        return;
    }
    if (p->isActionScript3()) {
        // The timeline still plays; its scripts never run.
        d->notice = QStringLiteral("此动画使用 ActionScript 3，暂不支持：%1")
                        .arg(QFileInfo(path).fileName());
    }
    d->player = std::move(p);
    update();
}

QString FlashWidget::movie() const { return d->path; }

void FlashWidget::play() {
    if (!d->player) return;
    d->player->play();
    d->paintedVersion = 0;
    update();
    int64_t wait = d->player->nextFrameDueUs() - d->player->clock().nowUs();
    d->timer.start(int(std::clamp<int64_t>(wait / 1000, 1, 1000)));
}

void FlashWidget::setBackgroundColor(int rgb) {
    d->background = QColor::fromRgb(QRgb(0xff000000u | uint32_t(rgb & 0xffffff)));
    update();
}

bool FlashWidget::isPlaying() const { return d->player && d->player->isPlaying(); }

int FlashWidget::totalFrames() const { return d->player ? d->player->totalFrames() : 0; }

int FlashWidget::frameNum() const { return d->player ? d->player->frameNum() : 0; }

bool FlashWidget::hasPlayableMovie() const { return d->player != nullptr; }

void FlashWidget::setVolume(int volume) {
    d->volume = std::clamp(volume, 0, 100);
    if (d->player) d->player->setVolume(d->volume);
}

void FlashWidget::setVolumeCeiling(int ceiling) {
    d->volumeCeiling = std::clamp(ceiling, 0, 100);
    if (d->player) d->player->setVolumeCeiling(d->volumeCeiling);
}

void FlashWidget::setClock(Clock* clock) {
    d->clock = clock;
    if (d->player) d->player->setClock(clock);
}

Player* FlashWidget::player() const { return d->player.get(); }

void FlashWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF area = rect();
    // Outside the stage: the control's BackgroundColor when set, else the movie's own.
    QColor outside = palette().color(QPalette::Window);
    if (d->background) {
        outside = *d->background;
    } else if (d->player && d->player->movie()) {
        Rgba bg = d->player->movie()->backgroundColor();
        outside = QColor(bg.r, bg.g, bg.b);
    }
    p.fillRect(rect(), outside);
    if (d->player) {
        d->player->paintCached(p, area);
        d->paintedVersion = d->player->renderVersion();
    }
    if (!d->notice.isEmpty()) {
        QFont f = font();
        f.setPixelSize(std::max(14, height() / 20));
        p.setFont(f);
        QRectF box = area.adjusted(8, 8, -8, -8);
        p.setPen(outside.lightness() > 128 ? Qt::black : Qt::white);
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, d->notice);
    }
}

void FlashWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Q_EMIT focusEntered();
}

namespace {

// The mouse buttons as Flash's virtual keys (Key.isDown); 0 for the others.
int mouseVirtualKey(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void FlashWidget::mousePressEvent(QMouseEvent* event) {
    if (int vk = mouseVirtualKey(event->button()); d->player && vk) {
        d->player->mouseDown(event->position(), rect(), vk);
        update();
    }
    QWidget::mousePressEvent(event);
}

void FlashWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The movie hears the second press as a press, then a field selects the
    // word under it.
    mousePressEvent(event);
    if (d->player && event->button() == Qt::LeftButton) {
        d->player->mouseDoubleClick(event->position(), rect());
        update();
    }
}

void FlashWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (int vk = mouseVirtualKey(event->button()); d->player && vk) {
        d->player->mouseUp(event->position(), rect(), vk);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void FlashWidget::mouseMoveEvent(QMouseEvent* event) {
    if (d->player) {
        d->player->mouseMove(event->position(), rect());
        QRect dirty = d->player->pendingDamage(rect());
        if (!dirty.isEmpty()) update(dirty);
    }
    QWidget::mouseMoveEvent(event);
}

void FlashWidget::wheelEvent(QWheelEvent* event) {
    // One notch (120 eighths of a degree) scrolls three lines, as Flash counts them.
    const int lines = event->angleDelta().y() * 3 / 120;
    if (d->player && lines) {
        d->player->mouseMove(event->position(), rect());
        d->player->mouseWheel(lines);
        update();
    }
    event->accept();
}

void FlashWidget::keyPressEvent(QKeyEvent* event) {
    if (d->player) {
        QString t = event->text();
        d->player->keyDown(flashKeyCode(event->key()), t.isEmpty() ? 0 : int(t.at(0).unicode()));
        // Then the focused field takes the press: an editing key, or the
        // characters typed (after the key listeners heard the key, as Flash
        // tells them before the field changes).
        if (const std::optional<TextControl> code = textControlFor(*event)) {
            // The movie's clipboard is the system's: Paste takes what is
            // there, Copy and Cut put the selection there.
            QClipboard* system = QGuiApplication::clipboard();
            const bool clip = *code == TextControl::Copy || *code == TextControl::Cut || *code == TextControl::Paste;
            if (clip && system) d->player->setClipboardText(system->text());
            d->player->textControl(*code);
            if (clip && system && d->player->clipboardText() != system->text())
                system->setText(d->player->clipboardText());
        } else {
            for (const char32_t c : typedText(*event).toStdU32String()) d->player->textInput(c);
        }
        update();
    }
    QWidget::keyPressEvent(event);
}

bool FlashWidget::focusNextPrevChild(bool next) {
    // While a movie plays, Tab and Shift+Tab are its own: they move the focus
    // among its fields and buttons, not out of the control.
    if (d->player) return false;
    return QWidget::focusNextPrevChild(next);
}

void FlashWidget::keyReleaseEvent(QKeyEvent* event) {
    if (d->player) {
        QString t = event->text();
        d->player->keyUp(flashKeyCode(event->key()), t.isEmpty() ? 0 : int(t.at(0).unicode()));
    }
    QWidget::keyReleaseEvent(event);
}

}  // namespace swf
