#include "config/SourceCalcMemo.h"

#include "config/AggregateTables.h"
#include "platform/ProgramState.h"

#include <array>
#include <map>
#include <utility>

namespace fendrel::config {

namespace {

// The fields of a source record that its formula's reply sets.
struct TSourceCalcFields {
  std::int32_t element = 0;
  geometry::TVector3 position, direction;
  std::array<float, 3> secondDirection{};
  std::string photometryName;
  std::int32_t photometry = 0;

  static TSourceCalcFields Of(const SourceRecord &r) {
    return {r.element, r.position, r.direction, r.secondDirection, r.photometryName, r.photometry};
  }
  void Into(SourceRecord &r) const {
    r.element = element;
    r.position = position;
    r.direction = direction;
    r.secondDirection = secondDirection;
    r.photometryName = photometryName;
    r.photometry = photometry;
  }
  bool operator==(const TSourceCalcFields &) const = default;
};

// What a source formula saw and what its run gave.
struct TSourceCalcRun {
  std::string values; // the configuration's values, each ended by a zero byte
  std::string elementCode, elementLamp;
  TSourceCalcFields before, after;
  bool on = false;
};

// The fields of an element record that a draw reply sets.
struct TElementDrawFields {
  std::string file, code, lamp, colorCode, holder1, description;
  double quantity = 0;
  std::int32_t holder2 = 0, holder3 = 0, descriptionTextId = 0, rotationCount = 0;
  geometry::TVector3 position, dimension, centre, scale;
  std::array<RotationRecord, kElementRotations> rotations;

  static TElementDrawFields Of(const ElementRecord &r) {
    return {r.file,      r.code,    r.lamp,    r.colorCode,         r.holder1,       r.description,
            r.quantity,  r.holder2, r.holder3, r.descriptionTextId, r.rotationCount, r.position,
            r.dimension, r.centre,  r.scale,   r.rotations};
  }
  void Into(ElementRecord &r) const {
    r.file = file;
    r.code = code;
    r.lamp = lamp;
    r.colorCode = colorCode;
    r.holder1 = holder1;
    r.description = description;
    r.quantity = quantity;
    r.holder2 = holder2;
    r.holder3 = holder3;
    r.descriptionTextId = descriptionTextId;
    r.rotationCount = rotationCount;
    r.position = position;
    r.dimension = dimension;
    r.centre = centre;
    r.scale = scale;
    r.rotations = rotations;
  }
  bool operator==(const TElementDrawFields &) const = default;
};

// What an element's formulas saw and what their runs gave.
struct TElementRun {
  std::string values; // the configuration's values, each ended by a zero byte
  TElementDrawFields before, after;
  bool enabled = false;
};

struct TSourceCalcMemo {
  int depth = 0;
  std::map<int, TSourceCalcRun> runs;
  std::map<int, TElementRun> elements;
};

TSourceCalcMemo &SourceCalcMemo() {
  static TSourceCalcMemo memo;
  return memo;
}

// Restores the memory above for the next test (platform/ProgramState.h): no scope, nothing kept.
const platform::TStateReset kSourceCalcMemoReset{platform::TStateLayer::kConfig, "config.SourceCalcMemo",
                                                 [] { SourceCalcMemo() = {}; }};

std::string ElementText(int e, bool lamp) {
  TAggregateTables &t = Aggregate();
  if (e < 1 || e >= t.counts.elementCount || e > kMaxElements) return {};
  return lamp ? t.Element(e).lamp : t.Element(e).code;
}

} // namespace

std::string ConfigurationValues() {
  TAggregateTables &t = Aggregate();
  std::string values;
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    values += t.Attribute(a).currentValue;
    values += '\0';
  }
  return values;
}

bool ConfigurationValuesAre(std::string_view values) {
  TAggregateTables &t = Aggregate();
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    const std::string &value = t.Attribute(a).currentValue;
    if (values.size() <= value.size() || values.compare(0, value.size(), value) != 0 ||
        values[value.size()] != '\0')
      return false;
    values.remove_prefix(value.size() + 1);
  }
  return values.empty();
}

TSourceCalcMemoScope::TSourceCalcMemoScope() { ++SourceCalcMemo().depth; }

TSourceCalcMemoScope::~TSourceCalcMemoScope() {
  TSourceCalcMemo &memo = SourceCalcMemo();
  if (--memo.depth == 0) {
    memo.runs.clear();
    memo.elements.clear();
  }
}

bool RememberedElementFormulas(int element, const std::function<bool(bool &remember)> &run) {
  TSourceCalcMemo &memo = SourceCalcMemo();
  bool remember = false;
  if (memo.depth == 0) return run(remember);

  ElementRecord &record = Aggregate().Element(element);
  TElementRun seen;
  seen.before = TElementDrawFields::Of(record);
  if (const auto kept = memo.elements.find(element); kept != memo.elements.end()) {
    const TElementRun &ran = kept->second;
    // The record as the runs found it or as they left them: new runs would read the same
    // replies over the same fields.
    if ((seen.before == ran.before || seen.before == ran.after) && ConfigurationValuesAre(ran.values)) {
      ran.after.Into(record);
      return ran.enabled;
    }
  }
  seen.values = ConfigurationValues();
  const bool enabled = seen.enabled = run(remember);
  if (remember) {
    seen.after = TElementDrawFields::Of(record);
    memo.elements[element] = std::move(seen);
  } else {
    memo.elements.erase(element);
  }
  return enabled;
}

bool RememberedSourceCalc(int source, const std::function<bool(bool &remember)> &run) {
  TSourceCalcMemo &memo = SourceCalcMemo();
  bool remember = false;
  if (memo.depth == 0) return run(remember);

  SourceRecord &record = Aggregate().Source(source);
  TSourceCalcRun seen;
  seen.elementCode = ElementText(record.element, false);
  seen.elementLamp = ElementText(record.element, true);
  seen.before = TSourceCalcFields::Of(record);
  if (const auto kept = memo.runs.find(source); kept != memo.runs.end()) {
    const TSourceCalcRun &ran = kept->second;
    // The record as the run found it or as it left it: a new run would read the same reply
    // over the same fields.
    if (ran.elementCode == seen.elementCode && ran.elementLamp == seen.elementLamp &&
        (seen.before == ran.before || seen.before == ran.after) && ConfigurationValuesAre(ran.values)) {
      ran.after.Into(record);
      return ran.on;
    }
  }
  seen.values = ConfigurationValues();
  const bool on = seen.on = run(remember);
  if (remember) {
    seen.after = TSourceCalcFields::Of(record);
    memo.runs[source] = std::move(seen);
  } else {
    memo.runs.erase(source);
  }
  return on;
}

} // namespace fendrel::config
