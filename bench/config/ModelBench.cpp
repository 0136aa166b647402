// Speed of the configuration model's hot paths: the finders and value numbers that run per
// formula, value and generation pass, and the world matrices of every element that each
// composition rebuild computes. Run by hand from a Release build.
#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "config/ModelOperations.h"
#include "core/Log.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace fendrel::config;

void Allocate() {
  ResetAggregateTables();
  fendrel::core::ScopedLogCapture quiet;
  AllocateAggregateTables();
  Aggregate().ResetCounts();
}

// 350 attributes; the last one has 1,000 values.
void FillAttributes() {
  Allocate();
  TAggregateTables &t = Aggregate();
  for (int a = 1; a <= kMaxAttributes; ++a) {
    AttributeRecord &r = t.Attribute(a);
    r.code = "ATTRIBUTE_" + std::to_string(a);
    r.firstValue = -1;
  }
  AttributeRecord &last = t.Attribute(kMaxAttributes);
  last.firstValue = 1;
  last.valueCount = kMaxValuesPerAttribute;
  for (int n = 1; n <= kMaxValuesPerAttribute; ++n)
    t.AttributeValue(n).value = "V" + std::to_string(100000 + n);
  t.counts.attributeCount = kMaxAttributes + 1;
  t.counts.valueCount = kMaxValuesPerAttribute + 1;
}

void BM_FindAttributeLast(benchmark::State &state) {
  FillAttributes();
  const std::string code = "ATTRIBUTE_350";
  for (auto _ : state)
    benchmark::DoNotOptimize(FindAttribute(code));
}
BENCHMARK(BM_FindAttributeLast);

void BM_FindAttributeMiss(benchmark::State &state) {
  FillAttributes();
  const std::string code = "ATTRIBUTE_999";
  for (auto _ : state)
    benchmark::DoNotOptimize(FindAttribute(code));
}
BENCHMARK(BM_FindAttributeMiss);

void BM_FindAttributeValueIndexLast(benchmark::State &state) {
  FillAttributes();
  const std::string value = "V" + std::to_string(100000 + kMaxValuesPerAttribute);
  for (auto _ : state)
    benchmark::DoNotOptimize(FindAttributeValueIndex(kMaxAttributes, value));
}
BENCHMARK(BM_FindAttributeValueIndexLast);

// 600 elements with an own rotation; 300 angles of 150 entries spread over the elements, at
// angle `value` (0: the angles at rest, as after ResetAngles with zero defaults).
void FillComposition(double value) {
  Allocate();
  TAggregateTables &t = Aggregate();
  for (int e = 1; e <= kMaxElements; ++e) {
    ElementRecord &r = t.Element(e);
    r.scale = {1, 2, 1};
    r.position = {double(e), 0, 0};
    r.rotations[0] = {30, 2, {5, 0, 0}};
    r.rotationCount = 2;
  }
  t.counts.elementCount = kMaxElements + 1;
  for (int g = 1; g <= kMaxAngles; ++g) {
    GlobalAngleRecord &angle = t.Angle(g);
    for (int j = 1; j <= kAngleEntries; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      angle.elements[k] = (g * kAngleEntries + j) % kMaxElements + 1;
      angle.rotations[k] = {value, static_cast<std::uint8_t>(j % 3), {1, 2, 3}};
      angle.factors[k] = 1;
    }
    angle.entryCount = kAngleEntries + 1;
  }
  t.counts.angleCount = kMaxAngles + 1;
  t.InvalidateIndexes();
}

void WorldMatrices(benchmark::State &state) {
  TMatrix4 m;
  for (auto _ : state)
    for (int e = 1; e <= kMaxElements; ++e) {
      ElementWorldMatrix(e, m);
      benchmark::DoNotOptimize(m);
    }
}

void BM_ElementWorldMatrixAllAnglesAtRest(benchmark::State &state) {
  FillComposition(0);
  WorldMatrices(state);
}
BENCHMARK(BM_ElementWorldMatrixAllAnglesAtRest)->Unit(benchmark::kMicrosecond);

void BM_ElementWorldMatrixAllAnglesTurned(benchmark::State &state) {
  FillComposition(15);
  WorldMatrices(state);
}
BENCHMARK(BM_ElementWorldMatrixAllAnglesTurned)->Unit(benchmark::kMicrosecond);

// The rebuild asks for both matrices of every element.
void BM_ElementMatricesAllAnglesTurned(benchmark::State &state) {
  FillComposition(15);
  TMatrix4 world, rotation;
  for (auto _ : state)
    for (int e = 1; e <= kMaxElements; ++e) {
      ElementMatrices(e, world, rotation);
      benchmark::DoNotOptimize(world);
      benchmark::DoNotOptimize(rotation);
    }
}
BENCHMARK(BM_ElementMatricesAllAnglesTurned)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
