/*
 * Checks the file helpers, which take Windows-style ".\\" paths relative to the program folder.
 * DeleteFiles deletes files by mask only inside the program's folders: never recursively, never
 * through a link, and never in the file-system root. The fixture points the data home and the
 * program folder at a temporary folder, and `outside` is a second one that stands for a folder the
 * program does not own. The root test runs in a forked child whose root is a scratch folder.
 * Further tests cover existence and size queries, copying by mask, listing subfolders, a wait
 * across midnight, wildcard matching, and catalogue folders as allowed roots.
 */
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/Folders.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fendrel::core;
namespace fs = std::filesystem;

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
  fendrel::test::TempDir home;
  fendrel::test::TempDir outside;
  void SetUp() override {
    fendrel::platform::SetDataHome(home.Path());
    ProgramFolder() = home.Path().string() + "/";
  }
  // Writes one byte, which is the size the existence test expects from FileSizeByName.
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
};

// Opens without O_CREAT, so only a file that already exists, such as the /proc mapping files, is
// written. The result is true only when the whole text goes out in one write.
bool WriteSmallFile(const char *path, const std::string &text) {
  int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// The exit code the parent turns into a skip. It differs from the body's own results 0, 1 and 2.
constexpr int kNoScratchRoot = 77;

// Runs `body` in a child process whose file-system root is `root`, so that "/" names a scratch
// folder of the test and never the machine's own root. Without the right to change the root
// directly the child takes it in a user namespace of its own. The child's exit code is the
// body's result, or kNoScratchRoot when the root could not be changed.
int RunInScratchRoot(const fs::path &root, const std::function<int()> &body) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::chroot(root.c_str()) != 0) {
      // Both maps are built before unshare, because inside the new user namespace getuid reports
      // the overflow ID until uid_map has been written.
      const std::string uidMap = "0 " + std::to_string(::getuid()) + " 1";
      const std::string gidMap = "0 " + std::to_string(::getgid()) + " 1";
      if (::unshare(CLONE_NEWUSER) != 0) ::_exit(kNoScratchRoot);
      // setgroups must read "deny" before an unprivileged process may write gid_map. Its result is
      // not checked, because the gid_map write that follows fails anyway if it did not work.
      WriteSmallFile("/proc/self/setgroups", "deny");
      if (!WriteSmallFile("/proc/self/uid_map", uidMap) || !WriteSmallFile("/proc/self/gid_map", gidMap))
        ::_exit(kNoScratchRoot);
      if (::chroot(root.c_str()) != 0) ::_exit(kNoScratchRoot);
    }
    // Without this, the current folder would still point outside the new root.
    if (::chdir("/") != 0) ::_exit(kNoScratchRoot);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

} // namespace

TEST_F(FileHelpersTest, DeleteFilesOnlyInsideTheProgramFolders) {
  fs::create_directories(home / "Temp" / "sub");
  Touch(home / "Temp" / "a.tmp");
  Touch(home / "Temp" / "b.lck");
  Touch(home / "Temp" / "sub" / "c.tmp");
  Touch(home / "keep.lck");
  Touch(outside / "x.lck");

  // The folder is accepted with or without a trailing backslash. A mask with an extension deletes
  // only the matching files.
  DeleteFiles(".\\Temp\\", "*.lck");
  EXPECT_TRUE(fs::exists(home / "Temp" / "a.tmp"));
  EXPECT_FALSE(fs::exists(home / "Temp" / "b.lck"));
  DeleteFiles(".\\Temp", "*.*");
  EXPECT_FALSE(fs::exists(home / "Temp" / "a.tmp"));
  EXPECT_TRUE(fs::exists(home / "Temp" / "sub" / "c.tmp")); // never recursive

  // Each of these folders is refused: ".", ".\\", "\\", the data home given as an absolute path, a
  // folder outside the program's folders, and "/". The files checked afterwards must therefore
  // survive.
  for (const std::string& guarded : {std::string("."), std::string(".\\"), std::string("\\"),
                                     home.Path().string(), outside.Path().string(), std::string("/")}) {
    ScopedLogCapture log;
    DeleteFiles(guarded, "*.lck");
  }
  EXPECT_TRUE(fs::exists(home / "keep.lck"));
  EXPECT_TRUE(fs::exists(outside / "x.lck"));
}

TEST_F(FileHelpersTest, DeleteFilesNeverEmptiesTheRoot) {
  fendrel::test::TempDir root;
  fs::create_directories(root / "home" / "Temp");
  fs::create_directories(root / "tmp" / "own");
  Touch(root / "x.lck");
  Touch(root / "home" / "Temp" / "t.lck");
  int result = RunInScratchRoot(root.Path(), [] {
    fendrel::platform::SetDataHome("/home");
    fendrel::platform::SetOwnTempFolder("/tmp/own");
    ProgramFolder() = "/home/";
    for (const char *rootName : {"\\", "/"}) {
      // The file is recreated before each root name, so the check after each call tests that call
      // alone.
      std::ofstream("/x.lck") << "x";
      ScopedLogCapture log;
      DeleteFiles(rootName, "*.lck");
      if (!fs::exists("/x.lck")) return 1;
    }
    // The same call on a folder inside the data home does delete: the guard is what held.
    DeleteFiles(".\\Temp\\", "*.lck");
    return fs::exists("/home/Temp/t.lck") ? 2 : 0;
  });
  if (result == kNoScratchRoot) GTEST_SKIP() << "no way to give a child process a scratch root here";
  EXPECT_EQ(result, 0)
      << "1: a file in the root was deleted, 2: the folder inside the data home was not emptied";
  // The parent checks the same file from outside the scratch root as a second check of the child's
  // result.
  EXPECT_TRUE(fs::exists(root / "x.lck"));
}

TEST_F(FileHelpersTest, DeleteFilesLeavesALinkTargetAlone) {
  fs::create_directories(home / "Temp");
  Touch(outside / "target.tmp");
  // One link is to a file and one to a folder. Deleting through either must leave the target
  // outside the program folders in place.
  fs::create_symlink(outside / "target.tmp", home / "Temp" / "link.tmp");
  fs::create_directory_symlink(outside.Path(), home / "Escape");
  DeleteFiles(".\\Temp\\", "*.*");
  DeleteFiles(".\\Escape\\", "*.*");
  EXPECT_TRUE(fs::exists(outside / "target.tmp"));
}

TEST_F(FileHelpersTest, ExistenceSizeAndFolders) {
  Touch(home / "f.txt");
  EXPECT_TRUE(FileExistsNoDir("f.txt"));
  EXPECT_FALSE(FileExistsNoDir(""));
  // A folder does not count as a file, and neither does an empty name.
  EXPECT_FALSE(FileExistsNoDir(home.Path().string()));
  EXPECT_EQ(FileSizeByName("f.txt"), 1);
  MakeDir(".\\New\\");
  EXPECT_TRUE(DirExists(".\\New\\"));
  EXPECT_EQ(DirExists(".\\New"), DirExists(".\\New\\"));
  EXPECT_TRUE(EraseFile("f.txt"));
  EXPECT_FALSE(EraseFile("f.txt"));
  // IOResultOk reports the failed erase once, and the next call reports success again, so reading
  // it resets the state.
  EXPECT_FALSE(IOResultOk());
  EXPECT_TRUE(IOResultOk());
}

TEST_F(FileHelpersTest, CopyAndListSubdirectories) {
  fs::create_directories(home / "src" / "A");
  fs::create_directories(home / "src" / "B");
  Touch(home / "src" / "one.dxf");
  Touch(home / "src" / "two.cxf");
  // Copying into a folder that does not exist fails. The mask is matched without regard to case,
  // so "*.DXF" copies one.dxf and skips two.cxf.
  EXPECT_FALSE(CopyFilesByMask(".\\src", ".\\missing", "*.dxf"));
  fs::create_directories(home / "dst");
  EXPECT_TRUE(CopyFilesByMask(".\\src", ".\\dst", "*.DXF"));
  EXPECT_TRUE(fs::exists(home / "dst" / "one.dxf"));
  EXPECT_FALSE(fs::exists(home / "dst" / "two.cxf"));

  std::vector<std::string> list;
  ListSubdirectories(".\\src", "*", list, true);
  ListSubdirectories(".\\src", "*", list, false);
  // After both calls the list holds each subfolder once, in the ".\\src\\A" form. For "." it ends
  // up empty.
  EXPECT_EQ(list, (std::vector<std::string>{".\\src\\A", ".\\src\\B"}));
  ListSubdirectories(".", "*", list, true);
  EXPECT_TRUE(list.empty());
}

TEST(WaitMilliseconds, EndsAtMidnight) {
  // Each pump advances the fake clock 5 ms, wrapping at the length of a day: 86399990, then
  // 86399995, then 0. The wait must end once the value wraps instead of waiting for 1000 ms of
  // rising values, so it allows at most 3 pumps.
  int now = 86399990; // ten milliseconds before midnight
  auto savedClock = MillisecondsOfDayClock;
  auto savedPump = ProcessMessagesHook;
  int pumps = 0;
  MillisecondsOfDayClock = [&] { return now; };
  ProcessMessagesHook = [&] {
    ++pumps;
    now = (now + 5) % 86400000;
  };
  WaitMilliseconds(1000);
  EXPECT_LE(pumps, 3);
  // The real clock and message pump are restored so that later tests do not see the fake ones.
  MillisecondsOfDayClock = savedClock;
  ProcessMessagesHook = savedPump;
}

TEST(MatchesMask, WindowsWildcards) {
  EXPECT_TRUE(MatchesMask("a.LCK", "*.lck"));
  // "*.*" also matches a name with no dot. An extension must match all the way to the end of the
  // name, with case ignored.
  EXPECT_TRUE(MatchesMask("noext", "*.*"));
  EXPECT_TRUE(MatchesMask("ab.c", "a?.c"));
  EXPECT_FALSE(MatchesMask("a.lck.bak", "*.lck"));
}

TEST_F(FileHelpersTest, CatalogueFoldersBecomeFileRoots) {
  fs::create_directories(home / "Lds");
  fs::create_directories(outside / "Symbols");
  ProgramSettings().DefaultComposizioni = ".\\Lds\\";
  ProgramSettings().Symbols = outside.Path().string() + "/Symbols/";
  // A catalogue folder that does not exist is accepted without an error. A folder given as an
  // absolute path outside the home becomes a root, but files next to it and a path climbing out of
  // the home with ".." do not.
  ProgramSettings().Drawings = ".\\Missing\\";
  fendrel::platform::ClearAllowedFileRoots();
  RegisterCatalogueFileRoots();
  EXPECT_TRUE(fendrel::platform::IsInsideAllowedRoots(outside / "Symbols" / "a.dxf"));
  EXPECT_FALSE(fendrel::platform::IsInsideAllowedRoots(outside / "other.txt"));
  EXPECT_FALSE(fendrel::platform::IsInsideAllowedRoots(home / ".." / "x"));
}
