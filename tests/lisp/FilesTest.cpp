// The file built-ins and load, on real files in a temporary data home: encodings, modes, the
// confinement to the allowed folders, the lifetime of open files, and collections that run in
// the middle of an evaluation. The lifetime cases are meant to run under AddressSanitizer.
#include "BuiltinCases.h"

#include "platform/Folders.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fendrel::lisp::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Open descriptors of this process: shows whether a file was really closed.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
    ++n;
  return n;
}

class FilesTest : public CaseTableFixture {
protected:
  FilesTest() {
    fs::create_directories(home());
    fs::create_directories(dir / "temp");
    fs::create_directories(dir / "catalogue");
    fs::create_directories(dir / "outside");
    platform::SetDataHome(home());
    platform::SetOwnTempFolder(dir / "temp");
    platform::ClearAllowedFileRoots();
    platform::AddAllowedFileRoot(dir / "catalogue");
  }
  fs::path home() const { return dir / "home"; }

  fendrel::test::TempDir dir;
};

TEST_F(FilesTest, WriteAppendAndReadBack) {
  Check({
      {R"((setq f (open "notes.txt" "w")))", "NOTES.TXT"},
      {R"((write-line "héllo" f))", "héllo"},
      {R"((write-char f "xyz"))", "xyz"},
      {R"((close f))", "T"},
      {R"((setq f (open "notes.txt" 'a)))", "NOTES.TXT"},
      {R"((write-line "end" f))", "end"},
      {R"((close f))", "T"},
  });
  EXPECT_EQ(ReadBytes(home() / "notes.txt"), "héllo\nx\nend\n");
  Check({
      {R"((setq f (open "NOTES.TXT" "R")))", "NOTES.TXT"}, // letter case is looked up
      {R"((read-char f))", ""},
      {R"((read-line f))", "héllo"},
      {R"((read-line f))", "x"},
      {R"((read-line f))", "end"},
      {R"((read-line f))", "nil"},
      {R"((write-line "more" f))", "", "Errore di eccezione"}, // open for reading only
      {R"((close f))", "T"},
      {R"((read-line f))", "", "Errore di eccezione"}, // closed
  });
}

TEST_F(FilesTest, ArgumentsAndModes) {
  WriteBytes(home() / "a.txt", "1\n");
  Check({
      {R"((open "missing.txt" "r"))", "", "File non trovato", "\"missing.txt\""},
      {R"((open "a.txt" "q"))", "", "OPEN : Parametro errato", "\"q\""},
      {R"((open "a.txt"))", "", "OPEN:numero di argomenti errato : \"(\"a.txt\")\""},
      {R"((open 1 "r"))", "", "OPEN:Operando 1 non valido in (1 \"r\")"},
      {R"((close "a.txt"))", "", "CLOSE:Operando \"a.txt\" non valido in (\"a.txt\")"},
      {R"((read-line 5))", "", "READ-LINE:Operando 5 non valido in (5)"},
      {R"((write-line (open "a.txt" "r") "x"))", "",
       "WRITE-LINE:Operando A.TXT non valido in ((OPEN \"a.txt\" \"r\") \"x\")"},
      {R"((write-char "x" (open "a.txt" "r")))", "",
       "WRITE-CHAR:Operando \"x\" non valido in (\"x\" (OPEN \"a.txt\" \"r\"))"},
      {R"((load "missing.lsp"))", "", "File non trovato", "\"missing.lsp\""},
      {R"((open "a.txt" 'q))", "", "OPEN : Parametro errato", "Q"},
      {R"((load 'x))", "", "LOAD:Operando X non valido in ((QUOTE X))", "<none>"},
  });
  // Back-slashes are separators; a relative name is taken against the data home.
  fs::create_directories(home() / "Lds");
  Check({{R"((setq f (open "lds\out.txt" "w")) (write-line "z" f) (close f))", "T"}});
  EXPECT_EQ(ReadBytes(home() / "Lds" / "out.txt"), "z\n");
}

TEST_F(FilesTest, EncodingsOfTheFilesRead) {
  WriteBytes(home() / "bom.txt", "\xEF\xBB\xBF"
                                 "abc\nd\r\n");
  WriteBytes(home() / "mixed.txt", "caf\xE9\npi\xC3\xB9\n");
  // UTF-16LE with a byte-order mark: "ok" line feed "è".
  WriteBytes(home() / "wide.txt", std::string("\xFF\xFEo\0k\0\n\0\xE8\0", 10));
  Check({
      {R"((setq f (open "bom.txt" "r")) (read-line f))", "abc"},
      {R"((read-line f))", "d"},
      {R"((setq f (open "mixed.txt" "r")) (read-line f))", "café"},
      {R"((read-line f))", "più"},
      {R"((setq f (open "wide.txt" "r")) (read-line f))", "ok"},
      {R"((read-line f))", "è"},
      {R"((read-line f))", "nil"},
  });
  WriteBytes(home() / "rules.lsp",
             "; a rule file in the old code page\n(setq s \"prezzo \x80\")\n(strcat s \"!\")");
  Check({{R"((load "rules.lsp"))", "prezzo €!"}});
  WriteBytes(home() / "rules8.lsp", "\xEF\xBB\xBF(setq s8 \"più\") (strlen s8)");
  Check({{R"((load "rules8.lsp"))", "3"}});
}

TEST_F(FilesTest, OnlyTheAllowedFoldersAreReachable) {
  WriteBytes(dir / "outside" / "secret.txt", "secret\n");
  WriteBytes(dir / "catalogue" / "list.txt", "from the catalogue\n");
  WriteBytes(dir / "temp" / "work.lsp", "(strcat \"from the temp folder\")");
  fs::create_directory_symlink(dir / "outside", home() / "link");
  // A link to a file not there yet: writing through it would create the file outside.
  fs::create_symlink(dir / "outside" / "planted.txt", home() / "planted.txt");
  const std::string outside = (dir / "outside" / "secret.txt").string();
  const std::string catalogue = (dir / "catalogue" / "list.txt").string();
  const std::string temp = (dir / "temp" / "work.lsp").string();
  Check({
      {("(open \"" + outside + "\" \"r\")").c_str(), "", "File non trovato"},
      {R"((open "../outside/secret.txt" "r"))", "", "File non trovato"},
      {R"((open "link/secret.txt" "r"))", "", "File non trovato"},
      {R"((open "..\outside\new.txt" "w"))", "", "OPEN : Parametro errato"},
      {R"((open "link/new.txt" "a"))", "", "OPEN : Parametro errato"},
      {R"((open "planted.txt" "w"))", "", "OPEN : Parametro errato"},
      {R"((open "planted.txt" "a"))", "", "OPEN : Parametro errato"},
      {R"((open "/etc/passwd" "r"))", "", "File non trovato"},
      {("(load \"" + outside + "\")").c_str(), "", "File non trovato"},
      {R"((load "link/secret.txt"))", "", "File non trovato"},
      {("(read-line (open \"" + catalogue + "\" \"r\"))").c_str(), "from the catalogue"},
      {("(load \"" + temp + "\")").c_str(), "from the temp folder"},
      {R"((open (strcat "notes" (chr 256) "/../../outside/secret.txt") "r"))", "", "File non trovato"},
  });
  EXPECT_FALSE(fs::exists(dir / "outside" / "new.txt"));
  EXPECT_FALSE(fs::exists(dir / "outside" / "planted.txt"));
  EXPECT_EQ(ReadBytes(dir / "outside" / "secret.txt"), "secret\n");
}

// Copies of a FILE cell share one file: writes through any copy land in it, close closes it
// for all, and the descriptor goes with the last copy.
TEST_F(FilesTest, CopiesShareOneFileClosedWithTheLastCopy) {
  const int before = OpenDescriptors();
  Run(R"((setq f (open "shared.txt" "w")) (setq g f))");
  EXPECT_EQ(OpenDescriptors(), before + 1);
  Check({
      {R"((write-line "one" g))", "one"},
      {R"((write-line "two" f))", "two"},
      {R"((close f))", "T"},
      {R"((write-line "three" g))", "", "Errore di eccezione"},
  });
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(ReadBytes(home() / "shared.txt"), "one\ntwo\n");

  // A shallow copy (as lists and host functions make them) shares the file too.
  TBvCell *file = core.EvalString(R"((open "shared.txt" "r"))");
  ASSERT_NE(file, nullptr);
  auto copy = TBvCell::Create(TBvCellType::Nil);
  copy->AssignFrom(file);
  EXPECT_EQ(copy->FileState(), file->FileState());
  EXPECT_EQ(copy->FileMode(), 1);
  Run("(+ 1 2)");
  EXPECT_EQ(OpenDescriptors(), before + 1);
  copy.reset();
  EXPECT_EQ(OpenDescriptors(), before);

  // Never closed: the result cell goes with the next evaluation, the variables' copies when
  // they are rebound and swept.
  Run(R"((open "shared.txt" "r"))");
  EXPECT_EQ(OpenDescriptors(), before + 1);
  Run("(+ 1 2)");
  EXPECT_EQ(OpenDescriptors(), before);
  Run(R"((setq f (open "shared.txt" "r")) (setq g f))");
  EXPECT_EQ(OpenDescriptors(), before + 1);
  Run("(setq f nil)");
  core.GC();
  EXPECT_EQ(OpenDescriptors(), before + 1); // g still holds it
  Check({{"(read-line g)", "one"}});
  Run("(setq g 0)");
  core.GC();
  EXPECT_EQ(OpenDescriptors(), before);
}

// gc and load collect in the middle of an evaluation: the values and parse trees the running
// evaluation still holds stay valid until it ends.
TEST_F(FilesTest, CollectionsInsideAnEvaluationWaitForItsEnd) {
  WriteBytes(home() / "sub.lsp", "(setq z 5) (setq tmp \"x\") (setq tmp 1) (gc) (strcat \"loaded\")");
  Check({
      // A result-pool value held by = while gc runs.
      {R"((= (strcat "a" "b") (progn (gc) "ab")))", "T"},
      // A variable's old value, garbage once rebound, held while gc sweeps.
      {R"((= (progn (setq v "abc") v) (progn (setq v 1) (gc) "abc")))", "T"},
      // load drops the parse cache, the tree of the progn included, while the progn runs.
      {R"((progn (setq y 1) (load "sub.lsp") (strcat "after" (itoa z))))", "after5"},
      {R"((= (strcat "p" "q") (progn (load "sub.lsp") "pq")))", "T"},
      {R"((defun g (a) (load "sub.lsp") (strcat a (itoa z))) (g "z="))", "z=5"},
      {R"((load "sub.lsp"))", "loaded"},
  });
  EXPECT_EQ(Cmm().DeferredCount(), 0u);
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(FilesTest, FileThatLoadsItselfIsAnErrorNotACrash) {
  WriteBytes(home() / "self.lsp", "(load \"self.lsp\")");
  errors.clear();
  core.EvalString(R"((load "self.lsp"))");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().message, "Errore di eccezione");
  Check({{R"((strcat "still" " fine"))", "still fine"}});
}

} // namespace
} // namespace fendrel::lisp::test
