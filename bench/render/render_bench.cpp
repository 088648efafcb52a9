// One frame of a room like the demo casino, drawn by the frame renderer in a
// drawing unit of its own as the control draws it, beside the same pictures
// composed by direct engine calls and beside one copy of the frame's pixels;
// and one jackpot meter's draw beside one copy of its face texture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "link/kx_comm.h"
#include "link/table_info_line.h"
#include "platform/comm/fixed_component.h"
#include "platform/text/messages.h"
#include "render/frame.h"
#include "render/frame_composer.h"
#include "render/jackpot_meter_draw.h"
#include "render/table_dialog_draw.h"
#include "room/animation_clock.h"
#include "room/lobby_size.h"
#include "room/room.h"

using zel::_D3DVERTEX;
using zel::CDib;
using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::CJackpotMeter;
using zel::CKxComm;
using zel::CMatrix;
using zel::D3DPT_TRIANGLEFAN;
using zel::DialogGeometry;
using zel::DT_CENTER;
using zel::FW_BOLD;
using zel::FW_NORMAL;
using zel::GyBitmap;
using zel::GyDC;
using zel::GyFont;
using zel::GyPoint;
using zel::GyRect;
using zel::GyUnit;
using zel::kDrawingHeight;
using zel::kLobbyHeight;
using zel::kLobbyWidth;
using zel::NavigatorHover;
using zel::Room;
using zel::RoomAnimation;
using zel::RoomCharacter;
using zel::RoomJackpot;
using zel::RoomNavigator;
using zel::RoomSeat;
using zel::RoomTable;
using zel::ScanTableInfoLine;
using zel::TableDialogLayout;
using zel::TableInfoLine;
using zel::TRANSPARENT_BK;
using zel::Vec3;

namespace {

// A 24-bit BMP of a colour function, written to the working directory.
template <class F>
void WriteBmp(const std::string& path, int w, int h, F colourAt) {
  // Each BMP row is padded to a multiple of 4 bytes. The button sheets are 90 * 3 = 270 pixels
  // wide, so a row holds 810 bytes of colour and takes (810 + 3) & ~3 = 812.
  const int stride = (w * 3 + 3) & ~3;
  // 54 bytes of headers (14 for the file, 40 for the image) come before the pixels. The buffer
  // starts zeroed, so the row padding and the header fields not set below, such as the compression
  // type, stay 0.
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * h);
  std::vector<unsigned char> file(size, 0);
  // Header numbers are little-endian whatever the machine: the lowest byte goes first.
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  // A positive height means the rows are stored from the bottom up, which the row address in the
  // loop below has to match.
  put32(22, static_cast<std::uint32_t>(h));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < h; ++y) {
    // Picture row y = 0 goes into the last stored row, and y = h - 1 directly after the headers.
    unsigned char* row = &file[54 + static_cast<std::size_t>(stride) * (h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colourAt(x, y);
      // Colours are 0xRRGGBB, while a 24-bit BMP stores blue, green, red, so the low byte is
      // written first.
      row[x * 3] = static_cast<unsigned char>(c);
      row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(c >> 16);
    }
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

std::uint32_t Shade(int x, int y, std::uint32_t base) {
  // Mostly opaque with a keyed (black) corner, like cut-out figures.
  if (x < 3 && y < 3) return 0;
  // Adds 0 to 31 along the diagonals, so a figure is textured instead of one flat colour.
  return base + static_cast<std::uint32_t>((x + y) % 32);
}

// Makes a sprite by way of a real BMP file, so it is loaded through the same CDib path as a
// picture on disk. The name is relative and must be unique among the room's pictures, or a later
// one would overwrite the file.
std::unique_ptr<CGyMultiSprite> Sprite(CGyCard* card, const std::string& name, int w, int h, int frames,
                                       std::uint32_t base) {
  // The frames lie side by side in one sheet. x % w restarts the shading and the black corner in
  // each frame, and x / w adds 0x100000 per frame: base 0x604020 gives 0x604020, 0x704020,
  // 0x804020, 0x904020, so that frames can be told apart.
  WriteBmp(name, w * frames, h, [&](int x, int y) { return Shade(x % w, y, base + 0x100000u * (x / w)); });
  CDib dib;
  dib.Create(name.c_str());
  auto sprite = std::make_unique<CGyMultiSprite>(card);
  sprite->CreateFromDib(dib, frames, 1, frames, 2);
  return sprite;
}

// A demo-like room filled in by hand, the viewport it is drawn into, and the
// component the dialog asks for its table's amounts.
struct Casino {
  // The order matters: the working directory comes first because picture names are relative, the
  // component class is registered before kxComm creates it, and the viewport needs the card.
  // BuildRoom is last, as it uses all of these and draws a frame at its end.
  Casino() {
    // The process id in the name keeps two runs at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("zel_bench_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Remembered before the change below, so that the destructor can go back.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    messages.Load();
    zel::text::SetMessageSource(&messages);
    comm = std::make_shared<zel::comm::FixedCommState>();
    // One fixed, tab-separated answer with the amounts 500 and 20000 after the table id. The
    // RenderFrame lambda parses it anew each time amounts are asked for.
    comm->defaultTableInfo = "1001\t500\t20000\t0\tx";
    zel::comm::RegisterFixedComponent(comm);
    // No window: the child id only matters to a component that has one.
    if (!kxComm.Create(0, nullptr)) {
      std::fprintf(stderr, "no communications component\n");
      std::abort();
    }

    CGyEngine::Init(0);
    card = std::make_unique<CGyCard>();
    viewport = std::make_unique<CGyViewport>(card.get());
    viewport->Create(kLobbyWidth, kLobbyHeight, 0);
    unit = viewport->CreateUnit(GyRect{0, 0, kLobbyWidth, kDrawingHeight});
    BuildRoom();
  }
  // The body runs before the members are destroyed, so the viewport still exists when its unit is
  // deleted, and the message source is cleared while `messages` is alive. The process leaves the
  // temporary directory before removing it.
  ~Casino() {
    viewport->DeleteUnit(unit);
    zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
    zel::text::SetMessageSource(nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }

  // What the control's RenderFrame does with its own unit: settle the
  // buttons, draw the room with the amounts the component knows, end the unit.
  void RenderFrame() {
    viewport->BeginUnit(unit, 3, true);
    if (interaction.DialogOpen()) zel::render::SettleDialogButtons(interaction, room);
    // Goes through the component and the line scanner on every call, with nothing cached, so the
    // measured frame includes that cost. DirectFrame leaves it out.
    const auto amounts = [this](std::int32_t tableId) {
      const TableInfoLine info = ScanTableInfoLine(kxComm.GetTableInfo(std::to_string(tableId).c_str()));
      return zel::render::TableAmounts{info.first, info.second};
    };
    zel::render::DrawRoom(viewport.get(), room, interaction, amounts);
    viewport->EndUnit();
  }

  void BuildRoom() {
    Room& c = room;
    CGyCard* cd = card.get();
    WriteBmp("floor.bmp", kLobbyWidth, kLobbyHeight,
             [](int x, int y) { return 0x203040u + static_cast<std::uint32_t>((x ^ y) & 31); });
    CDib floor;
    floor.Create("floor.bmp");
    // Kept as a member because the viewport is handed only a raw pointer to it.
    background = std::make_unique<CGySprite>(cd);
    background->CreateFromDib(floor, 3);
    viewport->SetBackground(GyPoint{0, 0}, background.get(), nullptr, false);

    c.idleDealer = Sprite(cd, "idle.bmp", 48, 72, 4, 0x604020);
    c.playingDealer = Sprite(cd, "playing.bmp", 48, 72, 4, 0x806040);
    // Eight characters, to match the seat values 1 to 8 given below: a value is the character's
    // index plus one.
    for (int i = 0; i < 8; ++i) {
      RoomCharacter ch;
      ch.roomSprite = Sprite(cd, "room" + std::to_string(i) + ".bmp", 40, 60, 4, 0x205080 + 0x10 * i);
      ch.dialogSprite = Sprite(cd, "dialog" + std::to_string(i) + ".bmp", 40, 60, 4, 0x308090 + 0x10 * i);
      c.characters.push_back(std::move(ch));
    }

    for (int t = 0; t < 12; ++t) {
      RoomTable table;
      table.id = 1001 + t;
      table.dealerFrame = t % 4;
      // Two rows of six tables: x runs from 30 to 655 in steps of 125, y is 120 or 280.
      table.dealerX = 30 + (t % 6) * 125;
      table.dealerY = 120 + (t / 6) * 160;
      table.hitY = table.dealerY;
      table.depth = t % 3;
      c.tables.push_back(table);
    }
    // 40 occupied seats spread over the tables, 8 empty ones.
    for (int s = 0; s < 48; ++s) {
      RoomSeat seat;
      // Seats are dealt round the twelve tables: seat s belongs to table 1001 + s % 12 and has
      // number 1 + s / 12. Table 1001 therefore owns room seats 0, 12, 24 and 36 as its seats 1 to
      // 4, which DirectFrame relies on when it writes the names.
      seat.tableId = 1001 + s % 12;
      seat.seatNo = 1 + s / 12;
      seat.frame = s % 4;
      seat.x = 10 + (s % 12) * 64;
      seat.y = 160 + (s / 12) * 70;
      seat.width = 44;
      seat.height = 66;
      seat.depth = s % 3;
      // -1 marks an empty seat. The empty ones are s = 40 to 47, which are seat 4 of tables 1005
      // to 1012, so table 1001 with the open dialog has all four of its seats taken.
      seat.value = s < 40 ? 1 + s % 8 : -1;
      seat.userName = "player" + std::to_string(s);
      c.seats.push_back(seat);
    }
    for (int a = 0; a < 6; ++a) {
      RoomAnimation anim;
      anim.sprite = Sprite(cd, "anim" + std::to_string(a) + ".bmp", 80, 80, 4, 0x704070);
      anim.steps = {{0, 100}, {1, 100}, {2, 100}, {3, 100}};
      // The animations start on different steps, so they do not all show the same frame.
      anim.step = a % 4;
      anim.x = 20 + a * 130;
      anim.y = 20;
      c.animations.push_back(std::move(anim));
    }
    for (int n = 0; n < 3; ++n) {
      RoomNavigator nav;
      nav.sprite = Sprite(cd, "nav" + std::to_string(n) + ".bmp", 40, 40, 3, 0x90A040);
      nav.x = 200 + n * 200;
      nav.y = 420;
      // The hover state doubles as the sprite's frame number, so the three navigators show one
      // frame each.
      nav.hover = static_cast<NavigatorHover>(n % 3);
      c.navigators.push_back(std::move(nav));
    }

    // Jackpot meters: face 160 x 40, pattern 64 x 40, 14 glyph cells of 16 x 32.
    WriteBmp("face.bmp", 160, 40, [](int x, int y) { return (x < 3 || y < 3) ? 0xC0A040u : 0x202838u; });
    WriteBmp("pattern.bmp", 64, 40,
             [](int x, int) { return 0x400000u * static_cast<std::uint32_t>(x % 4) + 0x2080C0u; });
    // The strip's 14 cells stand one below the other, one for each character of "0123456789 ,.$"
    // passed to the meters. Changing that string means changing the cell count here too.
    WriteBmp("strip.bmp", 16, 32 * 14, [](int x, int y) { return ((x / 3 + y / 5) % 2) ? 0xFFFFFFu : 0u; });
    CMatrix projection;
    // The second angle is derived so that its half-angle tangent is 0.575 times that of the first:
    // 0.575 * tan(0.5) is about 0.314, which gives about 0.61 radians. The visible area is then
    // 0.575 as high as it is wide.
    projection.Perspective(1.0f, 2.0f * std::atan(0.575f * std::tan(0.5f)), 0.0f, 10000.0f);
    viewport->SetView(CMatrix::Identity());
    viewport->SetProjection(projection);
    viewport->Set3dViewport(nullptr, 0.0f, 1.0f);
    for (int j = 0; j < 4; ++j) {
      RoomJackpot jackpot;
      jackpot.id = j;
      const float x0 = -3.6f + 1.9f * static_cast<float>(j);
      // Corners run top left, top right, bottom right, bottom left; DirectFrame pairs its texture
      // coordinates with them in this order. The left edges are -3.6, -1.7, 0.2 and 2.1. At depth
      // 6 the view reaches up to about 6 * 0.314 = 1.88, so these quads, from 1.9 to 2.4, lie just
      // above it.
      jackpot.corners = {{x0, 2.4f, 6.0f}, {x0 + 1.6f, 2.4f, 6.0f}, {x0 + 1.6f, 1.9f, 6.0f}, {x0, 1.9f, 6.0f}};
      jackpot.meter = std::make_unique<CJackpotMeter>("face.bmp", "pattern.bmp", "strip.bmp", "", "0123456789 ,.$",
                                                      std::vector<std::int32_t>{16, 8, 8, 16}, 1, 3, "\\008$000,000",
                                                      1234567 + j * 1111, cd, viewport.get());
      jackpot.meter->roll = 9;
      c.jackpots.push_back(std::move(jackpot));
    }

    // The dialog, open on table 1001.
    c.tabSeatSelection = Sprite(cd, "tab.bmp", 360, 28, 1, 0x7A4A20);
    c.tabBackground = Sprite(cd, "panel.bmp", 360, 240, 1, 0x2A3A5A);
    c.idleDealerInDialog = Sprite(cd, "didle.bmp", 24, 48, 2, 0x806040);
    c.playingDealerInDialog = Sprite(cd, "dplay.bmp", 24, 48, 2, 0xD04040);
    for (int i = 0; i < 3; ++i)
      c.dialogButtons[static_cast<std::size_t>(i)] =
          Sprite(cd, "button" + std::to_string(i) + ".bmp", 90, 26, 3, 0x305030);
    c.dialogGeometry = DialogGeometry{220, 60, 88, 0, 15, 240, 115, 40, 20};
    // A reference into the vector: adding another layout while `l` is in use could move the
    // element and leave it dangling.
    TableDialogLayout& l = c.dialogLayouts.emplace_back();
    // The range has to include table 1001, the one the dialog is opened on below.
    l.firstTableId = 1000;
    l.lastTableId = 1999;
    l.seatCount = 5;
    l.dealerFrame = 1;
    l.dealerPos = {168, 50};
    for (int k = 0; k < 5; ++k) {
      // Five places 55 pixels apart, x = 60 to 280, with each name 70 pixels below its figure's
      // position.
      l.characterPos[static_cast<std::size_t>(k)] = {60 + 55 * k, 130};
      l.namePos[static_cast<std::size_t>(k)] = {60 + 55 * k, 200};
      l.nameAlign[static_cast<std::size_t>(k)] = 1;
    }
    l.tableNoTextPos = {140, 6};
    l.text2Pos = {200, 40};
    l.text3Pos = {200, 56};
    l.tableSprite = Sprite(cd, "dtable.bmp", 280, 120, 2, 0x206030);
    interaction.dialogTable = 1001;
    // Set straight to Open, so that every measured frame has the full dialog in it.
    interaction.dialog = zel::render::DialogState::Open;
    // Draws one frame through the renderer before anything is timed. DirectFrame shows the meters'
    // work textures as it finds them and never composes them itself.
    RenderFrame();
  }

  // The same pictures composed directly: no draw list, no meter
  // recomposition, no component call or message formatting.
  void DirectFrame() {
    // Draws in painter's order: tables, seats, animations, navigators, meters, then the dialog
    // over them. The depth fields are not consulted, and the order is simply that of the room's
    // vectors.
    const Room& c = room;
    CGyViewport* vp = viewport.get();
    vp->BeginUnit(unit, 3, true);
    for (const RoomTable& t : c.tables) {
      // All twelve tables share this one sprite, so its frame has to be set again before each
      // draw.
      c.playingDealer->SetState(t.dealerFrame);
      c.playingDealer->Render(vp, t.dealerX, t.dealerY);
    }
    for (const RoomSeat& s : c.seats) {
      // Must come before the lookup below, where value - 1 would turn an empty seat into an index
      // far outside the vector.
      if (s.value < 0) continue;
      CGyMultiSprite* ch = c.characters[static_cast<std::size_t>(s.value - 1)].roomSprite.get();
      ch->SetState(s.frame);
      // Given a rectangle instead of a point, so the 40 x 60 frame is drawn into the seat's 44 x
      // 66 box.
      ch->Render(vp, GyRect{s.x, s.y, s.x + s.width, s.y + s.height});
    }
    for (const RoomAnimation& a : c.animations) {
      // `step` indexes the step list, and the step names the sprite frame; the two need not be
      // equal.
      a.sprite->SetState(a.steps[static_cast<std::size_t>(a.step)].frame);
      a.sprite->Render(vp, a.x, a.y);
    }
    for (const RoomNavigator& n : c.navigators) {
      n.sprite->SetState(static_cast<int>(n.hover));
      n.sprite->Render(vp, n.x, n.y);
    }
    for (const RoomJackpot& j : c.jackpots) {
      _D3DVERTEX quad[4];
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i = 0; i < 4; ++i) {
        quad[i] = {j.corners[static_cast<std::size_t>(i)].x,
                   j.corners[static_cast<std::size_t>(i)].y,
                   j.corners[static_cast<std::size_t>(i)].z,
                   0,
                   0,
                   -1,
                   uv[i][0],
                   uv[i][1]};
      }
      vp->SetTexture(j.meter->faceTexture.get(), 0);
      // Four vertices in a fan make the quad's two triangles. The face goes first, and the digits
      // are drawn over it on the same corners.
      vp->DrawPrimitive(D3DPT_TRIANGLEFAN, quad, 4);
      // Vertices 2 and 3 are the bottom corners, so only the upper 80% of the work texture is
      // stretched over the quad.
      quad[2].tv = quad[3].tv = 0.8f;
      vp->SetTexture(j.meter->workTexture.get(), 0);
      vp->DrawPrimitive(D3DPT_TRIANGLEFAN, quad, 4);
    }
    const DialogGeometry& g = c.dialogGeometry;
    c.tabBackground->Render(vp, g.dialogX, g.tabBottom);
    c.tabSeatSelection->Render(vp, g.dialogX, g.dialogY);
    const TableDialogLayout& l = c.dialogLayouts[0];
    l.tableSprite->SetState(1);
    l.tableSprite->Render(vp, g.dialogX + g.tableX, g.tabBottom + g.tableY);
    c.playingDealerInDialog->SetState(l.dealerFrame);
    c.playingDealerInDialog->Render(vp, g.dialogX + l.dealerPos.x, g.dialogY + l.dealerPos.y);
    for (int k = 0; k < 5; ++k) {
      CGyMultiSprite* ch = c.characters[static_cast<std::size_t>(k)].dialogSprite.get();
      ch->SetState(0);
      ch->Render(vp, g.dialogX + l.characterPos[static_cast<std::size_t>(k)].x,
                 g.dialogY + l.characterPos[static_cast<std::size_t>(k)].y);
    }
    // With no drawing context the text is skipped and the rest of the dialog is still drawn. A
    // context that was obtained must be released before the unit ends.
    if (GyDC* dc = vp->GetDC()) {
      // Both fonts are made anew on each call, so their creation is part of the measured time.
      auto regular = GyFont::CreatePointFont(90, "Arial", FW_NORMAL);
      auto bold = GyFont::CreatePointFont(90, "Arial", FW_BOLD);
      dc->SetBkMode(TRANSPARENT_BK);
      dc->SetTextColor(0xC1F9FF);
      GyFont* previous = dc->SelectFont(bold.get());
      dc->TextOut(g.dialogX + l.tableNoTextPos.x, g.dialogY + l.tableNoTextPos.y, "Table 1");
      dc->SelectFont(regular.get());
      dc->TextOut(g.dialogX + l.text2Pos.x, g.dialogY + l.text2Pos.y, "Minimum bet: $5");
      dc->TextOut(g.dialogX + l.text3Pos.x, g.dialogY + l.text3Pos.y, "Maximum bet: $200");
      for (int k = 0; k < 5; ++k) {
        // The name position is the middle of a box 100 pixels wide and 20 high, in which DT_CENTER
        // centres the text.
        GyRect box{g.dialogX + l.namePos[static_cast<std::size_t>(k)].x - 50,
                   g.dialogY + l.namePos[static_cast<std::size_t>(k)].y,
                   g.dialogX + l.namePos[static_cast<std::size_t>(k)].x + 50,
                   g.dialogY + l.namePos[static_cast<std::size_t>(k)].y + 20};
        // Seats 1..4 of table 1001 are seats 0, 12, 24, 36 of the room; seat 5 is empty.
        const std::size_t seat = static_cast<std::size_t>(k * 12);
        // For k = 4 the index is 48, one past the last seat. The size test comes first, and the
        // empty string is used in its place.
        dc->DrawText(seat < c.seats.size() && k < 4 ? c.seats[seat].userName : std::string(), box, DT_CENTER);
      }
      // The previous font goes back in before the block ends, because `regular` and `bold` are
      // destroyed there and the context must not keep pointing at one of them.
      dc->SelectFont(previous);
      vp->ReleaseDC(dc);
    }
    for (int i = 0; i < 3; ++i) {
      c.dialogButtons[static_cast<std::size_t>(i)]->SetState(0);
      c.dialogButtons[static_cast<std::size_t>(i)]->Render(vp, g.dialogX + g.buttonX + i * g.buttonSpace,
                                                           g.dialogY + g.buttonY);
    }
    vp->EndUnit();
  }

  // Members are destroyed in reverse order of declaration: the room with its sprites and meters
  // goes first, then the background, the viewport and last the card they were made with. Keep the
  // card and viewport declared above whatever uses them.
  std::filesystem::path dir;
  std::filesystem::path previous;
  zel::text::MessageLibrary messages;
  std::shared_ptr<zel::comm::FixedCommState> comm;
  CKxComm kxComm;
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CGySprite> background;
  // Belongs to the viewport and is given back with DeleteUnit, hence the plain pointer.
  GyUnit* unit = nullptr;
  Room room;
  zel::render::InteractionState interaction;
};

Casino& TheCasino() {
  // Built on first use and shared by the benchmarks that follow, which call this before their
  // timed loop so that the setup is not measured. It is destroyed after main returns, which also
  // removes the temporary directory. Changes to the room carry over from one benchmark to the
  // next.
  static Casino casino;
  return casino;
}

void BM_RenderFrame(benchmark::State& state) {
  Casino& casino = TheCasino();
  for (auto _ : state) {
    casino.RenderFrame();
    // Taking the address of the presented pixels keeps the drawing from being treated as unused
    // work.
    benchmark::DoNotOptimize(casino.viewport->PresentedImage().pixels.data());
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectComposition(benchmark::State& state) {
  Casino& casino = TheCasino();
  for (auto _ : state) {
    casino.DirectFrame();
    benchmark::DoNotOptimize(casino.viewport->PresentedImage().pixels.data());
  }
}
BENCHMARK(BM_DirectComposition)->Unit(benchmark::kMicrosecond);

// The yardstick of the idle frame: each iteration reports the fastest of 32
// copies, so a page fault or a neighbour's burst does not move the ratio.
void BM_FrameMemcpy(benchmark::State& state) {
  // Both vectors are filled here, so their pages have been written before the first timed copy.
  std::vector<std::uint32_t> from(kLobbyWidth * kLobbyHeight, 0x12345678u), to(kLobbyWidth * kLobbyHeight);
  constexpr int kCopies = 32;
  for (auto _ : state) {
    double fastest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kCopies; ++i) {
      const auto start = std::chrono::steady_clock::now();
      std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
      benchmark::DoNotOptimize(to.data());
      // Forces the copied bytes to count as written before the clock is read again; otherwise the
      // copy could be moved or dropped.
      benchmark::ClobberMemory();
      fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(fastest);
  }
}
// UseManualTime makes the result come from SetIterationTime. Without it the time of all 32 copies
// and the clock readings would be reported instead of the fastest copy.
BENCHMARK(BM_FrameMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MeterDraw(benchmark::State& state) {
  Casino& casino = TheCasino();
  const RoomJackpot& jackpot = casino.room.jackpots[0];
  // The meter is not ticked here, so its count stays the same through the loop.
  for (auto _ : state) {
    zel::render::DrawJackpotMeter(casino.viewport.get(), *jackpot.meter, jackpot.corners);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeterDraw)->Unit(benchmark::kMicrosecond);

// The texture half of the draw alone: pattern, alpha clear, glyph windows.
void BM_MeterCompose(benchmark::State& state) {
  Casino& casino = TheCasino();
  const CJackpotMeter& meter = *casino.room.jackpots[0].meter;
  for (auto _ : state) {
    zel::render::ComposeJackpotWindows(meter);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeterCompose)->Unit(benchmark::kMicrosecond);

// The idle lobby, 50 ms frame by 50 ms frame, as the control runs it: the
// meters count and scroll on every frame, the animations run on their own
// clock (delays 0.5 to 2 s between runs), and about once a second a live
// update seats or unseats a player. The dialog is closed and the meters sit
// on two visible panels, as in the demo casino. `BM_IdleFrame` composes what
// changed (FrameComposer, as the control does); `BM_IdleFrameWhole` composes
// every frame whole as the control did before. Counters: pixels composed per
// frame, and pixels that really changed per frame (counted after the loop on
// the same script).
struct IdleScript {
  // Saves what it changes on the shared casino and replaces the interaction state with a fresh
  // one, since the constructor of Casino left the dialog open.
  explicit IdleScript(Casino& c) : casino(c) {
    saved = casino.interaction;
    casino.interaction = zel::render::InteractionState{};
    for (int j = 0; j < 4; ++j) {
      RoomJackpot& jackpot = casino.room.jackpots[static_cast<std::size_t>(j)];
      savedCorners.push_back(jackpot.corners);
      // Two panels turned away from the camera, two left above the screen.
      const float x0 = -3.0f + 3.2f * static_cast<float>(j);
      // Panel 0 spans x from -3.0 to -0.5 and panel 1 from 0.2 to 2.7. The right edge is at depth
      // 7 and the left at 6, which gives the slant, and their tops at 1.2 and 1.4 are low enough
      // to be in view. Panels 2 and 3 keep the corners BuildRoom gave them.
      if (j < 2)
        jackpot.corners = {{x0, 1.2f, 6.0f}, {x0 + 2.5f, 1.4f, 7.0f}, {x0 + 2.5f, 0.9f, 7.0f}, {x0, 0.8f, 6.0f}};
      // Puts the target 100000 ahead of the shown amount, so the meters have something to count
      // towards. The benchmark library may call the function several times, and each new script
      // sets the target afresh from where the meter stands.
      jackpot.meter->target = jackpot.meter->shown + 100000;
    }
    for (RoomAnimation& a : casino.room.animations) {
      a.minDelay = 500;
      a.maxDelay = 2000;
    }
  }
  // The next benchmark on the shared casino finds the dialog open and the panels in their earlier
  // places again.
  ~IdleScript() {
    casino.interaction = saved;
    for (std::size_t j = 0; j < savedCorners.size(); ++j) casino.room.jackpots[j].corners = savedCorners[j];
  }
  // Advances the room by one frame without waiting: the 50 ms exist only in the arithmetic below,
  // and frames follow each other as fast as they are composed.
  void Step() {
    zel::room::AdvanceAnimations(casino.room.animations, false);
    for (RoomJackpot& jackpot : casino.room.jackpots) jackpot.meter->Tick();
    // 20 frames of 50 ms make one second.
    if (++frame % 20 == 0) {
      // Walks through the 48 seats one per update: frame 20 takes seat 1, frame 40 seat 2, and
      // frame 960 wraps round to seat 0.
      RoomSeat& seat = casino.room.seats[static_cast<std::size_t>((frame / 20) % 48)];
      // Flips the seat between empty and taken. With the room as built, frame 20 empties seat 1,
      // and frame 980 fills it again with 1 + 980 % 8 = 5. The result stays within 1 to 8, the
      // valid character numbers.
      seat.value = seat.value >= 0 ? -1 : 1 + frame % 8;
    }
  }
  Casino& casino;
  zel::render::InteractionState saved;
  std::vector<std::vector<Vec3>> savedCorners;
  int frame = 0;
};

// Compares pixel by pixel up to the end of the shorter image, so images of different sizes are not
// read past their end.
std::int64_t ChangedPixels(const GyBitmap& a, const GyBitmap& b) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

void IdleFrames(benchmark::State& state, bool whole) {
  Casino& casino = TheCasino();
  IdleScript script(casino);
  zel::render::FrameComposer composer;
  // The dialog is closed during the script, so empty amounts are enough and no component call
  // enters the timing.
  const auto amounts = [](std::int32_t) { return zel::render::TableAmounts{}; };
  auto frame = [&] {
    script.Step();
    // Dropping what the composer remembers of the last frame, before Compose, is what makes it
    // draw the frame whole. Both benchmarks otherwise run the same code.
    if (whole) composer.Forget();
    composer.Compose(casino.viewport.get(), casino.unit, casino.room, casino.interaction, amounts);
  };
  // These 40 untimed frames also include two seat updates, at frames 20 and 40.
  for (int i = 0; i < 40; ++i) frame();  // past the first whole frame, meters moving
  std::int64_t composed = 0, frames = 0;
  for (auto _ : state) {
    frame();
    composed += composer.LastFrame().composedPixels;
    ++frames;
    benchmark::ClobberMemory();
  }
  // The same script again, counting what changes on the screen.
  std::int64_t changed = 0;
  // A copy, not a reference: the next frame overwrites the presented image, and the comparison
  // needs the old pixels.
  GyBitmap before = casino.viewport->PresentedImage();
  // 200 frames are ten seconds of the script, so ten seat updates are averaged in. Copying and
  // comparing whole images is slow, which is why this is done after the timed loop.
  for (int i = 0; i < 200; ++i) {
    frame();
    changed += ChangedPixels(before, casino.viewport->PresentedImage());
    before = casino.viewport->PresentedImage();
  }
  // The timed loop sets the number of frames here, while the changed pixels come from the 200
  // frames above, so the two averages cover different stretches of the script.
  state.counters["composed_px_per_frame"] = frames > 0 ? static_cast<double>(composed) / frames : 0;
  state.counters["changed_px_per_frame"] = static_cast<double>(changed) / 200;
}

void BM_IdleFrame(benchmark::State& state) { IdleFrames(state, false); }
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWhole(benchmark::State& state) { IdleFrames(state, true); }
BENCHMARK(BM_IdleFrameWhole)->Unit(benchmark::kMicrosecond);

// The recomposition's yardstick: one copy of the face texture.
void BM_MeterFaceCopy(benchmark::State& state) {
  Casino& casino = TheCasino();
  const CJackpotMeter& meter = *casino.room.jackpots[0].meter;
  // A target of its own with the face's size, so the copy is one to one and the meter's textures
  // are left unchanged.
  CGyTexture scratch(casino.viewport.get());
  scratch.Create(meter.faceTexture->GetWidth(), meter.faceTexture->GetHeight(), 0, 1, 5, 3);
  const GyRect whole{0, 0, meter.faceTexture->GetWidth(), meter.faceTexture->GetHeight()};
  for (auto _ : state) {
    scratch.Load(meter.faceTexture.get(), whole, GyPoint{0, 0});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeterFaceCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
