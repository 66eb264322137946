// loadMovie, unloadMovie and MovieClipLoader: the requests scripts make during a
// frame are done at its end, from local files only (the stage's loader).

#include "display_clip.h"
#include "script_engine.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/gc.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

namespace {

// More requests than this in one frame are dropped: a script asking in a loop.
constexpr std::size_t kMaxLoadsPerFrame = 64;

}  // namespace

bool ScriptEngine::queueLoad(const Value& target, const QString& url, Object* loader) {
    if (pendingLoads_.size() >= kMaxLoadsPerFrame) return false;
    pendingLoads_.push_back({target, url, loader});
    return true;
}

int ScriptEngine::loadTargetLevel(const Value& target) const {
    // A level: a number, or "_levelN".
    if (target.isNumber()) {
        const double n = target.asNumber();
        // Levels past this are far beyond any movie (and out of int range).
        if (!(n >= 0) || n > double(1 << 20)) return -1;
        return int(n);
    }
    if (target.isString() && target.asString().startsWith(QStringLiteral("_level"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = target.asString().mid(6).toInt(&ok);
        if (ok && n >= 0) return n;
    }
    return -1;
}

DisplayClip* ScriptEngine::loadTargetClip(const Value& target, bool make) {
    const int level = loadTargetLevel(target);
    if (level == 0) return root_;
    if (level > 0) {
        // A movie loaded into a level that is not there yet makes it.
        MovieClip* clip = make ? stage_->makeLevel(level) : stage_->level(level);
        return clip ? clipFor(clip) : nullptr;
    }
    return dynamic_cast<DisplayClip*>(builtins::resolveClip(*vm_, target));
}

void ScriptEngine::broadcastLoadEvent(Object* loader, const QString& event, std::vector<Value> args) {
    if (!loader) return;
    args.insert(args.begin(), Value(event));
    vm_->runHandler(loader->get(*vm_, QStringLiteral("broadcastMessage")), Value(loader), args);
}

void ScriptEngine::processLoads() {
    processDataLoads();
    // The movies loaded a frame ago have run their first frame now.
    std::vector<LoadedClip> inited;
    inited.swap(awaitingInit_);
    for (const LoadedClip& l : inited) {
        if (l.clip->display()) broadcastLoadEvent(l.loader, QStringLiteral("onLoadInit"), {Value(l.clip)});
    }
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (const PendingLoad& p : loads) {
        const int level = loadTargetLevel(p.target);
        const bool newLevel = level > 0 && !stage_->level(level);
        DisplayClip* clip = loadTargetClip(p.target, !p.url.isEmpty());
        MovieClip* mc = clip ? clip->movieClip() : nullptr;
        if (!mc) continue;
        if (p.url.isEmpty() && level > 0) {
            // unloadMovieNum: the level itself goes.
            stage_->removeLevel(level);
        } else if (p.url.isEmpty()) {
            stage_->unloadMovie(*mc);
            clip->setLoadState(DisplayClip::LoadState::Unloaded);
        } else if (const MovieDefinition* movie = stage_->loadMovieInto(*mc, p.url.toStdString())) {
            // The clip's variables belonged to what it showed before.
            clip->properties().clear();
            clip->setLoadState(DisplayClip::LoadState::Shown);
            clip->setProto(vm_->protosFor(movie->header().version).movieClip);
            const double bytes = movie->header().declaredLength;
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadStart"), {Value(clip)});
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadProgress"), {Value(clip), Value(bytes), Value(bytes)});
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadComplete"), {Value(clip), Value(0)});
            awaitingInit_.push_back({clip, p.loader});
        } else {
            // No network and no such file: the clip keeps what it shows, and
            // a level made for the movie goes again.
            std::fprintf(stderr, "avm1: cannot load %s\n", qPrintable(p.url));
            if (!newLevel) clip->setLoadState(DisplayClip::LoadState::Failed, p.url);
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadError"),
                               {Value(clip), Value(QStringLiteral("URLNotFound")), Value(0)});
            if (newLevel) stage_->removeLevel(level);
        }
    }
}

bool ScriptEngine::queueDataLoad(Object* receiver, const Value& target, const QString& url) {
    if (pendingData_.size() >= kMaxLoadsPerFrame) return false;
    pendingData_.push_back({receiver, target, url});
    return true;
}

QString ScriptEngine::fileText(const std::vector<uint8_t>& bytes) const {
    const auto* p = reinterpret_cast<const char*>(bytes.data());
    const auto n = static_cast<qsizetype>(bytes.size());
    // A byte-order mark says UTF-16 or UTF-8; without one, movies of SWF 6
    // on read UTF-8 and older ones the system code page (Latin-1 here).
    if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(p + 2), (n - 2) / 2);
    if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        QString out;
        for (qsizetype i = 2; i + 1 < n; i += 2) out += QChar(char16_t(bytes[size_t(i)] << 8 | bytes[size_t(i + 1)]));
        return out;
    }
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return QString::fromUtf8(p + 3, n - 3);
    // System.useCodepage = true asks for the system code page instead, as
    // the strings of old movies are read.
    Object* system = vm_->global()->get(*vm_, QStringLiteral("System")).asObject();
    const bool codepage = system && vm_->toBoolean(system->get(*vm_, QStringLiteral("useCodepage")));
    return vm_->swfVersion() >= 6 && !codepage ? QString::fromUtf8(p, n) : QString::fromLatin1(p, n);
}

void ScriptEngine::processDataLoads() {
    std::vector<PendingData> loads;
    loads.swap(pendingData_);
    for (const PendingData& p : loads) {
        const auto bytes = stage_->readFile(p.url.toStdString());
        if (!bytes) std::fprintf(stderr, "avm1: cannot load %s\n", qPrintable(p.url));
        if (p.receiver) {
            // onData gets the text, or undefined for a file that is not there.
            Value text;
            if (bytes) {
                text = Value(fileText(*bytes));
                p.receiver->define(*vm_, QStringLiteral("_bytesLoaded"), Value(double(bytes->size())), DontEnum);
                p.receiver->define(*vm_, QStringLiteral("_bytesTotal"), Value(double(bytes->size())), DontEnum);
            }
            const Value args[] = {text};
            vm_->runHandler(p.receiver->get(*vm_, QStringLiteral("onData")), Value(p.receiver), args);
            continue;
        }
        // loadVariables: the clip gets the variables and then its data
        // event; a missing file leaves it as it was.
        DisplayClip* clip = loadTargetClip(p.target);
        if (!clip || !bytes || !clip->display()) continue;
        builtins::decodeVariables(*vm_, clip, fileText(*bytes));
        stage_->clipEvent(*clip->display(), ClipEventData);
    }
}

void ScriptEngine::markLoads(Tracer& tracer) {
    for (const PendingData& p : pendingData_) {
        tracer.mark(p.receiver);
        tracer.mark(p.target);
    }
    for (const PendingLoad& p : pendingLoads_) {
        tracer.mark(p.target);
        tracer.mark(p.loader);
    }
    for (const LoadedClip& l : awaitingInit_) {
        tracer.mark(l.clip);
        tracer.mark(l.loader);
    }
}

}  // namespace swf::avm1
