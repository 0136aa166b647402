// The in-memory table: fields, indexes, search, ranges, filter, bookmarks, master-detail,
// the edit state machine with its hooks, and the binary form of the cache files.
#include "db/MemTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fendrel::db {
namespace {

// Each row goes through Append, SetValue and Post, so the unique indexes and any hooks set on the
// table apply to it.
void AddRow(TMemTable &t, int id, const std::string &code, double qty) {
  t.Append();
  t.FieldByName("Id").SetValue(id);
  t.FieldByName("Code").SetValue(code);
  t.FieldByName("Qty").SetValue(qty);
  t.Post();
}

// Id (integer), Code (text), Qty (float); indexes: primary on Id, unique case-insensitive on
// Code, descending on Qty.
class MemTableTest : public ::testing::Test {
protected:
  // The rows arrive in the order 3, 1, 2, 5, with mixed-case and accented codes, so that index
  // order differs from the order of arrival.
  void SetUp() override {
    t.FieldDefs() = {{"Id", ftInteger}, {"Code", ftString, 20}, {"Qty", ftFloat}};
    t.IndexDefs() = {{"PK", "Id", ixPrimary | ixUnique},
                     {"IX_CODE", "Code", ixUnique | ixCaseInsensitive},
                     {"IX_QTY", "Qty", ixDescending}};
    t.Open();
    AddRow(t, 3, "gamma", 1.5);
    AddRow(t, 1, "Alpha", 3.0);
    AddRow(t, 2, "beta", 2.0);
    AddRow(t, 5, "Épée", 0.5);
  }

  // Walks from First to Eof in the current index order, so ranges and filters shape the result.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (t.First(); !t.Eof(); t.Next())
      ids.push_back(static_cast<int>(t.FieldByName("Id").AsInteger()));
    return ids;
  }

  TMemTable t{"T"};
};

// By IX_CODE, without case: Alpha(1), beta(2), gamma(3), Épée(5). IX_QTY is descending: 3.0(1),
// 2.0(2), 1.5(3), 0.5(5). SetIndexFieldNames("Qty") makes an ascending index, giving 5, 3, 2, 1.
TEST_F(MemTableTest, OrdersByEachIndex) {
  EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2, 5})); // no index: order of arrival
  t.SetIndexName("PK");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5}));
  t.SetIndexName("IX_CODE");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5}));
  t.SetIndexName("IX_QTY");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5}));
  t.SetIndexFieldNames("Qty");
  EXPECT_EQ(Ids(), (std::vector<int>{5, 3, 2, 1}));
  EXPECT_EQ(t.RecordCount(), 4);
}

// Field names in SetIndexFieldNames match without case. A FindKey miss leaves the cursor where it
// was. Key values are converted to the field's type, so "3" finds Id 3, and "x" throws because it
// cannot become an integer. FindNearest(4) lands on 5, the first key at or above it.
// FindNearest(9) returns false and leaves the cursor on the last row.
TEST_F(MemTableTest, FindKeyAndNearest) {
  t.SetIndexFieldNames("code");
  EXPECT_TRUE(t.FindKey({"ALPHA"})); // the made index compares text as the table says
  t.SetIndexName("IX_CODE");
  EXPECT_TRUE(t.FindKey({"BETA"}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 2);
  EXPECT_TRUE(t.FindKey({"épée"}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 5);
  EXPECT_FALSE(t.FindKey({"delta"}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 5); // a miss keeps the cursor

  t.SetIndexFieldNames("Id");
  EXPECT_TRUE(t.FindKey({"3"})); // key values take the field's type
  EXPECT_TRUE(t.FindNearest({4}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 5);
  EXPECT_FALSE(t.FindNearest({9}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 5); // past the end: the last row
  EXPECT_THROW(t.FindKey({"x"}), EDatabaseError);
}

// Both bounds are inclusive. With the range "b" to "bz" only "beta" lies between them; "Alpha" and
// "gamma" fall outside.
TEST_F(MemTableTest, RangesOnPartialKeys) {
  t.SetIndexFieldNames("Id");
  t.SetRange({2}, {3});
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3}));
  EXPECT_EQ(t.RecordCount(), 2);
  t.CancelRange();
  EXPECT_EQ(t.RecordCount(), 4);
  t.SetIndexFieldNames("Code");
  t.SetRange({"b"}, {"bz"}); // the prefix search the loaders use
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
}

// The first filter keeps Alpha(3.0) and beta(2.0), while gamma is dropped by LIKE and Épée by Qty.
// The handler applies on top of the text, so 3 drops from 2, 3, 5. A text that does not parse, or
// that names an unknown field, throws and leaves the previous filter in place.
TEST_F(MemTableTest, FilterTextAndHandler) {
  t.SetIndexFieldNames("Id");
  t.SetFilterText("Qty >= 1.5 AND NOT Code LIKE 'g%'");
  t.SetFiltered(true);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  t.SetFilterText("[Code] IN ('beta', 'gamma') OR Id = 5");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(t.RecordCount(), 3);
  t.Events().OnFilterRecord = [](TMemTable &m) { return m.FieldByName("Id").AsInteger() != 3; };
  EXPECT_EQ(Ids(), (std::vector<int>{2, 5}));
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_THROW(t.SetFilterText("Qty >"), EDatabaseError);
  EXPECT_THROW(t.SetFilterText("Nope = 1"), EDatabaseError);
  EXPECT_EQ(t.Filter(), "[Code] IN ('beta', 'gamma') OR Id = 5");
}

// "BETA" collides with "beta" in the case-insensitive unique index. The failed Post keeps the
// dsInsert state until Cancel discards the row.
TEST_F(MemTableTest, UniqueIndexRefusesDuplicates) {
  t.Append();
  t.FieldByName("Id").SetValue(9);
  t.FieldByName("Code").SetValue("BETA"); // equal without case
  EXPECT_THROW(t.Post(), EDatabaseError);
  EXPECT_EQ(t.State(), dsInsert);
  t.Cancel();
  EXPECT_EQ(t.TotalRecordCount(), 4);
}

// Changing a key field on Post moves the row in every index: it now sorts last by Id and is still
// found by its code.
TEST_F(MemTableTest, EditMovesRowInIndexes) {
  t.SetIndexFieldNames("Id");
  ASSERT_TRUE(t.FindKey({1}));
  t.Edit();
  t.FieldByName("Id").SetValue(7);
  t.Post();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 5, 7}));
  t.SetIndexName("IX_CODE");
  EXPECT_TRUE(t.FindKey({"alpha"}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 7);
}

// Deleting row 2 moves the cursor to 3. Deleting the last row, 5, has no next row, so the cursor
// goes to the new last row, 3.
TEST_F(MemTableTest, DeleteMovesToNextRow) {
  t.SetIndexFieldNames("Id");
  ASSERT_TRUE(t.FindKey({2}));
  t.Delete();
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 3);
  t.Last();
  t.Delete();
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
}

// The bookmark still finds its row after a row (Id 0) is inserted before it. It becomes invalid
// once that row is deleted.
TEST_F(MemTableTest, BookmarksSurviveOtherChanges) {
  t.SetIndexFieldNames("Id");
  ASSERT_TRUE(t.FindKey({3}));
  TBookmark b = t.GetBookmark();
  AddRow(t, 0, "zero", 9);
  t.First();
  EXPECT_TRUE(t.GotoBookmark(b));
  EXPECT_EQ(t.FieldByName("Code").AsString(), "gamma");
  t.Delete();
  EXPECT_FALSE(t.BookmarkValid(b));
  EXPECT_FALSE(t.GotoBookmark(b));
}

// The factory captures calls by reference and each name by value, so every hook appends its own
// name to the shared list.
TEST_F(MemTableTest, HooksRunInOrder) {
  std::vector<std::string> calls;
  auto rec = [&](const char *name) { return [&calls, name](TMemTable &) { calls.emplace_back(name); }; };
  t.Events().BeforeInsert = rec("BeforeInsert");
  t.Events().OnNewRecord = rec("OnNewRecord");
  t.Events().AfterInsert = rec("AfterInsert");
  t.Events().BeforePost = rec("BeforePost");
  t.Events().AfterPost = rec("AfterPost");
  t.Events().BeforeEdit = rec("BeforeEdit");
  t.Events().AfterEdit = rec("AfterEdit");
  t.Events().BeforeCancel = rec("BeforeCancel");
  t.Events().AfterCancel = rec("AfterCancel");
  t.Events().BeforeDelete = rec("BeforeDelete");
  t.Events().AfterDelete = rec("AfterDelete");
  AddRow(t, 8, "eta", 1);
  t.Edit();
  t.Cancel();
  t.Delete();
  EXPECT_EQ(calls, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost",
                                             "AfterPost", "BeforeEdit", "AfterEdit", "BeforeCancel",
                                             "AfterCancel", "BeforeDelete", "AfterDelete"}));
  // A failing before-post hook leaves the row in edit state.
  t.Events().BeforePost = [](TMemTable &) { throw EDatabaseError("refused"); };
  t.Edit();
  t.FieldByName("Qty").SetValue(4.0);
  EXPECT_THROW(t.Post(), EDatabaseError);
  EXPECT_EQ(t.State(), dsEdit);
}

// RecNo counts from 1. Prior on the first row stays there with Bof set. After Last, Eof is already
// true, and Next keeps the cursor on the last row in arrival order, 5. An emptied table reports
// both Bof and Eof, and its fields read as null.
TEST_F(MemTableTest, NavigationFlags) {
  t.First();
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(t.RecNo(), 1);
  t.Prior();
  EXPECT_TRUE(t.Bof());
  t.Last();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 4);
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 5);
  t.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof() && t.Bof());
  EXPECT_TRUE(t.FieldByName("Id").IsNull());
}

// Text " 42 " becomes 42 despite its blanks, while "x" throws. A number set on a text field reads
// back as "7". FindField returns a false value for an unknown name, where FieldByName throws.
// Field indexes count from 0, so Qty is 2.
TEST_F(MemTableTest, ValuesConvertToFieldTypes) {
  t.Append();
  t.FieldByName("Id").SetAsString(" 42 ");
  t.FieldByName("Qty").SetAsString("2.5");
  t.FieldByName("Code").SetValue(7);
  EXPECT_THROW(t.FieldByName("Id").SetAsString("x"), EDatabaseError);
  t.Post();
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 42);
  EXPECT_EQ(t.FieldByName("Code").AsString(), "7");
  EXPECT_DOUBLE_EQ(t.FieldByName("Qty").AsFloat(), 2.5);
  EXPECT_FALSE(t.FindField("Missing"));
  EXPECT_THROW(t.FieldByName("Missing"), EDatabaseError);
  EXPECT_EQ(t.FieldByName("qty").Index(), 2); // names without regard to case
}

// Each master m has m + 1 detail lines, so 2 for master 1 and 3 for master 2. The master's Id
// restricts the detail's leading index field, MasterId. With the master closed, the detail shows
// all 5 rows.
TEST(MemTableMasterDetail, DetailFollowsMasterRow) {
  TMemTable master("M"), detail("D");
  master.FieldDefs() = {{"Id", ftInteger}};
  master.SetIndexFieldNames("Id");
  master.Open();
  detail.FieldDefs() = {{"MasterId", ftInteger}, {"Line", ftInteger}};
  detail.SetIndexFieldNames("MasterId;Line");
  detail.Open();
  for (int m = 1; m <= 2; ++m) {
    master.Append();
    master.FieldByName("Id").SetValue(m);
    master.Post();
    for (int l = 1; l <= m + 1; ++l) {
      detail.Append();
      detail.FieldByName("MasterId").SetValue(m);
      detail.FieldByName("Line").SetValue(l);
      detail.Post();
    }
  }
  detail.SetMasterFields("Id");
  detail.SetMasterSource(&master);
  master.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  master.Next();
  EXPECT_EQ(detail.RecordCount(), 3);
  EXPECT_EQ(detail.FieldByName("MasterId").AsInteger(), 2);
  master.Close();
  EXPECT_EQ(detail.RecordCount(), 5); // no master rows: no restriction
}

// Inside the bulk append, the unique PK admits ids i % 50, each twice. After EndBulkAppend the PK
// order starts at 0. LocateKey finds "c77" from "C77", and 77 % 50 gives Id 27.
TEST_F(MemTableTest, BulkAppendRebuildsIndexesWhenNeeded) {
  t.EmptyTable();
  t.BeginBulkAppend();
  for (int i = 100; i > 0; --i)
    AddRow(t, i % 50, "c" + std::to_string(i), i); // duplicate keys allowed
  t.EndBulkAppend();
  EXPECT_EQ(t.TotalRecordCount(), 100);
  t.SetIndexName("PK");
  t.First();
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 0);
  EXPECT_TRUE(t.LocateKey("Code", {"C77"}));
  EXPECT_EQ(t.FieldByName("Id").AsInteger(), 27);
}

// The copy needs the same field and index definitions before loading. The added row makes 5 rows,
// and its null fields stay null after the round trip.
TEST_F(MemTableTest, BinaryFormRoundTripsAndRejectsDamage) {
  t.Append();
  t.FieldByName("Id").SetValue(6);
  t.Post(); // Code and Qty stay null
  std::string bytes = t.SaveToBinary();

  TMemTable copy("Copy");
  copy.FieldDefs() = t.FieldDefs();
  copy.IndexDefs() = t.IndexDefs();
  copy.SetIndexName("PK");
  copy.Open();
  std::string error;
  ASSERT_TRUE(copy.LoadFromBinary(bytes, error)) << error;
  EXPECT_EQ(copy.RecordCount(), 5);
  ASSERT_TRUE(copy.FindKey({5}));
  EXPECT_EQ(copy.FieldByName("Code").AsString(), "Épée");
  ASSERT_TRUE(copy.FindKey({6}));
  EXPECT_TRUE(copy.FieldByName("Qty").IsNull());

  struct Case {
    const char *what;
    std::string bytes;
  };
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x20;
  std::vector<Case> cases = {{"empty", ""},
                             {"truncated", bytes.substr(0, bytes.size() - 7)},
                             {"flipped byte", flipped},
                             {"foreign", std::string(200, 'x')}};
  // Each damaged input fails with a non-empty error and leaves the copy's 5 rows as they were.
  for (const auto &c : cases) {
    EXPECT_FALSE(copy.LoadFromBinary(c.bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(copy.RecordCount(), 5) << c.what; // unchanged
  }

  // The same field names with a different type for Code are rejected with a message containing "do
  // not match".
  TMemTable other("Other");
  other.FieldDefs() = {{"Id", ftInteger}, {"Code", ftInteger}, {"Qty", ftFloat}};
  other.Open();
  EXPECT_FALSE(other.LoadFromBinary(bytes, error));
  EXPECT_NE(error.find("do not match"), std::string::npos);
}

// TextToDateTime returns an empty result for an impossible date such as month 13. "1899-12-31" is
// day 1.0. FloatToText writes exponents with a capital E and no plus sign or leading zeros.
// CompareTextNoCase folds accented capitals too.
TEST(ValueText, DatesAndFloats) {
  TDateTime d = *TextToDateTime("2024-02-29 10:00:03");
  EXPECT_EQ(DateTimeToText(d), "2024-02-29 10:00:03");
  EXPECT_EQ(DateTimeToText(d, ftDate), "2024-02-29");
  EXPECT_DOUBLE_EQ(*TextToDateTime("1899-12-31"), 1.0);
  EXPECT_FALSE(TextToDateTime("2024-13-01"));
  EXPECT_EQ(FloatToText(0.1), "0.1");
  EXPECT_EQ(FloatToText(1e20), "1E20");
  EXPECT_EQ(FloatToText(0.00001), "1E-5");
  EXPECT_EQ(FloatToText(-2.5), "-2.5");
  EXPECT_EQ(CompareTextNoCase("perché", "PERCHÉ"), 0);
  EXPECT_LT(CompareTextNoCase("abc", "ABD"), 0);
}

} // namespace
} // namespace fendrel::db

namespace fendrel::db {
namespace {

// Index order and key search agree with the value comparison for every kind of key,
// including negative numbers, accented text in mixed case and descending indexes.
TEST(MemTableIndexOrder, AgreesWithValueComparison) {
  const std::vector<std::string> words = {"alpha",      "Alpha", "ALPHAS", "épée",  "ÉPÉE",  "Ωmega",
                                          "ωmega",      "zeta",  "",       "a",     "ab",    "abcdefghij",
                                          "abcdefghiZ", "Àbc",   "àbd",    "citta", "città", "CITTÀ"};
  // A fixed seed makes the 300 generated rows the same on every run.
  std::mt19937 rng(3);
  // Each index is checked ascending without case, descending without case, and ascending with
  // case.
  for (TIndexOptions options : {TIndexOptions(ixCaseInsensitive),
                                TIndexOptions(ixCaseInsensitive | ixDescending), TIndexOptions(0)}) {
    TMemTable t("T");
    t.FieldDefs() = {{"I", ftLargeint}, {"F", ftFloat}, {"S", ftString}};
    t.IndexDefs() = {{"XI", "I", options}, {"XF", "F", options}, {"XS", "S", options}};
    t.Open();
    for (int n = 0; n < 300; ++n) {
      t.Append();
      // Every 7th row adds INT64_MIN / 2, which mixes very large negative keys in with small ones.
      t.FieldByName("I").SetValue(static_cast<std::int64_t>(rng() % 2000) - 1000 +
                                  (n % 7 == 0 ? INT64_MIN / 2 : 0));
      // Rows with n a multiple of 11 leave F null, so null ordering is checked too.
      if (n % 11) t.FieldByName("F").SetValue((static_cast<double>(rng() % 2000) - 1000) / 7.0);
      // Every third row joins two words, giving keys that extend other keys, such as "a" and
      // "ab…".
      t.FieldByName("S").SetValue(words[rng() % words.size()] + (n % 3 ? "" : words[rng() % words.size()]));
      t.Post();
    }
    bool noCase = options & ixCaseInsensitive;
    // For descending indexes the sign flips each comparison, so one check covers both directions.
    int sign = (options & ixDescending) ? -1 : 1;
    for (const char *index : {"XI", "XF", "XS"}) {
      t.SetIndexName(index);
      int f = index[1] == 'I' ? 0 : (index[1] == 'F' ? 1 : 2);
      TValue previous;
      bool first = true;
      for (t.First(); !t.Eof(); t.Next()) {
        TValue v = t.GetValue(f);
        if (!first) {
          EXPECT_LE(sign * CompareValues(previous, v, noCase), 0) << index;
        }
        previous = v;
        first = false;
        // FindKey may land on another row with an equal key, so the bookmark brings the walk back
        // to this row.
        TBookmark here = t.GetBookmark();
        if (!v.IsNull()) {
          // Every non-null value must be found and land on a value that compares equal under the
          // same case rule.
          ASSERT_TRUE(t.FindKey({v})) << index << " " << v.ToText();
          EXPECT_EQ(CompareValues(t.GetValue(f), v, noCase), 0);
        }
        t.GotoBookmark(here);
      }
    }
  }
}

} // namespace
} // namespace fendrel::db
