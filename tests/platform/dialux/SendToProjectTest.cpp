// Sending the luminaire into the open project: <project>/<manufacturer>_<article code>.uld and
// the seven answers, decided by the creation moments of the export clock.
#include "ULDFixture.h"

#include "platform/dialux/ULDWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace fendrel::platform::dialux;
using fendrel::platform::ReadWholeFile;
namespace fs = std::filesystem;

namespace {

class SendToProjectTest : public fendrel::test::ULDFixture {
protected:
  // Sends the small tree made at the given moment; the answer.
  int SendAt(int secondsLater, TULDCreatorSettings settings) {
    settings.Clock = [secondsLater] { return fendrel::test::UldMoment(secondsLater); };
    TULDCreator creator(settings);
    BuildSmallTree(creator);
    return creator.SendToProject();
  }
  int SendAt(int secondsLater) { return SendAt(secondsLater, Settings()); }

  std::optional<std::chrono::system_clock::time_point> Recorded() const {
    std::string bytes;
    if (!ReadWholeFile(project / "ZELVORO_FN24.1500.uld", bytes)) return std::nullopt;
    return ReadUldCreationTime(bytes);
  }
};

TEST_F(SendToProjectTest, NewOlderNewerAndEqualLuminaires) {
  EXPECT_EQ(SendAt(10), uldSentNew);
  EXPECT_EQ(Recorded(), fendrel::test::UldMoment(10));
  EXPECT_EQ(SendAt(20), uldSentOverwrote);
  EXPECT_EQ(Recorded(), fendrel::test::UldMoment(20));
  EXPECT_EQ(SendAt(5), uldSentKeptNewer);
  EXPECT_EQ(SendAt(20), uldSentKeptNewer);
  EXPECT_EQ(Recorded(), fendrel::test::UldMoment(20));
  // A file of ours whose moment cannot be read counts as older.
  ASSERT_TRUE(fendrel::platform::WriteFileAtomically(project / "ZELVORO_FN24.1500.uld", "broken"));
  EXPECT_EQ(SendAt(1), uldSentOverwrote);
  EXPECT_EQ(Recorded(), fendrel::test::UldMoment(1));
}

TEST_F(SendToProjectTest, TheNameIsOnePlainFileName) {
  TULDCreator creator(Settings());
  auto luminaire = BuildSmallTree(creator);
  luminaire->SetManufacturer("ZEL/VORO");
  luminaire->SetArticleCode(0, "../FN 24:x*è.1");
  EXPECT_EQ(creator.ProjectFileName(), "ZEL_VORO_.._FN_24_x_è.1.uld");
  EXPECT_EQ(creator.SendToProject(), uldSentNew);
  EXPECT_TRUE(fs::is_regular_file(project / "ZEL_VORO_.._FN_24_x_è.1.uld"));
  luminaire->SetArticleCode(0, "");
  EXPECT_EQ(creator.ProjectFileName(), "ZEL_VORO_.uld");
}

TEST_F(SendToProjectTest, NoProjectFolderInUseNoDataItemAndAFailedWrite) {
  TULDCreatorSettings settings = Settings();
  settings.ProjectFolder.clear();
  EXPECT_EQ(SendAt(0, settings), uldNoProject);
  settings.ProjectFolder = dir / "NoSuchProject";
  EXPECT_EQ(SendAt(0, settings), uldNoProject);
  EXPECT_FALSE(fs::exists(settings.ProjectFolder));

  {
    // Another sender holds the project folder.
    const int fd = ::open(project.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(SendAt(0), uldProjectInUse);
    ::close(fd);
  }
  EXPECT_TRUE(fs::is_empty(project));

  TULDCreator creator(Settings());
  auto empty = creator.NewLuminaire();
  empty->SetManufacturer("ZELVORO");
  creator.AddLuminaire(empty);
  EXPECT_EQ(creator.SendToProject(), uldNoDataItem);

  // A folder has taken the luminaire's name.
  fs::create_directory(project / "ZELVORO_FN24.1500.uld");
  EXPECT_EQ(SendAt(0), uldWriteFailed);
  EXPECT_TRUE(fs::is_directory(project / "ZELVORO_FN24.1500.uld"));

  // The lock is released after every send, and it leaves no file: the project holds the
  // luminaire alone.
  fs::remove(project / "ZELVORO_FN24.1500.uld");
  EXPECT_EQ(SendAt(0), uldSentNew);
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(project))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"ZELVORO_FN24.1500.uld"});
}

} // namespace
