/*
 * Holds one export's settings, its shared TULDContext and the luminaire taken by AddLuminaire;
 * every New... object gets that same context. ULDText, ProjectFileName, SendToProject and SaveULD
 * all go through Taken, which fails before AddLuminaire. SendToProject checks the folder, holds an
 * advisory flock on it, compares creation times with a .uld of the same name, then writes
 * atomically.
 */
#include "platform/dialux/ULDCreator.h"

#include "platform/SafeFile.h"
#include "platform/dialux/ULDError.h"
#include "platform/dialux/ULDWriter.h"

#include <QChar>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace fendrel::platform::dialux {

namespace fs = std::filesystem;

namespace {

// The project folder's lock, held while a luminaire is written into it: a second sender
// (another export, the lighting-design program reading the folder) finds the folder in use.
// The lock is taken on the folder itself, so the project holds nothing but its luminaires.
class TProjectLock {
public:
  // A failed open leaves fd_ at -1, and a refused non-blocking lock closes the descriptor, so Held
  // is false in both cases and nothing waits.
  explicit TProjectLock(const fs::path &folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TProjectLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  TProjectLock(const TProjectLock &) = delete;
  TProjectLock &operator=(const TProjectLock &) = delete;
  bool Held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Every character other than a letter, a digit, ".", "-" or "_" becomes "_".
std::string PlainFileName(const std::string &text) {
  const QString in = QString::fromStdString(text);
  QString out;
  out.reserve(in.size());
  for (QChar c : in) {
    // Each UTF-16 unit is tested, so a character outside the basic plane becomes "__", while
    // accented letters stay. Example: "Maker 1" + "_" + "A/12" gives "Maker_1_A_12".
    const bool keep = !c.isSurrogate() && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_');
    out.append(keep ? c : QChar(u'_'));
  }
  return out.toStdString();
}

} // namespace

TULDCreator::TULDCreator(TULDCreatorSettings settings)
    : settings_(std::move(settings)), context_(std::make_shared<TULDContext>(settings_.EmbedRoots)) {
  if (!settings_.Clock) settings_.Clock = [] { return std::chrono::system_clock::now(); };
}

std::shared_ptr<TULDLuminaire> TULDCreator::NewLuminaire() {
  // The clock is read once here; that moment is what SendToProject compares with the time recorded
  // in an existing file.
  return std::make_shared<TULDLuminaire>(context_, settings_.Clock());
}

std::shared_ptr<TULDDataItem> TULDCreator::NewDataItem() { return std::make_shared<TULDDataItem>(context_); }

std::shared_ptr<TULDLightEmittingObj> TULDCreator::NewLightEmittingObj() {
  return std::make_shared<TULDLightEmittingObj>(context_);
}

void TULDCreator::AddLuminaire(const std::shared_ptr<TULDLuminaire> &luminaire) {
  if (!luminaire) throw EULDError("AddLuminaire: no luminaire given");
  // Objects of one luminaire must share this context so each source file is read, and embedded,
  // once.
  if (luminaire->Context() != context_.get())
    throw EULDError("AddLuminaire: the luminaire was made by another creator");
  luminaire_ = luminaire;
}

const TULDLuminaire &TULDCreator::Taken(const char *operation) const {
  if (!luminaire_) throw EULDError(fmt::format("{}: no luminaire added (AddLuminaire)", operation));
  return *luminaire_;
}

std::string TULDCreator::ULDText() const { return WriteUldDocument(Taken("ULDText")); }

std::string TULDCreator::ProjectFileName() const {
  const TULDLuminaire &luminaire = Taken("ProjectFileName");
  return PlainFileName(luminaire.Manufacturer() + "_" + luminaire.ArticleCodes().Get(0)) + ".uld";
}

int TULDCreator::SendToProject() {
  const TULDLuminaire &luminaire = Taken("SendToProject");
  const fs::path &folder = settings_.ProjectFolder;
  std::error_code ec;
  // The checks run in a fixed order: a missing folder answers 4 before access is tried, and a
  // luminaire without data items answers 6 only once the lock is held.
  if (folder.empty() || !fs::is_directory(folder, ec)) return uldNoProject;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return uldProjectInUse;
  TProjectLock lock(folder);
  if (!lock.Held()) return uldProjectInUse;
  if (luminaire.DataItems().empty()) return uldNoDataItem;

  const fs::path target = folder / ProjectFileName();
  int written = uldSentNew;
  // symlink_status does not follow links: a link with the target's name counts as present and is
  // not read, so it is overwritten and the answer is 2.
  if (fs::exists(fs::symlink_status(target, ec))) {
    written = uldSentOverwrote;
    std::string existing;
    if (fs::is_regular_file(fs::symlink_status(target, ec)) && ReadWholeFile(target, existing)) {
      const auto recorded = ReadUldCreationTime(existing);
      // A luminaire whose moment cannot be read is taken as older: the project folder is ours.
      if (recorded && *recorded >= luminaire.CreatedAt()) return uldSentKeptNewer;
    }
  }
  // The lock lives until return, so the write happens while other flock users are kept out.
  if (!WriteFileAtomically(target, WriteUldDocument(luminaire))) return uldWriteFailed;
  return written;
}

void TULDCreator::SaveULD(const std::string &file) {
  const TULDLuminaire &luminaire = Taken("SaveULD");
  if (file.empty()) throw EULDError("SaveULD: no file name given");
  const std::string document = WriteUldDocument(luminaire);
  std::string reason;
  if (!WriteFileAtomically(fs::path(file), document, reason)) throw EULDWriteError(file, reason);
}

} // namespace fendrel::platform::dialux
