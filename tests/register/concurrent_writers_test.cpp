// Many registry writers at once: the lobby library's own registration through
// zel-register and the network casino's through zel-casino, started together
// on one registry, must all land; and a writer killed before its rename leaves
// nothing behind once the next writer has run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/files_fixture.h"

namespace {

using zel::test::ReadFile;
using zel::test::RunCommand;
using zel::test::TempDir;
using zel::test::WriteFile;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 16 writers, alternately each tool, started together; each one's exit
// status on its own line of stdout.
std::string RunWritersTogether() {
  std::string script = "export ZEL_REGISTRY=\"$PWD/reg/registry\"\n";
  for (int i = 0; i < 16; ++i) {
    const std::string writer = i % 2 == 0
                                   ? std::string("'") + ZEL_REGISTER_TOOL + "' register '" + ZEL_LIBRARY_PATH + "'"
                                   : std::string("'") + ZEL_CASINO_TOOL + "' register";
    script += "(" + writer + " >/dev/null 2>>writers.err; echo $? >status." + std::to_string(i) + ") &\n";
  }
  script += "wait\ncat status.*\n";
  WriteFile("writers.sh", script);
  return RunCommand("sh writers.sh").out;
}

TEST(ConcurrentRegistryWriters, SixteenMixedWritersLoseNothing) {
  TempDir dir;
  for (int round = 0; round < 30; ++round) {
    std::filesystem::remove_all("reg");
    std::string everyOneDone;
    for (int i = 0; i < 16; ++i) everyOneDone += "0\n";
    EXPECT_EQ(RunWritersTogether(), everyOneDone) << ReadFile("writers.err");
    const std::string text = ReadFile("reg/registry");
    EXPECT_TRUE(Has(text, "[typelib {BFDCE914-3F17-46F0-9B5E-B4FBB9E05232}]")) << "round " << round << "\n" << text;
    EXPECT_TRUE(Has(text, "progid = ZEL.ZELCtrl.1")) << "round " << round << "\n" << text;
    EXPECT_TRUE(Has(text, "progid = ZEL.CasinoNats.1")) << "round " << round << "\n" << text;
    for (const auto& entry : std::filesystem::directory_iterator("reg")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "registry" || name == "registry.lock") << "left behind: " << name;
    }
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ConcurrentRegistryWriters, TheNextWriterRemovesWhatAKilledWriterLeft) {
  TempDir dir;
  // A writer killed at once after making its temporary, one killed while
  // writing, and a person's own files that only look alike.
  WriteFile("reg/registry.q1W2e3", "");
  WriteFile("reg/registry.Zx9Yw8", "# Component registry: which library holds which class and type libr");
  WriteFile("reg/registry.backup", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\npath = /old/libzel.so\n");
  WriteFile("reg/registry.notes.txt", "");
  const auto run = RunCommand(std::string("ZEL_REGISTRY=\"$PWD/reg/registry\" '") + ZEL_CASINO_TOOL + "' register");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(std::filesystem::exists("reg/registry.q1W2e3"));
  EXPECT_FALSE(std::filesystem::exists("reg/registry.Zx9Yw8"));
  EXPECT_TRUE(std::filesystem::exists("reg/registry.backup"));
  EXPECT_TRUE(std::filesystem::exists("reg/registry.notes.txt"));
  EXPECT_TRUE(Has(ReadFile("reg/registry"), "progid = ZEL.CasinoNats.1"));
}

}  // namespace
