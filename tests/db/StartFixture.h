// A data home for the database start: a small network catalogue (table settings, texts,
// dictionary, the demo's users with their hashes) and a local database (configuration
// records) in SQLite files, the ini file the start reads, and private ODBCINI and registry
// files, so that OpenDatabases runs as the program runs it. A scripted prompt records the
// messages; a fake clock keeps the table layer's retries from sleeping.
#pragma once

#include "TestDatabase.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/ConfigurationRecord.h"
#include "db/DatabaseStart.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/TextTables.h"
#include "db/Users.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fendrel::db::test {

// A fixed clock for the table layer: Now is always noon, MillisecondsOfDay agrees with it (12 ×
// 3600 × 1000 = 43,200,000), and Sleep returns at once, so retries cost no time.
class TStartClock : public IDbClock {
public:
  TDateTime Now() const override { return EncodeDateTime({2024, 5, 6, 12, 0, 0, 0}); }
  std::int64_t MillisecondsOfDay() const override { return 12 * 3600 * 1000; }
  void Sleep(int) override {}
};

// Binary mode keeps any '\r' of the file's line ends; a file that cannot be opened gives an empty
// string.
inline std::string ReadTextFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demo's users table as the demo ships it: the schema's columns and the INSERT of
// data/demo/rows/network/users.sql, whose hashes data/demo/passwords.py made.
inline std::vector<std::string> DemoUsers() {
  // The second element is the users file's whole text, which CreateSqliteFile runs as one
  // statement.
  return {"CREATE TABLE UTENTI (Utente VARCHAR(40) COLLATE NOCASE NOT NULL, Password VARCHAR(200) COLLATE "
          "NOCASE, Diritti INT, CONSTRAINT PK_UTENTI PRIMARY KEY (Utente))",
          ReadTextFile(std::filesystem::path(FENDREL_SOURCE_DIR) / "data/demo/rows/network/users.sql")};
}

// Each DB_TABLES row names a table's primary key, with several fields separated by ';', and its
// policy; every TAB_LastModified lies one hour before the fake clock's noon.
inline std::vector<std::string> StartNetSchema() {
  std::vector<std::string> s = {
      "CREATE TABLE DB_TABLES (TAB_Tabella VARCHAR(64) COLLATE NOCASE NOT NULL PRIMARY KEY, "
      "TAB_Primary VARCHAR(255) COLLATE NOCASE, TAB_BaseTable VARCHAR(64) COLLATE NOCASE, "
      "TAB_IdentityField0 VARCHAR(64) COLLATE NOCASE, TAB_IdentityField1 VARCHAR(64) COLLATE NOCASE, "
      "TAB_FindKeyMethod INT, TAB_BufferCount INT, TAB_Policy VARCHAR(40) COLLATE NOCASE, "
      "TAB_Performance VARCHAR(20) COLLATE NOCASE, TAB_Indexes TEXT, TAB_LastModified TIMESTAMP)",
      "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
      "TAB_Policy, TAB_LastModified) VALUES "
      "('DB_TABLES', 'TAB_Tabella', 'DB_TABLES', 0, 0, 'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_TRAD', 'Id', 'O7_TRAD', 0, 0, 'toco_memory_local_cached', '2024-05-06 11:00:00'),"
      "('O7_TRAU', 'Id', 'O7_TRAU', 0, 0, 'toco_memory_local_cached', '2024-05-06 11:00:00'),"
      "('O7_TABE', 'TAB_Id', 'O7_TABE', 0, 0, 'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_DESN', 'DD_Lingua;DD_IdTabe', 'O7_DESN', 0, 0, 'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_DESU', 'DU_Lingua;DU_IdTabe', 'O7_DESU', 0, 0, 'toco_query_on_demand', '2024-05-06 11:00:00'),"
      "('UTENTI', 'Utente', 'UTENTI', 0, 0, 'toco_memory', '2024-05-06 11:00:00'),"
      "('CONFIGUR', 'Codice configurazione', 'CONFIGUR', 0, 0, 'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_HAFE', 'HASH_C1;HASH_Progressivo', 'O7_HAFE', 0, 0, 'toco_memory', '2024-05-06 11:00:00')",
      "CREATE TABLE O7_TRAD (Id INT NOT NULL PRIMARY KEY, Testi0 VARCHAR(255), Testi1 VARCHAR(255), "
      "Testi2 VARCHAR(255), Testi3 VARCHAR(255), Testi4 VARCHAR(255), Testi5 VARCHAR(255))",
      "INSERT INTO O7_TRAD VALUES (1, 'Uno', 'One', 'Eins', 'Un', 'Uno', ''),"
      "(2, 'Due', 'Two', 'Zwei', 'Deux', 'Dos', 'Two (US)'),"
      "(3, 'Tre', 'Three', 'Drei', 'Trois', 'Tres', NULL),"
      "(508, 'Messaggio', 'Message', 'Meldung', 'Message', 'Mensaje', ''),"
      "(15200, 'Codice assente', 'The configuration code is not in the configuration table.', 'x', 'x', 'x', "
      "'')",
      "CREATE TABLE O7_TRAU (Id INT NOT NULL PRIMARY KEY, Testi0 VARCHAR(255), Testi1 VARCHAR(255), "
      "Testi2 VARCHAR(255), Testi3 VARCHAR(255), Testi4 VARCHAR(255))",
      "INSERT INTO O7_TRAU VALUES (1, 'Bottone', 'Button', 'Knopf', 'Bouton', 'Boton'),"
      "(2, 'Solo italiano', '', '', '', '')",
      "CREATE TABLE O7_TABE (TAB_Id INT NOT NULL PRIMARY KEY, TAB_TipoTab VARCHAR(10) COLLATE NOCASE NOT "
      "NULL, "
      "TAB_Chiave VARCHAR(40) COLLATE NOCASE NOT NULL)",
      "CREATE UNIQUE INDEX IX_O7_TABE_TipoChiave ON O7_TABE (TAB_TipoTab, TAB_Chiave)",
      "INSERT INTO O7_TABE VALUES (1, 'IMAG', 'A1'), (2, 'LDES', 'V1'), (3, 'IMAG', 'NODESC')",
      "CREATE TABLE O7_DESN (DD_Lingua INT NOT NULL, DD_IdTabe INT NOT NULL, DD_Descrizione VARCHAR(255), "
      "DD_Desc2 VARCHAR(255), PRIMARY KEY (DD_Lingua, DD_IdTabe))",
      "INSERT INTO O7_DESN VALUES (1, 1, 'foto.jpg', 'foto'), (2, 1, 'photo.jpg', 'photos')",
      "CREATE TABLE O7_DESU (DU_Lingua INT NOT NULL, DU_IdTabe INT NOT NULL, DU_Descrizione TEXT, "
      "PRIMARY KEY (DU_Lingua, DU_IdTabe))",
      "INSERT INTO O7_DESU VALUES (1, 2, 'Descrizione lunga'), (3, 2, 'Longue description')",
  };
  // The demo users go last, after the catalogue's own tables, moved out of the temporary vector.
  for (std::string &u : DemoUsers())
    s.push_back(std::move(u));
  return s;
}

// The rows of the demo's text table (data/demo/rows/network/texts.sql) numbered from..to, as
// statements that put them into a catalogue's O7_TRAD: the start's reasons in the words the
// demo gives them in its five languages.
inline std::vector<std::string> DemoTextRows(int from, int to) {
  // Worked line: "  (508, 'Messaggio', ...)," skips its spaces, atoi reads 508 after the '(', and
  // when 508 lies in from..to the line loses its trailing comma and becomes an INSERT OR REPLACE
  // of that row. Lines whose first non-space character is not '(' are skipped.
  std::vector<std::string> rows;
  std::istringstream lines(
      ReadTextFile(std::filesystem::path(FENDREL_SOURCE_DIR) / "data/demo/rows/network/texts.sql"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string::npos || line[open] != '(') continue;
    // atoi stops at the first non-digit and gives 0 when no number follows, which the range check
    // drops whenever from is above 0.
    const int id = std::atoi(line.c_str() + open + 1);
    if (id < from || id > to) continue;
    // getline leaves the '\r' of a Windows line end, and a row may end in ',' or ';'; all of them
    // are stripped so each row stands as a statement of its own.
    while (!line.empty() && (line.back() == ',' || line.back() == ';' || line.back() == '\r'))
      line.pop_back();
    // OR REPLACE lets a demo row overwrite one the schema already inserted, such as id 508.
    rows.push_back("INSERT OR REPLACE INTO O7_TRAD VALUES " + line.substr(open));
  }
  return rows;
}

// The whole start as the program runs it (db::OpenDatabases); a start that fails says why in
// the test's output.
inline ::testing::AssertionResult StartsTheDatabases() {
  // Returning an AssertionResult lets EXPECT_TRUE(StartsTheDatabases()) print the reason
  // OpenDatabases filled in.
  platform::TReason reason;
  if (OpenDatabases(reason)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the start failed: " << reason;
}

// Twenty-one columns, or twenty-two with Dir arredi; every name is double-quoted, since most of
// them hold spaces.
inline std::string ConfigurCreate(bool withFurnitures = true) {
  std::string columns = "\"Codice configurazione\" VARCHAR(255) COLLATE NOCASE NOT NULL";
  for (const char *c :
       {"Dir database lavoro", "Dir database privato", "Descrizione",           "Stazione",
        "Utilizzatore",        "Dir progetti",         "Dir verifiche INTERNI", "Dir verifiche ESTERNI",
        "Dir curve INTERNI",   "Dir curve ESTERNI",    "Dir composizioni",      "Dir simboli DXF",
        "Dir piantine DXF",    "Dir stampa",           "Dir distinte",          "Dir tmp",
        "Dir fotografie",      "Dir disegni",          "Dir ambientazioni",     "Dir textures"})
    columns += std::string(", \"") + c + "\" VARCHAR(255)";
  if (withFurnitures) columns += ", \"Dir arredi\" VARCHAR(255)";
  return "CREATE TABLE CONFIGUR (" + columns +
         ", CONSTRAINT PK_CONFIGUR PRIMARY KEY (\"Codice configurazione\"))";
}

// The CONFIGUR inserts are positional, with 21 values plus the furnitures one, so they stay
// matched to the table only because the same flag reaches ConfigurCreate.
inline std::vector<std::string> StartLocSchema(bool withFurnitures = true) {
  std::string furnitures = withFurnitures ? ", '.\\Furnitures\\'" : "";
  return {
      ConfigurCreate(withFurnitures),
      "INSERT INTO CONFIGUR VALUES ('DEFAULT', '.\\', '.\\', 'Default', '', '', '.\\Projects\\', "
      "'.\\ProjectsInteriors\\', '.\\ProjectsExteriors\\', 'ACCESS', 'Brivane', '.\\Lds\\', '.\\Symbols\\', "
      "'.\\Drawings\\', '.\\Out\\', '.\\Out\\', '.\\Temp\\', '.\\', '.\\', '.\\', '.\\Textures\\'" +
          furnitures + ")",
      "INSERT INTO CONFIGUR VALUES ('SEDE01', '.\\', '.\\', 'Sede 01', 'SEDE01', 'Ufficio tecnico', "
      "'.\\Projects\\', '.\\ProjectsInteriors\\', '.\\ProjectsExteriors\\', 'OLD_I', 'OLD_E', '.\\Lds\\', "
      "'.\\Symbols\\', '.\\Drawings\\', '.\\Out\\', '.\\Out\\', '.\\Temp\\', '.\\', '.\\', '.\\', "
      "'.\\Textures\\'" +
          furnitures + ")",
      "CREATE TABLE O7_HAFE (HASH_Id INTEGER PRIMARY KEY AUTOINCREMENT, HASH_C1 DOUBLE, HASH_Progressivo "
      "INT, "
      "HASH_CX TEXT)",
      "CREATE UNIQUE INDEX IX_O7_HAFE_C1 ON O7_HAFE (HASH_C1, HASH_Progressivo)"};
}

class StartFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved first, so TearDown can go back to the folder the test began in.
    previousFolder = std::filesystem::current_path();
    PlaceProgram();
    netFile = home / "Brivane.sqlite";
    locFile = home / "BvLoc.sqlite";
    userFile = home / "BrivaneU.sqlite";
    // Each file is removed and created afresh before its statements run.
    CreateSqliteFile(netFile, StartNetSchema());
    CreateSqliteFile(locFile, StartLocSchema());
    CreateSqliteFile(userFile, {"CREATE TABLE FOUTCORP (Corpo VARCHAR(20) NOT NULL PRIMARY KEY)"});
    // The ini's folders are all relative ('.\'), and ConfCode names the DEFAULT row that
    // StartLocSchema inserts into CONFIGUR.
    platform::TIniFile ini(IniFile());
    ini.WriteString("Brivane", "Login", "Brivane");
    ini.WriteString("Database", "DirDati", ".\\");
    ini.WriteString("Database", "DirNetFile", ".\\");
    ini.WriteString("Database", "DirPrivata", ".\\");
    ini.WriteString("Database", "ConfCode", "DEFAULT");
    ini.WriteString("Database", "NetDatabaseDriverName", "ACCESS");
    ini.WriteInteger("Eseguibili", "Lingua", 1);
  }

  void TearDown() override {
    // The error_code overload keeps a failed restore from throwing inside TearDown.
    std::error_code ec;
    std::filesystem::current_path(previousFolder, ec);
  }

  // The program started again on the same folders: every module's state reset, then what
  // SetUp gave the program.
  void Restart() {
    // The data files and the ini stay as the earlier run left them; only the in-memory state
    // starts over, with the folders, name and clock set again.
    platform::ResetProgramState();
    PlaceProgram();
  }

  // The program's folders, name and clock: the test's home and fake clock.
  void PlaceProgram() {
    // ProgramFolder keeps a trailing '/' after the home path.
    platform::SetDataHome(home.Path());
    core::ProgramFolder() = home.Path().string() + "/";
    core::ProgramName() = "fendrel-configurator";
    // The environment keeps a pointer to the fixture's clock, which stays valid for as long as the
    // fixture lives.
    DbEnvironment().clock = &clock;
  }

  // The ini is named after ProgramName and sits in the home folder.
  std::filesystem::path IniFile() const { return home / "fendrel-configurator.INI"; }
  void SetIni(const std::string &section, const std::string &key, const std::string &value) {
    // Opens the ini afresh for each write.
    platform::TIniFile(IniFile()).WriteString(section, key, value);
  }
  std::string OdbcIni() const { return ReadTextFile(odbcIni); }

  // home is declared before the members that build paths from it, since members are initialised in
  // declaration order; the ScopedEnv members point ODBCINI and the two registry variables at files
  // in home.
  fendrel::test::TempDir home;
  std::filesystem::path odbcIni = home / "odbc.ini";
  fendrel::test::ScopedEnv odbcIniEnv{"ODBCINI", odbcIni.string()};
  fendrel::test::ScopedEnv registryEnv{"FENDREL_REGISTRY_USER", (home / "registry-user.ini").string()};
  fendrel::test::ScopedEnv machineEnv{"FENDREL_REGISTRY_MACHINE", (home / "registry-machine.ini").string()};
  platform::ScriptedPrompt prompt;
  // promptGuard is declared after prompt, so it is built after it and destroyed before it.
  platform::ScopedPrompt promptGuard{prompt};
  core::ScopedLogCapture log;
  TStartClock clock;
  std::filesystem::path previousFolder;
  // Set in SetUp to the network, local and user database files in home.
  std::filesystem::path netFile, locFile, userFile;
};

} // namespace fendrel::db::test
