#include "db/ConfigurationRecord.h"

#include "core/DescriptionText.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "platform/TextCodec.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace fendrel::db {

namespace {

TInstallationSettings g_installation;

constexpr const char *kKeyColumn = "Codice configurazione";
constexpr int kCodeMissingText = 15200;

// Every column of the record in its read order; a table that lacks one cannot be read.
constexpr std::array<std::string_view, 22> kColumns = {"Codice configurazione",
                                                       "Dir database lavoro",
                                                       "Dir database privato",
                                                       "Descrizione",
                                                       "Stazione",
                                                       "Utilizzatore",
                                                       "Dir progetti",
                                                       "Dir verifiche INTERNI",
                                                       "Dir verifiche ESTERNI",
                                                       "Dir curve INTERNI",
                                                       "Dir curve ESTERNI",
                                                       "Dir composizioni",
                                                       "Dir simboli DXF",
                                                       "Dir piantine DXF",
                                                       "Dir stampa",
                                                       "Dir distinte",
                                                       "Dir tmp",
                                                       "Dir fotografie",
                                                       "Dir disegni",
                                                       "Dir ambientazioni",
                                                       "Dir textures",
                                                       "Dir arredi"};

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

bool ReadRecord(TK9Table &table) {
  for (std::string_view column : kColumns)
    if (!table.FindField(column)) {
      core::LogLine("CONFIGUR: column " + std::string(column) + " is missing");
      return false;
    }
  auto text = [&](std::string_view column) { return table.FieldByName(column).AsString(); };
  auto folder = [&](std::string_view column) { return ResolveFolder(text(column)); };
  core::TProgramSettings &s = core::ProgramSettings();
  TInstallationSettings &i = g_installation;
  i.ConfigurationDescription = text("Descrizione");
  i.StationName = text("Stazione");
  i.InstallationUser = text("Utilizzatore");
  i.ProjectsFolder = folder("Dir progetti");
  i.InteriorChecksFolder = i.InteriorChecksFolder2 = folder("Dir verifiche INTERNI");
  i.ExteriorChecksFolder = i.ExteriorChecksFolder2 = folder("Dir verifiche ESTERNI");
  s.DefaultComposizioni = folder("Dir composizioni");
  s.Symbols = folder("Dir simboli DXF");
  s.Drawings = folder("Dir piantine DXF");
  s.PrintDir = folder("Dir stampa");
  i.PartListFolder = folder("Dir distinte");
  s.TempDir = folder("Dir tmp");
  s.PhotoImages = folder("Dir fotografie");
  s.DrawImages = folder("Dir disegni");
  s.LayoutImages = folder("Dir ambientazioni");
  s.Textures = folder("Dir textures");
  s.Furnitures = folder("Dir arredi");
  i.ReportOutputFolder = s.PrintDir;
  i.TempFolder2 = i.TempFolder3 = s.TempDir;
  return true;
}

} // namespace

TInstallationSettings &InstallationSettings() { return g_installation; }

void ResetInstallationSettings() { g_installation = TInstallationSettings{}; }

bool LocateConfigurationRecord(TK9Table &table) {
  Cmdb_SetIndex(table, kKeyColumn);
  if (Cmdb_FindKey(table, {TValue(core::ProgramSettings().ConfCode)})) return true;
  core::ShowPromptMessage(core::TradText(kCodeMissingText));
  return false;
}

bool SyncConfigurationRecord() {
  std::unique_ptr<TK9Table> table;
  if (!Cmdb_OpenTable(table, "NELOLOC", "CONFIGUR.DB", "", false)) return false;
  const core::TProgramSettings &s = core::ProgramSettings();
  bool ok = true;
  if (!IsDefaultCode(s.ConfCode) && !s.DefaultDirPrincipale.empty()) ok = WriteRecord(*table, s.ConfCode);
  ok = ok && LocateConfigurationRecord(*table) && ReadRecord(*table);
  Cmdb_CloseTable(table);
  return ok;
}

} // namespace fendrel::db
