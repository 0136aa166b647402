// The database start of the global data module TDMGlobalP: the program's ODBC user data
// sources (network catalogue, local database, optional user database) are written afresh
// at every start, the network connection is connected, and the system, text and dictionary
// tables everything else needs are opened. The data module's creation calls OpenDatabases;
// false means the program cannot run ("Database not available").
//
// The engines stand in for the original ones: the file engine "ACCESS" is SQLite through
// the "SQLite3" driver (Brivane.sqlite, BvLoc.sqlite, BrivaneU.sqlite), and "SQL SERVER" /
// "SQL NATIVE CLIENT" are PostgreSQL through "PostgreSQL Unicode". The network password is
// never written into a data source; it is given at connect time only.
#pragma once

#include "platform/Reason.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::core {
struct TProgramSettings;
}
namespace fendrel::platform {
class TIniFile;
}

namespace fendrel::db {

class THdbc;
class TK9Table;

inline constexpr const char *kSqliteDriver = "SQLite3";
inline constexpr const char *kPostgresDriver = "PostgreSQL Unicode";
inline constexpr const char *kDefaultNetDsn = "K9ONet";
inline constexpr const char *kLocalDsn = "BvOLoc";
inline constexpr const char *kUserDsn = "BvULoc";
inline constexpr const char *kNetDatabaseFile = "Brivane.sqlite";
inline constexpr const char *kLocalDatabaseFile = "BvLoc.sqlite";
inline constexpr const char *kUserDatabaseFile = "BrivaneU.sqlite";
// Where the network password is kept (HKEY_CURRENT_USER first), and the ini's check form.
inline constexpr const char *kDbPasswordKey = "\\SOFTWARE\\Marvikon\\K9\\Fendrel\\Database";

// ---- Why the start failed (platform/Reason.h): the box words them in the program's language
// once the text table can be read, the log in English.

// %1 the ini file, %2 the data home.
inline constexpr platform::TReasonKind kIniMissingReason{
    961202, "The ini file %1 does not exist; data home %2 (FENDREL_HOME chooses another)"};
// %1 the ini file, %2 why (a file's reason).
inline constexpr platform::TReasonKind kIniNotReadReason{961203, "The ini file %1 was not read: %2"};
inline constexpr platform::TReasonKind kIniUnreadableReason{961204, "The ini file %1 cannot be read"};
inline constexpr platform::TReasonKind kIniEmptyReason{961205, "The ini file %1 is empty"};
inline constexpr platform::TReasonKind kIniNoSectionReason{
    961206, "The ini file %1 holds no section (it is not an ini file)"};
inline constexpr platform::TReasonKind kIniNoDatabaseSectionReason{
    961207, "The ini file %1 has no [Database] section"};
// %1 the data source, %2 why (the database file's reason, or the driver manager's words).
inline constexpr platform::TReasonKind kDataSourceNotMadeReason{961208,
                                                                "The data source %1 could not be made: %2"};
inline constexpr platform::TReasonKind kDatabaseFileMissingReason{961209,
                                                                  "the database file %1 does not exist"};
inline constexpr platform::TReasonKind kDatabaseFileNotRegularReason{
    961210, "the database file %1 is not a regular file"};
// %1 the setting's value, %2 the ini file.
inline constexpr platform::TReasonKind kNoEngineReason{
    961211,
    "NetDatabaseDriverName=%1 in [Database] of %2 names no database engine (ACCESS, SQL SERVER or SQL "
    "NATIVE CLIENT)"};
// %1 the database file, %2 why.
inline constexpr platform::TReasonKind kUserDatabaseNotConnectedReason{
    961212, "The user database %1 could not be connected: %2"};
// %1 the network catalogue (one of the three below) or the local database, %2 why (the
// database file's reason, or the driver's words).
inline constexpr platform::TReasonKind kConnectionFailedReason{961213, "The connection to %1 failed: %2"};
inline constexpr platform::TReasonKind kNetCatalogueOnServer{961214,
                                                             "the network catalogue %1 on the server %2"};
inline constexpr platform::TReasonKind kNetCatalogueFile{961215, "the network catalogue %1"};
inline constexpr platform::TReasonKind kNetCatalogueOfDataSource{
    961216, "the network catalogue of the data source %1"};
// %1 the table, %2 where (a network catalogue above, or the local database), %3 the driver's
// words.
inline constexpr platform::TReasonKind kTableNotOpenedReason{961217,
                                                             "The table %1 of %2 could not be opened: %3"};
inline constexpr platform::TReasonKind kLocalDatabase{961218, "the local database %1"};
// A table the database does not hold (or whose database registered no table).
inline constexpr platform::TReasonKind kNoSuchTableReason{961222, "the database holds no such table"};

// The data-source administrator: what the next user data source is made of.
struct TOEAdministrator {
  std::string DataSourceName;
  std::string Driver;
  std::vector<std::string> Attributes; // "KEY=value", the description among them
  // Why the last data source could not be created (the file, the server or the setting, and
  // the reason), or the local or user database's connected; empty after one that was. An engine the
  // program does not know leaves Driver empty.
  platform::TReason LastError;

  void Clear();
  // Writes the user data source (ODBCINI names the file). For the SQLite driver the database
  // file must exist and be a regular file, as the file engine's setup required. False with the
  // reason in error.
  bool CreateUserDsn(platform::TReason &error) const;
};

// The tables of the global data module (owned here; DbConnections().Db_Tables and the text
// references point into it).
struct TDMGlobalTables {
  TDMGlobalTables();
  ~TDMGlobalTables();
  TDMGlobalTables(const TDMGlobalTables &) = delete;
  TDMGlobalTables &operator=(const TDMGlobalTables &) = delete;

  TOEAdministrator OEBVadmin;
  std::unique_ptr<TK9Table> Db_Tables, DB_Indexes, DB_SysQueries, DB_Sets;
  std::unique_ptr<TK9Table> tbTrad, tbTrau;
  std::unique_ptr<TK9Table> O7Tabe, O7Desu, O7Desn;
  std::unique_ptr<TK9Table> O7Hafe;
  // Opened by the configurator's data module.
  std::unique_ptr<TK9Table> O7Sets, O7Gcod;
};

TDMGlobalTables &DMGlobalTables();
// Closes every table and forgets the references to them (tests; connections stay).
void ResetDMGlobalTables();

// The whole start: ini path and first ini reading, data sources and connection, system
// tables, text and dictionary tables. False when the program cannot work; reason then says
// what could not be used (the ini file, the database file, the data source or the table) and
// why, as the log does, for the box that ends the start.
bool OpenDatabases(platform::TReason &reason);

// Lock files, data sources (two tries each; an engine the program does not know is tried
// once) and the network connection; reason as above.
bool ConnectDatabases(platform::TReason &reason);

// The network data source of NetDatabaseDriverName (letter case ignored); an empty
// SqlOdbcDsn becomes "K9ONet" in the settings. On success the connection takes the data
// source and becomes the table layer's default network connection.
bool CreateNetDsn(TOEAdministrator &admin, THdbc &connection, const std::string &dataFolder,
                  core::TProgramSettings &settings);
// The local database's data source; the connection becomes the default local connection and
// is connected to register its tables. True only when the connection connects.
bool CreateLocalAccessDsn(TOEAdministrator &admin, THdbc &connection, const std::string &folder,
                          const std::string &dsnName, const std::string &fileName);
// The user database's data source; true only when the connection connects.
bool CreateUserAccessDsn(TOEAdministrator &admin, THdbc &connection, const std::string &folder,
                         const std::string &dsnName, const std::string &fileName);

// Appends the ";"-separated parts of text, each trimmed, up to the first empty part.
void AddDsnAttributes(std::vector<std::string> &attributes, const std::string &text);

// The database file of a folder setting (relative folders against the data home).
std::string DatabaseFilePath(const std::string &folder, const std::string &fileName);

// The network password from the ini value: empty stays empty; a plain value is moved into
// the registry and replaced in the ini file by "*" + its check form + "*"; a check form
// gives the registry's password when it matches it, else (logged) the empty password.
std::string ReadStoredDbPassword(platform::TIniFile &ini, const std::string &section, const std::string &key,
                                 const std::string &iniValue, const std::string &registryValueName);

// Installs ReadStoredDbPassword as the settings' password reader and TradText as the text
// provider (OpenDatabases does it too).
void InstallDatabaseHooks();

} // namespace fendrel::db
