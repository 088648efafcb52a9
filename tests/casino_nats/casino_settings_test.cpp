// The lobby's settings file: the connection's name, the heartbeat's limit and
// the inbox prefix beside the older keys, and the errors that name the line.
#include "platform/casino_nats/casino_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/casino_nats/nats_server.h"

namespace zel::casino {
namespace {

// The unnamed ofstream is destroyed at the end of its statement, which flushes and closes the file
// before ReadSettingsFile opens it.
std::optional<CasinoSettings> Read(const std::string& text, std::string* error) {
  zel::testing::TempDir dir;
  const std::string path = dir.Path() + "/lobby.settings";
  std::ofstream(path) << text;
  return ReadSettingsFile(path, error);
}

TEST(CasinoSettings, NameStaleAfterAndInboxPrefixAreRead) {
  std::string error;
  auto settings =
      Read("server = nats://a:4222\nname = hall-b/lobby 7\nstale_after = 40\ninbox_prefix = _INBOX_l\n", &error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->name, "hall-b/lobby 7");
  EXPECT_EQ(settings->staleAfterSeconds, 40);
  EXPECT_EQ(settings->inboxPrefix, "_INBOX_l");
  settings = Read("server = nats://a:4222\n", &error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->name, "");
  EXPECT_EQ(settings->staleAfterSeconds, 15) << "the default";
}

TEST(CasinoSettings, AStaleAfterThatIsNotASensibleNumberOfSecondsIsRefusedWithItsLine) {
  // These are zero, a negative, a number with trailing text, an empty value, one second more than
  // a day (86400 + 1), and a number too large for 32 bits. Each must be refused, not cut down to
  // something usable.
  for (const char* value : {"0", "-5", "15s", "", "86401", "99999999999"}) {
    std::string error;
    EXPECT_FALSE(Read(std::string("server = nats://a:4222\nstale_after = ") + value + "\n", &error)) << value;
    EXPECT_NE(error.find(":2: stale_after"), std::string::npos) << value << ": " << error;
  }
}

}  // namespace
}  // namespace zel::casino
