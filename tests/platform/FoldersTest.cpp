// Our own temporary folder on a machine shared with other accounts: a folder of that name that
// is a link, belongs to someone else or lets others in is refused, and a fresh private folder
// beside it is used instead. (tests/app runs the same check as a real second account.)
#include "platform/Folders.h"
#include "platform/Leftovers.h"
#include "platform/Notices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace fendrel::platform;
using fendrel::test::ScopedEnv;
using fendrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

class OwnTempFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::chmod(tmp.Path().c_str(), 01777);
    SetOwnTempFolder({});
    previousSink = SetNoticeSink([this](const std::string &line) { notices.push_back(line); });
  }
  void TearDown() override {
    SetNoticeSink(previousSink);
    SetOwnTempFolder({});
  }
  fs::path Expected() const { return tmp / ("zelvoro-fendrel-" + std::to_string(::getuid())); }

  TempDir tmp;
  ScopedEnv tmpdir{"TMPDIR", tmp.Path().string()};
  std::vector<std::string> notices;
  TNoticeSink previousSink;
};

} // namespace

TEST_F(OwnTempFolderTest, MadePrivateWhenMissingAndKeptWhenPrivate) {
  EXPECT_EQ(OwnTempFolder(), Expected());
  struct stat st {};
  ASSERT_EQ(::lstat(Expected().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  SetOwnTempFolder({});
  EXPECT_EQ(OwnTempFolder(), Expected());
  EXPECT_TRUE(notices.empty());
}

TEST_F(OwnTempFolderTest, UntrustedFolderIsRefusedForAFreshPrivateOne) {
  struct Case {
    const char *what;
    std::function<void(const fs::path &)> plant;
  } cases[] = {
      {"a link to a private folder",
       [this](const fs::path &p) {
         fs::create_directory(tmp / "elsewhere");
         ::chmod((tmp / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(tmp / "elsewhere", p);
       }},
      {"group access",
       [](const fs::path &p) {
         fs::create_directory(p);
         ::chmod(p.c_str(), 0770);
       }},
      {"a plain file", [](const fs::path &p) { std::ofstream(p) << "x"; }},
      {"another account's folder",
       [](const fs::path &p) {
         fs::create_directory(p);
         ::chmod(p.c_str(), 0777);
         if (::getuid() == 0) ::chown(p.c_str(), 65534, 65534);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "another account's folder" && ::getuid() != 0) continue; // needs root to plant
    SetOwnTempFolder({});
    notices.clear();
    fs::remove_all(Expected());
    fs::remove_all(tmp / "elsewhere");
    c.plant(Expected());

    fs::path used = OwnTempFolder();
    EXPECT_NE(used, Expected());
    EXPECT_EQ(used.parent_path(), tmp.Path());
    EXPECT_TRUE(IsPrivateFolder(used));
    struct stat st {};
    ASSERT_EQ(::lstat(used.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(Expected().string()), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(used.string()), std::string::npos) << notices[0];
    // Asked again, the same private folder.
    EXPECT_EQ(OwnTempFolder(), used);
    EXPECT_EQ(notices.size(), 1u);
    fs::remove_all(used);
  }
}

// The fresh folder made beside a refused one is this run's alone: the close removes it with
// the files in it. The usual per-user folder, shared by the user's runs, stays; so does a
// fresh folder that is no longer private or that holds more than plain files.
TEST_F(OwnTempFolderTest, TheCloseRemovesTheFreshFolderItMadeAndNothingElse) {
  ASSERT_EQ(OwnTempFolder(), Expected());
  std::ofstream(Expected() / "work.tmp") << "x";
  RemoveMadeTempFolders();
  EXPECT_TRUE(fs::exists(Expected() / "work.tmp"));
  fs::remove_all(Expected());

  struct Case {
    const char *what;
    std::function<void(const fs::path &)> change; // what the run left in its fresh folder
    bool removed;
    const char *notice;
  } cases[] = {
      {"plain work files", [](const fs::path &f) { std::ofstream(f / "SOURCE_1.LDT") << "x"; }, true,
       nullptr},
      {"a folder inside",
       [](const fs::path &f) {
         fs::create_directory(f / "inside");
         std::ofstream(f / "plain") << "x";
       },
       false, "was not removed"},
      {"opened to others",
       [](const fs::path &f) {
         std::ofstream(f / "plain") << "x";
         ::chmod(f.c_str(), 0777);
       },
       false, "is no longer private"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Expected());
    fs::create_directory(Expected());
    ::chmod(Expected().c_str(), 0770); // refused: a fresh folder is made beside it
    SetOwnTempFolder({});
    const fs::path made = OwnTempFolder();
    ASSERT_NE(made, Expected());
    c.change(made);
    notices.clear();
    RemoveMadeTempFolders();
    EXPECT_EQ(fs::exists(made), !c.removed);
    EXPECT_TRUE(fs::exists(Expected())) << "not ours to remove";
    if (c.notice) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(made.string()), std::string::npos) << notices[0];
      EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
    } else {
      EXPECT_TRUE(notices.empty());
    }
    if (std::string(c.what) == "a folder inside") {
      EXPECT_TRUE(fs::is_directory(made / "inside"));
      EXPECT_FALSE(fs::exists(made / "plain")) << "its plain files went";
    }
    if (std::string(c.what) == "opened to others") {
      EXPECT_TRUE(fs::exists(made / "plain")) << "nothing touched";
    }
    fs::remove_all(made);
    // Removed once: a second call has nothing left to do.
    notices.clear();
    RemoveMadeTempFolders();
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(OwnTempFolderTest, NoPrivateFolderToBeHadGivesNoneRatherThanTheRefusedOne) {
  struct Case {
    const char *what;
    std::function<fs::path()> systemTemp; // plants the case, gives the system temp to use
  } cases[] = {
      {"the system temp is a plain file",
       [this] {
         std::ofstream(tmp / "plain") << "x";
         return tmp / "plain";
       }},
      {"our folder lets others in and a fresh name beside it would be too long",
       [this] {
         // Nested so that the folder's path fits the system's limit and the fresh name's
         // pattern (seven characters longer) does not.
         const std::string name = "zelvoro-fendrel-" + std::to_string(::getuid());
         fs::path parent = tmp.Path();
         const std::size_t target = PATH_MAX - 4 - name.size() - 1;
         while (parent.string().size() + 211 < target)
           parent /= std::string(200, 'd');
         parent /= std::string(target - parent.string().size() - 1, 'e');
         fs::create_directories(parent);
         fs::create_directory(parent / name);
         ::chmod((parent / name).c_str(), 0770);
         return parent;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetOwnTempFolder({});
    notices.clear();
    ScopedEnv systemTemp{"TMPDIR", c.systemTemp().string()};
    EXPECT_EQ(OwnTempFolder(), fs::path());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("no private folder could be made"), std::string::npos) << notices[0];
    // The rule language gets no root for it either.
    for (const fs::path &root : AllowedFileRoots())
      EXPECT_FALSE(root.empty());
  }
  SetOwnTempFolder({});
}

// A data home named by a relative path: $FENDREL_HOME is the folder of that name in the folder
// the program was started in (the program enters its data home later, where the same name
// would mean another folder); a relative $XDG_DATA_HOME is ignored, as the base-directory rules
// ask, and an absolute one used.
TEST(DataHomeTest, RelativeNamesAreTakenAgainstTheStartFolderOrIgnored) {
  TempDir start;
  const fs::path before = fs::current_path();
  fs::current_path(start.Path());
  ScopedEnv home{"HOME", (start / "user").string()};
  const struct {
    const char *what;
    std::string fendrelHome, xdgDataHome;
    fs::path expected;
  } cases[] = {
      {"FENDREL_HOME relative", "homeA", "", start / "homeA"},
      {"FENDREL_HOME relative, two levels", "data/homeA", "", start / "data/homeA"},
      {"FENDREL_HOME absolute", (start / "homeB").string(), "", start / "homeB"},
      {"XDG_DATA_HOME relative", "", "share", start / "user/.local/share/zelvoro-fendrel"},
      {"XDG_DATA_HOME absolute", "", (start / "share").string(), start / "share/zelvoro-fendrel"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv fendrelHome{"FENDREL_HOME", c.fendrelHome};
    ScopedEnv xdgDataHome{"XDG_DATA_HOME", c.xdgDataHome};
    SetDataHome({});
    EXPECT_EQ(DetectDataHome("none-such.INI"), c.expected);
    EXPECT_EQ(DataHome(), c.expected);
  }
  SetDataHome({});
  fs::current_path(before);
}

TEST(Notices, WaitForTheSinkThenGoStraightToIt) {
  std::vector<std::string> got;
  TNoticeSink previous = SetNoticeSink({});
  Notice("early one");
  Notice("early two");
  SetNoticeSink([&](const std::string &line) { got.push_back(line); });
  Notice("late");
  SetNoticeSink(previous);
  EXPECT_EQ(got, (std::vector<std::string>{"early one", "early two", "late"}));
}
