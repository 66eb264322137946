// System: what the player says about itself and the machine.

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value systemNoop(NativeCall&) { return Value(); }

// System.setClipboard(text): what a reader's Paste puts into a field.
Value systemSetClipboard(NativeCall& c) {
    if (c.vm.host().setClipboard) c.vm.host().setClipboard(c.vm.toString(c.arg(0)));
    return Value();
}

Value systemTrue(NativeCall&) { return Value(true); }

}  // namespace

void installSystem(Vm& vm) {
    Object* system = vm.newObject();
    Object* caps = vm.newObject();
    struct {
        const char16_t* name;
        Value value;
    } const values[] = {
        {u"version", Value(QStringLiteral("LNX 32,0,0,0"))},
        {u"os", Value(QStringLiteral("Linux"))},
        {u"manufacturer", Value(QStringLiteral("Adobe Linux"))},
        {u"playerType", Value(QStringLiteral("StandAlone"))},
        {u"language", Value(QStringLiteral("en"))},
        {u"screenResolutionX", Value(1024)},
        {u"screenResolutionY", Value(768)},
        {u"screenDPI", Value(72)},
        {u"screenColor", Value(QStringLiteral("color"))},
        {u"pixelAspectRatio", Value(1)},
        {u"hasAudio", Value(true)},
        {u"hasMP3", Value(true)},
        {u"hasAudioEncoder", Value(false)},
        {u"hasVideoEncoder", Value(false)},
        {u"hasAccessibility", Value(false)},
        {u"hasPrinting", Value(false)},
        {u"hasScreenBroadcast", Value(false)},
        {u"hasScreenPlayback", Value(false)},
        {u"hasStreamingAudio", Value(true)},
        {u"hasStreamingVideo", Value(false)},
        {u"hasEmbeddedVideo", Value(false)},
        {u"isDebugger", Value(false)},
        {u"localFileReadDisable", Value(false)},
        {u"avHardwareDisable", Value(true)},
    };
    for (const auto& v : values) caps->define(vm, QString::fromUtf16(v.name), v.value);
    system->define(vm, QStringLiteral("capabilities"), Value(caps));
    Object* security = vm.newObject();
    vm.defineMethod(security, QStringLiteral("allowDomain"), systemTrue, kBuiltin);
    vm.defineMethod(security, QStringLiteral("allowInsecureDomain"), systemTrue, kBuiltin);
    vm.defineMethod(security, QStringLiteral("loadPolicyFile"), systemNoop, kBuiltin);
    system->define(vm, QStringLiteral("security"), Value(security));
    system->define(vm, QStringLiteral("useCodepage"), Value(false));
    vm.defineMethod(system, QStringLiteral("setClipboard"), systemSetClipboard, kBuiltin);
    vm.defineMethod(system, QStringLiteral("showSettings"), systemNoop, kBuiltin);
    defineGlobal(vm, QStringLiteral("System"), Value(system), 6);
}

}  // namespace swf::avm1::builtins
