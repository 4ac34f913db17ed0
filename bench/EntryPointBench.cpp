// The cost plugMain adds to the operation it forwards to: codes 4, 8, 9 and 17 through the entry
// point against the same operation called directly on the object.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "RecordingHost.h"
#include "faces/freeframe/FFGLPluginRegistration.h"
#include "framework/CFreeFrameGLPlugin.h"

namespace {

// The objects every benchmark shares, built once by Get on its first call.
struct Subjects {
  FFPlugMainFunc entry = nullptr;  // as a host holds it: a function address
  FFInstanceID id = 0;             // an instance made by code 18
  // The same object as id, reached by treating the instance id as its address.
  CFreeFrameGLPlugin* instance = nullptr;
  CFreeFrameGLPlugin* query = nullptr;  // a plugin object of our own for the instance-less code
};

Subjects& Get() {
  // A static initialised by a lambda runs once, so every benchmark uses the same instance and
  // query object.
  static Subjects subjects = [] {
    Subjects made;
    made.entry = &plugMain;
    // Hiding the pointer's value keeps the compiler from inlining plugMain, so each call goes
    // through an address, as it does from a host.
    benchmark::DoNotOptimize(made.entry);
    made.id = bench::MakeRecordingInstance();
    made.instance = reinterpret_cast<CFreeFrameGLPlugin*>(made.id);
    // A nonzero result from the factory ends the program, since Code4_Direct calls through query.
    if (GetRegistration()->GetFactory()(&made.query) != 0) std::abort();
    return made;
  }();
  return subjects;
}

// Allocations per iteration, shown beside the time.
class AllocationScope {
 public:
  // Takes the count when built, before the timed loop; the destructor reads it again after the
  // loop.
  explicit AllocationScope(benchmark::State& state)
      : state_(state), start_(allocation_counter::Count()) {}
  ~AllocationScope() {
    // kAvgIterations divides by the iteration count: 3000 allocations over 1000 iterations shows
    // as allocs=3.
    const double made = static_cast<double>(allocation_counter::Count() - start_);
    state_.counters["allocs"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  uint64_t start_;
};

void Code4_PlugMain(benchmark::State& state) {
  Subjects& s = Get();
  AllocationScope allocations(state);
  // Code 4 needs no instance, so the id passed is 0.
  for (auto _ : state) benchmark::DoNotOptimize(s.entry(FF_GETNUMPARAMETERS, bench::Value(0), 0));
}

void Code4_Direct(benchmark::State& state) {
  Subjects& s = Get();
  CFreeFrameGLPlugin* query = s.query;
  AllocationScope allocations(state);
  for (auto _ : state) {
    // Marking query on each pass stops the compiler from treating the call's result as fixed and
    // lifting it out of the loop.
    benchmark::DoNotOptimize(query);
    benchmark::DoNotOptimize(query->GetParameterCount());
  }
}

void Code9_PlugMain(benchmark::State& state) {
  Subjects& s = Get();
  // The input word is built once, outside the loop, so only the call itself is timed.
  const FFMixed index = bench::Value(static_cast<uint32_t>(state.range(0)));
  AllocationScope allocations(state);
  for (auto _ : state) benchmark::DoNotOptimize(s.entry(FF_GETPARAMETER, index, s.id));
}

void Code9_Direct(benchmark::State& state) {
  Subjects& s = Get();
  const auto index = static_cast<uint32_t>(state.range(0));
  AllocationScope allocations(state);
  for (auto _ : state) benchmark::DoNotOptimize(s.instance->GetParameterFloat(index));
}

void Code8_PlugMain(benchmark::State& state) {
  Subjects& s = Get();
  ParameterPair pair{};
  pair.index = static_cast<uint32_t>(state.range(0));
  // The value travels as the raw bits of 0.25f in the input word, the same value the direct
  // version passes.
  pair.value.UIntValue = bench::BitsOf(0.25f);
  const FFMixed input = bench::Record(&pair);
  AllocationScope allocations(state);
  for (auto _ : state) benchmark::DoNotOptimize(s.entry(FF_SETPARAMETER, input, s.id));
}

void Code8_Direct(benchmark::State& state) {
  Subjects& s = Get();
  const auto index = static_cast<uint32_t>(state.range(0));
  float value = 0.25f;
  AllocationScope allocations(state);
  for (auto _ : state) {
    // As with query above, this keeps the value from being treated as a constant across
    // iterations.
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(s.instance->SetParameterFloat(index, value));
  }
}

void Code17_PlugMain(benchmark::State& state) {
  Subjects& s = Get();
  // A frame record with every field zero or null and no input textures, the same one the direct
  // version passes.
  const ProcessFrameRecord frame{0, nullptr, 0};
  const FFMixed input = bench::Record(&frame);
  AllocationScope allocations(state);
  for (auto _ : state) benchmark::DoNotOptimize(s.entry(FF_PROCESSOPENGL, input, s.id));
}

void Code17_Direct(benchmark::State& state) {
  Subjects& s = Get();
  const ProcessFrameRecord frame{0, nullptr, 0};
  AllocationScope allocations(state);
  for (auto _ : state) benchmark::DoNotOptimize(s.instance->DrawFrame(&frame));
}

// Index 0 is the first record of the type lookup's list, 10 the last.
BENCHMARK(Code4_PlugMain);
BENCHMARK(Code4_Direct);
// Each Arg registers a separate run with that value as state.range(0).
BENCHMARK(Code8_PlugMain)->Arg(0)->Arg(10);
BENCHMARK(Code8_Direct)->Arg(0)->Arg(10);
BENCHMARK(Code9_PlugMain)->Arg(0)->Arg(10);
BENCHMARK(Code9_Direct)->Arg(0)->Arg(10);
BENCHMARK(Code17_PlugMain);
BENCHMARK(Code17_Direct);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
