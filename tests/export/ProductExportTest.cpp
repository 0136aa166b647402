// The product-data steps on the demo aggregates: the descriptions that refer to an earlier
// value, the name tails of short technical descriptions, the export name from a chosen .uld
// name, the mounting bits with the angle keys they collect, the pictures and the copies into
// the print folder, the furniture copy of a product without light sources, and a source on a
// disabled element.
#include "ProductExportFixture.h"

#include "config/CatalogueDescriptions.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "export/ExportContext.h"
#include "export/ProductExport.h"
#include "export/SourceLdtFiles.h"

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

class ProductExportTest : public ProductExportFixture {
protected:
  void SetUp() override {
    ProductExportFixture::SetUp();
    // The base SetUp can fail fatally or skip the test. Returning here keeps the load and the
    // export init from running on a fixture that was not prepared.
    if (HasFatalFailure() || IsSkipped()) return;
    // FEN24ST is passed to WithoutFormulas before it is loaded. The luminaire export is
    // initialised only after a successful load, and each ASSERT ends SetUp as soon as it fails.
    WithoutFormulas("FEN24ST");
    ASSERT_TRUE(Load("FEN24ST"));
    ASSERT_TRUE(InitLuminaireExport());
  }
  // Shortcut to the shared export context, which every export step below reads and writes.
  static TExportContext &C() { return ExportContext(); }
  // Counts the newlines and adds one for an unterminated last line. So "a\nb" gives 2, "a\nb\n"
  // also gives 2, and the empty string gives 0.
  static int LineCount(const std::string &text) {
    return text.empty()
               ? 0
               : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
  }
};

// Leaves behind state an earlier export could have left: a candidate list, an element source and
// two tree flags. The test then checks that InitProductExport discards all of it.
TEST_F(ProductExportTest, InitCollectsDistinctValuesAndFreeReleasesEverything) {
  C().SourceExports[7].candidateCodes = {"OLD"};
  C().ElementSources.push_back({"3", 3});
  ExportTree().InvalidConfiguration = ExportTree().FurnitureModelCopied = true;
  InitProductExport();
  EXPECT_FALSE(ExportTree().InvalidConfiguration);
  EXPECT_FALSE(ExportTree().FurnitureModelCopied);
  EXPECT_EQ(ExportTree().BaseLevel, 1);
  EXPECT_EQ(C().SourceCount, -1);
  EXPECT_TRUE(C().SourceExports[7].candidateCodes.empty());
  EXPECT_TRUE(C().ElementSources.empty());
  // The collected attribute values must be non-empty and hold no "none" value. Each value must
  // occur exactly once, so duplicates are dropped while collecting.
  ASSERT_FALSE(C().ExportAttributeValues.empty());
  for (const std::string &v : C().ExportAttributeValues) {
    EXPECT_FALSE(IsNoneValue(v)) << v;
    EXPECT_EQ(std::count(C().ExportAttributeValues.begin(), C().ExportAttributeValues.end(), v), 1);
  }
  // The sources that take part are flagged for their files.
  EXPECT_EQ(T().Source(1).exportFlag, config::EvaluateElementEnabling(T().Source(1).element) ? 1 : 0);

  // Freeing clears the creator and luminaire pointers and the collected values. The second call
  // checks that freeing an already freed export does not fail.
  FreeProductExport();
  EXPECT_EQ(ExportTree().creator, nullptr);
  EXPECT_EQ(ExportTree().luminaire, nullptr);
  EXPECT_TRUE(C().ExportAttributeValues.empty());
  FreeProductExport(); // twice is harmless
}

TEST_F(ProductExportTest, EqualDescriptionsReferToTheFirstValue) {
  // FE24 is expected to share FN24's text, so its block is only a reference line naming FN24. KS24
  // gets a block of its own, and NOTHING gets no block at all.
  C().ExportAttributeValues = {"FN24", "FE24", "KS24", "NOTHING"};
  BuildDescriptions();
  EXPECT_TRUE(C().DescriptionsFound);
  const std::string fn24 = db::LookupUserDescription(1, "LDES", "FN24");
  ASSERT_FALSE(fn24.empty());
  // Languages 1 to 6 must each start with the FN24 block, hold FE24's reference after a blank
  // line, contain KS24 and never mention NOTHING. rfind(x, 0) == 0 is the starts-with check.
  for (int l = 1; l <= 6; ++l) {
    const std::string &d = C().ValueDescriptions[static_cast<std::size_t>(l)];
    EXPECT_EQ(d.rfind("FN24 : \n", 0), 0u) << l;
    EXPECT_NE(d.find("\n\nFE24 : \n===== FN24\n"), std::string::npos) << d;
    EXPECT_NE(d.find("KS24 : \n"), std::string::npos) << l;
    EXPECT_EQ(d.find("NOTHING"), std::string::npos) << l;
  }
  // The first 20 characters of FN24's language-1 user description stand for the whole text, which
  // must appear in language 1.
  EXPECT_NE(C().ValueDescriptions[1].find(fn24.substr(0, 20)), std::string::npos);
  // Language 6 has no texts of its own: the Italian ones.
  EXPECT_EQ(C().ValueDescriptions[6], C().ValueDescriptions[1]);

  // With no values, nothing is found and language 1 is empty, so the previous call's results must
  // not survive a rebuild.
  C().ExportAttributeValues.clear();
  BuildDescriptions();
  EXPECT_FALSE(C().DescriptionsFound);
  EXPECT_TRUE(C().ValueDescriptions[1].empty());
}

// A short technical description of one to three lines (after its first two) gives the name
// tail; four or more leave it empty. The description always reaches the window again.
TEST_F(ProductExportTest, NameTailsOfShortDescriptions) {
  // Rebuilds one language's short technical description from the current attribute values and
  // returns its lines minus the first two. The min keeps lists shorter than two lines from being
  // over-erased.
  const auto linesAfterTwo = [](int language) {
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    config::TAttributeQuantities quantities{};
    config::BuildShortTechnicalDescription(language, indexes, quantities);
    std::vector<std::string> lines = config::DescriptionList();
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
  };
  C().ExportAttributeValues = {"FN24"};
  BuildDescriptions();
  ASSERT_TRUE(C().DescriptionsFound);

  // Both a short description (one to three lines) and a long one (four or more) must occur in some
  // language across the two passes.
  bool sawShort = false, sawLong = false;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) // keep only the first significant value
      for (int a = 1, kept = 0; a < T().counts.attributeCount; ++a) {
        config::AttributeRecord &r = T().Attribute(a);
        // Among attributes of kind akListino, akSorgente or akStruttura, only the first keeps its
        // kind. kept++ > 0 is false just once, so every later one becomes akNormal and the
        // descriptions shrink.
        if (r.kind == config::akListino || r.kind == config::akSorgente || r.kind == config::akStruttura)
          if (kept++ > 0) r.kind = config::akNormal;
      }
    // BuildNameAndDescriptionTexts must leave the program language as it found it, so the language
    // is saved before the call and compared after.
    const int lingua = core::ProgramSettings().Lingua;
    BuildNameAndDescriptionTexts();
    EXPECT_EQ(core::ProgramSettings().Lingua, lingua);
    EXPECT_FALSE(window.description.empty());
    // Languages 1 to 5 use index k-1 in NameTexts and DescriptionTexts but index k in
    // ValueDescriptions.
    for (int k = 1; k <= 5; ++k) {
      const std::vector<std::string> lines = linesAfterTwo(k);
      const std::string &tail = C().NameTexts[static_cast<std::size_t>(k - 1)];
      // With one to three remaining lines, the tail is the first of them. With none, or four or
      // more, the tail is empty, and only the four-or-more case counts as long.
      if (!lines.empty() && lines.size() <= 3) {
        sawShort = true;
        EXPECT_EQ(tail, lines.front()) << k;
      } else {
        sawLong = sawLong || lines.size() >= 4;
        EXPECT_TRUE(tail.empty()) << k << " " << tail;
      }
      // Each description text starts with that language's value description and a blank line. It
      // then contains every remaining short-description line, each ending in a newline.
      const std::string &d = C().DescriptionTexts[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(d.rfind(C().ValueDescriptions[static_cast<std::size_t>(k)] + "\n\n", 0), 0u) << k;
      for (const std::string &line : lines)
        EXPECT_NE(d.find(line + "\n"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(sawShort);
  EXPECT_TRUE(sawLong);
}

// The file's name names the export; its body part sets the article code only when it is the
// configured body, and the window keeps the configured body and line whatever the name.
TEST_F(ProductExportTest, ExportNameFromTheChosenFile) {
  // Each case gives the window's body, the chosen .uld file name, and the expected export name,
  // window body, window line and article code.
  const struct {
    const char *windowBody, *target;
    const char *name, *body, *line, *article; // article null: the computed one
  } cases[] = {
      {"FN24", "AB12_XYZ.uld", "AB12_XYZ", "FN24", "FN24", nullptr},
      {"FN24", "NOUNDERSCORE.uld", "NOUNDERSCORE", "FN24", "FN24", nullptr},
      {"FN24", "kitchen2.uld", "kitchen2", "FN24", "FN24", nullptr},
      {"AB12", "AB12_XYZ.uld", "AB12_XYZ", "AB12", "AB12", "AB1"},
      {"AB12", "ab12_xyz.uld", "ab12_xyz", "AB12", "AB12", "ab1"}, // the window's own spelling stays
      {"FN24", "", nullptr, "FN24", "FN24", nullptr},              // no file: the computed name stays
  };
  // Names are built first with no target file, to capture the computed article code, then again
  // with the target set. The article code is cleared before each build so nothing carries over.
  for (const auto &c : cases) {
    window.body = window.line = c.windowBody;
    core::ProgramSettings().TargetUldPath.clear();
    C().ArticleCode.clear();
    BuildExportNames();
    const std::string computedArticle = C().ArticleCode;
    // An empty target leaves the path empty, which is the no-file case.
    core::ProgramSettings().TargetUldPath = c.target[0] ? (dir / "out" / c.target).string() : "";
    C().ArticleCode.clear();
    BuildExportNames();
    // In the AB12 cases the part before the underscore matches the window's body, so the article
    // code follows the file's own spelling: "AB1" for AB12_XYZ and "ab1" for ab12_xyz. In every
    // other case the computed code stays.
    if (c.name) {
      EXPECT_EQ(C().ExportName, c.name) << c.target;
      EXPECT_EQ(C().ArticleCode, c.article ? c.article : computedArticle) << c.target;
    } else {
      // Without a file, the computed name must be non-empty and contain no slash.
      EXPECT_FALSE(C().ExportName.empty());
      EXPECT_EQ(C().ExportName.find('/'), std::string::npos);
    }
    // The window's body and line never follow the file name, even when the file's body part
    // differs in case.
    EXPECT_EQ(window.body, c.body) << c.target;
    EXPECT_EQ(window.line, c.line) << c.target;
  }
  // A computed name equal to the file's keeps the article code.
  core::ProgramSettings().TargetUldPath.clear();
  // Pointing the target at a file named exactly like the computed export must leave both the name
  // and the article code unchanged.
  C().ArticleCode.clear();
  BuildExportNames();
  const std::string computed = C().ExportName, article = C().ArticleCode;
  core::ProgramSettings().TargetUldPath = (dir / (computed + ".uld")).string();
  C().ArticleCode.clear();
  BuildExportNames();
  EXPECT_EQ(C().ExportName, computed);
  EXPECT_EQ(C().ArticleCode, article);
}

TEST_F(ProductExportTest, MountingBits) {
  struct TCase {
    const char *aggregate, *body, *attribute, *value, *parent;
    int bits;
  };
  // For FEN24EX with PALO set to NESSUNO, the bits follow the parent node text: outdoor, indoor,
  // or any when there is no parent. A pole value gives pole mounting. FEN24ST gives kMountingList1
  // for either body, and FEN24RB follows MONTAGGIO.
  const TCase cases[] = {
      {"FEN24EX", "FE24", "PALO", "NESSUNO", "Apparecchi ESTERNI", kMountingOutdoor},
      {"FEN24EX", "FE24", "PALO", "NESSUNO", "Apparecchi INTERNI", kMountingIndoor},
      {"FEN24EX", "FE24", "PALO", "NESSUNO", nullptr, kMountingAny},
      {"FEN24EX", "FE24", "PALO", "PL35", "Apparecchi ESTERNI", kMountingPole},
      {"FEN24ST", "FN24", nullptr, nullptr, nullptr, kMountingList1},
      {"FEN24ST", "FE24", nullptr, nullptr, nullptr, kMountingList1},
      {"FEN24RB", "FE24", "MONTAGGIO", "SOSP", nullptr, kMountingSuspended},
      {"FEN24RB", "FN24", "MONTAGGIO", "PLAF", nullptr, kMountingCeiling | 8 | 16}, // the body's own rows
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.aggregate) + " " + c.body + " " + (c.value ? c.value : ""));
    ASSERT_TRUE(Load(c.aggregate));
    ASSERT_TRUE(InitLuminaireExport());
    InitProductExport();
    window.body = c.body;
    if (c.attribute) SetValue(c.attribute, c.value);
    // The nodes are cleared in every case so a previous case's parent chain cannot affect one that
    // sets no parent.
    window.nodes.clear();
    // The chain is a leaf under "Linea" at level 2, with "Linea" under the given parent at level
    // 1.
    if (c.parent)
      window.nodes = {{2, c.aggregate, 0, "leaf", "Linea"}, {1, c.aggregate, 0, "Linea", c.parent}};
    SetLuminaireMounting();
    EXPECT_EQ(ExportTree().luminaire->MountingFlags(), c.bits);
    // The mounting text is "4" in every case, whatever the bits.
    EXPECT_EQ(C().MountingText, "4");
    const auto &mountings = ExportTree().luminaire->Mountings();
    // Only suspended mounting (SOSP) records a mounting entry, the single pair 16 and 1.0. Every
    // other case records none.
    if (c.value && std::string(c.value) == "SOSP")
      EXPECT_EQ(mountings, (std::vector<std::pair<std::int32_t, double>>{{16, 1.0}}));
    else
      EXPECT_TRUE(mountings.empty());
  }
}

TEST_F(ProductExportTest, AngleKeysAndNestedAggregatesFromTheUserTexts) {
  // Adds user-text rows whose first text names FEN24RB in lower case, with an "x" prefix, with an
  // "X" suffix, and bare. The texts are reopened before the load so it sees these rows.
  Sql({"INSERT INTO O7_TRAU (Id, Testi0, Testi1, Testi2, Testi3, Testi4, Testi5) VALUES "
       "(100500, 'fen24rb  angle', '', '', '', '', ''), (100501, 'xfen24rb  other', '', '', '', '', ''), "
       "(100502, 'FEN24RBX SPARE', '', '', '', '', ''), (110001, 'fen24rb', '', '', '', '', '')"});
  ReopenUserTexts();
  ASSERT_TRUE(Load("FEN24RB"));
  InitProductExport();
  SetLuminaireMounting();
  // FEN24RB yields exactly these two upper-case keys in this order, with the double space in
  // 'fen24rb  angle' collapsed. The prefixed and suffixed rows add nothing.
  EXPECT_EQ(C().ExcludedAngleKeys, (std::vector<std::string>{"FEN24RB ANGLE", "FEN24RB ROT"}));
  EXPECT_EQ(C().NestedAggregateCodes, (std::vector<std::string>{"FEN24RB"}));

  // Reloading FEN24ST and rerunning init and mounting must drop FEN24RB's angle keys. The nested
  // codes then hold only FEN24ST.
  ASSERT_TRUE(Load("FEN24ST"));
  InitProductExport();
  SetLuminaireMounting();
  EXPECT_TRUE(C().ExcludedAngleKeys.empty());
  EXPECT_EQ(C().NestedAggregateCodes, (std::vector<std::string>{"FEN24ST"}));
  EXPECT_EQ(UserTextRange(100000, 100001), (std::vector<std::string>{"FEN24RB  ROT", "xFEN24RB TILT"}));
}

TEST_F(ProductExportTest, APoleIsAPoleArticleOrOneNotInTheCatalogue) {
  ASSERT_TRUE(Load("FEN24EX"));
  const struct {
    const char *value;
    bool pole;
  } cases[] = {{"NESSUNO", false}, {"", false}, {"PL35", true}, {"ZZ99", true}, {"FN24", false}};
  for (const auto &c : cases) {
    // A PALO value counts as a pole when it is a pole article or a code not in the catalogue
    // (ZZ99). NESSUNO, empty and the catalogue body FN24 do not, and FEN24ST is not a pole
    // product.
    SetValue("PALO", c.value);
    EXPECT_EQ(IsPoleProduct(), c.pole) << c.value;
  }
  ASSERT_TRUE(Load("FEN24ST"));
  EXPECT_FALSE(IsPoleProduct());
}

TEST_F(ProductExportTest, PicturesAndTheirCopies) {
  // The picture name is the body plus ".jpg", and the drawing name is the body plus "_dim.jpg".
  window.body = "FN24";
  FindPictureFiles();
  EXPECT_EQ(C().PictureSource, "FN24.jpg");
  EXPECT_EQ(C().DrawingSource, "FN24_dim.jpg");

  // Only FN24.jpg is written to the temporary folder, so the drawing has no source file to copy.
  const fs::path temp = ExportTempFolder();
  ASSERT_TRUE(platform::WriteFileAtomically(temp / "FN24.jpg", "photo"));
  // The old .LDT, .m3d and .jpg files in the print folder must be removed by the copy, while
  // keep.txt, of another type, must stay.
  for (const char *old : {"old.LDT", "old.m3d", "old.jpg", "keep.txt"})
    ASSERT_TRUE(platform::WriteFileAtomically(print / old, "old"));
  // A log file in the program's own temporary folder, which the copy is expected to delete.
  ASSERT_TRUE(platform::WriteFileAtomically(platform::OwnTempFolder() / "Bri123.log", "log"));
  CopyPictureFiles();
  // PictureFile becomes the copy's full path in the print folder, and its bytes are exactly those
  // written to the temporary folder.
  EXPECT_EQ(C().PictureFile, (print / "FN24.jpg").string());
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(print / "FN24.jpg", bytes));
  EXPECT_EQ(bytes, "photo");
  for (const char *old : {"old.LDT", "old.m3d", "old.jpg"})
    EXPECT_FALSE(fs::exists(print / old)) << old;
  EXPECT_TRUE(fs::exists(print / "keep.txt"));
  EXPECT_FALSE(fs::exists(platform::OwnTempFolder() / "Bri123.log"));
  EXPECT_FALSE(fs::exists(print / "FN24_dim.jpg")); // not in the temporary folder: ignored

  // A body without dictionary pictures: nothing to copy.
  window.body = "KS24";
  // KS24 has no dictionary pictures, so PictureFile must be empty after the copy and FN24's
  // earlier path must not survive.
  FindPictureFiles();
  CopyPictureFiles();
  EXPECT_TRUE(C().PictureFile.empty());
}

// A product whose tree holds a data item but no light-emitting object goes to the furniture
// folder as a model; when that copy fails the export is invalid.
TEST_F(ProductExportTest, ProductWithoutLightSources) {
  int element = 0;
  std::string model;
  // Stops at the first element whose model file exists in the symbols folder, leaving element as
  // that element's index.
  for (int e = 1; e < T().counts.elementCount && model.empty(); ++e) {
    ElementModelName(e, model);
    if (!fs::exists(symbols / (model + ".m3d"))) model.clear();
    element = e;
  }
  ASSERT_FALSE(model.empty());
  const fs::path furniture = home / "Furniture" / "Zelvoro";
  // Each case sets the body, whether the model file is moved away, whether the program path is
  // blanked in the registry, whether a copy is expected, and whether the item is added as a
  // placeholder.
  const struct {
    const char *body;
    bool removeModel, uninstall, copied;
    bool placeholder = false; // the last item carries the placeholder: no model to copy
  } cases[] = {
      {"FN24", false, false, true},        {"FN24", true, false, false},
      {"../FN24", false, false, false}, // the target must be one plain name in the folder
      {"FN24", false, true, false},     // no furniture folder without the program
      {"FN24", false, false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.body) + (c.removeModel ? " no model" : "") +
                 (c.uninstall ? " uninstalled" : "") + (c.placeholder ? " placeholder" : ""));
    ASSERT_TRUE(InitLuminaireExport());
    InitProductExport();
    window.log.clear();
    window.body = c.body;
    TDataItemRef item;
    TLeoRef normal, emergency;
    // Adds one data item for the chosen element. Per this test, the tree then holds a data item
    // and no light-emitting object, which is what the furniture check looks for.
    ASSERT_TRUE(
        DoAddDialuxObject(true, false, false, c.placeholder, 1, element, 0, 0, item, normal, emergency));
    // Removing the furniture folder first makes the existence check below reflect only this case's
    // copy.
    fs::remove_all(furniture);
    if (c.removeModel) fs::rename(symbols / (model + ".m3d"), symbols / "moved");
    if (c.uninstall) {
      ASSERT_TRUE(core::WriteRegistryString(kDialuxAppPathKey, "", ""));
    }
    CheckFurnitureProduct();
    // The model file and the registry path are restored right after the check, so later cases and
    // tests find them as before.
    if (c.removeModel) fs::rename(symbols / "moved", symbols / (model + ".m3d"));
    if (c.uninstall) {
      ASSERT_TRUE(core::WriteRegistryString(kDialuxAppPathKey, "", home.string()));
    }
    // Copied and invalid are always opposite. A failed copy logs exactly one error line, and a
    // successful one logs nothing.
    EXPECT_EQ(ExportTree().FurnitureModelCopied, c.copied);
    EXPECT_EQ(ExportTree().InvalidConfiguration, !c.copied);
    // The copy is named body, underscore, model, for example "FN24_" plus the model name. It must
    // never land directly in the Furniture folder, which the "../FN24" case would otherwise reach.
    EXPECT_EQ(fs::exists(furniture / ("FN24_" + model + ".m3d")), c.copied);
    EXPECT_EQ(window.log, c.copied ? std::vector<std::string>{}
                                   : std::vector<std::string>{"DL_CheckProdottoFittizio: error"});
    EXPECT_FALSE(fs::exists(home / "Furniture" / ("FN24_" + model + ".m3d")));
  }

  // With a light-emitting object nothing is copied.
  ASSERT_TRUE(InitLuminaireExport());
  InitProductExport();
  // With a light-emitting entry next to a data item, the check copies nothing and does not even
  // create the folder.
  ExportTree().LeoList.push_back(std::make_unique<TLeoEntry>());
  ExportTree().DataItemList.push_back(std::make_unique<TDataItemEntry>());
  fs::remove_all(furniture);
  CheckFurnitureProduct();
  EXPECT_FALSE(ExportTree().FurnitureModelCopied);
  EXPECT_FALSE(fs::exists(furniture));
}

TEST_F(ProductExportTest, ASourceOnADisabledElementGetsNoFile) {
  // At least three sources are needed so that disabling the second still leaves others to export.
  ASSERT_GE(T().counts.sourceCount, 3);
  const int side = T().Source(2).element;
  // The second source's element is switched off by a condition no value meets.
  config::ElementRecord &e = T().Element(side);
  // The element must not use a formula, so the condition set below alone decides whether it is
  // enabled.
  ASSERT_EQ(e.formulaFlag, 0);
  e.condition = T().counts.conditionCount; // a record of its own
  e.conditionCount = 1;
  e.conditionAnd = 1;
  // One slot, joined by AND, requires attribute 1 to hold NO_SUCH_VALUE, which no value meets, so
  // the element evaluates as disabled.
  config::InsertConditionSlot &slot = T().Condition(e.condition).conditionSlots[0];
  slot.attribute = 1;
  slot.values = "NO_SUCH_VALUE";
  ASSERT_FALSE(config::EvaluateElementEnabling(side));

  InitProductExport();
  C().ExportName = "FN24";
  // Exports under the name FN24. Source 2 must then keep flag 0, and the source count equals
  // source 1's flag.
  ExportProductData();
  EXPECT_EQ(T().Source(2).exportFlag, 0);
  EXPECT_EQ(C().SourceCount, T().Source(1).exportFlag);
  // With a count of n, SOURCE_n+1.LDT must not exist. For example, with one exported source,
  // SOURCE_2.LDT is absent.
  EXPECT_FALSE(fs::exists(ExportTempFolder() + "SOURCE_" + std::to_string(C().SourceCount + 1) + ".LDT"));
  for (const TListEntry &entry : C().SourceElements)
    EXPECT_NE(entry.text, "2");
  // When a source was exported, checking its file must give "ok" as the first result.
  if (C().SourceCount >= 1) {
    EXPECT_EQ(Check(C().SourceExports[1].fullPath).front(), "ok");
  }
}

// The part list in five languages: a heading before each new group, one line per article
// (a language without a description repeats the previous language's line).
TEST_F(ProductExportTest, PartListTexts) {
  ASSERT_TRUE(Load("FEN24RB"));
  // The generation loop runs on the loaded values and again after TOPOLOGIA is set to L. Every
  // element's enabling is then evaluated so the part list sees current states.
  config::RunGenerationLoop();
  SetValue("TOPOLOGIA", "L");
  config::RunGenerationLoop();
  for (int e = 1; e < T().counts.elementCount; ++e)
    config::EvaluateElementEnabling(e);
  config::TPartList items;
  config::BuildPartList(items, true);
  ASSERT_FALSE(items.empty());
  std::vector<std::string> expected;
  // Builds the expected English lines. A "Side n" heading comes whenever holder2 is positive and
  // differs from the previous item's. Each item then gives a line starting with its code and "("
  // if language 1 or 2 describes it, else empty.
  int previous = 0, headings = 0;
  for (const auto &item : items) {
    if (item->holder2 > 0 && item->holder2 != previous) {
      expected.push_back("Side " + std::to_string(item->holder2));
      ++headings;
    }
    previous = item->holder2;
    // Items without a product code use lampCode and LampDescription, and the others use
    // BodyDescriptionWithData.
    const std::string code = item->productCode.empty() ? item->lampCode : item->productCode;
    const auto described = [&](int l) {
      return item->productCode.empty() ? !config::LampDescription(code, l).empty()
                                       : !config::BodyDescriptionWithData(code, l).empty();
    };
    expected.push_back(described(1) || described(2) ? code + "(" : "");
  }
  ASSERT_GE(headings, 1);
  std::array<std::string, 5> texts;
  BuildPartListTexts(texts);
  // Splits texts[1] at each newline. The text after the last newline is the final line, so a
  // trailing newline yields an extra empty line.
  const std::vector<std::string> english = [&] {
    std::vector<std::string> lines;
    std::string rest = texts[1];
    for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
      lines.push_back(rest.substr(0, end));
    lines.push_back(rest);
    return lines;
  }();
  ASSERT_EQ(english.size(), expected.size()) << texts[1];
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(english[i].rfind(expected[i], 0), 0u) << english[i];
  // texts[0] must carry "Lato" with the first item's holder2, or with 1 when that value is not
  // positive.
  EXPECT_NE(texts[0].find("Lato " + std::to_string(items.front()->holder2 > 0 ? items.front()->holder2 : 1)),
            std::string::npos)
      << texts[0];
}

// A rules aggregate takes its picture from the line's drawing, its descriptions from the body's
// own description and the part list, and its description texts from the long technical
// description, cut at the marker lines.
TEST_F(ProductExportTest, RulesAggregate) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::RunGenerationLoop();
  for (int e = 1; e < T().counts.elementCount; ++e)
    config::EvaluateElementEnabling(e);
  // Renaming the header to "_INREGOLE" is what makes IsRulesAggregate true in this test.
  T().Header().name = "_INREGOLE";
  ASSERT_TRUE(IsRulesAggregate());
  SetValue("LINEA", "FN24");
  InitProductExport();

  FindPictureFiles();
  // The picture source is the LINEA value's drawing under drawings/LINEA. Copying keeps that path
  // as the picture file instead of copying it into print.
  EXPECT_EQ(C().PictureSource, (drawings / "LINEA" / "FN24.jpg").string());
  CopyPictureFiles();
  EXPECT_EQ(C().PictureFile, C().PictureSource);
  // A LINEA value that contains a path gives no picture source.
  SetValue("LINEA", "../FN24");
  FindPictureFiles();
  EXPECT_TRUE(C().PictureSource.empty());

  BuildDescriptions();
  EXPECT_TRUE(C().DescriptionsFound);
  std::array<std::string, 5> partList;
  BuildPartListTexts(partList);
  // Each language's value description holds its part list after a blank line, pairing
  // ValueDescriptions index k with partList index k-1.
  for (int k = 1; k <= 5; ++k)
    EXPECT_NE(C().ValueDescriptions[static_cast<std::size_t>(k)].find(
                  "\n\n" + partList[static_cast<std::size_t>(k - 1)]),
              std::string::npos)
        << k;
  EXPECT_EQ(C().ValueDescriptions[6], C().ValueDescriptions[1]);

  const int lingua = core::ProgramSettings().Lingua;
  BuildNameAndDescriptionTexts();
  EXPECT_EQ(core::ProgramSettings().Lingua, lingua);
  EXPECT_FALSE(window.description.empty());
  for (int k = 1; k <= 5; ++k) {
    const std::string &d = C().DescriptionTexts[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(d.rfind(C().ValueDescriptions[static_cast<std::size_t>(k)] + "\n\n", 0), 0u) << k;
    // The text after the value description holds neither "..." nor the language's end-of-notes
    // text, since the long description is cut at those marker lines.
    const std::string tail = d.substr(C().ValueDescriptions[static_cast<std::size_t>(k)].size());
    EXPECT_EQ(tail.find("..."), std::string::npos) << k;
    EXPECT_EQ(tail.find(db::TradTextLang(k, kEndOfNotesText)), std::string::npos) << k;
  }
}

} // namespace
} // namespace fendrel::dlx::test
