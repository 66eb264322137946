// MovieClipLoader: loadMovie with progress events. The host does the loading
// at the end of the frame and broadcasts onLoadStart, onLoadProgress,
// onLoadComplete (or onLoadError), then onLoadInit once the movie's first
// frame ran.

#include "../array_object.h"
#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value loaderCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    // Each loader hears its own events: onLoadInit & co. may be set on it directly.
    const Value self[] = {c.thisv};
    o->define(c.vm, QStringLiteral("_listeners"), Value(c.vm.newArray(self)), DontEnum);
    return c.thisv;
}

Value loaderLoadClip(NativeCall& c) {
    const QString url = stringArg(c, 0);
    if (url.isEmpty() || c.argc() < 2 || c.arg(1).isNullish() || !c.vm.host().loadMovie) return Value(false);
    return Value(c.vm.host().loadMovie(c.arg(1), url, c.thisObject()));
}

Value loaderUnloadClip(NativeCall& c) {
    if (c.argc() < 1 || c.arg(0).isNullish() || !c.vm.host().loadMovie) return Value(false);
    return Value(c.vm.host().loadMovie(c.arg(0), QString(), nullptr));
}

Value loaderGetProgress(NativeCall& c) {
    ClipObject* clip = resolveClip(c.vm, c.arg(0));
    if (!clip) return Value();
    const Value target(static_cast<Object*>(clip));
    Object* o = c.vm.newObject();
    o->set(c.vm, QStringLiteral("bytesLoaded"), c.vm.callMethod(target, QStringLiteral("getBytesLoaded"), {}));
    o->set(c.vm, QStringLiteral("bytesTotal"), c.vm.callMethod(target, QStringLiteral("getBytesTotal"), {}));
    return Value(o);
}

}  // namespace

void installMovieClipLoader(Vm& vm) {
    Object* proto = vm.newObject();
    FunctionObject* ctor = vm.newClass(loaderCtor, proto);
    initializeBroadcaster(vm, proto);
    proto->remove(vm, QStringLiteral("_listeners"));
    vm.defineMethod(proto, QStringLiteral("loadClip"), loaderLoadClip, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("unloadClip"), loaderUnloadClip, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getProgress"), loaderGetProgress, kBuiltin);
    defineGlobal(vm, QStringLiteral("MovieClipLoader"), Value(ctor), 6);
}

}  // namespace swf::avm1::builtins
