// Mnemonics for captions from the text tables: each caption of a menu gets a key no other
// caption of it has, captions that bring their own keep it, and the captions read as before.
#include "ui/widgets/MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <set>

using namespace fendrel::ui;

namespace {

// Every caption has a mnemonic, none twice, and each reads as it was given.
void ExpectDistinct(const QStringList &given, const QStringList &assigned) {
  ASSERT_EQ(given.size(), assigned.size());
  std::set<char32_t> keys;
  for (qsizetype i = 0; i < assigned.size(); ++i) {
    const QChar key = CaptionMnemonic(assigned[i]);
    EXPECT_FALSE(key.isNull()) << assigned[i].toStdString();
    EXPECT_TRUE(keys.insert(key.unicode()).second) << assigned[i].toStdString();
  }
}

} // namespace

TEST(MenuMnemonics, EachCaptionOfAListGetsAKeyOfItsOwn) {
  const struct {
    const char *what;
    QStringList given, wanted;
  } cases[] = {
      {"first letters", {"File", "Language", "Unit of measure"}, {"&File", "&Language", "&Unit of measure"}},
      {"first letter taken: a word's first", {"Save", "Save DIALux file"}, {"&Save", "Save &DIALux file"}},
      {"words' first letters taken: any letter",
       {"Salva", "Salva file", "Scarica"},
       {"&Salva", "Salva &file", "S&carica"}},
      {"letter case does not make another key", {"Open", "options"}, {"&Open", "o&ptions"}},
      {"accented letters", {"Öffnen", "Ordner"}, {"&Öffnen", "&Ordner"}},
      {"a caption's own key stays", {"Export", "E&xit"}, {"&Export", "E&xit"}},
      {"its own key goes first even when it comes later", {"Exit", "&Edit"}, {"E&xit", "&Edit"}},
      {"the same own key twice: the later one gets another", {"&Open", "&Other"}, {"&Open", "O&ther"}},
      {"a literal ampersand", {"Sorbe && Co", "S & M"}, {"&Sorbe && Co", "S && &M"}},
      {"a lone ampersand at the end", {"Sorbe &"}, {"&Sorbe &&"}},
      {"no letter at all", {"?", "Help"}, {"&?", "&Help"}},
      {"digits", {"2D", "3D"}, {"&2D", "&3D"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList assigned = AssignMnemonics(c.given);
    EXPECT_EQ(assigned, c.wanted);
    ExpectDistinct(c.given, assigned);
    for (qsizetype i = 0; i < c.given.size(); ++i)
      EXPECT_EQ(ShownCaption(assigned[i]), ShownCaption(c.given[i]));
  }
  // A caption whose characters are all taken keeps none rather than one twice.
  const QStringList full = AssignMnemonics({"ab", "ba", "a"});
  EXPECT_EQ(full, (QStringList{"&ab", "&ba", "a"}));
}

TEST(MenuMnemonics, TheBarAndEachMenuAreAssignedAnewWhenTheirCaptionsChange) {
  QMenuBar bar;
  QMenu *file = bar.addMenu("File");
  QAction *open = file->addAction("Open");
  file->addSeparator();
  QAction *other = file->addAction("Other");
  QMenu *sub = file->addMenu("Options");
  QAction *inner = sub->addAction("Open");
  QMenu *format = bar.addMenu("Format");
  AssignMenuMnemonics(&bar);
  EXPECT_EQ(file->title(), "&File");
  EXPECT_EQ(format->title(), "F&ormat");
  EXPECT_EQ(open->text(), "&Open");
  EXPECT_EQ(other->text(), "O&ther");
  EXPECT_EQ(sub->title(), "O&ptions");
  EXPECT_EQ(inner->text(), "&Open");

  // The captions in another language: assigned from them, not from the last assignment.
  file->setTitle("Datei");
  open->setText("Öffnen");
  AssignMenuMnemonics(&bar);
  EXPECT_EQ(file->title(), "&Datei");
  EXPECT_EQ(format->title(), "&Format");
  EXPECT_EQ(open->text(), "&Öffnen");
  EXPECT_EQ(other->text(), "&Other");
  EXPECT_EQ(sub->title(), "O&ptions");
  // Again on the same captions: nothing moves.
  AssignMenuMnemonics(&bar);
  EXPECT_EQ(other->text(), "&Other");
  EXPECT_EQ(format->title(), "&Format");
}
