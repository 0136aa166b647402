// The program's settings: the globals named after their ini keys, the ini file name rule,
// the two readings of the ini file (the database start reads [Database] first, the catalogue
// start reads the rest), the registry keys and the copy into the registry at close.
// Everything here is read by many modules, so it lives in the Qt-free core.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace fendrel::platform {
class TIniFile;
}

namespace fendrel::core {

// Registry keys of the software house.
inline constexpr const char *kRegistryBaseKey = "Software\\Marvikon\\CatalogoZelvoro";
inline constexpr const char *kRegistryOx7Key = "\\SOFTWARE\\Marvikon\\Brivane\\Ox7";

struct TProgramSettings {
  // [Brivane]
  std::string VersioneBrivane = "ver. 12.0.0";
  std::string Login = "Brivane"; // the automatic log-in name
  std::string Password;          // never logged
  int CheckGraficaAutoCad = 0;
  int CheckComposizioni = 0;
  // The other feature switches; the main window's creation fixes all seven.
  int CheckSpeciali = 0;
  int CheckCatalogo = 0;
  int CheckDayLight = 0;
  int CheckDatabaseUtente = 0;
  int CheckReportFotometriche = 0;

  // [Database]
  std::string DirDati = "Error\\";
  std::string DirNetFile = "Error\\";
  std::string DirPrivata = "Error\\";
  std::string ConfCode;
  std::string NetDatabaseDriverName = "STANDARD";
  std::string SqlServerName;
  std::string SqlDatabaseName;
  std::string SqlOdbcDsn;
  std::string SqlUserName;
  std::string SqlOtherParams;
  int SqlPrompt = 0;
  std::string SqlDontCreate;
  std::string SqlPassword; // never logged, never written to the registry
  std::string SqlConnectionType;
  std::string SqlSchemaCacheDir;

  // [Eseguibili]
  int Lingua = 0;
  int UnitaMisura = 0;
  std::string DefaultCapitolati;
  std::string DefaultComposizioni = ".\\Lds\\";
  std::string DefaultTransfer;
  std::string BrivaneListenerConfigDir = "\\\\zelvoro-srv\\Listener\\";
  std::string BrivaneSitoWeb = "\\\\zelvoro-web\\Sito\\";
  std::string DefaultDirPrincipale;
  std::string DefaultStazione;
  std::string DefaultUtilizzatore;

  // [OpenGL]
  int LuceDiffusa = 11;
  int Luce1 = 3;
  int Luce2 = 3;
  double CoeffLuminanza = 1.0;
  double BackR = 0, BackG = 0, BackB = 0; // the three components read from BackRGB
  int BackColor = 0;                      // trunc(r*255) + trunc(g*255)*256 + trunc(b*255)*65536

  // [Interfaccia]
  std::string GraphicCardType = "HIRES";
  int TextHeightGlb = 13;
  int TextWidthGlb = 11;
  int DialogTextHeightGlb = 20;
  int DialogTextWidthGlb = 9;
  int ControlFontHeight = 14;
  int ControlFontWidth = 6;
  int ControlFontWeight = 400;
  std::string ControlFontName = "Ms Sans Serif";
  int GR_GLCOLORBITS = 24;
  int GR_GLDEPTHBUFFER = 16;
  int GR_GLANTIALIASING = 0;

  // Working folders (from the configuration record, copied to the registry at close).
  std::string PrintDir, TempDir, Symbols, Drawings, Furnitures, Textures, PhotoImages, LayoutImages,
      DrawImages;

  // The lighting-design export's target, set by its two commands: empty sends the luminaire
  // into the open project, otherwise the .uld file to write.
  std::string TargetUldPath;

  // [WebServices]: the maker's version service. An empty address means no request.
  std::string CheckVersionUrl;
  std::string CheckVersionNamespace = "http://zelvoro.example/ZelvoroCheckVersionApplication/";
  // The root of the maker's web site, which the main window's web links open; empty: none.
  std::string MakerSiteUrl;
  // The maker's configurator service (".../zvwsconfiguratore.asmx"; empty: every call fails),
  // its namespace (an empty key keeps this one) and the document server's base address
  // (".../cacheengine/"), from which the instruction sheets are downloaded.
  std::string ConfiguratorServiceUrl;
  std::string ConfiguratorNamespace = "http://zelvoro.example/ServiceConfiguratore/";
  std::string DocumentServerUrl;

  // Registry.
  int CompoSpeciale = 0;
  std::string DefaultDirSecondaria;
  std::string WorkingFolder;
};

// The settings globals; ResetProgramSettings restores every default (tests).
TProgramSettings &ProgramSettings();
void ResetProgramSettings();

// The program folder (the data home) with a trailing '/', the program name, and the ini file.
std::string &ProgramFolder();
std::string &ProgramName();
std::string &IniFileName();

// Makes folder (the ini file's) the program folder and the current folder: relative folder
// settings such as ".\Lds\" refer to it. The starting folder is remembered first.
void EnterProgramFolder(const std::filesystem::path &folder);

// IniFileName := program folder + program name + ".INI"; CompoSpeciale from the registry.
void InitIniPath();

// The stored network password: the database start replaces this hook with its own reader;
// until then the ini value is taken as it is.
using TReadStoredDbPassword =
    std::function<std::string(platform::TIniFile &ini, const std::string &section, const std::string &key,
                              const std::string &iniValue, const std::string &registryValueName)>;
extern TReadStoredDbPassword ReadStoredDbPassword;

// The first reading, by the database start: [Database], [Eseguibili] Lingua, UnitaMisura,
// DefaultCapitolati, DefaultComposizioni, [Brivane] Login, Password, CheckGraficaAutoCad,
// CheckComposizioni, and the service addresses of [WebServices].
void ReadDatabaseIni();

// The second reading, by the catalogue start; true when the ini file was read to its end.
bool ReadProgramIni();

// [Interfaccia], in the order of its keys, after SetDefaultInterfaceSettings, which sets the
// defaults (and the dialog text cell, 20 × 9) and gives the display kind.
std::string SetDefaultInterfaceSettings();
void ReadInterfaceIni();

// Registry working folder (HKEY_LOCAL_MACHINE first): the database name or empty.
std::string ReadWorkingFolder();
void ApplyWorkingFolder();

// Copies the settings into the registry under HKEY_CURRENT_USER (never the password); false
// when a value was not written (the store's file named it and why: platform/IniFile.h).
bool SaveConfigurationToRegistry();

// Writes [Eseguibili] Lingua and UnitaMisura, as the main window does when it closes; false
// when they were not written (named as above).
bool SaveLanguageAndUnit();

// Helpers shared by the readings.
std::string WithTrailingSeparator(const std::string &folder);
// "X:\a\b.accdb" -> "X:\a\b.mdb"; "" -> ".mdb".
std::string CapitolatiAsMdb(const std::string &name);
// BackRGB text to its three components; false when the colour value overflowed.
void ParseBackRGB(const std::string &text, double &r, double &g, double &b, int &color);
// Fixed-point text with two decimals ("1.00"), locale-free.
std::string FormatFixed2(double value);

} // namespace fendrel::core
