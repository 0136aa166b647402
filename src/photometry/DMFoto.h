// The photometric data module: the catalogue tables of products, curves and their sections,
// lamps, bodies, colours, families, the catalogue tree, articles, coefficients, the
// luminaire-id hash table and the change logs, in the catalogue database and (for the user's
// own curves, products, lamps and bodies) in the user database. The entry point creates it
// after the configurator's data module; the catalogue start opens its tables once. Deleting a
// curve, an exterior curve or a product of the tender-text database appends a line
// to the photometry deletion log "Logfot.txt" in the data folder.
#pragma once

#include "db/K9Table.h"
#include "photometry/ProductLampSearchMemory.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fendrel::photometry {

// The four product and lamp tables of one database as the module keeps them: product-lamp
// links, lamps, product data, products (CachedProductLampTables opens them on first use), and
// the answers of the searches made in them, which go with them (CloseCachedProductLampTables).
struct TProductLampTables {
  std::unique_ptr<db::TK9Table> link;
  std::unique_ptr<db::TK9Table> lamps;
  std::unique_ptr<db::TK9Table> productData;
  std::unique_ptr<db::TK9Table> products;
  TProductLampSearchMemory searches;
};

class TDMFoto : public QObject {
  Q_OBJECT
public:
  explicit TDMFoto(QObject *owner);
  ~TDMFoto() override;

  db::TK9Table dbSezi{"dbSezi"};
  db::TK9Table dbProd{"dbProd"};
  db::TK9Table dbFoto{"dbFoto"};
  db::TK9Table dbDise{"dbDise"};
  db::TK9Table dbLamp{"dbLamp"};
  db::TK9Table dbFami{"dbFami"};
  db::TK9Table dbCorp{"dbCorp"};
  db::TK9Table dbTree{"dbTree"};
  db::TK9Table O7Arre{"O7Arre"};
  db::TK9Table O7CRal{"O7CRal"};
  db::TK9Table O7Prod{"O7Prod"};
  db::TK9Table O7Cona{"O7Cona"};
  db::TK9Table O7Emer{"O7Emer"};
  db::TK9Table dbColo{"dbColo"};
  db::TK9Table dbEste{"dbEste"};
  db::TK9Table dbuSezi{"dbuSezi"};
  db::TK9Table dbuFoto{"dbuFoto"};
  db::TK9Table dbuProd{"dbuProd"};
  db::TK9Table dbuLamp{"dbuLamp"};
  db::TK9Table dbuCorp{"dbuCorp"};
  db::TK9Table capProdotti{"capProdotti"}; // tender-text database: never opened
  db::TK9Table O7Coef{"O7Coef"};
  db::TK9Table O7Hafe{"O7Hafe"};
  db::TK9Table BRHash{"BRHash"};
  db::TK9Table Log_Modifiche{"Log_Modifiche"};
  db::TK9Table Log_Utility{"Log_Utility"};

  // Binds the tables to the active connections and opens them; only the first call (while
  // dbProd is closed) does anything. Optional tables whose physical table is missing stay
  // closed; a required table that fails to open is logged and stays closed.
  void OpenPhotometricTables();

  // The calculated descriptions, answered on read from the current rows: the translated
  // text of O7Arre's ART_PuntDescr and of O7CRal's PUNTDESCR.
  std::string ArticleDescription();
  std::string ColourDescription();

  // The deletion handlers of dbFoto, dbEste and capProdotti (bound by the constructor).
  void dbFotoBeforeDelete(db::TMemTable &dataSet);
  void dbFotoAfterDelete(db::TMemTable &dataSet);

  // The cached product and lamp tables of the catalogue (fromNet) or of the user database;
  // emptied when the tables are opened.
  TProductLampTables &ProductLampTables(bool fromNet) { return fromNet ? netProductLamp_ : userProductLamp_; }

  // Whether a user table ("FOUTPLAM.DB" and the others) exists under the user alias. The
  // user pass asks on every preparation; a table found missing is answered at once from then
  // on (a failed open costs the table layer's six tries) until the tables are opened again.
  bool UserTableExists(const std::string &physicalName);

  // The clock and the computer and user names of the deletion log; tests pin them.
  std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
  std::function<void(std::string &computer, std::string &user)> Identity;

private:
  TProductLampTables netProductLamp_;
  TProductLampTables userProductLamp_;
  std::set<std::string> missingUserTables_; // upper-case physical names
  std::string pendingLogLine_;              // between a delete's before and after events
};

// The single instance (null before the entry point creates it).
TDMFoto *DMFoto();

// "d/m/yyyy h:m:s.COMPUTER.USER.login": the identity a deletion-log line begins with; the
// computer and user names are the system's (upper case) unless given.
std::string DeletionLogIdentity(const QDateTime &when,
                                const std::function<void(std::string &, std::string &)> &identity = {});

// The deletion log's file: "Logfot.txt" in the data folder.
std::string PhotometryLogFileName();

// The deletion log's lines in a new list (empty when the file is missing or unreadable); true.
bool OpenPhotometryLog(std::unique_ptr<std::vector<std::string>> &lines);
// Writes the list whole to the file (a temporary file renamed when complete) and frees it;
// false for no list or when the file cannot be written (the old file then stays).
bool ClosePhotometryLog(std::unique_ptr<std::vector<std::string>> &lines);

} // namespace fendrel::photometry
