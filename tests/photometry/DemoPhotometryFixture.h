// The demo catalogue with the photometric data module open on it, as the program has it once
// started: the catalogue lookups, the searches and the curve readers work through the module.
// A test that changes the catalogue before the module reads it does so in BeforeModuleOpens.
#pragma once

#include "config/DemoCatalogueFixture.h"
#include "photometry/DMFoto.h"

#include <memory>

namespace fendrel::photometry::test {

class DemoPhotometryFixture : public config::test::DemoCatalogueFixture {
protected:
  void SetUp() override {
    DemoCatalogueFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    BeforeModuleOpens();
    core::ScopedLogCapture quiet;
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }
  void TearDown() override {
    module.reset();
    DemoCatalogueFixture::TearDown();
  }
  virtual void BeforeModuleOpens() {}

  std::unique_ptr<TDMFoto> module;
};

} // namespace fendrel::photometry::test
