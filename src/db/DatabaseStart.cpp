#include "db/DatabaseStart.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/OdbcDataSources.h"
#include "db/PasswordHash.h"
#include "db/SystemTables.h"
#include "db/TextTables.h"
#include "platform/IniFile.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <filesystem>
#include <functional>

namespace fendrel::db {

namespace fs = std::filesystem;

namespace {

// A catalogue file locked by another writer is waited for a few seconds, not the driver's
// default hundred.
constexpr const char *kSqliteBusyTimeout = "Timeout=5000";

constexpr const char *kDontCreate = "DONTCREATE";

std::unique_ptr<TDMGlobalTables> &Storage() {
  // The registries the tables use are created first, so that at exit they outlive the tables.
  DbConnections();
  TK9Table::OpenTables();
  Cmdb_TableInfoRegistry();
  static std::unique_ptr<TDMGlobalTables> tables = std::make_unique<TDMGlobalTables>();
  return tables;
}

std::unique_ptr<TK9Table> MakeTable(const char *component, const char *tableName, const char *alias) {
  auto table = std::make_unique<TK9Table>(component);
  table->SetTableName(tableName);
  table->SetDatabaseName(alias);
  return table;
}

bool TryTwice(const std::function<bool()> &attempt) { return attempt() || attempt(); }

void ShowDsnError(const std::string &message, const platform::TReason &reason) {
  core::LogLine(message + ": " + reason.English());
  platform::Prompt().ShowMessage(message);
}

// Why a data source could not be made, for the box that ends the start.
platform::TReason DataSourceFailure(const std::string &dsnName, const platform::TReason &error) {
  return platform::TReason(kDataSourceNotMadeReason, {dsnName, error});
}

// The value of a "KEY=value" attribute (key compared without regard to case).
std::string AttributeValue(const std::vector<std::string> &attributes, std::string_view key) {
  for (const std::string &a : attributes) {
    auto eq = a.find('=');
    if (eq != std::string::npos && platform::EqualsNoCase(core::TrimText(a.substr(0, eq)), key))
      return a.substr(eq + 1);
  }
  return {};
}

// The connection's credentials from the settings; the engine kind names the connection's
// driver.
void SetCredentials(THdbc &connection, const std::string &engine, const core::TProgramSettings &s) {
  connection.UserName.clear();
  connection.Password.clear();
  connection.Driver = engine;
  if (!s.SqlUserName.empty()) connection.UserName = s.SqlUserName;
  if (!s.SqlPassword.empty()) connection.Password = s.SqlPassword;
}

bool CreateFileDsn(TOEAdministrator &admin, THdbc &connection, const std::string &folder,
                   const std::string &dsnName, const std::string &fileName,
                   const std::string &failureMessage) {
  admin.Clear();
  admin.DataSourceName = dsnName;
  admin.Driver = kSqliteDriver;
  admin.Attributes = {"Description= K9 Local MS-Access DSN", "Database=" + DatabaseFilePath(folder, fileName),
                      "NoCreat=1", kSqliteBusyTimeout};
  platform::TReason error;
  bool created = admin.CreateUserDsn(error);
  if (!created) {
    ShowDsnError(failureMessage, error);
    admin.LastError = DataSourceFailure(dsnName, error);
  }
  connection.Driver = "ACCESS";
  connection.DataSource = dsnName;
  return created;
}

void OpenTextTable(TK9Table &table) {
  table.Close();
  table.OEData().SetConnection(&DbConnections().BvHdbcNet);
  table.SetIndexFieldNames("Id");
  table.Open();
}

void ActivateDictionaryTable(TK9Table &table, const std::string &index) {
  table.Close();
  table.OEData().SetConnection(&DbConnections().BvHdbcNet);
  Cmdb_SetIndex(table, index);
  Cmdb_ActivateTable(table);
}

void CloseIgnoringErrors(TK9Table &table) {
  try {
    table.Close();
  } catch (const std::exception &) {
  }
}

// The stored password sits in the user's registry store: keep that file private even when
// it was created by hand or by an older version with wider permissions.
void KeepRegistryStorePrivate() {
  fs::path file = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  std::error_code ec;
  fs::perms perms = fs::status(file, ec).permissions();
  if (ec || (perms & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none) return;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  core::LogLine("The registry store " + file.string() + " was readable by others; it is now private (0600)");
}

// What is wrong with the ini file (missing, refused, empty, or without its [Database]
// section); empty when nothing is.
platform::TReason UnusableIniFile() {
  fs::path ini = core::IniFileName();
  std::error_code ec;
  if (!fs::exists(ini, ec))
    return platform::TReason(kIniMissingReason, {ini.string(), core::ProgramFolder()});
  platform::TIniFile file(ini);
  if (platform::TReason refusal = file.Refusal(); !refusal.Empty())
    return platform::TReason(kIniNotReadReason, {ini.string(), std::move(refusal)});
  if (file.ReadSections().empty()) {
    std::string bytes, reason;
    const bool read =
        platform::ReadRegularFileUpTo(ini, platform::kMaxSettingsFileBytes, bytes, reason,
                                      platform::TReadInterruption::Ignored) == platform::TBoundedRead::kRead;
    const bool blank = read && bytes.find_first_not_of(" \t\r\n") == std::string::npos;
    return platform::TReason(!read   ? kIniUnreadableReason
                             : blank ? kIniEmptyReason
                                     : kIniNoSectionReason,
                             {ini.string()});
  }
  if (!file.SectionExists("Database")) return platform::TReason(kIniNoDatabaseSectionReason, {ini.string()});
  return {};
}

// Without a usable ini file the start knows no engine and says only "Unknown database
// engine/driver": the log names the file and what is wrong with it, before any message box
// waits for the user; the start's failure box says it too.
platform::TReason LogUnusableIniFile() {
  platform::TReason reason = UnusableIniFile();
  if (!reason.Empty()) core::LogLine(reason.English());
  return reason;
}

// The network catalogue as the user knows it: its file, its database and server, or the data
// source that names them.
platform::TReason NetCatalogueName(const THdbc &connection) {
  const std::string database = AttributeValue(connection.Attributes, "Database");
  const std::string server = AttributeValue(connection.Attributes, "Servername");
  if (!server.empty()) return platform::TReason(kNetCatalogueOnServer, {database, server});
  if (!database.empty()) return platform::TReason(kNetCatalogueFile, {database});
  return platform::TReason(kNetCatalogueOfDataSource, {connection.DataSource});
}

// Why a connection to a database failed: what is wrong with its file, when it is one of the
// file engine's that shows a fault (the driver says only that it could not connect), otherwise
// the driver's words.
platform::TReason ConnectionFailure(const std::string &file, const std::string &what) {
  if (!file.empty())
    if (platform::TReason fault = platform::DatabaseFileFault(file); !fault.Empty()) return fault;
  return platform::TReason(what);
}

// The network catalogue's database file, when the file engine holds it.
std::string NetCatalogueFile(const THdbc &connection) {
  return connection.Driver == "ACCESS" ? AttributeValue(connection.Attributes, "Database") : std::string();
}

// Why a table of the start could not be opened: the table, where it should be, and the reason.
platform::TReason TableFailure(const TK9Table &table, platform::TReason where, const std::string &what) {
  return platform::TReason(kTableNotOpenedReason, {table.BaseTableName(), std::move(where), what});
}

} // namespace

// ---- Administrator and table holder ---------------------------------------------------------

void TOEAdministrator::Clear() {
  DataSourceName.clear();
  Driver.clear();
  Attributes.clear();
  LastError = {};
}

bool TOEAdministrator::CreateUserDsn(platform::TReason &error) const {
  if (Driver == kSqliteDriver) {
    std::string file = AttributeValue(Attributes, "Database");
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (file.empty() || !fs::exists(status)) {
      error = platform::TReason(kDatabaseFileMissingReason, {file});
      return false;
    }
    if (!fs::is_regular_file(status)) {
      error = platform::TReason(kDatabaseFileNotRegularReason, {file});
      return false;
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string withheld;
  for (const std::string &a : Attributes) {
    auto eq = a.find('=');
    if (eq == std::string::npos) continue;
    std::string key = core::TrimText(a.substr(0, eq));
    // The data-source file is a plain text file: a password goes to the driver at connect
    // time only.
    if (IsPasswordAttribute(key)) {
      withheld += (withheld.empty() ? "" : ", ") + key;
      continue;
    }
    pairs.emplace_back(std::move(key), a.substr(eq + 1));
  }
  if (!withheld.empty())
    core::LogLine("Data source " + DataSourceName + ": " + withheld +
                  " of SqlOtherParams is not written into the data source; it is given at connect time only");
  std::string words;
  if (WriteUserDataSource(DataSourceName, Driver, pairs, words)) return true;
  error = platform::TReason(words);
  return false;
}

TDMGlobalTables::TDMGlobalTables()
    : Db_Tables(NewTableSettings()), DB_Indexes(MakeTable("DB_Indexes", "db_Indexes", "NELONET")),
      DB_SysQueries(MakeTable("DB_SysQueries", "Db_SysQueries", "NELONET")),
      DB_Sets(MakeTable("DB_Sets", "Db_Sets", "NELONET")),
      tbTrad(MakeTable("tbTrad", "O7_Trad.DB", "NELONET")),
      tbTrau(MakeTable("tbTrau", "O7_Trau.DB", "NELONET")),
      O7Tabe(MakeTable("O7Tabe", "O7_Tabe.db", "NELONET")),
      O7Desu(MakeTable("O7Desu", "O7_Desu.db", "NELONET")),
      O7Desn(MakeTable("O7Desn", "O7_Desn.db", "NELONET")),
      O7Hafe(MakeTable("O7Hafe", "O7_HAFE.DB", "NELOLOC")),
      O7Sets(MakeTable("O7Sets", "O7_Sets.db", "NELONET")),
      O7Gcod(MakeTable("O7Gcod", "O7_Gcod.db", "NELONET")) {
  tbTrad->SetTabPolicy(toco_memory_local_cached);
  tbTrau->SetTabPolicy(toco_memory_local_cached);
}

TDMGlobalTables::~TDMGlobalTables() {
  TTextTables &refs = TextTables();
  for (TK9Table *t : {tbTrad.get(), tbTrau.get(), O7Tabe.get(), O7Desu.get(), O7Desn.get()}) {
    if (refs.tbTrad == t) refs.tbTrad = nullptr;
    if (refs.tbTrau == t) refs.tbTrau = nullptr;
    if (refs.O7Tabe == t) refs.O7Tabe = nullptr;
    if (refs.O7Desu == t) refs.O7Desu = nullptr;
    if (refs.O7Desn == t) refs.O7Desn = nullptr;
  }
  if (DbConnections().Db_Tables == Db_Tables.get()) DbConnections().Db_Tables = nullptr;
}

TDMGlobalTables &DMGlobalTables() { return *Storage(); }

void ResetDMGlobalTables() {
  auto &storage = Storage();
  storage.reset();
  storage = std::make_unique<TDMGlobalTables>();
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kDMGlobalTablesReset{platform::TStateLayer::kDb, "db.DMGlobalTables",
                                                 [] { ResetDMGlobalTables(); }, 1};
} // namespace

// ---- Data sources ---------------------------------------------------------------------------

void AddDsnAttributes(std::vector<std::string> &attributes, const std::string &text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string part = core::TrimText(std::string_view(text).substr(start, end - start));
    if (part.empty()) return;
    attributes.push_back(std::move(part));
    start = end + 1;
  }
}

std::string DatabaseFilePath(const std::string &folder, const std::string &fileName) {
  fs::path dir = core::ResolveSettingPath(platform::WithTrailingBackslash(folder));
  if (auto joined = platform::SafeJoin(dir, fileName)) return joined->string();
  return (dir / fileName).string();
}

bool CreateNetDsn(TOEAdministrator &admin, THdbc &connection, const std::string &dataFolder,
                  core::TProgramSettings &s) {
  admin.Clear();
  const std::string engine = platform::AsciiUpper(s.NetDatabaseDriverName);
  if (s.SqlOdbcDsn.empty() && (engine == "ACCESS" || engine == "SQL SERVER" || engine == "SQL NATIVE CLIENT"))
    s.SqlOdbcDsn = kDefaultNetDsn;
  admin.DataSourceName = s.SqlOdbcDsn;
  bool result = true;
  platform::TReason error;
  if (engine == "ACCESS") {
    admin.Driver = kSqliteDriver;
    if (s.SqlDontCreate != kDontCreate) {
      // NoCreat: a wrong folder fails here instead of creating an empty catalogue.
      admin.Attributes = {"Database=" + DatabaseFilePath(dataFolder, kNetDatabaseFile), "NoCreat=1",
                          kSqliteBusyTimeout};
      AddDsnAttributes(admin.Attributes, s.SqlOtherParams);
      if (!admin.CreateUserDsn(error)) {
        ShowDsnError("Errore nella creazione DSN MsAccess", error);
        admin.LastError = DataSourceFailure(admin.DataSourceName, error);
        result = false;
      }
    }
    SetCredentials(connection, "ACCESS", s);
  } else if (engine == "SQL SERVER" || engine == "SQL NATIVE CLIENT") {
    const bool nativeClient = engine == "SQL NATIVE CLIENT";
    admin.Driver = kPostgresDriver;
    if (nativeClient || s.SqlDontCreate != kDontCreate) {
      // The password is not among the attributes: it goes to the server at connect time only.
      admin.Attributes = {
          nativeClient ? "Description=K9 Native Client SQL Server DSN" : "Description=K9 SQL Server DSN",
          "Servername=" + s.SqlServerName, "Database=" + s.SqlDatabaseName, "Username=" + s.SqlUserName};
      AddDsnAttributes(admin.Attributes, s.SqlOtherParams);
      if (!admin.CreateUserDsn(error)) {
        ShowDsnError(nativeClient ? "Errore nella creazione DSN Native Client SQL Server"
                                  : "Errore nella creazione DSN SQL Server",
                     error);
        admin.LastError = DataSourceFailure(admin.DataSourceName, error);
        result = false;
      }
    }
    SetCredentials(connection, engine, s);
  } else {
    admin.LastError = platform::TReason(kNoEngineReason, {s.NetDatabaseDriverName, core::IniFileName()});
    core::LogLine("Unknown database engine/driver: NetDatabaseDriverName=" + s.NetDatabaseDriverName +
                  " in [Database] of " + core::IniFileName());
    platform::Prompt().ShowMessage("Unknown database engine/driver");
    return false;
  }
  if (result) {
    connection.Attributes = admin.Attributes;
    connection.DataSource = admin.DataSourceName;
    DbConnections().DefaultNetConnection = &connection;
  }
  return result;
}

bool CreateLocalAccessDsn(TOEAdministrator &admin, THdbc &connection, const std::string &folder,
                          const std::string &dsnName, const std::string &fileName) {
  bool created = CreateFileDsn(admin, connection, folder, dsnName, fileName,
                               "Errore nella creazione DSN Local MsAccess");
  DbConnections().DefaultLocConnection = &connection;
  if (!created) return false;
  // Tables on the local database need the connection and its table list. Without it the
  // main window opens no catalogue and blames the catalogue tree: a file the program cannot
  // open or read ends the start here, named with what is wrong with it.
  try {
    connection.Connect();
  } catch (const std::exception &e) {
    core::LogLine(std::string("Error connecting HdbcLoc: ") + e.what());
    const std::string file = DatabaseFilePath(folder, fileName);
    admin.LastError = platform::TReason(kConnectionFailedReason, {platform::TReason(kLocalDatabase, {file}),
                                                                  ConnectionFailure(file, e.what())});
    return false;
  }
  RegisterConnectionTables(connection, kCatalogLocal);
  return true;
}

bool CreateUserAccessDsn(TOEAdministrator &admin, THdbc &connection, const std::string &folder,
                         const std::string &dsnName, const std::string &fileName) {
  CreateFileDsn(admin, connection, folder, dsnName, fileName, "Errore nella creazione DSN User MsAccess");
  try {
    connection.Connect();
  } catch (const std::exception &e) {
    core::LogLine("Error connecting HdbcUsr");
    core::LogLine(e.what());
    admin.LastError = platform::TReason(kUserDatabaseNotConnectedReason,
                                        {DatabaseFilePath(folder, fileName),
                                         ConnectionFailure(DatabaseFilePath(folder, fileName), e.what())});
    return false;
  }
  RegisterConnectionTables(connection, kCatalogLocal);
  return true;
}

// ---- Stored network password ----------------------------------------------------------------

std::string ReadStoredDbPassword(platform::TIniFile &ini, const std::string &section, const std::string &key,
                                 const std::string &iniValue, const std::string &registryValueName) {
  if (iniValue.empty()) return {};
  if (iniValue.size() >= 2 && iniValue.front() == '*' && iniValue.back() == '*') {
    std::string checkForm = iniValue.substr(1, iniValue.size() - 2);
    std::string stored;
    core::ReadRegistryString(kDbPasswordKey, registryValueName, stored);
    if (!stored.empty() && CheckPassword(stored, checkForm) == TPasswordCheck::Match) return stored;
    core::LogLine("[" + section + "] " + key +
                  ": the stored password does not match the check form of the ini file; connecting without a "
                  "password");
    return {};
  }
  if (core::WriteRegistryString(kDbPasswordKey, registryValueName, iniValue)) {
    KeepRegistryStorePrivate();
    ini.WriteString(section, key, "*" + HashPassword(iniValue) + "*");
  }
  return iniValue;
}

void InstallDatabaseHooks() {
  core::ReadStoredDbPassword = &ReadStoredDbPassword;
  InstallTextProvider();
}

// ---- The start ------------------------------------------------------------------------------

bool ConnectDatabases(platform::TReason &reason) {
  core::TProgramSettings &s = core::ProgramSettings();
  TDbConnections &c = DbConnections();
  TOEAdministrator &admin = DMGlobalTables().OEBVadmin;
  // Lock files of a crashed run (the engines' own journals are never touched).
  core::DeleteFiles(s.DirDati, "*.lck");
  core::DeleteFiles(s.DirPrivata, "*.lck");

  // An engine the program does not know chooses no driver and stays unknown at a second try:
  // its message once.
  if (!CreateNetDsn(admin, c.BvHdbcNet, s.DirDati, s) &&
      (admin.Driver.empty() || !CreateNetDsn(admin, c.BvHdbcNet, s.DirDati, s))) {
    core::LogLine("Error creating Odbc Net DSN");
    reason = admin.LastError;
    return false;
  }
  if (!TryTwice([&] {
        return CreateLocalAccessDsn(admin, c.BvHdbcLoc, s.DirPrivata, kLocalDsn, kLocalDatabaseFile);
      })) {
    core::LogLine("Error creating Odbc Loc DSN");
    reason = admin.LastError;
    return false;
  }
  std::error_code ec;
  if (s.NetDatabaseDriverName == "ACCESS" &&
      fs::is_regular_file(DatabaseFilePath(s.DirDati, kUserDatabaseFile), ec)) {
    if (!TryTwice([&] {
          return CreateUserAccessDsn(admin, c.BvHdbcUsr, s.DirDati, kUserDsn, kUserDatabaseFile);
        })) {
      core::LogLine("Error creating Odbc Usr DSN");
      reason = admin.LastError;
      return false;
    }
    c.ActiveUserHdbc = &c.BvHdbcUsr;
  } else {
    c.ActiveUserHdbc = &c.BvHdbcNet;
    if (c.BvHdbcNet.Connected()) RegisterConnectionTables(c.BvHdbcNet, kCatalogNetwork);
  }

  try {
    c.BvHdbcNet.Connect();
  } catch (const std::exception &e) {
    core::LogLine("Error connecting HdbcNet");
    core::LogLine(e.what());
    reason = platform::TReason(
        kConnectionFailedReason,
        {NetCatalogueName(c.BvHdbcNet), ConnectionFailure(NetCatalogueFile(c.BvHdbcNet), e.what())});
    return false;
  }
  RegisterConnectionTables(c.BvHdbcNet, kCatalogNetwork);
  return true;
}

bool OpenDatabases(platform::TReason &reason) {
  reason = {};
  InstallDatabaseHooks();
  core::InitIniPath();
  fs::path folder = fs::path(core::IniFileName()).parent_path();
  if (!folder.empty()) core::EnterProgramFolder(folder);
  const platform::TReason unusableIni = LogUnusableIniFile();
  UseDataHomeDataSources(folder.empty() ? fs::current_path() : folder);
  core::ReadDatabaseIni();

  if (!ConnectDatabases(reason)) {
    // An unusable ini file names no engine, or no folder that holds the databases: it is
    // what to mend.
    if (!unusableIni.Empty())
      reason = unusableIni;
    else if (!reason.Empty())
      core::LogLine(reason.English());
    return false;
  }

  TDMGlobalTables &g = DMGlobalTables();
  TDbConnections &c = DbConnections();
  try {
    OpenTableSettings(*g.Db_Tables);
    if (Cmdb_TableExists("DB_INDEXES", "NELONET"))
      OpenSystemTable(*g.DB_Indexes, "Select * from db_Indexes", "TAI_Tabella;TAI_Progressivo");
    if (Cmdb_TableExists("DB_SYSQUERIES", "NELONET"))
      OpenSystemTable(*g.DB_SysQueries, "Select * from Db_SysQueries", "QRY_Codice");
    if (Cmdb_TableExists("DB_SETS", "NELONET"))
      OpenSystemTable(*g.DB_Sets, "Select * from Db_Sets",
                      "STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3");
  } catch (const std::exception &e) {
    core::LogLine("Error opening Db_Tables - Db_Indexes");
    core::LogLine(e.what());
  }

  if (!Cmdb_TableExists("O7_TRAD.DB", "NELONET") || !Cmdb_TableExists("O7_TRAU.DB", "NELONET"))
    core::LogLine("Error TB_TRAD,TB_TRAU do not exist...");

  bool result = true;
  TTextTables &refs = TextTables();
  // The table being opened, which a failure names.
  const TK9Table *opening = nullptr;
  const auto open = [&opening](TK9Table &table) -> TK9Table & {
    opening = &table;
    return table;
  };
  try {
    OpenTextTable(open(*g.tbTrad));
    OpenTextTable(open(*g.tbTrau));
    refs.tbTrad = g.tbTrad.get();
    refs.tbTrau = g.tbTrau.get();
    ActivateDictionaryTable(open(*g.O7Tabe), "TAB_Id");
    ActivateDictionaryTable(open(*g.O7Desu), "DU_Lingua;DU_IdTabe");
    ActivateDictionaryTable(open(*g.O7Desn), "DD_Lingua;DD_IdTabe");
    refs.O7Tabe = g.O7Tabe.get();
    refs.O7Desu = g.O7Desu.get();
    refs.O7Desn = g.O7Desn.get();
    open(*g.O7Hafe).Close();
    g.O7Hafe->OEData().SetConnection(&c.BvHdbcLoc);
    // Activated like every catalogue table, so that it carries the index of its settings row:
    // the luminaire identifier ranges on that index's first field (HASH_C1).
    if (Cmdb_TableExists("O7_HAFE.DB", "NELOLOC")) Cmdb_ActivateTable(*g.O7Hafe);
  } catch (const std::exception &e) {
    core::LogLine("Error Dmglobl.TB_TRAD,TB_TRAU do not exist...");
    core::LogLine(e.what());
    result = false;
    if (opening == g.O7Hafe.get())
      reason = TableFailure(
          *opening,
          platform::TReason(kLocalDatabase,
                            {DatabaseFilePath(core::ProgramSettings().DirPrivata, kLocalDatabaseFile)}),
          e.what());
    else if (opening)
      reason = TableFailure(*opening, NetCatalogueName(c.BvHdbcNet), e.what());
    if (!reason.Empty()) core::LogLine(reason.English());
  }

  if (!result) {
    CloseIgnoringErrors(*g.tbTrad);
    CloseIgnoringErrors(*g.tbTrau);
    CloseIgnoringErrors(*g.O7Hafe);
    c.BvHdbcNet.Disconnect();
    c.BvHdbcLoc.Disconnect();
  }
  return result;
}

} // namespace fendrel::db
