// Attribute value entry through the run-time controls: what each kind stores and posts, the
// measure entry in millimetres and feet, unavailable combo values, the module check lists and
// the pictures of the picture combos.
#include "ui/ValueEntry.h"
#include "config/ModelFixture.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "photometry/painting/ProductPictures.h"
#include "platform/Prompt.h"
#include "support/FileClock.h"
#include "support/TempDir.h"
#include "ui/AttributeControls.h"
#include "ui/SchedaCatalogo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace fendrel::ui::test {

using config::akGroupEnd;
using config::akGroupStart;
using config::akMisura;
using config::akStruttura;
using config::akTesto;

// Collects the codes of configurator message events posted to it, acting as the controls' message
// target. Any other event goes on to QObject::event.
class TPostedMessages : public QObject {
public:
  std::vector<int> codes;
  bool event(QEvent *e) override {
    // Only events of the configurator message type are recorded. Returning true marks them
    // handled.
    if (e->type() != TConfiguratorMessageEvent::Type()) return QObject::event(e);
    codes.push_back(static_cast<TConfiguratorMessageEvent *>(e)->Code());
    return true;
  }
  std::vector<int> Take() {
    // The controls post their messages rather than sending them, so they must be delivered first.
    // Without this, the codes of the last action would still be queued and would turn up in the
    // next Take instead.
    QCoreApplication::sendPostedEvents(this);
    std::vector<int> taken;
    // Swapping leaves codes empty, so each Take returns only what arrived since the previous one.
    taken.swap(codes);
    return taken;
  }
};

// The codes one accepted change posts, in this order: rebuild, then follow selection.
const std::vector<int> kGenerated{kCodeRebuild, kCodeFollowSelection};

// Builds a model whose header is named "AGG", a host widget, and attribute controls whose window
// points at this fixture's selection fields and message collector.
class ValueEntryFixture : public config::test::ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Must match the name Build passes to BuildControls.
    T().Header().name = "AGG";
    host = std::make_unique<QWidget>();
    // The pointers set below refer to fixture members. TearDown resets controls before those
    // members go away.
    TControlsWindow window;
    window.SelectedBranch = &selectedBranch;
    window.SelectedElementGroup = &selectedElementGroup;
    window.ElementScrollIndex = &elementScrollIndex;
    window.MessageTarget = &messages;
    // The information dialog callback does nothing in these tests.
    window.ShowInformationDialog = [] {};
    controls = std::make_unique<TAttributeControls>(host.get(), window);
  }
  void TearDown() override {
    // The controls go before the host widget they were built on, and both go before the model is
    // torn down.
    controls.reset();
    host.reset();
    ModelFixture::TearDown();
  }
  // Sets the default value to the current one and marks every value available, so a test clears
  // only the entries it wants unavailable.
  int Add(const std::string &code, std::uint8_t kind, std::initializer_list<std::string> values = {},
          const std::string &current = {}, std::int32_t flags = 0) {
    const int a = AddAttribute(code, kind, values, current);
    T().Attribute(a).flags = flags;
    T().Attribute(a).defaultValue = current;
    T().ValueState(a).available.fill(1);
    return a;
  }
  // A measure whose only listed value is its current value, bounded by min and max.
  int AddMeasure(const std::string &code, double min, double max, const std::string &current) {
    const int a = Add(code, akMisura, {current}, current);
    T().Attribute(a).minValue = min;
    T().Attribute(a).maxValue = max;
    return a;
  }
  // Linear search over the built records. For an attribute with no record it returns one shared
  // default record.
  const TAttributeControlRecord &RecordOf(int a) {
    for (const auto &r : controls->Records())
      if (r.AttrIndex == a) return r;
    static TAttributeControlRecord none;
    return none;
  }
  // Tests call this after adding attributes, and again to check that state survives a refresh.
  void Build() { controls->BuildControls("AGG"); }

  std::int32_t selectedBranch = -1, selectedElementGroup = -1, elementScrollIndex = -1;
  TPostedMessages messages;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<TAttributeControls> controls;
};

// Calls SetAttributeFromControl and compares the posted codes per case. An unchanged value posts
// nothing for the structure, measure and text kinds, yet posts kGenerated for the akNormal one.
TEST_F(ValueEntryFixture, TheSameValueGeneratesOnlyForListKindsOtherThanFour) {
  const int plain = Add("PLAIN", akStruttura, {"A", "B"}, "A");
  const int measure = AddMeasure("LEN", 0, 100, "50");
  const int text = Add("NOTE", akTesto, {"TESTO"}, "hello");
  const int structure = Add("NORMAL", config::akNormal, {"X", "Y"}, "X");
  // attribute is the index passed, n and text are the other arguments, and posted is the codes
  // expected.
  struct Case {
    int attribute, n;
    std::string text;
    std::vector<int> posted;
  };
  const std::vector<Case> cases = {
      {plain, 1, "A", {}},
      {measure, 1, "50", {}},
      {text, 1, "hello", {}},
      {structure, 1, "X", kGenerated},
      {plain, 2, "B", kGenerated},
      {measure, 1, "60", kGenerated},
      {measure, 1, "101", {}},
      {text, 1, "bye", kGenerated},
      {0, 1, "X", {}},
  };
  // Cases run in order, so each accepted change becomes the current value for later cases. For
  // example, the measure goes from 50 to 60, and then 101 (above the maximum of 100) is refused
  // and leaves 60.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.attribute) + " " + c.text);
    controls->SetAttributeFromControl(c.n, c.text, c.attribute);
    EXPECT_EQ(messages.Take(), c.posted);
  }
  // These final values show that the refused 101 did not overwrite 60.
  EXPECT_EQ(T().Attribute(plain).currentValue, "B");
  EXPECT_EQ(T().Attribute(measure).currentValue, "60");
  EXPECT_EQ(T().Attribute(text).currentValue, "bye");
}

// A length in group G01 limited to 600–4800 mm, currently 1200, built so that its value edit
// exists.
class MeasureEntry : public ValueEntryFixture {
protected:
  void SetUp() override {
    ValueEntryFixture::SetUp();
    Add("G01", akGroupStart, {"G01"}, "G01");
    length = AddMeasure("LUNGH1", 600, 4800, "1200");
    Add("G01_END", akGroupEnd);
    Build();
    edit = RecordOf(length).ValueEdit;
    ASSERT_TRUE(edit);
  }
  // Enters text and leaves the edit; the messages shown.
  std::vector<platform::ScriptedPrompt::Shown> Enter(const std::string &text) {
    // For the rest of this function, messages the controls show are recorded in prompt.shown.
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt guard(prompt);
    edit->setText(QString::fromStdString(text));
    // The handler for leaving the edit: it reads the text, then stores it or refuses it with a
    // message.
    controls->ValueEditExit(edit);
    return prompt.shown;
  }
  int length = 0;
  QLineEdit *edit = nullptr;
};

// With UnitaMisura at 1, entries are read as feet and stored as rounded millimetres. For example,
// 3.5 ft is 1066.8 mm and is stored as 1067. 1.9 ft is 579.12 mm, below 600, so it is refused and
// the 4800 from the previous case stays. 16 ft is 4876.8 mm, above 4800, and is also refused.
TEST_F(MeasureEntry, FeetAreStoredAsWholeMillimetresWithinInclusiveLimits) {
  core::ProgramSettings().UnitaMisura = 1;
  struct Case {
    std::string text, stored;
  };
  // 600 mm is 1.9685 ft and 4800 mm 15.748 ft.
  for (const Case &c : std::vector<Case>{{"3,5", "1067"},
                                         {"3.5", "1067"},
                                         {"1,9685", "600"},
                                         {"15.748", "4800"},
                                         {"1.9", "4800"},
                                         {"16", "4800"}}) {
    SCOPED_TRACE(c.text);
    Enter(c.text);
    EXPECT_EQ(T().Attribute(length).currentValue, c.stored);
  }
}

// Here the unit is millimetres. Each refused entry shows one message, keeps the value stored by
// the previous case (600 or 4800) and puts that value back in the edit.
TEST_F(MeasureEntry, MillimetreLimitsAreInclusive) {
  struct Case {
    std::string text, stored;
    bool refused;
  };
  for (const Case &c : std::vector<Case>{
           {"600", "600", false}, {"599", "600", true}, {"4800", "4800", false}, {"4801", "4800", true}}) {
    SCOPED_TRACE(c.text);
    const auto shown = Enter(c.text);
    EXPECT_EQ(shown.size(), c.refused ? 1u : 0u);
    EXPECT_EQ(T().Attribute(length).currentValue, c.stored);
    if (c.refused) {
      EXPECT_EQ(edit->text().toStdString(), c.stored);
    }
  }
  // Drains the codes the accepted cases posted.
  messages.Take();
}

// Feet accept decimals, but an empty or non-numeric entry is refused. Millimetres take whole
// numbers only, so "12.5" is refused as well.
TEST_F(MeasureEntry, NonNumbersInFeetAndDecimalsInMillimetresAreRefused) {
  struct Case {
    int unit;
    std::string text;
  };
  for (const Case &c : std::vector<Case>{{1, "abc"}, {1, ""}, {0, "12.5"}, {0, "12,5"}, {0, "abc"}}) {
    SCOPED_TRACE(c.text);
    core::ProgramSettings().UnitaMisura = c.unit;
    const auto shown = Enter(c.text);
    ASSERT_EQ(shown.size(), 1u);
    // Heading, the entered text and the "not a number" text.
    EXPECT_NE(shown[0].text.find(": " + c.text + " "), std::string::npos);
    EXPECT_EQ(T().Attribute(length).currentValue, "1200");
    // The stored length goes back in the unit the edit is read in: 1200 mm is 3.94 ft.
    EXPECT_EQ(edit->text(), c.unit == 1 ? "3.94" : "1200");
  }
  // Refused entries post nothing.
  EXPECT_TRUE(messages.Take().empty());
}

// A refused entry in feet puts the stored length back in feet, so leaving the edit again reads
// the same length: one message, the stored millimetres unchanged. An edit left as it shows a
// length keeps the millimetres its rounded feet stand for.
TEST_F(MeasureEntry, ARefusedEntryInFeetPutsFeetBackWithOneMessage) {
  core::ProgramSettings().UnitaMisura = 1;
  // Shown as 6.5 ft. Read back, 6.5 × 304.8 is 1981.2, which rounds to the same 1981 mm.
  config::SetAttributeValue(length, "1981"); // 6.4993 ft
  // Leaves the edit without changing its text.
  const auto leaveAgain = [this] {
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt guard(prompt);
    controls->ValueEditExit(edit);
    return prompt.shown;
  };
  // 99 ft (30175 mm) is above the limit, 1 ft (304.8 mm) is below it, and "abc" is no number. Each
  // is refused once, and then leaving again is silent.
  for (const char *entry : {"99", "1", "abc"}) {
    SCOPED_TRACE(entry);
    ASSERT_EQ(Enter(entry).size(), 1u);
    EXPECT_EQ(edit->text(), "6.5");
    EXPECT_TRUE(leaveAgain().empty());
    EXPECT_EQ(T().Attribute(length).currentValue, "1981");
  }
  // 601 mm shows as 1.97 ft, which read back would be 600 mm.
  config::SetAttributeValue(length, "601");
  // 601 / 304.8 is 1.9718, shown as 1.97. Yet 1.97 × 304.8 is 600.46, so the text is matched as
  // the shown length rather than converted again.
  EXPECT_EQ(ui::MeasureEditText("601", true), "1.97");
  edit->setText("1.97");
  EXPECT_TRUE(leaveAgain().empty());
  EXPECT_EQ(T().Attribute(length).currentValue, "601");
  EXPECT_TRUE(messages.Take().empty());
  // Typed as another length, it is read as feet.
  EXPECT_TRUE(Enter("1.98").empty());
  EXPECT_EQ(T().Attribute(length).currentValue, "604");
}

// Return applies the text while focus stays in the edit, and posts the usual pair of codes.
TEST_F(MeasureEntry, EnterAppliesTheEntryAtOnce) {
  edit->setText("1500");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &enter);
  EXPECT_EQ(T().Attribute(length).currentValue, "1500");
  EXPECT_EQ(messages.Take(), kGenerated);
}

TEST_F(ValueEntryFixture, AnUnavailableChoiceReturnsAndTopologyResetsTheBranch) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int finish = Add("FINITURA", akStruttura, {"A", "B", "C"}, "A");
  const int topology = Add("TOPOLOGIA", akStruttura, {"LIN", "L"}, "LIN");
  Add("G01_END", akGroupEnd);
  Add("G02", akGroupStart, {"G02"}, "G02");
  Add("GRAMO1", akGroupStart, {"GRAMO1"}, "GRAMO1");
  Add("GRAMO1_END", akGroupEnd);
  Add("GRAMO2", akGroupStart, {"GRAMO2"}, "GRAMO2");
  Add("GRAMO2_END", akGroupEnd);
  Add("G02_END", akGroupEnd);
  Build();
  // The cast gives access to Tag. It yields null if the combo is not a TValueCombo.
  auto *combo = qobject_cast<TValueCombo *>(RecordOf(finish).ValueCombo);
  ASSERT_TRUE(combo);
  // C is made unavailable only after the build, so the combo still lists it.
  T().ValueState(finish).available[2] = 0;
  // Tag is expected to hold 0, the index of the current value A.
  controls->ValueComboDropDown(combo);
  EXPECT_EQ(combo->Tag, 0);
  // Choosing the unavailable C sends the combo back to index 0, leaves A stored and posts nothing.
  combo->setCurrentIndex(2);
  controls->ValueComboCloseUp(combo);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(T().Attribute(finish).currentValue, "A");
  EXPECT_TRUE(messages.Take().empty());

  // Starts from branch 2. After the topology change, the branch is expected to be 1 and tree 1 to
  // select its first top-level item.
  selectedBranch = 2;
  auto *topo = RecordOf(topology).ValueCombo;
  topo->setCurrentIndex(1);
  controls->ValueComboCloseUp(topo);
  EXPECT_EQ(T().Attribute(topology).currentValue, "L");
  EXPECT_EQ(selectedBranch, 1);
  EXPECT_EQ(controls->Tree(1)->currentItem(), controls->Tree(1)->topLevelItem(0));
  EXPECT_EQ(messages.Take(), kGenerated);
}

TEST_F(ValueEntryFixture, ModuleListsKeepTicksAndNeedOneModuleEach) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  // The list shows the distinct parts before '-', sorted: 12W and 18W.
  const int initial = Add("MODINI", akTesto, {"TESTO"}, "12W-600 18W-900 12W-1200", kFlagMultipleChoice);
  const int middle = Add("MODINT", akTesto, {"TESTO"}, "24W-1200", kFlagMultipleChoice);
  Add("G01_END", akGroupEnd);
  Build();
  QListWidget *list = RecordOf(initial).CheckList;
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "12W");
  EXPECT_EQ(list->item(1)->text(), "18W");
  core::TPowerModules &pm = core::PowerModules();
  EXPECT_EQ(pm.CheckedInitialModules, (std::vector<std::string>{"12W", "18W"}));
  // Set from MODINT's value, which has its own module.
  EXPECT_TRUE(pm.IntermediateModuleChecked);

  // Unticking 18W excludes its key, applies the filter and keeps the tick across refreshes.
  list->item(1)->setCheckState(Qt::Unchecked);
  // "900" is the part after '-' of 18W-900.
  EXPECT_EQ(pm.ExcludedInitialModules, std::vector<std::string>{"900"});
  EXPECT_TRUE(pm.PowerFilterActive);
  EXPECT_EQ(messages.Take(), kGenerated);
  // The same list pointer is read after the rebuild, so the test relies on the rebuild keeping
  // that widget.
  Build();
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

  // Unticking the last one: message 204120 and the filter off, nothing generated.
  {
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt guard(prompt);
    // This is the last ticked module.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(prompt.shown.size(), 1u);
  }
  EXPECT_FALSE(pm.InitialModuleChecked);
  EXPECT_FALSE(pm.PowerFilterActive);
  EXPECT_TRUE(messages.Take().empty());
  // Ticking it again turns the filter back on and posts the change.
  list->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(pm.PowerFilterActive);
  EXPECT_EQ(messages.Take(), kGenerated);

  // A new value fills the list again, all ticked.
  T().Attribute(initial).currentValue = "6W-300";
  Build();
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(pm.ExcludedInitialModules.empty());
  (void)middle;
}

TEST(ModuleItems, SortedDistinctUntilTheEnd) {
  // Parts before '-', sorted and without duplicates, read up to "-none-". That is why 6W-300 after
  // it is left out.
  EXPECT_EQ(ModuleItems("24W-1200 12W-600 12W-900 -none- 6W-300"), (std::vector<std::string>{"12W", "24W"}));
  EXPECT_TRUE(ModuleItems("").empty());
}

// Decimal texts take a comma or a point and surrounding spaces, but trailing letters are refused.
// Whole texts take leading zeros and refuse decimals. Each failure gives a result that tests
// false.
TEST(ReadNumbers, DecimalAndWholeTexts) {
  EXPECT_EQ(ReadDecimalText("3,5"), 3.5);
  EXPECT_EQ(ReadDecimalText(" 3.5 "), 3.5);
  EXPECT_FALSE(ReadDecimalText("abc"));
  EXPECT_FALSE(ReadDecimalText("3.5x"));
  EXPECT_FALSE(ReadDecimalText(""));
  EXPECT_EQ(ReadWholeText("0600"), 600);
  EXPECT_FALSE(ReadWholeText("12.5"));
}

// A temporary drawings folder with DISPO and PROFILO subfolders holding 8×8 single-colour BMPs
// named after values.
class PictureCombo : public ValueEntryFixture {
protected:
  void SetUp() override {
    ValueEntryFixture::SetUp();
    core::ProgramSettings().Drawings = drawings.Path().string();
    std::filesystem::create_directories(drawings / "DISPO");
    std::filesystem::create_directories(drawings / "PROFILO");
    Save("DISPO", "SX", Qt::red);
    Save("DISPO", "CT", Qt::blue); // DX has no bitmap
    Save("PROFILO", "STD", Qt::green);
  }
  void Save(const std::string &folder, const std::string &value, QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    // An ASSERT in this helper returns only from Save, so the calling test goes on.
    ASSERT_TRUE(image.save(QString::fromStdString((drawings / folder / (value + ".bmp")).string()), "BMP"));
  }
  fendrel::test::TempDir drawings;
};

TEST_F(PictureCombo, EachItemDrawsItsOwnValuesPicture) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int dispo =
      Add("DISPO1", akStruttura, {"SX", "DX", "XX", "CT"}, "SX", kFlagPictures | kFlagAvailableOnly);
  const int profile = Add("PROFILO", akStruttura, {"../DISPO/SX", "STD"}, "STD", kFlagPictures);
  const int other = Add("ALTRO", akStruttura, {"SX"}, "SX", kFlagPictures);
  Add("G01_END", akGroupEnd);
  // With XX unavailable and the available-only flag set, the combo lists SX, DX and CT. Row 2 must
  // still draw CT's blue.
  T().ValueState(dispo).available[2] = 0; // XX is not listed
  Build();
  QComboBox *combo = RecordOf(dispo).ValueCombo;
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 3);
  TPictureComboDelegate delegate(combo);
  // Gives an invalid colour for a null picture, and otherwise the top-left pixel.
  const auto colourOf = [&](QComboBox *c, int row) {
    const QPixmap p = delegate.ItemPicture(c->model()->index(row, 0));
    return p.isNull() ? QColor() : p.toImage().pixelColor(0, 0);
  };
  EXPECT_EQ(colourOf(combo, 0), QColor(Qt::red));
  EXPECT_FALSE(colourOf(combo, 1).isValid()); // DX: no bitmap, nothing shifts
  EXPECT_EQ(colourOf(combo, 2), QColor(Qt::blue));

  // A value that is no plain file name loads nothing; a name outside the map draws no picture.
  QComboBox *profiles = RecordOf(profile).ValueCombo;
  TPictureComboDelegate profileDelegate(profiles);
  // "../DISPO/SX" loads nothing even though that file exists. STD loads its green bitmap.
  EXPECT_TRUE(profileDelegate.ItemPicture(profiles->model()->index(0, 0)).isNull());
  EXPECT_FALSE(profileDelegate.ItemPicture(profiles->model()->index(1, 0)).isNull());
  QComboBox *others = RecordOf(other).ValueCombo;
  TPictureComboDelegate otherDelegate(others);
  // ALTRO gets no picture, in line with a PROFILO-style name mapping to no folder.
  EXPECT_TRUE(otherDelegate.ItemPicture(others->model()->index(0, 0)).isNull());
  EXPECT_EQ(ComboPictureFolder("DISPO7"), "DISPO");
  EXPECT_EQ(ComboPictureFolder("PROFILO2"), "");
}

// The arrangement combos draw their pictures at every drawing of an item: a bitmap replaced by
// one of the same size whose write time was kept (cp -p, rsync -t, an unpacked update) is drawn
// as it is now, whether it was written over or renamed over the old one.
TEST_F(PictureCombo, ABitmapReplacedWithItsSizeAndTimeKeptIsDrawnAsItIsNow) {
  namespace fs = std::filesystem;
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int dispo = Add("DISPO1", akStruttura, {"SX", "CT"}, "SX", kFlagPictures | kFlagAvailableOnly);
  Add("G01_END", akGroupEnd);
  Build();
  QComboBox *combo = RecordOf(dispo).ValueCombo;
  ASSERT_TRUE(combo);
  TPictureComboDelegate delegate(combo);
  const auto colour = [&] {
    const QPixmap p = delegate.ItemPicture(combo->model()->index(0, 0));
    return p.isNull() ? QColor() : p.toImage().pixelColor(0, 0);
  };
  const fs::path bmp = drawings / "DISPO" / "SX.bmp";
  // Both the original and each replacement get this same write time, an hour back.
  const auto kept = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(bmp, kept);
  // The bitmap's last change, made now, counts as long past: a picture read within the grain of
  // its last change would be read again at every drawing.
  fendrel::test::JudgeTheFileGrainAMinuteAhead();
  ASSERT_EQ(colour(), QColor(Qt::red));
  // A second drawing of an unchanged file must not read it again.
  const long readings = photometry::PictureReadings();
  ASSERT_EQ(colour(), QColor(Qt::red));
  EXPECT_EQ(photometry::PictureReadings(), readings) << "kept while the file stays as it was";
  const struct {
    const char *how;
    bool renamed;
    QColor colour;
  } cases[] = {{"written over", false, Qt::blue}, {"renamed over", true, Qt::green}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    // Every bitmap Save writes has the same format and size, so the replacement's size matches, as
    // asserted below.
    const std::uintmax_t size = fs::file_size(bmp);
    fendrel::test::AfterTheFileClockPasses(bmp, drawings / "tick");
    Save("DISPO", "NEW", c.colour);
    const fs::path replacement = drawings / "DISPO" / "NEW.bmp";
    // Renaming replaces the directory entry. Copying writes over the contents and then removes
    // NEW.bmp so it does not stay in DISPO.
    if (c.renamed) {
      fs::rename(replacement, bmp);
    } else {
      fs::copy_file(replacement, bmp, fs::copy_options::overwrite_existing);
      fs::remove(replacement);
    }
    // After this, size and time match the old file and only the pixels differ.
    fs::last_write_time(bmp, kept);
    ASSERT_EQ(fs::file_size(bmp), size);
    EXPECT_EQ(colour(), c.colour);
  }
}

// The colour a plain value combo writes an item in: the pixels of its text, drawn without
// antialiasing on a white base, that are not white.
QColor ItemTextColour(QComboBox *combo, int row, bool selected) {
  TValueComboDelegate delegate(combo);
  QImage image(120, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QStyleOptionViewItem option;
  option.rect = image.rect();
  option.font = combo->font();
  option.font.setStyleStrategy(QFont::NoAntialias);
  option.palette.setColor(QPalette::Base, Qt::white);
  option.palette.setColor(QPalette::Text, QColor(0, 0, 200));
  option.palette.setColor(QPalette::Highlight, Qt::white);
  option.palette.setColor(QPalette::HighlightedText, QColor(0, 120, 0));
  if (selected) option.state |= QStyle::State_Selected;
  {
    QPainter painter(&image);
    // The painter goes out of scope before the pixels are read.
    delegate.paint(&painter, option, combo->model()->index(row, 0));
  }
  QColor found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) {
        if (found.isValid() && found != image.pixelColor(x, y)) return {}; // more than one colour
        found = image.pixelColor(x, y);
      }
  return found;
}

// Row 1 is unavailable and stays silver even when selected. Row 2 is the Tag item and stays black
// even when selected. Rows 0 and 3 use the palette's text colour, and highlighted text when
// selected.
TEST_F(ValueEntryFixture, PlainCombosWriteUnavailableValuesInSilverAndTheTagsItemInBlack) {
  Add("G01", akGroupStart, {"G01"}, "G01");
  const int finish = Add("FINITURA", akStruttura, {"A", "B", "C", "D"}, "A");
  Add("G01_END", akGroupEnd);
  T().ValueState(finish).available[1] = 0;
  Build();
  auto *combo = qobject_cast<TValueCombo *>(RecordOf(finish).ValueCombo);
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 4);
  combo->Tag = 2;
  const QColor text(0, 0, 200), silver(192, 192, 192), black(Qt::black), highlighted(0, 120, 0);
  struct TCase {
    int row;
    bool selected;
    QColor colour;
  } cases[] = {
      {0, false, text},       {1, false, silver}, {2, false, black}, {3, false, text},
      {3, true, highlighted}, {2, true, black},   {1, true, silver},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ItemTextColour(combo, c.row, c.selected), c.colour) << c.row << " " << c.selected;
  // An unavailable value in the tag stays silver.
  combo->Tag = 1;
  EXPECT_EQ(ItemTextColour(combo, 1, false), silver);
}

} // namespace fendrel::ui::test
