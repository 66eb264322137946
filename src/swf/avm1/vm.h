#pragma once
// The ActionScript 1/2 virtual machine of one movie: the heap, _global and
// the player's classes, the conversions between values, calls, and the entry
// point that runs an action list on a timeline. It owns no display state:
// clips are reached through ClipObject, which the host implements.

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "action_code.h"
#include "function_object.h"
#include "gc.h"
#include "limits.h"
#include "object.h"
#include "swf/timeline/pixel_budget.h"
#include "value.h"

namespace swf {
class BitmapPixels;
struct BitmapDrawRequest;
}

namespace swf::avm1 {

class Activation;
class ArrayObject;
class ClipObject;
class Scope;
class TimerQueue;
class SoundPort;

enum class PrimitiveHint { Default, Number, String };

// An ActionScript `throw` travelling through C++ frames to the nearest try
// block, or to the top-level runner, which reports it as uncaught.
struct ScriptException {
    Value value;
};

// Ends the whole action list (recursion limit, time budget); the movie goes on.
struct ScriptAbort {
    QString reason;
};

struct Prototypes {
    Object* object = nullptr;
    Object* function = nullptr;
    Object* array = nullptr;
    Object* string = nullptr;
    Object* number = nullptr;
    Object* boolean = nullptr;
    Object* date = nullptr;
    Object* error = nullptr;
    Object* movieClip = nullptr;
    Object* button = nullptr;
    Object* textField = nullptr;
    Object* video = nullptr;
    Object* textFormat = nullptr;
    Object* sound = nullptr;
    // Not a prototype: what every Sound object shares (builtins/sound_state.h).
    Object* soundState = nullptr;
    Object* color = nullptr;
    Object* xmlNode = nullptr;
    Object* point = nullptr;
    Object* rectangle = nullptr;
    Object* matrix = nullptr;
    Object* colorTransform = nullptr;
    Object* transform = nullptr;
};

// What the movie around the scripts provides. Every member has a harmless
// default so the interpreter runs without a player (unit tests).
// Player-wide settings scripts read and write through _quality & co.
struct PlayerSettings {
    // One rendering quality behind both _quality and _highquality.
    QString quality = QStringLiteral("HIGH");
    bool focusRect = true;
    int soundBufTime = 5;
};

// TextFormat.getTextExtent as the field layout measures it, in twips: the
// widest line, the text's height, and the first line's ascent + descent.
struct TextExtent {
    double width = 0;
    double height = 0;
    double firstLine = 0;
};

struct VmHost {
    // Lays plain text out in a TextFormat (wrapped at `wrapWidth` pixels when
    // that is positive); false when there is no layout to ask.
    std::function<bool(Object* format, const QString& text, double wrapWidth, TextExtent& out)> measureTextExtent;
    // Receives every line of the trace log, already ending in "\n".
    std::function<void(const QString&)> log;
    // fscommand(command, args) and other GetURL calls with an "FSCommand:" target.
    std::function<void(const QString&, const QString&)> fsCommand;
    // Milliseconds since the movie started, from the player's clock (getTimer).
    std::function<double()> timerMs;
    // Wall-clock time for Date, in milliseconds since 1970 UTC.
    std::function<double()> epochMs;
    // Resolves _levelN; level 0 is the root of the main movie.
    std::function<ClipObject*(int)> level;
    // Local time zone offset in minutes east of UTC for Date.
    std::function<int(double)> timezoneOffsetMinutes;
    // Keyboard state for Key.
    std::function<bool(int)> keyIsDown;
    std::function<int()> lastKeyCode;
    std::function<int()> lastCharCode;
    // Key.isToggled: Caps Lock (20) and Num Lock (144) on.
    std::function<bool(int)> keyIsToggled;
    // Selection's keyboard focus: the focused object's target path (null for
    // none), and moving it to a clip, button or text field given as an object
    // or a path (null or undefined clears it); false when that cannot have it.
    std::function<Value()> focus;
    std::function<bool(const Value&)> setFocus;
    // System.setClipboard: the text a reader's Paste puts into a field.
    std::function<void(const QString&)> setClipboard;
    // Mouse.show / hide: whether the pointer shows over the stage.
    std::function<void(bool visible)> pointerVisible;
    // Stage size in pixels (Stage.width / height).
    std::function<double()> stageWidth;
    std::function<double()> stageHeight;
    // The player's display area in pixels, what a noScale stage measures;
    // 0 when unknown (the movie's own size then).
    std::function<double()> viewportWidth;
    std::function<double()> viewportHeight;
    // The player's sounds for the script Sound object; null without one.
    SoundPort* sound = nullptr;
    // loadMovie, unloadMovie (empty url) and MovieClipLoader.loadClip: `target` is
    // a clip, a path or a level number; `loader` the MovieClipLoader to tell, or
    // null. The host loads at the end of the frame; false when it cannot.
    std::function<bool(const Value& target, const QString& url, Object* loader)> loadMovie;
    // XML.load & co.: reads the local file `url` at the end of the frame and
    // calls receiver.onData with its text, or with undefined when it cannot.
    std::function<bool(Object* receiver, const QString& url)> loadData;
    // loadVariables / loadVariablesNum: the variables of the local file `url`
    // go into `target` (a clip, a path or a level number), which then gets
    // its data event.
    std::function<bool(const Value& target, const QString& url)> loadVariables;
    // What registerClass keys a symbol name by, for code of `base`'s movie;
    // empty refuses the name. Without it the name itself is the key.
    std::function<QString(ClipObject* base, const QString& symbol)> classKey;
    // BitmapData.loadBitmap: the pixels of the bitmap exported under that
    // linkage name from the main movie; null when there is none.
    std::function<std::shared_ptr<BitmapPixels>(const QString& linkage)> loadBitmap;
    // BitmapData.draw of a clip, button or text field; false when it cannot.
    std::function<bool(BitmapPixels& target, ClipObject* source, const BitmapDrawRequest& request)> drawClip;
    bool withAudio = false;
    // The folder SharedObject.flush writes to and getLocal reads from;
    // empty: shared objects last only as long as the movie.
    QString sharedObjectFolder;
    // The pixels all of this player's BitmapData objects hold together.
    std::shared_ptr<PixelBudget> bitmapBudget = std::make_shared<PixelBudget>();
};

class Vm {
public:
    explicit Vm(int swfVersion, ScriptLimits limits = {});
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // The version of the code running now (the main movie's between scripts).
    int swfVersion() const;
    // Identifiers and property names ignore case before SWF 7.
    bool caseSensitive() const { return swfVersion() >= 7; }
    bool nameIs(const QString& name, QStringView literal) const;
    const ScriptLimits& limits() const { return limits_; }
    ScriptLimits& limits() { return limits_; }

    VmHost& host() { return host_; }
    PlayerSettings& settings() { return settings_; }
    Heap& heap() { return heap_; }
    // _global, its scope and the player's classes as the running code sees
    // them: each movie works in the set of its own SWF version (see World).
    Object* global() const { return world().global; }
    Scope* globalScope() const { return world().globalScope; }
    Prototypes& protos() { return world().protos; }
    // The same for a movie of `swfVersion` whatever code runs now (the
    // prototype of a clip comes from the movie it belongs to).
    Prototypes& protosFor(int swfVersion) { return worldAt(worldOf(swfVersion)).protos; }
    Scope* globalScopeFor(int swfVersion) const { return worldAt(worldOf(swfVersion)).globalScope; }
    // Every _global made so far, the main movie's first: the player's own
    // events (Key, Mouse, Selection) reach the listeners of each set.
    std::vector<Object*> allGlobals() const;
    ClipObject* root() const;
    ClipObject* level(int n) const;

    // ------------------------------------------------------------ creation
    Object* newObject();
    ArrayObject* newArray();
    ArrayObject* newArray(std::span<const Value> items);
    FunctionObject* newNative(NativeFn fn);
    // A native class: constructor with a `prototype` whose `constructor` points back.
    FunctionObject* newClass(NativeFn ctor, Object* prototype);
    FunctionObject* newScriptFunction(std::shared_ptr<const ScriptFunction> fn, Scope* scope,
                                      Object* baseClip);
    Object* newError(const QString& message);
    // Defines a native method on `obj` (dontEnum, as the player's own are).
    FunctionObject* defineMethod(Object* obj, const QString& name, NativeFn fn,
                                 std::uint16_t flags = DontEnum | DontDelete);

    // --------------------------------------------------------- conversions
    Value toPrimitive(const Value& v, PrimitiveHint hint = PrimitiveHint::Default);
    double toNumber(const Value& v);
    QString toString(const Value& v);
    bool toBoolean(const Value& v) const;
    std::int32_t toInt32(const Value& v);
    // Boxes primitives; undefined and null give nullptr.
    Object* toObject(const Value& v);
    QString typeOf(const Value& v) const;
    // Equals2 (the ECMAScript "==" with the player's quirks).
    bool abstractEquals(const Value& a, const Value& b);
    // Less2: true, false, or undefined when a NaN is involved.
    Value abstractLess(const Value& a, const Value& b);
    // InstanceOf: the constructor and its prototype go through scriptObject,
    // the tested value does not (a primitive is never an instance).
    bool instanceOf(const Value& v, const Value& ctor);
    // A value as InstanceOf and CastOp take it as an object: a primitive is
    // constructed by the global String, Number or Boolean as they are now
    // (so a script's replacement runs), a clip reference finds the clip now at
    // its path; undefined, null and a clip gone for good give nullptr.
    Object* scriptObject(const Value& v);
    // A constructor's own stored `prototype` object, as InstanceOf and
    // ImplementsOp see it; nullptr when it is missing or not a plain object.
    Object* declaredPrototype(Object* ctor);
    // The text of a primitive, without running script.
    QString primitiveToString(const Value& v) const;
    double primitiveToNumber(const Value& v) const;

    // -------------------------------------------------------------- calls
    Value call(const Value& fn, const Value& thisv, std::span<const Value> args);
    Value callMethod(const Value& target, const QString& name, std::span<const Value> args);
    Value construct(const Value& ctor, std::span<const Value> args);
    // Called by a native constructor that rejects its arguments: the `new`
    // running it then gives undefined instead of the object (Transform
    // without a clip does this).
    void refuseConstruction() { constructionRefused_ = true; }
    // The full call. `superProto` is the prototype `super` starts from;
    // nullptr derives it from the callee (its prototype's __proto__).
    Value callFunction(FunctionObject* fn, const Value& thisv, std::span<const Value> args,
                       bool constructing = false, Object* superProto = nullptr);
    // Makes the bare object of `new ctor` and wires __proto__, __constructor__.
    Object* createInstanceOf(Object* ctor);

    // ------------------------------------------------------------ running
    // Runs one action list on `target` (frame script, init action, event
    // handler body). Exceptions and aborts end here and are logged.
    void runActions(const ActionCodePtr& code, ClipObject* target);
    // Runs a handler function (onEnterFrame, button onPress, interval) and
    // contains its exceptions like runActions does.
    Value runHandler(const Value& fn, const Value& thisv, std::span<const Value> args);
    // Starts a frame's budget: scripts running longer than limits().frameBudget
    // are aborted.
    void beginFrame();
    // Called by the interpreter every few thousand actions.
    void checkBudget();
    int& callDepth() { return callDepth_; }
    // The registers of the action list running now, for functions it calls.
    std::vector<Value>* currentRegisters() const { return currentRegisters_; }
    void setCurrentRegisters(std::vector<Value>* r) { currentRegisters_ = r; }
    // The clip whose timeline the running code belongs to (its movie decides
    // what symbol names mean, for registerClass).
    ClipObject* currentBase() const { return currentBase_; }
    void setCurrentBase(ClipObject* c) { currentBase_ = c; }
    // The action list or function body executing now (null between scripts).
    Activation* currentActivation() const { return currentActivation_; }
    void setCurrentActivation(Activation* a) { currentActivation_ = a; }
    // Nesting of getters/setters/watchers currently running.
    int& accessorDepth() { return accessorDepth_; }
    // The properties whose getter, setter or watcher is running now, one
    // entry per call (the player counts nesting per property, see object.cpp).
    struct ActiveAccessor {
        Object* holder;
        QString name;
    };
    std::vector<ActiveAccessor>& activeAccessors() { return activeAccessors_; }

    // -------------------------------------------------------------- output
    void trace(const QString& text);
    void warn(const QString& text);
    void fsCommand(const QString& command, const QString& args);
    double timerMs() const;
    double epochMs() const;
    std::mt19937& random() { return random_; }

    TimerQueue& timers() { return *timers_; }

    // Object.registerClass: the host's classKey for a name, as the running
    // code's movie reads it -> constructor.
    bool registerClass(const QString& symbol, Object* ctor);
    Object* registeredClass(const QString& key) const;

    // ASnative(table, index): the original natives by the player's numbering.
    NativeFn nativeAt(int table, int index) const;
    void setNativeAt(int table, int index, NativeFn fn) { natives_[{table, index}] = fn; }

    // Extra GC roots owned by the host (clips alive on the display list).
    void setRootProvider(std::function<void(Tracer&)> fn) { rootProvider_ = std::move(fn); }
    // Frees unreachable objects. Only call between scripts.
    std::size_t collectGarbage();
    // Values that must survive a collection while native code holds them.
    void pin(Object* o) { pinned_.push_back(o); }
    void unpin(Object* o);

    // Caches the ActionCode of a tag so functions defined in it share bytes.
    // `entry` is where the list starts in `bytes` (see ActionCode).
    ActionCodePtr codeFor(const void* key, const std::vector<std::uint8_t>& bytes, int entry = 0);
    // The code already made for `key`; null when there is none yet.
    ActionCodePtr cachedCode(const void* key) const { return codeCache_.value(key); }

private:
    bool constructionRefused_ = false;
    // The player keeps two separate sets of _global and built-in classes: one
    // for movies of SWF 6 and earlier, one for SWF 7 and later. A movie loaded
    // into one of the other kind sees its own Object, MovieClip, _global...,
    // so instances made by one are no instances of the other's classes. The
    // second set is made when code of its kind first needs it.
    struct World {
        Object* global = nullptr;
        Scope* globalScope = nullptr;
        Prototypes protos;
    };
    static int worldOf(int swfVersion) { return swfVersion >= 7 ? 1 : 0; }
    World& worldAt(int index) const;
    World& world() const { return worldAt(installingWorld_ >= 0 ? installingWorld_ : worldOf(swfVersion())); }
    void installBuiltins(int world);
    Value callScript(FunctionObject* fn, const Value& thisv, std::span<const Value> args,
                     Object* superProto);

    int swfVersion_;
    ScriptLimits limits_;
    VmHost host_;
    PlayerSettings settings_;
    Heap heap_;
    // Only made on demand; mutable so that the const accessors can make it.
    mutable World worlds_[2];
    int installingWorld_ = -1;
    int callDepth_ = 0;
    // Natives nested in natives (a toString that converts `this` and so calls
    // itself again): bounded like script recursion instead of by the C++ stack.
    int nativeDepth_ = 0;
    std::vector<Value>* currentRegisters_ = nullptr;
    int accessorDepth_ = 0;
    std::vector<ActiveAccessor> activeAccessors_;
    Activation* currentActivation_ = nullptr;
    // What the last top-level action list left on the operand stack.
    std::vector<Value> carriedStack_;
    // The last ConstantPool of a top-level list: Flash keeps it for the next
    // lists until one declares its own.
    ConstantPoolPtr carriedPool_;
    ClipObject* currentBase_ = nullptr;
    long actionCounter_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool budgetExceeded_ = false;
    std::mt19937 random_;
    std::unique_ptr<TimerQueue> timers_;
    std::vector<std::pair<QString, Object*>> registeredClasses_;
    std::function<void(Tracer&)> rootProvider_;
    std::vector<Object*> pinned_;
    QHash<const void*, ActionCodePtr> codeCache_;
    std::map<std::pair<int, int>, NativeFn> natives_;
};

}  // namespace swf::avm1
