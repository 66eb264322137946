#pragma once
// The budgets that keep a script from taking the player down with it.

#include <chrono>
#include <cstddef>

namespace swf::avm1 {

struct ScriptLimits {
    // The reference player stops an action list once 256 calls are nested.
    int maxCallDepth = 256;
    // Time one frame's scripts may take before the running one is aborted.
    std::chrono::milliseconds frameBudget{5000};
    // How often (in executed actions) the clock is looked at.
    int actionsPerClockCheck = 2048;
    // Prototype chains are walked at most this far (a script can make cycles).
    int maxProtoDepth = 256;
    // Nested getter/setter/watcher invocations of all properties together (the
    // call depth stops them first; this keeps natives that call back bounded).
    int maxAccessorDepth = 256;
    // The player lets one property's getter, setter or watcher run 65 times
    // nested; the next access falls back to the plain stored value.
    int maxPropertyNesting = 65;
    // Values an action list may leave on the operand stack for the next one;
    // more are dropped from the bottom so a leaky script cannot grow it.
    std::size_t maxCarriedStack = 1024;
    // Arrays refuse lengths that would make element-wise methods run for ever.
    double maxArrayScan = 1 << 22;
    // With and try blocks nested inside one another (each is a C++ frame).
    int maxBlockNesting = 200;
    // Objects alive at once; the heap is only collected between frames, so a
    // script allocating in a loop is stopped before it eats the machine.
    std::size_t maxHeapCells = 3000000;
};

}  // namespace swf::avm1
