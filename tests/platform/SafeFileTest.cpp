// Atomic writes: the modes their files get, and the leftovers of killed writes and killed
// runs that the next save, or the start, removes (only ours, only of processes that are gone).
#include "platform/SafeFile.h"
#include "platform/Interruption.h"
#include "platform/Leftovers.h"
#include "platform/Notices.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fendrel::platform;
using fendrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets the process's umask while it lives.
class ScopedUmask {
public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask &) = delete;
  ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
  mode_t old_;
};

unsigned ModeOf(const fs::path &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// A new file gets the user's mode (0666 less the umask, or the mode asked for less the umask);
// a replaced file keeps its own; a private write is 0600 whatever the umask.
TEST(SafeFile, ModesFollowTheUmaskAndAReplacedFileKeepsItsOwn) {
  const struct {
    mode_t umask;
    mode_t asked; // 0: the default
    unsigned created;
  } cases[] = {{022, 0, 0644}, {077, 0, 0600},    {002, 0, 0664},
               {027, 0, 0640}, {022, 0600, 0600}, {0, 0, 0666}};
  for (const auto &c : cases) {
    SCOPED_TRACE("umask " + std::to_string(c.umask) + " asked " + std::to_string(c.asked));
    TempDir dir;
    const fs::path file = dir / "Lamp.zvu";
    {
      const ScopedUmask mask(c.umask);
      ASSERT_TRUE(c.asked ? WriteFileAtomically(file, "first", c.asked) : WriteFileAtomically(file, "first"));
    }
    EXPECT_EQ(ModeOf(file), c.created);
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    {
      const ScopedUmask mask(077);
      ASSERT_TRUE(WriteFileAtomically(file, "second"));
    }
    EXPECT_EQ(ModeOf(file), 0604u);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "second");
  }
  TempDir dir;
  const ScopedUmask mask(0);
  bool wider = false;
  ASSERT_TRUE(WritePrivateFileAtomically(dir / "secret.ini", "x", wider));
  EXPECT_EQ(ModeOf(dir / "secret.ini"), 0600u);
}

// A save removes what killed saves of the same file left beside it, and nothing else: a file
// of that shape written for another name may be the user's own (minutes.tmp2023_11).
TEST(SafeFile, TheNextSaveOfAFileRemovesOnlyTheTemporariesOfItsKilledWrites) {
  TempDir dir;
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const std::string alive = std::to_string(::getppid());
  const fs::path stale[] = {dir / ("Lamp.zvu.tmp" + dead + "_4711"), dir / ("Lamp.zvu.tmp" + dead + "_3")};
  const fs::path kept[] = {dir / ("Lamp.zvu.tmp" + alive + "_12"),
                           dir / ("Other.uld.tmp" + dead + "_3"),
                           dir / ("minutes.tmp" + dead + "_11"),
                           dir / ("Lamp.tmp" + dead + "_11"),
                           dir / ("Lamp.zvu.bak.tmp" + dead + "_11"),
                           dir / ("lamp.zvu.tmp" + dead + "_11"),
                           dir / ("xLamp.zvu.tmp" + dead + "_11"),
                           dir / "notes.tmp",
                           dir / "plan.tmp12_",
                           dir / ("a.tmpx" + dead + "_1"),
                           dir / ("Lamp.zvu.tmp" + dead + "_")};
  for (const auto &file : stale)
    std::ofstream(file) << "half";
  for (const auto &file : kept)
    std::ofstream(file) << "x";
  fs::create_directory(dir / ("Lamp.zvu.tmp" + dead + "_1"));
  fs::create_symlink(dir / "notes.tmp", dir / ("Lamp.zvu.tmp" + dead + "_2"));

  std::vector<std::string> notices;
  const TNoticeSink previous = SetNoticeSink([&](const std::string &line) { notices.push_back(line); });
  ASSERT_TRUE(WriteFileAtomically(dir / "Lamp.zvu", "whole"));
  SetNoticeSink(previous);

  for (const auto &file : stale)
    EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto &file : kept)
    EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_directory(dir / ("Lamp.zvu.tmp" + dead + "_1")));
  EXPECT_TRUE(fs::is_symlink(dir / ("Lamp.zvu.tmp" + dead + "_2")));
  ASSERT_EQ(notices.size(), 2u);
  for (const auto &file : stale)
    EXPECT_NE(std::find(notices.begin(), notices.end(),
                        "Removed " + file.string() + ", left by an interrupted write"),
              notices.end());
}

// A folder's sweep takes the temporaries of the names it is told the program writes there.
TEST(SafeFile, AFolderSweepRemovesOnlyTheTemporariesOfTheNamesWrittenThere) {
  TempDir dir;
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const fs::path stale[] = {dir / ("FEN24RB.cd.tmp" + dead + "_4"), dir / ("X.cd.tmp" + dead + "_5")};
  const fs::path kept[] = {dir / ("notes.tmp" + dead + "_11"), dir / ("FEN24RB.lds.tmp" + dead + "_4"),
                           dir / ("FEN24RB.cd.tmp" + std::to_string(::getppid()) + "_4")};
  for (const auto &file : stale)
    std::ofstream(file) << "half";
  for (const auto &file : kept)
    std::ofstream(file) << "x";
  std::vector<std::string> removed = RemoveStaleTemporaries(dir.Path(), [](std::string_view name) {
    return name.size() > 3 && name.substr(name.size() - 3) == ".cd";
  });
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{stale[0].filename().string(), stale[1].filename().string()}));
  for (const auto &file : kept)
    EXPECT_TRUE(fs::exists(file)) << file;
}

// The work folders of killed runs go with the files directly in them; a running process's, a
// folder that holds more than files, a link and other names stay.
TEST(SafeFile, WorkFoldersOfKilledRunsAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const std::string alive = std::to_string(::getppid());
  const auto folderWithFile = [&](const std::string &name) {
    fs::create_directory(dir / name);
    std::ofstream(dir / name / "SOURCE_1.LDT") << "work";
    return name;
  };
  const std::string removed[] = {folderWithFile("export-" + dead),
                                 folderWithFile("photometric-" + dead + "-7")};
  const std::string kept[] = {folderWithFile("export-" + alive), folderWithFile("export-" + dead + "x"),
                              folderWithFile("exports-" + dead), folderWithFile("photometric-" + dead + "-"),
                              folderWithFile("export-" + std::to_string(::getpid()))};
  const std::string nested = folderWithFile("photometric-" + dead + "-8");
  fs::create_directory(dir / nested / "inside");
  fs::create_directory(dir / "target");
  fs::create_directory_symlink(dir / "target", dir / ("export-" + dead + "-1"));
  std::ofstream(dir / "target" / "kept") << "x";

  std::vector<std::string> gone = RemoveStaleWorkFolders(dir.Path(), "export-");
  for (const std::string &name : RemoveStaleWorkFolders(dir.Path(), "photometric-"))
    gone.push_back(name);
  EXPECT_EQ(gone, std::vector<std::string>(std::begin(removed), std::end(removed)));
  for (const std::string &name : removed)
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const std::string &name : kept)
    EXPECT_TRUE(fs::exists(dir / name / "SOURCE_1.LDT")) << name;
  EXPECT_TRUE(fs::is_directory(dir / nested / "inside"));
  EXPECT_TRUE(fs::exists(dir / "target" / "kept"));
  EXPECT_TRUE(fs::is_symlink(dir / ("export-" + dead + "-1")));
}

// A bounded read never takes more than one byte beyond its bound, whatever the file's size
// said (a file in /proc tells 0 and holds more); a fifo in the file's place is refused, not
// waited on; an interruption request stops it.
TEST(SafeFile, ABoundedReadTakesAtMostOneByteBeyondItsBound) {
  TempDir dir;
  std::ofstream(dir / "ten") << "0123456789";
  { std::ofstream(dir / "sparse") << ""; }
  fs::resize_file(dir / "sparse", std::uintmax_t{1} << 40);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string procBytes;
  ASSERT_TRUE(ReadWholeFile("/proc/self/maps", procBytes));
  ASSERT_GT(procBytes.size(), 17u);
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/maps", &st), 0);
  ASSERT_EQ(st.st_size, 0) << "the file's size tells nothing";
  const struct {
    const char *what;
    fs::path file;
    std::uintmax_t limit;
    TBoundedRead result;
    std::string bytes;
  } cases[] = {
      {"within", dir / "ten", 11, TBoundedRead::kRead, "0123456789"},
      {"at the bound", dir / "ten", 10, TBoundedRead::kRead, "0123456789"},
      {"one byte beyond", dir / "ten", 9, TBoundedRead::kTooLarge, ""},
      {"a terabyte", dir / "sparse", 1 << 20, TBoundedRead::kTooLarge, ""},
      {"larger than its size says", "/proc/self/maps", 16, TBoundedRead::kTooLarge, ""},
      {"a fifo", dir / "fifo", 10, TBoundedRead::kNotRegularFile, ""},
      {"a folder", dir.Path(), 10, TBoundedRead::kNotRegularFile, ""},
      {"missing", dir / "missing", 10, TBoundedRead::kUnreadable, ""},
  };
  for (const auto &c : cases) {
    std::string bytes = "before", reason;
    EXPECT_EQ(ReadRegularFileUpTo(c.file, c.limit, bytes, reason), c.result) << c.what;
    EXPECT_EQ(bytes, c.result == TBoundedRead::kRead ? c.bytes : "before") << c.what;
    EXPECT_EQ(reason.empty(), c.result != TBoundedRead::kUnreadable) << c.what << ": " << reason;
  }
  RequestInterruption();
  std::string bytes, reason;
  EXPECT_EQ(ReadRegularFileUpTo(dir / "ten", 10, bytes, reason), TBoundedRead::kInterrupted);
  EXPECT_TRUE(bytes.empty());
}

// A write to a name that is a link (absolute, relative, a chain of two, one whose file is not
// there yet) replaces the file at the link's end, with its temporary beside it, and leaves the
// link as the user made it; what a killed write of that file left beside it goes. A write to
// the program's own files neither follows such a link nor replaces it.
TEST(SafeFile, AWriteThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const struct {
    const char *what;
    bool existing;                                 // the file at the link's end is there
    std::function<void(const TempDir &)> makeLink; // save/a.zvu, leading to real/a.zvu
  } cases[] = {
      {"absolute", true, [](const TempDir &d) { fs::create_symlink(d / "real" / "a.zvu", d / "save" / "a.zvu"); }},
      {"relative", true, [](const TempDir &d) { fs::create_symlink("../real/a.zvu", d / "save" / "a.zvu"); }},
      {"a chain of two", true,
       [](const TempDir &d) {
         fs::create_symlink("../real/a.zvu", d / "save" / "b.zvu");
         fs::create_symlink("b.zvu", d / "save" / "a.zvu");
       }},
      {"to a file not there yet", false,
       [](const TempDir &d) { fs::create_symlink(d / "real" / "a.zvu", d / "save" / "a.zvu"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir / "save");
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "a.zvu", link = dir / "save" / "a.zvu";
    if (c.existing) {
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    }
    const fs::path stale = dir / "real" / ("a.zvu.tmp" + dead + "_7");
    std::ofstream(stale) << "half";
    c.makeLink(dir);
    const std::vector<fs::path> links = [&] {
      std::vector<fs::path> found;
      for (const auto &entry : fs::directory_iterator(dir / "save")) found.push_back(fs::read_symlink(entry.path()));
      return found;
    }();

    std::string reason;
    ASSERT_TRUE(WriteFileAtomically(link, "new", reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    std::vector<fs::path> after;
    for (const auto &entry : fs::directory_iterator(dir / "save")) after.push_back(fs::read_symlink(entry.path()));
    EXPECT_EQ(after, links) << "the links changed, or something was left beside them";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes));
    EXPECT_EQ(bytes, "new");
    if (c.existing) {
      EXPECT_EQ(ModeOf(target), 0640u);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1)
        << "a temporary was left beside the target";

    bool wider = false;
    ASSERT_TRUE(WritePrivateFileAtomically(link, "secret", wider));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ModeOf(target), 0600u);

    EXPECT_FALSE(WriteOwnFileAtomically(link, "cache"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    ASSERT_TRUE(ReadWholeFile(target, bytes));
    EXPECT_EQ(bytes, "secret");
  }
}

// A write through a link that fails names the file the link leads to, and leaves the link.
TEST(SafeFile, AFailedWriteThroughALinkNamesItsTarget) {
  TempDir dir;
  const fs::path missing = dir / "gone" / "a.zvu";
  fs::create_symlink(missing, dir / "a.zvu");
  fs::create_symlink("loop2.zvu", dir / "loop1.zvu");
  fs::create_symlink("loop1.zvu", dir / "loop2.zvu");
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {{dir / "a.zvu", missing.string() + ": " + std::strerror(ENOENT)},
               {dir / "loop1.zvu", (dir / "loop1.zvu").string() + ": " + std::strerror(ELOOP)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(c.path, "new", reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.path)));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}
