// F5-F10 set each kind of sound's volume of the lobby, 3 dB a press, and say so.
#include "host/zel-lobby/volume_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/files_fixture.h"

namespace {

// Levels in dB from 0, full, down to -100, off.
struct Volumes {
  double music = 0, ambient = 0, effects = 0;
};

// A lobby on an empty casino folder (no room: a notice, and an empty floor),
// with a sound card whose volumes start at `start`.
class LobbyWithSound {
 public:
  // zel_options_init has to come first, as it fills the struct with defaults that the lines after
  // it replace. The creation is checked with EXPECT because ASSERT cannot be used in a
  // constructor.
  explicit LobbyWithSound(const Volumes& start, int soundCard = 1) {
    zel_options options;
    zel_options_init(&options);
    options.casino_root = dir_.Path().c_str();
    options.casino = ZEL_CASINO_NONE;
    options.sound_card = soundCard;
    options.music_volume = start.music;
    options.ambient_volume = start.ambient;
    options.effects_volume = start.effects;
    options.log_level = ZEL_LOG_NONE;
    EXPECT_EQ(zel_lobby_create(&options, &lobby_), ZEL_OK);
  }
  ~LobbyWithSound() { zel_lobby_destroy(lobby_); }
  // A copy would hold the same lobby pointer and destroy it a second time.
  LobbyWithSound(const LobbyWithSound&) = delete;
  LobbyWithSound& operator=(const LobbyWithSound&) = delete;

  zel_lobby* Lobby() const { return lobby_; }
  // Asks the lobby itself, so the tests compare what it now holds and not what a key press
  // claimed.
  Volumes Read() const {
    Volumes now;
    zel_lobby_volume(lobby_, ZEL_SOUND_MUSIC, &now.music);
    zel_lobby_volume(lobby_, ZEL_SOUND_AMBIENT, &now.ambient);
    zel_lobby_volume(lobby_, ZEL_SOUND_EFFECTS, &now.effects);
    return now;
  }

 private:
  // Declared before the lobby so that the folder exists when the constructor's body uses it. The
  // destructor's body destroys the lobby before this member goes.
  zel::test::TempDir dir_;
  zel_lobby* lobby_ = nullptr;
};

TEST(VolumeKeys, EachPairStepsItsOwnKindBetweenOffAndFull) {
  struct Case {
    const char* what;
    Volumes start;
    std::vector<SDL_Keycode> keys;
    Volumes expected;
    const char* lastNote;
  };
  // A press moves one kind by 3 dB and stops at the ends: -98 - 3 = -101 becomes -100, and -1 + 3
  // = 2 becomes 0. Off is just the lowest level, with no earlier volume remembered, so one press
  // up from it gives -97.
  const Case cases[] = {
      {"music down", {}, {SDLK_F5}, {-3, 0, 0}, "Music -3 dB"},
      {"music down and up", {}, {SDLK_F5, SDLK_F5, SDLK_F6}, {-3, 0, 0}, "Music -3 dB"},
      {"ambience down", {-6, 0, 0}, {SDLK_F7, SDLK_F7}, {-6, -6, 0}, "Ambience -6 dB"},
      {"ambience up from the option", {0, -12, 0}, {SDLK_F8}, {0, -9, 0}, "Ambience -9 dB"},
      {"effects down", {0, 0, -10}, {SDLK_F9}, {0, 0, -13}, "Effects -13 dB"},
      {"effects up", {0, 0, -10}, {SDLK_F10}, {0, 0, -7}, "Effects -7 dB"},
      {"never above full", {0, -1, 0}, {SDLK_F8, SDLK_F8}, {0, 0, 0}, "Ambience +0 dB"},
      {"down to off", {-98, 0, 0}, {SDLK_F5}, {-100, 0, 0}, "Music off"},
      {"off stays off", {-100, 0, 0}, {SDLK_F5}, {-100, 0, 0}, "Music off"},
      {"up from off", {0, 0, -100}, {SDLK_F10}, {0, 0, -97}, "Effects -97 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyWithSound lobby(c.start);
    std::string note;
    for (SDL_Keycode key : c.keys) {
      EXPECT_TRUE(zel::host::IsVolumeKey(key));
      const std::optional<std::string> said = zel::host::ApplyVolumeKey(key, lobby.Lobby());
      // ASSERT, because the next line reads the optional and must not do so when it is empty.
      ASSERT_TRUE(said.has_value());
      note = *said;
    }
    const Volumes now = lobby.Read();
    EXPECT_EQ(now.music, c.expected.music);
    EXPECT_EQ(now.ambient, c.expected.ambient);
    EXPECT_EQ(now.effects, c.expected.effects);
    EXPECT_EQ(note, c.lastNote);
  }
}

TEST(VolumeKeys, OtherKeysLeaveTheVolumesAlone) {
  LobbyWithSound lobby({-6, 0, 0});
  // F4 and F11 lie directly outside the F5 to F10 range, so they catch a range check that is off
  // by one.
  for (SDL_Keycode key : {SDLK_F4, SDLK_F11, SDLK_m, SDLK_s, SDLK_F2, SDLK_5}) {
    EXPECT_FALSE(zel::host::IsVolumeKey(key)) << key;
    EXPECT_EQ(zel::host::ApplyVolumeKey(key, lobby.Lobby()), std::nullopt) << key;
  }
  const Volumes now = lobby.Read();
  EXPECT_EQ(now.music, -6);
  EXPECT_EQ(now.ambient, 0);
  EXPECT_EQ(now.effects, 0);
}

// With the host's texts the note is in the player's language.
TEST(VolumeKeys, NotesComeInThePlayersLanguage) {
  LobbyWithSound lobby({-6, 0, -97});
  const zel::host::HostTexts german("de");
  ASSERT_TRUE(german.Loaded());
  // Comparing the optional with a text also fails when it is empty. -6 - 3 gives -9; below, -97 -
  // 3 reaches -100, which is told as off.
  EXPECT_EQ(zel::host::ApplyVolumeKey(SDLK_F5, lobby.Lobby(), &german), "Musik -9 dB");
  EXPECT_EQ(zel::host::ApplyVolumeKey(SDLK_F9, lobby.Lobby(), &german), "Effekte aus");
}

// Without a sound card there is nothing to turn: no note of a volume.
TEST(VolumeKeys, WithoutASoundCardSayNothing) {
  LobbyWithSound lobby({}, 0);
  // F5 is a volume key, yet the result is the same nullopt as for a foreign key, so a caller that
  // must tell the two apart has to ask IsVolumeKey.
  EXPECT_EQ(zel::host::ApplyVolumeKey(SDLK_F5, lobby.Lobby()), std::nullopt);
}

}  // namespace
