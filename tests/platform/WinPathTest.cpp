#include "platform/WinPath.h"
#include "platform/PathMemo.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

using namespace fendrel::platform;
using fendrel::test::TempDir;

TEST(WinPath, ResolvesBackslashesRelativeAndLetterCase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Lds" / "Sub");
  std::ofstream(dir / "Lds" / "Sub" / "Fendrel.dxf") << "x";
  EXPECT_EQ(ResolveWinPath(".\\LDS\\sub\\FENDREL.DXF", dir.Path()), dir.Path() / "Lds" / "Sub" / "Fendrel.dxf");
  EXPECT_EQ(ResolveWinPath("Lds\\Missing.dxf", dir.Path()), dir.Path() / "Lds" / "Missing.dxf");
  EXPECT_EQ(ResolveWinPath("/abs/x", dir.Path()), std::filesystem::path("/abs/x"));
}

TEST(WinPath, PlainFileNamesOnly) {
  TempDir dir;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(SafeJoin(dir.Path(), bad)) << bad;
  }
  EXPECT_EQ(SafeJoin(dir.Path(), "a.jpg"), dir.Path() / "a.jpg");
}

TEST(WinPath, InsideChecksFollowLinks) {
  TempDir dir;
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directory_symlink("/", dir / "home" / "root");
  EXPECT_TRUE(IsPathInside(dir / "home" / "x", dir / "home"));
  EXPECT_FALSE(IsPathInside(dir / "home" / ".." / "x", dir / "home"));
  EXPECT_FALSE(IsPathInside(dir / "home" / "root" / "etc", dir / "home"));
  EXPECT_FALSE(IsPathInside(dir / "home", dir / "home"));
  EXPECT_TRUE(IsPathInside(dir / "home", dir / "home", true));
}

TEST(WinPath, AnswersAreRememberedOnlyWhileAMemoScopeLives) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path();
  {
    TPathMemoScope rebuild;
    EXPECT_EQ(SafeJoin(folder, "NEW.CXF"), folder / "NEW.CXF");
    EXPECT_EQ(ResolveWinPath("Sub\\NEW.CXF", folder), folder / "Sub" / "NEW.CXF");
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "new.cxf") << "x";
    std::ofstream(folder / "new.cxf") << "x";
    {
      TPathMemoScope inner; // a scope inside another forgets nothing at its end
    }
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
    EXPECT_EQ(FindNoCase(folder, "body.dxf"), folder / "BODY.DXF");
    // A file that came since: the folder changed and is scanned again.
    change("ARM.DXF");
    EXPECT_EQ(FindNoCase(folder, "arm.dxf"), folder / "ARM.DXF");
    // A file that came with the folder's last write put back is not seen within the scope,
    // whether the folder is named with a trailing separator or without.
    std::ofstream(folder / "JOINT.DXF") << "x";
    fs::last_write_time(folder, written);
    EXPECT_EQ(FindNoCase(folder, "joint.dxf"), std::nullopt);
    EXPECT_EQ(FindNoCase(folder / "", "joint.dxf"), std::nullopt);
    EXPECT_EQ(FindNoCase(folder, "JOINT.DXF"), folder / "JOINT.DXF") << "the name as it is, looked at first";
  }
  EXPECT_EQ(FindNoCase(folder, "joint.dxf"), folder / "JOINT.DXF");
}
