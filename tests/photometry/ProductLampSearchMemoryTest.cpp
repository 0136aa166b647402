// The memory of the catalogue's product and lamp searches on the demo catalogue: an answer
// given again is the search's own (its result, every field of the data and the candidates it
// leaves), a repeated search is not made again, and the memory goes when the tables are closed
// or reopened, the language changes, the curve table changes or a load of the tables failed.
// The memory's own keeping: forgetting on other tables and its bound.
#include "DemoPhotometryFixture.h"

#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampSearchMemory.h"

#include <tuple>

namespace fendrel::photometry {
namespace {

// std::tie builds a tuple of references, so == and != compare every listed lamp field in order.
auto Fields(const LampRecord &r) {
  return std::tie(r.Id, r.Lampada, r.Potenza, r.Flusso, r.Efficienza, r.TemperaturaColore, r.IRC, r.Durata,
                  r.Attacco, r.Tipo, r.Dummy1, r.Dummy2, r.Dummy3, r.Dummy4, r.LAM_A001, r.LAM_A002,
                  r.LAM_A003, r.description);
}

// The product's own fields are compared first. Then, for each lamp of a, the matching lamp of b
// and the lamp count and losses of the matching quantity entry are compared.
bool SameProduct(const ProductRecord &a, const ProductRecord &b) {
  const auto fields = [](const ProductRecord &r) {
    return std::tie(r.ProdottoId, r.CodiceProdotto, r.Produttore, r.Stato, r.Famiglia, r.BancaDati,
                    r.Versione, r.Formato, r.ProtocolloMisurazione, r.NomeApparecchio, r.NumeroApparecchio,
                    r.NomeFile, r.CodiceFoto, r.Fotometrica, r.DataMisura, r.Responsabile,
                    r.LunghezzaDiametro, r.Larghezza, r.Altezza, r.LunghezzaEmittente, r.LarghezzaEmittente,
                    r.AltezzaEmittenteC0, r.AltezzaEmittenteC90, r.AltezzaEmittenteC180,
                    r.AltezzaEmittenteC270, r.FattoreDiScala, r.Inclinazione, r.Lampade);
  };
  if (fields(a) != fields(b)) return false;
  for (std::size_t i = 0; i < a.lamps.size(); ++i)
    if (Fields(a.lamps[i]) != Fields(b.lamps[i]) ||
        a.quantities[i].NumeroLampade != b.quantities[i].NumeroLampade ||
        a.quantities[i].Perdite != b.quantities[i].Perdite)
      return false;
  return true;
}

// Two answers match only when both found flags, the lamp, the product, the count, the coefficient,
// the flux and both powers are equal.
bool SameData(const TProductLampData &a, const TProductLampData &b) {
  return a.lampFound == b.lampFound && a.productFound == b.productFound && Fields(a.lamp) == Fields(b.lamp) &&
         SameProduct(a.product, b.product) && a.lampCount == b.lampCount &&
         a.photometricCoefficient == b.photometricCoefficient && a.flux == b.flux &&
         a.powerWithLosses == b.powerWithLosses && a.power == b.power;
}

// Keeps the candidates after the call, since the search receives them by reference and what it
// leaves in them is part of the answer.
struct TAnswer {
  int result = 0;
  TProductLampData data;
  std::vector<std::string> candidates;
};

class ProductLampSearchMemoryTest : public test::DemoPhotometryFixture {
protected:
  // A lamp without flux, for the flux part's own answer.
  void BeforeModuleOpens() override { Sql({"UPDATE LAMPADE SET Flusso = 0 WHERE Lampada = 'P350'"}); }

  // The candidates are moved into the answer first, so the search works on, and leaves its changes
  // in, the answer's own vector.
  static TAnswer Data(std::vector<std::string> candidates, const std::string &lamp,
                      const std::string &curve = "") {
    TAnswer answer;
    answer.candidates = std::move(candidates);
    answer.result = FindProductLampData(answer.candidates, curve, lamp, answer.data, true);
    return answer;
  }

  // The search count after one search that is expected to be made (true) or answered from
  // the memory (false).
  static void ExpectSearched(long &searches, bool searched, const std::string &what) {
    // The running count is reset after each check, so every check measures a single call.
    EXPECT_EQ(ProductLampSearches(), searches + (searched ? 1 : 0)) << what;
    searches = ProductLampSearches();
  }
};

// Each case covers one path of the search: a direct hit, a combination, the walk with and without
// a curve, a missing lamp or product, no flux, and no candidates.
TEST_F(ProductLampSearchMemoryTest, AnAnswerGivenAgainIsTheSearchsOwn) {
  const struct {
    const char *what;
    std::vector<std::string> candidates;
    const char *lamp, *curve;
    int result;
    const char *product;
  } cases[] = {
      {"found through the lamp", {"FN24"}, "L840", "", 1, "FN24"},
      {"a combination", {"FN24"}, "L940", "", 1, "FN24+L940"},
      {"found by the walk", {"FN24"}, "T528", "", 1, "FN24T5"},
      {"the walk of the curve", {"FN24"}, "T528", "FN24O840", 1, "FN24T5B"},
      {"lamp missing", {"FN24"}, "NOPE", "", -16, "FN24"},
      {"product missing", {"KS24"}, "L840", "", 1, ""},
      {"no flux", {"FN24"}, "P350", "", kLampDataNoFlux, "FN24"},
      {"no candidates", {}, "L840", "", 1, ""},
  };
  long searches = ProductLampSearches();
  for (const auto &c : cases) {
    // Closing the count tables empties the memory, so the first call of each case must really
    // search.
    CloseProductLampCountTables();
    searches = ProductLampSearches();
    const TAnswer fresh = Data(c.candidates, c.lamp, c.curve);
    ExpectSearched(searches, true, c.what);
    EXPECT_EQ(fresh.result, c.result) << c.what;
    EXPECT_EQ(fresh.data.productFound ? fresh.data.product.CodiceProdotto : "", c.product) << c.what;

    // The second identical call must not search, yet it must give back the same result, data and
    // candidates.
    const TAnswer again = Data(c.candidates, c.lamp, c.curve);
    ExpectSearched(searches, false, c.what);
    EXPECT_EQ(again.result, fresh.result) << c.what;
    EXPECT_TRUE(SameData(again.data, fresh.data)) << c.what;
    EXPECT_EQ(again.candidates, fresh.candidates) << c.what;

    // The lamp count asks without the flux part: a search of its own, then remembered too.
    bool lampFound = false, productFound = false;
    int count = 0;
    const int result = FindProductLampCount(c.candidates, c.lamp, true, lampFound, productFound, count);
    ExpectSearched(searches, true, c.what);
    // The outputs start as the opposite of the first answer, so a remembered answer must overwrite
    // all three.
    bool lampFoundAgain = !lampFound, productFoundAgain = !productFound;
    int countAgain = count + 1;
    EXPECT_EQ(FindProductLampCount(c.candidates, c.lamp, true, lampFoundAgain, productFoundAgain, countAgain),
              result)
        << c.what;
    ExpectSearched(searches, false, c.what);
    EXPECT_EQ(std::tie(lampFoundAgain, productFoundAgain, countAgain),
              std::tie(lampFound, productFound, count))
        << c.what;
  }
}

TEST_F(ProductLampSearchMemoryTest, ClosedOrReopenedTablesAreSearchedAgain) {
  long searches = ProductLampSearches();
  EXPECT_EQ(Data({"FN24T5"}, "T528").data.lampCount, 2);
  ExpectSearched(searches, true, "first");
  // The database changes, but the open tables keep the rows they read, so a remembered count of 2
  // is still correct.
  Sql({"UPDATE PRODLAMP SET \"Numero lampade\" = 3 WHERE \"Prodotto id\" = 4"});
  // The open tables hold the rows they read: a search in them would answer as before.
  EXPECT_EQ(Data({"FN24T5"}, "T528").data.lampCount, 2);
  ExpectSearched(searches, false, "open tables");

  // Closing drops both the tables and the memory: the next call searches and sees 3, and a repeat
  // is answered from memory.
  CloseProductLampCountTables();
  EXPECT_EQ(Data({"FN24T5"}, "T528").data.lampCount, 3);
  ExpectSearched(searches, true, "closed");
  EXPECT_EQ(Data({"FN24T5"}, "T528").data.lampCount, 3);
  ExpectSearched(searches, false, "closed, then asked again");

  Sql({"UPDATE PRODLAMP SET \"Numero lampade\" = 4 WHERE \"Prodotto id\" = 4"});
  {
    // Reopening the tables goes through the log capture so its messages stay quiet; the memory
    // must not outlive the reopen, so 4 is read.
    core::ScopedLogCapture quiet;
    module->dbProd.Close();
    module->OpenPhotometricTables();
  }
  EXPECT_EQ(Data({"FN24T5"}, "T528").data.lampCount, 4);
  ExpectSearched(searches, true, "reopened");
}

TEST_F(ProductLampSearchMemoryTest, AnotherLanguageIsSearchedAgain) {
  long searches = ProductLampSearches();
  EXPECT_EQ(Data({"FN24"}, "L940").data.lamp.description, "LED 24 W 4000 K alta resa cromatica");
  ExpectSearched(searches, true, "Italian");
  // Language 1 gives the English descriptions; the same key must search again, because the
  // language is part of what an answer is stored under.
  core::ProgramSettings().Lingua = 1;
  const TAnswer english = Data({"FN24"}, "L940");
  ExpectSearched(searches, true, "English");
  EXPECT_EQ(english.data.lamp.description, "LED 24 W 4000 K high colour rendering");
  EXPECT_EQ(english.data.product.lamps[0].description, "LED 24 W 4000 K high colour rendering");
  EXPECT_EQ(Data({"FN24"}, "L940").data.lamp.description, "LED 24 W 4000 K high colour rendering");
  ExpectSearched(searches, false, "English again");
}

TEST_F(ProductLampSearchMemoryTest, AnEditedCurveTableIsSearchedAgain) {
  long searches = ProductLampSearches();
  // The curve FN24O840 is measured on FN24T5B's arm; FN24T5 comes first without a curve.
  EXPECT_EQ(Data({"FN24"}, "T528", "FN24O840").data.product.CodiceProdotto, "FN24T5B");
  ExpectSearched(searches, true, "first");
  EXPECT_EQ(Data({"FN24"}, "T528", "FN24O840").data.product.CodiceProdotto, "FN24T5B");
  ExpectSearched(searches, false, "again");

  // The photometry screens rename the curve in the module's table.
  db::TK9Table &curves = module->dbFoto;
  ASSERT_TRUE(db::Cmdb_FindKey(curves, {db::TValue("FN24O840")}));
  curves.Edit();
  curves.FieldByName("Codice curva").SetAsString("FN24O84R");
  curves.Post();
  EXPECT_EQ(Data({"FN24"}, "T528", "FN24O840").data.product.CodiceProdotto, "FN24T5");
  ExpectSearched(searches, true, "renamed");
  // The search leaves the curve table on the curve, remembered or not.
  curves.First();
  EXPECT_EQ(Data({"FN24"}, "T528", "FN24O84R").data.product.CodiceProdotto, "FN24T5B");
  ExpectSearched(searches, false, "under its new name");
  EXPECT_EQ(curves.FieldByName("Codice curva").AsString(), "FN24O84R");
}

TEST_F(ProductLampSearchMemoryTest, ASearchWhoseLoadFailedIsNotRemembered) {
  long searches = ProductLampSearches();
  EXPECT_EQ(Data({"FN24"}, "L840").data.product.CodiceProdotto, "FN24");
  ExpectSearched(searches, true, "first");
  // The server loses the products table: the codes not loaded yet cannot be read.
  Sql({"ALTER TABLE PRODOTTI RENAME TO PRODOTTI_OFF"});
  core::ScopedLogCapture log;
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Data({"FE24"}, "L840").data.productFound);
    ExpectSearched(searches, true, "while the table is off");
  }
  EXPECT_FALSE(log.Lines().empty());
  Sql({"ALTER TABLE PRODOTTI_OFF RENAME TO PRODOTTI"});
  EXPECT_EQ(Data({"FE24"}, "L840").data.product.CodiceProdotto, "FE24");
  ExpectSearched(searches, true, "back");
  EXPECT_EQ(Data({"FN24"}, "L840").data.product.CodiceProdotto, "FN24");
}

// A stamp holds the four tables, a count of loaded queries and the language. Any difference makes
// Find miss and also erase the entry, so the original stamp misses afterwards.
TEST(ProductLampSearchMemory, AnswersGoWithTheTablesTheyWereFoundIn) {
  db::TK9Table a("a"), b("b"), c("c"), d("d"), e("e");
  const TProductLampTablesStamp stamp{{&a, &b, &c, &d}, 5, 0};
  const TProductLampSearchKey key{{"FN24"}, "L840", -1, false};
  const struct {
    const char *what;
    TProductLampTablesStamp later;
  } cases[] = {
      {"another table", {{&a, &b, &c, &e}, 5, 0}},
      {"a query loaded since", {{&a, &b, &c, &d}, 6, 0}},
      {"another language", {{&a, &b, &c, &d}, 5, 1}},
  };
  for (const auto &c : cases) {
    TProductLampSearchMemory memory;
    memory.Keep(key, stamp, {1, {}, {"FN24"}});
    ASSERT_NE(memory.Find(key, stamp), nullptr) << c.what;
    EXPECT_EQ(memory.Find(key, c.later), nullptr) << c.what;
    EXPECT_EQ(memory.Find(key, stamp), nullptr) << c.what << ": forgotten, not set aside";
  }
  TProductLampSearchMemory memory;
  memory.Keep(key, stamp, {1, {}, {}});
  TProductLampSearchKey other = key;
  // withFlux and curveId belong to the key, so changing either one misses.
  other.withFlux = true;
  EXPECT_EQ(memory.Find(other, stamp), nullptr);
  other = key;
  other.curveId = 5;
  EXPECT_EQ(memory.Find(other, stamp), nullptr);
}

// Keeping one more answer than kCapacity must not push the size past it, and the newest answer
// must stay findable.
TEST(ProductLampSearchMemory, KeepsABoundedNumberOfAnswers) {
  TProductLampSearchMemory memory;
  const TProductLampTablesStamp stamp{};
  for (std::size_t i = 0; i <= TProductLampSearchMemory::kCapacity; ++i)
    memory.Keep({{"P" + std::to_string(i)}, "L840", -1, false}, stamp, {1, {}, {}});
  EXPECT_LE(memory.Size(), TProductLampSearchMemory::kCapacity);
  EXPECT_NE(
      memory.Find({{"P" + std::to_string(TProductLampSearchMemory::kCapacity)}, "L840", -1, false}, stamp),
      nullptr);
}

} // namespace
} // namespace fendrel::photometry
