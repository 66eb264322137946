#include "swf/timeline/stage.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "swf/parse/bitmap_info.h"
#include "swf/timeline/basic_actions.h"
#include "swf/timeline/bitmap_pixels.h"
#include "swf/timeline/geometry.h"

namespace swf {

namespace {

// A timeline with one empty frame, for createEmptyMovieClip.
const Timeline& emptyTimeline() {
    static const Timeline t = [] {
        Timeline tl;
        tl.frames.emplace_back();
        return tl;
    }();
    return t;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

Stage::Stage(std::shared_ptr<const MovieDefinition> movie, const Limits& limits)
    : movie_(std::move(movie)), limits_(limits) {
    resetGotoBudget();
    root_ = std::make_shared<MovieClip>(*this, nullptr, &movie_->mainTimeline());
    root_->instanceId_ = nextInstanceId();
    registerClip(root_);
}

Stage::~Stage() = default;

namespace {

// Every loaded movie stays in memory for the stage's lifetime (clips point into
// it); a script loading new files without end stops here.
constexpr size_t kMaxLoadedMovies = 64;

}  // namespace

const MovieDefinition* Stage::loadMovieInto(MovieClip& clip, const std::string& url) {
    LoadedMovie* loaded = nullptr;
    for (LoadedMovie& m : loadedMovies_) {
        if (m.url == url) loaded = &m;
    }
    if (!loaded) {
        if (!movieLoader_ || loadedMovies_.size() >= kMaxLoadedMovies) return nullptr;
        std::shared_ptr<const MovieDefinition> movie = movieLoader_(url);
        if (!movie) return nullptr;
        loadedMovies_.push_back({url, movie, {0, movie->mainTimeline()}, {}});
        loaded = &loadedMovies_.back();
    }
    Character& c = loaded->characters[clip.characterId()];
    c.kind = CharacterKind::Sprite;
    c.id = clip.characterId();
    c.sprite = &loaded->sprite;
    c.home = loaded->movie.get();
    if (sound_) sound_->movieUnloading(clip);
    clip.replaceContent(&c);
    // The loaded movie's init actions run on the clip it went into, before its
    // first frame.
    std::vector<ActionRequest> init;
    collectInitActions(*loaded->movie, clip.shared_from_this(), init, 0);
    for (ActionRequest& r : init) queueAction(std::move(r), ActionPriority::Init);
    return loaded->movie.get();
}

const std::string& Stage::movieUrl(const MovieDefinition& movie) const {
    for (const LoadedMovie& m : loadedMovies_) {
        if (m.movie.get() == &movie) return m.url;
    }
    return movieUrl_;
}

void Stage::unloadMovie(MovieClip& clip) {
    if (emptySprite_.timeline.frames.empty()) emptySprite_.timeline.frames.resize(1);
    emptyCharacter_.kind = CharacterKind::Sprite;
    emptyCharacter_.sprite = &emptySprite_;
    if (sound_) sound_->movieUnloading(clip);
    clip.replaceContent(&emptyCharacter_);
}

void Stage::trace(const std::string& line) const {
    if (trace_) trace_(line);
}

void Stage::fsCommand(const std::string& command, const std::string& args) const {
    if (fsCommand_) fsCommand_(command, args);
}

void Stage::start() {
    if (started_) return;
    started_ = true;
    if (sound_) sound_->movieLoaded(*movie_);
    if (script_) script_->movieLoaded(*this);
    // DoInitAction blocks run while the movie loads, before frame 1, in file order.
    std::vector<ActionRequest> init;
    collectInitActions(*movie_, root_, init, 0);
    for (const ActionRequest& r : init) runOne(r);
    drainActions();
}

void Stage::collectInitActions(const MovieDefinition& movie, const DisplayObjectPtr& target,
                               std::vector<ActionRequest>& out, int depth) const {
    // Imports of imports are followed as deep as they were loaded, and no deeper.
    if (depth > 8) return;
    for (const Tag& t : movie.movie().tags) {
        if (auto* ia = std::get_if<DoInitAction>(&t.body)) {
            ActionRequest r;
            r.kind = ActionRequest::Kind::Init;
            r.target = target;
            r.actions = ia->actions;
            r.spriteId = ia->spriteId;
            r.swfVersion = movie.swfVersion();
            out.push_back(std::move(r));
        } else if (auto* im = std::get_if<ImportAssets>(&t.body)) {
            // An imported movie's init actions all run, imported symbols or not.
            if (const MovieDefinition* other = movie.importedMovie(im->url))
                collectInitActions(*other, target, out, depth + 1);
        }
    }
}

void Stage::resetGotoBudget() {
    gotosLeft_ = limits_.maxGotosPerFrame;
    gotoTagsLeft_ = limits_.maxGotoTagsPerFrame;
    gotoRefusalLogged_ = false;
}

bool Stage::takeGoto() {
    if (gotosLeft_ > 0 && gotoTagsLeft_ > 0) {
        --gotosLeft_;
        return true;
    }
    if (!gotoRefusalLogged_) {
        gotoRefusalLogged_ = true;
        trace("Warning: this movie jumps between frames without end; its jumps stop for this frame.");
    }
    return false;
}

void Stage::runFrame(double frameMs) {
    resetGotoBudget();
    if (!started_) start();
    finishPendingRemovals();
    runClipFrames();
    drainActions();
    if (script_) script_->frameFinished(frameMs);
    drainActions();
    refreshPointer();
    if (sound_) sound_->frameAdvanced(frameMs);
    ++framesRun_;
}

void Stage::passTime(double ms) {
    if (!started_ || !script_) return;
    resetGotoBudget();
    script_->timePassed(ms);
    drainActions();
}

void Stage::runClipFrames() {
    // Newest first. Clips created while this runs are appended and wait for the
    // next frame: they already ran their first frame when they were placed.
    for (size_t i = execList_.size(); i-- > 0;) {
        std::shared_ptr<MovieClip> clip = execList_[i].lock();
        // A clip on its way out (pendingRemoval) neither plays nor hears enterFrame.
        if (!clip || clip->removed() || clip->pendingRemoval()) continue;
        clip->runFrame();
    }
    std::erase_if(execList_, [](const std::weak_ptr<MovieClip>& w) {
        auto c = w.lock();
        return !c || c->removed();
    });
}

void Stage::registerClip(const std::shared_ptr<MovieClip>& clip) { execList_.push_back(clip); }

void Stage::queueAction(ActionRequest request, ActionPriority priority) {
    if (initQueue_.size() + normalQueue_.size() >= limits_.maxActionsPerFrame) return;
    if (priority == ActionPriority::Init)
        initQueue_.push_back(std::move(request));
    else
        normalQueue_.push_back(std::move(request));
}

void Stage::queueClipActions(DisplayObject& obj, ClipEvent event, uint8_t keyCode) {
    const ClipActions* ca = obj.clipActions();
    if (!ca) return;
    for (const ClipActionRecord& rec : ca->records) {
        if (!(rec.events & event)) continue;
        if (event == ClipEventKeyPress && rec.keyCode != keyCode) continue;
        ActionRequest r;
        r.kind = ActionRequest::Kind::ClipEvent;
        r.target = obj.shared_from_this();
        r.actions = rec.actions;
        r.event = event;
        r.swfVersion = movie_->swfVersion();
        queueAction(std::move(r));
    }
}

void Stage::drainActions() {
    if (draining_) return;  // a script that triggers a drain is already inside one
    draining_ = true;
    uint32_t budget = limits_.maxActionsPerFrame;
    while (budget-- > 0 && (!initQueue_.empty() || !normalQueue_.empty())) {
        std::deque<ActionRequest>& q = !initQueue_.empty() ? initQueue_ : normalQueue_;
        ActionRequest r = std::move(q.front());
        q.pop_front();
        runOne(r);
    }
    if (budget == UINT32_MAX) {
        // Budget spent: drop the rest rather than hang the frame.
        initQueue_.clear();
        normalQueue_.clear();
    }
    draining_ = false;
}

void Stage::runOne(const ActionRequest& r) {
    // A frame script of a clip that left the stage before its turn never runs.
    if (r.kind == ActionRequest::Kind::Frame && r.target &&
        (r.target->removed() || r.target->pendingRemoval()))
        return;
    ++actionsRun_;
    if (script_) {
        script_->runActions(r);
        return;
    }
    // Without a script engine: the simple timeline actions only.
    DisplayObject* scope = r.target.get();
    if (r.kind == ActionRequest::Kind::Button && scope) scope = scope->parent();
    if (!scope || scope->kind() != DisplayKind::MovieClip) return;
    if (scope->removed() && r.kind != ActionRequest::Kind::Init) return;
    runBasicActions(*this, static_cast<MovieClip&>(*scope), r.actions);
}

DisplayObjectPtr Stage::instantiate(const Character* c) {
    if (!c) return nullptr;
    if (liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
    DisplayObjectPtr o;
    switch (c->kind) {
        case CharacterKind::Shape:
            o = std::make_shared<ShapeObject>(c);
            break;
        case CharacterKind::MorphShape:
            o = std::make_shared<MorphShapeObject>(c);
            break;
        case CharacterKind::Sprite:
            o = std::make_shared<MovieClip>(*this, c, &c->sprite->timeline);
            break;
        case CharacterKind::Button:
            o = std::make_shared<ButtonObject>(*this, c);
            break;
        case CharacterKind::Bitmap:
            o = std::make_shared<BitmapObject>(c);
            break;
        case CharacterKind::Video:
            o = std::make_shared<VideoObject>(c);
            break;
        case CharacterKind::Text:
            o = std::make_shared<TextObject>(c);
            break;
        case CharacterKind::EditText:
            o = std::make_shared<EditTextObject>(c);
            break;
        case CharacterKind::Font:
        case CharacterKind::Sound:
            return nullptr;
    }
    o->instanceId_ = nextInstanceId();
    ++liveObjects_;
    return o;
}

void Stage::objectCreated(DisplayObject& obj) {
    if (obj.kind() == DisplayKind::MovieClip) {
        registerClip(std::static_pointer_cast<MovieClip>(obj.shared_from_this()));
    }
    if (script_) script_->objectCreated(obj);
    if (obj.kind() == DisplayKind::Button) static_cast<ButtonObject&>(obj).buildChildren();
}

void Stage::timelineClipBuilt(DisplayObject& obj) {
    if (script_ && !obj.removed()) script_->timelineClipBuilt(obj);
}

bool Stage::delaysRemoval(const DisplayObject& obj) const {
    if (obj.kind() != DisplayKind::MovieClip || obj.removed_) return false;
    const auto& clip = static_cast<const MovieClip&>(obj);
    if (const ClipActions* ca = obj.clipActions()) {
        for (const ClipActionRecord& rec : ca->records) {
            if (rec.events & ClipEventUnload) return true;
        }
    }
    if (script_ && script_->hasUnloadHandler(clip)) return true;
    for (const auto& [d, c] : clip.children().items()) {
        if (delaysRemoval(*c)) return true;
    }
    return false;
}

void Stage::sendUnload(DisplayObject& obj) {
    if (obj.kind() != DisplayKind::MovieClip) return;
    auto& clip = static_cast<MovieClip&>(obj);
    std::vector<DisplayObjectPtr> kids;
    for (const auto& [d, c] : clip.children().items()) kids.push_back(c);
    for (auto& k : kids) sendUnload(*k);
    if (obj.unloadSent_) return;
    obj.unloadSent_ = true;
    clipEvent(obj, ClipEventUnload);
}

void Stage::deferRemoval(const DisplayObjectPtr& obj) {
    // The whole subtree is on its way out: none of it plays or hears events
    // but unload any more.
    std::vector<DisplayObject*> todo{obj.get()};
    while (!todo.empty()) {
        DisplayObject* o = todo.back();
        todo.pop_back();
        o->pendingRemoval_ = true;
        if (o->kind() != DisplayKind::MovieClip) continue;
        for (const auto& [d, c] : static_cast<MovieClip*>(o)->children().items()) todo.push_back(c.get());
    }
    pendingRemovals_.push_back(obj);
}

void Stage::finishPendingRemovals() {
    std::vector<std::weak_ptr<DisplayObject>> due;
    due.swap(pendingRemovals_);
    for (auto& w : due) {
        DisplayObjectPtr obj = w.lock();
        if (!obj || obj->removed_) continue;
        MovieClip* parent = obj->parentClip();
        if (parent && parent->children().at(obj->depth()) == obj.get()) {
            parent->removeChild(obj->depth(), false);
        } else {
            objectRemoving(*obj);
        }
    }
}

void Stage::objectRemoving(DisplayObject& obj) {
    if (obj.removed_) return;
    // Children go first, so unload runs innermost first.
    if (obj.kind() == DisplayKind::MovieClip) {
        auto& clip = static_cast<MovieClip&>(obj);
        std::vector<DisplayObjectPtr> kids;
        for (const auto& [d, c] : clip.children().items()) kids.push_back(c);
        for (auto& k : kids) objectRemoving(*k);
        if (sound_ && clip.timeline().streamHead) sound_->streamStopped(clip);
        if (!obj.unloadSent_) {
            obj.unloadSent_ = true;
            clipEvent(obj, ClipEventUnload);
        }
    } else if (obj.kind() == DisplayKind::Button) {
        auto& b = static_cast<ButtonObject&>(obj);
        std::vector<DisplayObjectPtr> kids;
        for (const auto& [d, c] : b.children().items()) kids.push_back(c);
        for (auto& k : kids) objectRemoving(*k);
    }
    obj.removed_ = true;
    if (liveObjects_ > 0) --liveObjects_;
    if (script_) script_->objectRemoved(obj);
}

void Stage::clipEvent(DisplayObject& obj, ClipEvent event, uint8_t keyCode) {
    if (script_) {
        script_->clipEvent(obj, event, keyCode);
        return;
    }
    queueClipActions(obj, event, keyCode);
}

// ---------------------------------------------------------------- paths

DisplayObject* Stage::findByPath(std::string_view path, DisplayObject* base) {
    if (!base) base = root_.get();
    DisplayObject* cur = base;
    std::string_view p = path;
    bool slash = p.find('/') != std::string_view::npos || p.find(':') != std::string_view::npos;
    // "/a/b:var" style: the part after ':' names a variable, not a clip.
    if (slash) {
        size_t colon = p.find(':');
        if (colon != std::string_view::npos) p = p.substr(0, colon);
        if (!p.empty() && p[0] == '/') {
            cur = root_.get();
            p.remove_prefix(1);
        }
    }
    bool caseSensitive = movie_->swfVersion() >= 7;
    while (!p.empty()) {
        size_t sep = p.find_first_of(slash ? "/" : ".");
        std::string_view part = p.substr(0, sep);
        p = sep == std::string_view::npos ? std::string_view{} : p.substr(sep + 1);
        if (part.empty()) continue;
        if (part == "..") {
            cur = cur->parent();
        } else if (iequals(part, "_root") || iequals(part, "_level0")) {
            cur = root_.get();
        } else if (iequals(part, "_parent")) {
            cur = cur->parent();
        } else if (part == "this") {
            // stays
        } else {
            DisplayObject* next = nullptr;
            if (cur->kind() == DisplayKind::MovieClip)
                next = static_cast<MovieClip*>(cur)->children().byName(std::string(part),
                                                                       caseSensitive);
            else if (cur->kind() == DisplayKind::Button)
                next = static_cast<ButtonObject*>(cur)->children().byName(std::string(part),
                                                                          caseSensitive);
            cur = next;
        }
        if (!cur) return nullptr;
    }
    return cur;
}

// ------------------------------------------------------- script creation

MovieClip* Stage::createEmptyMovieClip(MovieClip& parent, const std::string& name, int depth) {
    if (liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
    auto clip = std::make_shared<MovieClip>(*this, nullptr, &emptyTimeline());
    clip->instanceId_ = nextInstanceId();
    ++liveObjects_;
    clip->placedByScript_ = true;
    clip->setName(name);
    parent.addChild(depth, clip);
    clip->startEmpty();
    if (script_) script_->scriptClipPlaced(*clip);
    return clip.get();
}

DisplayObject* Stage::attachMovie(MovieClip& parent, const std::string& exportName,
                                  const std::string& name, int depth) {
    // Symbols of the movie the parent's timeline comes from (a loaded movie's own).
    const MovieDefinition& dict = parent.dictionary();
    auto id = dict.exportedId(exportName);
    if (!id) {
        // Linkage names compare case-insensitively in old movies.
        for (const auto& [n, i] : dict.exports()) {
            if (iequals(n, exportName)) {
                id = i;
                break;
            }
        }
    }
    if (!id) return nullptr;
    const Character* c = dict.character(*id);
    // Exported buttons attach as buttons (without the init object, which
    // only clips take); other symbols cannot be attached.
    if (!c || (c->kind != CharacterKind::Sprite && c->kind != CharacterKind::Button)) return nullptr;
    DisplayObjectPtr o = instantiate(c);
    if (!o) return nullptr;
    o->placedByScript_ = true;
    o->setName(name);
    parent.addChild(depth, o);
    if (o->kind() == DisplayKind::MovieClip) static_cast<MovieClip&>(*o).runFrame();
    if (script_) script_->scriptClipPlaced(*o);
    return o.get();
}

DisplayObject* Stage::duplicateMovieClip(DisplayObject& src, const std::string& name, int depth) {
    MovieClip* parent = src.parentClip();
    if (!parent) return nullptr;
    if (src.kind() == DisplayKind::EditText) return duplicateTextField(static_cast<EditTextObject&>(src), name, depth);
    if (src.kind() != DisplayKind::MovieClip) return nullptr;
    auto& s = static_cast<MovieClip&>(src);
    std::shared_ptr<MovieClip> dup;
    if (s.character()) {
        DisplayObjectPtr o = instantiate(s.character());
        if (!o) return nullptr;
        dup = std::static_pointer_cast<MovieClip>(o);
    } else {
        if (liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
        dup = std::make_shared<MovieClip>(*this, nullptr, &s.timeline());
        dup->instanceId_ = nextInstanceId();
        ++liveObjects_;
    }
    dup->placedByScript_ = true;
    dup->setName(name);
    dup->setMatrix(s.matrix());
    dup->setColorTransform(s.colorTransform());
    dup->setClipActions(s.clipActions());
    dup->setFilters(s.filters());
    dup->setBlendMode(s.blendMode());
    dup->setVisible(s.visible());
    dup->drawing() = s.drawing();
    dup->transformedByScript_ = s.transformedByScript();
    parent->addChild(depth, dup);
    dup->runFrame();
    if (script_) script_->scriptClipPlaced(*dup);
    return dup.get();
}

DisplayObject* Stage::duplicateTextField(EditTextObject& src, const std::string& name, int depth) {
    // A duplicated text field starts afresh from its definition: its text,
    // look and size set by script stay behind (a script-made field's
    // definition has no size). It takes the source's place on the stage
    // (transform and colour) and its type.
    DisplayObjectPtr o = instantiate(src.character());
    if (!o) return nullptr;
    auto& dup = static_cast<EditTextObject&>(*o);
    dup.placedByScript_ = true;
    dup.setName(name);
    Matrix m = src.matrix();
    m.tx -= m.a * src.autoSizeShift();
    m.ty -= m.b * src.autoSizeShift();
    dup.setMatrix(m);
    dup.setColorTransform(src.colorTransform());
    dup.props().readOnly = src.props().readOnly;
    dup.transformedByScript_ = src.transformedByScript();
    src.parentClip()->addChild(depth, o);
    return o.get();
}

BitmapObject* Stage::attachBitmap(MovieClip& parent, std::shared_ptr<BitmapPixels> pixels, int depth,
                                  bool smoothing) {
    if (!pixels || liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
    auto bitmap = std::make_shared<BitmapObject>(nullptr);
    bitmap->instanceId_ = nextInstanceId();
    ++liveObjects_;
    bitmap->placedByScript_ = true;
    bitmap->smoothing = smoothing;
    bitmap->pixels = std::move(pixels);
    bitmap->pixels->addViewer(bitmap);
    parent.addChild(depth, bitmap);
    return bitmap.get();
}

EditTextObject* Stage::createTextField(MovieClip& parent, const std::string& name, int depth,
                                       int32_t x, int32_t y, int32_t width, int32_t height) {
    if (liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
    // Flash's defaults for createTextField: dynamic, no border, 12 pt black
    // Times New Roman, one line, left aligned.
    // The size is the field's own; duplicates of it start without one.
    DefineEditText def;
    def.fontHeight = 240;
    def.fontClass = "Times New Roman";
    def.textColor = Rgba{0, 0, 0, 255};
    def.readOnly = true;
    scriptFields_.push_back(def);
    Character c;
    c.kind = CharacterKind::EditText;
    c.id = 0;
    c.editText = &scriptFields_.back();
    scriptCharacters_.push_back(c);
    DisplayObjectPtr o = instantiate(&scriptCharacters_.back());
    if (!o) return nullptr;
    o->placedByScript_ = true;
    o->setName(name);
    static_cast<EditTextObject&>(*o).props().bounds = {0, std::max(width, 0), 0, std::max(height, 0)};
    Matrix m;
    m.tx = x;
    m.ty = y;
    o->setMatrix(m);
    parent.addChild(depth, o);
    return static_cast<EditTextObject*>(o.get());
}

bool Stage::removeMovieClip(DisplayObject& obj) {
    MovieClip* parent = obj.parentClip();
    if (!parent || obj.removed()) return false;
    // Only objects in the script depth range (0 and up as scripts count) can go.
    if (obj.depth() < kScriptDepthOffset && !obj.placedByScript()) return false;
    parent->removeChild(obj.depth());
    return true;
}

void Stage::swapDepths(DisplayObject& obj, int depth) {
    MovieClip* parent = obj.parentClip();
    if (!parent || obj.depth() == depth) return;
    DisplayObject* other = parent->children().at(depth);
    // A clip on its way out (parked below the depth range until its unload
    // handlers ran) neither moves nor gives its place.
    if (obj.pendingRemoval() || (other && other->pendingRemoval())) return;
    obj.placedByScript_ = true;  // the timeline no longer manages a swapped object
    if (other) other->placedByScript_ = true;
    parent->children().swap(obj.depth(), depth);
    parent->markChildrenChanged();
}

void Stage::swapDepths(DisplayObject& a, DisplayObject& b) {
    if (a.parent() != b.parent() || !a.parentClip()) return;
    swapDepths(a, b.depth());
}

int Stage::nextHighestDepth(const MovieClip& clip) const {
    // One above the top child, held at the deepest depth there is.
    const int top = clip.children().highestDepth();
    return std::max(top == INT_MAX ? INT_MAX : top + 1, kScriptDepthOffset);
}

DisplayObject* Stage::instanceAtDepth(MovieClip& clip, int depth) const {
    return clip.children().at(depth);
}

// ---------------------------------------------------------------- bounds

Rect Stage::localBounds(const DisplayObject& obj, bool edges) const {
    // A scrollRect is the whole visible extent, whatever the content.
    if (const auto& sr = obj.scrollRect()) return Rect{0, sr->width(), 0, sr->height()};
    const Character* c = obj.character();
    switch (obj.kind()) {
        case DisplayKind::Shape:
            // Edge bounds leave the lines out (DefineShape4); older shapes
            // have one rectangle, which the parser gives both.
            return edges ? c->shape->edgeBounds : c->shape->bounds;
        case DisplayKind::MorphShape: {
            const DefineMorphShape& m = *c->morph;
            return edges ? lerp(m.startEdgeBounds, m.endEdgeBounds, obj.ratio() / 65535.0)
                         : lerp(m.startBounds, m.endBounds, obj.ratio() / 65535.0);
        }
        case DisplayKind::Text:
            return c->text->bounds;
        case DisplayKind::EditText:
            return static_cast<const EditTextObject&>(obj).props().bounds;
        case DisplayKind::Video:
            return Rect{0, c->video->stream->width * 20, 0, c->video->stream->height * 20};
        case DisplayKind::Bitmap: {
            if (const auto& px = static_cast<const BitmapObject&>(obj).pixels)
                return px->width() > 0 ? Rect{0, px->width() * 20, 0, px->height() * 20} : emptyRect();
            if (!c) return emptyRect();
            std::optional<ImageSize> sz;
            if (c->bitmap->lossless)
                sz = ImageSize{c->bitmap->lossless->width, c->bitmap->lossless->height};
            else if (c->bitmap->jpeg)
                sz = encodedImageSize(c->bitmap->jpeg->imageData);
            if (!sz) return emptyRect();
            return Rect{0, sz->width * 20, 0, sz->height * 20};
        }
        case DisplayKind::Button: {
            Rect r = emptyRect();
            for (const auto& [d, ch] : static_cast<const ButtonObject&>(obj).children().items())
                r = unite(r, transformRect(ch->matrix(), localBounds(*ch, edges)));
            return r;
        }
        case DisplayKind::MovieClip: {
            const auto& clip = static_cast<const MovieClip&>(obj);
            const Drawing& dr = clip.drawing();
            Rect r = !dr.hasBounds() ? emptyRect() : (edges ? dr.bounds() : dr.strokeBounds());
            for (const auto& [d, ch] : clip.children().items())
                r = unite(r, transformRect(ch->matrix(), localBounds(*ch, edges)));
            return r;
        }
    }
    return emptyRect();
}

Rect Stage::bounds(const DisplayObject& obj, const DisplayObject* space, bool edges) const {
    Rect local = localBounds(obj, edges);
    if (isEmpty(local)) return local;
    if (space == &obj) return local;
    // In an ancestor's space the matrices between compose without inverting
    // the ancestor's own: a clip scaled to nothing still measures its children.
    Matrix up = obj.matrix();
    for (const DisplayObject* p = obj.parent(); p; p = p->parent()) {
        if (p == space) return transformRect(up, local);
        up = multiply(p->matrix(), up);
    }
    Matrix toStage = obj.concatenatedMatrix();
    if (!space) return transformRect(toStage, local);
    auto inv = invert(space->concatenatedMatrix());
    if (!inv) return emptyRect();
    return transformRect(multiply(*inv, toStage), local);
}

// Script-drawn content catches a point in its box, strokes included, and with
// `shape` only on its real outline, as shapes do.
bool Stage::drawingContains(const MovieClip& clip, double lx, double ly, bool shape) const {
    const Drawing& d = clip.drawing();
    if (!d.hasBounds() || !contains(d.strokeBounds(), lx, ly)) return false;
    return !shape || !shapeQuery_ || shapeQuery_->containsDrawing(&clip, d.shape(), d.version(), lx, ly);
}

bool Stage::hitContent(const DisplayObject& obj, const Matrix& toStage, double x, double y,
                       bool shape) {
    if (!obj.visible()) return false;
    auto inv = invert(toStage);
    if (!inv) return false;
    double lx, ly;
    transformPoint(*inv, x, y, lx, ly);
    switch (obj.kind()) {
        case DisplayKind::MovieClip: {
            const auto& clip = static_cast<const MovieClip&>(obj);
            Matrix inner = toStage;
            if (const auto& sr = clip.scrollRect()) {
                // Only the scrolled window catches the mouse, its content moved.
                if (!contains(Rect{0, sr->width(), 0, sr->height()}, lx, ly)) return false;
                Matrix shift;
                shift.tx = -sr->xMin;
                shift.ty = -sr->yMin;
                inner = multiply(toStage, shift);
                lx += sr->xMin;
                ly += sr->yMin;
            }
            if (drawingContains(clip, lx, ly, shape)) return true;
            for (const auto& [d, ch] : clip.children().items()) {
                if (ch->clipDepth() > 0) continue;  // masks do not catch the mouse
                if (hitContent(*ch, multiply(inner, ch->matrix()), x, y, shape)) return true;
            }
            return false;
        }
        case DisplayKind::Button: {
            const auto& b = static_cast<const ButtonObject&>(obj);
            for (const auto& [d, ch] : b.children().items())
                if (hitContent(*ch, multiply(toStage, ch->matrix()), x, y, shape)) return true;
            return false;
        }
        default:
            break;
    }
    if (!contains(localBounds(obj), lx, ly)) return false;
    if (shape && shapeQuery_ &&
        (obj.kind() == DisplayKind::Shape || obj.kind() == DisplayKind::MorphShape ||
         obj.kind() == DisplayKind::Text))
        return shapeQuery_->contains(*obj.character(), obj.ratio(), lx, ly);
    return true;
}

bool Stage::hitTestPoint(const DisplayObject& obj, double x, double y, bool shapeFlag) {
    if (!shapeFlag) return contains(bounds(obj, nullptr), x, y);
    return hitContent(obj, obj.concatenatedMatrix(), x, y, true);
}

bool Stage::hitTestObject(const DisplayObject& a, const DisplayObject& b) const {
    return intersects(bounds(a, nullptr), bounds(b, nullptr));
}

void Stage::stopAllSounds() {
    if (sound_) sound_->stopAll();
}

}  // namespace swf
