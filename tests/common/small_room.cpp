/*
 * Holds the room's script as one text and writes it out together with the pictures and sounds it
 * names. The two halves have to agree: each path in the script has its writer below, and the pair
 * of counts after a sprite's files, such as 4, 1, matches the columns and rows given to
 * GridPicture. A name, size or count changed on one side needs the same change on the other.
 */
#include "tests/common/small_room.h"

#include "tests/common/files_fixture.h"

namespace zel::test {

std::string SmallRoomScript() {
  return R"(
sprite Background : "pics\bg.bmp";
const Alpha : 100;
const Games : G2, G12, G22;
const G2 : 2, "Blackjack", Multiplayer, 12;
const G12 : 12, "Blackjack alone", Multiplayer;
const G22 : 22, "Slots", Machine, 101, 102;
const Tables : T1, T2;
const T1 : 2001, T1Area, T1Size, 0, T1Dealer, 0;
vect2 T1Area : at (100, 100);
vect2 T1Size : at (200, 100);
vect2 T1Dealer : at (150, 110);
const T2 : 22001, T2Area, T2Size, 0, "Lucky";
vect2 T2Area : at (500, 100);
vect2 T2Size : at (40, 80);
const Seats : S1, S2, S3, S4, S5;
const S1 : 2001, 1, 0, P1, SeatSize, 1;
const S2 : 2001, 2, 1, P2, SeatSize, 1;
const S3 : 2001, 3, 2, P3, SeatSize, 1;
const S4 : 2001, 4, 3, P4, SeatSize, 1;
const S5 : 2001, 5, 0, P5, SeatSize, 1;
vect2 P1 : at (110, 210);
vect2 P2 : at (140, 215);
vect2 P3 : at (170, 220);
vect2 P4 : at (200, 215);
vect2 P5 : at (230, 210);
vect2 SeatSize : at (20, 30);
sprite CharacterInRoom : "pics\room%d.bmp", 4, 1;
sprite CharacterInDialog : "pics\dlg%d.bmp" : "pics\dlg%d_m.bmp", 2, 1;
sprite IdleDealer : "pics\dealer.bmp", 2, 1;
sprite PlayingDealer : "pics\dealer.bmp", 2, 1;
sprite IdleDealerInDialog : "pics\dealer.bmp", 2, 1;
sprite PlayingDealerInDialog : "pics\dealer.bmp", 2, 1;
const Navigators : N1;
const N1 : NavPos, Arrow, "scripts\other.dsc";
vect2 NavPos : at (690, 390);
sprite Arrow : "pics\arrow.bmp", 3, 1;
const Animations : A1;
const A1 : Lamp, LampPos, 0, 0, LampSteps, Ding;
sprite Lamp : "pics\lamp.bmp" : "pics\lamp.ms8", 2, 1;
vect2 LampPos : at (20, 20);
const LampSteps : 0, 100, 1, 100;
sound Ding : "sounds\ding.wav", -10, 20;
const BackgroundMusic : "sounds\music.wav";
const BackgroundSound : "sounds\ambience.wav";
const MinMaxVolume : -30, -10;
camera Camera : 0.9, (1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 0);
const Jackpots : J1;
const J1 : 1, Meter, Panel;
jackpot Meter : "pics\jp_face.bmp", "pics\jp_pattern.bmp", "pics\jp_glyphs.bmp", "pics\jp_glyphs.bmp",
                "0123456789 ,.$", (12, 6, 6, 12), left, 2, "\010$1,111,110";
rect3 Panel : at (0.35, 1.3, 5.0,  2.8, 1.5, 6.2,  2.8, 1.2, 6.2,  0.35, 1.0, 5.0);
vect2 DialogPosition : at (150, 22);
const TableWidth : 420;
vect2 ButtonPosition : at (30, 386);
const ButtonSpace : 160;
vect2 TablePosition : at (40, 90);
sprite TabSeatSelection : "pics\tab.bmp";
sprite TabBackground : "pics\body.bmp";
sprite ButtonPlayAlone : "pics\button.bmp", 3, 1;
sprite ButtonWatch : "pics\button.bmp", 3, 1;
sprite ButtonCasinoFloor : "pics\button.bmp", 3, 1;
const DialogTable : L1;
const L1 : 2000, 2999, DialogPic, 0, Frames, Chars, DealerPos, Chars, DialogSeatSize, Names, Align,
           TableNo, Amount1, Amount2;
sprite DialogPic : "pics\dlg_table.bmp", 2, 1;
const Frames : 0, 1, 0, 1, 0;
vect2 Chars : at (374, 154), (296, 206), (218, 218), (140, 206), (62, 154);
vect2 Names : at (374, 252), (328, 304), (250, 316), (172, 304), (126, 252);
const Align : 0, 1, 1, 1, 2;
vect2 DealerPos : at (210, 40);
vect2 DialogSeatSize : at (64, 96);
vect2 TableNo : at (20, 44);
vect2 Amount1 : at (20, 64);
vect2 Amount2 : at (20, 80);
)";
}

void WriteSmallRoom(const std::string& extra, RoomMedia media) {
  // Only the files shrink; the script and its coordinates are the same for both media.
  const bool tiny = media == RoomMedia::Tiny;
  if (tiny) {
    WriteBmp24("pics/bg.bmp", SolidPicture(200, 116, 0x102030));
  } else {
    // The pattern adds 0 to 63 to the blue channel and never carries into green: at 5, 3 the xor
    // is 6, which gives 0x102036.
    WriteBmp24("pics/bg.bmp", PatternPicture(800, 465, [](int x, int y) { return 0x102030u + ((x ^ y) & 0x3F); }));
  }
  // The full size equals DialogSeatSize in the script; the tiny one is a quarter of it each way.
  const int dialogWidth = tiny ? 16 : 64, dialogHeight = tiny ? 24 : 96;
  for (int n = 1; n <= 3; ++n) {
    WriteBmp24("pics/room" + std::to_string(n) + ".bmp",
               GridPicture(20, 30, 4, 1, {0x800000u * n, 0x008000, 0x000080, 0x808080}));
    WriteBmp24("pics/dlg" + std::to_string(n) + ".bmp",
               GridPicture(dialogWidth, dialogHeight, 2, 1, {0x404080u, 0x408040}));
    // The mask spans both cells of its picture, 128 x 96 in full.
    WriteBmp24("pics/dlg" + std::to_string(n) + "_m.bmp", SolidPicture(2 * dialogWidth, dialogHeight, 0xFFFFFF));
  }
  // Four sprites of the script share this picture, in the room and in the dialog.
  WriteBmp24("pics/dealer.bmp",
             tiny ? GridPicture(10, 10, 2, 1, {0x802020, 0x208020}) : GridPicture(30, 40, 2, 1, {0x802020, 0x208020}));
  // Stays 30 x 30 in both media because the navigator's centre depends on it: 690 + 15 is 705 and
  // 390 + 15 is 405.
  WriteBmp24("pics/arrow.bmp", GridPicture(30, 30, 3, 1, {0xC0C000, 0xFFFF00, 0x808000}));
  const int lamp = tiny ? 8 : 16;
  WriteBmp24("pics/lamp.bmp", GridPicture(lamp, lamp, 2, 1, {0xFFFFC0, 0x404020}));
  WriteBmp8("pics/lamp.ms8", SolidPicture(2 * lamp, lamp, 0x808080));
  WriteBmp24("pics/jp_face.bmp", SolidPicture(96, 20, 0x202020));
  WriteBmp24("pics/jp_pattern.bmp", SolidPicture(96, 20, 0x804000));
  // Fourteen rows, one for each character of the meter's "0123456789 ,.$"; the two colours
  // alternate, so neighbouring rows differ.
  WriteBmp24("pics/jp_glyphs.bmp", GridPicture(12, 16, 1, 14, {0xFFFFFF, 0xC0C0C0}));
  WriteBmp24("pics/tab.bmp", SolidPicture(420, 30, 0x303060));
  WriteBmp24("pics/body.bmp", tiny ? SolidPicture(50, 42, 0x202040) : SolidPicture(500, 420, 0x202040));
  WriteBmp24("pics/button.bmp", GridPicture(120, 30, 3, 1, {0x606060, 0x909090, 0xB0B0B0}));
  WriteBmp24("pics/dlg_table.bmp", tiny ? GridPicture(42, 28, 2, 1, {0x206020, 0x308030})
                                        : GridPicture(420, 280, 2, 1, {0x206020, 0x308030}));
  const int rate = tiny ? 8000 : 22050;
  WriteWav16("sounds/ding.wav", Tone(rate, 1, tiny ? 0.02 : 0.05, 880));
  // The only sound with two channels; the other two are mono.
  WriteWav16("sounds/music.wav", Tone(rate, 2, tiny ? 0.05 : 0.2, 440));
  WriteWav16("sounds/ambience.wav", Tone(tiny ? 8000 : 11025, 1, tiny ? 0.05 : 0.2, 220));
  // The room's script ends with a line break, so the extra text starts on a line of its own.
  const std::string script = SmallRoomScript() + extra;
  WriteFile("scripts/room.dsc", script);
  // The copy holds the same navigator, so following it leads to this file again and can be
  // repeated without end.
  WriteFile("scripts/other.dsc", script);
}

}  // namespace zel::test
