// zel-register run as a user runs it: registering the lobby library through
// its own entry points, listing the registry, taking the library out again,
// and refusing bad usage and bad files with messages that name them.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/files_fixture.h"

namespace {

using zel::test::CommandResult;
using zel::test::ReadFile;
using zel::test::RunCommand;
using zel::test::TempDir;
using zel::test::WriteFile;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The tool with `args`; ZEL_REGISTRY points at a file no case may touch.
RunResult RunTool(const std::string& args) {
  const CommandResult run =
      RunCommand(std::string("ZEL_REGISTRY=untouched '") + ZEL_REGISTER_TOOL + "' " + args + " 2>stderr.txt");
  return RunResult{run.status, run.out, ReadFile("stderr.txt")};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
}

TEST(ZelRegisterTool, RegistersListsAndUnregistersTheLobbyLibrary) {
  TempDir dir;
  const std::string library = RealPath(ZEL_LIBRARY_PATH);

  RunResult r = RunTool("--registry reg list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "reg: nothing registered\n");

  r = RunTool(std::string("--registry reg register '") + ZEL_LIBRARY_PATH + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "registered")) << r.out;
  EXPECT_TRUE(Has(ReadFile("reg"), "progid = ZEL.ZELCtrl.1")) << ReadFile("reg");

  r = RunTool("--registry reg list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "typelib {BFDCE914-3F17-46F0-9B5E-B4FBB9E05232} ZELLib 1.0 " + library +
                       "\n"
                       "class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2} ZEL.ZELCtrl.1 " +
                       library + "\n");

  r = RunTool(std::string("--registry reg unregister '") + ZEL_LIBRARY_PATH + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunTool("--registry reg list");
  EXPECT_EQ(r.out, "reg: nothing registered\n");

  // Taking out what is not there fails, with the library's own reason.
  r = RunTool(std::string("--registry reg unregister '") + ZEL_LIBRARY_PATH + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "reg: ZELLib 1.0 is not registered")) << r.err;
  EXPECT_TRUE(ReadFile("untouched").empty());
}

TEST(ZelRegisterTool, WithoutALibraryRegistersTheOneBuiltOrInstalledBesideIt) {
  TempDir dir;
  const RunResult r = RunTool("--registry reg register");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ReadFile("reg");
  EXPECT_TRUE(Has(text, "path = " + RealPath(ZEL_LIBRARY_PATH) + "\n")) << text;
}

TEST(ZelRegisterTool, RegistersTheLibraryByThePathItWasGiven) {
  // A link (as lib/libzel.so.5 is) stays in the registry: an upgrade moves the
  // link to the new release, the entry stays valid.
  TempDir dir;
  std::error_code error;
  std::filesystem::create_symlink(RealPath(ZEL_LIBRARY_PATH), "libzel-link.so.5", error);
  ASSERT_FALSE(error) << error.message();
  const RunResult r = RunTool("--registry reg register libzel-link.so.5");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string link = (std::filesystem::current_path() / "libzel-link.so.5").string();
  EXPECT_TRUE(Has(ReadFile("reg"), "path = " + link + "\n")) << ReadFile("reg");
}

TEST(ZelRegisterTool, ListMarksLibrariesThatAreGone) {
  TempDir dir;
  ASSERT_TRUE(WriteFile("reg",
                        "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n"
                        "progid = ZEL.ZELCtrl.1\n"
                        "path = /nowhere/libzel.so.5\n"));
  const RunResult r = RunTool("--registry reg list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2} ZEL.ZELCtrl.1 /nowhere/libzel.so.5 (missing)\n");
}

TEST(ZelRegisterTool, FailuresNameWhatFailed) {
  TempDir dir;
  ASSERT_TRUE(WriteFile("garbage", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nthis is not a key\n"));
  struct Case {
    const char* what;
    std::string args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a library that does not exist", "--registry reg register /nowhere/libzel.so.5",
       "cannot load /nowhere/libzel.so.5"},
      {"a library without the entry points", "--registry reg register libm.so.6",
       "libm.so.6 is not a component library: it has no DllRegisterServer"},
      {"a registry that cannot be read", "--registry garbage list", "garbage:2:"},
      {"registering into a registry that cannot be read",
       std::string("--registry garbage register '") + ZEL_LIBRARY_PATH + "'", "garbage:2:"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunTool(c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(Has(r.err, c.message)) << c.what << ": " << r.err;
  }
  // Nothing was written by the failures, and a person's file is left as it was.
  EXPECT_TRUE(ReadFile("reg").empty());
  EXPECT_EQ(ReadFile("garbage"), "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nthis is not a key\n");
}

// Bad usage in general (status 2, "zel-register: error: ...") is checked with
// every tool's in tests/tools; here, that each reason is named.
TEST(ZelRegisterTool, BadUsageSaysWhatIsWrong) {
  TempDir dir;
  struct Case {
    std::string args;
    std::string message;
  };
  const std::vector<Case> badUsage = {
      {"", "no command"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"list extra", "unexpected operand 'extra'"},
      {"register a b", "unexpected operand 'b'"},
  };
  for (const Case& c : badUsage) {
    const RunResult r = RunTool(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(Has(r.err, "zel-register: error: " + c.message)) << c.args << ": " << r.err;
  }
}

}  // namespace
