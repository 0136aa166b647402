// What the network catalogue needs of PostgreSQL in particular: the server's messages with
// accented letters, transactions of a companion connection beside the shared one, and the
// demo catalogue opened through the table layer.
#include "K9Fixture.h"

#include <clocale>

namespace fendrel::db {
namespace {

class PostgresTest : public ::testing::Test {
protected:
  void SetUp() override {
    net = std::make_unique<test::TScratchDatabase>(test::TTestEngine::PostgreSQL, dir.Path(), "Brivane");
    FENDREL_REQUIRE_DATABASE(*net);
  }

  fendrel::test::TempDir dir;
  std::unique_ptr<test::TScratchDatabase> net;
};

TEST_F(PostgresTest, ServerMessagesKeepTheirAccents) {
  // The driver manager sets up its text conversion when a connection is made; under a
  // locale that is not UTF-8 it used to widen the driver's UTF-8 bytes one by one.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const char *locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    std::setlocale(LC_ALL, locale);
    THdbc c("BvHdbcNet");
    c.ConnectionString = net->ConnectionString();
    c.Connect();
    try {
      ExecuteSql(c, "SELECT * FROM città_perché");
      ADD_FAILURE() << "ran";
    } catch (const EOdbcError &e) {
      EXPECT_NE(std::string(e.what()).find("relation \"città_perché\" does not exist"), std::string::npos)
          << e.what();
      EXPECT_EQ(e.SqlState(), "42P01");
    }
  }
  std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace fendrel::db
