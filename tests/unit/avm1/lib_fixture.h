#pragma once
// Test support: calls the player's built-in classes straight from C++, for
// table tests of the ActionScript library (no byte code needed).

#include <QString>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "swf/avm1/array_object.h"
#include "swf/avm1/vm.h"

// Failures print text, not UTF-16 code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace swf::avm1::testing {

inline Value str(const char* s) { return Value(QString::fromUtf8(s)); }

class LibFixture {
public:
    explicit LibFixture(int swfVersion = 8) : vm(swfVersion) {
        vm.host().log = [this](const QString& s) { log += s; };
    }

    Value global(const QString& name) { return vm.global()->get(vm, name); }
    Value call(const Value& target, const QString& method, std::initializer_list<Value> args = {}) {
        const std::vector<Value> list(args);
        return vm.callMethod(target, method, list);
    }
    // Class.method(args), e.g. Math.max or Date.UTC.
    Value callStatic(const QString& cls, const QString& method, std::initializer_list<Value> args = {}) {
        return call(global(cls), method, args);
    }
    // _global.fn(args)
    Value callGlobal(const QString& fn, std::initializer_list<Value> args = {}) {
        const std::vector<Value> list(args);
        return vm.call(global(fn), Value(), list);
    }
    Value construct(const QString& cls, std::initializer_list<Value> args = {}) {
        const std::vector<Value> list(args);
        return vm.construct(global(cls), list);
    }
    Value array(std::initializer_list<Value> items) {
        const std::vector<Value> list(items);
        return Value(vm.newArray(list));
    }
    QString text(const Value& v) { return vm.toString(v); }

    Vm vm;
    QString log;
};

}  // namespace swf::avm1::testing
