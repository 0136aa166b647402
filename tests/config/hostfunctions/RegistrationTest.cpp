// The registration of the configurator's host functions and the data module's start: the
// table's order and names, a lower-case call, permanent pools, a null core, a catalogue
// without settings table and a failure inside the opening step.
#include "HostFixture.h"

#include "lisp/CellPool.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "platform/TextCodec.h"

#include <set>

namespace fendrel::config::test {
namespace {

// The table is compared name by name against the list, and the message counts from 1.
TEST(HostFunctionTable, HoldsTheNinetyNineNamesInOrder) {
  const auto &table = HostFunctionTable();
  // clang-format off
  static const char *const kOrder[] = {
      "BV_GCode", "BV_GCode01", "BV_GCode02", "BV_GCode03", "BV_Combine", "BV_Combine1", "BV_Rotate",
      "BV_FormatFloat", "BV_CopyFile", "BV_EvaluateFormula", "BV_EF", "BV_Scegli", "BV_ScegliCodice",
      "BV_Trad", "BV_TradU", "BV_TradL", "BV_TradUL", "BV_Uppercase", "BV_Lowercase", "BV_FormatDateTime",
      "BV_CompareDateTime", "BV_EncodeDateTime", "BV_DecodeDateTime", "BV_DebugMsg", "BV_Append", "BV_Cons",
      "BV_Remove", "BV_StringReplace", "BV_Substn", "BV_FileExists", "BVMH_ArcCos", "BVMH_ArcSin",
      "BVMH_ArcTan2", "BVMH_Tan", "BVMH_Cotan", "BVMH_Secant", "BVMH_Cosecant", "BVMH_SinCos", "BVMH_Hypot",
      "BVMH_RadToDeg", "BVMH_RadToGrad", "BVMH_RadToCycle", "BVMH_DegToRad", "BVMH_DegToGrad",
      "BVMH_DegToCycle", "BVMH_GradToRad", "BVMH_GradToDeg", "BVMH_GradToCycle", "BVMH_CycleToRad",
      "BVMH_CycleToDeg", "BVMH_CycleToGrad", "BVMH_Cot", "BVMH_Sec", "BVMH_Csc", "BVMH_Cosh", "BVMH_Sinh",
      "BVMH_Tanh", "BVMH_CotH", "BVMH_SecH", "BVMH_CscH", "BVMH_ArcCot", "BVMH_ArcSec", "BVMH_ArcCsc",
      "BVMH_ArcCosh", "BVMH_ArcSinh", "BVMH_ArcTanh", "BVMH_ArcCotH", "BVMH_ArcSecH", "BVMH_ArcCscH",
      "BVMH_LnXP1", "BVMH_Log10", "BVMH_Log2", "BVMH_LogN", "BVMH_IntPower", "BVMH_Power", "BVMH_Frexp",
      "BVMH_Ldexp", "BVMH_Ceil", "BVMH_Floor", "BVMH_RoundTo", "BVLQ_OpenQuery", "BVLQ_TableAttach",
      "BVLQ_CloseQuery", "BVLQ_Locate", "BVLQ_CloseAll", "BVLQ_RecordCount", "BVLQ_Eof", "BVLQ_Bof",
      "BVLQ_First", "BVLQ_Next", "BVLQ_Prior", "BVLQ_Last", "BVLQ_Append", "BVLQ_Insert", "BVLQ_Delete",
      "BVLQ_Edit", "BVLQ_Post", "BVLQ_Cancel", "BVLQ_Field"
  };
  // clang-format on
  ASSERT_EQ(std::size(kOrder), table.size());
  for (std::size_t i = 0; i < table.size(); ++i)
    EXPECT_STREQ(table[i].name, kOrder[i]) << "registration number " << i + 1;
  // Names are upper-cased before entering the set, so two names differing only in case would count
  // once and fail the 99 check.
  std::set<std::string> names;
  for (const THostFunctionEntry &entry : table) {
    EXPECT_NE(entry.fn, nullptr) << entry.name;
    names.insert(platform::AsciiUpper(entry.name));
  }
  EXPECT_EQ(names.size(), 99u) << "no name twice";
  // rfind(prefix, 0) == 0 tests for a prefix. 50 BVMH_ names and 19 BVLQ_ names leave 30 BV_ names
  // of the 99.
  int bvmh = 0, bvlq = 0;
  for (const THostFunctionEntry &entry : table) {
    bvmh += std::string(entry.name).rfind("BVMH_", 0) == 0;
    bvlq += std::string(entry.name).rfind("BVLQ_", 0) == 0;
  }
  EXPECT_EQ(bvmh, 50);
  EXPECT_EQ(bvlq, 19);
}

TEST(HostFunctionTable, RegistrationOnANullCoreChangesNothing) {
  lisp::TBvLispCore core;
  // Registration records this core as the configurator core.
  RegisterConfiguratorPrimitives(&core);
  ASSERT_EQ(ConfiguratorCore(), &core);
  // A null core is ignored, and the earlier core stays current.
  RegisterConfiguratorPrimitives(nullptr);
  EXPECT_EQ(ConfiguratorCore(), &core);
  // Forgetting the current core clears it to null.
  ForgetConfiguratorCore(&core);
  EXPECT_EQ(ConfiguratorCore(), nullptr);
}

TEST(HostFunctionTable, RegistersUpperCasedWithEmptyHelpOnPermanentPools) {
  lisp::TBvLispCore core;
  // Defined before registration, to show that registration clears earlier host functions.
  core.CMM().DefineHostFunction("OLD_ONE", "help", nullptr);
  RegisterConfiguratorPrimitives(&core);
  EXPECT_EQ(core.CMM().Lookup("OLD_ONE", lisp::kLookupHost), nullptr) << "earlier host functions go";
  for (const THostFunctionEntry &entry : HostFunctionTable()) {
    lisp::TBvCell *cell = core.CMM().Lookup(entry.name, lisp::kLookupHost);
    ASSERT_NE(cell, nullptr) << entry.name;
    // Each name is stored upper-cased, with empty help, and points at the table's own function.
    EXPECT_EQ(cell->Text, platform::AsciiUpper(entry.name));
    EXPECT_EQ(cell->Help(), "");
    EXPECT_EQ(cell->HostFunction(), entry.fn);
  }
  // Both pools are marked permanent.
  EXPECT_TRUE(core.CMM().HostFunctionPool().Permanent());
  EXPECT_TRUE(core.CMM().ExtCmdPool().Permanent());
  // A formula may write the names in any case.
  EXPECT_EQ(lisp::AsString(core.EvalString("(bv_scegli (setq X 1))")), "nil");
  EXPECT_EQ(core.CMM().Lookup("X", lisp::kLookupSym), nullptr) << "BV_Scegli evaluates nothing";
  ForgetConfiguratorCore(&core);
}

// Has no SetUp override, so each test first arranges the prompt, the log capture or the catalogue,
// and only then calls StartModule.
class DataModuleStartTest : public HostFixture {};

TEST_F(DataModuleStartTest, RegistersOnItsInterpreterAndALowerCaseCallWorks) {
  // The scripted prompt and the log capture go in before StartModule, so anything the start shows
  // or logs is caught.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  core::ScopedLogCapture log;
  StartModule();
  EXPECT_EQ(ConfiguratorCore(), &Lisp());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(prompt.shown.empty());
  // The lower-case name finds the host function.
  EXPECT_NE(Lisp().CMM().Lookup("bv_trad", lisp::kLookupHost), nullptr);
  // Destroying the module forgets its interpreter as configurator core.
  dmConf.reset();
  EXPECT_EQ(ConfiguratorCore(), nullptr);
}

TEST_F(DataModuleStartTest, AMissingSettingsTableIsReportedAndStartGoesOn) {
  // The settings table is dropped and the registry refreshed, so the module starts on a catalogue
  // without O7_SETS.
  RunNet({"DROP TABLE O7_SETS"});
  RegisterTables();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  core::ScopedLogCapture log;
  StartModule();
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().front(), "Error O7_SETS do not exist...");
  EXPECT_TRUE(dmConf->O7Gcod.Active()) << "the code table is opened all the same";
  EXPECT_EQ(ConfiguratorCore(), &Lisp()) << "and the functions registered";
  // The registered functions still answer.
  EXPECT_EQ(Run("(BV_Scegli)"), "nil");
  EXPECT_TRUE(prompt.shown.empty()) << "a report only";
}

TEST_F(DataModuleStartTest, AFailureInsideTheOpeningStepIsLoggedAndAnswered) {
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  core::ScopedLogCapture log;
  // A static hook thrown inside the opening step. It stays set until the program state is reset.
  TDMConf::OpeningFault = [] { throw std::runtime_error("broken"); };
  StartModule();
  ASSERT_EQ(log.Lines().size(), 1u);
  // The logged line carries the Dmglobl. prefix, unlike the missing-table report.
  EXPECT_EQ(log.Lines()[0], "Error Dmglobl.O7_SETS do not exist...");
  ASSERT_EQ(prompt.shown.size(), 1u);
  // What failed and why, under the message.
  EXPECT_EQ(
      prompt.shown[0].text,
      "Database not available\n\nThe configurator's tables O7_SETS and O7_GCOD could not be opened: broken");
  EXPECT_EQ(prompt.shown[0].caption, "Database error");
  EXPECT_TRUE(dmConf->O7Sets.Active()) << "start-up goes on with what was opened";
}

// A fault a test sets for the opening step goes with the program state, as every module's state
// does: no test leaves it to the next.
TEST(DMConfState, TheOpeningFaultGoesWithTheProgramState) {
  // A non-empty function with an empty body, so the reset is seen to clear it. An empty
  // std::function converts to false.
  TDMConf::OpeningFault = [] {};
  platform::ResetProgramState();
  EXPECT_FALSE(TDMConf::OpeningFault);
}

} // namespace
} // namespace fendrel::config::test
