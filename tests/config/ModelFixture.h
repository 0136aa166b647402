// Shared fixture of the configuration-model tests: freshly allocated configuration arrays and
// helpers that fill records the way the aggregate compiler does (clear, fill, then move the
// count past the record).
#pragma once

#include "config/AggregateTables.h"
#include "config/ConfEngine.h"
#include "config/FormulaVariables.h"
#include "core/Log.h"
#include "graphics/kernel/PaletteIndexes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace fendrel::config::test {

class ModelFixture : public ::testing::Test {
protected:
  void SetUp() override {
    graphics::InitPaletteIndexes();
    core::ScopedLogCapture quiet;
    AllocateAggregateTables();
    Aggregate().ResetCounts();
  }
  TAggregateTables &T() { return Aggregate(); }

  // A new attribute with its values (each selectable unless it begins with "\"); its number.
  int AddAttribute(const std::string &code, std::uint8_t kind = akNormal,
                   std::initializer_list<std::string> values = {}, const std::string &current = {}) {
    TAggregateTables &t = T();
    const int a = t.counts.attributeCount;
    AttributeRecord &r = t.Attribute(a);
    ClearRecord(r);
    r.number = a;
    r.code = code;
    r.kind = kind;
    r.firstValue = values.size() ? t.counts.valueCount : -1;
    for (const std::string &v : values) {
      AttributeValueRecord &value = t.AttributeValue(t.counts.valueCount++);
      ClearRecord(value);
      const bool plain = v.empty() || v.front() != '\\';
      AssignText(value.value, plain ? v : v.substr(1), 20);
      value.selectable = plain ? 1 : 0;
    }
    r.valueCount = static_cast<int>(values.size());
    r.currentValue = current;
    t.counts.attributeCount = a + 1;
    return a;
  }

  int AddElement(const std::string &name) {
    TAggregateTables &t = T();
    const int e = t.counts.elementCount;
    ElementRecord &r = t.Element(e);
    ClearRecord(r);
    r.number = e;
    r.name = name;
    r.scale = {1, 1, 1};
    r.rotationCount = 1;
    t.counts.elementCount = e + 1;
    return e;
  }

  int AddAngle(const std::string &name) {
    TAggregateTables &t = T();
    const int g = t.counts.angleCount;
    GlobalAngleRecord &r = t.Angle(g);
    ClearRecord(r);
    r.number = g;
    r.name = name;
    r.entryCount = 1;
    t.counts.angleCount = g + 1;
    t.InvalidateIndexes();
    return g;
  }

  // Entry of angle g acting on element e about axis with centre and factor.
  void AddAngleEntry(int g, int e, std::uint8_t axis, TVector3 centre = {}, double factor = 1) {
    GlobalAngleRecord &r = T().Angle(g);
    const auto j = static_cast<std::size_t>(r.entryCount - 1);
    r.elements[j] = e;
    r.rotations[j].axis = axis;
    r.rotations[j].centre = centre;
    r.factors[j] = factor;
    ++r.entryCount;
    T().InvalidateIndexes();
  }
};

} // namespace fendrel::config::test
