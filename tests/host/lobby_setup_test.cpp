// zel-lobby's command line as the host applies it, and the scale it picks for
// a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdl/display_scale.h"
#include "host/zel-lobby/lobby_options.h"

namespace {

// The options of `args` (split at spaces), parsed as zel-lobby parses them.
zel::host::LobbyOptions Parse(const std::string& args) {
  // The program's name fills argv[0], so the options start at index 1 as they do in main.
  std::vector<std::string> words{"zel-lobby"};
  std::istringstream in(args);
  for (std::string word; in >> word;) words.push_back(word);
  // The pointers are taken only once `words` is complete: a later push_back could move the strings
  // and leave earlier c_str() pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  zel::host::LobbyOptions options;
  const zel::tools::Parsed parsed = zel::host::ParseLobbyOptions(static_cast<int>(argv.size()), argv.data(), options);
  // EXPECT, because ASSERT needs a function returning void. After a refusal the caller still gets
  // `options` in whatever state the parser left them.
  EXPECT_TRUE(parsed.run) << args;
  return options;
}

TEST(LobbyOptions, BecomeTheLobbysOptions) {
  struct Case {
    const char* args;
    double music, ambient, effects;
    int soundCard, reducedMotion, hitOverlay;
  };
  // Values may follow an option after a space or an equals sign, in any order. The "-0" row passes
  // because negative zero compares equal to 0. --mute clears sound_card and leaves the three
  // volumes at 0 dB, so muting is not a volume of -100.
  const Case cases[] = {
      {"", 0, 0, 0, 1, 0, 0},
      {"--music-volume -6", -6, 0, 0, 1, 0, 0},
      {"--ambient-volume=-12.5 --effects-volume -100", 0, -12.5, -100, 1, 0, 0},
      {"--effects-volume -3 --music-volume -40 --ambient-volume -0", -40, 0, -3, 1, 0, 0},
      {"--mute --reduced-motion --overlay", 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const zel::host::LobbyOptions parsed = Parse(c.args);
    const zel_options lobby = zel::host::LobbyOptionsFor(parsed);
    EXPECT_EQ(lobby.size, sizeof(zel_options));
    EXPECT_EQ(lobby.music_volume, c.music);
    EXPECT_EQ(lobby.ambient_volume, c.ambient);
    EXPECT_EQ(lobby.effects_volume, c.effects);
    EXPECT_EQ(lobby.sound_card, c.soundCard);
    EXPECT_EQ(lobby.reduced_motion, c.reducedMotion);
    EXPECT_EQ(lobby.hit_overlay, c.hitOverlay);
    EXPECT_EQ(lobby.log_level, ZEL_LOG_INFO);
  }
}

// The casino can come from --casino, --casino-settings or the environment, and with none of them
// it is the local one. ZEL_CASINO is process-wide, so it is cleared first; a value inherited from
// the shell would turn the first case into a network casino.
TEST(LobbyOptions, NameTheCasinoAndTheStart) {
  ::unsetenv("ZEL_CASINO");
  const zel::host::LobbyOptions local = Parse("--root /tmp/c --game 7 --command /X:1 --seed 9 --rate 2 --lang de");
  const zel_options a = zel::host::LobbyOptionsFor(local);
  EXPECT_STREQ(a.casino_root, "/tmp/c");
  EXPECT_STREQ(a.command_text, "/X:1");
  EXPECT_STREQ(a.language, "de");
  EXPECT_EQ(a.game, 7);
  EXPECT_EQ(a.casino, ZEL_CASINO_LOCAL);
  EXPECT_EQ(a.local_seed, 9u);
  EXPECT_EQ(a.local_rate, 2);

  // The server list is one comma-separated string and is passed on unsplit.
  const zel::host::LobbyOptions network =
      Parse("--casino nats://a:1,nats://b:2 --casino-name c1 --casino-creds l.creds --casino-ca ca.pem");
  const zel_options b = zel::host::LobbyOptionsFor(network);
  EXPECT_EQ(b.casino, ZEL_CASINO_NATS);
  EXPECT_STREQ(b.nats_servers, "nats://a:1,nats://b:2");
  EXPECT_STREQ(b.nats_casino, "c1");
  // Relative files are taken from where the host was started, before it enters --root.
  const std::filesystem::path here = std::filesystem::current_path();
  // lexically_normal works on the text of the path alone, so l.creds need not exist. Started in
  // /home/u, the host is expected to hand over /home/u/l.creds.
  EXPECT_EQ(std::string(b.nats_credentials), (here / "l.creds").lexically_normal().string());
  EXPECT_EQ(std::string(b.nats_ca), (here / "ca.pem").lexically_normal().string());
  // A language that was not given stays null, not an empty string.
  EXPECT_EQ(b.language, nullptr);

  // Without --casino a settings file in ZEL_CASINO names the network casino.
  ::setenv("ZEL_CASINO", "lobby.settings", 1);
  const zel_options c = zel::host::LobbyOptionsFor(Parse(""));
  EXPECT_EQ(c.casino, ZEL_CASINO_NATS);
  // Unlike the path of --casino-settings below, the one from ZEL_CASINO is passed on as written,
  // without the start directory in front.
  EXPECT_STREQ(c.nats_settings, "lobby.settings");
  EXPECT_EQ(c.nats_servers, nullptr);
  EXPECT_EQ(c.max_pixels, 0) << "the library's default budget";

  // --casino-settings stands before ZEL_CASINO, its path taken from the start directory.
  const zel::host::LobbyOptions fromFile = Parse("--casino-settings conf/lobby.settings --max-pixels 4096");
  // ZEL_CASINO still names lobby.settings here, so finding the conf/ path in the result shows that
  // the option won.
  const zel_options d = zel::host::LobbyOptionsFor(fromFile);
  EXPECT_EQ(d.casino, ZEL_CASINO_NATS);
  EXPECT_EQ(std::string(d.nats_settings), (here / "conf/lobby.settings").lexically_normal().string());
  EXPECT_EQ(d.nats_servers, nullptr);
  EXPECT_EQ(d.max_pixels, 4096);
  ::unsetenv("ZEL_CASINO");
}

// The player's store and alert time: given, or left to the library's defaults.
TEST(LobbyOptions, NameTheFavouritesFileAndTheSeatAlertTime) {
  const zel_options none = zel::host::LobbyOptionsFor(Parse(""));
  EXPECT_EQ(none.favourites_file, nullptr);
  // 0 means "not given" in zel_options, which is why the command line refuses a typed 0 in the
  // next test.
  EXPECT_EQ(none.seat_alert_seconds, 0);
  const zel::host::LobbyOptions given = Parse("--favourites my/favourites --seat-alert-time 90");
  const zel_options lobby = zel::host::LobbyOptionsFor(given);
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(std::string(lobby.favourites_file), (here / "my/favourites").lexically_normal().string());
  EXPECT_EQ(lobby.seat_alert_seconds, 90);
}

TEST(LobbyOptions, RefuseTwoCasinosAndABudgetOutOfRange) {
  // The first text names two casinos at once. For both numeric options 0 is refused, as it already
  // stands for the library's default. 86401 seconds is one more than a day (24 * 3600 = 86400).
  for (const char* args : {"--casino nats://a:1 --casino-settings lobby.settings", "--max-pixels 0", "--max-pixels -5",
                           "--max-pixels many", "--seat-alert-time 0", "--seat-alert-time 86401"}) {
    std::vector<const char*> argv{"zel-lobby"};
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    for (const std::string& word : words) argv.push_back(word.c_str());
    zel::host::LobbyOptions options;
    ::testing::internal::CaptureStderr();
    // The parser's complaint is captured so that it can be quoted if the status is wrong. The
    // capture ends before the checks, otherwise their own output could be swallowed too.
    const zel::tools::Parsed parsed = zel::host::ParseLobbyOptions(static_cast<int>(argv.size()), argv.data(), options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(parsed.run) << args;
    EXPECT_EQ(parsed.status, 2) << args << ": " << said;
  }
}

TEST(DisplayScale, AutoFollowsTheDpiAndStopsWhereTheWindowNoLongerFits) {
  struct Case {
    double dpi;
    int usableWidth, usableHeight;
    double scale;
  };
  // 96 dpi is scale 1. 183 dpi is 1.906 times that and gets 2, while 182, at 1.896, gets 1.5: a
  // step is taken slightly before its full dpi, but not by rounding to the nearest half. 600 dpi
  // is 6.25 times and stops at 3; zero or negative dpi falls back to 1.
  const Case cases[] = {
      {96, 1920, 1200, 1},  {100, 1920, 1200, 1},  {141, 1920, 1200, 1.5}, {144, 1920, 1200, 1.5},
      {192, 1920, 1200, 2}, {183, 1920, 1200, 2},  {182, 1920, 1200, 1.5}, {288, 3840, 2160, 3},
      {288, 1920, 1200, 2}, {192, 1280, 800, 1.5}, {192, 1199, 697, 1},    {192, 0, 0, 2},
      {600, 0, 0, 3},       {0, 1920, 1200, 1},    {-5, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.usableWidth) + " x " +
                 std::to_string(c.usableHeight));
    // 800 x 465 is the window at scale 1. With 288 dpi on 1920 x 1200, scale 3 would need 2400 x
    // 1395, so the answer drops to 2 (1600 x 930). A width of 1199 is one short of what 1.5 needs
    // and gives 1. A usable size of 0 x 0 sets no limit.
    EXPECT_EQ(zel::host::ChooseScale(c.dpi, c.usableWidth, c.usableHeight, 800, 465), c.scale);
  }
}

}  // namespace
