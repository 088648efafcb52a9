// The starting casino: one Blackjack table with a dealer and three seats, an
// arrow (leading back to the same room, so it can be tried), one jackpot
// meter on a wall panel, the camera for it and the casino data line of the
// table. Pictures are plain shapes in 24-bit BMP files.
#include "host/zel-room/new_casino.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace zel::room_tool {
namespace {

using Paint = std::function<std::uint32_t(int x, int y)>;  // 0xRRGGBB of each pixel

// Appends the low 16 bits of v, low byte first, which is the byte order BMP headers use whatever
// the host's own order is. Higher bits are dropped, so Put32 masks or shifts before it calls this.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Returns a whole BMP file in memory: a 14-byte file header, a 40-byte info header, then the rows.
// It calls paint once per pixel, with (0, 0) at the top left, so painters need not know that the
// file stores its rows upside down.
std::string Bmp(int width, int height, const Paint& paint) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of colour and a
  // stride of 16. A width that is a multiple of 4, such as 36 (108 bytes), needs no padding.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(height);
  std::string out = "BM";
  Put32(out, 54 + size);
  Put32(out, 0);
  // The pixels start right after the two headers, 14 + 40 = 54 bytes in. The same 54 is part of
  // the total size above, so a change to the headers must change both.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  // The rest of the info header, 24 bytes: no compression, an image size that may be 0 for
  // uncompressed data, no stated resolution and no palette counts.
  for (int k = 0; k < 6; ++k) Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {  // bottom-up
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = paint(x, y);
      // Paint gives 0xRRGGBB but the file wants blue, green, red, so the low byte goes out first.
      row += static_cast<char>(c & 0xFF);
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>((c >> 16) & 0xFF);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

// A seven-segment digit (or blank, ',', '.', '$') in a cell of 24 x 32: white
// where the pattern shows through, black elsewhere.
bool GlyphPixel(char glyph, int x, int y) {
  // Indexed by the digit's value. Each entry is a mask: bit 0 lights the top bar, then come upper
  // right, lower right, bottom, lower left, upper left and, as bit 6, the middle.
  static constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const auto bar = [&](int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
  if (glyph >= '0' && glyph <= '9') {
    const unsigned s = kSegments[glyph - '0'];
    return ((s & 1) && bar(5, 3, 19, 6)) || ((s & 2) && bar(17, 3, 20, 16)) || ((s & 4) && bar(17, 16, 20, 29)) ||
           ((s & 8) && bar(5, 26, 19, 29)) || ((s & 16) && bar(4, 16, 7, 29)) || ((s & 32) && bar(4, 3, 7, 16)) ||
           ((s & 64) && bar(5, 15, 19, 18));
  }
  // Both share a 4 x 4 dot near the foot of the cell; the comma adds a narrower tail in rows 29 to
  // 31, the last of the cell.
  if (glyph == ',' || glyph == '.') return bar(3, 25, 7, 29) || (glyph == ',' && bar(3, 29, 5, 32));
  if (glyph == '$')
    return bar(5, 5, 19, 8) || bar(5, 15, 19, 18) || bar(5, 24, 19, 27) || bar(5, 5, 8, 17) || bar(16, 15, 19, 27) ||
           bar(11, 1, 13, 31);
  // The blank ends up here and stays black, as does a character without a pattern.
  return false;
}

// The order of the cells in jp_glyphs.bmp, top to bottom. The jackpot definition in kRoomScript
// repeats this text, and the picture's height counts its 14 characters, so the three change
// together.
constexpr const char* kGlyphs = "0123456789 ,.$";

// A picture to be written: its path relative to DIR, its size in pixels and the painter Bmp asks
// for each pixel.
struct Picture {
  const char* path;
  int width, height;
  Paint paint;
};

// The sizes and paths here have to agree with kRoomScript: a strip's width is its frame count
// times the frame width (the arrow is 3 x 32 = 96), and room1.bmp has the 36 x 58 of SeatSize.
std::vector<Picture> Pictures() {
  return {
      {"pics/background.bmp", 800, 465,
       [](int x, int y) {
         // An ellipse around (400, 280) with half axes 100 and 60: at dy = 0 the test is dx * dx <
         // 10000. It just fills Blackjack1Area and Blackjack1Size, 300 to 500 by 220 to 340, so
         // moving the table means moving this too.
         const int dx = x - 400, dy = y - 280;  // the table's felt, inside its area
         if (dx * dx * 36 + dy * dy * 100 < 360000) return 0x1E6E32u;
         if (y < 150) return 0x2A1E3Cu + static_cast<std::uint32_t>(y / 10);  // the wall
         return ((x / 40 + y / 40) % 2 != 0) ? 0x5A2A1Eu : 0x4E2418u;         // the carpet
       }},
      {"pics/dealer.bmp", 80, 60,
       [](int x, int y) { return y < 20 ? 0xE0B090u : (x % 40 < 20 ? 0x202020u : 0xF0F0F0u); }},
      {"pics/chars/room1.bmp", 36, 58, [](int, int y) { return y < 16 ? 0xE0B090u : 0x3050A0u; }},
      {"pics/chars/dialog1.bmp", 72, 116, [](int, int y) { return y < 32 ? 0xE0B090u : 0x3050A0u; }},
      {"pics/arrow.bmp", 96, 32,
       [](int x, int y) {
         // Rows 16 to 31 mirror rows 15 to 0, so the shape is symmetric. It is 8 pixels wide at
         // the top row, grows by 2 a row and fills the 32-pixel frame from ay = 12, which makes it
         // point right.
         const int frame = x / 32, ax = x % 32, ay = y < 16 ? y : 31 - y;
         const std::uint32_t colours[3] = {0xC0C0C0, 0xFFFFFF, 0xFFD040};  // plain, pointed, pressed
         return ax < 8 + 2 * ay ? colours[frame] : 0u;
       }},
      {"pics/jp_face.bmp", 240, 40, [](int, int) { return 0x101010u; }},
      {"pics/jp_pattern.bmp", 64, 40, [](int x, int) { return x < 32 ? 0xFFC020u : 0xFF6020u; }},
      {"pics/jp_glyphs.bmp", 24, 32 * 14,
       [](int x, int y) { return GlyphPixel(kGlyphs[y / 32], x, y % 32) ? 0xFFFFFFu : 0u; }},
  };
}

// A raw string, so the backslashes in the picture paths reach the script as written. Table id 2001
// and jackpot id 1 appear again in kCasinoData and must stay the same there.
constexpr const char* kRoomScript = R"(// A casino of one room, to start from: a Blackjack table with its dealer
// and three seats, an arrow, one jackpot meter. docs/scene-language.md
// describes every definition; `zel-room check` tells what is wrong.
sprite Background : "pics\background.bmp";
const RoomName : "Main floor";

const Games : GameBlackjack;
const GameBlackjack : 2, "Blackjack", Multiplayer, 12;

sprite IdleDealer : "pics\dealer.bmp", 2, 1;
sprite PlayingDealer : "pics\dealer.bmp", 2, 1;
sprite CharacterInRoom : "pics\chars\room%d.bmp", 1, 1;
sprite CharacterInDialog : "pics\chars\dialog%d.bmp", 1, 1;

// The table: id (game 2, table 1), its clickable area, dealer frame and place, depth.
const Tables : Blackjack1;
const Blackjack1 : 2001, Blackjack1Area, Blackjack1Size, 0, Blackjack1Dealer, 0;
vect2 Blackjack1Area : at (300, 220);
vect2 Blackjack1Size : at (200, 120);
vect2 Blackjack1Dealer : at (380, 200);

const Seats : Seat1, Seat2, Seat3;
const Seat1 : 2001, 1, 0, Seat1At, SeatSize, 1;
const Seat2 : 2001, 2, 0, Seat2At, SeatSize, 1;
const Seat3 : 2001, 3, 0, Seat3At, SeatSize, 1;
vect2 Seat1At : at (310, 300);
vect2 Seat2At : at (382, 320);
vect2 Seat3At : at (454, 300);
vect2 SeatSize : at (36, 58);

// An arrow: where, its picture (3 frames: plain, pointed, pressed), the room it leads to.
const Navigators : Onwards;
const Onwards : OnwardsAt, Arrow, "scripts\room.dsc";
vect2 OnwardsAt : at (740, 420);
sprite Arrow : "pics\arrow.bmp", 3, 1;

// A jackpot meter on the wall: its id in the casino data, the definition, the
// panel. A corner (x, y, z) is drawn at px = 400 + x * f / z, py = 232.5 - y * f / z
// with f = 400 / tan(0.9 / 2): this panel spans about 250 to 550 and 42 to 92.
camera Camera : 0.9, (1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 0);
const Jackpots : MainMeter;
const MainMeter : 1, MainJackpot, MainPanel;
jackpot MainJackpot : "pics\jp_face.bmp", "pics\jp_pattern.bmp", "pics\jp_glyphs.bmp", "",
                      "0123456789 ,.$", (24, 10, 10, 24), left, 2, "$1,111,110";
rect3 MainPanel : at (-0.9, 1.15, 5.0,  0.9, 1.15, 5.0,  0.9, 0.85, 5.0,  -0.9, 0.85, 5.0);
)";

// The 3 seats of table 2001 match Seat1 to Seat3 in kRoomScript. With amounts in hundredths, 500
// stands for 5.00 and 50000 for 500.00.
constexpr const char* kCasinoData = R"(# The local casino's starting state.
# table ID SEATS FIRST SECOND [SUBTYPE]  (amounts in hundredths)
table 2001 3 500 50000
# jackpot ID BASE START  (whole units)
jackpot 1 100000 123456
player Ann
player Bob
)";

// Creates the parent folders first and replaces a file that is already there. Binary mode keeps
// newline bytes inside the pictures from being translated.
bool Write(const std::filesystem::path& path, const std::string& bytes, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A folder that could not be made, a failed open and a failed write all show up here, since the
  // stream keeps its failed state; the flush brings out errors of bytes still buffered.
  if (!out.flush()) {
    why = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteNewCasino(const std::string& dir, std::string& why) {
  const std::filesystem::path root(dir);
  std::error_code error;
  // Only the room script marks DIR as taken; other files of the same names are overwritten. With
  // the error argument, exists returns false instead of throwing, and the writes below then report
  // the trouble.
  if (std::filesystem::exists(root / "scripts" / "room.dsc", error)) {
    why = (root / "scripts" / "room.dsc").string() + " exists already";
    return false;
  }
  if (!Write(root / "scripts" / "room.dsc", kRoomScript, why)) return false;
  if (!Write(root / "data" / "casino.txt", kCasinoData, why)) return false;
  // Pictures are painted and written one at a time. The first failure ends the run with its reason
  // in why, and files written before it stay.
  for (const Picture& p : Pictures()) {
    if (!Write(root / p.path, Bmp(p.width, p.height, p.paint), why)) return false;
  }
  return true;
}

}  // namespace zel::room_tool
