/*
 * The photometric data module. The constructor binds each table to an alias and a physical name
 * and hooks the delete events of dbFoto, dbEste and capProdotti. OpenPhotometricTables later
 * attaches the tables to the catalogue connection and to the user connection, which falls back to
 * the catalogue one. It then hands O7Prod and the description tables to the configuration model
 * and logs the names of the tables that opened. A delete builds its log line in the before event
 * and appends it to Logfot.txt in the after event. OpenPhotometryLog and ClosePhotometryLog read
 * and rewrite that file whole.
 */
#include "photometry/DMFoto.h"

#include "config/CatalogueHooks.h"
#include "config/GenerationLoop.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/AuditFields.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/Users.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/CurveLoading.h"
#include "photometry/ProductLampTables.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <fmt/format.h>

#include <exception>
#include <fstream>

namespace fendrel::photometry {

namespace {
// Set by the constructor; the destructor clears it only while it still points to that instance.
TDMFoto *g_instance = nullptr;

// Alias and table name as the module's form sets them.
void Bind(db::TK9Table &table, const char *alias, const char *tableName) {
  table.SetDatabaseName(alias);
  table.SetTableName(tableName);
}

// Each table is closed before its connection changes. An exception is logged with the table's name
// and gives false, so the next table still opens.
bool Activate(db::TK9Table &table, db::THdbc *connection) {
  try {
    table.Close();
    table.OEData().SetConnection(connection);
    return db::Cmdb_ActivateTable(table);
  } catch (const std::exception &e) {
    core::LogLine("OpenPhotometricTables " + table.Name() + ": " + e.what());
    return false;
  }
}

void LoadAll(db::TK9Table &table) {
  if (table.Active()) db::Cmdb_LoadAll(table);
}
} // namespace

TDMFoto::TDMFoto(QObject *owner) : QObject(owner) {
  setObjectName("DMFoto");
  g_instance = this;
  Bind(dbSezi, "NeloNet", "Fotosezi.db");
  Bind(dbProd, "NeloNet", "Prodotti.db");
  Bind(dbFoto, "NeloNet", "Fotometr.db");
  Bind(dbDise, "NeloNet", "DISEGNOF.DBF");
  Bind(dbLamp, "NeloNet", "LAMPADE.DB");
  Bind(dbFami, "NeloNet", "FAMIGLIE.DB");
  Bind(dbCorp, "NeloNet", "CORPI.DB");
  Bind(dbTree, "NeloNet", "O7_TREE.DB");
  Bind(O7Arre, "NeloNet", "O7_Arre");
  Bind(O7CRal, "NeloNet", "O7_Cral.DB");
  Bind(O7Prod, "NeloNet", "O7_Prod");
  Bind(O7Cona, "NeloNet", "O7_Cona.db");
  Bind(O7Emer, "NeloNet", "O7_Emer.db");
  Bind(dbColo, "NeloNet", "Colori.DB");
  Bind(dbEste, "NeloNet", "Fotoeste.db");
  Bind(dbuSezi, "NeloUsr", "Foutsezi.db");
  Bind(dbuFoto, "NeloUsr", "Foutmetr.db");
  Bind(dbuProd, "NeloUsr", "Foutprod.db");
  Bind(dbuLamp, "NeloUsr", "Foutlamp.db");
  Bind(dbuCorp, "NeloUsr", "Foutcorp.db");
  Bind(capProdotti, "NeloCap", "Prodotti");
  Bind(O7Coef, "NeloNet", "O7_Coef.db");
  Bind(O7Hafe, "NeloNet", "O7_Hafe.db");
  Bind(BRHash, "NeloNet", "BR_HASH.db");
  Bind(Log_Modifiche, "NeloNet", "LOG_MODIFICHE.db");
  Bind(Log_Utility, "NeloNet", "LOG_UTILITY.db");
  // The three tables share one pair of handlers, and with it the single pendingLogLine_.
  for (db::TK9Table *t : {&dbFoto, &dbEste, &capProdotti}) {
    t->Events().BeforeDelete = [this](db::TMemTable &data) { dbFotoBeforeDelete(data); };
    t->Events().AfterDelete = [this](db::TMemTable &data) { dbFotoAfterDelete(data); };
  }
  InstallCatalogueHooks();
}

TDMFoto::~TDMFoto() {
  // Pointers handed to the configuration model are cleared only if they still point at this
  // module's tables.
  if (config::ProductTable() == &O7Prod) config::ProductTable() = nullptr;
  if (config::DescriptionTables().dbCorp == &dbCorp) config::DescriptionTables() = {};
  CloseProductLampCountTables();
  if (g_instance == this) g_instance = nullptr;
}

void TDMFoto::OpenPhotometricTables() {
  missingUserTables_.clear();
  // An open dbProd means the tables are already open. The set of missing user tables is still
  // emptied on every call.
  if (dbProd.Active()) return;
  // Cached product and lamp tables and the loaded curves are dropped before the tables are rebound
  // to the connections.
  for (TProductLampTables *cache : {&netProductLamp_, &userProductLamp_})
    CloseCachedProductLampTables(*cache);
  ResetCurveLoadCaches();

  db::TDbConnections &c = db::DbConnections();
  db::THdbc *net = &c.BvHdbcNet;
  // Without an active user connection the user tables use the catalogue connection, under the
  // alias NELONET.
  db::THdbc *user = c.ActiveUserHdbc ? c.ActiveUserHdbc : net;
  const std::string userAlias = user == net ? "NELONET" : "NELOUSR";
  for (db::TK9Table *t : {&dbuProd, &dbuSezi, &dbuFoto, &dbuLamp, &dbuCorp})
    t->SetDatabaseName(userAlias);

  // User tables open only when their physical table exists under the user alias; optional tables
  // are checked under NELONET.
  const auto userTable = [&](db::TK9Table &table, const char *physical) {
    if (db::Cmdb_TableExists(physical, userAlias)) Activate(table, user);
  };
  const auto optional = [&](db::TK9Table &table, const char *physical) {
    if (db::Cmdb_TableExists(physical, "NELONET")) Activate(table, net);
  };

  Activate(dbProd, net);
  userTable(dbuProd, "FOUTPROD.DB");
  Activate(dbSezi, net);
  userTable(dbuSezi, "FOUTSEZI.DB");
  Activate(dbFoto, net);
  userTable(dbuFoto, "FOUTMETR.DB");
  Activate(dbLamp, net);
  userTable(dbuLamp, "FOUTLAMP.DB");
  Activate(dbCorp, net);
  userTable(dbuCorp, "FOUTCORP.DB");
  optional(dbEste, "FOTOESTE.DB");
  optional(dbDise, "DISEGNOF.DBF");
  for (db::TK9Table *t : {&dbColo, &dbFami, &dbTree, &O7Arre, &O7CRal, &O7Prod, &O7Cona, &O7Emer})
    Activate(*t, net);
  // The configuration model reads the products' states through the same table; one that did
  // not open stays with the module (its failure is logged) and the model goes without.
  if (O7Prod.Active()) config::ProductTable() = &O7Prod;
  // And the descriptions of bodies, lamps and colours through these five.
  config::DescriptionTables() = {&dbCorp, &dbLamp, &dbColo, &dbuCorp, &dbuLamp};
  optional(O7Coef, "O7_COEF.DB");
  optional(O7Hafe, "O7_HAFE.DB");
  optional(BRHash, "BR_HASH.DB");
  optional(Log_Modifiche, "LOG_MODIFICHE.DB");
  optional(Log_Utility, "LOG_UTILITY.DB");

  for (db::TK9Table *t : {&O7Arre, &O7CRal, &O7Cona, &O7Emer, &O7Coef})
    LoadAll(*t);
  // An exception while closing is ignored.
  try {
    capProdotti.Close();
  } catch (const std::exception &) {
  }

  // The names of active tables are joined by single spaces for the log line.
  std::string opened;
  for (db::TK9Table *t :
       {&dbProd,  &dbuProd, &dbSezi, &dbuSezi, &dbFoto, &dbuFoto,       &dbLamp,     &dbuLamp, &dbCorp,
        &dbuCorp, &dbEste,  &dbDise, &dbColo,  &dbFami, &dbTree,        &O7Arre,     &O7CRal,  &O7Prod,
        &O7Cona,  &O7Emer,  &O7Coef, &O7Hafe,  &BRHash, &Log_Modifiche, &Log_Utility})
    if (t->Active()) opened += (opened.empty() ? "" : " ") + t->Name();
  core::LogLine("DMFoto tables: " + opened);
}

// Names are upper-cased so the cache matches any spelling. Only missing tables are remembered, so
// a table that appears later is found on the next call only if it was never recorded missing.
bool TDMFoto::UserTableExists(const std::string &physicalName) {
  const std::string name = platform::AsciiUpper(physicalName);
  if (missingUserTables_.count(name)) return false;
  if (db::Cmdb_TableExists(name, "NELOUSR")) return true;
  missingUserTables_.insert(name);
  return false;
}

std::string TDMFoto::ArticleDescription() {
  if (!O7Arre.Active() || !O7Arre.HasCurrentRecord()) return {};
  db::TField id = O7Arre.FindField("ART_PuntDescr");
  // Without the field the description is empty.
  return id ? core::TradText(static_cast<int>(id.AsInteger())) : std::string();
}

std::string TDMFoto::ColourDescription() {
  if (!O7CRal.Active() || !O7CRal.HasCurrentRecord()) return {};
  db::TField id = O7CRal.FindField("PUNTDESCR");
  return id ? core::TradText(static_cast<int>(id.AsInteger())) : std::string();
}

std::string DeletionLogIdentity(const QDateTime &when,
                                const std::function<void(std::string &, std::string &)> &identity) {
  const QDate d = when.date();
  const QTime t = when.time();
  std::string computer, user;
  if (identity)
    identity(computer, user);
  else
    db::GetComputerAndUserName(computer, user);
  // Fields are not zero-padded, so a minute of 7 is written as 7. The two names come from identity
  // when one is given.
  return fmt::format("{}/{}/{} {}:{}:{}.{}.{}.{}", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                     t.second(), computer, user, db::CurrentUser().userName);
}

std::string PhotometryLogFileName() {
  return (platform::ResolveWinPath(core::ProgramSettings().DirDati, platform::DataHome()) / "Logfot.txt")
      .string();
}

bool OpenPhotometryLog(std::unique_ptr<std::vector<std::string>> &lines) {
  lines = std::make_unique<std::vector<std::string>>();
  // A missing or unreadable file gives an empty list and still true. A trailing carriage return is
  // dropped, so lines ending in CRLF read the same as LF ones.
  std::ifstream in(PhotometryLogFileName(), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(std::move(line));
  }
  return true;
}

bool ClosePhotometryLog(std::unique_ptr<std::vector<std::string>> &lines) {
  if (!lines) return false;
  std::string text;
  for (const std::string &line : *lines)
    text += line + "\n";
  // The list is freed before writing, so it is gone even when the write fails.
  lines.reset();
  try {
    return platform::WriteOwnFileAtomically(PhotometryLogFileName(), text);
  } catch (const std::exception &) {
    return false;
  }
}

void TDMFoto::dbFotoBeforeDelete(db::TMemTable &dataSet) {
  try {
    db::TField code = dataSet.FindField("Codice curva");
    // Without the curve-code field the line names "Noname". Any exception clears the pending line,
    // so the after event writes nothing.
    const std::string curve = code ? code.AsString() : std::string("Noname");
    pendingLogLine_ = DeletionLogIdentity(Clock(), Identity) + ": eliminazione fotometrica " + curve;
  } catch (const std::exception &) {
    pendingLogLine_.clear();
  }
}

// The line is appended after the delete has gone through, so a program deleting meanwhile
// keeps its own line and a failed write never loses the lines already there.
void TDMFoto::dbFotoAfterDelete(db::TMemTable &) {
  if (pendingLogLine_.empty()) return;
  const std::string line = std::move(pendingLogLine_);
  // A moved-from string has no guaranteed value; clearing it keeps a later delete without a before
  // event from writing a stale line.
  pendingLogLine_.clear();
  try {
    // Opened in append mode, so each delete adds one line. A failed write is not reported.
    std::ofstream out(PhotometryLogFileName(), std::ios::binary | std::ios::app);
    out << line << "\n";
  } catch (const std::exception &) {
  }
}

// Null before the module is built and after it is destroyed.
TDMFoto *DMFoto() { return g_instance; }

} // namespace fendrel::photometry
