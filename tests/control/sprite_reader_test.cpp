// Sprite and sound definitions of a script turned into library objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "room/room.h"
#include "room/room_reading.h"
#include "tests/common/lobby_harness.h"

namespace zel::test {
namespace {

// None of the cell colours equals this backdrop, so a pixel that reads pure green was left
// unpainted by the sprite.
constexpr std::uint32_t kGreen = 0x00FF00;
// Cell i of the 4 x 2 grid of 10 x 10 cells in pic.bmp.
const std::vector<std::uint32_t> kCellColours = {0x800000, 0x008000, 0x000080, 0x808000,
                                                 0x800080, 0x008080, 0xC0C0C0, 0x404040};

// A 40 x 20 picture; mask.bmp black on the left half of every cell; mask.ms8
// a grey level of 0x80 everywhere.
void WritePictures() {
  WriteBmp24("pic.bmp", GridPicture(10, 10, 4, 2, kCellColours));
  WriteBmp24("mask.bmp", PatternPicture(40, 20, [](int x, int) { return x % 10 < 5 ? 0x000000u : 0xFFFFFFu; }));
  WriteBmp8("mask.ms8", SolidPicture(40, 20, 0x808080));
}

class SpriteReader : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePictures();
    // Name lookup and file lookup are tested here too: MASK.MS8 names the file written as
    // mask.ms8. In Huge each count still fits 32 bits, but their product, 4e18, does not.
    WriteFile("defs.dsc",
              "sprite Plain : pic.bmp;\n"
              "sprite Grid : pic.bmp , 4 , 2;\n"
              "sprite Leading : 7 , pic.bmp , 4 , 2;\n"
              "sprite Masked : pic.bmp : mask.bmp , 4 , 2;\n"
              "sprite Alpha : pic.bmp : MASK.MS8 , 4 , 2;\n"
              "sprite ZeroColumns : pic.bmp , 0 , 2;\n"
              "sprite NegativeColumns : pic.bmp , -3 , 2;\n"
              "sprite ColumnsOnly : pic.bmp , 4;\n"
              "sprite Empty;\n"
              "sprite ColonOnly : ;\n"
              "sprite EmptyPath : \"\";\n"
              "sprite Unreadable : nothing.bmp , 2 , 2;\n"
              "sprite Huge : pic.bmp , 2000000000 , 2000000000;\n");
    script.Load("defs.dsc");
  }

  // The card is a parameter so that a test can pass null; the overload below supplies the
  // harness's card.
  std::unique_ptr<CGyMultiSprite> Load(const char* name, CGyCard* card) {
    return zel::room::LoadSprite(script, name, card);
  }
  std::unique_ptr<CGyMultiSprite> Load(const char* name) { return Load(name, h.card.get()); }

  // The frame's pixel at (x, y) rendered over green.
  std::uint32_t Rendered(CGyMultiSprite& sprite, int frame, int x, int y) {
    CGySprite target(h.card.get());
    // The target is exactly one frame in size, so x and y count from the frame's own corner, not
    // from the whole picture's. It is filled before rendering, since transparent parts must show a
    // known colour, and the result drops the top byte to compare as 0xRRGGBB.
    target.Create(sprite.GetWidth(), sprite.GetHeight(), 3);
    target.FillRectangle(kGreen);
    sprite.SetState(frame);
    sprite.Render(&target);
    return target.Bitmap()->At(x, y) & 0xFFFFFF;
  }

  // Declared before the script, so it is built first and destroyed last. Sprites are locals of the
  // test bodies and go before the card does.
  LobbyHarness h;
  CScript script;
};

// Frames are columns times rows, and a frame is the 40 x 20 picture divided by them. A count that
// is missing or below 1 acts as 1: ZeroColumns gives 1 x 2, so 2 frames of 40 x 10, and
// ColumnsOnly gives 4 x 1, so 4 frames of 10 x 20. The names "leading" and "MASKED" differ in case
// from their definitions and must still be found.
TEST_F(SpriteReader, FramesColumnsAndRowsFollowTheDefinition) {
  struct Case {
    const char* name;
    int frames;
    int width;
    int height;
  } cases[] = {
      {"Plain", 1, 40, 20}, {"Grid", 8, 10, 10},        {"leading", 8, 10, 10},         {"MASKED", 8, 10, 10},
      {"Alpha", 8, 10, 10}, {"ZeroColumns", 2, 40, 10}, {"NegativeColumns", 2, 40, 10}, {"ColumnsOnly", 4, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sprite = Load(c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrameCount(), c.frames);
    EXPECT_EQ(sprite->GetWidth(), c.width);
    EXPECT_EQ(sprite->GetHeight(), c.height);
  }
  auto grid = Load("Grid");
  // The eight colours are all different, so frames cut in the wrong order would fail.
  for (int frame = 0; frame < 8; ++frame) EXPECT_EQ(Rendered(*grid, frame, 5, 5), kCellColours[frame]) << frame;
}

TEST_F(SpriteReader, MaskIsAppliedOrUsedAsAlpha) {
  auto masked = Load("Masked");
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(Rendered(*masked, 5, 2, 5), kGreen);  // under the mask's black
  EXPECT_EQ(Rendered(*masked, 5, 7, 5), kCellColours[5]);

  auto alpha = Load("Alpha");
  ASSERT_NE(alpha, nullptr);
  // Half opaque everywhere: the cell colour and green in about equal parts.
  const std::uint32_t p = Rendered(*alpha, 0, 2, 5);
  // Cell 0 is 0x800000. At alpha 0x80 its red gives 128 * 128 / 255, about 0x40, and the green
  // behind keeps 255 * 127 / 255 = 0x7F. The margin of 3 allows for rounding.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x40, 3);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x7F, 3);
  EXPECT_EQ(h.gyCalls.Lines("SetColorKey").size() >= 2, true);
}

TEST_F(SpriteReader, NoPictureOrNoCardGivesNull) {
  for (const char* name : {"Empty", "ColonOnly", "EmptyPath", "NotDefined"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Load(name), nullptr);
  }
  // Plain loads with a card in the other tests, so the missing card alone causes this null.
  EXPECT_EQ(Load("Plain", nullptr), nullptr);
  EXPECT_EQ(zel::room::CreateMultiSprite("pic.bmp", "", 1, nullptr, 1, false), nullptr);
  EXPECT_EQ(zel::room::CreateMultiSprite(nullptr, "", 1, h.card.get(), 1, false), nullptr);
  EXPECT_EQ(zel::room::CreateMultiSprite("", "", 1, h.card.get(), 1, false), nullptr);
}

// Null means that no picture was named or no card was given, not that reading failed: a caller
// cannot detect a bad file by testing the pointer.
TEST_F(SpriteReader, UnreadableOrAbsurdPicturesStillGiveASpriteObject) {
  EXPECT_NE(Load("Unreadable"), nullptr);
  EXPECT_NE(Load("Huge"), nullptr);
  // Every call makes a new object.
  auto a = Load("Plain");
  // Both objects are alive at once, so different addresses prove they are distinct; a freed one's
  // address could be reused.
  auto b = Load("Plain");
  EXPECT_NE(a.get(), b.get());
  // A null mask pointer counts as no mask; columns below 1 count as 1.
  std::unique_ptr<CGyMultiSprite> direct = zel::room::CreateMultiSprite("pic.bmp", nullptr, 2, h.card.get(), 0, true);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->GetFrameCount(), 2);
}

// The rows fix the scan order: volume is the first number after the file, pan the one following.
// "loop" counts only in lower case and before the volume, so "3 , loop" stays unlooped, while
// unknown words such as x and y are skipped.
TEST(SoundDefinition, FieldsAreReadByPosition) {
  struct Case {
    const char* statement;
    const char* file;
    bool loop;
    int volume;
    int pan;
  } cases[] = {
      {"sound S : a.wav", "a.wav", false, 0, 0},
      {"sound S : a.wav , loop , -10 , 20", "a.wav", true, -10, 20},
      {"sound S : a.wav , LOOP , -10 , 20", "a.wav", false, -10, 20},
      {"sound S : a.wav , x , loop , y , 5", "a.wav", true, 5, 0},
      {"sound S : a.wav , -10", "a.wav", false, -10, 0},
      {"sound S : a.wav , -10 , 7", "a.wav", false, -10, 7},
      {"sound S : a.wav , 3 , loop", "a.wav", false, 3, 0},
      {"sound S : 9 , b.wav , loop , 4 , 2", "b.wav", true, 4, 2},
      // With a leading number the file itself is scanned: a digit makes it the volume.
      {"sound S : 9 , 1b.wav , 6", "1b.wav", false, 1, 6},
      {"sound S", "", false, 0, 0},
      {"sound S :", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    CScriptEntry entry;
    ASSERT_TRUE(entry.Parse(std::string_view(c.statement)));
    // The outputs start with values that the bare "sound S" row does not expect, so it passes only
    // if GetSound writes all four even without fields.
    CountedString file("junk");
    bool loop = true;
    std::int32_t volume = 99;
    std::int32_t pan = 99;
    entry.GetSound(file, loop, volume, pan);
    EXPECT_EQ(std::string(file.text()), c.file);
    EXPECT_EQ(loop, c.loop);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(pan, c.pan);
  }
}

TEST(LoadSound, MakesAStaticSoundWithTheDefinitionsSettings) {
  LobbyHarness h;
  WriteWav16("short.wav", Tone(22050, 1, 0.05, 440));
  WriteFile("defs.dsc",
            "sound Once : short.wav , -12 , 30;\n"
            "sound Looped : short.wav , loop , -6;\n"
            "sound Missing : nothing.wav;\n"
            "sound NoFile;\n");
  CScript script;
  script.Load("defs.dsc");
  CSoundCard* const card = h.soundCard.get();

  std::unique_ptr<CStaticSound> once = zel::room::LoadSound(script, "once", card);
  ASSERT_NE(once, nullptr);
  const std::vector<SoundCall> calls = h.soundCalls.Of(once.get());
  // Stops the test before the indexing below if a call is missing. Creation must come first, then
  // volume, then pan, with no further call recorded.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, "create");
  EXPECT_EQ(calls[0].value, 1.0);
  EXPECT_EQ(calls[1].op, "volume");
  EXPECT_EQ(calls[1].value, -12.0);
  EXPECT_EQ(calls[2].op, "pan");
  EXPECT_EQ(calls[2].value, 30.0);
  EXPECT_FALSE(once->IsPlaying());  // not started here

  std::unique_ptr<CStaticSound> looped = zel::room::LoadSound(script, "Looped", card);
  ASSERT_NE(looped, nullptr);
  once->Play();
  looped->Play();
  // 8820 frames at 44100 per second; only the looped sound can outlast them.
  h.soundCard->Render(44100 / 5);  // 0.2 s: four times the sound's length
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());

  // A file that cannot be read still gives the object; no file token gives none.
  std::unique_ptr<CStaticSound> missing = zel::room::LoadSound(script, "Missing", card);
  ASSERT_NE(missing, nullptr);
  // The first recorded call is the creation: 0 here for the unreadable file, against 1 for
  // short.wav above.
  EXPECT_EQ(h.soundCalls.Of(missing.get())[0].value, 0.0);
  EXPECT_EQ(zel::room::LoadSound(script, "NoFile", card), nullptr);
  EXPECT_EQ(zel::room::LoadSound(script, "Undefined", card), nullptr);

  // Without a sound card there are no sounds at all.
  EXPECT_EQ(zel::room::LoadSound(script, "Once", nullptr), nullptr);
}

}  // namespace
}  // namespace zel::test
