#include "script_engine.h"

#include <QDateTime>
#include <cstdio>

#include "display_clip.h"
#include "display_clip_glue.h"
#include "script_sound_port.h"
#include "text_extent.h"
#include "script_entry.h"
#include "swf/avm1/array_object.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/timers.h"
#include "swf/avm1/vm.h"
#include "swf/avm1/builtins/sound_state.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

// Ties a display object to its script object; clears the registry entry when
// the display object goes away first.
struct ScriptEngine::Link : DisplayObject::HostData {
    Link(DisplayClip* c, std::weak_ptr<std::unordered_set<DisplayClip*>> reg)
        : clip(c), registry(std::move(reg)) {}
    ~Link() override {
        if (auto r = registry.lock()) {
            r->erase(clip);
            clip->detach();
        }
    }
    DisplayClip* clip;
    std::weak_ptr<std::unordered_set<DisplayClip*>> registry;
};

namespace {

// Event methods (onEnterFrame, onLoad, onPress...) came with SWF 6: a clip
// of a SWF 5 movie hears its onClipEvent blocks only, whatever functions
// scripts stored on it. The clip's own movie decides, so a newer movie
// loaded into an older one hears them.
bool hearsEventMethods(const DisplayObject& target) {
    return target.kind() != DisplayKind::MovieClip ||
           static_cast<const MovieClip&>(target).dictionary().swfVersion() >= 6;
}

QString methodForEvent(ClipEvent ev) {
    switch (ev) {
    case ClipEventLoad: return QStringLiteral("onLoad");
    case ClipEventEnterFrame: return QStringLiteral("onEnterFrame");
    case ClipEventUnload: return QStringLiteral("onUnload");
    case ClipEventMouseMove: return QStringLiteral("onMouseMove");
    case ClipEventMouseDown: return QStringLiteral("onMouseDown");
    case ClipEventMouseUp: return QStringLiteral("onMouseUp");
    case ClipEventData: return QStringLiteral("onData");
    case ClipEventPress: return QStringLiteral("onPress");
    case ClipEventRelease: return QStringLiteral("onRelease");
    case ClipEventReleaseOutside: return QStringLiteral("onReleaseOutside");
    case ClipEventRollOver: return QStringLiteral("onRollOver");
    case ClipEventRollOut: return QStringLiteral("onRollOut");
    case ClipEventDragOver: return QStringLiteral("onDragOver");
    case ClipEventDragOut: return QStringLiteral("onDragOut");
    default: return {};
    }
}

// The log is UTF-8: a lone surrogate half (String.fromCharCode(0xD801))
// becomes the replacement character, as the reference player writes it.
std::string toLogText(const QString& line) {
    QString s = line.endsWith(u'\n') ? line.left(line.size() - 1) : line;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            s[i] = QChar(0xFFFD);
        }
    }
    return s.toStdString();
}

}  // namespace

ScriptEngine::ScriptEngine(EngineOptions options)
    : options_(options), live_(std::make_shared<std::unordered_set<DisplayClip*>>()), keys_(256, false) {}

ScriptEngine::~ScriptEngine() {
    if (vm_) builtins::flushSharedObjects(*vm_);
    // The display objects may outlive the engine; make their links inert.
    live_.reset();
}

void ScriptEngine::movieLoaded(Stage& stage) {
    if (vm_) builtins::flushSharedObjects(*vm_);
    stage_ = &stage;
    ScriptLimits limits;
    limits.frameBudget = std::chrono::milliseconds(
        static_cast<long long>(std::max(0.05, options_.scriptTimeoutSeconds) * 1000.0));
    vm_ = std::make_unique<Vm>(stage.movie().swfVersion(), limits);
    VmHost& host = vm_->host();
    host.log = [this](const QString& line) { stage_->trace(toLogText(line)); };
    host.fsCommand = [this](const QString& cmd, const QString& args) {
        if (cmd == QStringLiteral("__stopSounds")) {
            stage_->stopAllSounds();
        } else if (cmd.startsWith(QStringLiteral("__"))) {
            // getURL, loadMovie, loadVariables: no browser and no network here.
            std::fprintf(stderr, "avm1: %s ignored: %s\n", qPrintable(cmd.mid(2)),
                         qPrintable(QString(args).replace(u'\n', u' ')));
        } else {
            stage_->fsCommand(cmd.toStdString(), args.toStdString());
        }
    };
    host.timerMs = [this] { return timeMs_; };
    if (options_.startEpochMs) host.epochMs = [this] { return *options_.startEpochMs + timeMs_; };
    if (options_.utcOffsetMinutes) host.timezoneOffsetMinutes = [this](double) { return *options_.utcOffsetMinutes; };
    host.level = [this](int n) -> ClipObject* {
        if (n == 0) return root_;
        MovieClip* level = stage_->level(n);
        return level ? clipFor(level) : nullptr;
    };
    host.keyIsDown = [this](int code) { return keyIsDown(code); };
    host.lastKeyCode = [this] { return lastKey_; };
    host.lastCharCode = [this] { return lastChar_; };
    host.keyIsToggled = [this](int code) { return (code == 20 && toggled_[1]) || (code == 144 && toggled_[0]); };
    host.focus = [this] { return focusPath(); };
    host.setFocus = [this](const Value& target) { return setFocus(target); };
    host.setClipboard = [this](const QString& text) { clipboard_ = text; };
    host.pointerVisible = [this](bool visible) { pointerHidden_ = !visible; };
    host.stageWidth = [this] { return stage_->movie().header().frameSize.width() / 20.0; };
    host.stageHeight = [this] { return stage_->movie().header().frameSize.height() / 20.0; };
    host.viewportWidth = [this] { return stage_->viewportWidth(); };
    host.viewportHeight = [this] { return stage_->viewportHeight(); };
    host.withAudio = options_.withAudio;
    host.sharedObjectFolder = options_.sharedObjectFolder;
    host.classKey = [this](ClipObject* base, const QString& symbol) { return classKeyFor(base, symbol); };
    host.loadMovie = [this](const Value& target, const QString& url, Object* loader) {
        return queueLoad(target, url, loader);
    };
    // A bitmap exported under that linkage name from the main movie.
    host.loadBitmap = [this](const QString& linkage) -> std::shared_ptr<BitmapPixels> {
        if (!options_.decodeBitmap || !stage_) return nullptr;
        const MovieDefinition& movie = stage_->movie();
        const auto id = movie.exportedId(linkage.toStdString());
        const Character* ch = id ? movie.character(*id) : nullptr;
        if (!ch || ch->kind != CharacterKind::Bitmap || !ch->bitmap) return nullptr;
        return options_.decodeBitmap(*ch->bitmap);
    };
    host.drawClip = [this](BitmapPixels& target, ClipObject* source, const BitmapDrawRequest& request) {
        auto* clip = dynamic_cast<DisplayClip*>(source);
        DisplayObject* o = clip ? clip->display() : nullptr;
        if (!o || !options_.drawObject || !stage_) return false;
        options_.drawObject(target, *stage_, *o, request);
        return true;
    };
    sound_ = std::make_unique<ScriptSoundPort>(stage);
    host.sound = sound_.get();
    host.measureTextExtent = [this](Object* format, const QString& text, double wrapWidth, TextExtent& out) {
        return stage_ && measureTextExtent(*stage_, *vm_, format, text, wrapWidth, out);
    };
    host.loadData = [this](Object* receiver, const QString& url) { return queueDataLoad(receiver, Value(), url); };
    host.loadVariables = [this](const Value& target, const QString& url) {
        return queueDataLoad(nullptr, target, url);
    };
    if (options_.quality) {
        static const char16_t* const names[] = {u"LOW", u"MEDIUM", u"HIGH", u"BEST"};
        const int q = std::clamp(options_.quality(), 0, 3);
        vm_->settings().quality = QString::fromUtf16(names[q]);
    }
    vm_->setRootProvider([this](Tracer& t) {
        if (live_) {
            for (DisplayClip* c : *live_) t.mark(c);
        }
        t.mark(root_);
        t.mark(dragged_);
        markLoads(t);
    });
    root_ = clipFor(&stage.root());
    vm_->beginFrame();
}

DisplayClip* ScriptEngine::clipFor(DisplayObject* obj) {
    if (!obj || !vm_) return nullptr;
    if (auto* link = dynamic_cast<Link*>(obj->hostData())) return link->clip;
    return makeClip(*obj);
}

DisplayClip* ScriptEngine::makeClip(DisplayObject& obj) {
    Object* proto = nullptr;
    // A clip is an instance of the classes of the movie it comes from.
    Prototypes& protos = vm_->protosFor(stage_ ? glue::homeOf(&obj, *stage_).swfVersion() : vm_->swfVersion());
    switch (obj.kind()) {
    case DisplayKind::MovieClip: proto = protos.movieClip; break;
    case DisplayKind::Button: proto = protos.button; break;
    case DisplayKind::EditText: proto = protos.textField; break;
    case DisplayKind::Video: proto = protos.video; break;
    default: return nullptr;
    }
    auto* clip = vm_->heap().make<DisplayClip>(proto, *this, obj.shared_from_this());
    obj.setHostData(std::make_unique<Link>(clip, live_));
    live_->insert(clip);
    if (obj.kind() == DisplayKind::EditText) {
        // A text field broadcasts its events (onChanged, onScroller, ...)
        // and starts as its own first listener.
        ArrayObject* listeners = vm_->newArray();
        listeners->push(*vm_, Value(clip));
        clip->define(*vm_, QStringLiteral("_listeners"), Value(listeners), DontEnum);
    }
    return clip;
}

void ScriptEngine::objectCreated(DisplayObject& obj) {
    if (!vm_) return;
    runScriptEntry(*vm_, [&] { setUpObject(obj); });
}

void ScriptEngine::setUpObject(DisplayObject& obj) {
    DisplayClip* clip = clipFor(&obj);
    if (!clip) return;
    if (const DisplayObject* p = obj.parent(); p && (p->pendingRemoval() || p->removed())) clip->setBornUnloading();
    // Unnamed clips, buttons and fields of the timeline are called instance1,
    // instance2, ...; one given a name keeps it, "" too (scripts always give one).
    // A video object stays nameless (for..in does not list it).
    if (!obj.named() && obj.kind() != DisplayKind::Video) obj.setName("instance" + std::to_string(++instanceCounter_));
    if (obj.kind() == DisplayKind::EditText) {
        initializeTextVariable(*clip);
        return;
    }
    if (obj.kind() != DisplayKind::MovieClip) return;
    Object* init = pendingInit_;
    pendingInit_ = nullptr;
    const QString key = clip->classKey();
    Object* ctor = key.isEmpty() ? nullptr : vm_->registeredClass(key);
    if (ctor) {
        const Value proto = ctor->get(*vm_, QStringLiteral("prototype"));
        if (proto.isObject()) clip->setProto(proto.asObject());
    }
    if (obj.placedByScript()) {
        // Clips made by script are set up inside the call that made them,
        // once frame 1 is built (scriptClipPlaced): the init object's
        // properties (its _width/_height need the clip's bounds), then
        // onConstruct and the class, so a constructor sees the clip's
        // children and its stop() keeps frame 1 on show.
        if (init) placedInits_.emplace_back(&obj, init);
        return;
    }
    // Timeline clips: their initialize clip events, then onConstruct and the
    // registered class, all ahead of the frame's ordinary actions and of the
    // children frame 1 is about to make (a parent's class runs before its
    // children's). Construct clip events wait for those children's own
    // events (timelineClipBuilt).
    queueTimelineClipEvents(obj, ClipEventInitialize);
    if (ctor || clip->has(*vm_, QStringLiteral("onConstruct"))) {
        ActionRequest r;
        r.kind = ActionRequest::Kind::Host;
        r.target = obj.shared_from_this();
        r.hostTag = kHostConstruct;
        stage_->queueAction(std::move(r), ActionPriority::Init);
    }
}

void ScriptEngine::queueTimelineClipEvents(DisplayObject& obj, uint32_t event) {
    const ClipActions* ca = obj.clipActions();
    if (!ca) return;
    for (const ClipActionRecord& rec : ca->records) {
        // A record for both events runs once, with the earlier one.
        const bool match = event == ClipEventInitialize
                               ? (rec.events & ClipEventInitialize) != 0
                               : (rec.events & (ClipEventInitialize | ClipEventConstruct)) == ClipEventConstruct;
        if (!match) continue;
        ActionRequest r;
        r.kind = ActionRequest::Kind::ClipEvent;
        r.target = obj.shared_from_this();
        r.actions = rec.actions;
        r.event = ClipEventInitialize;
        r.swfVersion = stage_->movie().swfVersion();
        stage_->queueAction(std::move(r), ActionPriority::Init);
    }
}

void ScriptEngine::timelineClipBuilt(DisplayObject& obj) {
    if (!vm_ || obj.kind() != DisplayKind::MovieClip || obj.placedByScript()) return;
    queueTimelineClipEvents(obj, ClipEventConstruct);
}

void ScriptEngine::scriptClipPlaced(DisplayObject& obj) {
    Object* init = nullptr;
    for (auto it = placedInits_.begin(); it != placedInits_.end(); ++it) {
        if (it->first != &obj) continue;
        init = it->second;
        placedInits_.erase(it);
        break;
    }
    if (obj.kind() != DisplayKind::MovieClip || obj.removed()) return;
    DisplayClip* clip = clipFor(&obj);
    if (!clip) return;
    if (init) {
        std::vector<QString> keys;
        init->enumerableKeys(*vm_, keys);
        // Oldest property first: the reverse of for..in order.
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) clip->set(*vm_, *it, init->get(*vm_, *it));
        if (obj.removed()) return;
    }
    // A duplicate carries its source's clip actions: their initialize and
    // construct events run inside the duplicateMovieClip call.
    if (const ClipActions* ca = obj.clipActions()) {
        for (const ClipActionRecord& rec : ca->records) {
            if (!(rec.events & (ClipEventInitialize | ClipEventConstruct))) continue;
            vm_->runActions(vm_->codeFor(rec.actions.data(), rec.actions), clip);
            if (obj.removed()) return;
        }
    }
    construct(*clip);
}

void ScriptEngine::construct(DisplayClip& clip) {
    // onConstruct first (its exceptions are its own), then the class.
    Value onConstruct;
    if (clip.lookup(*vm_, QStringLiteral("onConstruct"), onConstruct) && onConstruct.isObject()) vm_->runHandler(onConstruct, Value(&clip), {});
    const QString key = clip.classKey();
    Object* ctor = key.isEmpty() ? nullptr : vm_->registeredClass(key);
    if (!ctor || !ctor->asFunction()) return;
    clip.define(*vm_, QStringLiteral("__constructor__"), Value(ctor), DontEnum);
    if (vm_->swfVersion() < 7) clip.define(*vm_, QStringLiteral("constructor"), Value(ctor), DontEnum);
    const Value proto = ctor->get(*vm_, QStringLiteral("prototype"));
    try {
        vm_->callFunction(ctor->asFunction(), Value(&clip), {}, true, proto.asObject());
    } catch (ScriptException& e) {
        vm_->warn(QStringLiteral("Uncaught exception, ") + vm_->primitiveToString(e.value));
    }
}

void ScriptEngine::initializeTextVariable(DisplayClip& clip) {
    clip.readDefinedText();
    if (clip.variableName().isEmpty()) return;
    // A new field takes its variable's text, held by a clip or not; one bound
    // to a variable that does not exist yet gives it its text, when it has any.
    if (!clip.syncBoundText(*vm_, true)) {
        const QString text = clip.fieldText();
        if (!text.isEmpty()) clip.writeVariable(*vm_, Value(text));
    }
}

void ScriptEngine::objectRemoved(DisplayObject& obj) {
    // The script object stays rooted while the display object exists (its
    // link holds it); only then may the collector take it.
    if (sound_ && obj.kind() == DisplayKind::MovieClip) sound_->ownerRemoved(obj);
    if (auto* link = dynamic_cast<Link*>(obj.hostData())) {
        if (dragged_ == link->clip) dragged_ = nullptr;
        link->clip->rememberPath();
    }
}

void ScriptEngine::runActions(const ActionRequest& r) {
    if (!vm_) return;
    runScriptEntry(*vm_, [&] { runRequest(r); });
}

void ScriptEngine::runRequest(const ActionRequest& r) {
    DisplayObject* target = r.target.get();
    switch (r.kind) {
    case ActionRequest::Kind::Frame:
    case ActionRequest::Kind::ClipEvent:
    case ActionRequest::Kind::Init:
    case ActionRequest::Kind::Button: {
        DisplayObject* scope = target;
        if (r.kind == ActionRequest::Kind::Button && scope) scope = scope->removed() ? nullptr : scope->parent();
        // Init actions run on the root of the movie they came in: the stage's,
        // or the clip a loaded movie went into.
        if (r.kind == ActionRequest::Kind::Init && !scope) scope = &stage_->root();
        if (!scope) return;
        // Frame scripts of a clip that left the stage do not run; its unload
        // handler still does.
        if ((scope->removed() || scope->pendingRemoval()) && r.kind != ActionRequest::Kind::Init &&
            !(r.kind == ActionRequest::Kind::ClipEvent && r.event == ClipEventUnload))
            return;
        DisplayClip* clip = clipFor(scope);
        if (!clip) return;
        ActionCodePtr code = r.kind == ActionRequest::Kind::Frame ? clip->frameCode(r.actions) : nullptr;
        if (!code) code = vm_->codeFor(r.actions.data(), std::vector<std::uint8_t>(r.actions.begin(), r.actions.end()));
        vm_->runActions(code, clip);
        return;
    }
    case ActionRequest::Kind::Host: {
        DisplayClip* clip = clipFor(target);
        if (!clip) return;
        if (r.hostTag == kHostConstruct) {
            construct(*clip);
            return;
        }
        if (r.hostTag == kHostMethod) {
            const QString method = methodForEvent(static_cast<ClipEvent>(r.event));
            if (method.isEmpty()) return;
            if ((target->removed() || target->pendingRemoval()) && r.event != ClipEventUnload)
                return;
            // Event handlers are looked up as they are, never through __resolve.
            Value fn;
            if (clip->lookup(*vm_, method, fn) && fn.isObject()) vm_->runHandler(fn, Value(clip), {});
        }
        return;
    }
    }
}

void ScriptEngine::queueMethod(DisplayObject& target, ClipEvent event) {
    const QString method = methodForEvent(event);
    if (method.isEmpty()) return;
    DisplayClip* clip = clipFor(&target);
    if (!clip) return;
    if (!hearsEventMethods(target)) return;
    // A script-made clip's load event comes before its constructor, which
    // may still give it an onLoad: look for the handler when it runs.
    const bool constructorPending = event == ClipEventLoad && target.placedByScript();
    if (!constructorPending && !clip->has(*vm_, method)) return;
    ActionRequest r;
    r.kind = ActionRequest::Kind::Host;
    r.target = target.shared_from_this();
    r.event = event;
    r.hostTag = kHostMethod;
    stage_->queueAction(std::move(r));
}

void ScriptEngine::clipEvent(DisplayObject& target, ClipEvent event, uint8_t keyCode) {
    if (!vm_) return;
    if (event == ClipEventUnload) {
        if (auto* link = dynamic_cast<Link*>(target.hostData()); link && link->clip->bornUnloading()) return;
    }
    stage_->queueClipActions(target, event, keyCode);
    // Key handlers of clips need the keyboard focus; only clip events hear keys.
    if (event == ClipEventKeyDown || event == ClipEventKeyUp) return;
    runScriptEntry(*vm_, [&] { queueMethod(target, event); });
}

void ScriptEngine::frameFinished(double frameMs) {
    if (!vm_) return;
    timeMs_ += frameMs;
    runScriptEntry(*vm_, [&] {
        vm_->timers().run(*vm_, timeMs_);
        processLoads();
        builtins::dispatchSoundEvents(*vm_);
        updateDrag();
        // autoSize fields follow their bound variables, whoever changed them.
        for (DisplayClip* clip : *live_) {
            if (clip->kind() == ClipObject::Kind::TextField) clip->fitField();
        }
    });
    // Collect between frames, where no activation is live.
    if (++framesSinceCollect_ >= 30 || vm_->heap().allocatedSinceCollect() > 50000) {
        vm_->collectGarbage();
        framesSinceCollect_ = 0;
    }
    vm_->beginFrame();
}

void ScriptEngine::timePassed(double ms) {
    if (!vm_) return;
    timeMs_ += ms;
    runScriptEntry(*vm_, [&] { vm_->timers().run(*vm_, timeMs_); });
}

void ScriptEngine::mouseEvent(MouseEventKind kind, double, double, int wheelDelta) {
    if (!vm_) return;
    runScriptEntry(*vm_, [&] {
        updateDrag();
        if (kind == MouseEventKind::Move) dragFieldSelection();
        QString name;
        std::vector<Value> args{Value()};
        switch (kind) {
        case MouseEventKind::Move: name = QStringLiteral("onMouseMove"); break;
        case MouseEventKind::Down: name = QStringLiteral("onMouseDown"); break;
        case MouseEventKind::Up: name = QStringLiteral("onMouseUp"); break;
        case MouseEventKind::Wheel: {
            // onMouseWheel(delta, scrollTarget): the topmost clip under the pointer.
            name = QStringLiteral("onMouseWheel");
            args.push_back(Value(wheelDelta));
            DisplayObject* under = clipUnder(stage_->root(), nullptr, stage_->mouseX(), stage_->mouseY());
            DisplayClip* target = under ? clipFor(under) : nullptr;
            args.push_back(target ? Value(static_cast<Object*>(target)) : Value());
            break;
        }
        }
        args[0] = Value(name);
        broadcast(QStringLiteral("Mouse"), args);
        if (kind == MouseEventKind::Wheel) wheelOverField(wheelDelta);
    });
}

void ScriptEngine::keyEvent(bool down, int keyCode, int charCode) {
    if (!vm_) return;
    if (keyCode >= 0 && keyCode < static_cast<int>(keys_.size())) {
        // Caps Lock (20) and Num Lock (144) turn on and off with each press.
        if (down && !keys_[keyCode] && (keyCode == 20 || keyCode == 144)) toggled_[keyCode == 20] ^= true;
        keys_[keyCode] = down;
    }
    // getCode and getAscii answer for the last key pressed or released.
    lastKey_ = keyCode;
    lastChar_ = charCode;
    const Value args[] = {Value(down ? QStringLiteral("onKeyDown") : QStringLiteral("onKeyUp"))};
    runScriptEntry(*vm_, [&] { broadcast(QStringLiteral("Key"), args); });
    focusedKeyEvent(down, keyCode);
    if (down && keyCode == 9) tabFocus(keyIsDown(16));
}

void ScriptEngine::broadcast(const QString& global, std::span<const Value> args) {
    for (Object* g : vm_->allGlobals()) {
        Object* source = g->get(*vm_, global).asObject();
        if (!source) continue;
        vm_->runHandler(source->get(*vm_, QStringLiteral("broadcastMessage")), Value(source), args);
    }
}

QString ScriptEngine::classKeyFor(ClipObject* base, const QString& symbol) const {
    // Keyed as the movie of the code that asks reads names.
    auto* clip = dynamic_cast<DisplayClip*>(base);
    const MovieDefinition* movie = clip ? clip->homeMovie() : nullptr;
    if (!movie && stage_) movie = &stage_->movie();
    return DisplayClip::classKeyOf(symbol, movie ? movie->swfVersion() : vm_->swfVersion());
}

bool ScriptEngine::keyIsDown(int code) const {
    // Virtual keys 1, 2 and 4 are the left, right and middle mouse buttons.
    if ((code == 1 || code == 2 || code == 4) && stage_) return stage_->mouseButtonDown(code);
    return code >= 0 && code < static_cast<int>(keys_.size()) && keys_[code];
}

bool ScriptEngine::hasUnloadHandler(const MovieClip& clip) const {
    if (!vm_) return false;
    auto* link = dynamic_cast<Link*>(clip.hostData());
    bool has = false;
    if (link && hearsEventMethods(clip))
        runScriptEntry(*vm_, [&] { has = link->clip->has(*vm_, QStringLiteral("onUnload")); });
    return has;
}

bool ScriptEngine::clipIsButton(const MovieClip& clip) const {
    if (!vm_) return false;
    // onClipEvent(press) & co. make a clip catch the mouse like a button.
    constexpr uint32_t buttonEvents = ClipEventPress | ClipEventRelease | ClipEventReleaseOutside |
                                      ClipEventRollOver | ClipEventRollOut | ClipEventDragOver |
                                      ClipEventDragOut;
    if (const ClipActions* ca = clip.clipActions(); ca && (ca->allEvents & buttonEvents)) return true;
    auto* link = dynamic_cast<Link*>(clip.hostData());
    if (!link || !hearsEventMethods(clip)) return false;
    static const char16_t* const handlers[] = {u"onPress",   u"onRelease", u"onReleaseOutside",
                                               u"onRollOver", u"onRollOut", u"onDragOver",
                                               u"onDragOut"};
    bool handles = false;
    runScriptEntry(*vm_, [&] {
        for (const char16_t* h : handlers) {
            if (link->clip->has(*vm_, QString::fromUtf16(h))) {
                handles = true;
                return;
            }
        }
    });
    return handles;
}

const DisplayObject* ScriptEngine::hitAreaOf(const MovieClip& clip) const {
    if (!vm_) return nullptr;
    auto* link = dynamic_cast<Link*>(clip.hostData());
    if (!link) return nullptr;
    // Only a live display object serves: null, undefined, a removed clip or any
    // other value leaves the clip's own content as its hit area.
    const DisplayObject* area = nullptr;
    runScriptEntry(*vm_, [&] {
        Object* o = link->clip->get(*vm_, QStringLiteral("hitArea")).asObject();
        auto* dc = o ? dynamic_cast<DisplayClip*>(o) : nullptr;
        if (dc && !dc->removed()) area = dc->display();
    });
    return area && !area->removed() ? area : nullptr;
}

std::optional<std::string> ScriptEngine::boundText(const EditTextObject& field) {
    if (!vm_) return std::nullopt;
    auto* link = dynamic_cast<Link*>(field.hostData());
    if (!link) return std::nullopt;
    // The field's own text follows the variable: it is what is drawn.
    try {
        link->clip->syncBoundText(*vm_, false);
    } catch (...) {
    }
    return std::nullopt;
}

DisplayObject* ScriptEngine::clipUnder(DisplayObject& obj, const DisplayObject* skip, double x, double y) {
    if (&obj == skip || !obj.visible() || obj.removed()) return nullptr;
    if (obj.kind() != DisplayKind::MovieClip) {
        return stage_->hitTestPoint(obj, x, y, true) ? obj.parent() : nullptr;
    }
    auto& mc = static_cast<MovieClip&>(obj);
    const auto& items = mc.children().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->second->clipDepth() > 0) continue;
        if (DisplayObject* hit = clipUnder(*it->second, skip, x, y)) return hit;
    }
    // Under its children, the clip's own script drawing is its content too.
    return stage_->drawingHitAt(mc, x, y) ? &mc : nullptr;
}

QString ScriptEngine::dropTarget(const DisplayClip* clip) {
    if (!stage_ || !clip) return {};
    if (clip != dragged_) return clip == lastDragged_ ? lastDropTarget_ : QString();
    DisplayObject* under = clipUnder(stage_->root(), clip->display(), stage_->mouseX(), stage_->mouseY());
    DisplayClip* c = under ? clipFor(under) : nullptr;
    return c ? c->slashPath() : QString();
}

void ScriptEngine::setDragged(DisplayClip* clip, bool lockCenter, std::optional<QRectF> bounds) {
    if (dragged_ && dragged_ != clip) {
        lastDropTarget_ = dropTarget(dragged_);
        lastDragged_ = dragged_;
    }
    dragged_ = clip;
    dragLockCenter_ = lockCenter;
    dragBounds_ = bounds;
    dragOffsetX_ = dragOffsetY_ = 0;
    if (clip && !lockCenter && stage_) {
        // Keep the grab point under the pointer.
        ClipObject* parent = clip->parentClip();
        QPointF mouse(stage_->mouseX() / 20.0, stage_->mouseY() / 20.0);
        if (parent) mouse = parent->globalToLocal(mouse);
        const Affine m = clip->matrix();
        dragOffsetX_ = m.tx - mouse.x();
        dragOffsetY_ = m.ty - mouse.y();
    }
    updateDrag();
}

void ScriptEngine::updateDrag() {
    if (!dragged_ || !stage_ || dragged_->removed()) return;
    ClipObject* parent = dragged_->parentClip();
    QPointF p(stage_->mouseX() / 20.0, stage_->mouseY() / 20.0);
    if (parent) p = parent->globalToLocal(p);
    double x = p.x() + dragOffsetX_;
    double y = p.y() + dragOffsetY_;
    if (dragBounds_) {
        const QRectF b = dragBounds_->normalized();
        x = std::clamp(x, b.left(), b.right());
        y = std::clamp(y, b.top(), b.bottom());
    }
    Affine m = dragged_->matrix();
    m.tx = x;
    m.ty = y;
    dragged_->setMatrix(m);
}

}  // namespace swf::avm1
