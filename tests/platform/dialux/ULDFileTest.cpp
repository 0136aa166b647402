// The .uld file of a small tree: equal to the golden file, well-formed for xmllint, every
// loaded file embedded once with its digest, numbers that read back exactly, and a save that
// fails leaving the old file.
#include "ULDFixture.h"

#include "platform/dialux/ULDError.h"
#include "platform/dialux/ULDWriter.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QXmlStreamReader>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

using namespace fendrel::platform::dialux;
using fendrel::platform::ReadWholeFile;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(FENDREL_SOURCE_DIR) / "tests/platform/dialux/golden/small_tree.uld";

std::string Sha256(const std::string &bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Attributes of every element of that name, in document order.
std::vector<std::map<std::string, std::string>> Elements(const std::string &document, const char *name) {
  std::vector<std::map<std::string, std::string>> found;
  QXmlStreamReader xml(QByteArray::fromStdString(document));
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(name)) {
      auto &attributes = found.emplace_back();
      for (const auto &a : xml.attributes())
        attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
      if (std::string(name) == "file") attributes["#text"] = xml.readElementText().toStdString();
    }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return found;
}

class ULDFileTest : public fendrel::test::ULDFixture {};

TEST_F(ULDFileTest, SmallTreeMatchesTheGoldenFileAndPassesXmllint) {
  TULDCreator creator(Settings());
  BuildSmallTree(creator);
  const fs::path file = dir / "small_tree.uld";
  creator.SaveULD(file.string());
  std::string got;
  ASSERT_TRUE(ReadWholeFile(file, got));
  EXPECT_EQ(got, creator.ULDText());
  if (std::getenv("FENDREL_UPDATE_GOLDEN")) std::ofstream(kGolden, std::ios::binary) << got;
  std::string want;
  ASSERT_TRUE(ReadWholeFile(kGolden, want));
  EXPECT_EQ(got, want);

  const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "xmllint (libxml2-utils) refuses " << file;
}

TEST_F(ULDFileTest, EachLoadedFileIsEmbeddedOnceWithItsSizeAndDigest) {
  TULDCreator creator(Settings());
  BuildSmallTree(creator);
  const std::string document = creator.ULDText();
  const auto files = Elements(document, "file");
  // Picture, two models and one photometric file that both objects loaded.
  ASSERT_EQ(files.size(), 4u);
  std::map<std::string, fs::path> sources = {
      {"FN24.png", print / "FN24.png"},
      {"FN24BODY_1500_1000_1000.m3d", symbols / "FN24BODY_1500_1000_1000.m3d"},
      {"DUMMY_1000_1000_1000.m3d", symbols / "DUMMY_1000_1000_1000.m3d"},
      {"SOURCE_1.LDT", temp / "SOURCE_1.LDT"}};
  for (const auto &file : files) {
    const std::string name = file.at("name");
    ASSERT_TRUE(sources.count(name)) << name;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(sources[name], bytes));
    EXPECT_EQ(file.at("size"), std::to_string(bytes.size())) << name;
    EXPECT_EQ(file.at("sha256"), Sha256(bytes)) << name;
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(file.at("#text"))).toStdString(), bytes)
        << name;
    sources.erase(name);
  }
  const auto photometries = Elements(document, "photometry");
  ASSERT_EQ(photometries.size(), 2u);
  EXPECT_EQ(photometries[0].at("file"), photometries[1].at("file"));

  // The temporary folder is emptied at close: the file holds what was loaded.
  fs::remove_all(temp);
  EXPECT_EQ(creator.ULDText(), document);
}

// Numbers as a person writes them, whatever the locale: six significant digits, no exponent,
// arithmetic noise below a billionth as 0, the same figure for the same value in every file.
TEST_F(ULDFileTest, NumbersAreWrittenAsAPersonWritesThemWhateverTheLocale) {
  TULDCreator creator(Settings());
  auto luminaire = BuildSmallTree(creator);
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {0.1 + 0.2, "0.3"},
      {-1.0 / 3.0, "-0.333333"},
      {24.500003999999997, "24.5"},
      {3920.0006399999997, "3920"},
      {52.57293341666799, "52.5729"},
      {0.000965926, "0.000965926"},
      {123456789.125, "123457000"},
      {1e-300, "0"},
      {-5.551115123125783e-17, "0"},
      {-0.0, "0"},
      {-0.57859, "-0.57859"},
  };
  auto item = luminaire->DataItems().front();
  // A comma-decimal locale (scripts/setup generates it).
  struct TLocaleGuard {
    ~TLocaleGuard() { std::setlocale(LC_ALL, "C"); }
  } guard;
  ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr) << "it_IT.UTF-8 is missing";
  for (const auto &c : cases) {
    item->SetPosition({c.value, c.value, c.value});
    const auto positions = Elements(creator.ULDText(), "position");
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front().at("x"), c.text) << c.value;
    EXPECT_EQ(positions.front().at("z"), c.text) << c.value;
  }
}

TEST_F(ULDFileTest, TextsWithCharactersXmlCannotHoldStayWellFormed) {
  TULDCreator creator(Settings());
  auto luminaire = BuildSmallTree(creator);
  luminaire->SetTenderText(0, "a\x01"
                              "b\x1f\r\n\tc \xff\xfe ]]> <!-- & \xef\xbf\xbf\r");
  const fs::path file = dir / "controls.uld";
  creator.SaveULD(file.string());
  const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string text;
  QXmlStreamReader xml(QByteArray::fromStdString(creator.ULDText()));
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("tenderText"))
      text = xml.readElementText().toStdString();
  EXPECT_FALSE(xml.hasError());
  EXPECT_EQ(text, "a\uFFFDb\uFFFD\r\n\tc \uFFFD\uFFFD ]]> <!-- & \uFFFD\r");
}

TEST_F(ULDFileTest, TheCreationMomentReadsBack) {
  TULDCreator creator(Settings(90));
  BuildSmallTree(creator);
  EXPECT_EQ(ReadUldCreationTime(creator.ULDText()), fendrel::test::UldMoment(90));
  EXPECT_EQ(
      ReadUldCreationTime("<uld format=\"other\"><luminaire created=\"2026-12-14T08:00:00.000Z\"/></uld>"),
      std::nullopt);
  EXPECT_EQ(ReadUldCreationTime("not xml"), std::nullopt);
  EXPECT_EQ(ReadUldCreationTime("<uld format=\"zelvoro-uld\"><luminaire created=\"yesterday\"/></uld>"),
            std::nullopt);
}

TEST_F(ULDFileTest, AFailingSaveKeepsTheOldFileAndNamesThePath) {
  TULDCreator creator(Settings());
  BuildSmallTree(creator);
  // A name at the length limit leaves no room for the temporary name beside it.
  const fs::path file = dir / (std::string(251, 'L') + ".uld");
  std::ofstream(file, std::ios::binary) << "old luminaire";
  try {
    creator.SaveULD(file.string());
    FAIL() << "the save should fail";
  } catch (const EULDError &e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "old luminaire");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 5); // the four folders and the file

  EXPECT_THROW(creator.SaveULD((dir / "missing" / "x.uld").string()), EULDError);
  EXPECT_THROW(creator.SaveULD(""), EULDError);
  // Exactly the path given: no extension is added.
  creator.SaveULD((dir / "plain").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
}

} // namespace
