// The cache file of a fully loaded table: all rows in the memory table's binary form, in the
// data home, valid while the table's change stamp in DB_TABLES is not later than the file's
// time plus three seconds. Also the change stamp itself, read before a cache is used and
// written after a change on a network catalogue table.
#include "core/Log.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/K9Table.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/WinPath.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fendrel::db {

namespace {

// A cache file smaller than this is never used.
constexpr off_t kMinCacheFileSize = 100;
// Three seconds in the day units that TDateTime values subtract in, so 3 / 86400 of a day is the
// slack a cache file is allowed.
constexpr double kCacheSlackDays = 3.0 / 86400.0;
constexpr double kMillisecondDays = 1.0 / 86400000.0;

// Local calendar time of a file time, keeping milliseconds from the nanoseconds: tv_nsec 123456789
// gives 123 ms.
TDateTime LocalDateTime(const struct timespec &ts) {
  std::tm local{};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)});
}

// The table name is always bound as a parameter after this text.
const char *kStampQuery = "Select * from db_tables where tab_tabella = ";

} // namespace

// BaseTableName is upper-cased, so a TableName of "o7_sets" gives <data home>/O7_SETS.mec.
std::filesystem::path TK9Table::CacheFileName() const {
  std::string file = SqlTableName() + ".mec";
  if (SqlTableName().empty() || !platform::IsPlainFileName(file)) return {};
  return platform::DataHome() / file;
}

bool TK9Table::CacheFileTime(TDateTime &time) const {
  std::filesystem::path file = CacheFileName();
  if (file.empty()) return false;
  // The checks use fstat on the descriptor just opened, so they apply to that file; a directory or
  // a file under 100 bytes gives false.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kMinCacheFileSize;
  ::close(fd);
  if (!ok) return false;
  time = LocalDateTime(st.st_mtim);
  return true;
}

// The stamp is read through ChangeStampSource's connection, while WriteServerChangeStamp writes on
// the table's own connection.
bool TK9Table::ReadServerChangeStamp(TDateTime &stamp) {
  TK9Table *source = DbConnections().ChangeStampSource;
  if (!source) return false;
  THdbc *connection = source->OEData().Connection();
  if (!connection || !connection->Connected()) return false;
  try {
    TOdbcStatement st(*connection);
    st.Execute(std::string(kStampQuery) + "?", {{TValue(BaseTableName()), ftString}});
    int column = st.ColumnIndex("TAB_LastModified");
    if (!st.Fetch() || column < 0) return false;
    TValue value;
    // Every column up to the stamp is read in order, each as its own type, because ODBC drivers
    // may serve column data only in ascending order.
    for (int i = 0; i <= column; ++i)
      value = st.Get(i, i == column ? ftDateTime : st.Column(i).fieldType);
    // The statement is closed before the write, and false is returned, so a cache is not trusted
    // when its table has no stamp yet.
    if (value.IsNull()) {
      st.Close();
      WriteServerChangeStamp(DbEnvironment().Clock().Now());
      return false;
    }
    stamp = value.Float();
    return true;
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": change stamp not read: " + e.what());
    return false;
  }
}

bool TK9Table::IsCacheValid(bool load) {
  TDateTime stamp = 0;
  if (!ReadServerChangeStamp(stamp)) return false;
  TDateTime fileTime = 0;
  if (!CacheFileTime(fileTime)) return false;
  // Times less than a millisecond apart count as equal.
  if (stamp - (fileTime + kCacheSlackDays) >= kMillisecondDays) return false;
  if (!load) return true;
  std::filesystem::path file = CacheFileName();
  std::string bytes, error;
  if (!platform::ReadWholeFile(file, bytes)) {
    core::LogLine("Cache file " + file.string() + " cannot be read; the table loads from the server");
    return false;
  }
  if (!LoadFromBinary(bytes, error)) {
    core::LogLine("Cache file " + file.string() + " is not usable (" + error +
                 "); the table loads from the server");
    return false;
  }
  return true;
}

void TK9Table::WriteCacheFile() {
  std::filesystem::path file = CacheFileName();
  if (file.empty()) return;
  if (!platform::WriteOwnFileAtomically(file, SaveToBinary()))
    core::LogLine("Cache file " + file.string() + " not written");
}

void TK9Table::WriteServerChangeStamp(TDateTime time) {
  THdbc *connection = oeData_.Connection();
  // Only a network catalogue connection is stamped, and nothing is written during a bulk append.
  if (!DbConnections().ChangeStampSource || !NetAndLocalConnectionsExist() || InBulkAppend() || !connection ||
      !connection->Connected() || !IsCatalogKind(*connection, kCatalogNetwork))
    return;
  try {
    TSqlParams key = {{TValue(BaseTableName()), ftString}};
    TOdbcStatement st(*connection);
    st.Execute(std::string(kStampQuery) + "?", key);
    int rows = 0;
    // At most two rows are counted, so a missing or duplicated DB_TABLES row is told apart without
    // reading the whole result.
    while (st.Fetch() && rows < 2)
      ++rows;
    bool hasColumn = st.ColumnIndex("TAB_LastModified") >= 0;
    // The read is closed so the same statement can run the UPDATE.
    st.Close();
    if (rows != 1 || !hasColumn) return;
    st.Execute("UPDATE db_tables SET TAB_LastModified = ? where tab_tabella = ?",
               {{TValue(time), ftDateTime}, key.front()});
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": change stamp not written: " + e.what());
  }
}

} // namespace fendrel::db
