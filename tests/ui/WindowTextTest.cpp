// The window's one text lookup: what each missing-text policy shows when the lookup answers,
// when it raises, and when the text table is not open.
#include "ui/WindowText.h"

#include "core/TextLookup.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fendrel::ui {
namespace {

class WindowTextTest : public ::testing::Test {};

TEST_F(WindowTextTest, MissingTextPolicyDecidesWhatAFailedLookupShows) {
  const auto answers = [](int id) { return "T" + std::to_string(id); };
  const auto raises = [](int) -> std::string { throw std::runtime_error("no column Testi9"); };
  struct Case {
    bool lookupRaises;
    TMissingText missing;
    const char *shown;
  };
  const Case cases[] = {
      {false, TMissingText::Empty, "T204015"},
      {false, TMissingText::IdMarker, "T204015"},
      {true, TMissingText::Empty, ""},
      {true, TMissingText::IdMarker, "x204015"},
  };
  for (const Case &c : cases) {
    core::SetTextProvider(c.lookupRaises ? core::TTextProvider(raises) : core::TTextProvider(answers));
    EXPECT_EQ(WindowText(204015, c.missing), c.shown) << c.lookupRaises << " " << static_cast<int>(c.missing);
  }
}

TEST_F(WindowTextTest, ALanguageNumberReadsTheTextTablesWhichGiveNothingWhileClosed) {
  // The provider stands for the current language only: a language number asks the tables.
  core::SetTextProvider([](int id) { return "T" + std::to_string(id); });
  for (TMissingText missing : {TMissingText::Empty, TMissingText::IdMarker}) {
    EXPECT_EQ(WindowText(9425, missing, 1), "");
    EXPECT_EQ(WindowText(9425, missing, 2), "");
    EXPECT_EQ(WindowUserText(9425, missing, 1), "");
  }
}

} // namespace
} // namespace fendrel::ui
