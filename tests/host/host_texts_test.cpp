// The host's banner and notes in English and German.
#include "host/common/host_texts.h"

#include <gtest/gtest.h>

namespace zel::host {
namespace {

TEST(HostTexts, BannerAndNotesInEachLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* tableSeat;
    const char* tableOnly;
    const char* machine;
    const char* none;
    const char* soundOff;
    const char* saved;
    const char* music;
    const char* effectsOff;
  };
  const Case cases[] = {
      {"en", "Starting game 2", "Table 2001, seat 4", "Table 2001", "Machine game 101", "(no command text)",
       "Sound off", "Saved zel-lobby-1.png", "Music -9 dB", "Effects off"},
      {"de", "Spiel 2 wird gestartet", "Tisch 2001, Platz 4", "Tisch 2001", "Automatenspiel 101", "(kein Befehlstext)",
       "Ton aus", "Gespeichert: zel-lobby-1.png", "Musik -9 dB", "Effekte aus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // ASSERT, not EXPECT: without loaded texts the comparisons below would fail and bury the
    // cause. It leaves the whole test, so a failed English row also skips the German one.
    const HostTexts texts(c.language);
    ASSERT_TRUE(texts.Loaded());
    const HostTexts::Banner banner = texts.StartGameBanner(2, "/TABLE:2001 /SEAT:4");
    EXPECT_EQ(banner.title, c.title);
    EXPECT_EQ(banner.detail, c.tableSeat);
    // Seat 0 counts as no seat given: the detail stops at the table, "Table 2001", instead of
    // naming a seat 0.
    EXPECT_EQ(texts.StartGameBanner(2, "/TABLE:2001 /SEAT:0").detail, c.tableOnly);
    EXPECT_EQ(texts.StartGameBanner(22, "/SUBTYPE:101").detail, c.machine);
    // An empty command text gets a phrase of its own in the player's language, since there is
    // nothing to show as it stands.
    EXPECT_EQ(texts.StartGameBanner(2, "").detail, c.none);
    // A command text the lobby does not write is shown as the host got it.
    EXPECT_EQ(texts.StartGameBanner(2, "/TABLE:x").detail, "/TABLE:x");
    EXPECT_EQ(texts.Note(HostNote::SoundOff), c.soundOff);
    EXPECT_EQ(texts.Note(HostNote::Saved, "zel-lobby-1.png"), c.saved);
    EXPECT_EQ(texts.VolumeNote(VolumeKind::Music, -9.0), c.music);
    // -100 dB is the bottom of the volume range and is put in words, as off; the -9 above is still
    // given as a level.
    EXPECT_EQ(texts.VolumeNote(VolumeKind::Effects, -100.0), c.effectsOff);
  }
}

TEST(HostTexts, LevelsAreSignedAndNamesFilledIn) {
  const HostTexts texts("en");
  // Zero takes a plus sign, and the level is written without decimals.
  EXPECT_EQ(texts.VolumeNote(VolumeKind::Ambience, 0.0), "Ambience +0 dB");
  EXPECT_EQ(texts.Note(HostNote::CouldNotSave, "a.png"), "Could not save a.png");
}

}  // namespace
}  // namespace zel::host
