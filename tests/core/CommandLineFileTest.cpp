// The command line's configuration file: how the parameters name it and which extensions
// count.
#include "core/CommandLineFile.h"

#include <gtest/gtest.h>

using namespace fendrel::core;

// CommandLineFileName joins the parameters with blanks, removes the surrounding quotes and outer
// blanks, and turns NONE (quoted or not), a lone quote or no parameters into an empty name.
TEST(CommandLineFile, TheParametersNameOneFile) {
  const struct {
    const char *what;
    std::vector<std::string> parameters;
    std::string name;
  } cases[] = {
      {"one path", {"/x/a.zvu"}, "/x/a.zvu"},
      {"split at blanks", {"/x/my", "lamp.zvu"}, "/x/my lamp.zvu"},
      {"quoted", {"\"/x/my lamp.zvu\""}, "/x/my lamp.zvu"},
      {"blanks around", {"  a.zvu "}, "a.zvu"},
      {"NONE", {"NONE"}, ""},
      {"quoted NONE", {"\"NONE\""}, ""},
      {"a lone quote", {"\""}, ""},
      {"nothing", {}, ""},
  };
  // Each case is labelled by `what`, so a failure names the form that broke.
  for (const auto &c : cases)
    EXPECT_EQ(CommandLineFileName(c.parameters), c.name) << c.what;
}

TEST(CommandLineFile, BothConfigurationExtensionsCountInAnyCase) {
  // Both the .zvu and .zvl extensions are recognised, with case ignored, whether the name has a
  // folder or not.
  for (const char *name : {"a.zvu", "/x/A.ZVU", "b.zvl", "B.Zvl"})
    EXPECT_TRUE(IsConfigurationFileName(name)) << name;
  // The extension must be the name's last one and must follow a dot, so "zvu" on its own and
  // "a.zvu.txt" are both refused.
  for (const char *name : {"a.zv", "a.zvu.txt", "zvu", "a.uld", ""})
    EXPECT_FALSE(IsConfigurationFileName(name)) << name;
}
