// zel-lobby's command line as the host applies it, and the scale it picks for
// a display.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/zel-lobby/display_scale.h"
#include "host/zel-lobby/lobby_options.h"

namespace {

// The options of `args` (split at spaces), parsed as zel-lobby parses them.
zel::host::LobbyOptions Parse(const std::string& args) {
  // The program name fills argv[0]; options start at index 1. Empty args add no words and leave
  // just the name.
  std::vector<std::string> words{"zel-lobby"};
  std::istringstream in(args);
  for (std::string word; in >> word;) words.push_back(word);
  // Filled only after words is complete, since growing that vector could move the strings and
  // leave these pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  zel::host::LobbyOptions options;
  const zel::tools::Parsed parsed = zel::host::ParseLobbyOptions(static_cast<int>(argv.size()), argv.data(), options);
  // An ASSERT macro returns without a value, so it can't be used in a function that returns the
  // options.
  EXPECT_TRUE(parsed.run) << args;
  return options;
}

TEST(LobbyOptions, VolumeOptionsSetEachKindAtTheCard) {
  struct Case {
    const char* args;
    double music, ambient, effects;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"--music-volume -6", -6, 0, 0},
      {"--ambient-volume=-12.5 --effects-volume -100", 0, -12.5, -100},
      {"--effects-volume -3 --music-volume -40 --ambient-volume -0", -40, 0, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CMemorySoundCard card;
    // A card that was turned down before starts from what the options say.
    card.SetKindVolume(SoundKind::kAmbient, -50);
    // Kinds the options don't name are set as well: with empty args the ambient volume must go
    // from -50 back to 0.
    zel::host::SetCardVolumes(Parse(c.args), card);
    EXPECT_EQ(card.GetKindVolume(SoundKind::kMusic), c.music);
    EXPECT_EQ(card.GetKindVolume(SoundKind::kAmbient), c.ambient);
    EXPECT_EQ(card.GetKindVolume(SoundKind::kEffect), c.effects);
  }
}

TEST(DisplayScale, AutoFollowsTheDpiAndStopsWhereTheWindowNoLongerFits) {
  struct Case {
    double dpi;
    int usableWidth, usableHeight;
    double scale;
  };
  const Case cases[] = {
      {96, 1920, 1200, 1},  {100, 1920, 1200, 1},  {141, 1920, 1200, 1.5}, {144, 1920, 1200, 1.5},
      {192, 1920, 1200, 2}, {183, 1920, 1200, 2},  {182, 1920, 1200, 1.5}, {288, 3840, 2160, 3},
      {288, 1920, 1200, 2}, {192, 1280, 800, 1.5}, {192, 1199, 697, 1},    {192, 0, 0, 2},
      {600, 0, 0, 3},       {0, 1920, 1200, 1},    {-5, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.usableWidth) + " x " +
                 std::to_string(c.usableHeight));
    EXPECT_EQ(zel::host::ChooseScale(c.dpi, c.usableWidth, c.usableHeight, 800, 465), c.scale);
  }
}

}  // namespace
