// Broken pictures, masks and sounds: each file through the library's readers,
// through the sprite and sound readers the lobby uses, and as every picture or
// sound of a whole room that is loaded, drawn, hovered, opened and played.
// A file that cannot be read gives an empty picture or a silent sound, never
// a crash; the sprite and sound objects are still made where the lobby's
// rules say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "include/zel/component.h"
#include "room/room_reading.h"
#include "tests/common/lobby_harness.h"
#include "tests/common/small_room.h"

namespace zel::test {
namespace {

// A seed of the fuzz corpus (valid files of every format we read).
std::string CorpusFile(const std::string& name) {
  std::string bytes = ReadFile(std::string(ZEL_CORPUS_DIR) + "/" + name);
  // A missing seed is reported here but does not end the test, so callers must cope with an empty
  // string: substr(0, 40) does, and the PNG size case pads to 24 bytes first.
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// Writes the value lowest byte first, as BMP and WAV headers store it, and grows the text with
// zeros if the field would end past it. Put32At(s, 18, 100000) puts A0 86 01 00 at offsets 18 to
// 21. Not usable for PNG, whose numbers run the other way.
void Put32At(std::string& s, std::size_t at, std::uint32_t v) {
  if (s.size() < at + 4) s.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16At(std::string& s, std::size_t at, std::uint16_t v) {
  if (s.size() < at + 2) s.resize(at + 2, '\0');
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Valid files to start from, made with the fixture's writers.
std::string ValidBmp24() {
  // The seed goes into the current directory, so the harness, which changes directory, has to
  // exist before this runs. It also lies outside pics, where RoomPictures would list it. Rows of 8
  // pixels take 24 bytes and need no padding, so six rows make 144 bytes, which "pixels cut in
  // half" reduces to 72.
  WriteBmp24("_seed.bmp", GridPicture(8, 6, 2, 2, {0x336699, 0x996633, 0x000000, 0xFFFFFF}));
  return ReadFile("_seed.bmp");
}
std::string ValidBmp8() {
  // The run-length case counts on the pixels starting at 54 + 1024, that is, after a palette of
  // 256 entries of 4 bytes.
  WriteBmp8("_seed8.bmp", GridPicture(8, 6, 2, 2, {0x336699, 0x996633, 0x000000, 0xFFFFFF}));
  return ReadFile("_seed8.bmp");
}
std::string ValidWav() {
  // About 1100 samples of 2 bytes follow the header, so "samples cut short", at half the file's
  // length, still has sound to play and is expected to be readable.
  WriteWav16("_seed.wav", Tone(22050, 1, 0.05, 440));
  return ReadFile("_seed.wav");
}

// One broken or valid file and the answer expected for it. The bytes are made when asked for, not
// when the list is built, because the seeds are written to whatever directory is current at that
// moment.
struct FileCase {
  const char* name;
  // No value and an empty string are different cases: Place leaves no file for the first and
  // writes a file of zero bytes for the second.
  std::function<std::optional<std::string>()> bytes;  // nullopt: no file at all
  bool readable;                                      // what the library's reader must answer
};

std::vector<FileCase> PictureCases() {
  auto bmp24 = [](std::function<void(std::string&)> change) {
    // The change is captured by value because the returned function is called long after this
    // parameter is gone. It works on a newly made seed at every call, so asking twice gives the
    // same bytes and changes never add up.
    return [change] {
      std::string s = ValidBmp24();
      change(s);
      return std::optional<std::string>(s);
    };
  };
  auto bmp8 = [](std::function<void(std::string&)> change) {
    return [change] {
      std::string s = ValidBmp8();
      change(s);
      return std::optional<std::string>(s);
    };
  };
  return {
      {"missing", [] { return std::optional<std::string>(); }, false},
      {"empty", [] { return std::optional<std::string>(""); }, false},
      {"two bytes", [] { return std::optional<std::string>("BM"); }, false},
      {"headers only", bmp24([](std::string& s) { s.resize(54); }), false},
      {"pixels cut in half", bmp24([](std::string& s) { s.resize(54 + (s.size() - 54) / 2); }), false},
      {"width 100000", bmp24([](std::string& s) { Put32At(s, 18, 100000); }), false},
      {"width 0", bmp24([](std::string& s) { Put32At(s, 18, 0); }), false},
      {"width -8", bmp24([](std::string& s) { Put32At(s, 18, static_cast<std::uint32_t>(-8)); }), false},
      {"height INT_MIN", bmp24([](std::string& s) { Put32At(s, 22, 0x80000000u); }), false},
      {"16385 x 16385", bmp24([](std::string& s) {
         // Neither side is extreme alone, but together they claim 268,468,225 pixels, more than
         // 800 million bytes at 3 bytes a pixel, in a file that holds 48 pixels.
         Put32At(s, 18, 16385);
         Put32At(s, 22, 16385);
       }),
       false},
      {"pixel offset past the end", bmp24([](std::string& s) { Put32At(s, 10, 0xFFFFFFF0u); }), false},
      {"info header size 4 GB", bmp24([](std::string& s) { Put32At(s, 14, 0xFFFFFFFFu); }), false},
      {"0 bits per pixel", bmp24([](std::string& s) { Put16At(s, 28, 0); }), false},
      {"13 bits per pixel", bmp24([](std::string& s) { Put16At(s, 28, 13); }), false},
      {"64 bits per pixel", bmp24([](std::string& s) { Put16At(s, 28, 64); }), false},
      {"palette of 2^31 colours", bmp8([](std::string& s) { Put32At(s, 46, 0x80000000u); }), false},
      {"run-length coded garbage", bmp8([](std::string& s) {
         // Compression 1 declares 8-bit run-length coding, read as pairs of count and colour. The
         // filler cycles through FF, FE, FD and FC and has no zero byte, so no end-of-line or
         // end-of-picture mark ever comes. From offset 1078 the counts alternate between 253 and
         // 255, for rows of 8 pixels.
         Put32At(s, 30, 1);
         for (std::size_t i = 54 + 1024; i < s.size(); ++i) s[i] = static_cast<char>(0xFF - (i & 3));
       }),
       false},
      {"bit fields without masks", bmp24([](std::string& s) {
         // Compression 3 promises colour masks after the 40-byte info header, that is, from offset
         // 54, and the cut at 54 removes them together with the pixels.
         Put32At(s, 30, 3);
         s.resize(54);
       }),
       false},
      {"a WAV named .bmp", [] { return std::optional<std::string>(ValidWav()); }, false},
      {"text", [] { return std::optional<std::string>("sprite Background : bg.bmp;\n"); }, false},
      {"PNG cut short", [] { return std::optional<std::string>(CorpusFile("fuzz_picture/rgba.png").substr(0, 40)); },
       false},
      {"PNG claiming 100000 x 100000",
       [] {
         std::string s = CorpusFile("fuzz_picture/rgba.png");
         // Keeps the writes up to s[23] inside the string, however short the seed is.
         s.resize(std::max<std::size_t>(s.size(), 24));
         // Width at 16 and height at 20 are stored highest byte first in a PNG, hence the single
         // bytes instead of Put32At: 00 01 86 A0 is 100000.
         s[16] = 0;
         s[17] = 1;
         s[18] = static_cast<char>(0x86);
         s[19] = static_cast<char>(0xA0);
         s[20] = 0;
         s[21] = 1;
         s[22] = static_cast<char>(0x86);
         s[23] = static_cast<char>(0xA0);
         return std::optional<std::string>(s);
       },
       false},
      // Formats are told by their content, not by the name.
      {"a PNG named .bmp", [] { return std::optional<std::string>(CorpusFile("fuzz_picture/rgba.png")); }, true},
      {"valid 24-bit", bmp24([](std::string&) {}), true},
      {"valid 8-bit", bmp8([](std::string&) {}), true},
  };
}

std::vector<FileCase> SoundCases() {
  // The offsets patched below presume the plain 44-byte WAV header, with the format chunk at 12
  // and the data chunk at 36. If WriteWav16 ever wrote another chunk in between, these cases would
  // hit other fields.
  auto wav = [](std::function<void(std::string&)> change) {
    return [change] {
      std::string s = ValidWav();
      change(s);
      return std::optional<std::string>(s);
    };
  };
  return {
      {"missing", [] { return std::optional<std::string>(); }, false},
      {"empty", [] { return std::optional<std::string>(""); }, false},
      {"RIFF only", [] { return std::optional<std::string>("RIFF"); }, false},
      {"header only", wav([](std::string& s) { s.resize(12); }), false},
      // Sizes past the file's end are read as far as the file goes, as the decoder itself does.
      {"samples cut short", wav([](std::string& s) { s.resize(s.size() / 2); }), true},
      {"data chunk of 4 GB", wav([](std::string& s) { Put32At(s, 40, 0xFFFFFFF0u); }), true},
      {"format chunk of 4 GB", wav([](std::string& s) { Put32At(s, 16, 0xFFFFFFF0u); }), false},
      {"RIFF size 4 GB", wav([](std::string& s) { Put32At(s, 4, 0xFFFFFFFFu); }), true},
      {"0 channels", wav([](std::string& s) { Put16At(s, 22, 0); }), false},
      {"7 channels", wav([](std::string& s) { Put16At(s, 22, 7); }), false},
      {"24 bits", wav([](std::string& s) { Put16At(s, 34, 24); }), false},
      {"0 bits", wav([](std::string& s) { Put16At(s, 34, 0); }), false},
      {"rate 0", wav([](std::string& s) { Put32At(s, 24, 0); }), false},
      {"rate 4 GHz", wav([](std::string& s) { Put32At(s, 24, 0xFFFFFFFFu); }), false},
      {"block alignment 0", wav([](std::string& s) { Put16At(s, 32, 0); }), false},
      {"float samples", wav([](std::string& s) { Put16At(s, 20, 3); }), false},
      {"no data chunk", wav([](std::string& s) {
         // Cutting at 36 drops the data chunk's header too. The RIFF size is then set to 36 - 8 =
         // 28 to agree with the shorter file, which leaves the absent chunk as the one thing
         // wrong.
         s.resize(36);
         Put32At(s, 4, 28);
       }),
       false},
      {"a BMP named .wav", [] { return std::optional<std::string>(ValidBmp24()); }, false},
      {"a PNG named .wav", [] { return std::optional<std::string>(CorpusFile("fuzz_picture/rgba.png")); }, false},
      {"valid 16-bit mono", wav([](std::string&) {}), true},
      {"valid 8-bit stereo", [] { return std::optional<std::string>(CorpusFile("fuzz_sound/stereo8.wav")); }, true},
  };
}

void Place(const std::string& path, const std::optional<std::string>& bytes) {
  std::error_code ignored;
  // The previous case's file has to go first, or the "missing" case would find it. The error code
  // keeps the removal from throwing when there is nothing to remove.
  std::filesystem::remove(path, ignored);
  if (bytes) {
    // A failed assertion leaves Place but not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(WriteFile(path, *bytes)) << path;
  }
}

// An empty buffer counts as silent, so the card must have rendered before the answer means
// anything. A NaN differs from 0 and counts as sound.
bool Silent(const std::vector<float>& samples) {
  for (float s : samples) {
    if (s != 0.0f) return false;
  }
  return true;
}

bool Finite(const std::vector<float>& samples) {
  for (float s : samples) {
    if (!std::isfinite(s)) return false;
  }
  return true;
}

TEST(BrokenPictures, ReadEmptyAndStillMakeSpritesThatDrawNothingBad) {
  // Made before the files are written, as it changes directory, and destroyed after the sprites
  // that use its card.
  LobbyHarness h;
  WriteBmp24("good.bmp", SolidPicture(8, 6, 0x808080));
  for (const FileCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> bytes = c.bytes();
    Place("case.bmp", bytes);
    Place("case.ms8", bytes);

    CDib dib;
    EXPECT_EQ(dib.Create("case.bmp"), c.readable);
    EXPECT_EQ(dib.IsEmpty(), !c.readable);
    if (!c.readable) {  // empty
      EXPECT_EQ(dib.GetWidth(), 0);
      EXPECT_EQ(dib.GetHeight(), 0);
    }
    // The reader for bytes in memory must agree with the one for files; a missing file has no
    // bytes to hand over.
    if (bytes) {
      CDib fromMemory;
      EXPECT_EQ(fromMemory.CreateFromMemory(bytes->data(), bytes->size()), c.readable);
    }

    // As the picture, as a black-and-white mask and as an alpha mask of a good
    // picture, in grids that do and do not fit it.
    std::vector<std::unique_ptr<CGyMultiSprite>> sprites;
    sprites.emplace_back(zel::room::CreateMultiSprite("case.bmp", "", 4, h.card.get(), 2, false));
    sprites.emplace_back(zel::room::CreateMultiSprite("case.bmp", "", 1000, h.card.get(), 1000, false));
    sprites.emplace_back(zel::room::CreateMultiSprite("good.bmp", "case.bmp", 2, h.card.get(), 2, false));
    sprites.emplace_back(zel::room::CreateMultiSprite("good.bmp", "case.ms8", 4, h.card.get(), 2, true));
    sprites.emplace_back(zel::room::CreateMultiSprite("case.bmp", "case.ms8", 3, h.card.get(), 3, true));
    for (auto& sprite : sprites) {
      ASSERT_NE(sprite, nullptr);
      // Frame -1 comes before the first and 4 after the last of a 2 by 2 grid, so states outside
      // the grid are set and drawn too.
      for (int frame = -1; frame <= 4; ++frame) {
        sprite->SetState(frame);
        sprite->Render(h.viewport.get(), 10, 10);
        sprite->Render(h.viewport.get(), GyRect{790, 460, 900, 500});
      }
    }
    if (!c.readable) {
      // Asked of a sprite whose picture is the case file itself. Those made from good.bmp have a
      // readable picture, whatever becomes of their mask.
      EXPECT_EQ(sprites[0]->GetWidth(), 0);
      EXPECT_EQ(sprites[0]->GetHeight(), 0);
    }
  }
}

TEST(BrokenPictures, SpriteDefinitionsNamingThemGiveSprites) {
  LobbyHarness h;
  for (const FileCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    Place("pics/case.bmp", c.bytes());
    Place("pics/case.ms8", c.bytes());
    // The definitions use backslashes, and Grid other letter case, for the files placed as
    // pics/case.bmp and pics/case.ms8. What is checked below is that a sprite object comes back
    // and can be drawn, not its pixels.
    WriteFile("scripts/room.dsc",
              "sprite Plain : \"pics\\case.bmp\";\n"
              "sprite Grid : \"PICS\\Case.BMP\", 3, 2;\n"
              "sprite Masked : \"pics\\case.bmp\" : \"pics\\case.ms8\", 2, 1;\n");
    CScript script;
    script.Load("scripts\\room.dsc");
    for (const char* name : {"Plain", "Grid", "Masked"}) {
      const std::unique_ptr<CGyMultiSprite> sprite = zel::room::LoadSprite(script, name, h.card.get());
      ASSERT_NE(sprite, nullptr) << name;
      sprite->Render(h.viewport.get(), 0, 0);
    }
  }
}

TEST(BrokenSounds, StaySilentWholeOrStreamed) {
  LobbyHarness h;
  for (const FileCase& c : SoundCases()) {
    SCOPED_TRACE(c.name);
    Place("case.wav", c.bytes());
    for (bool loop : {false, true}) {
      // A card of its own for each round, so that the output checked below holds nothing from
      // another case. It is declared before the sounds and therefore outlives them.
      CMemorySoundCard card(22050);
      CStaticSound whole(&card);
      CMixerSound streamed(&card);
      EXPECT_EQ(whole.Create("case.wav", 2, loop), c.readable);
      EXPECT_EQ(streamed.Create("case.wav", 2, loop), c.readable);
      whole.Play();
      streamed.Play();
      card.Render(2000);
      // The second stretch restarts the sounds in two ways: the whole one is rewound without a
      // stop, the streamed one is stopped, rewound and played again.
      whole.Rewind();
      streamed.Stop();
      streamed.Rewind();
      streamed.Play();
      card.Render(2000);
      EXPECT_TRUE(Finite(card.Output()));
      // Both sounds are mixed into this one output. For an unreadable file neither may be heard in
      // either stretch; for a readable one it is enough that something is heard.
      EXPECT_EQ(Silent(card.Output()), !c.readable);
      if (!c.readable) {
        // Play was called on it above, so this also shows that a sound without samples does not
        // start.
        EXPECT_FALSE(whole.IsPlaying());
      }
    }
  }
}

TEST(BrokenSounds, SoundDefinitionsNamingThemGiveSounds) {
  LobbyHarness h;
  for (const FileCase& c : SoundCases()) {
    SCOPED_TRACE(c.name);
    Place("sounds/case.wav", c.bytes());
    WriteFile("scripts/room.dsc", "sound Ding : \"sounds\\case.wav\", loop, -10, 20;\n");
    CScript script;
    script.Load("scripts\\room.dsc");
    const std::unique_ptr<CStaticSound> sound = zel::room::LoadSound(script, "Ding", h.soundCard.get());
    ASSERT_NE(sound, nullptr);
    sound->Play();
    h.soundCard->Render(500);
  }
  // Checked once, after the loop, on the harness's card, which all the cases rendered into.
  EXPECT_TRUE(Finite(h.soundCard->Output()));
}

// Every picture (and mask) of the room, or every sound, replaced by one broken file.
// The room is loaded (InitGame) by the caller.
void PlayTheRoom(LobbyHarness& h) {
  // One visit to the room: hover, updates from the component, the dialog, the navigator, then room
  // 0 and the exit. Most steps check nothing themselves; getting through them without a crash is
  // the test.
  h.Pump();
  zel::win::HeadlessWindow& w = *h.Window();
  h.win.DeliverPointerMove(w, kDialogTableX, kDialogTableY);
  // Long enough for the hover popup's delay to pass, so that the popup is shown as well.
  h.Advance(300);
  h.win.DeliverPointerMove(w, kMachineTableX, kMachineTableY);
  h.Advance(300);
  h.win.DeliverPointerMove(w, kNavigatorX, kNavigatorY);
  h.comm->FireTablesUpdated("2001");
  h.comm->FireJackpotsUpdated("1\t123456\n");
  h.Pump();
  h.win.DeliverPointerDown(w, kDialogTableX, kDialogTableY);
  h.win.DeliverPointerUp(w, kDialogTableX, kDialogTableY);
  h.Pump();
  h.Advance(1000);
  h.Pump();
  // The dialog opened by the click above is closed before the navigator is pressed.
  h.win.DeliverHostMessage(w, zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0);
  h.win.DeliverPointerDown(w, kNavigatorX, kNavigatorY);
  h.win.DeliverPointerUp(w, kNavigatorX, kNavigatorY);
  h.Pump();
  h.Advance(2000);
  h.Pump();
  h.soundCard->Render(4000);
  EXPECT_EQ(h.InitGame(0), 0);  // resting picture from whatever was shown
  h.Advance(500);
  h.Pump();
  // Has to stay the last step, since it ends the game that the steps above play in.
  EXPECT_EQ(h.ctrl->ExitGame(0), 0);
}

std::vector<std::string> RoomPictures() {
  std::vector<std::string> files;
  // The names are gathered before a file is touched, because callers remove and rewrite these
  // files and a directory should not change while it is being walked. Masks are listed too, as the
  // extension is not looked at. The room must have been written already, or there is no pics
  // directory to walk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator("pics")) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

TEST(BrokenRoomFiles, EveryPictureBrokenTheRoomStillLoadsDrawsAndPlays) {
  for (const FileCase& c : PictureCases()) {
    if (c.readable) continue;
    SCOPED_TRACE(c.name);
    LobbyHarness h;
    // The component's answers are set before InitGame, so that they are in place for whatever the
    // loading asks.
    h.comm->defaultUsers = "2001\t1\tS\tAnn\t1\n2001\t2\tS\tBob\t3\n";
    h.comm->defaultTableInfo = "2001\t500\t50000\t0\tx";
    WriteSmallRoom();
    // Between writing the room and loading it: earlier there would be nothing to replace, later
    // the intact pictures would already have been read.
    for (const std::string& file : RoomPictures()) Place(file, c.bytes());
    EXPECT_EQ(h.InitGame(1), 0);
    // A sprite definition naming a picture gives a sprite, read or not.
    const Room& room = h.ctrl->room();
    EXPECT_NE(room.background, nullptr);
    EXPECT_NE(room.navigators.at(0).sprite, nullptr);
    // The meters' pictures could not be read: never ready, never drawn.
    ASSERT_EQ(room.jackpots.size(), 1u);
    ASSERT_NE(room.jackpots[0].meter, nullptr);
    EXPECT_EQ(room.jackpots[0].meter->ready, 0);
    // Characters: the loop stops at the first number whose picture is missing.
    EXPECT_EQ(room.characters.size(), std::string(c.name) == "missing" ? 0u : 3u);
    // Comes after the checks because it loads room 0 and ends the game, after which the reference
    // `room` need not show the room checked above.
    PlayTheRoom(h);
  }
}

TEST(BrokenRoomFiles, EverySoundBrokenTheRoomRunsWithoutThem) {
  for (const FileCase& c : SoundCases()) {
    if (c.readable) continue;
    SCOPED_TRACE(c.name);
    LobbyHarness h;
    WriteSmallRoom();
    // These names must match the sound files WriteSmallRoom writes; a sound left out here would
    // stay intact and could break the silence expected below.
    for (const char* file : {"sounds/ding.wav", "sounds/music.wav", "sounds/ambience.wav"}) Place(file, c.bytes());
    EXPECT_EQ(h.InitGame(1), 0);
    // A background sound that cannot be created is dropped; the animation's stays, silent.
    EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
    EXPECT_EQ(h.ctrl->ambience().ambientSound(), nullptr);
    ASSERT_EQ(h.ctrl->room().animations.size(), 1u);
    EXPECT_NE(h.ctrl->room().animations[0].sound, nullptr);
    h.Advance(1000);
    // Drops what was rendered earlier, so that the check covers just the stretch after the room
    // has run for a while.
    h.soundCard->ClearOutput();
    h.soundCard->Render(2000);
    EXPECT_TRUE(Silent(h.soundCard->Output()));
    PlayTheRoom(h);
  }
}

TEST(BrokenRoomFiles, TheIntactRoomDoesPlay) {
  // The control case of the two above: the same room with its own files.
  LobbyHarness h;
  WriteSmallRoom();
  h.comm->defaultUsers = "2001\t1\tS\tAnn\t1\n";
  EXPECT_EQ(h.InitGame(1), 0);
  ASSERT_EQ(h.ctrl->room().jackpots.size(), 1u);
  EXPECT_EQ(h.ctrl->room().jackpots[0].meter->ready, 1);
  EXPECT_EQ(h.ctrl->room().characters.size(), 3u);
  EXPECT_NE(h.ctrl->ambience().musicSound(), nullptr);
  // The same wait, clearing and rendering as in the test with broken sounds. Silence there proves
  // something only because this stretch is heard here, so change the numbers in both places
  // together.
  h.Advance(1000);
  h.soundCard->ClearOutput();
  h.soundCard->Render(2000);
  EXPECT_FALSE(Silent(h.soundCard->Output()));
  PlayTheRoom(h);
}

}  // namespace
}  // namespace zel::test
