#pragma once
// Test support: a Vm with a standalone root clip and a captured trace log.

#include <QString>
#include <memory>

#include "action_builder.h"
#include "standalone_movie.h"
#include "swf/avm1/vm.h"

namespace swf::avm1::testing {

class ScriptFixture {
public:
    explicit ScriptFixture(int swfVersion, ScriptLimits limits = {}) : vm(swfVersion, limits) {
        movie.version = swfVersion;
        movie.frames.assign(1, {});
        movie.labels.assign(1, {});
        vm.host().log = [this](const QString& s) { log += s; };
        root = vm.heap().make<StandaloneRoot>(vm.protos().movieClip, &movie);
        vm.host().level = [this](int n) -> ClipObject* { return n == 0 ? root : nullptr; };
        vm.setRootProvider([this](Tracer& t) { t.mark(root); });
    }

    // Runs one action list on the root and returns what it traced.
    QString run(const ActionBuilder& code) {
        log.clear();
        vm.beginFrame();
        vm.runActions(makeActionCode(code.bytes(), movie.version), root);
        return log;
    }

    StandaloneMovie movie;
    Vm vm;
    StandaloneRoot* root = nullptr;
    QString log;
};

}  // namespace swf::avm1::testing
