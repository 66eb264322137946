#pragma once
// Functions: native ones (the player's own methods) and those defined by
// DefineFunction / DefineFunction2 in action bytes.

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "action_code.h"
#include "object.h"

namespace swf::avm1 {

class Scope;
class Vm;

struct NativeCall {
    Vm& vm;
    Value thisv;
    std::span<const Value> args;
    // True when invoked by `new` (or super() from a constructor).
    bool constructing = false;
    FunctionObject* callee = nullptr;

    std::size_t argc() const { return args.size(); }
    const Value& arg(std::size_t i) const {
        static const Value undefinedValue{};
        return i < args.size() ? args[i] : undefinedValue;
    }
    Object* thisObject() const { return thisv.asObject(); }
};
using NativeFn = Value (*)(NativeCall&);

// DefineFunction2 flags as the 16-bit field reads little-endian.
enum Function2Flag : std::uint16_t {
    PreloadThis = 0x0001,
    SuppressThis = 0x0002,
    PreloadArguments = 0x0004,
    SuppressArguments = 0x0008,
    PreloadSuper = 0x0010,
    SuppressSuper = 0x0020,
    PreloadRoot = 0x0040,
    PreloadParent = 0x0080,
    PreloadGlobal = 0x0100,
};

struct ScriptFunction {
    ActionCodePtr code;
    ConstantPoolPtr pool;
    int bodyStart = 0;
    int bodyEnd = 0;
    QString name;
    struct Param {
        QString name;
        std::uint8_t reg = 0;  // DefineFunction2: 0 means "a named local"
    };
    std::vector<Param> params;
    bool isFunction2 = false;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;
    int swfVersion = 0;
};

class FunctionObject : public Object {
public:
    FunctionObject(Object* proto, NativeFn fn) : Object(proto), native_(fn) {}
    FunctionObject(Object* proto, std::shared_ptr<const ScriptFunction> fn, Scope* scope,
                   Object* baseClip)
        : Object(proto), script_(std::move(fn)), scope_(scope), baseClip_(baseClip) {}

    QString typeOf() const override { return QStringLiteral("function"); }
    FunctionObject* asFunction() override { return this; }

    NativeFn native() const { return native_; }
    const std::shared_ptr<const ScriptFunction>& script() const { return script_; }
    Scope* scope() const { return scope_; }
    Object* baseClip() const { return baseClip_; }

    // Extra data for natives that share one C++ function (ASnative tables,
    // bound values).
    const Value& data() const { return data_; }
    void setData(const Value& v) { data_ = v; }
    // A native constructor may use a different function when called without
    // `new` (Number("5") converts, new Number("5") boxes).
    NativeFn constructFn() const { return construct_; }
    void setConstructFn(NativeFn fn) { construct_ = fn; }

    void trace(Tracer& tracer) override;

private:
    NativeFn native_ = nullptr;
    NativeFn construct_ = nullptr;
    std::shared_ptr<const ScriptFunction> script_;
    Scope* scope_ = nullptr;
    Object* baseClip_ = nullptr;
    Value data_;
};

}  // namespace swf::avm1
