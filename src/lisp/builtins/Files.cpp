// Text-file built-ins: open, close, read-line, read-char, write-char, Write-line and load.
// Formulas come from the catalogue database, so the files they name are confined to the data
// home, the catalogue folders and the temporary folder. Files are read honouring a byte-order
// mark, as UTF-8 otherwise, and a line that is not valid UTF-8 as Windows-1252; they are
// written as UTF-8.
//
// An open file lives in a FILE cell of the result pool. Copies of the cell (a variable bound to
// it, a list holding it) share one reference-counted file: it is closed by `close` or when the
// last copy is freed.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/ConfinedPath.h"
#include "lisp/builtins/Primitives.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace fendrel::lisp::builtins {

namespace {

namespace fs = std::filesystem;

constexpr TBvTypeSet kFileType = TypeBit(TBvCellType::File);
constexpr TBvTypeSet kNameTypes = TypeBit(TBvCellType::Str) | TypeBit(TBvCellType::Sym);

constexpr std::uint8_t kModeClosed = 0;
constexpr std::uint8_t kModeRead = 1;
constexpr std::uint8_t kModeWrite = 2;
constexpr std::uint8_t kModeAppend = 3;

// The platform's input-output error; the evaluator reports it as any other fault.
class EBvInOutError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseInOutError(int code) {
  switch (code) {
  case ENOENT:
    throw EBvInOutError("File not found");
  case EACCES:
  case EPERM:
  case EISDIR:
    throw EBvInOutError("File access denied");
  case ENOSPC:
    throw EBvInOutError("Disk full");
  case EMFILE:
  case ENFILE:
    throw EBvInOutError("Too many open files");
  default:
    throw EBvInOutError("I/O error " + std::to_string(code));
  }
}

// The system's numbers for a file that is not open, not open for input, not open for output.
constexpr int kNotOpen = 103;
constexpr int kNotForInput = 104;
constexpr int kNotForOutput = 105;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool HasUtf16Bom(std::string_view bytes) {
  return bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF");
}

// Loads nested deeper than this (a file that loads itself) fail instead of exhausting the stack.
constexpr int kMaxLoadNesting = 64;
thread_local int g_loadNesting = 0;

class TLoadNesting {
public:
  explicit TLoadNesting(const TBvCell *name) {
    if (g_loadNesting >= kMaxLoadNesting) RaiseLispError(msg::kException, name);
    ++g_loadNesting;
  }
  ~TLoadNesting() { --g_loadNesting; }
  TLoadNesting(const TLoadNesting &) = delete;
  TLoadNesting &operator=(const TLoadNesting &) = delete;
};

// The open text file of a FILE cell.
class TBvLispFile final : public TBvFileState {
public:
  TBvLispFile(const fs::path &path, std::uint8_t mode) : mode_(mode) {
    errno = 0;
    if (mode == kModeRead) {
      in_.open(path, std::ios::binary);
      if (!in_) RaiseInOutError(errno ? errno : ENOENT);
      SkipByteOrderMark();
    } else {
      out_.open(path, std::ios::binary | (mode == kModeAppend ? std::ios::app : std::ios::trunc));
      if (!out_) RaiseInOutError(errno ? errno : EACCES);
    }
  }

  void Close() {
    if (out_.is_open()) out_.close();
    if (in_.is_open()) in_.close();
    utf16Text_.reset();
    mode_ = kModeClosed;
  }

  // The next line, or nothing at the end of the file.
  std::optional<std::string> ReadLine() {
    if (mode_ == kModeClosed) RaiseInOutError(kNotOpen);
    if (mode_ != kModeRead) RaiseInOutError(kNotForInput);
    std::string line;
    if (utf16Text_) {
      std::string_view rest = std::string_view(*utf16Text_).substr(utf16Pos_);
      if (rest.empty()) return std::nullopt;
      const std::size_t end = rest.find('\n');
      line.assign(rest.substr(0, end));
      utf16Pos_ += end == std::string_view::npos ? rest.size() : end + 1;
    } else {
      if (in_.peek() == std::char_traits<char>::eof()) return std::nullopt;
      std::getline(in_, line);
      if (in_.bad()) RaiseInOutError(EIO);
      line = platform::DecodeTextLine(line);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  void WriteLine(std::string_view text) {
    if (mode_ == kModeClosed) RaiseInOutError(kNotOpen);
    if (mode_ == kModeRead) RaiseInOutError(kNotForOutput);
    errno = 0;
    out_ << text << '\n';
    out_.flush();
    if (!out_) RaiseInOutError(errno ? errno : EIO);
  }

private:
  void SkipByteOrderMark() {
    char head[3] = {};
    in_.read(head, 3);
    const std::string_view bytes(head, static_cast<std::size_t>(in_.gcount()));
    in_.clear();
    if (HasUtf16Bom(bytes)) {
      // UTF-16 files are small formula files: decoded once, served line by line.
      in_.seekg(0);
      std::string all((std::istreambuf_iterator<char>(in_)), std::istreambuf_iterator<char>());
      utf16Text_ = platform::DecodeTextBytes(all);
      return;
    }
    in_.seekg(bytes == kUtf8Bom ? 3 : 0);
  }

  std::ifstream in_;
  std::ofstream out_;
  std::optional<std::string> utf16Text_;
  std::size_t utf16Pos_ = 0;
  std::uint8_t mode_;
};

// The open file of a FILE argument.
TBvLispFile &FileOf(TBvCell *cell) {
  auto *file = dynamic_cast<TBvLispFile *>(cell->FileState());
  if (!file) RaiseInOutError(kNotOpen);
  return *file;
}

// The first character of a text (UTF-8), empty for an empty text.
std::string FirstCharacter(const std::string &text) { return platform::Utf8Left(text, 1); }

} // namespace

TBvCell *Open(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("OPEN", args, {2});
  TBvCell *name = Eval(ArgAt(args, 0));
  CheckOperandType("OPEN", name, args, kNameTypes);
  const std::string fileName = name->Text;
  TBvCell *modeValue = Eval(ArgAt(args, 1));
  CheckOperandType("OPEN", modeValue, args, kNameTypes);
  const std::string modeText = platform::AsciiUpper(modeValue->AsString());
  std::uint8_t mode = kModeClosed;
  if (modeText == "R")
    mode = kModeRead;
  else if (modeText == "W")
    mode = kModeWrite;
  else if (modeText == "A")
    mode = kModeAppend;
  else
    RaiseLispError(msg::kOpenBadMode, modeValue);
  const std::optional<fs::path> path = ConfinedPath(fileName);
  if (!path) RaiseLispError(mode == kModeRead ? msg::kFileNotFound : msg::kOpenBadMode, name);
  std::error_code ec;
  if (mode == kModeRead && !fs::is_regular_file(*path, ec)) RaiseLispError(msg::kFileNotFound, name);
  auto file = std::make_shared<TBvLispFile>(*path, mode);
  // The cell is a result: it leaves with the evaluation unless a variable keeps a copy.
  TBvCell *cell = core.CMM().NewResultCell(TBvCellType::File);
  cell->Text = fileName;
  cell->SetFileMode(mode);
  cell->SetFileState(std::move(file));
  return cell;
}

TBvCell *Close(TBvLispCore &, TBvCell *args) {
  CheckArgCountIn("CLOSE", args, {1});
  TBvCell *cell = Eval(args->Car());
  CheckOperandType("CLOSE", cell, args, kFileType);
  if (auto *file = dynamic_cast<TBvLispFile *>(cell->FileState())) file->Close();
  cell->SetFileMode(kModeClosed);
  return TCell();
}

TBvCell *ReadLine(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("READ-LINE", args, {1});
  TBvCell *cell = Eval(args->Car());
  CheckOperandType("READ-LINE", cell, args, kFileType);
  std::optional<std::string> line = FileOf(cell).ReadLine();
  if (!line) return nullptr;
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  result->Text = std::move(*line);
  return result;
}

TBvCell *ReadChar(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("READ-CHAR", args, {1});
  TBvCell *cell = Eval(args->Car());
  CheckOperandType("READ-CHAR", cell, args, kFileType);
  return core.CMM().NewResultCell(TBvCellType::Str);
}

TBvCell *WriteChar(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("WRITE-CHAR", args, {1, 2});
  if (!args->Cdr()) {
    TBvCell *value = Eval(args->Car());
    core.Print(FirstCharacter(AsString(value)));
    return value;
  }
  TBvCell *cell = Eval(ArgAt(args, 0));
  CheckOperandType("WRITE-CHAR", cell, args, kFileType);
  TBvCell *str = Eval(ArgAt(args, 1));
  CheckOperandType("WRITE-CHAR", str, args, kStringTypes);
  FileOf(cell).WriteLine(FirstCharacter(str->AsString()));
  return str;
}

TBvCell *WriteLine(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("WRITE-LINE", args, {1, 2});
  if (!args->Cdr()) {
    TBvCell *value = Eval(args->Car());
    core.Print(ToQuotedString(value));
    return value;
  }
  TBvCell *str = Eval(ArgAt(args, 0));
  CheckOperandType("WRITE-LINE", str, args, kStringTypes);
  TBvCell *cell = Eval(ArgAt(args, 1));
  CheckOperandType("WRITE-LINE", cell, args, kFileType);
  FileOf(cell).WriteLine(str->AsString());
  return str;
}

TBvCell *Load(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("LOAD", args, {1});
  TBvCell *name = Eval(args->Car());
  CheckOperandType("LOAD", name, args, kStringTypes);
  const std::optional<fs::path> path = ConfinedPath(name->AsString());
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) RaiseLispError(msg::kFileNotFound, name);
  std::string bytes;
  if (!platform::ReadWholeFile(*path, bytes)) RaiseInOutError(errno ? errno : EIO);
  TLoadNesting nesting(name);
  // Inside an evaluation the load's collection only unlinks cells; they are destroyed when the
  // outermost evaluation ends, so the caller's parse tree and values stay readable.
  return core.LoadString(platform::DecodeTextBytes(bytes));
}

} // namespace fendrel::lisp::builtins

namespace fendrel::lisp {

std::optional<std::filesystem::path> ConfinedPath(const std::string &name) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  const std::filesystem::path path =
      platform::CanonicalOrSelf(platform::ResolveWinPath(name, platform::DataHome()));
  if (!platform::IsInsideAllowedRoots(path)) return std::nullopt;
  // The canonical form has followed every link that leads somewhere; one still in the name
  // leads to a file not there yet, which a write would create wherever the link points.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return std::nullopt;
  return path;
}

} // namespace fendrel::lisp
