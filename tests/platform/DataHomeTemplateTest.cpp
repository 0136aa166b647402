// The first start's copy of the installed template: private modes and kept times, a home with
// anything in it left alone, and a copy that fails half-way (a file-size limit stands in for
// a full disk, so it fails for root as well) leaving neither a data home nor a staging folder.
#include "platform/DataHomeTemplate.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace fendrel::platform;
using fendrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// lstat reports a link's own mode rather than its target's, and the 07777 mask drops the file-type
// bits so a folder compares directly against 0700; a path that cannot be examined gives 0, which
// fails every mode expectation.
unsigned ModeOf(const fs::path &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The folder's entries as "name" and "name/" for folders, recursively, sorted.
std::vector<std::string> Entries(const fs::path &folder) {
  // Paths are taken relative to the folder, and folders get a trailing slash so an empty one such
  // as "Symbols/empty/" still shows; the sort makes two listings comparable whatever order the
  // iterator walks in.
  std::vector<std::string> out;
  for (const auto &e : fs::recursive_directory_iterator(folder))
    out.push_back(fs::relative(e.path(), folder).string() + (e.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

class DataHomeTemplateTest : public ::testing::Test {
protected:
  // The template holds three files and three folders, one of them empty and nested; the INI file
  // is set to 0644 so that a copy at 0600 proves the modes are set rather than carried over.
  void SetUp() override {
    fs::create_directories(templ / "Lds");
    fs::create_directories(templ / "Symbols" / "empty");
    std::ofstream(templ / "fendrel-configurator.INI") << "[Brivane]\nPassword=8417\n";
    ::chmod((templ / "fendrel-configurator.INI").c_str(), 0644);
    std::ofstream(templ / "Lds" / "AGGREGATO.LDS") << "description";
    // At 40000 bytes the database is larger than the 16384-byte file-size limit used in the
    // failure test, so that copy fails part-way through this file.
    std::ofstream(templ / "Brivane.sqlite") << std::string(40000, 'x');
    // Put back 48 hours so a kept write time differs clearly from the moment of the copy.
    fs::last_write_time(templ / "Lds" / "AGGREGATO.LDS",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
  }

  TempDir tmp;
  // Built from tmp, so tmp must stay declared above it: members are initialised in declaration
  // order.
  fs::path templ = tmp / "template";
  // Sorted as Entries returns it: three files and three folders, the empty "Symbols/empty/"
  // included.
  const std::vector<std::string> copied{"Brivane.sqlite", "Lds/",           "Lds/AGGREGATO.LDS",
                                        "Symbols/",       "Symbols/empty/", "fendrel-configurator.INI"};
};

} // namespace

TEST_F(DataHomeTemplateTest, AMissingOrEmptyHomeGetsAPrivateCopy) {
  // The empty home starts at 0755, so the 0700 expected below shows that the home folder itself is
  // made private.
  fs::create_directories(tmp / "empty");
  ::chmod((tmp / "empty").c_str(), 0755);
  // One home does not exist and neither does its parent "share"; the other exists and is empty.
  for (const fs::path &home : {tmp / "share" / "zelvoro-fendrel", tmp / "empty"}) {
    SCOPED_TRACE(home);
    const TDataHomePreparation result = PrepareDataHome(home, templ);
    ASSERT_EQ(result.state, DataHomeState::Prepared) << result.error;
    // Only regular files are counted: three, out of the six entries listed below.
    EXPECT_EQ(result.files, 3u);
    EXPECT_EQ(Entries(home), copied);
    for (const char *folder : {"", "Lds", "Symbols", "Symbols/empty"})
      EXPECT_EQ(ModeOf(home / folder), 0700u) << folder;
    for (const char *file : {"fendrel-configurator.INI", "Lds/AGGREGATO.LDS", "Brivane.sqlite"})
      EXPECT_EQ(ModeOf(home / file), 0600u) << file;
    EXPECT_EQ(fs::last_write_time(home / "Lds" / "AGGREGATO.LDS"),
              fs::last_write_time(templ / "Lds" / "AGGREGATO.LDS"));
    // The full size shows the large file was copied whole.
    EXPECT_EQ(fs::file_size(home / "Brivane.sqlite"), 40000u);
    // No staging folder stays beside it.
    for (const auto &e : fs::directory_iterator(home.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
  }
}

// A home holding nothing but an empty folder already counts as filled: it is reported as Existing,
// gains no entries and keeps its 0755 mode.
TEST_F(DataHomeTemplateTest, AHomeWithAnythingInItIsNeverTouched) {
  const fs::path home = tmp / "home";
  fs::create_directories(home / "Lds");
  ::chmod(home.c_str(), 0755);
  const TDataHomePreparation result = PrepareDataHome(home, templ);
  EXPECT_EQ(result.state, DataHomeState::Existing);
  EXPECT_EQ(Entries(home), std::vector<std::string>{"Lds/"});
  EXPECT_EQ(ModeOf(home), 0755u);
}

TEST_F(DataHomeTemplateTest, AFailedCopyLeavesNoHalfPreparedHome) {
  fs::create_directories(tmp / "empty");
  std::ofstream(tmp / "file") << "not a folder";
  fs::create_directories(tmp / "odd-template");
  ::mkfifo((tmp / "odd-template" / "pipe").c_str(), 0600);
  struct Case {
    const char *what;
    fs::path home, templ;
    // RLIM_INFINITY leaves the size limit as it was, because std::min below then picks the hard
    // limit.
    rlim_t fileSizeLimit;
    std::string reason;
  } cases[] = {
      // The database is larger than the limit: the copy fails after it has begun.
      {"a full disk", tmp / "new-home", templ, 16384, "File too large"},
      {"a full disk, empty home", tmp / "empty", templ, 16384, "File too large"},
      {"a parent that is a file", tmp / "file" / "home", templ, RLIM_INFINITY, "file"},
      {"a home that is a file", tmp / "file", templ, RLIM_INFINITY, "not a folder"},
      {"no template", tmp / "new-home", tmp / "missing", RLIM_INFINITY, "missing"},
      {"a pipe in the template", tmp / "new-home", tmp / "odd-template", RLIM_INFINITY, "neither a file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The whole temporary tree is listed, so a leftover home or staging folder anywhere in it
    // shows up as a difference.
    const std::vector<std::string> before = Entries(tmp.Path());
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
    // signal ignored, the write fails with EFBIG ("File too large") instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // The soft limit may not exceed the hard limit, so it is capped to keep setrlimit from
    // failing.
    limited.rlim_cur = std::min(c.fileSizeLimit, old.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const TDataHomePreparation result = PrepareDataHome(c.home, c.templ);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result.state, DataHomeState::Failed);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    // For the "empty" case this also requires the empty home to remain in place.
    EXPECT_EQ(Entries(tmp.Path()), before);
  }
}

TEST_F(DataHomeTemplateTest, OnlyAMissingOrEmptyHomeWantsTheTemplate) {
  fs::create_directories(tmp / "empty");
  // The link points at its own empty folder, not at "empty", so filling "empty" in the second loop
  // does not make this link's target non-empty.
  fs::create_directories(tmp / "empty-behind-link");
  fs::create_directories(tmp / "filled" / "Lds");
  std::ofstream(tmp / "file") << "not a folder";
  fs::create_directory_symlink(tmp / "empty-behind-link", tmp / "link-to-empty");
  fs::create_directory_symlink(tmp / "filled", tmp / "link-to-filled");
  fs::create_directory_symlink(tmp / "nowhere", tmp / "dangling");
  const struct {
    const char *home;
    bool wanted;
  } cases[] = {
      {"missing", true},       {"empty", true},           {"filled", false},   {"file", false},
      {"link-to-empty", true}, {"link-to-filled", false}, {"dangling", false},
  };
  // Every answer is checked before the second loop fills any folder.
  for (const auto &c : cases)
    EXPECT_EQ(DataHomeWantsTemplate(tmp / c.home), c.wanted) << c.home;
  // A home it wants is what PrepareDataHome fills; the others it leaves or refuses.
  for (const auto &c : cases) {
    // The home is filled exactly when it was wanted; the dangling link and the file are refused or
    // left alone.
    const TDataHomePreparation result = PrepareDataHome(tmp / c.home, templ);
    EXPECT_EQ(result.state == DataHomeState::Prepared, c.wanted) << c.home << ": " << result.error;
  }
}
