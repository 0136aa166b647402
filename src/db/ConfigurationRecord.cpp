#include "db/ConfigurationRecord.h"

#include "core/DescriptionText.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace fendrel::db {

namespace {

TInstallationSettings g_installation;

constexpr const char *kKeyColumn = "Codice configurazione";
constexpr int kCodeMissingText = 15200;

bool IsDefaultCode(const std::string &code) { return platform::Utf8Upper(code) == "DEFAULT"; }

// A folder of the record as the program uses it: relative folders (".\Temp\") taken against
// the data home, with a trailing separator; an empty one stays empty.
std::string ResolveFolder(const std::string &text) {
  if (text.empty()) return {};
  std::string path = std::filesystem::path(core::ResolveSettingPath(text)).lexically_normal().string();
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

void SetText(TK9Table &table, std::string_view column, const std::string &value) {
  table.FieldByName(column).SetAsString(value);
}

// The row of a configuration code of its own, from the ini file's folders.
bool WriteRecord(TK9Table &table, const std::string &code) {
  const core::TProgramSettings &s = core::ProgramSettings();
  const std::string main = core::AddTrailingBackslash(s.DefaultDirPrincipale);
  const std::string &secondary = s.DefaultDirSecondaria;
  try {
    bool isNew = !Cmdb_FindKey(table, {TValue(code)});
    if (isNew) {
      table.Append();
      SetText(table, kKeyColumn, code);
    } else {
      table.Edit();
    }
    SetText(table, "Dir database lavoro", s.DirDati);
    SetText(table, "Dir database privato", s.DirPrivata);
    SetText(table, "Descrizione", "Default");
    SetText(table, "Stazione", s.DefaultStazione);
    SetText(table, "Utilizzatore", s.DefaultUtilizzatore);
    SetText(table, "Dir progetti", main + "Projects\\");
    SetText(table, "Dir verifiche INTERNI", main + "ProjectsInteriors\\");
    SetText(table, "Dir verifiche ESTERNI", main + "ProjectsExteriors\\");
    if (isNew) {
      SetText(table, "Dir curve INTERNI", "ACCESS");
      SetText(table, "Dir curve ESTERNI", "Brivane");
    }
    SetText(table, "Dir composizioni", main + "Lds\\");
    SetText(table, "Dir simboli DXF", main + "Symbols\\");
    SetText(table, "Dir piantine DXF", main + "Drawings\\");
    SetText(table, "Dir stampa", main + "Out\\");
    SetText(table, "Dir distinte", main + "Out\\");
    SetText(table, "Dir tmp", main + "Temp\\");
    SetText(table, "Dir fotografie", secondary);
    SetText(table, "Dir disegni", secondary);
    SetText(table, "Dir ambientazioni", secondary);
    SetText(table, "Dir textures", main + "Textures\\");
    SetText(table, "Dir arredi", main + "Furnitures\\");
    table.Post();
    return true;
  } catch (const std::exception &e) {
    core::LogLine("CONFIGUR: the record " + code + " was not written: " + e.what());
    try {
      table.Cancel();
    } catch (const std::exception &) {
    }
    return false;
  }
}

// How a column of the record reaches its setting: not at all (the key, the database folders and
// the curve settings are written, never read), as text, or as a folder.
enum class TReadAs { Nothing, Text, Folder };

struct TRecordColumn {
  std::string_view name;
  TReadAs readAs;
  void (*assign)(core::TProgramSettings &, TInstallationSettings &, std::string value);
};

// Every column of the record in its read order, with the setting it fills.
// NOLINTBEGIN(performance-unnecessary-value-param): each setter has the one signature of the
// table; clang-tidy 14 does not see the move out of a generic lambda's parameter.
const std::array<TRecordColumn, 22> kColumns = {{
    {"Codice configurazione", TReadAs::Nothing, nullptr},
    {"Dir database lavoro", TReadAs::Nothing, nullptr},
    {"Dir database privato", TReadAs::Nothing, nullptr},
    {"Descrizione", TReadAs::Text,
     [](auto &, auto &i, std::string v) { i.ConfigurationDescription = std::move(v); }},
    {"Stazione", TReadAs::Text, [](auto &, auto &i, std::string v) { i.StationName = std::move(v); }},
    {"Utilizzatore", TReadAs::Text,
     [](auto &, auto &i, std::string v) { i.InstallationUser = std::move(v); }},
    {"Dir progetti", TReadAs::Folder,
     [](auto &, auto &i, std::string v) { i.ProjectsFolder = std::move(v); }},
    {"Dir verifiche INTERNI", TReadAs::Folder,
     [](auto &, auto &i, std::string v) { i.InteriorChecksFolder = i.InteriorChecksFolder2 = v; }},
    {"Dir verifiche ESTERNI", TReadAs::Folder,
     [](auto &, auto &i, std::string v) { i.ExteriorChecksFolder = i.ExteriorChecksFolder2 = v; }},
    {"Dir curve INTERNI", TReadAs::Nothing, nullptr},
    {"Dir curve ESTERNI", TReadAs::Nothing, nullptr},
    {"Dir composizioni", TReadAs::Folder,
     [](auto &s, auto &, std::string v) { s.DefaultComposizioni = std::move(v); }},
    {"Dir simboli DXF", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.Symbols = std::move(v); }},
    {"Dir piantine DXF", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.Drawings = std::move(v); }},
    {"Dir stampa", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.PrintDir = std::move(v); }},
    {"Dir distinte", TReadAs::Folder,
     [](auto &, auto &i, std::string v) { i.PartListFolder = std::move(v); }},
    {"Dir tmp", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.TempDir = std::move(v); }},
    {"Dir fotografie", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.PhotoImages = std::move(v); }},
    {"Dir disegni", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.DrawImages = std::move(v); }},
    {"Dir ambientazioni", TReadAs::Folder,
     [](auto &s, auto &, std::string v) { s.LayoutImages = std::move(v); }},
    {"Dir textures", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.Textures = std::move(v); }},
    {"Dir arredi", TReadAs::Folder, [](auto &s, auto &, std::string v) { s.Furnitures = std::move(v); }},
}};
// NOLINTEND(performance-unnecessary-value-param)

// Reads the columns in their order; a missing column stops the read there, and the settings
// read before it keep their new values.
bool ReadRecord(TK9Table &table) {
  core::TProgramSettings &s = core::ProgramSettings();
  TInstallationSettings &i = g_installation;
  for (const TRecordColumn &column : kColumns) {
    TField field = table.FindField(column.name);
    if (!field) {
      core::LogLine("CONFIGUR: column " + std::string(column.name) + " is missing");
      return false;
    }
    if (column.readAs == TReadAs::Nothing) continue;
    std::string text = field.AsString();
    column.assign(s, i, column.readAs == TReadAs::Folder ? ResolveFolder(text) : text);
  }
  i.ReportOutputFolder = s.PrintDir;
  i.TempFolder2 = i.TempFolder3 = s.TempDir;
  return true;
}

// Why the table did not open: what the driver said when it opened or read it, no such table
// only when the database lists none, and the table layer's own words when the driver said
// nothing.
platform::TReason OpenFailureReason(const TTableOpenFailure &opened) {
  if (opened.tableMissing) return platform::TReason(kNoSuchTableReason);
  return platform::TReason(opened.driverWords.empty() ? opened.message : opened.driverWords);
}

} // namespace

TInstallationSettings &InstallationSettings() { return g_installation; }

void ResetInstallationSettings() { g_installation = TInstallationSettings{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kInstallationSettingsReset{platform::TStateLayer::kDb, "db.InstallationSettings",
                                                       [] { ResetInstallationSettings(); }};
} // namespace

bool LocateConfigurationRecord(TK9Table &table) {
  Cmdb_SetIndex(table, kKeyColumn);
  if (Cmdb_FindKey(table, {TValue(core::ProgramSettings().ConfCode)})) return true;
  core::ShowPromptMessage(core::TradText(kCodeMissingText));
  return false;
}

bool SyncConfigurationRecord(platform::TReason *reason) {
  std::unique_ptr<TK9Table> table;
  TTableOpenFailure opened;
  if (!Cmdb_OpenTable(table, "NELOLOC", "CONFIGUR.DB", "", false, &opened)) {
    // What is wrong with the database's file says why first: of such a file the driver says
    // only that it could not read it.
    const std::string file = DatabaseFilePath(core::ProgramSettings().DirPrivata, kLocalDatabaseFile);
    platform::TReason why = platform::DatabaseFileFault(file);
    if (why.Empty()) why = OpenFailureReason(opened);
    platform::TReason failure(kTableNotOpenedReason,
                              {"CONFIGUR", platform::TReason(kLocalDatabase, {file}), std::move(why)});
    core::LogLine(failure.English());
    if (reason) *reason = std::move(failure);
    return false;
  }
  const core::TProgramSettings &s = core::ProgramSettings();
  bool ok = true;
  if (!IsDefaultCode(s.ConfCode) && !s.DefaultDirPrincipale.empty()) ok = WriteRecord(*table, s.ConfCode);
  ok = ok && LocateConfigurationRecord(*table) && ReadRecord(*table);
  Cmdb_CloseTable(table);
  return ok;
}

} // namespace fendrel::db
