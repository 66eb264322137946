#pragma once
// Test support: writes ActionScript byte code by hand, so interpreter tests
// state exactly which actions run.

#include <QString>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace swf::avm1::testing {

class ActionBuilder {
public:
    enum Op : std::uint8_t {
        Stop = 0x07, Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, Equals = 0x0E,
        Less = 0x0F, Not = 0x12, Pop = 0x17, GetVariable = 0x1C, SetVariable = 0x1D, Trace = 0x26,
        Throw = 0x2A, CallFunction = 0x3D, Return = 0x3E, DefineLocal = 0x3C, NewObject = 0x40,
        InitArray = 0x42, InitObject = 0x43, TypeOf = 0x44, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49, GetMember = 0x4E,
        SetMember = 0x4F, Increment = 0x50, CallMethod = 0x52, StrictEquals = 0x66,
    };

    ActionBuilder& op(Op o) {
        bytes_.push_back(o);
        return *this;
    }
    ActionBuilder& pushString(const QString& s) {
        std::vector<std::uint8_t> p{0};
        const QByteArray u = s.toUtf8();
        p.insert(p.end(), u.begin(), u.end());
        p.push_back(0);
        return record(0x96, p);
    }
    ActionBuilder& pushNumber(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        std::vector<std::uint8_t> p{6};
        // Doubles are stored high 32-bit word first.
        const std::uint32_t hi = bits >> 32, lo = bits & 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) p.push_back((hi >> (8 * i)) & 0xFF);
        for (int i = 0; i < 4; ++i) p.push_back((lo >> (8 * i)) & 0xFF);
        return record(0x96, p);
    }
    ActionBuilder& pushBool(bool b) { return record(0x96, {5, static_cast<std::uint8_t>(b)}); }
    ActionBuilder& pushUndefined() { return record(0x96, {3}); }
    ActionBuilder& pushNull() { return record(0x96, {2}); }
    ActionBuilder& pushRegister(int r) { return record(0x96, {4, static_cast<std::uint8_t>(r)}); }
    ActionBuilder& storeRegister(int r) { return record(0x87, {static_cast<std::uint8_t>(r)}); }
    // The actions of another list, after these.
    ActionBuilder& append(const ActionBuilder& more) {
        bytes_.insert(bytes_.end(), more.bytes_.begin(), more.bytes_.end());
        return *this;
    }
    // Any other action with a payload.
    ActionBuilder& action(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
        return record(code, payload);
    }
    ActionBuilder& trace() { return op(Trace); }
    // var name = value
    ActionBuilder& setVar(const QString& name, double v) {
        pushString(name).pushNumber(v);
        return op(SetVariable);
    }
    ActionBuilder& getVar(const QString& name) {
        pushString(name);
        return op(GetVariable);
    }
    // Jump by `offset` bytes from the end of this action.
    ActionBuilder& jump(std::int16_t offset) {
        return record(0x99, {static_cast<std::uint8_t>(offset & 0xFF), static_cast<std::uint8_t>((offset >> 8) & 0xFF)});
    }
    // function name(params) { body }
    ActionBuilder& defineFunction(const QString& name, const std::vector<QString>& params, const ActionBuilder& body) {
        std::vector<std::uint8_t> p;
        appendString(p, name);
        p.push_back(params.size() & 0xFF);
        p.push_back(params.size() >> 8);
        for (const QString& s : params) appendString(p, s);
        p.push_back(body.bytes_.size() & 0xFF);
        p.push_back(body.bytes_.size() >> 8);
        record(0x9B, p);
        bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
        return *this;
    }
    // DefineFunction2: params are {register, name} (register 0 keeps the
    // parameter as a local variable), flags as the action stores them.
    ActionBuilder& defineFunction2(const QString& name, std::uint8_t registerCount, std::uint16_t flags,
                                   const std::vector<std::pair<std::uint8_t, QString>>& params,
                                   const ActionBuilder& body) {
        std::vector<std::uint8_t> p;
        appendString(p, name);
        p.push_back(params.size() & 0xFF);
        p.push_back(params.size() >> 8);
        p.push_back(registerCount);
        p.push_back(flags & 0xFF);
        p.push_back(flags >> 8);
        for (const auto& [reg, param] : params) {
            p.push_back(reg);
            appendString(p, param);
        }
        p.push_back(body.bytes_.size() & 0xFF);
        p.push_back(body.bytes_.size() >> 8);
        record(0x8E, p);
        bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
        return *this;
    }
    // try { body } catch (name) { handler }
    ActionBuilder& tryCatch(const ActionBuilder& body, const QString& name, const ActionBuilder& handler) {
        std::vector<std::uint8_t> p{1};
        const auto add16 = [&](std::size_t v) {
            p.push_back(v & 0xFF);
            p.push_back(v >> 8);
        };
        add16(body.bytes_.size());
        add16(handler.bytes_.size());
        add16(0);
        appendString(p, name);
        record(0x8F, p);
        bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
        bytes_.insert(bytes_.end(), handler.bytes_.begin(), handler.bytes_.end());
        return *this;
    }
    // try { body } [catch (name) { handler }] [finally { final }]: a catch
    // block only when hasCatch, a finally block only when `final` is not empty.
    ActionBuilder& tryBlock(const ActionBuilder& body, bool hasCatch, const QString& name, const ActionBuilder& handler,
                            const ActionBuilder& final) {
        const bool hasFinally = final.size() > 0;
        std::vector<std::uint8_t> p{static_cast<std::uint8_t>((hasCatch ? 1 : 0) | (hasFinally ? 2 : 0))};
        const auto add16 = [&](std::size_t v) {
            p.push_back(v & 0xFF);
            p.push_back(v >> 8);
        };
        add16(body.bytes_.size());
        add16(hasCatch ? handler.bytes_.size() : 0);
        add16(final.bytes_.size());
        appendString(p, name);
        record(0x8F, p);
        bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
        if (hasCatch) bytes_.insert(bytes_.end(), handler.bytes_.begin(), handler.bytes_.end());
        bytes_.insert(bytes_.end(), final.bytes_.begin(), final.bytes_.end());
        return *this;
    }
    // with (<value on the stack>) { body }
    ActionBuilder& with(const ActionBuilder& body) {
        record(0x94, {static_cast<std::uint8_t>(body.bytes_.size() & 0xFF),
                      static_cast<std::uint8_t>(body.bytes_.size() >> 8)});
        bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
        return *this;
    }
    // Calls the function `name` with no arguments and drops the result.
    ActionBuilder& call(const QString& name) {
        pushNumber(0).pushString(name);
        op(CallFunction);
        return op(Pop);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out = bytes_;
        out.push_back(0);
        return out;
    }
    std::size_t size() const { return bytes_.size(); }

private:
    static void appendString(std::vector<std::uint8_t>& p, const QString& s) {
        const QByteArray u = s.toUtf8();
        p.insert(p.end(), u.begin(), u.end());
        p.push_back(0);
    }
    ActionBuilder& record(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
        bytes_.push_back(code);
        bytes_.push_back(payload.size() & 0xFF);
        bytes_.push_back(payload.size() >> 8);
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace swf::avm1::testing
