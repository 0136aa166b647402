// The photometric files of the demo luminaires: each .ldt is the SOURCE_n.LDT the export
// embeds in the .uld but for what a file on its own needs (its name, the length along C0, an
// upward source turned over), each .ies agrees with it (both checkers, full sphere, flux); the export's
// state and a following export are as without the command; existing files are replaced only
// after one confirmation; an unwritable folder, a full disk and a configuration without
// photometry leave the folder's earlier files as they were.
#include "IesAgreement.h"
#include "ProductExportFixture.h"

#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "export/ExportContext.h"
#include "export/ExportDriver.h"
#include "export/IesWriter.h"
#include "export/PhotometricFiles.h"
#include "export/SourceLdtFiles.h"
#include "graphics/geometry/Matrices.h"
#include "photometry/InstanceStore.h"
#include "support/EndedProcess.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

// The files embedded in a .uld, by name (an independent read of its XML).
std::map<std::string, std::string> EmbeddedFiles(const fs::path &uld) {
  std::map<std::string, std::string> files;
  QFile file(QString::fromStdString(uld.string()));
  if (!file.open(QIODevice::ReadOnly)) return files;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"file") {
      const std::string name = xml.attributes().value("name").toString().toStdString();
      const QByteArray data = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1());
      files[name] = data.toStdString();
    }
  }
  return files;
}

// The lines of an EULUMDAT file's bytes without their CR LF; a last line without one counts.
std::vector<std::string> CrLfLines(const std::string &bytes) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0, end; pos < bytes.size(); pos = end + 2) {
    end = bytes.find("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(pos, end - pos));
  }
  return lines;
}

// Every regular file of a folder (hidden ones too) with its bytes.
std::map<std::string, std::string> FolderFiles(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(folder)) {
    std::string bytes;
    platform::ReadWholeFile(entry.path(), bytes);
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

// Whether two folders' files are the same, naming the first name that differs (the files are
// too long to print whole).
::testing::AssertionResult SameFiles(const std::map<std::string, std::string> &actual,
                                     const std::map<std::string, std::string> &expected) {
  for (const auto &[name, bytes] : actual) {
    const auto other = expected.find(name);
    if (other == expected.end()) return ::testing::AssertionFailure() << name << " should not be there";
    if (other->second != bytes) return ::testing::AssertionFailure() << name << " holds other bytes";
  }
  for (const auto &[name, bytes] : expected)
    if (!actual.count(name)) return ::testing::AssertionFailure() << name << " is missing";
  return ::testing::AssertionSuccess();
}

// A small tmpfs mounted on a folder while the guard lives (root with mount rights only).
class TScopedTmpfs {
public:
  TScopedTmpfs(const fs::path &where, const char *options) : where_(where) {
    fs::create_directories(where);
    mounted_ = ::geteuid() == 0 && std::system(("mount -t tmpfs -o " + std::string(options) + " tmpfs '" +
                                                where.string() + "' 2>/dev/null")
                                                   .c_str()) == 0;
  }
  ~TScopedTmpfs() {
    if (mounted_) std::system(("umount '" + where_.string() + "' 2>/dev/null").c_str());
  }
  TScopedTmpfs(const TScopedTmpfs &) = delete;
  TScopedTmpfs &operator=(const TScopedTmpfs &) = delete;
  bool Mounted() const { return mounted_; }
  bool Remount(const char *options) {
    return mounted_ &&
           std::system(("mount -o remount," + std::string(options) + " '" + where_.string() + "' 2>/dev/null")
                           .c_str()) == 0;
  }

private:
  fs::path where_;
  bool mounted_ = false;
};

class PhotometricFilesTest : public IesAgreement<ProductExportFixture> {
protected:
  void SetUp() override {
    ProductExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    core::ProgramSettings().ConfCode = "DEFAULT";
    core::ProgramSettings().TargetUldPath.clear();
    out = dir / "photometric";
    fs::create_directories(out);
  }

  // The luminaire as the export button leaves it before an export.
  bool Prepare(const std::string &aggregate, const std::string &body) {
    if (!Load(aggregate)) return false;
    config::Aggregate().Header().transform = geometry::IdentityMatrix4;
    photometry::InstPreparePrimaryWorkInstance();
    photometry::InstPrepareSecondaryWorkInstance();
    window.body = window.line = body;
    window.box = {-600, -40, -30, 600, 40, 0};
    return true;
  }

  TPhotometricFilesResult Save(const fs::path &folder, bool replace = true) {
    TPhotometricFilesRequest request;
    request.folder = folder.string();
    request.issueDate = "2026-12-14";
    request.confirmReplace = [this, replace](const std::vector<std::string> &existing) {
      asked.push_back(existing);
      return replace;
    };
    request.write = write;
    request.rename = rename;
    core::ScopedLogCapture quiet;
    return SavePhotometricFiles(request);
  }

  // Whether the source in export slot n shines upward.
  static bool SlotShinesUpward(int n) {
    const std::vector<int> &slotOf = ExportContext().SourceSlots;
    for (std::size_t s = 1; s < slotOf.size(); ++s)
      if (slotOf[s] == n) return SourceShinesUpward(config::Aggregate().Source(static_cast<int>(s)));
    return false;
  }

  // The loose file of a side lit by one source against the .uld's: lines 9 and 10 name the
  // luminaire, the side and its article (as the IES file does), line 11 the loose file, the
  // luminaire's length is its side's body, not shorter than the .uld's, and the luminous area's
  // length and width are the .uld's or exchanged so that the length is the larger, and an
  // upward source's downward share is the .uld's upward one (its block is the turned-over
  // curve, which the writer's tests check point by point); every other header line is the same,
  // and so is the rest of a source that is not turned over.
  static void ExpectLooseFileOf(const std::string &loose, const std::string &uld, const std::string &name,
                                bool upward) {
    const std::vector<std::string> a = CrLfLines(loose), b = CrLfLines(uld);
    ASSERT_EQ(a.size(), b.size()) << name;
    ASSERT_GT(a.size(), 42u) << name;
    std::string own = name;
    SanitizeLdtFileName(own);
    EXPECT_EQ(a[10], own) << name;
    const double uldLength = std::max(std::stod(b[12]), std::stod(b[13]));
    EXPECT_EQ(std::stod(a[13]), std::min(std::stod(b[12]), std::stod(b[13]))) << name;
    EXPECT_GE(std::stod(a[12]), uldLength) << name;
    const std::pair<std::string, std::string> l{a[15], a[16]}, u{b[15], b[16]};
    EXPECT_TRUE(l == u || (l.first == u.second && l.second == u.first)) << name << " line 16";
    EXPECT_GE(std::stod(l.first), std::stod(l.second)) << name << " line 16";
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i == 8 || i == 9 || i == 10 || i == 12 || i == 13 || i == 15 || i == 16) continue;
      if (upward && (i == 21 || i >= 32)) continue;
      EXPECT_EQ(a[i], b[i]) << name << " line " << i + 1;
    }
    if (upward) {
      EXPECT_NEAR(std::stod(a[21]), 100 - std::stod(b[21]), 1.0) << name;
    }
  }

  fs::path out;
  std::vector<std::vector<std::string>> asked;
  std::function<ssize_t(int, const void *, std::size_t)> write;
  std::function<int(const char *, const char *)> rename;
};

const struct {
  const char *aggregate, *body;
} kDemoLuminaires[] = {{"FEN24RB", "FN24"}, {"FEN24ST", "FN24"}, {"FEN24EX", "FE24"}};

// Each side of the demo luminaires as they start is lit by one source: each .ldt is the .uld's
// SOURCE_n.LDT but for its names, the length and width the .uld's
// file exchanges and, for an upward source, the distribution turned over; each .ies passes the
// checker and agrees with it over the full sphere; the export's state is as before and a
// following export writes what it wrote without the command.
TEST_F(PhotometricFilesTest, TheDemoLuminairesFilesMatchTheExportAndAgree) {
  for (const auto &demo : kDemoLuminaires) {
    SCOPED_TRACE(demo.aggregate);
    ASSERT_TRUE(Prepare(demo.aggregate, demo.body));
    // The first export after loading brings the attribute values up to date; from the second
    // on, each export writes the same file.
    SendToProject();
    const fs::path before = SendToProject();
    ASSERT_FALSE(before.empty());
    std::string uldBefore;
    ASSERT_TRUE(platform::ReadWholeFile(before, uldBefore));
    const std::map<std::string, std::string> embedded = EmbeddedFiles(before);
    const int sources = ExportContext().SourceCount;
    ASSERT_GE(sources, 1);
    const std::map<std::string, std::string> temporary = FolderFiles(ExportTempFolder());
    const std::string exportName = ExportContext().ExportName;

    for (const auto &entry : fs::directory_iterator(out))
      fs::remove(entry.path());
    const TPhotometricFilesResult result = Save(out);
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    EXPECT_TRUE(result.skipped.empty());
    ASSERT_EQ(result.files.size(), 2u * static_cast<std::size_t>(sources));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(FolderFiles(out).size(), result.files.size()); // no temporary file left

    for (int n = 1; n <= sources; ++n) {
      const std::string ldt = result.files[static_cast<std::size_t>(2 * (n - 1))];
      const std::string ies = result.files[static_cast<std::size_t>(2 * n - 1)];
      EXPECT_EQ(ldt.substr(ldt.size() - 6), "_" + std::to_string(n) + ".ldt");
      EXPECT_EQ(ies.substr(0, ies.size() - 4), ldt.substr(0, ldt.size() - 4));
      std::string bytes;
      ASSERT_TRUE(platform::ReadWholeFile(out / ldt, bytes));
      const std::string source = "SOURCE_" + std::to_string(n) + ".LDT";
      ASSERT_EQ(embedded.count(source), 1u) << source;
      ExpectLooseFileOf(bytes, embedded.at(source), ldt, SlotShinesUpward(n));

      const TLdtGrid grid = GridOf(Lines((out / ldt).string()));
      ExpectAgreement((out / ldt).string(), (out / ies).string(), grid.cs, grid.gs, grid.scale, ldt);
      const std::vector<std::string> iesLines = Lines((out / ies).string());
      ASSERT_GE(iesLines.size(), 4u);
      EXPECT_EQ(iesLines[3], "[ISSUEDATE] 2026-12-14");
    }

    // Nothing of the export changed: its temporary files, the window's codes, and the next
    // export's file.
    EXPECT_EQ(FolderFiles(ExportTempFolder()), temporary);
    EXPECT_EQ(window.body, demo.body);
    EXPECT_EQ(window.line, demo.body);
    const fs::path after = SendToProject();
    std::string uldAfter;
    ASSERT_TRUE(platform::ReadWholeFile(after, uldAfter));
    EXPECT_TRUE(uldAfter == uldBefore) << "the export after the command differs";
  }
}

// Files of the same names are replaced only after one confirmation for the whole set; "no"
// keeps them all.
TEST_F(PhotometricFilesTest, ExistingFilesAreReplacedAfterOneConfirmation) {
  ASSERT_TRUE(Prepare("FEN24ST", "FN24"));
  const TPhotometricFilesResult first = Save(out);
  ASSERT_EQ(first.status, TPhotometricFilesStatus::Saved) << first.reason;
  EXPECT_TRUE(asked.empty());
  for (const std::string &name : first.files)
    EXPECT_EQ(Check((out / name).string()).front(), "ok") << name;
  for (const std::string &name : first.files)
    ASSERT_TRUE(platform::WriteFileAtomically(out / name, "earlier " + name));
  ASSERT_TRUE(platform::WriteFileAtomically(out / "other.txt", "not ours"));
  const std::map<std::string, std::string> earlier = FolderFiles(out);

  const TPhotometricFilesResult kept = Save(out, false);
  EXPECT_EQ(kept.status, TPhotometricFilesStatus::Cancelled);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], first.files);
  EXPECT_EQ(FolderFiles(out), earlier);

  const TPhotometricFilesResult replaced = Save(out, true);
  EXPECT_EQ(replaced.status, TPhotometricFilesStatus::Saved);
  EXPECT_EQ(asked.size(), 2u);
  const std::map<std::string, std::string> now = FolderFiles(out);
  EXPECT_EQ(now.size(), earlier.size());
  EXPECT_EQ(now.at("other.txt"), "not ours");
  for (const std::string &name : first.files) {
    EXPECT_NE(now.at(name), earlier.at(name)) << name;
    EXPECT_EQ(Check((out / name).string()).front(), "ok") << name;
  }
}

// A curve whose vertical angles type C cannot carry (0..120 here) keeps its .ldt and gets no
// .ies; the result says which and why.
TEST_F(PhotometricFilesTest, AnIesFileTypeCCannotCarryIsLeftOutAndSaidWhy) {
  Sql({"UPDATE FOTOSEZI SET \"Numero valori\" = 121 WHERE ART_Id = 1"});
  OpenModule();
  ASSERT_TRUE(Prepare("FEN24RB", "FN24"));
  const TPhotometricFilesResult result = Save(out);
  ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.reason;
  ASSERT_FALSE(result.skipped.empty());
  ASSERT_EQ(result.files.size(), result.skipped.size());
  for (std::size_t i = 0; i < result.files.size(); ++i) {
    const std::string &ldt = result.files[i];
    EXPECT_EQ(ldt.substr(ldt.size() - 4), ".ldt");
    EXPECT_EQ(Check((out / ldt).string()).front(), "ok") << ldt;
    EXPECT_EQ(result.skipped[i].fileName, ldt.substr(0, ldt.size() - 4) + ".ies");
    EXPECT_EQ(result.skipped[i].result, iesGammaRange);
    EXPECT_NE(result.skipped[i].reason.find("from 0 to 120"), std::string::npos) << result.skipped[i].reason;
  }
  EXPECT_EQ(FolderFiles(out).size(), result.files.size());
}

// A failure leaves no new or partial file and the earlier set as it was, and says which file
// and why.
TEST_F(PhotometricFilesTest, FailuresLeaveTheEarlierSet) {
  ASSERT_TRUE(Prepare("FEN24RB", "FN24"));
  const TPhotometricFilesResult names = Save(out);
  ASSERT_EQ(names.status, TPhotometricFilesStatus::Saved) << names.reason;
  ASSERT_GE(names.files.size(), 4u);

  // The earlier set in a folder: the first half of the names, so that the failing run has
  // both files to replace and new ones to add.
  const auto earlierSet = [&](const fs::path &folder) {
    for (std::size_t i = 0; i < names.files.size() / 2; ++i)
      EXPECT_TRUE(platform::WriteFileAtomically(folder / names.files[i], "earlier " + names.files[i]));
    return FolderFiles(folder);
  };

  // A full disk: a tmpfs too small for the set where the test may mount one, else writing
  // fails after the first file as on a full disk.
  for (const bool injected : {false, true}) {
    SCOPED_TRACE(injected ? "injected" : "tmpfs");
    const fs::path full = dir / (injected ? "full-injected" : "full-tmpfs");
    std::optional<TScopedTmpfs> tmpfs;
    if (!injected) {
      tmpfs.emplace(full, "size=12k");
      if (!tmpfs->Mounted()) continue;
    } else {
      fs::create_directories(full);
      int calls = 0;
      write = [calls](int fd, const void *data, std::size_t size) mutable -> ssize_t {
        if (++calls > 1) {
          errno = ENOSPC;
          return -1;
        }
        return ::write(fd, data, size);
      };
    }
    const std::map<std::string, std::string> earlier = earlierSet(full);
    const TPhotometricFilesResult result = Save(full);
    write = nullptr;
    EXPECT_EQ(result.status, TPhotometricFilesStatus::WriteFailed);
    EXPECT_FALSE(result.fileName.empty());
    EXPECT_EQ(result.reason, std::generic_category().message(ENOSPC));
    EXPECT_TRUE(result.files.empty());
    EXPECT_EQ(FolderFiles(full), earlier);
    // The earlier set is the test's own stand-in text, not files of the program's, which the
    // strict reader checks when the test ends.
    if (injected) fs::remove_all(full);
  }

  // A folder that refuses files: a read-only tmpfs, or (not root) a folder without write
  // permission.
  {
    const fs::path locked = dir / "locked";
    TScopedTmpfs tmpfs(locked, "size=1m");
    const std::map<std::string, std::string> earlier = earlierSet(locked);
    const bool readOnly = tmpfs.Mounted() ? tmpfs.Remount("ro") : ::geteuid() != 0;
    if (!tmpfs.Mounted() && readOnly) fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (readOnly) {
      const TPhotometricFilesResult result = Save(locked);
      EXPECT_EQ(result.status, TPhotometricFilesStatus::WriteFailed);
      EXPECT_EQ(result.fileName, names.files.front());
      EXPECT_FALSE(result.reason.empty());
      EXPECT_EQ(FolderFiles(locked), earlier);
      if (!tmpfs.Mounted()) fs::permissions(locked, fs::perms::owner_all);
    }
    // The earlier set is the test's own stand-in text, as above; a mounted tmpfs takes it along.
    if (!tmpfs.Mounted()) fs::remove_all(locked);
  }

  // A folder that is not there.
  const TPhotometricFilesResult missing = Save(dir / "no-such-folder");
  EXPECT_EQ(missing.status, TPhotometricFilesStatus::WriteFailed);
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

  // A configuration without photometry: no source gets a file.
  asked.clear();
  const std::map<std::string, std::string> earlier = FolderFiles(out);
  for (int s = 1; s < config::Aggregate().counts.sourceCount; ++s)
    config::Aggregate().Source(s).photometry = 0;
  const TPhotometricFilesResult none = Save(out);
  EXPECT_EQ(none.status, TPhotometricFilesStatus::NoPhotometry);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(FolderFiles(out), earlier);
}

// Interrupted between two renames, by a failure or by a kill, every name holds its old or its
// new file; a failure puts the old set back, and the next save removes what a killed one left.
// A folder at a name of the set is refused and stays where it is.
TEST_F(PhotometricFilesTest, EveryNameHoldsItsOldOrNewFileWhateverInterruptsTheSave) {
  ASSERT_TRUE(Prepare("FEN24RB", "FN24"));
  const TPhotometricFilesResult names = Save(out);
  ASSERT_EQ(names.status, TPhotometricFilesStatus::Saved) << names.reason;
  ASSERT_GE(names.files.size(), 4u);
  const std::map<std::string, std::string> fresh = FolderFiles(out);
  // The earlier set: the first half of the names, so that the save replaces some and adds some.
  const auto earlierSet = [&](const fs::path &folder) {
    fs::create_directories(folder);
    for (std::size_t i = 0; i < names.files.size() / 2; ++i)
      EXPECT_TRUE(platform::WriteFileAtomically(folder / names.files[i], "earlier " + names.files[i]));
    return FolderFiles(folder);
  };
  // The rename hook: the nth rename of a save does what act says instead.
  const auto failing = [](int nth, std::function<int()> act) {
    return [nth, act, calls = 0](const char *from, const char *to) mutable {
      return ++calls == nth ? act() : ::rename(from, to);
    };
  };

  for (int nth = 1; nth <= static_cast<int>(names.files.size()); ++nth) {
    SCOPED_TRACE("rename " + std::to_string(nth) + " fails");
    const fs::path folder = dir / ("failed-" + std::to_string(nth));
    const std::map<std::string, std::string> earlier = earlierSet(folder);
    rename = failing(nth, [] {
      errno = EIO;
      return -1;
    });
    const TPhotometricFilesResult result = Save(folder);
    rename = nullptr;
    EXPECT_EQ(result.status, TPhotometricFilesStatus::WriteFailed);
    EXPECT_EQ(result.reason, std::generic_category().message(EIO));
    EXPECT_TRUE(SameFiles(FolderFiles(folder), earlier));
    fs::remove_all(folder);
  }

  // Killed after the first new file took its name: the child saves, the test looks.
  const fs::path killed = dir / "killed";
  const std::map<std::string, std::string> earlier = earlierSet(killed);
  rename = failing(2, [] { return ::raise(SIGKILL); });
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Save(killed);
    ::_exit(3); // the kill never came
  }
  rename = nullptr;
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  std::map<std::string, std::string> after = FolderFiles(killed);
  std::size_t hidden = 0;
  for (const auto &[name, bytes] : after) {
    if (name.front() == '.') {
      ++hidden;
      continue;
    }
    ASSERT_EQ(fresh.count(name), 1u) << name;
    EXPECT_TRUE(bytes == fresh.at(name) || (earlier.count(name) && bytes == earlier.at(name)))
        << name << " holds neither its old nor its new file";
  }
  EXPECT_GT(hidden, 0u) << "the save was not killed midway";
  for (const auto &[name, bytes] : earlier)
    EXPECT_EQ(after.count(name), 1u) << name << " lost its file";
  // The next save into the folder takes the killed one's hidden names along; another
  // process's that still runs stay.
  const std::string running = "." + names.files[0] + ".part-" + std::to_string(::getppid()) + "-1";
  std::ofstream(killed / running) << "another save's";
  const TPhotometricFilesResult next = Save(killed);
  ASSERT_EQ(next.status, TPhotometricFilesStatus::Saved) << next.reason;
  after = FolderFiles(killed);
  EXPECT_EQ(after.at(running), "another save's");
  after.erase(running);
  EXPECT_TRUE(SameFiles(after, fresh));
  fs::remove_all(killed);

  // A folder at a name of the set.
  const fs::path taken = dir / "taken";
  earlierSet(taken);
  fs::create_directories(taken / names.files.back() / "inside");
  const std::map<std::string, std::string> before = FolderFiles(taken);
  asked.clear();
  const TPhotometricFilesResult refused = Save(taken);
  EXPECT_EQ(refused.status, TPhotometricFilesStatus::WriteFailed);
  EXPECT_EQ(refused.fileName, names.files.back());
  EXPECT_EQ(refused.reason, std::generic_category().message(EISDIR));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(SameFiles(FolderFiles(taken), before));
  EXPECT_TRUE(fs::is_directory(taken / names.files.back() / "inside"));
  fs::remove_all(taken);
}

// Each loose file names itself on line 11, also where the first source of its side is not the
// file's number: FEN24RB in an L of 2400 + 900 mm lights side 1 with the export's slots 1 and
// 3, its arm with slot 2 and side 2 with slot 4, in the files _1, _2 and _3. The luminaire
// file's own SOURCE_n.LDT keep their names.
TEST_F(PhotometricFilesTest, EachLooseFileNamesItselfAndTheLuminaireFilesKeepTheirNames) {
  ASSERT_TRUE(Load("FEN24RB"));
  {
    core::ScopedLogCapture quiet;
    config::RunGenerationLoop();
    for (const auto &[code, value] : {std::pair{"TOPOLOGIA", "L"}, {"LUNGH1", "2400"}, {"LUNGH2", "900"}}) {
      const int a = config::FindAttribute(code);
      ASSERT_GE(a, 1) << code;
      config::SetAttributeValue(a, value);
      config::RunGenerationLoop();
    }
  }
  PrepareAsTheWindowDoes();
  window.body = window.line = "FN24";
  window.box = {-600, -40, -30, 600, 40, 0};

  SendToProject(); // the first export after loading brings the attribute values up to date
  const fs::path uld = SendToProject();
  ASSERT_FALSE(uld.empty());
  const std::map<std::string, std::string> embedded = EmbeddedFiles(uld);
  // Side 1's two modules are the export's slots 1 and 3.
  config::TAggregateTables &t = config::Aggregate();
  const std::vector<int> &slotOf = ExportContext().SourceSlots;
  ASSERT_EQ(ExportContext().SourceCount, 4);
  std::map<int, int> elementOfSlot;
  for (std::size_t s = 1; s < slotOf.size(); ++s)
    if (slotOf[s] >= 1) elementOfSlot[slotOf[s]] = t.Source(static_cast<int>(s)).element;
  ASSERT_EQ(elementOfSlot.size(), 4u);
  EXPECT_EQ(elementOfSlot[1], elementOfSlot[3]);
  EXPECT_NE(elementOfSlot[4], elementOfSlot[1]);
  EXPECT_NE(elementOfSlot[4], elementOfSlot[2]);
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "SOURCE_" + std::to_string(n) + ".LDT";
    ASSERT_EQ(embedded.count(name), 1u) << name;
    const std::vector<std::string> l = CrLfLines(embedded.at(name));
    ASSERT_GT(l.size(), 10u) << name;
    EXPECT_EQ(l[10], name);
  }

  const TPhotometricFilesResult result = Save(out);
  ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
  ASSERT_EQ(result.files.size(), 6u);
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::string ldt = result.files[2 * (k - 1)];
    SCOPED_TRACE(ldt);
    EXPECT_EQ(ldt.substr(ldt.size() - 6), "_" + std::to_string(k) + ".ldt");
    std::string own = ldt;
    ASSERT_TRUE(SanitizeLdtFileName(own));
    const std::vector<std::string> l = Lines((out / ldt).string());
    ASSERT_GT(l.size(), 10u);
    EXPECT_EQ(l[10], own);
  }
}

// A link the user put at a name of the set stays and the file it leads to gets the new bytes,
// whether that file lies in the folder or out of it, as with every save the user names; where
// that file cannot be written, the failure names it with the system's reason and the folder
// keeps what it held.
TEST_F(PhotometricFilesTest, ALinkAtANameIsWrittenThroughAndStays) {
  ASSERT_TRUE(Prepare("FEN24ST", "FN24"));
  const TPhotometricFilesResult names = Save(out);
  ASSERT_EQ(names.status, TPhotometricFilesStatus::Saved) << names.reason;
  ASSERT_EQ(names.files.size(), 2u);
  const std::map<std::string, std::string> fresh = FolderFiles(out);
  const std::string ldt = names.files[0];
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);

  const struct {
    const char *what;
    fs::path link;   // what the link at the name says
    fs::path target; // the file it leads to, relative to the test's folder
  } written[] = {
      {"inside the folder", "mine.ldt", "inside/mine.ldt"},
      {"leading out of it", elsewhere / "mine.ldt", "elsewhere/mine.ldt"},
  };
  for (const auto &c : written) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir / "inside", target = dir / c.target;
    fs::create_directories(folder);
    // The user's earlier file: an EULUMDAT file of another maker.
    std::string earlier = fresh.at(ldt);
    earlier.replace(0, earlier.find("\r\n"), "Another maker");
    ASSERT_TRUE(platform::WriteFileAtomically(target, earlier));
    fs::create_symlink(c.link, folder / ldt);
    asked.clear();
    const TPhotometricFilesResult result = Save(folder);
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    EXPECT_EQ(asked, std::vector<std::vector<std::string>>{{ldt}});
    ASSERT_TRUE(fs::is_symlink(folder / ldt));
    EXPECT_EQ(fs::read_symlink(folder / ldt), c.link);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(target, bytes));
    EXPECT_TRUE(bytes == fresh.at(ldt)) << "the linked file keeps other bytes";
    // Nothing of the save is left beside the file it wrote.
    for (const auto &entry : fs::directory_iterator(target.parent_path()))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    fs::remove_all(folder);
    fs::remove(target);
  }

  fs::create_directories(dir / "a-folder");
  const struct {
    const char *what;
    fs::path link;
    int error;
  } refused[] = {
      {"into a folder that is not there", dir / "no-such-folder" / "mine.ldt", ENOENT},
      {"to a folder", dir / "a-folder", EISDIR},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir / "refused";
    fs::create_directories(folder);
    fs::create_symlink(c.link, folder / ldt);
    const TPhotometricFilesResult result = Save(folder);
    EXPECT_EQ(result.status, TPhotometricFilesStatus::WriteFailed);
    EXPECT_EQ(result.fileName, c.link.string());
    EXPECT_EQ(result.reason, std::generic_category().message(c.error));
    EXPECT_TRUE(fs::is_symlink(folder / ldt));
    EXPECT_EQ(fs::read_symlink(folder / ldt), c.link);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    EXPECT_TRUE(fs::is_empty(dir / "a-folder"));
    fs::remove_all(folder);
  }
}

// A save takes along the hidden names a killed save of the same files left, each with a log
// line naming it; hidden files of the same shape beside any other name may be the user's and
// stay as they are, with no line.
TEST_F(PhotometricFilesTest, ASaveRemovesOnlyTheLeftoversOfItsOwnNames) {
  ASSERT_TRUE(Prepare("FEN24RB", "FN24"));
  const TPhotometricFilesResult names = Save(out);
  ASSERT_EQ(names.status, TPhotometricFilesStatus::Saved) << names.reason;
  ASSERT_GE(names.files.size(), 2u);
  const std::string ldt = names.files[0], ies = names.files[1];
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const std::vector<std::string> ours = {"." + ldt + ".part-" + dead + "-1",
                                         "." + ldt + ".old-" + dead + "-1",
                                         "." + ies + ".part-" + dead + "-12"};
  const std::vector<std::string> users = {
      ".thesis.part-" + dead + "-2",                           // another name, the same shape
      ".x.old-" + dead + "-1",                                 //
      ".FN24.1200.840.015_00000000_1.ldt.part-" + dead + "-1", // another configuration's file
      "." + ldt + "x.part-" + dead + "-1",                     // a longer name
      ".." + ldt + ".part-" + dead + "-1",                     //
      "." + ldt + ".part-" + dead,                             // not the save's pattern
      "." + ldt + ".part-" + dead + "-",                       //
      "." + ldt + ".part-x" + dead + "-1",                     //
      "." + ldt + ".tmp" + dead + "_1",                        //
      ldt + ".part-" + dead + "-1",                            // not hidden
  };
  const fs::path folder = dir / "leftovers";
  fs::create_directories(folder);
  for (const std::string &name : ours)
    std::ofstream(folder / name) << "left by a killed save";
  for (const std::string &name : users)
    std::ofstream(folder / name) << "mine";

  TPhotometricFilesRequest request;
  request.folder = folder.string();
  request.issueDate = "2026-12-14";
  TPhotometricFilesResult saved;
  std::vector<std::string> log;
  {
    core::ScopedLogCapture capture;
    saved = SavePhotometricFiles(request);
    log = capture.Lines();
  }
  ASSERT_EQ(saved.status, TPhotometricFilesStatus::Saved) << saved.reason;
  const std::map<std::string, std::string> after = FolderFiles(folder);
  // The log lines that name the file (its path and a comma).
  const auto linesNaming = [&](const std::string &name) {
    return std::count_if(log.begin(), log.end(), [&](const std::string &line) {
      return line.find(" " + (folder / name).string() + ",") != std::string::npos;
    });
  };
  for (const std::string &name : ours) {
    EXPECT_EQ(after.count(name), 0u) << name;
    EXPECT_EQ(linesNaming(name), 1) << name << " " << ::testing::PrintToString(log);
  }
  for (const std::string &name : users) {
    ASSERT_EQ(after.count(name), 1u) << name << " was removed";
    EXPECT_EQ(after.at(name), "mine") << name;
    EXPECT_EQ(linesNaming(name), 0) << name;
  }
  for (const std::string &name : saved.files)
    EXPECT_EQ(after.count(name), 1u) << name;
  EXPECT_EQ(after.size(), users.size() + saved.files.size());
  // The user's hidden files are the test's own text, not photometric files of the program's,
  // which the strict readers check when the test ends.
  fs::remove_all(folder);
}

} // namespace
} // namespace fendrel::dlx::test
