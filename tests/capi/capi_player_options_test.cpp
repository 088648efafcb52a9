// The player's options a host gives through the C API: the file of favourite
// tables and the time a seat alert waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/capi/capi_fixture.h"

namespace zel::capi_test {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// The environment's store points into the test's folder, so a lobby that used
// the default would leave a file there (and never in the user's own folder).
class FavouritesOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaultFile = dir.Path() + "/default/favourites";
    ASSERT_EQ(setenv("ZEL_FAVOURITES", defaultFile.c_str(), 1), 0);
  }
  void TearDown() override { unsetenv("ZEL_FAVOURITES"); }

  // Opens the finder and stars or unstars its first row (table 4001: nobody
  // sits anywhere, and its seven chairs are the most) with Space; the name
  // the lobby then announces.
  std::string ToggleFirstRow(const zel_options& options) {
    LobbyHandle lobby;
    if (lobby.Create(options) != ZEL_OK) return "no lobby";
    if (zel_lobby_open_finder(lobby.get(), 1) != ZEL_OK) return "no finder";
    if (zel_lobby_key(lobby.get(), ZEL_KEY_SPACE, 0) != 1) return "Space not taken";
    const SeenEvent* said = host.Last(ZEL_EVENT_FOCUS_CHANGED);
    return said != nullptr ? said->text : "nothing said";
  }

  zel_options Options() {
    zel_options options = DemoOptions(host);
    options.language = "en";
    return options;
  }

  ScratchDir dir;
  std::string defaultFile;
  RecordingHost host;
};

TEST_F(FavouritesOptionTest, AGivenFileIsReadAndWrittenAndTheDefaultIsUntouched) {
  const std::string given = dir.Path() + "/host/favourites";
  Write(given, "2002\n4001\n");
  zel_options options = Options();
  options.favourites_file = given.c_str();
  // 4001 was read as a favourite: Space takes its star away, and again gives it back.
  EXPECT_EQ(ToggleFirstRow(options), "Table 4001 is no longer a favourite");
  EXPECT_EQ(Contents(given), "2002\n");
  EXPECT_EQ(ToggleFirstRow(options), "Table 4001 is a favourite");
  EXPECT_EQ(Contents(given), "2002\n4001\n");
  EXPECT_FALSE(std::filesystem::exists(defaultFile));
}

// A relative path names a file where the host runs, not in the casino's
// folder, which the lobby enters.
TEST_F(FavouritesOptionTest, ARelativePathIsTheHostsNotTheCasinos) {
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  zel_options options = Options();
  options.favourites_file = "mine/favourites";
  const std::string said = ToggleFirstRow(options);
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(said, "Table 4001 is a favourite");
  EXPECT_EQ(Contents(dir.Path() + "/mine/favourites"), "4001\n");
  EXPECT_FALSE(std::filesystem::exists(std::string(ZEL_DEMO_DIR) + "/mine"));
  EXPECT_FALSE(std::filesystem::exists(defaultFile));
}

TEST_F(FavouritesOptionTest, NullOrEmptyKeepsTheDefaultStore) {
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    std::filesystem::remove(defaultFile);
    zel_options options = Options();
    options.favourites_file = none;
    EXPECT_EQ(ToggleFirstRow(options), "Table 4001 is a favourite");
    EXPECT_EQ(Contents(defaultFile), "4001\n");
  }
}

// The alert's time itself is followed on the host's clock in
// capi_seat_alert_nats_test.cpp (a full table needs a casino that keeps it
// full); here, what the record accepts.
TEST(SeatAlertTimeOption, OnlyZeroToADayIsTaken) {
  RecordingHost host;
  for (int seconds : {-1, 86401, 1 << 30}) {
    zel_options options = DemoOptions(host);
    options.seat_alert_seconds = seconds;
    LobbyHandle lobby;
    EXPECT_EQ(lobby.Create(options), ZEL_E_OPTIONS) << seconds;
  }
  for (int seconds : {0, 1, 86400}) {
    zel_options options = DemoOptions(host);
    options.seat_alert_seconds = seconds;
    LobbyHandle lobby;
    EXPECT_EQ(lobby.Create(options), ZEL_OK) << seconds;
  }
}

}  // namespace
}  // namespace zel::capi_test
