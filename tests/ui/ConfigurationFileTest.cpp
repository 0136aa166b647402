// The configuration file of the main window: the demo configuration written (byte-order mark,
// one line, CR LF, element forms, conf_save, pictures, escaping once) and read back (parse
// failures, the restore walked to the end, the module check lists on the screen), and the save
// and open commands with their dialogs and the command line. The document's pieces and its
// reader are tested in tests/config/document/.
#include "ui/ConfigurationFileDemo.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "config/document/ConfSaveReader.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "core/StartingFolder.h"
#include "db/TextTables.h"
#include "photometry/painting/ProductPictures.h"
#include "platform/IniFile.h"
#include "platform/Interruption.h"
#include "platform/Notices.h"
#include "platform/Registry.h"
#include "platform/qt/QtPrompt.h"
#include "support/EventWait.h"
#include "support/FailingWrites.h"
#include "support/WithoutReadOverride.h"
#include "ui/AttributeControls.h"
#include "ui/DemoCatalogue.h"
#include "ui/WindowText.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

constexpr const char *kConfigurationFilter =
    "Fendrel Orlan 24 Recessed Configuration (*.zvu *.zvl)|*.zvu;*.zvl";

// The refusal of a file of that size, beyond the cap.
std::string LargerThanTheCap(std::uintmax_t size) {
  return "it is larger than " + std::to_string(config::kMaxConfigurationFileBytes / 1024) + " KB (" +
         std::to_string(size) + " bytes)";
}

// The box File > Open shows for a file it does not open, in the window's language as the text
// tables word it: the reason's text with its values inside the box's text.
std::string NotOpenedText(int language, const std::string &file, int reasonText,
                          const std::string &first = {}, const std::string &second = {}) {
  return ui::FilledText(db::TradTextLang(language, 961140), file,
                        ui::FilledText(db::TradTextLang(language, reasonText), first, second));
}

// The log's line for it, in English whatever the window's language.
std::string NotOpenedLogLine(const std::string &file, const std::string &reason) {
  return "OpenConfigurationFile: The configuration file " + file + " was not opened: " + reason;
}

// ---- the demo configuration

class ConfigurationFileOnDemo : public ::testing::Test {
protected:
  void Open(const std::vector<std::string> &extra = {}) {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error, extra)) << error;
  }
  void TearDown() override { demo.Close(); }

  ui::TSchedaCatalogo &Window() { return *demo.window; }

  // Writes the configuration and answers the document's text.
  std::string Write(const std::string &name = "conf.zvu") {
    const fs::path file = home / name;
    EXPECT_TRUE(Window().WriteConfigurationFile(file.string()));
    return config::DecodeConfigurationFile(test::TConfigurationFileDemo::FileBytes(file));
  }

  static std::string ConfSave(const std::string &document) {
    std::string confSave, error;
    EXPECT_TRUE(config::ReadConfSaveText(document, confSave, error)) << error;
    return confSave;
  }

  static config::AttributeRecord &Attribute(const char *code) {
    const int a = config::FindAttribute(code);
    EXPECT_GE(a, 1) << code;
    return config::Aggregate().Attribute(a);
  }

  // The element that starts with start, up to its first end tag.
  static std::string Element(const std::string &document, const std::string &start, const std::string &tag) {
    const std::size_t from = document.find(start);
    if (from == std::string::npos) return {};
    const std::size_t to = document.find("</" + tag + ">", from);
    return to == std::string::npos ? std::string() : document.substr(from, to + tag.size() + 3 - from);
  }

  QListWidget *CheckList(const char *code) {
    for (const ui::TAttributeControlRecord &record : Window().AttributeControls()->Records())
      if (record.CheckList && record.CheckList->objectName() == code) return record.CheckList;
    return nullptr;
  }

  static std::vector<std::pair<std::string, bool>> Items(QListWidget *list) {
    std::vector<std::pair<std::string, bool>> items;
    for (int i = 0; i < list->count(); ++i)
      items.emplace_back(list->item(i)->text().toStdString(), list->item(i)->checkState() == Qt::Checked);
    return items;
  }

  test::TempDir home;
  test::TConfigurationFileDemo demo;
};

TEST_F(ConfigurationFileOnDemo, TheDemoConfigurationIsOneUtf16LineWithTheSystemsBytes) {
  Open();
  const fs::path file = home / "conf.zvu";
  ASSERT_TRUE(Window().WriteConfigurationFile(file.string()));
  const std::string bytes = test::TConfigurationFileDemo::FileBytes(file);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
  const std::string document = config::DecodeConfigurationFile(bytes);
  EXPECT_EQ(document.find('\n'), document.size() - 1);
  EXPECT_EQ(document.find('\r'), document.size() - 2);
  EXPECT_EQ(document.find("<?xml"), std::string::npos);
  EXPECT_EQ(document.rfind("<att_attrib><application>Brivane-WebConfigurator</application>"
                           "<manufacturer>Zelvoro</manufacturer><version>1.0</version>"
                           "<datetime>26/12/14-08:30:05</datetime><aggregate_name>FEN24RB</aggregate_name>"
                           "<aggregate_description>",
                           0),
            0u);
  EXPECT_NE(document.find("</aggregate_description><confid>-1</confid><generali name=\"G01\" type=\"5\""),
            std::string::npos);
  EXPECT_EQ(document.substr(document.size() - 27), "</conf_save></att_attrib>\r\n");
  // Groups in their order, the element region inside the branch of its side.
  const std::size_t generali = document.find("<generali "), rami = document.find("<rami "),
                    potenze = document.find("<potenze "), confSave = document.find("<conf_save>");
  ASSERT_NE(generali, std::string::npos);
  ASSERT_NE(rami, std::string::npos);
  ASSERT_NE(potenze, std::string::npos);
  EXPECT_LT(generali, rami);
  EXPECT_LT(rami, potenze);
  EXPECT_LT(potenze, confSave);
  const std::string ramo1 = Element(document, "<ramo name=\"GRAMO1\" type=\"5\"", "ramo");
  EXPECT_NE(ramo1.find("<elementi><elemento name=\"GE01\" type=\"5\" length=\""), std::string::npos) << ramo1;

  // A measure attribute as the system writes it, with its limits "##0.##".
  const config::AttributeRecord &length = Attribute("LUNGH1");
  const std::string lengthElement = Element(document, "<att_attribute name=\"LUNGH1\"", "att_attribute");
  EXPECT_EQ(
      lengthElement.rfind("<att_attribute name=\"LUNGH1\" propertyname=\"\" type=\"7\" description=\"", 0),
      0u);
  EXPECT_NE(lengthElement.find("<att_default>" + length.defaultValue + "</att_default><att_current>" +
                               length.currentValue +
                               "</att_current><att_min>600</att_min><att_max>4800</att_max>"
                               "<att_status>"),
            std::string::npos)
      << lengthElement;
  // A colour value: its val_color child; the price-list value with pictures and description.
  EXPECT_NE(document.find("<val_value name=\"COLORE\" value=\"015\" pathimage=\"\" current=\""),
            std::string::npos);
  const std::string line = Element(document, "<val_value name=\"LINEA\" value=\"FN24\"", "val_value");
  EXPECT_NE(line.find("pathimage=\".\\Listener\\Attach\\Images\\FN24.jpg\" current=\"1\" enabled=\"1\""),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("<val_image>Attach\\Images\\FN24.jpg</val_image>"
                      "<val_tec_image>Attach\\Drawings\\FN24_dim.jpg</val_tec_image><val_longdescription>"),
            std::string::npos)
      << line;
  EXPECT_TRUE(fs::exists(home / "Listener/Attach/Images/FN24.jpg"));
  EXPECT_TRUE(fs::exists(home / "Listener/Attach/Drawings/FN24_dim.jpg"));
  // The module entries, self-closing, and the configuration string.
  EXPECT_NE(
      document.find("<val_value name=\"MODINI\" value=\"12W\" pathimage=\"\" current=\"1\" enabled=\"1\""),
      std::string::npos);
  const std::string conf = ConfSave(document);
  EXPECT_EQ(conf.rfind("FEN24RB[FN24[G01[G01[LINEA[FN24[", 0), 0u) << conf;
  EXPECT_NE(conf.find("[MODINI[12W-600 18W-900 24W-1200%12W1-18W1-24W1["), std::string::npos) << conf;
}

TEST_F(ConfigurationFileOnDemo, TheFilePassesXmllint) {
  Open();
  Write();
  if (std::system("command -v xmllint >/dev/null 2>&1 && command -v iconv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: scripts/setup installs it";
  const std::string command =
      "iconv -f UTF-16LE -t UTF-8 '" + (home / "conf.zvu").string() + "' | xmllint --noout - 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ConfigurationFileOnDemo, BranchValuesOutsideOneToFourPutTheElementIntoTheFirstBranch) {
  Open();
  for (const char *value : {"1", "0", "7", "x"}) {
    Attribute("GER_1").currentValue = value;
    const std::string document = Write();
    const std::string ramo1 = Element(document, "<ramo name=\"GRAMO1\"", "ramo");
    EXPECT_NE(ramo1.find("<elemento name=\"GE01\""), std::string::npos) << value;
  }
}

TEST_F(ConfigurationFileOnDemo, AnAttributeAfterTheLastGroupEndIsOnlyInConfSave) {
  Open();
  // One more record after MP01_END, the table's last group end.
  config::TAggregateTables &t = config::Aggregate();
  ASSERT_EQ(t.Attribute(t.counts.attributeCount - 1).code, "MP01_END");
  const int extra = t.counts.attributeCount;
  config::AttributeRecord &r = t.Attribute(extra);
  r = config::AttributeRecord{};
  r.number = extra;
  r.code = "EXTRA";
  r.kind = config::akStruttura;
  r.currentValue = "X1";
  t.counts.attributeCount = extra + 1;
  const std::string document = Write();
  const std::string conf = ConfSave(document);
  EXPECT_EQ(conf.substr(conf.size() - 9), "EXTRA[X1[") << conf;
  EXPECT_EQ(document.find("EXTRA"), document.rfind("EXTRA"));
  EXPECT_GT(document.find("EXTRA"), document.find("<conf_save>"));
}

TEST_F(ConfigurationFileOnDemo, ModuleCheckListsAreStoredAndRestored) {
  Open();
  config::AttributeRecord &modini = Attribute("MODINI");
  modini.currentValue = "12W-60 18W-90";
  auto &pm = core::PowerModules();
  pm.CheckedInitialModules = {"12W"};
  const std::string conf = ConfSave(Write());
  EXPECT_NE(conf.find("[MODINI[12W-60 18W-90%12W1-18W0["), std::string::npos) << conf;

  QListWidget *list = CheckList("MODINI");
  ASSERT_NE(list, nullptr);
  modini.currentValue = "24W-1200";
  std::string line;
  EXPECT_TRUE(Window().ApplyConfigurationString(conf, line));
  EXPECT_EQ(line, "FN24");
  EXPECT_EQ(modini.currentValue, "12W-60 18W-90");
  EXPECT_EQ(pm.LastInitialModuleValue, "12W-60 18W-90");
  EXPECT_EQ(Items(list), (std::vector<std::pair<std::string, bool>>{{"12W", true}, {"18W", false}}));
  EXPECT_EQ(pm.ExcludedInitialModules.size(), 1u);
  EXPECT_FALSE(Window().AttributeControls()->ApplyingConfiguration);

  // Hidden (or disabled): its current value and "%" alone, which empties the list.
  modini.flags |= config::kFlagHidden;
  const std::string hidden = ConfSave(Write());
  EXPECT_NE(hidden.find("[MODINI[12W-60 18W-90%["), std::string::npos) << hidden;
  EXPECT_TRUE(Window().ApplyConfigurationString(hidden, line));
  EXPECT_EQ(list->count(), 0);
  // Without "%" the value is set whole and the list stays empty.
  EXPECT_TRUE(Window().ApplyConfigurationString("FEN24RB[FN24[MODINI[12W-600[", line));
  EXPECT_EQ(modini.currentValue, "12W-600");
  EXPECT_EQ(list->count(), 0);
}

TEST_F(ConfigurationFileOnDemo, SpecialCharactersAreEscapedOnceAndReadBackUnchanged) {
  Open();
  config::AttributeRecord &note = Attribute("NOTE");
  note.descriptionTextId = 0;
  note.description = "Note&remarks";
  const std::string value = "a<b & \"c\" 'd'>";
  note.currentValue = value;
  const std::string document = Write();
  EXPECT_NE(document.find(
                "<att_attribute name=\"NOTE\" propertyname=\"\" type=\"8\" description=\"Note&amp;remarks\""),
            std::string::npos);
  EXPECT_EQ(document.find("&amp;amp;"), std::string::npos);
  EXPECT_NE(document.find("<att_current>a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;</att_current>"),
            std::string::npos);
  EXPECT_NE(document.find("[NOTE[a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;["), std::string::npos);
  note.currentValue = "changed";
  std::string line;
  Window().ApplyConfigurationString(ConfSave(document), line);
  EXPECT_EQ(note.currentValue, value);
}

TEST_F(ConfigurationFileOnDemo, TheRestoreGoesOnPastEmptyValuesAndAnEmptyLineValue) {
  Open();
  config::AttributeRecord &colour = Attribute("COLORE");
  config::AttributeRecord &optic = Attribute("OTTICA");
  config::AttributeRecord &note = Attribute("NOTE");
  const struct {
    const char *what;
    const char *text;
    const char *colour, *optic, *note;
  } cases[] = {
      {"an empty value in the middle", "FEN24RB[FN24[NOTE[[OTTICA[DARK[COLORE[016[", "016", "DARK", ""},
      {"an empty line value", "FEN24RB[[COLORE[003[NOTE[x[OTTICA[OPAL[", "003", "OPAL", "x"},
      {"unknown codes skipped", "FEN24RB[FN24[NOPE[1[COLORE[015[[[OTTICA[DARK[", "015", "DARK", "kept"},
  };
  for (const auto &c : cases) {
    colour.currentValue = "000";
    optic.currentValue = "000";
    note.currentValue = "kept";
    std::string line;
    EXPECT_TRUE(Window().ApplyConfigurationString(c.text, line)) << c.what;
    EXPECT_EQ(colour.currentValue, c.colour) << c.what;
    EXPECT_EQ(optic.currentValue, c.optic) << c.what;
    EXPECT_EQ(note.currentValue, c.note) << c.what;
  }
}

TEST_F(ConfigurationFileOnDemo, AFilesValuesGetTheChecksOfATypedValue) {
  Open();
  config::AttributeRecord &length = Attribute("LUNGH1");
  config::AttributeRecord &colour = Attribute("COLORE");
  config::AttributeRecord &line = Attribute("LINEA");
  const struct {
    const char *text;
    const char *length, *colour, *line;
    const char *message; // empty: no message
  } cases[] = {
      {"FEN24RB[FN24[LUNGH1[abc[COLORE[016[", "1500", "016", "FN24",
       "LUNGH1: Valore non valido: abc non valido"},
      {"FEN24RB[FE24[LINEA[FE24[LUNGH1[99999[COLORE[016[", "1500", "016", "FE24",
       "LUNGH1: Valore non valido: 99999 superiore al massimo 3600"},
      {"FEN24RB[FN24[LUNGH1[1200.5[COLORE[016[", "1500", "016", "FN24",
       "LUNGH1: Valore non valido: 1200.5 non valido"},
      // The limits are the restored line's, read after the length.
      {"FEN24RB[FE24[LUNGH1[800[LINEA[FE24[COLORE[016[", "1500", "016", "FE24",
       "LUNGH1: Valore non valido: 800 inferiore al minimo 900"},
      {"FEN24RB[FN24[COLORE[XYZ[LUNGH1[2400[", "2400", "003", "FN24",
       "COLORE: Valore non valido: XYZ valore non trovato"},
      {"FEN24RB[FE24[LINEA[FE24[LUNGH1[900[COLORE[016[", "900", "016", "FE24", ""},
      {"FEN24RB[FN24[LUNGH1[abc[COLORE[XYZ[LINEA[FN24[", "1500", "003", "FN24",
       "LUNGH1: Valore non valido: abc non valido\nCOLORE: Valore non valido: XYZ valore non trovato"},
  };
  for (const auto &c : cases) {
    line.currentValue = "FN24";
    length.currentValue = "1500";
    colour.currentValue = "003";
    config::RunGenerationLoop();
    demo.prompt.shown.clear();
    std::string lineValue;
    EXPECT_TRUE(Window().ApplyConfigurationString(c.text, lineValue)) << c.text;
    EXPECT_EQ(length.currentValue, c.length) << c.text;
    EXPECT_EQ(colour.currentValue, c.colour) << c.text;
    EXPECT_EQ(line.currentValue, c.line) << c.text;
    if (*c.message) {
      ASSERT_EQ(demo.prompt.shown.size(), 1u) << c.text;
      EXPECT_EQ(demo.prompt.shown[0].kind, "message");
      EXPECT_EQ(demo.prompt.shown[0].text, c.message);
    } else {
      EXPECT_TRUE(demo.prompt.shown.empty()) << c.text;
    }
    config::RunGenerationLoop();
    EXPECT_FALSE(config::GenerationError) << c.text << ": " << config::GenerationMessage;
  }
}

TEST_F(ConfigurationFileOnDemo, AFailedOrUnsafePictureCopyLeavesOutItsElement) {
  const struct {
    const char *what;
    std::vector<std::string> statements;
    bool image, drawing;
  } cases[] = {
      {"drawing folder missing", {}, true, false},
      {"a name with ../",
       {"UPDATE O7_DESN SET DD_Descrizione = '../FN24.jpg' WHERE DD_IdTabe = 1"},
       false,
       true},
      {"a folder outside the working folder",
       {"UPDATE O7_DESN SET DD_Desc2 = '..\\' WHERE DD_IdTabe = 1"},
       false,
       true},
      {"a missing picture",
       {"UPDATE O7_DESN SET DD_Descrizione = 'none.jpg' WHERE DD_IdTabe = 1"},
       false,
       true},
  };
  int n = 0;
  for (const auto &c : cases) {
    // Each case in a data home of its own, below the test's folder (which outlives them all).
    const fs::path dir = home / ("case" + std::to_string(++n));
    const fs::path dataHome = dir / "home";
    fs::create_directories(dataHome);
    // A picture beside the data home, where "..\" and "../" would reach.
    std::ofstream(dir / "FN24.jpg") << "outside";
    test::TConfigurationFileDemo d;
    std::string error;
    ASSERT_TRUE(d.Open(dataHome, error, c.statements)) << c.what << error;
    if (!c.drawing) fs::remove_all(dataHome / "Listener/Attach/Drawings");
    const fs::path file = dataHome / "conf.zvu";
    ASSERT_TRUE(d.window->WriteConfigurationFile(file.string())) << c.what;
    const std::string document =
        config::DecodeConfigurationFile(test::TConfigurationFileDemo::FileBytes(file));
    const std::string line = Element(document, "<val_value name=\"LINEA\" value=\"FN24\"", "val_value");
    ASSERT_FALSE(line.empty()) << c.what;
    EXPECT_EQ(line.find("<val_image>") != std::string::npos, c.image) << c.what;
    EXPECT_EQ(line.find("<val_tec_image>") != std::string::npos, c.drawing) << c.what;
    EXPECT_NE(line.find("<val_longdescription>"), std::string::npos) << c.what;
    EXPECT_EQ(fs::exists(dataHome / "Listener/Attach/Images/FN24.jpg"), c.image) << c.what;
    d.Close();
  }
}

// The attachment folders are the program's own: a link there, at the name a picture's copy once
// used for its temporary or at the picture's own name, is never written through, and the file of
// the user's it leads to keeps its bytes. The copy is a regular file in the data home, or, with a
// link at its name, not made.
TEST_F(ConfigurationFileOnDemo, ThePictureCopyWritesThroughNoLink) {
  Open();
  const fs::path images = home / "Listener/Attach/Images";
  test::TempDir user;
  const fs::path mine = user / "mine.txt";
  const struct {
    const char *what;
    const char *link;
    bool attached;
  } cases[] = {
      {"a link at FN24.jpg.part", "FN24.jpg.part", true},
      {"a link at FN24.jpg", "FN24.jpg", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(images);
    fs::create_directories(images);
    std::ofstream(mine, std::ios::trunc) << "the user's own";
    fs::create_symlink(mine, images / c.link);

    const std::string line = Element(Write(), "<val_value name=\"LINEA\" value=\"FN24\"", "val_value");
    EXPECT_EQ(line.find("<val_image>Attach\\Images\\FN24.jpg</val_image>") != std::string::npos, c.attached)
        << line;
    EXPECT_TRUE(test::TConfigurationFileDemo::FileBytes(mine) == "the user's own")
        << "the user's file written";
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(images / c.link, ec), mine) << "the link is gone";
    if (c.attached) {
      EXPECT_FALSE(fs::is_symlink(images / "FN24.jpg"));
      EXPECT_TRUE(fs::is_regular_file(images / "FN24.jpg"));
      EXPECT_TRUE(test::TConfigurationFileDemo::FileBytes(images / "FN24.jpg") ==
                  test::TConfigurationFileDemo::FileBytes(home / "FN24.jpg"))
          << "the copy holds the picture";
    }
  }
}

// The registry names the working folder of the account's last closed run, which may have been
// another data home, here or since moved away: the product picture, the copies the save attaches
// and the ini file's catalogue come from this data home all the same.
TEST_F(ConfigurationFileOnDemo, AnotherDataHomeInTheRegistryLendsNoPictures) {
  Open();
  const auto sha256 = [](const fs::path &file) {
    return QCryptographicHash::hash(QByteArray::fromStdString(test::TConfigurationFileDemo::FileBytes(file)),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
  };
  QImage ours;
  ASSERT_TRUE(ours.load(QString::fromStdString((home / "FN24.jpg").string())));
  test::TempDir others;
  for (const bool movedAway : {false, true}) {
    SCOPED_TRACE(movedAway ? "the other home moved away" : "the other home in place");
    const fs::path other = others / (movedAway ? "moved" : "home");
    fs::create_directories(other / "Listener/Attach/Images");
    for (const char *picture : {"FN24.jpg", "FN24_dim.jpg"}) {
      QImage red(20, 10, QImage::Format_RGB32);
      red.fill(Qt::red);
      ASSERT_TRUE(red.save(QString::fromStdString((other / picture).string()), "JPG"));
    }
    ASSERT_TRUE(platform::RegistryWrite(platform::RegistryRoot::CurrentUser, core::kRegistryBaseKey,
                                        "Working", other.string() + "/"));
    if (movedAway) fs::rename(other, others / "elsewhere");
    for (const char *folder : {"Listener/Attach/Images", "Listener/Attach/Drawings"}) {
      fs::remove_all(home / folder);
      fs::create_directories(home / folder);
    }

    core::ApplyWorkingFolder();
    const std::string capitolati = home.Path().string() + "/DB\\Zelvoro.mdb";
    EXPECT_EQ(core::ProgramSettings().DefaultCapitolati, capitolati);
    EXPECT_EQ(platform::TIniFile(core::IniFileName()).ReadString("Eseguibili", "DefaultCapitolati", ""),
              capitolati);
    QImage photo;
    ASSERT_TRUE(photometry::LoadPictureFile("FN24.jpg", photo));
    EXPECT_EQ(photo.size(), ours.size());
    EXPECT_EQ(photo.pixel(0, 0), ours.pixel(0, 0));

    const std::string line = Element(Write(), "<val_value name=\"LINEA\" value=\"FN24\"", "val_value");
    EXPECT_NE(line.find("<val_image>Attach\\Images\\FN24.jpg</val_image>"
                        "<val_tec_image>Attach\\Drawings\\FN24_dim.jpg</val_tec_image>"),
              std::string::npos)
        << line;
    EXPECT_EQ(sha256(home / "Listener/Attach/Images/FN24.jpg"), sha256(home / "FN24.jpg"));
    EXPECT_EQ(sha256(home / "Listener/Attach/Drawings/FN24_dim.jpg"), sha256(home / "FN24_dim.jpg"));
  }
}

// Whether a file name matches the patterns of a dialog filter "Description|*.a;*.b".
bool FilterListsFile(const std::string &filter, const std::string &fileName) {
  const std::size_t bar = filter.find('|');
  if (bar == std::string::npos) return false;
  return QDir::match(QString::fromStdString(filter.substr(bar + 1)), QString::fromStdString(fileName));
}

TEST_F(ConfigurationFileOnDemo, TheSaveCommandUsesItsDialogAndANameWithoutExtensionGetsZvu) {
  Open();
  demo.prompt.paths.push_back((home / "without").string());
  Window().Action("muSave")->trigger();
  ASSERT_EQ(demo.prompt.shown.size(), 1u);
  EXPECT_EQ(demo.prompt.shown[0].kind, "save");
  EXPECT_EQ(demo.prompt.shown[0].text, kConfigurationFilter);
  EXPECT_EQ(demo.prompt.shown[0].caption, ".zvu");
  EXPECT_TRUE(fs::exists(home / "without.zvu"));
  // The open dialog lists what the save dialog wrote, and the older .zvl files too.
  Window().Action("muOpen")->trigger();
  ASSERT_EQ(demo.prompt.shown.size(), 2u);
  EXPECT_EQ(demo.prompt.shown[1].kind, "open");
  for (const char *name : {"without.zvu", "older.zvl", "UPPER.ZVU"})
    EXPECT_TRUE(FilterListsFile(demo.prompt.shown[1].text, name)) << name;
  EXPECT_FALSE(FilterListsFile(demo.prompt.shown[1].text, "list.csv"));
  demo.prompt.shown.pop_back();
  // Cancelled: nothing written, nothing shown but the dialog.
  const auto files = std::distance(fs::directory_iterator(home.Path()), fs::directory_iterator());
  Window().Action("muSave")->trigger();
  EXPECT_EQ(demo.prompt.shown.size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path()), fs::directory_iterator()), files);
}

// A save that fails says so with text 9425, then the file and the system's reason, which the
// user needs to mend it (a full disk); the old file stays as it was and no temporary is left.
TEST_F(ConfigurationFileOnDemo, AFileThatCannotBeSavedShowsText9425AndLeavesNothing) {
  Open();
  const fs::path kept = home / "kept.zvu";
  ASSERT_TRUE(platform::WriteFileAtomically(kept, "the earlier configuration"));
  const struct {
    const char *what;
    fs::path file;
    int error;
    bool fullDisk;
  } cases[] = {{"a missing folder", home / "missing/conf.zvu", ENOENT, false},
               {"a folder in the file's place", home / "taken.zvu", EISDIR, false},
               {"a full disk", kept, ENOSPC, true}};
  fs::create_directories(home / "taken.zvu/inside");
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(home.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    demo.prompt.shown.clear();
    if (c.fullDisk)
      platform::FileWriteCall() = [](int, const void *, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
      };
    core::ScopedLogCapture log;
    EXPECT_FALSE(Window().WriteConfigurationFile(c.file.string()));
    platform::FileWriteCall() = nullptr;
    ASSERT_EQ(demo.prompt.shown.size(), 1u);
    const std::string reason = c.file.string() + ": " + std::generic_category().message(c.error);
    EXPECT_EQ(demo.prompt.shown[0].text,
              db::TradTextLang(Window().LanguageNumberCache(), 9425) + "\n\n" + reason);
    EXPECT_NE(demo.prompt.shown[0].text.rfind("x", 0), 0u);
    EXPECT_TRUE(log.Contains("WriteConfigurationFile: " + reason));
  }
  EXPECT_TRUE(fs::is_directory(home / "taken.zvu/inside"));
  EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(kept), "the earlier configuration");
  EXPECT_EQ(files(), before);
}

// The attributes' current values, in table order.
std::vector<std::string> CurrentValues() {
  std::vector<std::string> values;
  config::TAggregateTables &t = config::Aggregate();
  for (int i = 1; i < t.counts.attributeCount; ++i)
    values.push_back(t.Attribute(i).code + "=" + t.Attribute(i).currentValue);
  return values;
}

TEST_F(ConfigurationFileOnDemo, SaveChangeAndReopenRestoresEveryAttributeAndRebuilds) {
  Open();
  Attribute("COLORE").currentValue = "016";
  Attribute("NOTE").currentValue = "first & only";
  Attribute("LUNGH1").currentValue = "1800";
  config::RunGenerationLoop();
  const std::vector<std::string> saved = CurrentValues();
  const fs::path file = home / "round.zvu";
  ASSERT_TRUE(Window().WriteConfigurationFile(file.string()));

  for (const char *how : {"menu", "command line", "command line, relative to the starting folder"}) {
    Attribute("COLORE").currentValue = "003";
    Attribute("NOTE").currentValue = "other";
    Attribute("LUNGH1").currentValue = "600";
    config::RunGenerationLoop();
    ASSERT_NE(CurrentValues(), saved) << how;
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    int rebuilds = 0;
    Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
    demo.prompt.shown.clear();
    if (std::string(how) == "menu") {
      demo.prompt.paths.push_back(file.string());
      Window().Action("muOpen")->trigger();
      ASSERT_EQ(demo.prompt.shown.size(), 1u);
      EXPECT_EQ(demo.prompt.shown[0].kind, "open");
      EXPECT_EQ(demo.prompt.shown[0].text, kConfigurationFilter);
      EXPECT_EQ(demo.prompt.shown[0].caption, ".zvu");
    } else if (std::string(how) == "command line") {
      Window().OpenCommandLineFile({file.string()});
      EXPECT_EQ(Window().CommandLineOpen(), 0);
      EXPECT_TRUE(demo.prompt.shown.empty());
    } else {
      // Typed in the data home; the start has made another folder current since.
      const fs::path started = core::StartingFolder(), current = fs::current_path();
      core::StartingFolder() = home.Path();
      fs::current_path(home / "Lds");
      Window().OpenCommandLineFile({file.filename().string()});
      fs::current_path(current);
      core::StartingFolder() = started;
      EXPECT_EQ(Window().CommandLineOpen(), 0);
      EXPECT_TRUE(demo.prompt.shown.empty());
    }
    EXPECT_EQ(CurrentValues(), saved) << how;
    EXPECT_EQ(Window().SelectedBranch(), 1) << how;
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    EXPECT_EQ(rebuilds, 1) << how;
  }
}

// A file saved for another luminaire is applied only on the user's word. File > Open, a second
// start's hand-over and the command line ask the same question before any value is set: it
// names the luminaire the file was saved for and the one the window configures, and its
// default answer, No, leaves every value as it was; Yes applies the file as before. A file of
// the window's own luminaire (its code in another case and between blanks) and one without a
// code ask nothing.
TEST_F(ConfigurationFileOnDemo, AFileSavedForAnotherLuminaireIsAppliedOnlyWhenTheUserSaysSo) {
  // A FEN24ST file (.zvl), saved by a window on FEN24ST with values the FEN24RB window lacks.
  const fs::path standard = home / "standard.zvl";
  {
    test::TempDir otherHome;
    test::TConfigurationFileDemo other;
    std::string error;
    ASSERT_TRUE(other.Open(otherHome.Path(), error, {}, 2)) << error;
    ASSERT_EQ(config::Aggregate().Header().name, "FEN24ST");
    Attribute("COLORE").currentValue = "003";
    Attribute("LUNGH1").currentValue = "2450";
    config::RunGenerationLoop();
    ASSERT_TRUE(other.window->WriteConfigurationFile(standard.string()));
    other.Close();
  }
  Open();
  ASSERT_EQ(config::Aggregate().Header().name, "FEN24RB");
  // The window's own file, and the same with its code in another case and between blanks, and
  // without a code.
  Attribute("COLORE").currentValue = "016";
  Attribute("LUNGH1").currentValue = "1800";
  config::RunGenerationLoop();
  const std::vector<std::string> own = CurrentValues();
  const fs::path ownFile = home / "own.zvu";
  ASSERT_TRUE(Window().WriteConfigurationFile(ownFile.string()));
  const std::string ownDocument =
      config::DecodeConfigurationFile(test::TConfigurationFileDemo::FileBytes(ownFile));
  const auto withCode = [&](const std::string &name, const std::string &code) {
    std::string document = ownDocument;
    const std::string from = "<conf_save>FEN24RB[";
    const std::size_t at = document.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) document.replace(at, from.size(), "<conf_save>" + code + "[");
    std::ofstream(home / name) << document;
    return home / name;
  };
  const fs::path sameInOtherCase = withCode("same.zvu", " fen24Rb "),
                 withoutCode = withCode("nocode.zvl", "");

  Window().setAttribute(Qt::WA_DontShowOnScreen); // the hand-over waits for the first show
  Window().show();
  // The redraw the start left pending comes first: it is no rebuild of an opened file.
  auto *redraw = Window().findChild<QTimer *>("tmDisegna");
  QDeadlineTimer startGuard(60000);
  while (redraw && redraw->isActive() && !startGuard.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const auto openBy = [&](const std::string &road, const fs::path &file) {
    if (road == "File > Open") {
      demo.prompt.paths.push_back(file.string());
      Window().Action("muOpen")->trigger();
    } else if (road == "command line") {
      Window().OpenCommandLineFile({file.string()});
    } else {
      Window().OpenHandedOverFile(file.string());
      auto *timer = Window().findChild<QTimer *>("tmHandOver");
      QDeadlineTimer guard(60000);
      while (timer && timer->isActive() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      EXPECT_FALSE(timer && timer->isActive()) << "the hand-over never opened the file";
    }
  };
  const auto questions = [&] { return demo.ShownOf("messagebox"); };
  const int language = Window().LanguageNumberCache();
  const auto text = [&](int id) { return ui::WindowText(id, ui::TMissingText::IdMarker, language); };
  const auto question = [&](const fs::path &file) {
    return ui::FilledText(text(961130), file.string(), "FEN24ST") + "\n" +
           ui::FilledText(text(961131), "FEN24RB") + "\n\n" + text(961132);
  };
  for (const int id : {961130, 961131, 961132})
    for (int languageNumber = 1; languageNumber <= 5; ++languageNumber) {
      const std::string shown = ui::WindowText(id, ui::TMissingText::IdMarker, languageNumber);
      EXPECT_NE(shown, "x" + std::to_string(id)) << "language " << languageNumber;
      EXPECT_EQ(shown.find("%1") != std::string::npos, id != 961132) << id << " language " << languageNumber;
    }

  for (const char *road : {"File > Open", "hand-over", "command line"}) {
    for (const std::optional<platform::PromptResult> answer :
         {std::optional(platform::PromptResult::No), std::optional<platform::PromptResult>(),
          std::optional(platform::PromptResult::Yes)}) {
      const std::string what = std::string(road) + ", " +
                               (!answer                                  ? "the default answer"
                                : *answer == platform::PromptResult::Yes ? "Yes"
                                                                         : "No");
      SCOPED_TRACE(what);
      // The window as its own file left it: that file asks nothing.
      demo.prompt.shown.clear();
      Window().OpenCommandLineFile({ownFile.string()});
      ASSERT_TRUE(questions().empty());
      ASSERT_EQ(CurrentValues(), own);
      QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
      int rebuilds = 0;
      Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
      // Before the question the command line shows the working area, as it does before a file
      // it applies.
      if (std::string(road) == "command line") Window().findChild<QWidget *>("paMainConf")->hide();

      demo.prompt.shown.clear();
      demo.prompt.answers.clear();
      if (answer) demo.prompt.answers.push_back(*answer);
      openBy(road, standard);
      ASSERT_EQ(questions().size(), 1u);
      EXPECT_EQ(questions()[0].text, question(standard));
      EXPECT_EQ(questions()[0].buttons, platform::PromptButtons::YesNoDefaultNo);
      QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
      if (answer == platform::PromptResult::Yes) {
        EXPECT_EQ(Attribute("COLORE").currentValue, "003");
        EXPECT_EQ(Attribute("LUNGH1").currentValue, "2450");
        EXPECT_EQ(rebuilds, 1);
      } else {
        EXPECT_EQ(CurrentValues(), own);
        EXPECT_EQ(rebuilds, 0);
      }
      if (std::string(road) == "command line") {
        EXPECT_FALSE(Window().findChild<QWidget *>("paMainConf")->isHidden());
        EXPECT_EQ(Window().CommandLineOpen(), 0);
      }
      Window().TestHooks().rebuildComposition = nullptr;
    }
  }

  // The window's luminaire in another case and between blanks, and no luminaire: no question,
  // the file applied on every road.
  for (const char *road : {"File > Open", "hand-over", "command line"})
    for (const fs::path &file : {sameInOtherCase, withoutCode}) {
      SCOPED_TRACE(std::string(road) + " " + file.filename().string());
      Attribute("COLORE").currentValue = "003";
      Attribute("LUNGH1").currentValue = "600";
      config::RunGenerationLoop();
      demo.prompt.shown.clear();
      openBy(road, file);
      EXPECT_TRUE(questions().empty());
      EXPECT_EQ(CurrentValues(), own);
      QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    }
}

// Lengths that equal modules cannot fill to the millimetre (2000, 1850, 2450 mm and 8 ft, that is
// 2438 mm) stay as typed: through the entry, in the order and through a saved and reopened file,
// without a message. The modules that fit light them.
TEST_F(ConfigurationFileOnDemo, TypedLengthsStayThroughTheOrderAndASavedFile) {
  Open();
  const int length = config::FindAttribute("LUNGH1");
  QLineEdit *edit = nullptr;
  for (const ui::TAttributeControlRecord &record : Window().AttributeControls()->Records())
    if (record.AttrIndex == length && record.ValueEdit) edit = record.ValueEdit;
  ASSERT_TRUE(edit);
  // The order as a rebuild leaves it: the elements evaluated, then the part list.
  const auto ordered = [](const std::string &code) {
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
    config::TPartList list;
    config::BuildPartList(list, false);
    return std::any_of(list.begin(), list.end(), [&](const auto &item) { return item->productCode == code; });
  };
  const struct {
    int unit;
    const char *typed, *kept;
  } cases[] = {{0, "2000", "2000"}, {0, "1850", "1850"}, {0, "2450", "2450"}, {1, "8", "2438"}};
  const fs::path file = home / "kept.zvu";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    core::ProgramSettings().UnitaMisura = c.unit;
    demo.prompt.shown.clear();
    edit->setText(c.typed);
    Window().AttributeControls()->ValueEditExit(edit);
    EXPECT_TRUE(demo.prompt.shown.empty());
    EXPECT_EQ(Attribute("LUNGH1").currentValue, c.kept);
    const std::string code = std::string("FN24.") + c.kept + ".840";
    EXPECT_TRUE(ordered(code)) << code;

    ASSERT_TRUE(Window().WriteConfigurationFile(file.string()));
    Attribute("LUNGH1").currentValue = "1200";
    config::RunGenerationLoop();
    Window().OpenCommandLineFile({file.string()});
    EXPECT_EQ(Window().CommandLineOpen(), 0);
    EXPECT_TRUE(demo.prompt.shown.empty());
    EXPECT_EQ(Attribute("LUNGH1").currentValue, c.kept);
    EXPECT_TRUE(ordered(code)) << code;
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  }
  core::ProgramSettings().UnitaMisura = 0;
}

// Files no configurator writes are refused before they are read or split whole: the message
// names the file and the reason, nothing is applied, and memory stays as it was.
TEST_F(ConfigurationFileOnDemo, HostileFilesAreRefusedBeforeTheyAreReadWhole) {
  Open();
  std::string manyPairs = "FEN24RB[FN24[";
  for (std::size_t i = 0; i <= config::kMaxConfigurationPairs; ++i)
    manyPairs += "COLORE[016[";
  const std::string cap = std::to_string(config::kMaxConfigurationFileBytes / 1024);
  const std::string pairs = std::to_string(config::kMaxConfigurationPairs);
  struct Case {
    const char *what;
    std::function<fs::path()> make;
    std::string reason; // in the log
    int text;           // the reason's text in the box, and its values
    std::string first, second;
  } cases[] = {
      {"a hundred megabytes",
       [&] {
         const fs::path file = home / "huge.zvu";
         { std::ofstream(file) << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016["; }
         fs::resize_file(file, 100u << 20);
         return file;
       },
       LargerThanTheCap(100u << 20), 961144, cap, std::to_string(100u << 20)},
      {"more pairs than the model has attributes",
       [&] {
         const fs::path file = home / "pairs.zvu";
         std::ofstream(file) << "<att_attrib><conf_save>" << manyPairs << "</conf_save></att_attrib>";
         return file;
       },
       "it holds more than " + pairs + " attribute values", 961147, pairs},
      {"not a file", [] { return fs::path("/dev/zero"); }, "it is not a regular file", 961143},
      // A check list of a megabyte: each entry would become an item of the list on the screen
      // (209,676 of them cost 13 s before the window showed).
      {"a check list of more entries than its value has modules",
       [&] {
         const fs::path file = home / "modules.zvu";
         std::ofstream out(file);
         out << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016[MODINI[12W-600 18W-900 24W-1200%";
         for (std::uintmax_t i = 0; i < (1u << 20) / 5; ++i)
           out << "12W1-";
         out << "18W1[</conf_save></att_attrib>";
         return file;
       },
       "its MODINI check list holds more entries than the 3 modules of its value", 961150, "MODINI", "3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = c.make();
    Attribute("COLORE").currentValue = "003";
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    int rebuilds = 0;
    Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
    demo.prompt.shown.clear();
    core::ScopedLogCapture log;
    const int modules = CheckList("MODINI")->count();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    Window().OpenConfigurationFile(file.string());
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "KB more at the peak: the file was read";
    ASSERT_EQ(demo.prompt.shown.size(), 1u);
    EXPECT_EQ(demo.prompt.shown[0].text,
              NotOpenedText(Window().LanguageNumberCache(), file.string(), c.text, c.first, c.second));
    EXPECT_TRUE(log.Contains(NotOpenedLogLine(file.string(), c.reason)));
    EXPECT_EQ(Attribute("COLORE").currentValue, "003");
    EXPECT_EQ(CheckList("MODINI")->count(), modules);
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    EXPECT_EQ(rebuilds, 0);
  }
}

// The German window says in German why it does not open a file, from the command line, a
// second start or the menu: the box's words and the reason, with the file and the values; the
// log keeps the English words for whoever reads it.
TEST_F(ConfigurationFileOnDemo, TheGermanWindowSaysInGermanWhyAFileIsNotOpened) {
  Open();
  Window().TestHooks().LanguageNumberCache() = 3;
  const fs::path missing = home / "fehlt.zvu", notes = home / "notes.txt", huge = home / "huge.zvu",
                 longValue = home / "long.zvu";
  std::ofstream(notes) << "x";
  { std::ofstream(huge) << "<att_attrib>"; }
  fs::resize_file(huge, 100u << 20);
  std::ofstream(longValue) << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[" << std::string(300, '0')
                           << "[</conf_save></att_attrib>";
  const std::string cap = std::to_string(config::kMaxConfigurationFileBytes / 1024);
  const struct {
    const char *what;
    fs::path file;
    std::string shown, logged; // the reason
  } cases[] = {
      {"missing", missing, "sie existiert nicht", "it does not exist"},
      {"another extension", notes, "sie ist keine Konfigurationsdatei (.zvu oder .zvl)",
       "it is not a configuration file (.zvu or .zvl)"},
      {"a hundred megabytes", huge, "sie ist größer als " + cap + " KB (104857600 Byte)",
       LargerThanTheCap(100u << 20)},
      {"a value longer than an attribute holds", longValue, "ihr Wert von COLORE ist länger als 255 Zeichen",
       "its value of COLORE is longer than 255 characters"},
      {"a folder", home / "ordner.zvu", "sie ist keine reguläre Datei", "it is not a regular file"},
  };
  fs::create_directory(home / "ordner.zvu");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    demo.prompt.shown.clear();
    core::ScopedLogCapture log;
    Window().OpenNamedConfigurationFile(c.file.string());
    ASSERT_EQ(demo.prompt.shown.size(), 1u);
    EXPECT_EQ(demo.prompt.shown[0].text,
              "Die Konfigurationsdatei " + c.file.string() + " wurde nicht geöffnet: " + c.shown);
    EXPECT_TRUE(log.Contains(NotOpenedLogLine(c.file.string(), c.logged)));
  }
}

// A catalogue without the rows of the other-luminaire question and of the refusals still asks
// and refuses in words, their English ones, in the German window too: no text numbers.
TEST_F(ConfigurationFileOnDemo, WithoutTheirTextRowsTheQuestionAndTheRefusalAreEnglish) {
  Open({"DELETE FROM O7_TRAD WHERE Id BETWEEN 961130 AND 961151"});
  Window().TestHooks().LanguageNumberCache() = 3;
  const fs::path other = home / "other.zvu", missing = home / "fehlt.zvu", folder = home / "folder.zvu";
  std::ofstream(other) << "<att_attrib><conf_save>FEN24ST[FN24[COLORE[016[</conf_save></att_attrib>";
  fs::create_directory(folder);
  const struct {
    const char *what;
    fs::path file;
    std::string shown;
  } cases[] = {
      {"a file of another luminaire", other,
       "The configuration file " + other.string() +
           " was saved for the luminaire FEN24ST.\nThis window configures the luminaire FEN24RB.\n\n"
           "Apply its values all the same? Only the values both luminaires share would be taken over; No "
           "leaves the configuration as it is."},
      {"a missing file", missing,
       "The configuration file " + missing.string() + " was not opened: it does not exist"},
      {"a folder", folder,
       "The configuration file " + folder.string() + " was not opened: it is not a regular file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    demo.prompt.shown.clear();
    Window().OpenNamedConfigurationFile(c.file.string());
    ASSERT_EQ(demo.prompt.shown.size(), 1u);
    EXPECT_EQ(demo.prompt.shown[0].text, c.shown);
  }
}

// A termination signal during the open of a file stops it where it is: nothing is applied,
// no box waits in the close's way, nothing is rebuilt, and the log says why.
TEST_F(ConfigurationFileOnDemo, AnInterruptionStopsTheOpenWithoutABox) {
  Open();
  const fs::path file = home / "legal.zvu";
  std::ofstream(file) << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016[</conf_save></att_attrib>";
  Attribute("COLORE").currentValue = "003";
  QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  int rebuilds = 0;
  Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
  demo.prompt.shown.clear();
  core::ScopedLogCapture log;
  platform::RequestInterruption();
  Window().OpenConfigurationFile(file.string());
  EXPECT_TRUE(demo.prompt.shown.empty());
  EXPECT_TRUE(log.Contains("OpenConfigurationFile: " + file.string() + ": " + config::kReadingInterrupted));
  EXPECT_EQ(Attribute("COLORE").currentValue, "003");
  QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(ConfigurationFileOnDemo, AnUnreadableFileShowsTheParserErrorAppliesNothingAndStillRebuilds) {
  Open();
  const fs::path file = home / "broken.zvu";
  std::ofstream(file) << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016[</att_attrib>";
  Attribute("COLORE").currentValue = "003";
  QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  int rebuilds = 0;
  Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
  core::ScopedLogCapture log;
  Window().OpenConfigurationFile(file.string());
  ASSERT_EQ(demo.prompt.shown.size(), 1u);
  // The reason first (file, line, column, the parser's message), the document in the details.
  const std::string reason = "ERRORE CARICO XML: " + file.string() + ", " +
                             db::TradTextLang(Window().LanguageNumberCache(), 961050) + " 1, " +
                             db::TradTextLang(Window().LanguageNumberCache(), 961051) + " ";
  const platform::ScriptedPrompt::Shown &shown = demo.prompt.shown[0];
  EXPECT_EQ(shown.kind, "message");
  EXPECT_EQ(shown.text.rfind(reason, 0), 0u) << shown.text;
  EXPECT_EQ(shown.text.find("<att_attrib>"), std::string::npos) << shown.text;
  EXPECT_GT(shown.text.size(), reason.size() + 5); // the column and the parser's message follow
  EXPECT_EQ(shown.details, "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016[</att_attrib>");
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), shown.text), 1);
  EXPECT_NE(Attribute("COLORE").currentValue, "016");
  QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
  EXPECT_EQ(rebuilds, 1);
}

// A file that is there but cannot be read is refused with the system's reason, not shown as a
// damaged document; nothing is applied and nothing rebuilt.
TEST_F(ConfigurationFileOnDemo, AFileThatCannotBeReadIsRefusedWithTheReason) {
  Open();
  const fs::path locked = home / "locked.zvu";
  std::ofstream(locked) << "<att_attrib><conf_save>FEN24RB[FN24[COLORE[016[</conf_save></att_attrib>";
  fs::permissions(locked, fs::perms::none);
  const struct {
    const char *what;
    fs::path file;
    std::string reason;
  } cases[] = {
      {"no read permission", locked, "Permission denied"},
      // A regular file whose reading fails (the process's memory at address 0).
      {"a read error", "/proc/self/mem", "Input/output error"},
  };
  const test::TWithoutReadOverride asAnyUser;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (const int fd = ::open(c.file.c_str(), O_RDONLY); fd >= 0) {
      ::close(fd);
      if (c.file == locked) {
        ADD_FAILURE() << "the test cannot take the right to read the file away";
        continue;
      }
    }
    Attribute("COLORE").currentValue = "003";
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    int rebuilds = 0;
    Window().TestHooks().rebuildComposition = [&] { ++rebuilds; };
    demo.prompt.shown.clear();
    core::ScopedLogCapture log;
    Window().OpenConfigurationFile(c.file.string());
    ASSERT_EQ(demo.prompt.shown.size(), 1u);
    EXPECT_EQ(demo.prompt.shown[0].text,
              NotOpenedText(Window().LanguageNumberCache(), c.file.string(), 961146, c.reason));
    EXPECT_TRUE(log.Contains(NotOpenedLogLine(c.file.string(), "it cannot be read (" + c.reason + ")")));
    EXPECT_EQ(Attribute("COLORE").currentValue, "003");
    QCoreApplication::sendPostedEvents(&Window(), ui::TConfiguratorMessageEvent::Type());
    EXPECT_EQ(rebuilds, 0);
  }
}

} // namespace

namespace {

// File > Save onto a link the user made writes the file the link leads to, and the link stays.
TEST_F(ConfigurationFileOnDemo, FileSaveOntoALinkWritesWhereTheLinkLeadsAndKeepsIt) {
  Open();
  fs::create_directories(home / "save");
  fs::create_directories(home / "real");
  const fs::path target = home / "real" / "a.zvu", link = home / "save" / "a.zvu";
  ASSERT_TRUE(platform::WriteFileAtomically(target, "the earlier configuration"));
  fs::create_symlink("../real/a.zvu", link);
  demo.prompt.paths.push_back(link.string());
  demo.prompt.answers.push_back(platform::PromptResult::Yes); // replace it
  Window().Action("muSave")->trigger();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), fs::path("../real/a.zvu"));
  const std::string document =
      config::DecodeConfigurationFile(test::TConfigurationFileDemo::FileBytes(target));
  EXPECT_NE(document.find("<conf_save>"), std::string::npos) << document;
  for (const fs::path &folder : {home / "save", home / "real"})
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << folder;
}

// A write of this session that would take the settings store past its bound is said once in
// the window, in its language, at the turn after it, and once in the log in English.
TEST_F(ConfigurationFileOnDemo, TheGermanWindowSaysOnceThatASettingsStoreWasNotWritten) {
  Open();
  Window().TestHooks().LanguageNumberCache() = 3;
  const fs::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  std::string text = "[Software\\Marvikon\\Filler]\n";
  text.resize(platform::kMaxSettingsFileBytes - 8, ';');
  text += "\n";
  ASSERT_TRUE(platform::WriteFileAtomically(store, text));
  demo.prompt.shown.clear();
  Window().SetCommandLineParameters({});
  Window().FormShow();
  ASSERT_TRUE(demo.ShownOf("messagebox").empty());
  core::ScopedLogCapture log;
  // The platform's notices go to the log, as the start has them go.
  platform::SetNoticeSink([](const std::string &line) { core::LogLine(line); });
  for (const char *folder : {"/home/user/Projects/", "/home/user/Projects/Other/"})
    EXPECT_FALSE(platform::RegistryWrite(platform::RegistryRoot::CurrentUser, "Software\\Marvikon\\Dialogs",
                                         "Folder", folder));
  EXPECT_TRUE(demo.ShownOf("messagebox").empty()) << "the box waits for the window's turn";
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const std::string size =
      std::to_string(text.size() + std::string("\n[Software\\Marvikon\\Dialogs]\n").size() +
                     std::string("Folder=/home/user/Projects/\n").size());
  const std::string bound = std::to_string(platform::kMaxSettingsFileBytes / 1024);
  const auto boxes = demo.ShownOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Die Einstellungsdatei " + store.string() +
                               " wurde nicht geschrieben: sie wäre größer als " + bound + " KB (" + size +
                               " Byte). Sie bleibt, wie sie ist, und diese Einstellungen werden nicht darin "
                               "gespeichert: [Software\\Marvikon\\Dialogs] Folder.");
  const std::string logged = "The settings file " + store.string() +
                             " was not written: it would be larger than " + bound + " KB (" + size +
                             " bytes); it is left as it is";
  EXPECT_TRUE(log.Contains(logged));
  EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(store), text);
}

// The user with the program's own save dialogs, which keep each kind's folder in the settings
// store as the program has them do; each dialog takes the next path given (none: cancelled
// unseen), and the boxes are answered as scripted.
class TOwnSaveDialogs : public platform::ScriptedPrompt {
public:
  TOwnSaveDialogs() { dialogs_.SetDialogFolderKey(std::string(core::kRegistryBaseKey) + "\\FileDialogs"); }

  std::optional<std::string> SaveFileName(const std::string &filter, const std::string &defaultExt,
                                          const std::string &proposedName) override {
    shown.push_back({"save", filter, defaultExt});
    const std::optional<std::string> path = paths.empty() ? std::nullopt : paths.front();
    if (!paths.empty()) paths.pop_front();
    if (!path) return std::nullopt;
    // The dialog takes the path once it is shown: the timer looks at every turn of its loop.
    auto *poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      dialog->selectFile(QString::fromStdString(*path));
      static_cast<QDialog *>(dialog)->accept();
    });
    poll->start(0);
    return dialogs_.SaveFileName(filter, defaultExt, proposedName);
  }

private:
  platform::QtPrompt dialogs_;
};

// Three saves through the dialogs, then File > Exit, with the settings store on a full disk, and
// the data home with the ini file on it or not: the store is named in one box after the first
// dialog, and in one more at the close, which lists only what no box named (the other dialog's
// folder and the close's own values), also when no other file wakes the window at the close;
// every setting not kept is named in one of them, and the log names the store once.
class SettingsStoreOnAFullDisk : public ConfigurationFileOnDemo,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsStoreOnAFullDisk, IsNamedOnceInTheSessionAndOnceAtTheClose) {
  const bool iniFull = GetParam();
  Open();
  TOwnSaveDialogs user;
  platform::ScopedPrompt scoped(user);
  core::ProgramSettings().Lingua = 1; // English
  const fs::path ini = core::IniFileName();
  const fs::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  core::ScopedLogCapture log;
  platform::SetNoticeSink([](const std::string &line) { core::LogLine(line); });
  Window().SetCommandLineParameters({});
  Window().FormShow();
  const auto boxesNaming = [&user](const fs::path &file) {
    std::vector<std::string> texts;
    for (const auto &shown : user.shown)
      if (shown.kind == "messagebox" && shown.text.find(file.string()) != std::string::npos)
        texts.push_back(shown.text);
    return texts;
  };
  fs::create_directories(home / "other");
  test::FailWritesOf(iniFull ? std::vector<fs::path>{ini, store} : std::vector<fs::path>{store}, ENOSPC);
  const struct {
    const char *command;
    fs::path file;
  } saves[] = {{"muSave", home / "a.zvu"},
               {"muExportlistcodesforSorbecsv", home / "list.csv"},
               {"muSave", home / "other" / "b.zvu"}};
  for (const auto &save : saves) {
    SCOPED_TRACE(save.file.string());
    user.paths.push_back(save.file.string());
    Window().Action(save.command)->trigger();
    EXPECT_TRUE(fs::exists(save.file));
    if (&save == &saves[0]) {
      ASSERT_TRUE(test::WaitUntil([&] { return !boxesNaming(store).empty(); }));
    }
    ASSERT_TRUE(test::ServePostedEvents());
    EXPECT_EQ(boxesNaming(store).size(), 1u);
  }
  Window().Action("muExit")->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return boxesNaming(store).size() >= 2; }));
  ASSERT_TRUE(test::ServePostedEvents());
  platform::FileWriteCall() = nullptr;

  EXPECT_EQ(
      std::count_if(user.shown.begin(), user.shown.end(), [](const auto &s) { return s.kind == "save"; }), 3);
  const std::string frame = "The settings file " + store.string() +
                            " was not written: the system refused the write (No space left on device). It is "
                            "left as it is, and these settings are not kept in it: ";
  const std::string base = "[Software\\Marvikon\\CatalogoZelvoro";
  EXPECT_EQ(
      boxesNaming(store),
      (std::vector<std::string>{frame + base + "\\FileDialogs] File.zvu.",
                                frame + base + "\\FileDialogs] File.csv; " + base + "] Working, Version; " +
                                    base + "\\Database] 12 values; " + base + "\\Directory] 10 values; " +
                                    base + "\\Eseguibili] 9 values; " + base + "\\OpenGL] 5 values."}));
  EXPECT_EQ(test::LinesNaming(log.Lines(), store.string()), 1);
  EXPECT_EQ(boxesNaming(ini).size(), iniFull ? 1u : 0u);
  EXPECT_EQ(test::LinesNaming(log.Lines(), ini.string()), iniFull ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(DataHome, SettingsStoreOnAFullDisk, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "OnTheSameFullDisk" : "Elsewhere";
                         });

} // namespace
