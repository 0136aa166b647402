// The file type the package installs, read the way desktops read it (Qt's MIME database over
// $XDG_DATA_HOME/mime/packages): configuration files are recognised by their extensions and,
// under any other name, by the start the configuration writer gives them; other UTF-16 XML
// and a plain-text file named like a configuration's contents are not taken for one.
#include "config/document/ConfigurationFile.h"
#include "support/TempDir.h"

#include <QMimeDatabase>
#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel;
namespace fs = std::filesystem;

TEST(ConfigurationFileType, SavedFilesAreRecognisedByNameAndByContent) {
  test::TempDir tmp;
  fs::create_directories(tmp / "mime" / "packages");
  fs::copy_file(FENDREL_SOURCE_DIR "/data/package/zelvoro-fendrel.xml",
                tmp / "mime" / "packages" / "zelvoro-fendrel.xml");
  // Before the database's first use in this process (each test runs in a process of its own).
  test::ScopedEnv dataHome("XDG_DATA_HOME", tmp.Path().string());

  const std::string saved = config::EncodeConfigurationFile(
      "<att_attrib><application>Brivane-WebConfigurator</application><confid>-1</confid></att_attrib>");
  const auto write = [&](const std::string &name, const std::string &bytes) {
    std::ofstream(tmp / name, std::ios::binary) << bytes;
    return QString::fromStdString((tmp / name).string());
  };
  const QString type = QStringLiteral("application/x-zelvoro-fendrel-configuration");
  QMimeDatabase db;
  ASSERT_TRUE(db.mimeTypeForName(type).isValid()) << "the XML was not read";
  EXPECT_TRUE(db.mimeTypeForName(type).inherits(QStringLiteral("application/xml")));

  struct Case {
    const char *name;
    std::string bytes;
    bool ours;
  } cases[] = {
      {"Office.zvu", saved, true},
      {"Office.zvl", saved, true},
      {"Office (copy)", saved, true},
      {"Other.xml", config::EncodeConfigurationFile("<?xml version=\"1.0\"?><catalogue></catalogue>"), false},
      {"Notes.txt", "<att_attrib></att_attrib>\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QMimeType found = db.mimeTypeForFile(write(c.name, c.bytes));
    EXPECT_EQ(found.name() == type, c.ours) << found.name().toStdString();
  }
}
