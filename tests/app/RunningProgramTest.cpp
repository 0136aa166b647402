// The running program as the version check is given it: the program's own version, and the
// version service's interface table it is checked against.
#include "app/RunningProgram.h"
#include "app/ProgramVersion.h"
#include "webservices/CheckVersionApplication.h"

#include <gtest/gtest.h>

#include <string>

using namespace fendrel;

TEST(CheckVersionInterface, FifteenOperationsAndTheProgramsOwnVersion) {
  auto ops = webservices::ZelvoroCheckVersionApplicationSoap();
  ASSERT_EQ(ops.size(), 15u);
  EXPECT_STREQ(ops[0].name, "CheckVersionApplication");
  EXPECT_STREQ(ops[14].name, "Get_PDF_catalogo");
  const webservices::TSoapOperation *call =
      webservices::FindCheckVersionOperation("CheckUserVersionApplication");
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->parameters.size(), 3u);
  EXPECT_STREQ(call->parameters[1].name, "UserApp");
  EXPECT_STREQ(call->responseType, "CheckVersionResponse");
  // Every response type an operation names is declared.
  for (const webservices::TSoapOperation &op : ops) {
    bool found = false;
    for (const webservices::TSoapMessageType &t : webservices::ZelvoroCheckVersionApplicationTypes())
      found = found || std::string(t.name) == op.responseType;
    EXPECT_TRUE(found) << op.responseType;
  }
  webservices::TRunningProgram p = app::CurrentProgram();
  EXPECT_EQ(p.version[0], 12);
  EXPECT_EQ(p.version[1], 0);
  EXPECT_EQ(std::string(app::kProgramVersionText), "12.0.0.0");
  EXPECT_FALSE(webservices::CheckVersionUserName().empty());
}
