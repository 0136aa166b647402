// The components' own rules: reads return the values last set, integers are kept as given,
// and every failure raises EULDError with a message (naming the file where a file is at fault).
#include "ULDFixture.h"

#include "platform/dialux/ULDError.h"

#include <cmath>
#include <limits>

using namespace fendrel::platform::dialux;
using fendrel::platform::WriteFileAtomically;
namespace fs = std::filesystem;

namespace {

// The fixture is used unchanged. Each test gets its own folders and files from SetUp.
class ULDComponentsTest : public fendrel::test::ULDFixture {};

// The message of the error fn raises; empty when it raises none.
template <class Fn> std::string ErrorOf(Fn fn) {
  // Only EULDError is caught. Any other exception escapes ErrorOf and fails the test.
  try {
    fn();
  } catch (const EULDError &e) {
    return e.what();
  }
  return {};
}

TEST_F(ULDComponentsTest, ReadsReturnTheValuesLastSet) {
  TULDCreator creator(Settings());
  auto item = creator.NewDataItem();
  item->SetPosition({1, 2, 3});
  // The position is read between two sets, so X becomes 1 + 0.5 = 1.5, which shows a read returns
  // the value last set.
  item->SetPosition({item->GetPosition().X + 0.5, 2, 3});
  EXPECT_EQ(item->GetPosition(), (TULDVector{1.5, 2, 3}));
  item->SetRotation({10, 20, 30});
  EXPECT_EQ(item->GetRotation(), (TULDVector{10, 20, 30}));
  // Out-of-range-looking integers such as -7 and 42 are kept as given, with no clamping.
  item->SetItemFlag(-7);
  item->EnableRotation(42);
  EXPECT_EQ(item->ItemFlag(), -7);
  EXPECT_EQ(item->RotationEnabled(), 42);
  // Setting LCID 0 a second time replaces its text in place. Two entries remain, and the first is
  // still LCID 0, now holding "c".
  item->SetItemNameLang(0, "a");
  item->SetItemNameLang(1040, "b");
  item->SetItemNameLang(0, "c");
  ASSERT_EQ(item->ItemNames().Entries().size(), 2u);
  EXPECT_EQ(item->ItemNames().Entries()[0], (std::pair<std::int32_t, std::string>{0, "c"}));

  auto leo = creator.NewLightEmittingObj();
  leo->SetPosition({-1, 0, 1});
  // A rotation of 370 reads back as 370 and is not wrapped.
  leo->SetRotation({0, 0, 370});
  leo->SetLeoMode(4);
  leo->SetLeoKind(3);
  leo->SetLeoCount(99);
  EXPECT_EQ(leo->GetPosition(), (TULDVector{-1, 0, 1}));
  EXPECT_EQ(leo->GetRotation(), (TULDVector{0, 0, 370}));
  EXPECT_EQ(leo->LeoCount(), 99);
  // Two calls to GetLamp(0) return the same pointer: the object has a single lamp.
  EXPECT_EQ(leo->GetLamp(0), leo->GetLamp(0));
}

TEST_F(ULDComponentsTest, GetLampOtherThanZeroFails) {
  TULDCreator creator(Settings());
  auto leo = creator.NewLightEmittingObj();
  // Each index other than 0 fails, and the message names that index.
  for (int index : {1, -1, 2})
    EXPECT_NE(ErrorOf([&] { leo->GetLamp(index); }).find("no lamp " + std::to_string(index)),
              std::string::npos);
}

// The luminaire holds an item but was never given to the creator. Both saving and sending fail
// with a message naming AddLuminaire, and no file is written.
TEST_F(ULDComponentsTest, SendingOrSavingBeforeAddLuminaireFails) {
  TULDCreator creator(Settings());
  auto luminaire = creator.NewLuminaire();
  auto item = creator.NewDataItem();
  luminaire->AddDataItem(item);
  EXPECT_NE(ErrorOf([&] { creator.SaveULD((dir / "x.uld").string()); }).find("AddLuminaire"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { creator.SendToProject(); }).find("AddLuminaire"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "x.uld"));
  EXPECT_TRUE(fs::is_empty(project));

  TULDCreator other(Settings());
  // A luminaire made by one creator is refused by another creator, and a null luminaire is refused
  // too.
  EXPECT_NE(ErrorOf([&] { other.AddLuminaire(luminaire); }).find("another creator"), std::string::npos);
  EXPECT_FALSE(ErrorOf([&] { other.AddLuminaire(nullptr); }).empty());
}

// Model paths must lie inside an embed root. A symlink in Symbols that points outside counts as
// outside, and so does a path that climbs out with "..". The Symbols folder itself counts as not
// found.
TEST_F(ULDComponentsTest, MissingOrForeignFilesFailNamingTheFile) {
  TULDCreator creator(Settings());
  auto item = creator.NewDataItem();
  auto leo = creator.NewLightEmittingObj();
  auto luminaire = creator.NewLuminaire();
  const fs::path outside = dir / "elsewhere.m3d";
  ASSERT_TRUE(WriteFileAtomically(outside, "m3d"));
  fs::create_symlink(outside, symbols / "LINKED.m3d");
  struct Case {
    std::function<void()> call;
    const char *text;
  } cases[] = {
      {[&] { item->LoadModel3D((symbols / "FN24CAP_1000_1000_1000.m3d").string()); },
       "3-D model \"FN24CAP_1000_1000_1000.m3d\" not found"},
      {[&] { item->LoadModel3D(symbols.string()); }, "3-D model \"Symbols\" not found"},
      {[&] { item->LoadModel3D(outside.string()); }, "\"elsewhere.m3d\" lies outside"},
      {[&] { item->LoadModel3D((symbols / "LINKED.m3d").string()); }, "\"LINKED.m3d\" lies outside"},
      {[&] { item->LoadModel3D((symbols / ".." / "elsewhere.m3d").string()); }, "lies outside"},
      {[&] { item->LoadModel3D(""); }, "3-D model not given"},
      {[&] { leo->LoadFile((temp / "SOURCE_7.LDT").string()); },
       "photometric file \"SOURCE_7.LDT\" not found"},
      {[&] { luminaire->SetPicture((print / "NONE.png").string(), 1); }, "picture \"NONE.png\" not found"},
  };
  for (const Case &c : cases)
    EXPECT_NE(ErrorOf(c.call).find(c.text), std::string::npos) << c.text << " / " << ErrorOf(c.call);
  // After every failed load the component keeps nothing.
  EXPECT_FALSE(item->Model());
  EXPECT_FALSE(leo->PhotometricFile());
  EXPECT_FALSE(luminaire->Picture());
}

TEST_F(ULDComponentsTest, APhotometricFileWhoseCountsDisagreeFails) {
  TULDCreator creator(Settings());
  std::string ldt;
  ASSERT_TRUE(fendrel::platform::ReadWholeFile(temp / "SOURCE_1.LDT", ldt));
  // Cutting SOURCE_1.LDT before its last "0.0" line removes one intensity value, leaving 2 of the
  // 3 the header announces.
  ASSERT_TRUE(WriteFileAtomically(temp / "SHORT.LDT", ldt.substr(0, ldt.rfind("0.0\r\n"))));
  auto leo = creator.NewLightEmittingObj();
  const std::string message = ErrorOf([&] { leo->LoadFile((temp / "SHORT.LDT").string()); });
  EXPECT_NE(message.find("\"SHORT.LDT\""), std::string::npos) << message;
  EXPECT_NE(message.find("announces 3 intensity values, the file holds 2"), std::string::npos) << message;
  EXPECT_FALSE(leo->PhotometricFile());
  // The same object still loads a good file after the failed load.
  leo->LoadFile((temp / "SOURCE_1.LDT").string());
  EXPECT_TRUE(leo->PhotometricFile());
}

// Every refused add leaves the tree as it was: one top item with one child.
TEST_F(ULDComponentsTest, AnItemOrObjectAlreadyInTheTreeCannotBeAddedAgain) {
  TULDCreator creator(Settings());
  auto luminaire = creator.NewLuminaire();
  auto top = creator.NewDataItem();
  auto child = creator.NewDataItem();
  top->SetItemName("top");
  child->SetItemName("child");
  luminaire->AddDataItem(top);
  top->AddChild(child);
  EXPECT_NE(ErrorOf([&] { luminaire->AddDataItem(top); }).find("\"top\" is already in the luminaire tree"),
            std::string::npos);
  EXPECT_FALSE(ErrorOf([&] { luminaire->AddDataItem(child); }).empty());
  EXPECT_FALSE(ErrorOf([&] { top->AddChild(child); }).empty());
  auto loose = creator.NewDataItem();
  auto looseChild = creator.NewDataItem();
  loose->AddChild(looseChild);
  // looseChild is already under loose, so putting loose under looseChild would close a loop.
  EXPECT_FALSE(ErrorOf([&] { looseChild->AddChild(loose); }).empty()); // a loop
  EXPECT_FALSE(ErrorOf([&] { loose->AddChild(loose); }).empty());
  EXPECT_EQ(luminaire->DataItems().size(), 1u);
  EXPECT_EQ(top->Children().size(), 1u);

  auto leo = creator.NewLightEmittingObj();
  top->AddLightEmittingObj(leo);
  // An object already added as a normal light-emitting object cannot also be added as an emergency
  // object, or be added under another item.
  EXPECT_FALSE(ErrorOf([&] { top->AddEmergencyObj(leo); }).empty());
  EXPECT_FALSE(ErrorOf([&] { child->AddLightEmittingObj(leo); }).empty());
  EXPECT_EQ(top->LightEmittingObjs().size(), 1u);
  EXPECT_TRUE(top->EmergencyObjs().empty());
}

TEST_F(ULDComponentsTest, ValuesThatAreNotFiniteFailAndChangeNothing) {
  TULDCreator creator(Settings());
  auto item = creator.NewDataItem();
  auto leo = creator.NewLightEmittingObj();
  auto lamp = leo->GetLamp(0);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  item->SetPosition({1, 2, 3});
  EXPECT_NE(ErrorOf([&] { item->SetPosition({nan, 0, 0}); }).find("SetPosition"), std::string::npos);
  EXPECT_FALSE(ErrorOf([&] { item->SetRotation({0, inf, 0}); }).empty());
  EXPECT_FALSE(ErrorOf([&] { leo->SetPosition({0, 0, -inf}); }).empty());
  EXPECT_FALSE(ErrorOf([&] { item->SetRotationRangeX({true, nan, 1, 1, 0}); }).empty());
  EXPECT_FALSE(ErrorOf([&] { lamp->SetFlux(nan); }).empty());
  // A spectrum is refused when its wavelengths and values differ in length, and also when both are
  // empty.
  EXPECT_FALSE(ErrorOf([&] { lamp->SetSpectrum({380, 385}, {1}); }).empty());
  EXPECT_FALSE(ErrorOf([&] { lamp->SetSpectrum({}, {}); }).empty());
  // The failed sets changed nothing. The position is the one set before them, and no rotation
  // range, flux or spectrum was stored.
  EXPECT_EQ(item->GetPosition(), (TULDVector{1, 2, 3}));
  EXPECT_FALSE(item->RotationRange(0));
  EXPECT_FALSE(lamp->Flux());
  EXPECT_TRUE(lamp->SpectrumWavelengths().empty());
}

} // namespace
