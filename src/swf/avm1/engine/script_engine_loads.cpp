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

DisplayClip* ScriptEngine::loadTargetClip(const Value& target) {
    // A level: a number, or "_levelN".
    int level = -1;
    if (target.isNumber()) {
        level = vm_->toInt32(target);
    } else if (target.isString() && target.asString().startsWith(QStringLiteral("_level"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = target.asString().mid(6).toInt(&ok);
        if (ok) level = n;
    }
    if (level >= 0) {
        if (level == 0) return root_;
        vm_->warn(QStringLiteral("Movies in _level%1 are not supported; the movie stays unloaded.").arg(level));
        return nullptr;
    }
    return dynamic_cast<DisplayClip*>(builtins::resolveClip(*vm_, target));
}

void ScriptEngine::broadcastLoadEvent(Object* loader, const QString& event, std::vector<Value> args) {
    if (!loader) return;
    args.insert(args.begin(), Value(event));
    vm_->runHandler(loader->get(*vm_, QStringLiteral("broadcastMessage")), Value(loader), args);
}

void ScriptEngine::processLoads() {
    // The movies loaded a frame ago have run their first frame now.
    std::vector<LoadedClip> inited;
    inited.swap(awaitingInit_);
    for (const LoadedClip& l : inited) {
        if (l.clip->display()) broadcastLoadEvent(l.loader, QStringLiteral("onLoadInit"), {Value(l.clip)});
    }
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (const PendingLoad& p : loads) {
        DisplayClip* clip = loadTargetClip(p.target);
        MovieClip* mc = clip ? clip->movieClip() : nullptr;
        if (!mc) continue;
        if (p.url.isEmpty()) {
            stage_->unloadMovie(*mc);
        } else if (const MovieDefinition* movie = stage_->loadMovieInto(*mc, p.url.toStdString())) {
            // The clip's variables belonged to what it showed before.
            clip->properties().clear();
            clip->setProto(vm_->protos().movieClip);
            const double bytes = movie->header().declaredLength;
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadStart"), {Value(clip)});
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadProgress"), {Value(clip), Value(bytes), Value(bytes)});
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadComplete"), {Value(clip), Value(0)});
            awaitingInit_.push_back({clip, p.loader});
        } else {
            // No network and no such file: the clip keeps what it shows.
            std::fprintf(stderr, "avm1: cannot load %s\n", qPrintable(p.url));
            broadcastLoadEvent(p.loader, QStringLiteral("onLoadError"),
                               {Value(clip), Value(QStringLiteral("URLNotFound")), Value(0)});
        }
    }
}

void ScriptEngine::markLoads(Tracer& tracer) {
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
