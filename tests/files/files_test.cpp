/*
 * Checks the file helpers and the tick counter against the real file system and the real clock.
 * The fixture builds a fresh tree for each of its tests and makes it the current directory, so the
 * tests can pass short relative paths. Names in that tree mix upper and lower case, and the tests
 * ask for them in other spellings. Log lines and ticks go through hooks that a test sets, uses and
 * then removes.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log.h"

namespace {

using namespace std::string_literals;
namespace files = zel::files;

// A scratch tree, entered for the test (paths are relative to the current directory).
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zel-files-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    std::filesystem::create_directories("Data/Scripts");
    std::filesystem::create_directories("Data/Pics");
    Write("Data/Scripts/Room.DSC", "room;");
    // The s suffix keeps all five bytes; as a plain C string the text would end at the zero after
    // BM.
    Write("Data/Pics/bg.bmp", "BM\0\x01\xFF"s);
  }
  void TearDown() override {
    std::error_code ignored;
    // The tree is left before it is deleted, and the error-code overloads keep a failed clean-up
    // from throwing.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

TEST_F(FilesTest, ResolvePathMapsSeparatorsAndCaseComponentByComponent) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Data/Scripts/Room.DSC", "Data/Scripts/Room.DSC"},    // exists as written
      {"data\\scripts\\room.dsc", "Data/Scripts/Room.DSC"},  // backslashes and every component's case
      {"DATA\\Scripts\\ROOM.dsc", "Data/Scripts/Room.DSC"},
      {"data\\PICS\\BG.BMP", "Data/Pics/bg.bmp"},
      {"data\\scripts\\Missing.dsc", "Data/Scripts/Missing.dsc"},  // a missing component stays as written
      {"data\\Nowhere\\room.dsc", "Data/Nowhere/room.dsc"},
      {"./data/scripts/room.dsc", "./Data/Scripts/Room.DSC"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(files::ResolvePath(c.in), c.out) << c.in;
  // Absolute paths keep their root.
  const std::string absolute = (root_ / "data" / "pics" / "BG.bmp").string();
  EXPECT_EQ(files::ResolvePath(absolute), (root_ / "Data" / "Pics" / "bg.bmp").string());
}

TEST_F(FilesTest, ReadWholeFileAndCanOpenForReading) {
  const auto bytes = files::ReadWholeFile("DATA\\pics\\bg.BMP");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, "BM\0\x01\xFF"s);
  Write("empty.txt", "");
  // An empty file gives a value that holds no bytes, which callers can tell from the missing value
  // of a failed read.
  ASSERT_TRUE(files::ReadWholeFile("EMPTY.TXT").has_value());
  EXPECT_TRUE(files::ReadWholeFile("EMPTY.TXT")->empty());

  EXPECT_FALSE(files::ReadWholeFile("data\\pics\\none.bmp").has_value());
  EXPECT_FALSE(files::ReadWholeFile("Data/Pics").has_value());  // a directory is not a file to read

  EXPECT_TRUE(files::CanOpenForReading("data\\scripts\\room.dsc"));
  EXPECT_FALSE(files::CanOpenForReading("data\\scripts"));
  EXPECT_FALSE(files::CanOpenForReading("data\\scripts\\gone.dsc"));
  EXPECT_FALSE(files::CanOpenForReading(""));
}

void KeepLine(zel::log::Level, std::string_view text, void* user) {
  // The text is copied, since a view need not outlive the call.
  static_cast<std::vector<std::string>*>(user)->emplace_back(text);
}

TEST_F(FilesTest, OddFilesAreRefusedWithoutWaitingOrAllocating) {
  ASSERT_EQ(::mkfifo("pipe.bmp", 0600), 0);
  // Sparse: no disk space, but its size would be allocated by a whole read.
  Write("huge.bmp", "BM");
  // 40 << 30 overflows an int, hence the 64-bit operand.
  ASSERT_EQ(::truncate("huge.bmp", std::int64_t{40} << 30), 0);
  Write("over.bmp", "");
  // One byte over the limit, the smallest size that has to be refused.
  ASSERT_EQ(::truncate("over.bmp", static_cast<off_t>(files::kMaxReadBytes + 1)), 0);

  std::vector<std::string> lines;
  zel::log::SetSink(&KeepLine, &lines);
  struct Case {
    const char* path;
    const char* reason;  // the reason given and, for a refusal, in the log line with the path
    bool logged;
  };
  const Case cases[] = {
      {"pipe.bmp", "not a regular file", true},  // a FIFO without a writer: open would wait forever
      {"/dev/zero", "not a regular file", true}, {"huge.bmp", "too large", true},
      {"over.bmp", "too large", true},           {"gone.bmp", "No such file or directory", false},
      {"Data", "is a directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    lines.clear();
    std::string error;
    EXPECT_FALSE(files::ReadWholeFile(c.path, &error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Both calls run before the lines are counted, so a refused path gives one line for the pair,
    // not one each.
    EXPECT_FALSE(files::CanOpenForReading(c.path));
    if (c.logged) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
  // The sink points at the local vector, so it is removed before that vector goes away.
  zel::log::SetSink(nullptr, nullptr);
}

TEST(Ticks, TickSourceReplacesTheClockUntilRemoved) {
  std::uint32_t now = 0xFFFFFFF0u;
  files::SetTickSource([&now] { return now; });
  EXPECT_EQ(files::TickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, which 32 bits cut to 0x10. The source holds now by
  // reference, so it sees the change.
  now += 0x20;  // wraps like the system tick count
  EXPECT_EQ(files::TickCount(), 0x10u);
  files::SetTickSource(nullptr);
  const std::uint32_t a = files::TickCount();
  ::usleep(20000);
  const std::uint32_t b = files::TickCount();
  // The unsigned difference stays right even if the counter wraps between the two reads; 15
  // instead of 20 leaves room for a coarse clock.
  EXPECT_GE(static_cast<std::uint32_t>(b - a), 15u);  // real milliseconds again
  EXPECT_LT(static_cast<std::uint32_t>(b - a), 5000u);
}

}  // namespace
