// Table cache files: the validity rule against the server's change stamp (with set file
// times), the size rule, which policies read and write them, and damaged files.
#include "K9Fixture.h"
#include "platform/SafeFile.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

// Sets a file's modification time to a local date and time "YYYY-MM-DD HH:MM:SS".
void SetFileTime(const std::filesystem::path &file, const std::string &local) {
  // Parses the text, then fills a std::tm field by field. For "2024-05-06 10:00:00" that gives
  // tm_year 124 and tm_mon 4.
  TDateTimeParts p = DecodeDateTime(*TextToDateTime(local));
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // -1 lets mktime decide for itself whether daylight saving applies to the local time.
  tm.tm_isdst = -1;
  struct timespec times[2];
  // Access and modification times both get the same whole second.
  times[0].tv_sec = times[1].tv_sec = std::mktime(&tm);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class K9TableCacheTest : public K9EngineFixture {
protected:
  void SetStamp(const std::string &value) {
    // An empty value writes a real NULL, not an empty text, which is the "no stamp" case.
    if (value.empty())
      ExecuteSql(DbConnections().BvHdbcNet,
                 "UPDATE DB_TABLES SET TAB_LastModified = NULL WHERE TAB_Tabella = 'O7_TRAD'");
    else
      ExecuteSql(DbConnections().BvHdbcNet,
                 "UPDATE DB_TABLES SET TAB_LastModified = ? WHERE TAB_Tabella = 'O7_TRAD'",
                 {{TValue(value), ftString}});
  }

  TK9Table &Open(TOpenPolicy policy) {
    TK9Table &t = NewTable("tbTrad", "O7_Trad.DB");
    t.SetTabPolicy(policy);
    t.SetAutoPolicy(1);
    t.Open();
    return t;
  }

  // The cache file for O7_TRAD inside the fixture's directory.
  std::filesystem::path CacheFile() const { return dir / "O7_TRAD.mec"; }
};

// The cache counts as valid while the server stamp is at most three seconds after the file time.
// So 10:00:03 passes and 10:00:04 fails, and 10:00:58 against 10:01:00 passes across a minute. A
// stamp half a millisecond past the limit still passes.
TEST_P(K9TableCacheTest, ValidWhileTheStampIsNotLaterThanFileTimePlusThreeSeconds) {
  TK9Table &t = Open(toco_memory);
  // The file is written once; each case only moves its time and the stamp.
  ASSERT_TRUE(platform::WriteFileAtomically(CacheFile(), t.SaveToBinary()));
  struct Case {
    const char *file;
    const char *stamp;
    bool valid;
  } cases[] = {{"2024-05-06 10:00:00", "2024-05-06 10:00:03", true},
               {"2024-05-06 10:00:00", "2024-05-06 10:00:04", false},
               {"2024-05-06 10:00:58", "2024-05-06 10:01:00", true},
               {"2024-05-06 10:00:00", "2024-05-06 09:00:00", true},
               {"2024-05-06 10:00:00", "2024-05-06 10:00:03.0005", true}};
  for (const Case &c : cases) {
    SetFileTime(CacheFile(), c.file);
    SetStamp(c.stamp);
    EXPECT_EQ(t.IsCacheValid(false), c.valid) << c.file << " / " << c.stamp;
  }
}

// With no file, or a file under 100 bytes, CacheFileTime returns false. At 100 bytes it reports
// the file's time.
TEST_P(K9TableCacheTest, FilesUnderOneHundredBytesAreNeverUsed) {
  TK9Table &t = Open(toco_memory);
  TDateTime time = 0;
  EXPECT_FALSE(t.CacheFileTime(time)); // no file
  ASSERT_TRUE(platform::WriteFileAtomically(CacheFile(), std::string(99, 'x')));
  EXPECT_FALSE(t.CacheFileTime(time));
  ASSERT_TRUE(platform::WriteFileAtomically(CacheFile(), std::string(100, 'x')));
  SetFileTime(CacheFile(), "2024-05-06 10:00:00");
  ASSERT_TRUE(t.CacheFileTime(time));
  EXPECT_EQ(DateTimeToText(time), "2024-05-06 10:00:00");
}

// The first open writes the cache file. With the stamp cleared, the second open ignores that file
// and loads from the server.
TEST_P(K9TableCacheTest, TableWithoutStampNeverUsesItsCache) {
  TK9Table &first = Open(toco_memory_local_cached);
  ASSERT_TRUE(std::filesystem::exists(CacheFile()));
  first.Close();
  SetStamp("");
  trace->Clear();
  TK9Table &t = Open(toco_memory_local_cached);
  EXPECT_EQ(StatementsOn("O7_TRAD").back(), "SELECT * FROM O7_TRAD"); // from the server
  // The empty stamp was filled with the current time.
  TOdbcStatement st(DbConnections().BvHdbcNet);
  st.Execute("SELECT TAB_LastModified FROM DB_TABLES WHERE TAB_Tabella = 'O7_TRAD'");
  ASSERT_TRUE(st.Fetch());
  // The NULL stamp now holds the time the fixture's clock reports.
  EXPECT_EQ(DateTimeToText(st.Get(0, ftDateTime).Float()), "2024-05-06 12:00:00");
  EXPECT_EQ(t.TotalRecordCount(), 5);
}

TEST_P(K9TableCacheTest, LocalCachedTablesLoadFromTheirFile) {
  TK9Table &first = Open(toco_memory_local_cached);
  EXPECT_EQ(StatementsOn("O7_TRAD").back(), "SELECT * FROM O7_TRAD");
  EXPECT_EQ(first.FindLoadedQuery("SELECT * FROM O7_TRAD")->rowCount, 5);
  first.Close();
  trace->Clear();
  // The second open sends only a one-row probe and the settings lookup. The rows come from the
  // file.
  TK9Table &t = Open(toco_memory_local_cached);
  EXPECT_EQ(trace->Statements(), (std::vector<std::string>{"SELECT * FROM O7_TRAD LIMIT 1",
                                                           "Select * from db_tables where tab_tabella = ?"}));
  // A rowCount of -1 marks a query filled from the file, while 5 above was counted from the
  // server.
  EXPECT_EQ(t.FindLoadedQuery("SELECT * FROM O7_TRAD")->rowCount, -1);
  ASSERT_TRUE(Cmdb_SetIndex(t, "Id"));
  ASSERT_TRUE(Cmdb_FindKey(t, {3}));
  EXPECT_EQ(t.FieldByName("Testi0").AsString(), "Perché");
  // Every query stands for the full table, which is loaded: a filter asks nothing.
  trace->Clear();
  t.SetFilterText("Id > 3");
  t.SetFiltered(true);
  // The lookup fails on key 9 without sending a statement.
  EXPECT_FALSE(Cmdb_FindKey(t, {9}));
  EXPECT_TRUE(trace->Statements().empty());
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_P(K9TableCacheTest, CachedOnceReadsTheFileButAsksTheServerOnDemand) {
  Open(toco_memory_local_cached).Close(); // writes the file
  trace->Clear();
  TK9Table &t = Open(toco_memory_local_cached_once);
  // Only the probe touches O7_TRAD. The key lookup and the filter below go to the server.
  EXPECT_TRUE(StatementsOn("FROM O7_TRAD").size() == 1); // only the probe
  EXPECT_EQ(t.TotalRecordCount(), 5);
  ASSERT_TRUE(Cmdb_SetIndex(t, "Id"));
  trace->Clear();
  EXPECT_FALSE(Cmdb_FindKey(t, {9}));
  t.SetFilterText("Id > 3");
  EXPECT_EQ(Folded(trace->Statements()),
            Folded({"SELECT * FROM O7_TRAD where (Id = ?)", "SELECT * FROM O7_TRAD WHERE Id > 3"}));
  // This policy never writes the file.
  std::filesystem::remove(CacheFile());
  t.Close();
  Open(toco_memory_local_cached_once);
  EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

// Each damaged file gives a log line and a server load, and that load writes the file back at its
// good size.
TEST_P(K9TableCacheTest, DamagedFileGivesALogLineAndAServerLoad) {
  TK9Table &first = Open(toco_memory_local_cached);
  first.Close();
  std::string good;
  ASSERT_TRUE(platform::ReadWholeFile(CacheFile(), good));
  const std::vector<std::pair<const char *, std::string>> damaged = {
      {"garbage", std::string(300, '\x07')},
      {"truncated", good.substr(0, good.size() - 10)},
      {"flipped", [&] {
         std::string b = good;
         // Flipping the lowest bit of the middle byte leaves the size unchanged.
         b[b.size() / 2] ^= 1;
         return b;
       }()}};
  for (const auto &[what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(platform::WriteFileAtomically(CacheFile(), bytes));
    core::ScopedLogCapture log;
    trace->Clear();
    TK9Table &t = Open(toco_memory_local_cached);
    // On failure this prints the first captured line to help find the cause.
    EXPECT_TRUE(log.Contains("is not usable")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_EQ(StatementsOn("O7_TRAD").back(), "SELECT * FROM O7_TRAD");
    EXPECT_EQ(t.TotalRecordCount(), 5);
    t.Close();
    std::string rewritten;
    ASSERT_TRUE(platform::ReadWholeFile(CacheFile(), rewritten));
    EXPECT_EQ(rewritten.size(), good.size()); // the server load wrote it afresh
  }
  // Nothing but the cache file is left behind by the writes.
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().extension() != ".sqlite") ++files;
  EXPECT_EQ(files, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, K9TableCacheTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
