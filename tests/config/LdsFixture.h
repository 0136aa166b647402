// Shared fixture of the aggregate-compiler tests: a program folder of its own (for the
// compile log), freshly allocated configuration arrays, a fixed clock and helpers that write
// a description and compile it.
#pragma once

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/CompiledComposition.h"
#include "config/ConfEngine.h"
#include "config/FormulaVariables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace fendrel::config::test {

namespace fs = std::filesystem;

// A small complete description; tests append or replace descriptors.
inline const std::string kMinimalSymbol = "SYMBOL\nNAME T1\nDATE 01/02/24\nVISUALIZE 0 0 0 1 1 1\nEND\n";
inline const std::string kMinimalAttrib = "ATTRIB\nNAME A\nVALUES X Y\nEND\n";
inline const std::string kMinimalInsert = "INSERT\nNAME E\nFILE E.DXF\nPOSITION 0 0 0\nEND\n";

class LdsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    core::ProgramFolder() = home_.Path().string() + "/";
    fs::create_directories(Folder());
    {
      core::ScopedLogCapture quiet;
      AllocateAggregateTables();
    }
    LdsClock = [] { return std::time_t{1718000000}; }; // June 2024
    platform::RegionalSettings rs;
    platform::SetCurrentRegionalSettings(rs);
  }

  fs::path Folder() const { return home_.Path() / "Lds"; }
  fs::path LdsPath(const std::string &name = "T1") const { return Folder() / (name + ".lds"); }
  fs::path CdPath(const std::string &name = "T1") const { return Folder() / (name + ".cd"); }

  void WriteLds(const std::string &text, const std::string &name = "T1") {
    std::ofstream(LdsPath(name), std::ios::binary) << text;
  }
  // Writes and compiles (no cache); the application log goes to log.
  bool Compile(const std::string &text, int keyIndex = 0, const std::string &name = "T1") {
    WriteLds(text, name);
    return CompileAggregateFile(LdsPath(name), keyIndex);
  }
  bool Load(const std::string &name = "T1", int keyIndex = 0) {
    return CompileAggregateDescription(Folder().string(), name, keyIndex);
  }
  std::string CompileLog() const {
    std::string text;
    platform::ReadWholeFile(CompileLogPath(), text);
    return text;
  }
  std::string CdBytes(const std::string &name = "T1") const {
    std::string bytes;
    platform::ReadWholeFile(CdPath(name), bytes);
    return bytes;
  }
  // The error message and the line number of the compile log's first descriptor error.
  std::string FirstError() const {
    const std::string log = CompileLog();
    const auto at = log.find("Errore: ");
    if (at == std::string::npos) return {};
    return log.substr(at + 8, log.find('\n', at) - at - 8);
  }
  int FirstErrorLine() const {
    const std::string log = CompileLog();
    const auto at = log.find("Riga nø ");
    if (at == std::string::npos) return -1;
    return std::stoi(log.substr(at + 9));
  }

  core::ScopedLogCapture log;
  TAggregateTables &T() { return Aggregate(); }

private:
  fendrel::test::TempDir home_;
};

} // namespace fendrel::config::test
