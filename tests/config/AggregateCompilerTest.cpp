/*
 * Drives the aggregate description compiler through LdsFixture. Each test writes or copies a
 * description, compiles or loads it, then checks the tables reached through T(), the compile log
 * and the compiled cache file at CdPath. Load reads the cache when it is current and compiles
 * otherwise, so several tests remove the log or shift file times to tell the two paths apart.
 * Failing inputs are checked for their first logged message and line, an empty header name and the
 * absence of any cache file. Some tests change process-wide state before compiling: regional
 * settings, the LdsClock hook and the file-system user id.
 */
#include "LdsFixture.h"

#include "config/LdsReader.h"
#include "config/ModelOperations.h"

#include "support/FileSystemUser.h"

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace fendrel::config::test {
namespace {

// The demo descriptions live under the source tree; tests copy them to LdsPath and work only on
// those copies.
const fs::path kDemo = fs::path(FENDREL_SOURCE_DIR) / "data/demo/lds";

// Each of the three demo aggregates must compile with no error in its listing, reload from the
// cache, and produce byte-identical caches from re-encoding and from a second compile.
TEST_F(LdsFixture, DemoAggregatesCompileWithTheirListingAndReloadFromTheCache) {
  for (const char *name : {"FEN24RB", "FEN24ST", "FEN24EX"}) {
    SCOPED_TRACE(name);
    fs::copy_file(kDemo / (std::string(name) + ".lds"), LdsPath(name), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Load(name, 2)) << CompileLog();
    const std::string listing = CompileLog();
    EXPECT_EQ(listing.find("Errore"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Risultati della lettura del file " + LdsPath(name).string() + ":"),
              std::string::npos);
    EXPECT_NE(listing.find(std::string("Nome aggregato          : ") + name), std::string::npos);
    EXPECT_NE(listing.find("Definizione di angoli globali:"), std::string::npos);
    EXPECT_EQ(T().Header().name, name);
    // These cache bytes are the reference for the later re-encode and recompile, so both encoding
    // and compiling must be deterministic.
    const std::string first = CdBytes(name);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(IsCurrentFile(CdPath(name), LdsPath(name)));

    // The second load reads the cache and leaves the compile log alone.
    fs::remove(CompileLogPath());
    // Counts and the name are wiped first, so the checks after the second load can only pass if
    // the cache load itself filled the tables again.
    T().ResetCounts();
    T().Header().name.clear();
    ASSERT_TRUE(Load(name, 2));
    // No log file means the second load did not compile.
    EXPECT_FALSE(fs::exists(CompileLogPath()));
    EXPECT_EQ(T().Header().name, name);
    // Decoding and encoding again reproduce the bytes; a second compile gives the same bytes.
    EXPECT_EQ(EncodeCompiledComposition(), first);
    // CompileAggregateFile compiles even though the cache is already current, giving a second set
    // of bytes to compare.
    ASSERT_TRUE(CompileAggregateFile(LdsPath(name), 2));
    EXPECT_EQ(CdBytes(name), first);
  }
}

// Spot-checks decoded records of one demo aggregate against values known from its description.
TEST_F(LdsFixture, DemoRecordsAsDescribed) {
  fs::copy_file(kDemo / "FEN24ST.lds", LdsPath("FEN24ST"));
  ASSERT_TRUE(Load("FEN24ST", 2)) << CompileLog();
  TAggregateTables &t = T();
  EXPECT_EQ(t.Header().description, "Fendrel Orlan 24 standard");
  // Record indexes here start at 1 (Attribute(1) is the first attribute elsewhere), so a lookup
  // result above zero means the name was found.
  const int cap1 = FindElement("CAP1"), cap2 = FindElement("CAP2");
  ASSERT_GT(cap1, 0);
  EXPECT_EQ(t.Element(cap1).condition, t.Element(cap2).condition); // shared condition record
  EXPECT_EQ(t.Element(cap1).conditionCount, 5);
  EXPECT_EQ(t.Element(cap1).conditionAnd, 0);
  const int ph = FindPhotometricTuple("PH_MAIN");
  ASSERT_GT(ph, 0);
  EXPECT_EQ(t.Photometry(ph).tuples[3].valueIndexes[1], 0);  // "*"
  EXPECT_EQ(t.Photometry(ph).tuples[4].valueIndexes[0], -2); // N_A
  EXPECT_DOUBLE_EQ(t.Photometry(ph).tuples[2].coefficients[0], 0.98);
  const int sorg = FindAttribute("SORG");
  // SORG uses constraint block 1, and the whole aggregate fills five blocks.
  EXPECT_EQ(t.Attribute(sorg).constraintBlock, 1);
  EXPECT_EQ(t.counts.blocksUsed, 5);
  const int tsorge = FindAttribute("TSORGE");
  EXPECT_EQ(t.Attribute(tsorge).onlyIfAttribute, sorg);
  EXPECT_EQ(t.Attribute(FindAttribute("LINEA")).groupStart, FindAttribute("G01"));
}

// Snippets that fail: the first message in the compile log and its line.
struct TFailCase {
  const char *what;
  std::string text;
  std::string message;
  // Zero or negative skips the line check (see the loop below); the cases use -1 for that.
  int line;
};

TEST_F(LdsFixture, BrokenDescriptionsFailWithTheirMessage) {
  const std::string s = kMinimalSymbol, a = kMinimalAttrib, i = kMinimalInsert;
  // Some cases pin an ordering or matching rule. The two ANGLE cases give DEFAULT and RANGE in
  // both orders and expect the same message, so the range check must run whichever key comes last.
  // The Colore case expects ONLYIF to fail on COLORE, so attribute names are matched with their
  // case. The constraint case adds a 200- and a 60-character value to overflow its field.
  const TFailCase cases[] = {
      {"unknown keyword", s + "\nBOGUS LINE HERE\n" + a, "Errore generico in un operatore!", 7},
      {"unknown specifier", "SYMBOL\nNAME T1\nFOO 1\nEND\n", "Specificatore FOO sconosciuto!", 3},
      {"STOCKTYPE in the first column",
       "SYMBOL\nNAME T1\nDATE 01/02/24\nSTOCKTYPE SPECIAL\nVISUALIZE 0 0 0 1 1 1\nEND\n" + a,
       "Errore generico in un operatore!", 4},
      {"no SYMBOL", a, "Nessun descrittore di tipo SYMBOL!", -1},
      {"invalid date", "SYMBOL\nNAME T1\nDATE 31/02/24\nVISUALIZE 0 0 0 1 1 1\nEND\n",
       "Data dell'aggregato non valida: 31/02/24", 3},
      {"name too long", "SYMBOL\nNAME ABCDEFGHIJKLMNOPQRSTU\nEND\n",
       "Nome dell'aggregato troppo lungo, max 20 caratteri!", 2},
      {"missing visualize", "SYMBOL\nNAME T1\nDATE 01/02/24\nEND\n",
       "Estremi di visualizzazione non presenti!", 4},
      {"constraints naming a later attribute",
       s + "ATTRIB\nNAME A\nVALUES X Y\nCONSTRAINTS 1\n X B 1\nEND\nATTRIB\nNAME B\nVALUES 1\nEND\n",
       "Attributo non esistente nella sezione CONSTRAINTS dell'attributo A", 10},
      {"Colore against COLORE",
       s + "ATTRIB\nNAME Colore\nVALUES 003\nEND\nATTRIB\nNAME B\nVALUES 1\nONLYIF COLORE 003\nEND\n",
       "L'attributo B è condizionato da un attributo (COLORE) non definito!", -1},
      {"default not a value", s + "ATTRIB\nNAME A\nDEFAULT Z\nVALUES X Y\nEND\n",
       "Valore di default dell'attributo A non presente nei valori possibili!", 9},
      {"continuation at the end of the file", s + "ATTRIB\nNAME A\nVALUES X %",
       "Presenza del carattere \"segue riga successiva\" in posizione non corretta", 8},
      {"incomplete FOTOM", s + a + "FOTOM\nNAME P\n ATTRIB A\nEND\n",
       "Fotometrica non specificata in maniera completa", 13},
      {"fourth ROTATION",
       s + a +
           "INSERT\nNAME E\nFILE E.DXF\nPOSITION 0 0 0\nROTATION 1 X\nROTATION 2 Y\nROTATION 3 Z\nROTATION 4 "
           "X\nEND\n",
       "Numero di rotazioni del simbolo E maggiore di 3", 17},
      {"colour 018", s + a + "INSERT\nNAME E\nFILE E.DXF\nPOSITION 0 0 0\nCOLOR 018\nEND\n",
       "Il colore del simbolo E non è valido o è condiz. da un attributo (018) non definito!", -1},
      {"default after an excluding range",
       s + a + i + "ANGLE\nNAME G\nRANGE -10 10\nDEFAULT 20\nACTON E Z 1\nEND\n",
       "Valore di default dell'angolo G fuori del range", 18},
      {"range after an excluded default",
       s + a + i + "ANGLE\nNAME G\nDEFAULT 20\nRANGE -10 10\nACTON E Z 1\nEND\n",
       "Valore di default dell'angolo G fuori del range", 18},
      {"constraint list longer than its field",
       s + "ATTRIB\nNAME B\nVALUES 1\nEND\nATTRIB\nNAME A\nVALUES X\nCONSTRAINTS 1\n X B " +
           std::string(200, 'v') + " " + std::string(60, 'w') + "\nEND\n",
       "Stringa constraints troppo lunga per A", 14},
      {"group end without start", s + "ATTRIB\nNAME GE\nTYPE GERARCHIA_END\nVALUES 1\nEND\n",
       "Fine gerarchia GE senza inizio corrispondente!", -1},
      {"source of an unknown element",
       s + a + "SYMBOL\nNAME T1\nDATE 01/02/24\nVISUALIZE 0 0 0 1 1 1\nSOURCE Q 0 0 0 0 0 1 P\nEND\n",
       "Il nome della sorgente Q non corrisponde ad uno dei simboli inseriti!", -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Compile(c.text));
    EXPECT_NE(CompileLog().find(c.message), std::string::npos) << CompileLog();
    if (c.line > 0) {
      EXPECT_EQ(FirstErrorLine(), c.line) << CompileLog();
    }
    // A failed compile leaves no half-filled header and writes no cache.
    EXPECT_TRUE(T().Header().name.empty());
    EXPECT_FALSE(fs::exists(CdPath()));
  }
}

// Twenty-one nested group starts fail and exactly twenty compile, fixing the limit at twenty.
TEST_F(LdsFixture, GroupsNestedDeeperThanTwentyFail) {
  std::string text = kMinimalSymbol;
  for (int depth = 0; depth < 21; ++depth)
    text += "ATTRIB\nNAME S" + std::to_string(depth) + "\nTYPE GERARCHIA_START\nVALUES 1\nEND\n";
  EXPECT_FALSE(Compile(text));
  EXPECT_NE(CompileLog().find("annidata oltre 20 livelli"), std::string::npos);
  EXPECT_FALSE(fs::exists(CdPath()));
  std::string twenty = kMinimalSymbol;
  for (int depth = 0; depth < 20; ++depth)
    twenty += "ATTRIB\nNAME S" + std::to_string(depth) + "\nTYPE GERARCHIA_START\nVALUES 1\nEND\n";
  EXPECT_TRUE(Compile(twenty)) << CompileLog();
}

// A trailing % carries VALUES onto the next line under both line endings. The backslash before X
// is stripped from the stored value and makes it non-selectable, giving the five values A B C X D.
TEST_F(LdsFixture, ValuesContinueOverLfAndCrLfLines) {
  for (const char *eol : {"\n", "\r\n"}) {
    const std::string e = eol;
    std::string text = kMinimalSymbol + "ATTRIB" + e + "NAME A" + e + "VALUES A B %" + e + " C \\X %" + e +
                       " D" + e + "END" + e;
    ASSERT_TRUE(Compile(text)) << CompileLog();
    const AttributeRecord &a = T().Attribute(1);
    ASSERT_EQ(a.valueCount, 5);
    const char *expected[] = {"A", "B", "C", "X", "D"};
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(T().AttributeValue(a.firstValue + k).value, expected[k]);
    EXPECT_EQ(T().AttributeValue(a.firstValue + 3).selectable, 0);
    EXPECT_EQ(T().AttributeValue(a.firstValue + 2).selectable, 1);
    EXPECT_EQ(a.colorAttributeName, "A");
  }
}

// The SOURCE names photometry PH, which is defined later in the file; it still resolves to index
// 1. Its all-zero direction comes out with z set to 1. A HOOK with three numbers becomes kind 10,
// with its third number in point2.z and fixed axes, node name and constants. One with six numbers
// becomes kind 20, with spacing 10 and axisA along z.
TEST_F(LdsFixture, SourceAndHookDefaultsAndAForwardReference) {
  const std::string text = "SYMBOL\nNAME T1\nDATE 01/02/24\nVISUALIZE 0 0 0 1 1 1\nSOURCE E 0 0 0 0 0 0 PH\n"
                           "HOOK E 1 2 3\nHOOK E 0 0 0 10 0 0\nEND\n" +
                           kMinimalAttrib + "FOTOM\nNAME PH\nDEFAULT F1\nEND\n" + kMinimalInsert;
  ASSERT_TRUE(Compile(text)) << CompileLog();
  const SourceRecord &s = T().Source(1);
  EXPECT_DOUBLE_EQ(s.direction.z, 1);
  EXPECT_FLOAT_EQ(s.secondDirection[2], 1);
  EXPECT_EQ(s.photometryName, "PH");
  EXPECT_EQ(s.element, 1);
  EXPECT_EQ(s.photometry, 1);
  const HookRecord &point = T().Hook(1);
  EXPECT_EQ(point.kind, 10);
  EXPECT_DOUBLE_EQ(point.point2.z, 3);
  EXPECT_DOUBLE_EQ(point.axisA.x, 1);
  EXPECT_DOUBLE_EQ(point.axisB.y, 1);
  EXPECT_EQ(point.nodeName, "ND1");
  EXPECT_DOUBLE_EQ(point.ten, 10.0);
  EXPECT_EQ(point.minusOne, -1);
  const HookRecord &segment = T().Hook(2);
  EXPECT_EQ(segment.kind, 20);
  EXPECT_DOUBLE_EQ(segment.spacing, 10);
  EXPECT_DOUBLE_EQ(segment.axisA.z, 1);
}

// Language-specific keys are chosen by the second Compile argument. With 2 the header keeps the
// DESCRIPTION text and the attribute takes the QUERY_ING text; with 1 the DESCR_TED text wins.
// Codes and values keep their mixed case.
TEST_F(LdsFixture, LanguageKeysAndTextsKeepTheirCase) {
  const std::string text =
      "SYMBOL\nNAME T1\nDATE 01/02/24\nDESCRIPTION Italiano\nDESCR_TED Deutsch\n"
      "VISUALIZE 0 0 0 1 1 1\nEND\n"
      "ATTRIB\nNAME Mixed\nQUERY_ITA Domanda\nQUERY_ING Question\nVALUES aBc\nDEFAULT aBc\nEND\n";
  ASSERT_TRUE(Compile(text, 2)) << CompileLog();
  EXPECT_EQ(T().Header().description, "Italiano");
  EXPECT_EQ(T().Attribute(1).query, "Question");
  EXPECT_EQ(T().Attribute(1).code, "Mixed");
  EXPECT_EQ(T().AttributeValue(1).value, "aBc");
  ASSERT_TRUE(Compile(text, 1));
  EXPECT_EQ(T().Header().description, "Deutsch");
}

// The file ends inside an INSERT with no END, yet that element still counts. COLOR 015 is accepted
// as a plain colour (colorAttribute 0), whereas 018 in the failure table is refused.
TEST_F(LdsFixture, EndOfFileClosesADescriptorAndColourCodesResolve) {
  const std::string text = kMinimalSymbol + kMinimalAttrib +
                           "INSERT\nNAME E\nFILE E.DXF\nPOSITION 0 0 0\nCOLOR 015\n"
                           "DRAWING PARALL 1 2 3 4\nDRAWING TORUS 1 2\n";
  ASSERT_TRUE(Compile(text)) << CompileLog();
  EXPECT_EQ(T().counts.elementCount, 2);
  EXPECT_EQ(T().Element(1).colorAttribute, 0);
  EXPECT_EQ(T().Header().drawingCount, 1);
  EXPECT_EQ(T().Drawing(1).solidCount, 1); // the unknown kind is ignored
}

// With the regional separator set to ".", dates with "/" and with "." both parse, in two- and
// four-digit year forms. ParseLdsDate takes the reference year as its third argument. Rejected
// inputs include 29 February in the non-leap year 2023, month 13, a non-digit day, a missing year
// and a "-" separator.
TEST_F(LdsFixture, DatesWithTheRegionalSeparatorOrASlash) {
  platform::RegionalSettings rs;
  rs.dateSeparator = ".";
  platform::SetCurrentRegionalSettings(rs);
  ASSERT_TRUE(Compile("SYMBOL\nNAME T1\nDATE 15/03/24\nVISUALIZE 0 0 0 1 1 1\nEND\n"));
  EXPECT_DOUBLE_EQ(T().Header().date, 45366); // 15 March 2024
  ASSERT_TRUE(Compile("SYMBOL\nNAME T1\nDATE 15.03.1974\nVISUALIZE 0 0 0 1 1 1\nEND\n"));
  EXPECT_DOUBLE_EQ(T().Header().date, 27103);
  double date = 0;
  EXPECT_TRUE(ParseLdsDate("01/01/74", "/", 2024, date)); // 1974: within fifty years before
  EXPECT_DOUBLE_EQ(date, 27030);
  EXPECT_TRUE(ParseLdsDate("01/01/73", "/", 2024, date)); // 2073
  EXPECT_DOUBLE_EQ(date, 63190);
  for (const char *bad : {"29/02/23", "1/13/24", "x/1/24", "01/01", "01-01-24", ""})
    EXPECT_FALSE(ParseLdsDate(bad, "/", 2024, date)) << bad;
}

// A limit is reported when its count first passes it, so each count stops at one past the limit:
// 1001 values for a maximum of 1000, and 151 hooks for a maximum of 150.
TEST_F(LdsFixture, LimitsStopAtTheirMessageWithoutWritingPastATable) {
  std::string text = kMinimalSymbol + "ATTRIB\nNAME A\nVALUES";
  for (int v = 0; v < 1001; ++v)
    text += " V" + std::to_string(v);
  text += "\nEND\n";
  EXPECT_FALSE(Compile(text));
  EXPECT_EQ(FirstError(), "N° valori supera il massimo consentito (1000) per l'attributo A");
  EXPECT_EQ(T().counts.valueCount, 1001);

  std::string hooks = "SYMBOL\nNAME T1\nDATE 01/02/24\nVISUALIZE 0 0 0 1 1 1\n";
  for (int h = 0; h < 151; ++h)
    hooks += "HOOK E 0 0 0\n";
  EXPECT_FALSE(Compile(hooks + "END\n"));
  EXPECT_EQ(FirstError(), "Numero di ganci dell'aggregato maggiore di 150");
  EXPECT_EQ(T().counts.hookCount, 151);
}

// The compiled cache holds only Windows-1252 characters. Text the compile accepts must read back
// equal after a fresh Load.
TEST_F(LdsFixture, ACharacterTheCacheCannotHoldIsRefusedAndWindows1252OnesReloadEqual) {
  // "é" is in Windows-1252: what the compile read is what the next start reads.
  ASSERT_TRUE(
      Compile(kMinimalSymbol + "ATTRIB\nNAME A\nDESCRIPTION Qualité\nVALUES é1 Y\nEND\n" + kMinimalInsert));
  ASSERT_TRUE(Load());
  EXPECT_EQ(FindAttributeValueIndex(FindAttribute("A"), "é1"), 1);
  EXPECT_EQ(T().Attribute(FindAttribute("A")).description, "Qualité");

  // "Ω" is not: it would read back as "?".
  fs::remove(CdPath());
  EXPECT_FALSE(Compile(kMinimalSymbol + "/ a comment may say Ω\nATTRIB\nNAME A\nVALUES X\n Ω1 Y\nEND\n" +
                       kMinimalInsert));
  EXPECT_FALSE(fs::exists(CdPath()));
  EXPECT_EQ(FirstError(), "Carattere non ammesso nel file compilato: Ω");
  EXPECT_EQ(FirstErrorLine(), 10);
  EXPECT_NE(CompileLog().find("Errore durante la lettura di ATTRIB."), std::string::npos) << CompileLog();
}

// A description saved again in a broken state must not be served from the older good cache, on
// this load or on any later one.
TEST_F(LdsFixture, AFailedCompileLeavesThePreviousCacheStale) {
  const std::string good = kMinimalSymbol + kMinimalAttrib + kMinimalInsert;
  ASSERT_TRUE(Compile(good));
  const auto goodTime = fs::last_write_time(CdPath());
  // The description is saved again, broken: the old cache must not take its time.
  WriteLds(good + "BOGUS LINE\n");
  // Thirty seconds past the cache time makes the description clearly newer than the cache.
  fs::last_write_time(LdsPath(), goodTime + std::chrono::seconds(30));
  EXPECT_FALSE(Load());
  EXPECT_FALSE(IsCurrentFile(CdPath(), LdsPath()));
  EXPECT_TRUE(T().Header().name.empty());
  EXPECT_FALSE(Load()); // compiled again, not read from the stale cache
}

// Catalogue names are matched without regard to case. Names with a path component, "..", or
// nothing at all are refused.
TEST_F(LdsFixture, AggregateNamesFromTheCatalogueArePlainFileNames) {
  ASSERT_TRUE(Compile(kMinimalSymbol));
  EXPECT_TRUE(Load("t1")); // case-insensitive lookup
  for (const char *bad : {"../T1", "a/T1", "..", ""})
    EXPECT_FALSE(Load(bad)) << bad;
}

TEST_F(LdsFixture, ASecondCompileCannotStartWhileOneRuns) {
  // The tables not allocated: no compile.
  FreeAggregateTables();
  // With the tables freed, a compile is refused outright.
  EXPECT_FALSE(CompileAggregateFile(LdsPath(), 0));

  // The compile reads its clock once it has started: a compile entered from there is refused
  // and the running one finishes undisturbed.
  AllocateAggregateTables();
  WriteLds(kMinimalSymbol);
  int nested = 0;
  bool nestedResult = true;
  // The hook recurses only on its first call, so the nested compile is attempted once, while the
  // outer compile still holds its guard.
  LdsClock = [&] {
    if (nested++ == 0) nestedResult = CompileAggregateFile(LdsPath(), 0);
    return std::time_t{1718000000};
  };
  EXPECT_TRUE(CompileAggregateFile(LdsPath(), 0)) << CompileLog();
  // This guards the test's own premise: if the clock is never read, the nested attempt never
  // happened.
  EXPECT_GE(nested, 1) << "the compile no longer reads its clock: enter it from another hook";
  EXPECT_FALSE(nestedResult);
  EXPECT_EQ(T().Header().name, "T1");
  // Once it has ended, the next compile runs.
  EXPECT_TRUE(CompileAggregateFile(LdsPath(), 0));
}

// Root opens a read-only file for writing: as root the check runs with the file-system
// rights of an unprivileged user id that owns the folder (the process keeps its real ids).
TEST_F(LdsFixture, AReadOnlyDescriptionKeepsRecompiling) {
  // Under effective uid 0 the checks run as the owner of the folder's parent, so the read-only
  // mode actually blocks writing.
  std::optional<fendrel::test::ScopedFileSystemUser> unprivileged;
  if (::geteuid() == 0) {
    unprivileged.emplace(Folder().parent_path());
    ASSERT_TRUE(unprivileged->Active()) << "no unprivileged file-system user id";
  }
  ASSERT_TRUE(Compile(kMinimalSymbol)) << CompileLog();
  // Backdating the description two hours puts it well before the cache, so only the read-only mode
  // can make the cache count as not current afterwards.
  fs::last_write_time(LdsPath(), fs::last_write_time(LdsPath()) - std::chrono::hours(2));
  ::chmod(LdsPath().c_str(), 0444);
  // The test premise is that the description cannot be opened for writing; any descriptor obtained
  // is closed before the assertion.
  const int writable = ::open(LdsPath().c_str(), O_WRONLY);
  if (writable >= 0) ::close(writable);
  ASSERT_LT(writable, 0) << "the description can still be opened for writing";
  // The load succeeds, but the cache is still not taken as current, so a read-only description
  // keeps being recompiled.
  ASSERT_TRUE(Load());
  EXPECT_FALSE(IsCurrentFile(CdPath(), LdsPath()));
}

} // namespace
} // namespace fendrel::config::test
