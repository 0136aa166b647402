/*
 * Compiles a textual aggregate description (`.lds`) into the shared aggregate tables and a `.cd`
 * file, writing its diagnostics to the compile log. It first checks every character against
 * Windows-1252, then parses the five descriptor kinds in fixed passes and resolves each name to a
 * record number. It then writes the compiled composition, appends the listing to the log and gives
 * the new `.cd` the description's time. CompileAggregateDescription tries to read an existing
 * compiled composition first and compiles only when that fails. A flag refuses a second compile
 * while one runs, and the clock is replaceable, with a state reset that restores it.
 */
#include "config/AggregateCompiler.h"

#include "config/AggregateTables.h"
#include "config/CompiledComposition.h"
#include "config/ElementTransforms.h"
#include "config/FormulaVariables.h"
#include "config/LdsDescriptors.h"
#include "config/LdsListing.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fcntl.h>
#include <unistd.h>

namespace fendrel::config {

namespace fs = std::filesystem;

// Source of both the header's date and the reader's current year, so a fixed clock makes a
// compile's dates repeatable.
std::function<std::time_t()> LdsClock = [] { return std::time(nullptr); };

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kLdsClockReset{platform::TStateLayer::kConfig, "config.LdsClock",
                                           [] { LdsClock = [] { return std::time(nullptr); }; }};
} // namespace

namespace {

// Set for the length of one compile and cleared by its guard on every return. CompileAggregateFile
// refuses to start while it is set.
bool g_compiling = false;

// Three digits naming a finish of the fixed palette.
bool IsFixedFinishCode(const std::string &text) {
  // Only exactly three ASCII digits qualify, with leading zeros allowed. "007" is 7 and lies in
  // 0–16, so it passes; "030" is 30, which falls between 29 and 31, so it fails; "17" fails on its
  // length.
  if (text.size() != 3 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      !std::isdigit(static_cast<unsigned char>(text[1])) || !std::isdigit(static_cast<unsigned char>(text[2])))
    return false;
  // Three digits always convert, so std::stoi cannot throw here.
  const int v = std::stoi(text);
  static constexpr std::array<std::pair<int, int>, 18> kRanges = {{{0, 16},   {20, 29},   {31, 44},   {47, 48},
                                                                   {51, 51},  {56, 58},   {65, 65},   {67, 67},
                                                                   {69, 70},  {73, 74},   {81, 88},   {94, 94},
                                                                   {701, 701}, {704, 704}, {706, 707}, {714, 714},
                                                                   {720, 720}, {729, 729}}};
  for (const auto &[lo, hi] : kRanges)
    if (v >= lo && v <= hi) return true;
  return v == 739 || v == 740 || v == 767;
}

// Returns every header field to empty or zero and dates the header from LdsClock, so no value from
// a previous aggregate survives into the new compile.
void PrepareHeader() {
  AggregateHeader &h = Aggregate().Header();
  h.centre = TVector3{};
  h.name.clear();
  h.description.clear();
  for (auto &t : h.reservedTexts)
    t.clear();
  h.reserved.fill(0);
  h.date = LdsDateOf(LdsClock());
  h.stockType = 0;
  h.insPointType = 0;
  h.ruleBased = 0;
  h.reluxTransform.clear();
  h.descriptionTextId = 0;
  h.firstAzimutAngle = 0;
  h.firstElevazioneAngle = 0;
  h.runTimeFlags = 0;
  h.elementFlags = 0;
  h.drawingCount = 0;
  h.transform = TMatrix4{};
  h.runTimeArea.fill(0);
  h.compositionType = 0;
  h.visualize.fill(0);
}

// Gives both the order of the parsing passes and the index into the matching parser table. The
// character check also uses these words to name the current descriptor.
constexpr std::array<std::string_view, 5> kPasses = {"SYMBOL", "ATTRIB", "FOTOM", "INSERT", "ANGLE"};

// The cache keeps its texts in Windows-1252, so a character outside it would read back as "?"
// from the next start (a value that stops matching its formulas, codes and tuples, or merges
// with another): such a character is refused here, where the author sees descriptor and line.
// Comment lines are never stored.
bool CheckCacheCharacters(TLdsReader &reader) {
  // Until a descriptor word from the list appears, an offending character is reported under
  // SYMBOL.
  std::string descriptor = "SYMBOL";
  reader.source.Rewind();
  while (reader.NextLine()) {
    const std::string &line = reader.currentLine;
    // Empty lines and lines starting with '/' are not checked.
    if (line.empty() || line.front() == '/') continue;
    if (!IsTopLevelSkip(line)) {
      const std::string word = DescriptorWord(line);
      if (std::find(kPasses.begin(), kPasses.end(), word) != kPasses.end()) descriptor = word;
    }
    // Walks the line one code point at a time and quotes the offending code point's bytes in the
    // error.
    for (std::size_t pos = 0; pos < line.size();) {
      const std::size_t at = pos;
      unsigned char byte = 0;
      if (!platform::CodePointToCp1252(platform::NextCodePoint(line, pos), byte)) {
        reader.DescriptorError(descriptor,
                               "Carattere non ammesso nel file compilato: " + line.substr(at, pos - at));
        return false;
      }
      // If no bytes were consumed, the rest of the line is left unchecked instead of looping
      // without end.
      if (pos == at) break;
    }
  }
  return true;
}

// The five passes over the description.
bool ParseDescription(TLdsReader &reader) {
  // The character check covers the whole file before any parser runs.
  if (!CheckCacheCharacters(reader)) return false;
  using TParser = bool (*)(TLdsReader &);
  static constexpr std::array<TParser, 5> kParsers = {ParseSymbolDescriptor, ParseAttribDescriptor,
                                                      ParseFotomDescriptor, ParseInsertDescriptor,
                                                      ParseAngleDescriptor};
  bool ok = true;
  // Each pass rewinds the source and rereads every line, but hands only lines whose descriptor
  // word matches the pass to its parser. As a result, every ATTRIB descriptor is parsed after all
  // SYMBOL descriptors, wherever it appears in the file. The first line that fails the top-level
  // check stops all passes.
  for (std::size_t pass = 0; pass < kPasses.size() && ok; ++pass) {
    reader.source.Rewind();
    while (ok && reader.NextLine()) {
      const std::string &line = reader.currentLine;
      if (IsTopLevelSkip(line)) continue;
      if (!PassesTopLevelCheck(line)) {
        ok = false;
        break;
      }
      if (DescriptorWord(line) == kPasses[pass]) ok = kParsers[pass](reader);
    }
  }
  // Any parser or top-level failure gets the same generic line in the log.
  if (!ok) {
    reader.log.WriteLine("");
    reader.FileError("Errore generico in un operatore!");
    return false;
  }
  if (Aggregate().counts.symbolCount == 0) {
    reader.log.WriteLine("");
    reader.log.WriteLine("File di descrizione incompleto:");
    reader.log.WriteLine("Nessun descrittore di tipo SYMBOL!");
    reader.log.Flush();
    // The SYMBOL message becomes the first error only when no earlier error was recorded.
    if (reader.firstError.empty())
      reader.firstError = "File di descrizione incompleto: Nessun descrittore di tipo SYMBOL!";
    return false;
  }
  return true;
}

// The modification time of the description copied onto its new `.cd`, when the description
// can be opened for writing as the system opens it (a read-only description keeps
// recompiling).
void CopyDescriptionTime(const fs::path &lds, const fs::path &cd) {
  // The descriptor only probes for write access and is closed at once. When the probe fails, the
  // `.cd` keeps the time it was written with.
  const int fd = ::open(lds.c_str(), O_RDWR);
  if (fd < 0) return;
  ::close(fd);
  CopyFileTime(lds, cd);
}

} // namespace

fs::path CompileLogPath() { return fs::path(core::ProgramFolder()) / "ldslog"; }

bool ResolveAggregateNames(TLdsReader &reader) {
  TAggregateTables &t = Aggregate();
  const AggregateCounts &n = t.counts;
  const auto fail = [&](const std::string &message) {
    reader.FileError(message);
    return false;
  };
  // Each table is walked from index 1, numbering each record by its index and turning each name
  // into an index, where a result below 1 means not found. The first failure logs through
  // FileError and returns, leaving the later tables unresolved.
  for (int i = 1; i < n.sourceCount; ++i) {
    SourceRecord &s = t.Source(i);
    s.number = i;
    s.element = FindElement(s.elementName);
    if (s.element < 1)
      return fail("Il nome della sorgente " + s.elementName + " non corrisponde ad uno dei simboli inseriti!");
    s.photometry = FindPhotometricTuple(s.photometryName);
    if (s.photometry < 1) return fail("La fotometrica della sorgente " + s.elementName + " non è definita!");
  }
  for (int i = 1; i < n.hookCount; ++i) {
    HookRecord &h = t.Hook(i);
    h.number = i;
    h.element = FindElement(h.elementName);
    if (h.element < 1)
      return fail("Il nome del gancio " + h.elementName + " non corrisponde ad uno dei simboli inseriti!");
  }
  for (int i = 1; i < n.photometryCount; ++i) {
    PhotometricTupleRecord &p = t.Photometry(i);
    p.number = i;
    for (int k = 0; k < p.attributeCount && k < kPhotometryAttributes; ++k) {
      const std::string &name = p.attributeNames[static_cast<std::size_t>(k)];
      p.attributes[static_cast<std::size_t>(k)] = FindAttribute(name);
      if (p.attributes[static_cast<std::size_t>(k)] < 1)
        return fail("La fotometrica " + p.name + " dipende da un attributo non definito (" + name + ")");
    }
  }
  AggregateHeader &header = t.Header();
  header.firstAzimutAngle = 0;
  header.firstElevazioneAngle = 0;
  // The first azimuth and first elevation angles are the lowest indices of type 1 and type 2, or 0
  // when there are none. For types 2, 1, 1 at indices 1–3, this gives azimuth 2 and elevation 1.
  for (int i = 1; i < n.angleCount; ++i) {
    GlobalAngleRecord &g = t.Angle(i);
    g.number = i;
    if (g.type == 1 && header.firstAzimutAngle == 0) header.firstAzimutAngle = i;
    if (g.type == 2 && header.firstElevazioneAngle == 0) header.firstElevazioneAngle = i;
  }
  for (int i = 1; i < n.elementCount; ++i) {
    ElementRecord &e = t.Element(i);
    e.number = i;
    e.colorAttribute = 0;
    // An empty colour is accepted with no attribute. Any other colour must be an attribute name or
    // a fixed finish code.
    if (e.color.empty()) continue;
    e.colorAttribute = FindAttribute(e.color);
    if (e.colorAttribute < 1 && !IsFixedFinishCode(e.color))
      return fail("Il colore del simbolo " + e.name + " non è valido o è condiz. da un attributo (" + e.color +
                  ")" + " non definito!");
  }
  constexpr std::size_t kMaxGroupDepth = 20;
  // A stack of open group starts, where the -1 sentinel stands for the top level. Each attribute
  // records the innermost open group before its own push or pop. A group start therefore gets its
  // enclosing group, and a group end gets the group it closes.
  std::vector<int> groups{-1};
  for (int i = 1; i < n.attributeCount; ++i) {
    AttributeRecord &a = t.Attribute(i);
    a.number = i;
    // Unlike an element's colour, an attribute's colour name must always resolve to an attribute.
    a.colorAttribute = FindAttribute(a.colorAttributeName);
    if (a.colorAttribute < 1)
      return fail("Il colore dell'attributo " + a.code + " è condizionato da un attributo (" +
                  a.colorAttributeName + ")" + " non definito!");
    a.groupStart = groups.back();
    if (a.kind == akGroupStart) {
      // The sentinel counts in the size, so 20 nested groups can be open. At size 21 the next
      // group start fails.
      if (groups.size() > kMaxGroupDepth)
        return fail("Gerarchia dell'attributo " + a.code + " annidata oltre " + std::to_string(kMaxGroupDepth) +
                    " livelli!");
      groups.push_back(i);
    } else if (a.kind == akGroupEnd) {
      // A size below 2 means only the sentinel is left.
      if (groups.size() < 2) return fail("Fine gerarchia " + a.code + " senza inizio corrispondente!");
      groups.pop_back();
    }
    // The condition attribute is looked up only when the flag is set; otherwise it stays 0.
    a.onlyIfAttribute = 0;
    if (a.onlyIfFlag) {
      a.onlyIfAttribute = FindAttribute(a.onlyIfAttributeName);
      if (a.onlyIfAttribute < 1)
        return fail("L'attributo " + a.code + " è condizionato da un attributo (" + a.onlyIfAttributeName + ")" +
                    " non definito!");
    }
  }
  return true;
}

bool CompileAggregateFile(const fs::path &ldsPath, int languageKeyIndex) {
  std::string failure;
  // Same compile, with the failure text discarded.
  return CompileAggregateFile(ldsPath, languageKeyIndex, failure);
}

bool CompileAggregateFile(const fs::path &ldsPath, int languageKeyIndex, std::string &failure) {
  failure.clear();
  TAggregateTables &t = Aggregate();
  if (!t.Allocated() || g_compiling) {
    failure = "another compile runs";
    return false;
  }
  g_compiling = true;
  struct TGuard {
    // Clears the flag on every exit from the function, including an exception.
    ~TGuard() { g_compiling = false; }
  } guard;

  // The header and counts are reset before the log is created, so even a compile that fails to
  // open its log leaves the tables empty.
  PrepareHeader();
  t.ResetCounts();
  TLdsReader reader;
  reader.currentYear = LocalYearOf(LdsClock());
  if (!reader.log.Create(CompileLogPath())) {
    failure = "the compile log " + CompileLogPath().string() + " cannot be written";
    return false;
  }
  if (!reader.source.Load(ldsPath)) {
    reader.log.WriteLine("Errore nella apertura del file sorgente " + ldsPath.string());
    reader.log.Close();
    failure = "Errore nella apertura del file sorgente " + ldsPath.string();
    return false;
  }
  // Stored in 8 bits, so 257 is kept as 1, while LdsLanguageKeys receives the full value.
  t.languageKeyIndex = static_cast<std::uint8_t>(languageKeyIndex);
  LdsLanguageKeys(languageKeyIndex, reader.descrKey, reader.queryKey);
  t.descrKey = reader.descrKey;
  t.queryKey = reader.queryKey;

  bool ok = false, written = false;
  // The compiler's own line first, then where and why, as the compile log has them.
  const auto failed = [&](const std::string &line) {
    core::LogLine(line);
    failure = line;
    if (!reader.firstError.empty()) failure += " (" + reader.firstError + ")";
  };
  if (!ParseDescription(reader)) {
    failed("Errore nella lettura degli operatori " + ldsPath.string());
  } else if (!ResolveAggregateNames(reader)) {
    failed("Errore nel controllo nomi simboli " + ldsPath.string());
  } else {
    ResetAngles();
    written = WriteCompiledComposition(ldsPath);
    if (!written) {
      failed("Errore nella compilazione " + ldsPath.string());
    } else {
      // The listing is appended to the log only after the write succeeds.
      for (const std::string &line : AggregateListing(ldsPath.string()))
        reader.log.WriteLine(line);
      ok = true;
    }
  }
  reader.log.Close();
  // Only a `.cd` written by this compile may take the description's time: after a failure
  // the previous `.cd` must not count as current.
  if (written) {
    fs::path cd = ldsPath;
    // For example, "/d/lamp.lds" gives "/d/lamp.cd".
    cd.replace_extension(".cd");
    CopyDescriptionTime(ldsPath, cd);
  }
  // A half-loaded aggregate must not pass for a loaded one.
  if (!ok) t.Header().name.clear();
  // The composition rules are re-initialised after both success and failure.
  InitCompositionRules();
  return ok;
}

bool CompileAggregateDescription(const std::string &folder, const std::string &name, int languageKeyIndex) {
  std::string failure;
  return CompileAggregateDescription(folder, name, languageKeyIndex, failure);
}

bool CompileAggregateDescription(const std::string &folder, const std::string &name, int languageKeyIndex,
                                 std::string &failure) {
  failure.clear();
  fs::path plain = fs::path(name);
  const auto invalidName = [&] {
    failure = "Nome dell'aggregato non valido: " + name;
    core::LogLine(failure);
    return false;
  };
  // The name must be a plain file name. Its extension is then replaced, so both "lamp" and
  // "lamp.txt" become "lamp.lds".
  if (!platform::IsPlainFileName(name)) return invalidName();
  plain.replace_extension(".lds");
  // A relative folder is taken against the program folder. When SafeJoin yields no path, the name
  // is refused like a non-plain one.
  const fs::path base = platform::ResolveWinPath(folder, core::ProgramFolder());
  const std::optional<fs::path> path = platform::SafeJoin(base, plain.string());
  if (!path) return invalidName();
  core::LogLine("Sto leggendo l'lds: " + path->string());
  // A readable compiled composition ends the call without compiling, leaving the failure text
  // empty.
  if (ReadCompiledComposition(*path)) return true;
  return CompileAggregateFile(*path, languageKeyIndex, failure);
}

} // namespace fendrel::config
