// The download part of the instruction sheets: the family names the configurator service
// expects, and one sheet's transfer from a local document server on 127.0.0.1 that stops
// sending, or from an address that is not http(s). The whole download as the main window's
// command runs it is tested with the command (tests/ui/InstructionSheetsTest.cpp).
#include "webservices/InstructionSheetDownload.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace fendrel;
using test::TCannedAnswer;
namespace fs = std::filesystem;

namespace {

std::set<std::string> FolderFiles(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class InstructionSheetsTest : public ::testing::Test {
protected:
  test::LocalHttpServer documents;
  test::TempDir root;
  fs::path folder = root / "sheets";

  void SetUp() override {
    ASSERT_TRUE(documents.Listening());
    fs::create_directories(folder);
  }
};

} // namespace

TEST(InstructionSheetFamilies, CodesMapToTheNamesTheServiceExpects) {
  struct Case {
    const char *code;
    const char *name;
  } cases[] = {{"TS90", "Tarso 90"},    {"TS60", "Tarso 60"}, {"TS30", "Tarso 30"}, {"VKDA", "Varnel Duo"},
               {"VKDB", "Varnel Duo"},  {"VKDC", "VKDC"},     {"ts90", "ts90"},     {"", ""},
               {"Tarso 90", "Tarso 90"}};
  for (const Case &c : cases)
    EXPECT_EQ(webservices::ConfiguratorFamilyName(c.code), c.name) << c.code;
}

TEST_F(InstructionSheetsTest, DownloadFileStopsAtTheInactivityLimitAndRefusesOtherAddresses) {
  TCannedAnswer silent;
  silent.never = true;
  documents.routes["/cacheengine/slow.pdf"] = silent;
  webservices::TDownloadOptions options;
  options.transferTimeoutMs = 300;
  std::string error;
  EXPECT_EQ(webservices::DownloadFile(documents.Url("/cacheengine/slow.pdf"), (folder / "slow.pdf").string(),
                                      options, error),
            webservices::TDownloadResult::Failed);
  EXPECT_NE(error.find("no data within 300 ms"), std::string::npos) << error;
  for (const char *address : {"", "docs/it/a.pdf", "ftp://127.0.0.1/a.pdf", "file:///etc/passwd"}) {
    EXPECT_EQ(webservices::DownloadFile(address, (folder / "a.pdf").string(), options, error),
              webservices::TDownloadResult::Failed)
        << address;
    EXPECT_EQ(error, "invalid address") << address;
  }
  EXPECT_TRUE(FolderFiles(folder).empty());
}
