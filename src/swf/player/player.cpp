#include "swf/player/player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include "swf/parse/movie.h"
#include "swf/player/clock.h"
#include "swf/player/damage_tracker.h"
#include "swf/player/image_movie.h"
#include "swf/player/local_file.h"
#include "swf/render/renderer.h"
#include "swf/render/viewport.h"
#include "swf/timeline/geometry.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/stage.h"

namespace swf {

namespace {

// Imports of imports are followed this deep; a movie importing itself stops here.
constexpr int kMaxImportDepth = 4;

// The movie an ImportAssets tag names: a local file beside the importing movie,
// never the network. nullptr when it is missing or broken (nothing is imported).
std::shared_ptr<const MovieDefinition> loadImportedMovie(const QString& dir, const std::string& url,
                                                         const Limits& limits, int depth) {
    if (depth > kMaxImportDepth) return nullptr;
    auto bytes = readLocalFile(dir, url, limits.maxDecompressedBytes, false);
    if (!bytes) return nullptr;
    QFileInfo fi(QDir(dir).filePath(QString::fromStdString(url).section(u'?', 0, 0)));
    auto parsed = parseMovie(*bytes, limits);
    if (!parsed) return nullptr;
    auto def =
        std::make_shared<MovieDefinition>(std::make_shared<Movie>(std::move(*parsed)), limits);
    QString sub = fi.absolutePath();
    def->resolveImports(
        [&](const std::string& u) { return loadImportedMovie(sub, u, limits, depth + 1); });
    return def;
}

}  // namespace

Player::Player(const Limits& limits)
    : limits_(limits),
      renderer_(makePainterRenderer()),
      ownClock_(std::make_unique<SteadyClock>()),
      damage_(std::make_unique<DamageTracker>()),
      pending_(emptyRect()) {
    clock_ = ownClock_.get();
}

Player::~Player() {
    // The stage goes before the hosts it points to.
    stage_.reset();
}

void Player::setClock(Clock* clock) {
    int64_t behind = nextDueUs_ - clock_->nowUs();
    clock_ = clock ? clock : ownClock_.get();
    // Keep the pending frame the same distance ahead on the new clock.
    nextDueUs_ = clock_->nowUs() + std::max<int64_t>(behind, 0);
}

Clock& Player::clock() const { return *clock_; }

bool Player::loadFile(const QString& path) {
    unload();
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        loadError_ = LoadError::NoFile;
        loadErrorDetail_ = "no such file: " + path.toStdString();
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        loadError_ = LoadError::Unreadable;
        loadErrorDetail_ =
            "cannot read " + path.toStdString() + ": " + f.errorString().toStdString();
        return false;
    }
    // A movie file larger than the decompression cap cannot be valid.
    if (uint64_t(f.size()) > limits_.maxDecompressedBytes) {
        loadError_ = LoadError::Broken;
        loadErrorDetail_ = "file too large";
        return false;
    }
    QByteArray data = f.readAll();
    std::vector<uint8_t> bytes(data.begin(), data.end());
    if (!loadBytesFrom(std::move(bytes), fi.absolutePath())) return false;
    // _url: the file's url, as the reference player gives a local movie's.
    movieUrl_ = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded).toStdString();
    stage_->setMovieUrl(movieUrl_);
    return true;
}

bool Player::loadBytes(std::vector<uint8_t> bytes) { return loadBytesFrom(std::move(bytes), {}); }

bool Player::loadBytesFrom(std::vector<uint8_t> bytes, const QString& dir) {
    unload();
    baseDir_ = dir;
    movieUrl_.clear();
    auto parsed = parseMovie(bytes, limits_);
    if (!parsed) {
        loadError_ = parsed.error().kind == ErrorKind::BadSignature ? LoadError::NotFlash
                                                                    : LoadError::Broken;
        loadErrorDetail_ = parsed.error().toString();
        return false;
    }
    return finishLoad(std::make_shared<Movie>(std::move(*parsed)));
}

bool Player::finishLoad(std::shared_ptr<Movie> movie) {
    Header& h = movie->header;
    // A movie whose header rect is empty (or inside out) plays on a stage of
    // the authoring tool's default size, 550×400 px, as the reference player
    // shows it.
    if (h.frameSize.width() <= 0 || h.frameSize.height() <= 0) h.frameSize = Rect{0, 550 * 20, 0, 400 * 20};
    // Content dropped at a limit (a shape of a million records) is not lost
    // without a word.
    for (const ParseError& e : movie->errors) {
        if (e.kind == ErrorKind::LimitExceeded) qWarning("movie content dropped: %s", e.toString().c_str());
    }
    auto def = std::make_shared<MovieDefinition>(std::move(movie), limits_);
    def->resolveImports(
        [&](const std::string& url) { return loadImportedMovie(baseDir_, url, limits_, 1); });
    movie_ = std::move(def);
    stage_ = std::make_unique<Stage>(movie_, limits_);
    stage_->setScriptHost(scriptHost_);
    stage_->setSoundHost(soundHost_);
    stage_->setMovieLoader(movieLoader());
    stage_->setFileLoader(fileLoader());
    renderer_->reset();
    stage_->setShapeQuery(renderer_->shapeQuery());
    if (soundHost_) soundHost_->setVolume(masterVolume());
    loadError_ = LoadError::None;
    loadErrorDetail_.clear();
    return true;
}

std::function<std::shared_ptr<const MovieDefinition>(const std::string&)> Player::movieLoader() const {
    // loadMovie reads local files beside the movie, as ImportAssets does.
    // A JPEG, PNG or GIF file comes in as a movie showing the picture.
    return [dir = baseDir_, limits = limits_](const std::string& url) {
        if (auto movie = loadImportedMovie(dir, url, limits, 1)) return movie;
        auto bytes = readLocalFile(dir, url, limits.maxDecompressedBytes, false);
        return bytes ? imageMovie(std::move(*bytes), limits) : nullptr;
    };
}

Stage::FileLoader Player::fileLoader() const {
    // Data files (XML, variables) come from the movie's folder or below it
    // only: a movie reads what was shipped with it and nothing else.
    return [dir = baseDir_, limits = limits_](const std::string& url) {
        return readLocalFile(dir, url, limits.maxDecompressedBytes, true);
    };
}

void Player::unload() {
    if (stage_ && soundHost_) soundHost_->stopAll();
    stage_.reset();
    movie_.reset();
    started_ = false;
    loadError_ = LoadError::None;
    loadErrorDetail_.clear();
}

bool Player::hasMovie() const { return stage_ != nullptr; }

bool Player::isActionScript3() const { return movie_ && movie_->actionScript3(); }

void Player::setScriptHost(ScriptHost* host) {
    scriptHost_ = host;
    if (stage_ && !started_) stage_->setScriptHost(host);
}

void Player::setSoundHost(SoundHost* host) {
    soundHost_ = host;
    if (stage_ && !started_) stage_->setSoundHost(host);
    if (host) host->setVolume(masterVolume());
}

void Player::adoptScriptHost(std::unique_ptr<ScriptHost> host) {
    setScriptHost(host.get());
    ownedScriptHost_ = std::move(host);
}

void Player::adoptSoundHost(std::unique_ptr<SoundHost> host) {
    setSoundHost(host.get());
    ownedSoundHost_ = std::move(host);
}

double Player::frameRate() const { return movie_ ? movie_->frameRate() : 12.0; }

void Player::play() {
    if (!movie_) return;
    if (started_) {
        // Restart from the first frame with fresh engine state.
        if (soundHost_) soundHost_->stopAll();
        stage_ = std::make_unique<Stage>(movie_, limits_);
        stage_->setScriptHost(scriptHost_);
        stage_->setSoundHost(soundHost_);
        stage_->setMovieLoader(movieLoader());
        stage_->setFileLoader(fileLoader());
        stage_->setShapeQuery(renderer_->shapeQuery());
        stage_->setMovieUrl(movieUrl_);
    }
    started_ = true;
    nextDueUs_ = clock_->nowUs();
    scriptClockUs_ = nextDueUs_;
    tick();
}

void Player::runFrame(double elapsedMs) {
    if (!stage_) return;
    started_ = true;
    stage_->runFrame(elapsedMs < 0 ? frameMs() : elapsedMs);
}

void Player::passTime(double ms) {
    if (!stage_ || !started_) return;
    stage_->passTime(ms);
}

int Player::tick() {
    if (!stage_ || !started_) return 0;
    int64_t now = clock_->nowUs();
    int64_t period = int64_t(1e6 / frameRate());
    int want = 0;
    if (soundHost_) {
        if (auto f = soundHost_->streamClockFrames()) {
            // The stream sound drives the timeline: follow it, within the catch-up cap.
            want = std::clamp(*f, 0, maxCatchUpFrames);
            runTickFrames(want, now + period);
            // Look again soon: the next frame is due when the sound reaches it,
            // which a whole period from now would overshoot by up to a frame.
            nextDueUs_ = now + std::min<int64_t>(period, 5000);
            return want;
        }
    }
    int ran = 0;
    while (nextDueUs_ <= now && ran < maxCatchUpFrames) {
        nextDueUs_ += period;
        ++ran;
    }
    // Too far behind (a stall): drop the missed frames instead of racing.
    if (nextDueUs_ <= now) nextDueUs_ = now + period;
    runTickFrames(ran, nextDueUs_);
    return ran;
}

void Player::runTickFrames(int count, int64_t untilUs) {
    // A frame tells the scripts (getTimer, intervals) the time until the
    // next one, and that follows real time, not the count of frames: the
    // last frame of a tick takes what the ones before it left of the time up
    // to `untilUs`, so frames held back by a stream or a slow machine still
    // see it pass (at most a second of it after a stall).
    constexpr double kMaxCatchUpMs = 1000.0;
    for (int i = 0; i < count; ++i) {
        double ms = frameMs();
        if (i + 1 == count) {
            const double real = double(untilUs - scriptClockUs_) / 1000.0 - (count - 1) * frameMs();
            ms = std::clamp(real, 0.0, std::max(frameMs(), kMaxCatchUpMs));
        }
        stage_->runFrame(ms);
    }
    if (count > 0) scriptClockUs_ = untilUs;
}

int Player::frameNum() const {
    if (!stage_) return 0;
    return std::max(stage_->root().currentFrame() - 1, 0);
}

int Player::totalFrames() const { return stage_ ? stage_->root().totalFrames() : 0; }

bool Player::isPlaying() const { return stage_ && started_ && stage_->root().playing(); }

QSizeF Player::stageSize() const {
    if (!movie_) return {};
    const Rect& r = movie_->header().frameSize;
    return QSizeF(r.width() / 20.0, r.height() / 20.0);
}

void Player::setRenderOptions(const RenderOptions& o) { renderOptions_ = o; }

QRectF Player::stageRectIn(const QRectF& area) const {
    if (!movie_) return area;
    return showAllRect(movie_->header().frameSize, area);
}

void Player::render(QPainter& painter, const QRectF& area) {
    if (!stage_) return;
    QTransform t = showAllTransform(movie_->header().frameSize, area) * painter.transform();
    painter.save();
    painter.setClipRect(stageRectIn(area), Qt::IntersectClip);
    renderer_->render(*stage_, painter, t, renderOptions_);
    painter.restore();
}

void Player::renderInto(QImage& img) {
    Rgba bg = movie_ ? movie_->backgroundColor() : Rgba{255, 255, 255, 255};
    img.fill(QColor(bg.r, bg.g, bg.b));
    QPainter p(&img);
    render(p, QRectF(QPointF(0, 0), QSizeF(img.size())));
}

QImage Player::renderImage(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    renderInto(img);
    return img;
}

uint64_t Player::renderVersion() const {
    if (!stage_) return 0;
    // Both counters only grow; their sum changes whenever either does.
    return stage_->root().version() + stage_->actionsRun();
}

QRect Player::pendingDamage(const QRectF& area) {
    if (!stage_) return {};
    if (backStage_ != stage_.get()) {
        damage_->reset();
        pendingAll_ = true;
    }
    if (backVersion_ != renderVersion()) {
        bool everything = false;
        Rect d = damage_->update(*stage_, everything);
        pendingAll_ |= everything;
        pending_ = unite(pending_, d);
    }
    QRectF target = stageRectIn(area);
    if (pendingAll_) return target.toAlignedRect();
    if (isEmpty(pending_)) return {};
    QTransform t = showAllTransform(movie_->header().frameSize, area);
    QRectF dev =
        t.mapRect(QRectF(pending_.xMin, pending_.yMin, pending_.width(), pending_.height()));
    return dev.toAlignedRect().adjusted(-1, -1, 1, 1) & target.toAlignedRect();
}

bool Player::paintCached(QPainter& painter, const QRectF& area) {
    if (!stage_) return false;
    QRectF target = stageRectIn(area);
    QSize size = target.size().toSize();
    if (size.isEmpty()) return false;
    if (backBuffer_.size() != size) {
        backBuffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        pendingAll_ = true;
    }
    QRect dirty = pendingDamage(area);
    bool rendered = !dirty.isEmpty();
    if (rendered) {
        QRect local = dirty.translated(-target.topLeft().toPoint()) & backBuffer_.rect();
        if (pendingAll_ || local.width() * local.height() * 2 > size.width() * size.height()) {
            renderInto(backBuffer_);
        } else {
            Rgba bg = movie_->backgroundColor();
            QPainter p(&backBuffer_);
            p.setClipRect(local);
            p.fillRect(local, QColor(bg.r, bg.g, bg.b));
            render(p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
    }
    backVersion_ = renderVersion();
    backStage_ = stage_.get();
    pending_ = emptyRect();
    pendingAll_ = false;
    painter.drawImage(target.topLeft(), backBuffer_);
    return rendered;
}

QPointF Player::toStageTwips(QPointF pos, const QRectF& area) const {
    if (!movie_) return {};
    auto inv = showAllTransform(movie_->header().frameSize, area).inverted();
    return inv.map(pos);
}

void Player::mouseMove(QPointF pos, const QRectF& area) {
    if (!stage_ || !started_) return;
    QPointF t = toStageTwips(pos, area);
    stage_->mouseMove(t.x(), t.y());
}

void Player::mouseDown(QPointF pos, const QRectF& area, int virtualKey) {
    if (!stage_ || !started_) return;
    if (virtualKey != 1) return stage_->otherMouseButton(virtualKey, true);
    QPointF t = toStageTwips(pos, area);
    stage_->mouseDown(t.x(), t.y());
}

void Player::mouseUp(QPointF pos, const QRectF& area, int virtualKey) {
    if (!stage_ || !started_) return;
    if (virtualKey != 1) return stage_->otherMouseButton(virtualKey, false);
    QPointF t = toStageTwips(pos, area);
    stage_->mouseUp(t.x(), t.y());
}

void Player::mouseDoubleClick(QPointF pos, const QRectF& area) {
    if (!stage_ || !started_ || !scriptHost_) return;
    const QPointF t = toStageTwips(pos, area);
    scriptHost_->pointerDoubleClicked(t.x(), t.y());
}

void Player::mouseWheel(int lines) {
    if (stage_ && started_) stage_->mouseWheel(lines);
}

void Player::keyDown(int code, int ch) {
    if (stage_ && started_) stage_->keyDown(code, ch);
}

void Player::keyUp(int code, int ch) {
    if (stage_ && started_) stage_->keyUp(code, ch);
}

void Player::textInput(char32_t codepoint) {
    if (stage_ && started_) stage_->textInput(codepoint);
}

void Player::textControl(TextControl code) {
    if (stage_ && started_) stage_->textControl(code);
}

QString Player::clipboardText() const {
    return scriptHost_ ? QString::fromStdString(scriptHost_->clipboardText()) : QString();
}

void Player::setClipboardText(const QString& text) {
    if (scriptHost_) scriptHost_->setClipboardText(text.toStdString());
}

bool Player::cursorOverButton() const { return stage_ && stage_->overButton(); }

bool Player::pointerHidden() const { return scriptHost_ && scriptHost_->pointerHidden(); }

void Player::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    if (soundHost_) soundHost_->setVolume(masterVolume());
}

void Player::setVolumeCeiling(int ceiling) {
    volumeCeiling_ = std::clamp(ceiling, 0, 100);
    if (soundHost_) soundHost_->setVolume(masterVolume());
}

}  // namespace swf
