/*
 * Keeps the process-wide settings record together with the program folder, program name and ini
 * file name, and fills them from the program's ini file, the registry and this run's data home.
 * ReadProgramIni is the start-up path. It builds the ini name from the program folder and name, so
 * both must be set first; it then makes the ini's folder current, reads the ini keys and lets
 * ApplyWorkingFolder replace the catalogue name with one in the registry's working folder.
 * ReadDatabaseIni and ReadInterfaceIni reread parts of the same file, while
 * SaveConfigurationToRegistry and SaveLanguageAndUnit write values back. The registered state
 * reset clears all of this and returns to the folder the program started in.
 */
#include "core/ProgramSettings.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/RegistryHelpers.h"
#include "core/StartingFolder.h"
#include "core/TextHelpers.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/ProgramState.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <sstream>
#include <vector>

namespace fendrel::core {

namespace {

TProgramSettings g_settings;
std::string g_programFolder;
std::string g_programName;
std::string g_iniFileName;
// The folder that was current before the program folder was first made current; empty while
// the program has not entered it.
std::filesystem::path g_folderBeforeProgramFolder;
// Whether this run has logged a registry working folder it passed over.
bool g_otherWorkingFolderLogged = false;

// A real number read without the process locale; the whole text must convert.
bool ParseDoubleWhole(std::string_view text, double &value) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // from_chars takes no leading '+', so it is removed here. It also reads only '.' as the point,
  // so "1,5" fails and the caller keeps its default.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Any trailing text fails the whole read, so "1.5x" is rejected here, unlike in BackRGBWord.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

// A BackRGB word: it must begin with a digit, a sign or a point; the leading number part is
// taken ("0.5x" reads as 0.5).
double BackRGBWord(std::string_view word) {
  if (word.empty()) return 0;
  char c = word.front();
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return 0;
  // from_chars itself accepts a leading '-'. A word that is only "-" or "." fails and gives 0.
  if (c == '+') word.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc()) return 0;
  return v;
}

// Reads a 0..255 setting; out of range keeps the default with one log line.
int ReadByteSetting(platform::TIniFile &ini, const char *key, int def) {
  int v = ini.ReadInteger("Interfaccia", key, def);
  // For example, GR_GLCOLORBITS=300 logs one line and keeps 24.
  if (v < 0 || v > 255) {
    LogLine(fmt::format("[Interfaccia] {}={} is out of range 0..255; keeping {}", key, v, def));
    return def;
  }
  return v;
}

// [Database], every key in the order of its table; both readings of the ini file use it.
void ReadDatabaseSection(platform::TIniFile &ini, TProgramSettings &s) {
  // A missing folder key yields "Error" with a backslash appended.
  s.DirDati = WithTrailingSeparator(ini.ReadString("Database", "DirDati", "Error"));
  s.DirNetFile = WithTrailingSeparator(ini.ReadString("Database", "DirNetFile", "Error"));
  s.DirPrivata = WithTrailingSeparator(ini.ReadString("Database", "DirPrivata", "Error"));
  s.ConfCode = ini.ReadString("Database", "ConfCode", "");
  s.NetDatabaseDriverName = ini.ReadString("Database", "NetDatabaseDriverName", "STANDARD");
  s.SqlServerName = ini.ReadString("Database", "SqlServerName", "");
  s.SqlDatabaseName = ini.ReadString("Database", "SqlDatabaseName", "");
  s.SqlOdbcDsn = ini.ReadString("Database", "SqlOdbcDsn", "");
  s.SqlUserName = ini.ReadString("Database", "SqlUserName", "");
  s.SqlOtherParams = ini.ReadString("Database", "SqlOtherParams", "");
  s.SqlPrompt = ini.ReadInteger("Database", "SqlPrompt", 0);
  s.SqlDontCreate = ini.ReadString("Database", "SqlDontCreate", "");
  // The hook receives the raw ini text as its fourth argument and the last name as its fifth.
  s.SqlPassword = ReadStoredDbPassword(ini, "Database", "SqlPassword",
                                       ini.ReadString("Database", "SqlPassword", ""), "BrivaneSqlDenoted");
  s.SqlConnectionType = ini.ReadString("Database", "SqlConnectionType", "");
  s.SqlSchemaCacheDir = ini.ReadString("Database", "SqlSchemaCacheDir", "");
}

} // namespace

TProgramSettings &ProgramSettings() { return g_settings; }

void ResetProgramSettings() { g_settings = TProgramSettings{}; }

std::string &ProgramFolder() { return g_programFolder; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kProgramSettingsReset{platform::TStateLayer::kCore, "core.ProgramSettings", [] {
                                                    // Each global this file keeps is cleared here, as is
                                                    // the once-per-run log flag.
                                                    ResetProgramSettings();
                                                    g_programFolder.clear();
                                                    g_programName.clear();
                                                    g_iniFileName.clear();
                                                    g_otherWorkingFolderLogged = false;
                                                    // A restart starts in the folder the program was
                                                    // started in; the program folder may be gone.
                                                    if (!g_folderBeforeProgramFolder.empty()) {
                                                      // Errors are ignored: if the starting folder is
                                                      // gone, the current folder stays as it is.
                                                      std::error_code ec;
                                                      std::filesystem::current_path(
                                                          g_folderBeforeProgramFolder, ec);
                                                      // Cleared so that the next EnterProgramFolder
                                                      // records whatever folder is current then.
                                                      g_folderBeforeProgramFolder.clear();
                                                    }
                                                  }};
} // namespace

// These accessors hand out references, so the program's start assigns the name here before
// InitIniPath runs.
std::string &ProgramName() { return g_programName; }
std::string &IniFileName() { return g_iniFileName; }

// The default returns the ini value unchanged; the variable can be reassigned.
TReadStoredDbPassword ReadStoredDbPassword = [](platform::TIniFile &, const std::string &,
                                                const std::string &, const std::string &iniValue,
                                                const std::string &) { return iniValue; };

std::string WithTrailingSeparator(const std::string &folder) {
  // Either slash counts as a separator. Otherwise a backslash is added, so "C:\Data" becomes
  // "C:\Data\" and an empty text becomes a lone backslash.
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
  return folder + "\\";
}

// Only the file part's extension is replaced: "x\Cap.dat" and "x\Cap" both become "x\Cap.mdb". A
// dot in the folder is left alone, and an empty name becomes ".mdb".
std::string CapitolatiAsMdb(const std::string &name) {
  auto sep = name.find_last_of("\\/");
  std::string folder = sep == std::string::npos ? "" : name.substr(0, sep + 1);
  std::string file = sep == std::string::npos ? name : name.substr(sep + 1);
  auto dot = file.find_last_of('.');
  if (dot != std::string::npos) file.resize(dot);
  return folder + file + ".mdb";
}

void ParseBackRGB(const std::string &text, double &r, double &g, double &b, int &color) {
  std::string t = text;
  // Commas become spaces, so "1,0.5,0" and "1 0.5 0" read alike. Missing words stay empty and read
  // as 0.
  for (char &c : t)
    if (c == ',') c = ' ';
  std::istringstream in(t);
  std::vector<std::string> words;
  std::string w;
  while (words.size() < 3 && in >> w)
    words.push_back(w);
  words.resize(3);
  r = BackRGBWord(words[0]);
  g = BackRGBWord(words[1]);
  b = BackRGBWord(words[2]);
  // Each component is scaled by 255, truncated, and packed with red in the low byte: "1,0.5,0"
  // gives 255 + 127 * 256 = 32767.
  double value = std::trunc(r * 255) + std::trunc(g * 255) * 256 + std::trunc(b * 255) * 65536;
  // A sum that is not finite or does not fit an int gives color 0, while r, g and b keep the
  // values read.
  if (!std::isfinite(value) || value > std::numeric_limits<int>::max() ||
      value < std::numeric_limits<int>::min())
    color = 0;
  else
    color = static_cast<int>(value);
}

// fmt without a locale option writes '.', so 0.5 is stored as "0.50" whatever the regional
// settings.
std::string FormatFixed2(double value) { return fmt::format("{:.2f}", value); }

void EnterProgramFolder(const std::filesystem::path &folder) {
  // The trailing '/' lets InitIniPath append the program name directly.
  g_programFolder = folder.string() + "/";
  // A name typed on the command line refers to the folder it was typed in, not this one.
  RememberStartingFolder();
  std::error_code ec;
  // Only the first call records the previous folder, so the reset always returns to the original
  // starting folder. Failures to read or change the folder are ignored.
  if (g_folderBeforeProgramFolder.empty()) g_folderBeforeProgramFolder = std::filesystem::current_path(ec);
  std::filesystem::current_path(folder, ec);
}

void InitIniPath() {
  // For example, ".../App/" and "Prog" give ".../App/Prog.INI".
  g_iniFileName = g_programFolder + g_programName + ".INI";
  auto &s = g_settings;
  // Reset first, so an absent, empty or non-integer registry value leaves 0; only the non-integer
  // case logs a line.
  s.CompoSpeciale = 0;
  std::string text;
  if (ReadRegistryString(kRegistryOx7Key, "CompoSpeciale", text) && !text.empty()) {
    if (auto v = platform::ParseInt(text))
      s.CompoSpeciale = *v;
    else
      LogLine(fmt::format("CompoSpeciale \"{}\" is not an integer; keeping 0", text));
  }
}

void ReadDatabaseIni() {
  platform::TIniFile ini(g_iniFileName);
  auto &s = g_settings;
  // Login and Password keep their current values when the keys are missing.
  s.Login = ini.ReadString("Brivane", "Login", s.Login);
  s.Password = ini.ReadString("Brivane", "Password", s.Password);
  s.CheckGraficaAutoCad = ini.ReadInteger("Brivane", "CheckGraficaAutoCad", 0);
  s.CheckComposizioni = ini.ReadInteger("Brivane", "CheckComposizioni", 0);

  ReadDatabaseSection(ini, s);

  s.Lingua = ini.ReadInteger("Eseguibili", "Lingua", 0);
  // Only 0..5 are accepted; Lingua=9, for example, logs one line and becomes 0.
  if (s.Lingua < 0 || s.Lingua > 5) {
    LogLine(fmt::format("[Eseguibili] Lingua={} is not a language; using 0", s.Lingua));
    s.Lingua = 0;
  }
  s.UnitaMisura = ini.ReadInteger("Eseguibili", "UnitaMisura", 0);
  s.DefaultCapitolati = CapitolatiAsMdb(ini.ReadString("Eseguibili", "DefaultCapitolati", ""));
  s.DefaultComposizioni = ini.ReadString("Eseguibili", "DefaultComposizioni", ".\\Lds\\");

  s.CheckVersionUrl = ini.ReadString("WebServices", "CheckVersionUrl", "");
  s.CheckVersionNamespace =
      ini.ReadString("WebServices", "CheckVersionNamespace", TProgramSettings{}.CheckVersionNamespace);
  s.MakerSiteUrl = ini.ReadString("WebServices", "MakerSiteUrl", "");
  s.ConfiguratorServiceUrl = TrimText(ini.ReadString("WebServices", "ConfiguratorServiceUrl", ""));
  s.ConfiguratorNamespace = TrimText(ini.ReadString("WebServices", "ConfiguratorNamespace", ""));
  // A namespace that is missing or blank after trimming falls back to the record's default.
  if (s.ConfiguratorNamespace.empty()) s.ConfiguratorNamespace = TProgramSettings{}.ConfiguratorNamespace;
  s.DocumentServerUrl = TrimText(ini.ReadString("WebServices", "DocumentServerUrl", ""));
}

bool ReadProgramIni() {
  // InitIniPath must come first, because the folder entered is the parent of the ini name it
  // builds, which is the program folder.
  InitIniPath();
  EnterProgramFolder(std::filesystem::path(g_iniFileName).parent_path());

  bool ok = true;
  // Exceptions while reading are logged and make the result false, but the working folder is still
  // applied afterwards.
  try {
    platform::TIniFile ini(g_iniFileName);
    auto &s = g_settings;
    s.VersioneBrivane = ini.ReadString("Brivane", "VersioneBrivane", s.VersioneBrivane);
    ReadDatabaseSection(ini, s);

    // Read raw here and turned into an .mdb name once the other keys are read; ApplyWorkingFolder
    // may then replace it.
    s.DefaultCapitolati = ini.ReadString("Eseguibili", "DefaultCapitolati", "");
    s.DefaultTransfer = ini.ReadString("Eseguibili", "DefaultTransfer", "");
    s.BrivaneListenerConfigDir =
        ini.ReadString("Eseguibili", "BrivaneListenerConfigDir", TProgramSettings{}.BrivaneListenerConfigDir);
    s.BrivaneSitoWeb = ini.ReadString("Eseguibili", "BrivaneSitoWeb", TProgramSettings{}.BrivaneSitoWeb);
    s.DefaultCapitolati = CapitolatiAsMdb(s.DefaultCapitolati);
    // The three Default* keys are read only when ConfCode is DEFAULT in any ASCII case; otherwise
    // they are cleared.
    if (platform::AsciiUpper(s.ConfCode) == "DEFAULT") {
      s.DefaultDirPrincipale = ini.ReadString("Eseguibili", "DefaultDirPrincipale", "");
      s.DefaultStazione = ini.ReadString("Eseguibili", "DefaultStazione", "");
      s.DefaultUtilizzatore = ini.ReadString("Eseguibili", "DefaultUtilizzatore", "");
    } else {
      s.DefaultDirPrincipale.clear();
      s.DefaultStazione.clear();
      s.DefaultUtilizzatore.clear();
    }

    s.LuceDiffusa = ini.ReadInteger("OpenGL", "LuceDiffusa", 11);
    s.Luce1 = ini.ReadInteger("OpenGL", "Luce1", 3);
    s.Luce2 = ini.ReadInteger("OpenGL", "Luce2", 3);
    // CoeffLuminanza stays 1.0 unless the whole text reads as a number.
    s.CoeffLuminanza = 1.0;
    double coeff = 0;
    if (ParseDoubleWhole(ini.ReadString("OpenGL", "CoeffLuminanza", "1"), coeff)) s.CoeffLuminanza = coeff;
    ParseBackRGB(ini.ReadString("OpenGL", "BackRGB", "0,0,0"), s.BackR, s.BackG, s.BackB, s.BackColor);
  } catch (const std::exception &e) {
    LogLine(std::string("ReadProgramIni: ") + e.what());
    ok = false;
  }
  ApplyWorkingFolder();
  return ok;
}

// Sets every value ReadInterfaceIni reads, plus the dialog text sizes, which are not read from the
// ini, and returns the card type.
std::string SetDefaultInterfaceSettings() {
  auto &s = g_settings;
  s.GraphicCardType = "HIRES";
  s.TextHeightGlb = 13;
  s.TextWidthGlb = 11;
  s.DialogTextHeightGlb = 20;
  s.DialogTextWidthGlb = 9;
  s.ControlFontHeight = 14;
  s.ControlFontWidth = 6;
  s.ControlFontWeight = 400;
  s.ControlFontName = "MS Sans Serif";
  s.GR_GLCOLORBITS = 24;
  s.GR_GLDEPTHBUFFER = 16;
  s.GR_GLANTIALIASING = 0;
  return s.GraphicCardType;
}

void ReadInterfaceIni() {
  SetDefaultInterfaceSettings();
  platform::TIniFile ini(g_iniFileName);
  auto &s = g_settings;
  // Limited to 30 with Utf8Left; an empty value falls back to HIRES.
  s.GraphicCardType = platform::Utf8Left(ini.ReadString("Interfaccia", "GraphicCardType", "HIRES"), 30);
  if (s.GraphicCardType.empty()) s.GraphicCardType = "HIRES";
  s.TextHeightGlb = ini.ReadInteger("Interfaccia", "TextHeightGlb", 13);
  // Text sizes of zero or less fall back to their defaults, while the control font sizes are taken
  // as read.
  if (s.TextHeightGlb <= 0) s.TextHeightGlb = 13;
  s.TextWidthGlb = ini.ReadInteger("Interfaccia", "TextWidthGlb", 11);
  if (s.TextWidthGlb <= 0) s.TextWidthGlb = 11;
  s.ControlFontHeight = ini.ReadInteger("Interfaccia", "ControlFontHeight", 14);
  s.ControlFontWidth = ini.ReadInteger("Interfaccia", "ControlFontWidth", 6);
  s.ControlFontWeight = ini.ReadInteger("Interfaccia", "ControlFontWeight", 400);
  // Without a key the table's own default, not the slightly different name set just above.
  s.ControlFontName =
      platform::Utf8Left(ini.ReadString("Interfaccia", "ControlFontName", "Ms Sans Serif"), 60);
  s.GR_GLCOLORBITS = ReadByteSetting(ini, "GR_GLCOLORBITS", 24);
  s.GR_GLDEPTHBUFFER = ReadByteSetting(ini, "GR_GLDEPTHBUFFER", 16);
  s.GR_GLANTIALIASING = ReadByteSetting(ini, "GR_GLANTIALIASING", 0);
}

namespace {

// This run's data home as the close writes it to the registry, with a trailing separator.
std::string ThisDataHome() {
  // Uses the program folder once EnterProgramFolder has set it, otherwise platform::DataHome().
  return WithTrailingSeparator(g_programFolder.empty() ? platform::DataHome().string() : g_programFolder);
}

// Whether a folder setting names the folder given, whatever the links and separators on the way.
bool IsSameFolder(const std::string &setting, const std::string &folder) {
  const std::filesystem::path a = ResolveSettingPath(setting);
  const std::filesystem::path b = ResolveSettingPath(folder);
  // When each path lies inside the other, both name the same folder.
  return platform::IsPathInside(a, b, true) && platform::IsPathInside(b, a, true);
}

} // namespace

std::string ReadWorkingFolder() {
  using platform::RegistryRoot;
  std::string name;
  RegistryRoot root = RegistryRoot::LocalMachine;
  // The LocalMachine key is preferred, then CurrentUser. With neither, the result is empty and
  // ApplyWorkingFolder changes nothing.
  if (!platform::RegistryKeyExists(root, kRegistryBaseKey)) {
    root = RegistryRoot::CurrentUser;
    if (!platform::RegistryKeyExists(root, kRegistryBaseKey)) return name;
  }
  std::string working = platform::RegistryRead(root, kRegistryBaseKey, "Working").value_or("");
  // A missing Working value reads as empty and becomes a lone backslash before the comparison.
  working = WithTrailingSeparator(working);
  // The store is one per account and names the folder of the last run that closed, which may
  // have been another data home (one since moved away among them); its pictures and catalogue
  // are not this run's.
  const std::string home = ThisDataHome();
  if (!IsSameFolder(working, home)) {
    // Logged once per run; the flag is cleared only by the state reset.
    if (!g_otherWorkingFolderLogged)
      LogLine(fmt::format("The working folder \"{}\" of {} is not this data home; using {}", working,
                          platform::RegistryFile(root).string(), home));
    g_otherWorkingFolderLogged = true;
    working = home;
  }
  g_settings.WorkingFolder = working;
  // For example, a working folder "D:\Home\" gives "D:\Home\DB\Zelvoro.mdb". The same folder also
  // becomes DefaultDirSecondaria.
  name = working + "DB\\Zelvoro.mdb";
  g_settings.DefaultDirSecondaria = working;
  return name;
}

void ApplyWorkingFolder() {
  std::string name = ReadWorkingFolder();
  // Without a registry key, the catalogue name read from the ini is kept.
  if (name.empty()) return;
  g_settings.DefaultCapitolati = name;
  platform::TIniFile ini(g_iniFileName);
  // The registry-derived name is also written to the ini's [Eseguibili] DefaultCapitolati.
  ini.WriteString("Eseguibili", "DefaultCapitolati", name);
}

bool SaveConfigurationToRegistry() {
  const auto &s = g_settings;
  const std::string base = kRegistryBaseKey;
  // A value not written leaves the others to be tried; the store's own notice says which.
  bool allWritten = true;
  auto w = [&allWritten](const std::string &key, const char *name, const std::string &value) {
    // The write comes before && so it runs even after an earlier failure; with the operands
    // swapped, the first failure would skip every later value.
    allWritten = WriteRegistryString(key, name, value) && allWritten;
  };
  // The program folder with a separator; ReadWorkingFolder later compares this value with the data
  // home.
  w(base, "Working", WithTrailingSeparator(g_programFolder));
  w(base, "Version", s.VersioneBrivane);

  const std::string db = base + "\\Database";
  w(db, "DirDati", WithTrailingSeparator(s.DirDati));
  w(db, "DirNetFile", WithTrailingSeparator(s.DirNetFile));
  w(db, "DirPrivata", WithTrailingSeparator(s.DirPrivata));
  w(db, "ConfCode", s.ConfCode);
  w(db, "NetDatabaseDriverName", s.NetDatabaseDriverName);
  w(db, "SqlServerName", s.SqlServerName);
  w(db, "SqlDatabaseName", s.SqlDatabaseName);
  w(db, "SqlOdbcDsn", s.SqlOdbcDsn);
  w(db, "SqlUserName", s.SqlUserName);
  w(db, "SqlSchemaCacheDir", s.SqlSchemaCacheDir);
  w(db, "SqlOtherParams", s.SqlOtherParams);
  w(db, "SqlPrompt", std::to_string(s.SqlPrompt));

  const std::string dir = base + "\\Directory";
  w(dir, "Lds", s.DefaultComposizioni);
  w(dir, "PrintDir", s.PrintDir);
  w(dir, "TempDir", s.TempDir);
  w(dir, "Symbols", s.Symbols);
  w(dir, "Drawings", s.Drawings);
  w(dir, "Furnitures", s.Furnitures);
  w(dir, "Textures", s.Textures);
  w(dir, "PhotoImages", s.PhotoImages);
  w(dir, "LayoutImages", s.LayoutImages);
  w(dir, "DrawImages", s.DrawImages);

  const std::string exe = base + "\\Eseguibili";
  w(exe, "BrivaneListenerConfigDir", s.BrivaneListenerConfigDir);
  w(exe, "BrivaneSitoWeb", s.BrivaneSitoWeb);
  w(exe, "DefaultCapitolati", s.DefaultCapitolati);
  w(exe, "DefaultTransfer", s.DefaultTransfer);
  w(exe, "DefaultDirSecondaria", s.DefaultDirSecondaria);
  w(exe, "DefaultDirPrincipale", s.DefaultDirPrincipale);
  w(exe, "DefaultStazione", s.DefaultStazione);
  w(exe, "DefaultUtilizzatore", s.DefaultUtilizzatore);
  w(exe, "Lingua", std::to_string(s.Lingua));

  const std::string gl = base + "\\OpenGL";
  w(gl, "LuceDiffusa", std::to_string(s.LuceDiffusa));
  w(gl, "Luce1", std::to_string(s.Luce1));
  w(gl, "Luce2", std::to_string(s.Luce2));
  // Reals are stored with two decimals through FormatFixed2, and BackRGB as three such numbers
  // joined by commas; integers are stored as decimal text.
  w(gl, "CoeffLuminanza", FormatFixed2(s.CoeffLuminanza));
  w(gl, "BackRGB", FormatFixed2(s.BackR) + "," + FormatFixed2(s.BackG) + "," + FormatFixed2(s.BackB));
  return allWritten;
}

bool SaveLanguageAndUnit() {
  platform::TIniFile ini(g_iniFileName);
  // Both keys go to [Eseguibili] in one call, and the result is whatever WriteIntegers reports.
  return ini.WriteIntegers("Eseguibili",
                           {{"Lingua", g_settings.Lingua}, {"UnitaMisura", g_settings.UnitaMisura}});
}

} // namespace fendrel::core
