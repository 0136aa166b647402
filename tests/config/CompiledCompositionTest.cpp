#include "LdsFixture.h"

#include "config/ModelOperations.h"

#include <cstring>

namespace fendrel::config::test {
namespace {

// Read back, this composition's header is named T1 and its element count is 2; it has no sources,
// hooks or photometries, which fixes where its first attribute record starts.
const std::string kSmall = kMinimalSymbol + kMinimalAttrib + kMinimalInsert;

class CompiledCompositionTest : public LdsFixture {};

TEST_F(CompiledCompositionTest, ThreeHundredSourcesAreValidAndOneMoreIsRefused) {
  ASSERT_TRUE(Compile(kSmall));
  // Sources are numbered from 1 and the count is one past the last, so a count of 301 with sources
  // 1 to 300 is the largest accepted.
  T().counts.sourceCount = 301;
  for (int i = 1; i <= 300; ++i) {
    ClearRecord(T().Source(i));
    T().Source(i).element = 1;
  }
  std::string bytes = EncodeCompiledComposition();
  EXPECT_TRUE(DecodeCompiledComposition(bytes));
  EXPECT_EQ(T().counts.sourceCount, 301);
  std::int32_t more = 302;
  // Writes 302 into the four bytes at offset 8, where this test places the source count. One
  // zeroed source record is appended so the length agrees with the new count, and the refusal can
  // then only come from the count passing the limit.
  std::memcpy(bytes.data() + 8, &more, 4);
  bytes.append(kSourceBytes, '\0');
  EXPECT_FALSE(DecodeCompiledComposition(bytes));
}

TEST_F(CompiledCompositionTest, DamagedFilesAreCompiledAgain) {
  ASSERT_TRUE(Compile(kSmall));
  const std::string good = CdBytes();
  // Each damaged image must be caught by the load, compiled again from the description and
  // rewritten byte for byte as `good`.
  const auto damage = [&](std::string bytes) {
    ASSERT_TRUE(platform::WriteFileAtomically(CdPath(), bytes));
    // Gives the damaged file the description's time, so it passes the freshness check and only its
    // content can trigger the compile.
    CopyFileTime(LdsPath(), CdPath());
    // The compile log is removed so that finding it again proves a compile ran.
    fs::remove(CompileLogPath());
    EXPECT_TRUE(Load());
    EXPECT_TRUE(fs::exists(CompileLogPath())) << "not compiled again";
    EXPECT_EQ(CdBytes(), good);
  };
  {
    SCOPED_TRACE("truncated");
    damage(good.substr(0, good.size() - 1));
  }
  {
    SCOPED_TRACE("lengthened");
    damage(good + "x");
  }
  {
    SCOPED_TRACE("foreign");
    // The size is unchanged here, so only a check of the content can reject these bytes.
    damage(std::string(good.size(), '\x7f'));
  }
  {
    SCOPED_TRACE("an attribute's first value outside the value table");
    std::string bytes = good;
    // The value is written 730 bytes into the first attribute record, the attribute's first value
    // index in this test's layout; 4000 lies past the value table.
    const std::size_t attribute = 40 + kHeaderBytes; // no sources, hooks or photometries
    const std::int32_t outside = 4000;
    std::memcpy(bytes.data() + attribute + 730, &outside, 4);
    damage(bytes);
  }
  {
    SCOPED_TRACE("a text longer than its field");
    std::string bytes = good;
    // The file keeps its size; only the check of the text field's length can reject it.
    bytes[40 + 24] = 21; // the aggregate name's length byte
    damage(bytes);
  }
}

TEST_F(CompiledCompositionTest, ACacheWithoutItsDescriptionIsRead) {
  ASSERT_TRUE(Compile(kSmall));
  fs::remove(LdsPath());
  // Clearing the counts first means the name and element count checked below can only come from
  // the compiled file.
  T().ResetCounts();
  EXPECT_TRUE(ReadCompiledComposition(LdsPath()));
  EXPECT_EQ(T().Header().name, "T1");
  EXPECT_EQ(T().counts.elementCount, 2);
}

TEST_F(CompiledCompositionTest, WithoutDrawingsTheElementsLoseTheirDrawingNumbers) {
  ASSERT_TRUE(Compile(kSmall));
  T().Element(1).drawing = 0;
  std::string bytes = EncodeCompiledComposition();
  EXPECT_TRUE(DecodeCompiledComposition(bytes));
  // After the round trip, with element 1's drawing number cleared, the decoded header counts no
  // drawings and the element still has none.
  EXPECT_EQ(T().Header().drawingCount, 0);
  EXPECT_EQ(T().Element(1).drawing, 0);
}

TEST_F(CompiledCompositionTest, LocalCopyIsChosenWhenIdenticalAndRefreshedOtherwise) {
  // The trailing slash matters: the local folder expected below is `work/Lds`, a sibling of
  // `Temp`.
  core::ProgramSettings().TempDir = (Folder().parent_path() / "work" / "Temp").string() + "/";
  const fs::path localFolder = Folder().parent_path() / "work" / "Lds";
  ASSERT_TRUE(Compile(kSmall));
  const fs::path local = localFolder / "T1.cd";
  EXPECT_EQ(LocalCompositionFolder(), localFolder);

  // No local copy: the shared file is read and copied with its time.
  ASSERT_TRUE(ReadCompiledComposition(LdsPath()));
  ASSERT_TRUE(fs::exists(local));
  EXPECT_TRUE(AreIdenticalFiles(local, CdPath()));

  // Identical: the local copy is read even without the shared file's freshness.
  std::string shared = CdBytes();
  fs::remove(CdPath());
  // With the shared file gone the local copy alone is not read, even though it exists.
  EXPECT_FALSE(ReadCompiledComposition(LdsPath())); // not identical any more: shared missing
  platform::WriteFileAtomically(CdPath(), shared);
  // Both times are copied so that the shared file is current against the description and the local
  // copy matches it.
  CopyFileTime(LdsPath(), CdPath());
  CopyFileTime(CdPath(), local);
  ASSERT_TRUE(ReadCompiledComposition(LdsPath()));

  // A local copy of another size is replaced by the shared file.
  platform::WriteFileAtomically(local, shared + "extra");
  CopyFileTime(CdPath(), local);
  ASSERT_TRUE(ReadCompiledComposition(LdsPath()));
  std::string copied;
  platform::ReadWholeFile(local, copied);
  EXPECT_EQ(copied, shared);
}

// A link in a compiled file's place leads where the program's writes are not confined: the
// compile and the local copy neither write through it nor replace it.
TEST_F(CompiledCompositionTest, ALinkInACompiledFilesPlaceIsNeitherFollowedNorReplaced) {
  core::ProgramSettings().TempDir = (Folder().parent_path() / "work" / "Temp").string() + "/";
  const fs::path outside = Folder().parent_path() / "outside" / "mine.cd";
  fs::create_directories(outside.parent_path());
  platform::WriteFileAtomically(outside, "the user's own");
  const auto untouched = [&](const fs::path &link) {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
    std::string bytes;
    platform::ReadWholeFile(outside, bytes);
    EXPECT_EQ(bytes, "the user's own");
  };

  fs::create_symlink(outside, CdPath());
  // The compile's result is not checked; the test only requires that the link stays a link and the
  // file it points to is unchanged.
  Compile(kSmall);
  untouched(CdPath());

  fs::remove(CdPath());
  ASSERT_TRUE(Compile(kSmall));
  const fs::path local = LocalCompositionFolder() / "T1.cd";
  fs::create_directories(local.parent_path());
  fs::create_symlink(outside, local);
  EXPECT_TRUE(ReadCompiledComposition(LdsPath()));
  untouched(local);
}

TEST_F(CompiledCompositionTest, TheLocalFolderThatIsTheSharedOneIsSkipped) {
  // Without a trailing slash the derived local folder is the shared folder itself, and the read
  // must still succeed.
  core::ProgramSettings().TempDir = (Folder().parent_path() / "Temp").string();
  ASSERT_TRUE(Compile(kSmall));
  EXPECT_EQ(LocalCompositionFolder(), Folder());
  EXPECT_TRUE(ReadCompiledComposition(LdsPath()));
}

TEST_F(CompiledCompositionTest, ALocalFolderOthersCanWriteIsIgnored) {
  core::ProgramSettings().TempDir = (Folder().parent_path() / "work" / "Temp").string() + "/";
  const fs::path localFolder = Folder().parent_path() / "work" / "Lds";
  const fs::path local = localFolder / "T1.cd";
  // Rules planted by another account: the same size as the real ones, another attribute.
  ASSERT_TRUE(Compile(kMinimalSymbol + "ATTRIB\nNAME B\nVALUES X Y\nEND\n" + kMinimalInsert));
  const std::string planted = CdBytes();
  ASSERT_TRUE(Compile(kSmall));
  ASSERT_EQ(LocalCompositionFolder(), localFolder);
  EXPECT_EQ(fs::status(localFolder).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none)
      << "a folder the program creates is its own";
  ASSERT_TRUE(platform::WriteFileAtomically(local, planted));
  CopyFileTime(CdPath(), local);
  // The two files hold different attributes yet compare as identical, so the comparison goes by
  // size and time, not by content.
  ASSERT_TRUE(AreIdenticalFiles(local, CdPath()));

  // A folder writable by group and others is passed over: the shared file is read and nothing is
  // written into the folder.
  fs::permissions(localFolder, fs::perms::all);
  ASSERT_TRUE(ReadCompiledComposition(LdsPath()));
  EXPECT_GT(FindAttribute("A"), 0) << "the shared file is read";
  EXPECT_EQ(FindAttribute("B"), 0);
  std::string after;
  platform::ReadWholeFile(local, after);
  EXPECT_EQ(after, planted) << "and the folder is not written either";
  EXPECT_TRUE(log.Contains("non privata"));

  // The same folder private again: its copy counts.
  fs::permissions(localFolder, fs::perms::owner_all);
  // With the folder private, the local copy that compares as identical is read in place of the
  // shared file, so attribute B appears.
  ASSERT_TRUE(ReadCompiledComposition(LdsPath()));
  EXPECT_GT(FindAttribute("B"), 0);
}

// `IsCurrentTime(cd, lds)` holds when the two times are at most one second apart in either
// direction and fall in the same year. For example, 101 against 100 is current, 102 against 100 is
// not, and local midnight against one second before it is not.
TEST_F(CompiledCompositionTest, CurrentMeansTheSameYearAndAtMostOneSecondApart) {
  std::tm newYear{};
  newYear.tm_year = 2024 - 1900;
  newYear.tm_mon = 0;
  newYear.tm_mday = 1;
  newYear.tm_isdst = -1;
  // `tm_isdst = -1` lets `mktime` settle daylight saving itself, giving local midnight of New
  // Year.
  const std::time_t midnight = std::mktime(&newYear);
  struct TCase {
    std::time_t cd, lds;
    bool current;
  } cases[] = {
      {midnight + 100, midnight + 100, true},
      {midnight + 101, midnight + 100, true},
      {midnight + 99, midnight + 100, true},
      {midnight + 102, midnight + 100, false},
      {midnight, midnight - 1, false}, // one second apart, but across the year change
      {midnight + 100 + 365 * 86400, midnight + 100, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsCurrentTime(c.cd, c.lds), c.current) << c.cd - midnight << " " << c.lds - midnight;
}

} // namespace
} // namespace fendrel::config::test
