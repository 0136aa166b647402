#include "export/PhotometricFiles.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ElementGroups.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "export/DataItemTree.h"
#include "export/ElementGeometry.h"
#include "export/ExportContext.h"
#include "export/ExportDriver.h"
#include "export/ExportWindow.h"
#include "export/IesWriter.h"
#include "export/LdtWriter.h"
#include "export/ProductExport.h"
#include "export/SideLdtFile.h"
#include "export/SourceLdtFiles.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "platform/Leftovers.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fendrel::dlx {

namespace {

namespace fs = std::filesystem;

// The luminaire's name for a window language without one: the English one, which the .uld
// also gives its language-neutral slot.
constexpr std::size_t kEnglishName = 1;
// The text-table language of the files' own words.
constexpr int kEnglish = 2;
// The window text that names a side ("side %1") in the window's language.
constexpr int kSideText = 961300;

std::atomic<unsigned> g_serial{0};

std::string Serial() { return fmt::format("{}-{}", ::getpid(), ++g_serial); }

std::string SystemMessage(int error) { return std::generic_category().message(error); }

// Everything the export's steps change outside their own files, put back however the
// command ends.
class TExportStateGuard {
public:
  TExportStateGuard()
      : context_(ExportContext()), turned_(Turned90()), sizes_(SceneSizes()),
        target_(core::ProgramSettings().TargetUldPath), invalid_(ExportTree().InvalidConfiguration),
        furniture_(ExportTree().FurnitureModelCopied), pair_(ExportTree().PairDominant),
        base_(ExportTree().BaseLevel), lastModel_(ExportTree().LastModelName) {
    if (IExportWindow *window = ExportWindow()) {
      body_ = window->BodyCode();
      line_ = window->LineValue();
    }
  }
  ~TExportStateGuard() {
    FreeProductExport();
    ExportContext() = context_;
    Turned90() = turned_;
    SceneSizes() = sizes_;
    core::ProgramSettings().TargetUldPath = target_;
    TExportTree &tree = ExportTree();
    tree.InvalidConfiguration = invalid_;
    tree.FurnitureModelCopied = furniture_;
    tree.PairDominant = pair_;
    tree.BaseLevel = base_;
    tree.LastModelName = lastModel_;
    if (IExportWindow *window = ExportWindow()) {
      window->SetBodyCode(body_);
      window->SetLineValue(line_);
    }
  }
  TExportStateGuard(const TExportStateGuard &) = delete;
  TExportStateGuard &operator=(const TExportStateGuard &) = delete;

private:
  TExportContext context_;
  bool turned_;
  TSceneSizes sizes_;
  std::string target_;
  bool invalid_, furniture_, pair_;
  int base_;
  std::string lastModel_;
  std::string body_, line_;
};

// A private folder in our temporary folder for the per-source step, removed at the end.
class TWorkFolder {
public:
  TWorkFolder() {
    const fs::path base = platform::OwnTempFolder();
    std::error_code ec;
    path_ = base / (kPhotometricWorkFolderPrefix + Serial());
    fs::create_directories(path_, ec);
    if (ec) path_.clear();
  }
  ~TWorkFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TWorkFolder(const TWorkFolder &) = delete;
  TWorkFolder &operator=(const TWorkFolder &) = delete;
  const fs::path &Path() const { return path_; }

private:
  fs::path path_;
};

// One file of the set on its way into the folder. The old file, when there is one, stays
// reachable through a second name (backup, a hard link) until the set is in place, so that a
// failure can put it back; the target name itself always holds the old or the new file. A
// link the user put at a name of the set stays: the file it leads to is the target, with its
// temporary and second name beside it, and a failure names that file.
struct TPendingFile {
  std::string name, bytes;
  fs::path target, temp, backup;
  std::string shown; // what a failure names: the name, or the file a link at it leads to
  bool written = false, backedUp = false, placed = false;
};

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The writing process of a hidden leftover of one of the names written in a folder
// (".<name>.part-<pid>-<n>" or ".<name>.old-<pid>-<n>"), 0 for any other name: a file of that
// shape beside names this save does not write may be the user's own.
pid_t WriterOfLeftover(std::string_view entry, const std::vector<std::string> &names) {
  if (entry.size() < 2 || entry[0] != '.') return 0;
  for (const std::string_view kind : {std::string_view(".part-"), std::string_view(".old-")}) {
    const std::size_t at = entry.rfind(kind);
    if (at == std::string_view::npos || at < 2) continue;
    const std::string_view target = entry.substr(1, at - 1);
    if (std::find(names.begin(), names.end(), target) == names.end()) continue;
    const std::string_view rest = entry.substr(at + kind.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) ||
        !AllDigits(rest.substr(dash + 1)))
      continue;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
  }
  return 0;
}

// Removes what a killed save of the same files left beside them (in the folder, and beside the
// files links at the set's names lead to): its hidden temporaries and the links that kept the
// old files, regular files of this account whose process is gone. The visible names already
// hold an old or a new file each.
void RemoveLeftoversOfKilledSaves(const std::vector<TPendingFile> &files) {
  std::map<fs::path, std::vector<std::string>> namesByFolder;
  for (const TPendingFile &file : files)
    namesByFolder[file.target.parent_path()].push_back(file.target.filename().string());
  for (const auto &[folder, folderNames] : namesByFolder) {
    // clang 14, which builds the sanitizer tests, cannot capture a structured binding.
    const std::vector<std::string> &names = folderNames;
    const auto writerOf = [&names](std::string_view entry) { return WriterOfLeftover(entry, names); };
    for (const std::string &name : platform::RemoveFilesOfEndedWriters(folder, writerOf))
      core::LogLine("Removed " + (folder / name).string() +
                    ", left by an interrupted save of photometric files");
  }
}

// Where each file of the set is written: its name in the folder, or the file a link there
// leads to, inside the folder or out of it, as every save the user names writes through a
// link; the temporary and second names lie beside that file, so that each rename stays within
// one folder. False, with the name and the system's reason, when a chain of links does not end.
bool PlaceFileSet(std::vector<TPendingFile> &files, TPhotometricFilesResult &result) {
  for (TPendingFile &file : files) {
    std::string reason;
    const fs::path written = platform::WrittenFileOf(file.target, reason);
    if (written.empty()) {
      result.status = TPhotometricFilesStatus::WriteFailed;
      result.fileName = file.name;
      result.reason = SystemMessage(errno);
      return false;
    }
    file.shown = written == file.target ? file.name : written.string();
    file.target = written;
    const std::string hidden = "." + written.filename().string(), serial = Serial();
    file.temp = written.parent_path() / (hidden + ".part-" + serial);
    file.backup = written.parent_path() / (hidden + ".old-" + serial);
  }
  return true;
}

// A second name for the old file: a hard link, or a copy where the folder's file system has
// no links.
bool KeepOldFile(const TPendingFile &file, int &error) {
  if (::link(file.target.c_str(), file.backup.c_str()) == 0) return true;
  error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != EXDEV) return false;
  std::error_code ec;
  if (fs::copy_file(file.target, file.backup, ec)) return true;
  error = ec.value();
  return false;
}

// Writes every file under its temporary name, keeps a second name for each existing file,
// then renames each new file over its name and drops the second names; any failure puts the
// old files back. Killed at any point, every name still holds its old or its new file; the
// hidden names left are removed by the next save of the same names into the folder.
bool WriteFileSet(std::vector<TPendingFile> &files, const TPhotometricFilesRequest &request,
                  TPhotometricFilesResult &result) {
  const auto write = request.write ? request.write : [](int fd, const void *data, std::size_t size) {
    return ::write(fd, data, size);
  };
  const auto rename =
      request.rename ? request.rename : [](const char *from, const char *to) { return ::rename(from, to); };
  const auto fail = [&](const TPendingFile &file, int error) {
    result.status = TPhotometricFilesStatus::WriteFailed;
    result.fileName = file.shown;
    result.reason = SystemMessage(error);
    for (TPendingFile &f : files) {
      std::error_code ec;
      if (f.placed && f.backedUp)
        fs::rename(f.backup, f.target, ec);
      else if (f.placed)
        fs::remove(f.target, ec);
      else if (f.backedUp)
        fs::remove(f.backup, ec);
      if (f.written && !f.placed) fs::remove(f.temp, ec);
    }
    return false;
  };

  for (TPendingFile &file : files) {
    const int fd = ::open(file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(file, errno);
    file.written = true;
    // A replaced file keeps its mode; a new one gets the user's (0666 less the umask).
    struct stat old {};
    if (::stat(file.target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    const char *data = file.bytes.data();
    std::size_t left = file.bytes.size();
    int error = 0;
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return fail(file, error);
  }
  for (TPendingFile &file : files) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file.target, ec))) continue;
    int error = 0;
    if (!KeepOldFile(file, error)) return fail(file, error);
    file.backedUp = true;
  }
  for (TPendingFile &file : files) {
    if (rename(file.temp.c_str(), file.target.c_str()) != 0) return fail(file, errno);
    file.placed = true;
  }
  for (TPendingFile &file : files) {
    std::error_code ec;
    if (file.backedUp) fs::remove(file.backup, ec);
  }
  return true;
}

// The per-source step as the export runs it: all sources, then the sources whose element is
// turned by 90 degrees written again.
void WriteSourceFiles() {
  ExportSourceLdtFiles(-1);
  ComputeSceneSizes();
  config::TAggregateTables &t = config::Aggregate();
  const std::vector<int> sourceSlots = ExportContext().SourceSlots;
  for (int s = 1; s < t.counts.sourceCount && static_cast<std::size_t>(s) < sourceSlots.size(); ++s)
    if (sourceSlots[static_cast<std::size_t>(s)] >= 1 && ElementTurned90(t.Source(s).element, s))
      ExportSourceLdtFiles(s);
}

// The code the configuration is ordered by: the part-list article (code and finish) of the
// element that carries the first light source the export takes, else the first article with a
// product code, else the export's article code.
std::string ConfigurationProductCode() {
  config::TAggregateTables &t = config::Aggregate();
  const TExportContext &c = ExportContext();
  int lit = 0;
  for (int s = 1; s < t.counts.sourceCount && lit == 0; ++s)
    if (t.Source(s).exportFlag) lit = t.Source(s).element;
  config::TPartList list;
  config::BuildPartList(list, true);
  const config::Lds_partlist_item *chosen = nullptr;
  for (const auto &item : list) {
    if (item->productCode.empty()) continue;
    if (!chosen) chosen = item.get();
    if (lit >= 1 && item->element == lit) {
      chosen = item.get();
      break;
    }
  }
  if (!chosen) return c.ArticleCode;
  return chosen->colorCode.empty() ? chosen->productCode : chosen->productCode + "." + chosen->colorCode;
}

// Eight hexadecimal digits (FNV-1a) over everything the user chose: every attribute's value
// and every global angle. Two configurations with the same product code still differ here.
std::string ConfigurationFingerprint() {
  config::TAggregateTables &t = config::Aggregate();
  std::string text = t.Header().name;
  for (int a = 1; a < t.counts.attributeCount; ++a)
    text += "\n" + t.Attribute(a).code + "=" + t.Attribute(a).currentValue;
  for (int g = 1; g < t.counts.angleCount; ++g) {
    const config::GlobalAngleRecord &angle = t.Angle(g);
    text += fmt::format("\n{}={}", angle.name, angle.entryCount > 1 ? angle.rotations[0].angle : 0.0);
  }
  std::uint32_t hash = 2166136261u;
  for (const char ch : text) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 16777619u;
  }
  return fmt::format("{:08X}", hash);
}

// The export slots of the sources on one element (a side, an arm, a pole), in slot order.
struct TSideSlots {
  int element = 0;
  std::vector<int> exportSlots;
};

// The slots grouped by the element their source lies on, in the order of each element's first
// slot.
std::vector<TSideSlots> SlotsBySide() {
  config::TAggregateTables &t = config::Aggregate();
  const TExportContext &c = ExportContext();
  std::vector<int> elementOfSlot(static_cast<std::size_t>(std::max(c.SourceCount, 0)) + 1, 0);
  for (std::size_t s = 1; s < c.SourceSlots.size() && static_cast<int>(s) < t.counts.sourceCount; ++s) {
    const int n = c.SourceSlots[s];
    if (n >= 1 && n <= c.SourceCount)
      elementOfSlot[static_cast<std::size_t>(n)] = t.Source(static_cast<int>(s)).element;
  }
  std::vector<TSideSlots> sides;
  for (int n = 1; n <= c.SourceCount; ++n) {
    const int e = elementOfSlot[static_cast<std::size_t>(n)];
    // A slot whose source is not known stays a file of its own.
    auto side =
        e >= 1 ? std::find_if(sides.begin(), sides.end(), [&](const TSideSlots &x) { return x.element == e; })
               : sides.end();
    if (side == sides.end()) {
      sides.push_back({e, {}});
      side = sides.end() - 1;
    }
    side->exportSlots.push_back(n);
  }
  return sides;
}

// What a file stands for, in the window's language for line 9 and [LUMINAIRE] and in English
// for the IES file's notes: "side N" for the first lit element the rules hold on side N (its
// body; the sides' files come in the order of their first light source), else the element's
// description ("adjustable arm", "Mast").
struct TStandsFor {
  std::string shown, english;
};

// The description as it follows the window's side words: starting in lower case where they do
// ("lato 1", "braccio orientabile"), as the catalogue writes it where they do not ("Seite 1",
// "Schwenkarm"). A word in capitals ("LED") keeps them.
std::string AfterSideWords(std::string text, const std::string &sideWords) {
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (!sideWords.empty() && lower(sideWords.front()) && text.size() > 1 && upper(text[0]) && !upper(text[1]))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

TStandsFor SideLabel(int element, std::set<int> &sidesNamed, int language) {
  config::TAggregateTables &t = config::Aggregate();
  if (element < 1 || element >= t.counts.elementCount) return {"light source", "light source"};
  std::string sideWords = config::TextById(kSideText, language);
  if (platform::TrimView(sideWords).empty()) sideWords = "side %1";
  const config::ElementRecord &e = t.Element(element);
  if (e.holder2 >= 1 && sidesNamed.insert(e.holder2).second) {
    const std::string number = std::to_string(e.holder2);
    return {core::FilledText(sideWords, number), "side " + number};
  }
  std::string english = config::TextByIdOrDefault(e.description, e.descriptionTextId, kEnglish);
  english = platform::AsciiLower(english.empty() ? e.name : english);
  if (english.empty()) english = "light source";
  std::string shown = config::TextByIdOrDefault(e.description, e.descriptionTextId, language);
  shown = AfterSideWords(shown.empty() ? e.name : shown, sideWords);
  return {shown.empty() ? english : shown, english};
}

config::TPartList PartListWithHolders() {
  config::TPartList list;
  config::BuildPartList(list, true);
  return list;
}

// The part-list article (code and finish) of the element, or empty.
std::string ElementArticle(const config::TPartList &list, int element) {
  for (const auto &item : list)
    if (item->element == element && !item->productCode.empty())
      return item->colorCode.empty() ? item->productCode : item->productCode + "." + item->colorCode;
  return {};
}

void AddDistinct(std::vector<std::string> &list, const std::string &text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

std::string Joined(const std::vector<std::string> &list) {
  std::string text;
  for (const std::string &item : list)
    text += (text.empty() ? "" : " + ") + item;
  return text;
}

// Lumens and watts as the EULUMDAT file writes them.
std::string Figure(double value) { return core::FormatFloat("####0.##", value, ".", ""); }

} // namespace

TPhotometricFilesResult SavePhotometricFiles(const TPhotometricFilesRequest &request) {
  TPhotometricFilesResult result;
  std::error_code ec;
  const fs::path folder(request.folder);
  if (request.folder.empty() || !fs::is_directory(folder, ec)) {
    result.status = TPhotometricFilesStatus::WriteFailed;
    result.fileName = request.folder;
    result.reason = SystemMessage(ENOTDIR);
    return result;
  }
  if (!config::Aggregate().Allocated()) return result;

  std::vector<TPendingFile> files;
  {
    const TExportStateGuard state;
    const TWorkFolder work;
    if (work.Path().empty()) {
      result.status = TPhotometricFilesStatus::WriteFailed;
      result.fileName = platform::OwnTempFolder().string();
      result.reason = SystemMessage(EACCES);
      return result;
    }
    const TScopedSourceFileFolder sourceFolder(work.Path().string());

    ResetExportContext();
    TExportContext &c = ExportContext();
    c.LengthFactor = 1.0;
    if (photometry::TDMFoto *module = photometry::DMFoto()) db::Cmdb_SetIndex(module->dbLamp, "Lampada");
    // The names the export gives a luminaire sent to the project: no target file renames it.
    core::ProgramSettings().TargetUldPath.clear();
    InitProductExport();
    BuildDescriptions();
    BuildExportNames();
    if (c.ExportName.empty()) return result;
    BuildNameAndDescriptionTexts();
    // Named after the product code the configuration is ordered by, which carries its length,
    // and a fingerprint of every choice, so that two configurations never share a name.
    const std::string productCode = ConfigurationProductCode();
    const std::string setName = productCode + "_" + ConfigurationFingerprint();
    {
      const TScopedLooseSourceFiles loose(setName);
      WriteSourceFiles();
    }
    if (c.SourceCount < 1) return result;

    // The luminaire's name in the window's language, without the total watts the export
    // appends: each file gives its own side's lumens and watts, and states the luminaire's
    // totals as such.
    const std::array<std::string, 5> names = ExportLuminaireNames(false);
    const int language = config::LanguageNumber();
    std::string luminaire = language >= 1 && language <= static_cast<int>(names.size())
                                ? names[static_cast<std::size_t>(language - 1)]
                                : std::string();
    if (platform::TrimView(luminaire).empty()) luminaire = names[kEnglishName];
    double luminaireWatts = 0, luminaireLumens = 0;
    for (int n = 1; n <= c.SourceCount; ++n) {
      luminaireWatts += c.SourceExports[static_cast<std::size_t>(n)].totalPower;
      luminaireLumens += c.SourceExports[static_cast<std::size_t>(n)].totalFlux;
    }
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    std::string summary;
    config::ConfigurationSummaryText(indexes, summary);

    const std::vector<TSideSlots> sides = SlotsBySide();
    const config::TPartList parts = PartListWithHolders();
    std::set<int> sidesNamed;
    for (std::size_t g = 0; g < sides.size(); ++g) {
      const TSideSlots &side = sides[g];
      const TStandsFor standsFor = SideLabel(side.element, sidesNamed, language);
      const std::string &label = standsFor.english;
      std::string base = setName + "_" + std::to_string(g + 1);
      SanitizeLdtFileName(base);
      const std::string ldtName = base + ".ldt", iesName = base + ".ies";
      if (!platform::IsPlainFileName(ldtName) || !platform::IsPlainFileName(iesName)) {
        result.status = TPhotometricFilesStatus::WriteFailed;
        result.fileName = ldtName;
        result.reason = SystemMessage(EINVAL);
        return result;
      }

      std::vector<std::string> sourceFiles;
      std::vector<std::string> lampNames, curves;
      double sideWatts = 0, sideLumens = 0;
      for (const int n : side.exportSlots) {
        const SourceExportRecord &slot = c.SourceExports[static_cast<std::size_t>(n)];
        std::string bytes;
        if (slot.looseWriteResult != ldtWritten || !platform::ReadWholeFile(slot.looseFullPath, bytes)) {
          result.status = TPhotometricFilesStatus::LdtFailed;
          result.fileName = ldtName;
          result.code = slot.looseWriteResult;
          return result;
        }
        sourceFiles.push_back(std::move(bytes));
        AddDistinct(lampNames, slot.lampName);
        AddDistinct(curves, slot.curveCode);
        sideWatts += slot.totalPower;
        sideLumens += slot.totalFlux;
      }
      const std::string sideArticle = ElementArticle(parts, side.element);
      const TLooseSide looseSide{luminaire, standsFor.shown, sideArticle.empty() ? productCode : sideArticle,
                                 ElementDrawnLength(side.element), ldtName};
      std::string ldt, reason, note;
      TEulumdatData joined;
      if (!JoinSideLdtFiles(sourceFiles, looseSide, ldt, reason, note) ||
          !ReadEulumdatText(ldt, joined, reason)) {
        result.status = TPhotometricFilesStatus::NotEulumdat;
        result.fileName = ldtName;
        result.reason = reason;
        return result;
      }

      const SourceExportRecord &first = c.SourceExports[static_cast<std::size_t>(side.exportSlots.front())];
      TIesKeywords keywords;
      keywords.test = setName;
      keywords.testLab = kLdtCompanyLine;
      keywords.issueDate = request.issueDate;
      keywords.manufacturer = kLdtCompanyLine;
      // The two files of the pair name the same luminaire, article and lamps: the IES file says
      // what the EULUMDAT file's lines 9, 10 and lamp type say.
      keywords.luminaireCatalogue = joined.number;
      keywords.luminaire = joined.name;
      keywords.lampCatalogue = Joined(lampNames);
      std::vector<std::string> lampTypes;
      for (const TEulumdatLampSet &set : joined.lampSets)
        AddDistinct(lampTypes, set.type);
      keywords.lamp = Joined(lampTypes);
      if (!summary.empty()) keywords.other.push_back("Configuration " + summary);
      // "side 1" goes without an article, "the pole" with one.
      const std::string named = label.rfind("side ", 0) == 0 ? label : "the " + label;
      if (side.exportSlots.size() > 1)
        keywords.other.push_back(
            fmt::format("The {} light sources of {}, end to end, as one", side.exportSlots.size(), named));
      if (sides.size() > 1)
        keywords.other.push_back(fmt::format("Lumens and input watts of {}: {} lm, {} W; the luminaire's {} "
                                             "files together: {} lm, {} W",
                                             named, Figure(sideLumens), Figure(sideWatts), sides.size(),
                                             Figure(luminaireLumens), Figure(luminaireWatts)));
      if (first.upward)
        keywords.other.push_back("Mounted to shine upward: the distribution lies in the upper hemisphere");
      keywords.other.push_back("Computed from the catalogue curve " + Joined(curves) +
                               ", not measured for this luminaire");
      if (!note.empty()) keywords.other.push_back(note);

      std::string ies;
      const int built = BuildIesText(ldt, keywords, request.feet, ies, reason);
      if (built == iesNotEulumdat) {
        result.status = TPhotometricFilesStatus::NotEulumdat;
        result.fileName = ldtName;
        result.reason = reason;
        return result;
      }

      files.push_back(
          {ldtName, std::move(ldt), platform::FindNoCase(folder, ldtName).value_or(folder / ldtName)});
      if (built == iesBuilt)
        files.push_back(
            {iesName, std::move(ies), platform::FindNoCase(folder, iesName).value_or(folder / iesName)});
      else
        result.skipped.push_back({iesName, built, reason});
    }
  }

  if (!PlaceFileSet(files, result)) {
    result.skipped.clear();
    return result;
  }
  std::vector<std::string> existing;
  for (const TPendingFile &file : files) {
    struct stat st {};
    if (::lstat(file.target.c_str(), &st) != 0) continue;
    // A folder at a name of the set, or where a link there leads, is the user's: it is never
    // moved aside or replaced.
    if (S_ISDIR(st.st_mode)) {
      result.status = TPhotometricFilesStatus::WriteFailed;
      result.fileName = file.shown;
      result.reason = SystemMessage(EISDIR);
      result.skipped.clear();
      return result;
    }
    existing.push_back(file.name);
  }
  if (!existing.empty() && !(request.confirmReplace && request.confirmReplace(existing))) {
    result.status = TPhotometricFilesStatus::Cancelled;
    result.skipped.clear();
    return result;
  }
  RemoveLeftoversOfKilledSaves(files);
  if (!WriteFileSet(files, request, result)) {
    result.skipped.clear();
    return result;
  }
  result.status = TPhotometricFilesStatus::Saved;
  for (const TPendingFile &file : files)
    result.files.push_back(file.name);
  return result;
}

} // namespace fendrel::dlx
