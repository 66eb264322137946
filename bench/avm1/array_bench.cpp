// Array methods that a script repeats over a big array, each reported as the
// time of the whole loop against one frame at 30 fps (frame_fraction; a
// player frame budget is well under 1.0):
//   BM_ShiftDrain    10,000 elements taken off the front one by one
//   BM_UnshiftFill   10,000 elements put in front one by one
//   BM_SpliceMiddle  1,000 splices of two in, one out at the middle of 10,000
//   BM_ReversePush   reverse and push on 10,000 elements, 1,000 times
//   BM_ShiftDrain/ElementByElement/1000 and BM_ShiftDrain/Plain/1000: 1,000
//                    elements drained with a watcher on an unrelated name (which
//                    sends shift down the element-by-element rewrite) and
//                    without, the reference for the ratio the row of slots buys
// The player rewrites every element on each call; these keep those calls from
// being quadratic in string and hash work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "swf/avm1/array_object.h"
#include "swf/avm1/vm.h"

namespace {

using namespace swf::avm1;

constexpr int kElements = 10000;
constexpr double kFrameSeconds = 1.0 / 30.0;

ArrayObject* filled(Vm& vm, int n) {
    ArrayObject* a = vm.newArray();
    for (int i = 0; i < n; ++i) a->push(vm, Value(i));
    return a;
}

// Times the script part of each iteration by hand: setting up the array is
// not what a frame pays for.
class LoopTimer {
  public:
    void start() { begin_ = std::chrono::steady_clock::now(); }
    void stop() {
        seconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
    }
    void report(benchmark::State& state) const {
        state.counters["frame_fraction"] =
            benchmark::Counter(seconds_ / kFrameSeconds, benchmark::Counter::kAvgIterations);
    }

  private:
    std::chrono::steady_clock::time_point begin_;
    double seconds_ = 0;
};

void BM_ShiftDrain(benchmark::State& state) {
    Vm vm(8);
    LoopTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        ArrayObject* a = filled(vm, kElements);
        vm.beginFrame();
        state.ResumeTiming();
        timer.start();
        const Value target(a);
        for (int i = 0; i < kElements; ++i)
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("shift"), {}));
        timer.stop();
    }
    timer.report(state);
}

void BM_UnshiftFill(benchmark::State& state) {
    Vm vm(8);
    LoopTimer timer;
    for (auto _ : state) {
        ArrayObject* a = vm.newArray();
        vm.beginFrame();
        timer.start();
        const Value target(a);
        for (int i = 0; i < kElements; ++i) {
            const Value args[] = {Value(i)};
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("unshift"), args));
        }
        timer.stop();
    }
    timer.report(state);
}

void BM_SpliceMiddle(benchmark::State& state) {
    Vm vm(8);
    LoopTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        ArrayObject* a = filled(vm, kElements);
        vm.beginFrame();
        state.ResumeTiming();
        timer.start();
        const Value target(a);
        for (int i = 0; i < 1000; ++i) {
            const Value args[] = {Value(a->length() / 2), Value(1), Value(i), Value(-i)};
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("splice"), args));
        }
        timer.stop();
    }
    timer.report(state);
}

void BM_ReversePush(benchmark::State& state) {
    Vm vm(8);
    LoopTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        ArrayObject* a = filled(vm, kElements);
        vm.beginFrame();
        state.ResumeTiming();
        timer.start();
        const Value target(a);
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("reverse"), {}));
            const Value args[] = {Value(i)};
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("push"), args));
        }
        timer.stop();
    }
    timer.report(state);
}

Value ignoreWatch(NativeCall& c) { return c.arg(2); }

// state.range(0) elements drained; state.range(1) != 0 puts a watcher on an
// unrelated name, so every shift rewrites the elements one by one.
void BM_ShiftDrainSmall(benchmark::State& state) {
    Vm vm(8);
    LoopTimer timer;
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ArrayObject* a = filled(vm, n);
        if (state.range(1))
            a->watch(vm, QStringLiteral("unrelated"), vm.newNative(ignoreWatch), Value());
        vm.beginFrame();
        state.ResumeTiming();
        timer.start();
        const Value target(a);
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(vm.callMethod(target, QStringLiteral("shift"), {}));
        timer.stop();
    }
    timer.report(state);
}

BENCHMARK(BM_ShiftDrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftDrainSmall)
    ->Name("BM_ShiftDrain/ElementByElement")
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftDrainSmall)
    ->Name("BM_ShiftDrain/Plain")
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnshiftFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpliceMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReversePush)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
