// The AttachFiles document of the configurator service: the sheets it lists, in order, and the
// documents it refuses (no list, a DTD, not well-formed).
#include "webservices/AttachFiles.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fendrel;

namespace {

// Fixture files are found under the data folder that the build passes in as FENDREL_TEST_DATA_DIR,
// so the test does not depend on the working directory.
const std::string kData = std::string(FENDREL_TEST_DATA_DIR) + "/webservices/configuratore";

// The fixture comes back as bytes and is turned into a std::string before each ReadAttachFiles
// call.
QByteArray Fixture(const std::string &name) { return test::ReadFixture(kData + "/" + name); }

} // namespace

// One files vector and one error string are reused by every call below. Each case's expected size
// is therefore a check that a read replaces the list instead of appending to it: after the
// two-sheet read, the "empty list" case must leave zero entries.
TEST(AttachFilesDocument, EntriesInOrderAndTheDocumentsThatFail) {
  std::vector<webservices::TAttachedFile> files;
  std::string error;
  // ASSERT stops the test at once if the reference document does not read as Files, and prints
  // whatever error text the reader left.
  ASSERT_EQ(webservices::ReadAttachFiles(Fixture("attach/two-sheets.xml").toStdString(), files, error),
            webservices::TAttachFilesRead::Files)
      << error;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "Istruzioni montaggio");
  // The escaped literal is a path with single backslashes, and the reader keeps them unchanged.
  EXPECT_EQ(files[0].path, "docs\\it\\VKD_montaggio.pdf");
  EXPECT_EQ(files[1].name, "Scheda tecnica");

  // count is the size files must have after the call. error is a substring that the error text
  // must contain.
  struct Case {
    const char *what;
    std::string text;
    webservices::TAttachFilesRead result;
    std::size_t count;
    const char *error;
  } cases[] = {
      {"empty list", Fixture("attach/empty-list.xml").toStdString(), webservices::TAttachFilesRead::Files, 0,
       ""},
      {"blanks only", " \r\n\t", webservices::TAttachFilesRead::NoNode, 0, ""},
      {"no fl_is_files", Fixture("attach/no-is-files.xml").toStdString(),
       webservices::TAttachFilesRead::Malformed, 0, "no fl_is_files"},
      {"no fl_fi_files", "<r><fl_is_files><f name=\"a\" path=\"b\"/></fl_is_files></r>",
       webservices::TAttachFilesRead::Malformed, 0, "no fl_fi_files"},
      {"fl_fi_files too deep", "<r><x><fl_fi_files><fl_is_files/></fl_fi_files></x></r>",
       webservices::TAttachFilesRead::Malformed, 0, "no fl_fi_files"},
      {"DTD", Fixture("attach/dtd-entity.xml").toStdString(), webservices::TAttachFilesRead::Malformed, 0,
       "document type declaration"},
      {"not closed", "<r><fl_fi_files><fl_is_files><f name=\"a\" path=\"b\"/>",
       webservices::TAttachFilesRead::Malformed, 0, "malformed XML"},
      {"a comment only", "<!-- nothing -->", webservices::TAttachFilesRead::Malformed, 0, "malformed XML"},
      {"missing attributes, text and deeper elements",
       "<r><fl_fi_files><fl_is_files>text<f/><g name=\"n\"><h name=\"deep\" path=\"p\"/></g></fl_is_files>"
       "<fl_is_files><f name=\"second list\" path=\"p\"/></fl_is_files></fl_fi_files></r>",
       webservices::TAttachFilesRead::Files, 2, ""},
      {"declared encoding of another kind",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
       "<r><fl_fi_files><fl_is_files><f name=\"Perché\" path=\"p\"/>"
       "</fl_is_files></fl_fi_files></r>",
       webservices::TAttachFilesRead::Files, 1, ""},
  };
  // The cases run in array order, so afterwards files holds the single entry of the last case,
  // which the final check reads. In the mixed case, two entries are expected from the two
  // fl_is_files lists.
  for (const Case &c : cases) {
    EXPECT_EQ(webservices::ReadAttachFiles(c.text, files, error), c.result) << c.what << ": " << error;
    EXPECT_EQ(files.size(), c.count) << c.what;
    // find("") always returns 0, so for cases whose expected error is empty this check passes
    // whatever text is left over; only the refused documents really test their message.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // The text arrives decoded: its declared encoding does not change it.
  EXPECT_EQ(files.at(0).name, "Perché");
}
