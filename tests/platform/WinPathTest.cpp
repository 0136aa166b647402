/*
 * Tests how Windows-style names are resolved on a case-sensitive file system, and the memo that
 * TPathMemoScope turns on for ResolveWinPath, SafeJoin, FindNoCase, IsPathInside and
 * CanonicalOrSelf. Inside a scope, answers are kept and counted in PathMemoCounts as workedOut and
 * listed. The tests compare those counts around a second scope to tell whether answers came from
 * memory or from the file system. TCatalogue builds a tree whose folders' last-write times are all
 * put an hour back. Each case then changes a link, a recent folder or the tree itself, and checks
 * that the next scope gives the same answers as the file system.
 */
#include "platform/WinPath.h"
#include "platform/PathMemo.h"
#include "support/FileClock.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace fendrel::platform;
using fendrel::test::TempDir;

TEST(WinPath, ResolvesBackslashesRelativeAndLetterCase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Lds" / "Sub");
  std::ofstream(dir / "Lds" / "Sub" / "Fendrel.dxf") << "x";
  // Each component is matched against what exists, ignoring letter case, so
  // ".\\LDS\\sub\\FENDREL.DXF" finds Lds/Sub/Fendrel.dxf and the leading "." disappears.
  EXPECT_EQ(ResolveWinPath(".\\LDS\\sub\\FENDREL.DXF", dir.Path()),
            dir.Path() / "Lds" / "Sub" / "Fendrel.dxf");
  // A name that does not exist is kept as written, with its backslash turned into a separator.
  EXPECT_EQ(ResolveWinPath("Lds\\Missing.dxf", dir.Path()), dir.Path() / "Lds" / "Missing.dxf");
  // An absolute path is returned unchanged instead of being joined to the base.
  EXPECT_EQ(ResolveWinPath("/abs/x", dir.Path()), std::filesystem::path("/abs/x"));
}

TEST(WinPath, PlainFileNamesOnly) {
  TempDir dir;
  // SafeJoin refuses every name that IsPathFileName refuses, by returning an empty optional.
  for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(SafeJoin(dir.Path(), bad)) << bad;
  }
  EXPECT_EQ(SafeJoin(dir.Path(), "a.jpg"), dir.Path() / "a.jpg");
}

TEST(WinPath, InsideChecksFollowLinks) {
  TempDir dir;
  std::filesystem::create_directories(dir / "home");
  // The path text of this link starts with home, but everything reached through it lies outside.
  std::filesystem::create_directory_symlink("/", dir / "home" / "root");
  EXPECT_TRUE(IsPathInside(dir / "home" / "x", dir / "home"));
  // The ".." is resolved rather than read literally, so this path leaves home.
  EXPECT_FALSE(IsPathInside(dir / "home" / ".." / "x", dir / "home"));
  EXPECT_FALSE(IsPathInside(dir / "home" / "root" / "etc", dir / "home"));
  // A folder counts as inside itself only when the third argument is true.
  EXPECT_FALSE(IsPathInside(dir / "home", dir / "home"));
  EXPECT_TRUE(IsPathInside(dir / "home", dir / "home", true));
}

TEST(WinPath, WithinAScopeAnswersAreKeptAndTheNextScopeSeesTheFilesAsTheyAre) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path();
  {
    TPathMemoScope rebuild;
    // Neither file exists yet, so the name comes back as given, and this answer is kept for the
    // scope.
    EXPECT_EQ(SafeJoin(folder, "NEW.CXF"), folder / "NEW.CXF");
    EXPECT_EQ(ResolveWinPath("Sub\\NEW.CXF", folder), folder / "Sub" / "NEW.CXF");
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "new.cxf") << "x";
    std::ofstream(folder / "new.cxf") << "x";
    {
      // If the inner scope's end cleared the memo, the next two checks would find the new
      // lower-case files.
      TPathMemoScope inner; // a scope inside another forgets nothing at its end
    }
    // The files now exist, yet the remembered answers come back, because answers are not checked
    // again within a scope.
    EXPECT_EQ(SafeJoin(folder, "NEW.CXF"), folder / "NEW.CXF");
    EXPECT_EQ(ResolveWinPath("Sub\\NEW.CXF", folder), folder / "Sub" / "NEW.CXF");
  }
  // The next scope, and every question outside one, sees the files as they are.
  EXPECT_EQ(SafeJoin(folder, "NEW.CXF"), folder / "new.cxf");
  TPathMemoScope next;
  EXPECT_EQ(SafeJoin(folder, "NEW.CXF"), folder / "new.cxf");
  EXPECT_EQ(ResolveWinPath("Sub\\NEW.CXF", folder), folder / "sub" / "new.cxf");
}

TEST(WinPath, InAMemoScopeAFolderIsScannedAgainOnlyWhenItsLastWriteChanged) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path folder = dir / "Symbols";
  fs::create_directories(folder);
  std::ofstream(folder / "BODY.DXF") << "x";
  // Each change of the folder a whole second after the one before, whatever the clock's grain.
  auto written = fs::last_write_time(folder) - std::chrono::hours(1);
  const auto change = [&](const char *name) {
    std::ofstream(folder / name) << "x";
    written += std::chrono::seconds(1);
    fs::last_write_time(folder, written);
  };
  change("CAP.DXF");
  {
    TPathMemoScope rebuild;
    // The folder is listed, and body.dxf matches BODY.DXF.
    EXPECT_EQ(FindNoCase(folder, "body.dxf"), folder / "BODY.DXF");
    // A file that came since: the folder changed and is scanned again.
    change("ARM.DXF");
    // change moved the folder's last write, so the listing kept from the line before is not
    // trusted.
    EXPECT_EQ(FindNoCase(folder, "arm.dxf"), folder / "ARM.DXF");
    // A file that came with the folder's last write put back: its last change still moved.
    std::ofstream(folder / "JOINT.DXF") << "x";
    // Putting the last write back does not undo the change time that setting it moves, so
    // JOINT.DXF must still be found.
    fs::last_write_time(folder, written);
    EXPECT_EQ(FindNoCase(folder, "joint.dxf"), folder / "JOINT.DXF");
    // Named with a trailing separator or without, it is one folder, listed once.
    const std::size_t listed = PathMemoCounts().listed;
    // The listed count must stay the same, which shows that folder / "" is treated as the same
    // folder.
    EXPECT_EQ(FindNoCase(folder / "", "joint.dxf"), folder / "JOINT.DXF");
    EXPECT_EQ(PathMemoCounts().listed, listed);
    EXPECT_EQ(FindNoCase(folder, "JOINT.DXF"), folder / "JOINT.DXF") << "the name as it is, looked at first";
  }
  EXPECT_EQ(FindNoCase(folder, "joint.dxf"), folder / "JOINT.DXF");
}

namespace {

namespace fs = std::filesystem;

// A user's catalogue, written long before the session that reads it: Symbols with two
// drawings, Lds/Sub with a description, a file outside both, and no folder Missing.
struct TCatalogue {
  TempDir dir;
  fs::path home = dir.Path();
  fs::path symbols = home / "Symbols";
  fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);

  TCatalogue() {
    // Its folders' last changes, made now, count as long past: the test sets the times it asks.
    fendrel::test::JudgeTheFileGrainAMinuteAhead();
    fs::create_directories(symbols);
    fs::create_directories(home / "Lds" / "Sub");
    std::ofstream(symbols / "BODY.DXF") << "x";
    std::ofstream(symbols / "CAP.DXF") << "x";
    std::ofstream(home / "Lds" / "Sub" / "Fendrel.dxf") << "x";
    std::ofstream(home / "outside.dxf") << "x";
    // This must run after the files are written, since each write moves its folder's last write.
    Age();
  }
  // Every folder's last write put back to the same hour-old time, as an unpacked copy does; a
  // folder already there is not touched, so its last change stays as it was.
  void Age() const {
    const auto age = [this](const fs::path &folder) {
      // Writing the time only when it differs leaves an already-aged folder's change time as it
      // was.
      if (fs::last_write_time(folder) != old) fs::last_write_time(folder, old);
    };
    age(home);
    // Links to folders are skipped, so Age never touches a folder reached through a link.
    for (const auto &entry : fs::recursive_directory_iterator(home))
      if (entry.is_directory() && !entry.is_symlink()) age(entry.path());
  }

  // The questions a rebuild asks, their answers as one text.
  std::string Answers() const {
    const auto text = [](const std::optional<fs::path> &path) { return path ? path->string() : "-"; };
    std::string out;
    // "-" stands for an empty answer; arm.dxf and lid.dxf do not exist here.
    for (const char *name : {"body.dxf", "arm.dxf", "CAP.DXF", "lid.dxf"})
      out += text(SafeJoin(symbols, name)) + " | " + text(FindNoCase(symbols, name)) + "\n";
    // The Missing folder's answers must change once it appears.
    out += text(SafeJoin(home / "Missing", "x.dxf")) + " | " + text(FindNoCase(home / "Missing", "x.dxf")) +
           "\n";
    out += ResolveWinPath(".\\symbols\\Body.dxf", home).string() + "\n";
    out += ResolveWinPath(".\\LDS\\sub\\FENDREL.DXF", home).string() + "\n";
    out += ResolveWinPath("Lds\\Sub\\", home).string() + "\n";
    out += std::string(IsPathInside(symbols / "BODY.DXF", symbols) ? "inside" : "outside") + "\n";
    out += CanonicalOrSelf(home / "Lds" / "Sub" / "Fendrel.dxf").string() + "\n";
    return out;
  }
};

} // namespace

TEST(WinPath, ASecondScopeAnswersFromMemoryWhileTheFoldersStayAsTheyWere) {
  const TCatalogue catalogue;
  std::string first;
  {
    TPathMemoScope rebuild;
    first = catalogue.Answers();
  }
  const TPathMemoCounts asked = PathMemoCounts();
  // Both counts must be above zero, otherwise the comparison after the second scope would prove
  // nothing.
  EXPECT_GT(asked.workedOut, 0u);
  EXPECT_GT(asked.listed, 0u);
  {
    TPathMemoScope rebuild;
    EXPECT_EQ(catalogue.Answers(), first);
  }
  // Unchanged counts show that the second scope answered everything from memory.
  EXPECT_EQ(PathMemoCounts().workedOut, asked.workedOut);
  EXPECT_EQ(PathMemoCounts().listed, asked.listed);
  EXPECT_EQ(catalogue.Answers(), first) << "as the file system answers outside a scope";
}

TEST(WinPath, ALinkOrAFolderWrittenOrChangedInTheLastTwoSecondsIsAskedAgainInTheNextScope) {
  struct TCase {
    const char *what;
    std::function<void(const TCatalogue &)> make;
    std::function<void(const TCatalogue &)> ask;
  } cases[] = {
      // Ahead of the clock, so that it is still recent however slowly the test runs.
      {"a folder written in the last two seconds",
       [](const TCatalogue &c) {
         // Ten minutes ahead of now, so the time is never more than two seconds in the past during
         // the test.
         fs::last_write_time(c.symbols, fs::file_time_type::clock::now() + std::chrono::minutes(10));
       },
       [](const TCatalogue &c) { FindNoCase(c.symbols, "body.dxf"); }},
      {"a folder whose last write was put back, changed in the last two seconds",
       [](const TCatalogue &c) {
         std::ofstream(c.symbols / "LID.DXF") << "x";
         c.Age();
         // Age put the last write back, but the folder's real change, the new LID.DXF, just
         // happened.
         fendrel::test::StopTheFileGrainClockJustAfter(c.symbols);
       },
       [](const TCatalogue &c) { FindNoCase(c.symbols, "body.dxf"); }},
      {"a link leading inside",
       [](const TCatalogue &c) {
         // The target is inside, but the link is expected to be worked out again in the next
         // scope.
         fs::create_symlink(c.symbols / "CAP.DXF", c.symbols / "LID.DXF");
         c.Age();
       },
       [](const TCatalogue &c) { SafeJoin(c.symbols, "lid.dxf"); }},
      {"a folder on the way that is a link",
       [](const TCatalogue &c) {
         fs::create_directory_symlink(c.symbols, c.home / "Drawings");
         c.Age();
       },
       [](const TCatalogue &c) { CanonicalOrSelf(c.home / "Drawings" / "BODY.DXF"); }},
  };
  for (const TCase &c : cases) {
    const TCatalogue catalogue;
    c.make(catalogue);
    {
      TPathMemoScope rebuild;
      c.ask(catalogue);
    }
    const TPathMemoCounts asked = PathMemoCounts();
    {
      TPathMemoScope rebuild;
      c.ask(catalogue);
    }
    const TPathMemoCounts now = PathMemoCounts();
    // A rise in either count means the second scope went back to the file system instead of
    // memory.
    EXPECT_GT(now.workedOut + now.listed, asked.workedOut + asked.listed) << c.what;
  }
}

TEST(WinPath, EveryChangeBetweenTwoScopesGivesTheNewAnswer) {
  struct TCase {
    const char *what;
    std::function<void(const TCatalogue &)> change;
    // By default nothing happens; only the last case prepares links before the first answers are
    // taken.
    std::function<void(const TCatalogue &)> before = [](const TCatalogue &) {};
  } cases[] = {
      {"a file created", [](const TCatalogue &c) { std::ofstream(c.symbols / "arm.dxf") << "x"; }},
      {"a file deleted", [](const TCatalogue &c) { fs::remove(c.symbols / "BODY.DXF"); }},
      {"a file renamed",
       [](const TCatalogue &c) { fs::rename(c.symbols / "BODY.DXF", c.symbols / "ARM.DXF"); }},
      {"a name's letter case changed",
       [](const TCatalogue &c) { fs::rename(c.symbols / "BODY.DXF", c.symbols / "Body.dxf"); }},
      {"a file replaced by a link leading outside the folder",
       [](const TCatalogue &c) {
         fs::remove(c.symbols / "BODY.DXF");
         // The name BODY.DXF stays, so only the link's target outside Symbols makes the answers
         // differ.
         fs::create_symlink(c.home / "outside.dxf", c.symbols / "BODY.DXF");
       }},
      {"a folder replaced by another",
       [](const TCatalogue &c) {
         // The path stays the same but now names a different folder, in which BODY.DXF is gone and
         // Arm.dxf is new.
         fs::rename(c.symbols, c.home / "Old");
         fs::create_directory(c.symbols);
         std::ofstream(c.symbols / "Arm.dxf") << "x";
         std::ofstream(c.symbols / "cap.dxf") << "x";
       }},
      {"a missing folder appearing",
       [](const TCatalogue &c) {
         fs::create_directory(c.home / "Missing");
         std::ofstream(c.home / "Missing" / "X.DXF") << "x";
       }},
      {"a folder on the way whose letter case changed",
       [](const TCatalogue &c) { fs::rename(c.home / "Lds" / "Sub", c.home / "Lds" / "SUB"); }},
      {"a folder on the way replaced by a link",
       [](const TCatalogue &c) {
         fs::create_directory(c.home / "Other");
         std::ofstream(c.home / "Other" / "fendrel.DXF") << "x";
         fs::remove_all(c.home / "Lds" / "Sub");
         fs::create_directory_symlink(c.home / "Other", c.home / "Lds" / "Sub");
       }},
      {"a link in the folder whose way out was turned elsewhere",
       [](const TCatalogue &c) {
         // The before step pointed Alias at Symbols; turning it to Lds/Sub changes where LID.DXF
         // leads, while Symbols itself stays as it was.
         fs::remove(c.home / "Alias");
         fs::create_directory_symlink(c.home / "Lds" / "Sub", c.home / "Alias");
       },
       [](const TCatalogue &c) {
         // CAP.DXF is placed under Lds/Sub too, so LID.DXF still resolves after Alias is turned.
         std::ofstream(c.home / "Lds" / "Sub" / "CAP.DXF") << "x";
         fs::create_directory_symlink(c.symbols, c.home / "Alias");
         fs::create_symlink(c.home / "Alias" / "CAP.DXF", c.symbols / "LID.DXF");
       }},
  };
  for (const TCase &c : cases) {
    const TCatalogue catalogue;
    c.before(catalogue);
    catalogue.Age();
    const std::string before = catalogue.Answers();
    {
      TPathMemoScope rebuild;
      EXPECT_EQ(catalogue.Answers(), before) << c.what;
    }
    c.change(catalogue);
    // All last writes go back to the same old time, so the memo cannot detect the change from
    // last-write times alone.
    catalogue.Age();
    const std::string after = catalogue.Answers(); // the file system's own answers, no scope
    // A change that left the answers as they were would test nothing.
    EXPECT_NE(after, before) << c.what;
    TPathMemoScope next;
    // The new scope must give the changed answers even though the old ones were remembered.
    EXPECT_EQ(catalogue.Answers(), after) << c.what;
  }
}

TEST(WinPath, TheMemoryStartsAgainPastAFewThousandAnswers) {
  const TCatalogue catalogue;
  {
    TPathMemoScope rebuild;
    SafeJoin(catalogue.symbols, "body.dxf");
    // Asking for 5000 distinct names means far more answers than the memo keeps.
    for (int i = 0; i < 5000; ++i)
      SafeJoin(catalogue.symbols, "S" + std::to_string(i) + ".DXF");
  }
  const std::size_t workedOut = PathMemoCounts().workedOut;
  TPathMemoScope next;
  EXPECT_EQ(SafeJoin(catalogue.symbols, "body.dxf"), catalogue.symbols / "BODY.DXF");
  // A higher workedOut count shows that body.dxf was worked out again: its kept answer was dropped
  // when the memory started over.
  EXPECT_GT(PathMemoCounts().workedOut, workedOut);
}
