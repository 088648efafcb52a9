// Room switches and ExitGame while the lobby is busy: a navigation arrow is
// followed (or the room cleared) with timers of both kinds due, component
// events arriving in between, an indication pending and paints posted but not
// yet delivered. Whatever runs next must not touch a released picture or
// sound; the address sanitizer is the judge, the checks below say what the
// lobby must look like afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "include/zel/component.h"
#include "tests/common/lobby_harness.h"
#include "tests/common/small_room.h"

namespace zel::test {
namespace {

std::string AllTables(const CZELCtrl& ctrl) {
  std::string list;
  for (const RoomTable& t : ctrl.room().tables) list += (list.empty() ? "" : "\t") + std::to_string(t.id);
  return list;
}

std::string EveryoneSeated(const CZELCtrl& ctrl) {
  std::string users;
  for (const RoomSeat& s : ctrl.room().seats) {
    users += std::to_string(s.tableId) + "\t" + std::to_string(s.seatNo) + "\tS\tP" + std::to_string(s.seatNo) + "\t" +
             std::to_string(1 + s.seatNo % 3) + "\n";
  }
  return users;
}

// Seats everyone, hovers a table (the popup's timer runs), lets timers come
// due, and leaves a paint posted: the lobby as busy as it gets.
void MakeBusy(LobbyHarness& h) {
  zel::win::HeadlessWindow& w = *h.Window();
  h.comm->defaultUsers = EveryoneSeated(*h.ctrl);
  h.comm->defaultTableInfo = "0\t100\t200\t0\tx";
  h.comm->FireTablesUpdated(AllTables(*h.ctrl).c_str());
  h.comm->FireJackpotsUpdated("1\t100000\n2\t5000\n");
  h.Advance(37);
  if (!h.ctrl->room().tables.empty()) {
    const RoomTable& t = h.ctrl->room().tables.front();
    h.win.DeliverPointerMove(w, t.hitX + t.hitWidth / 2, t.hitY + t.hitHeight / 2);
  }
  h.Advance(13);  // timers 1 and 3 fire together now, and ...
  h.comm->FireJackpotsUpdated("1\t100500\n2\t4000\n");
  h.ctrl->RequestHostRepaint();  // ... a paint waits
}

// What follows a switch before the host's loop comes round: the old room's
// ids from the component, due timers, the posted paint.
void Aftermath(LobbyHarness& h, const std::string& oldTables) {
  h.comm->FireTablesUpdated(oldTables.c_str());
  h.comm->FireJackpotsUpdated("1\t200000\n2\t1\n");
  h.Advance(50);
  h.Pump();
  h.Advance(260);  // the popup's delay, the navigation lock
  h.Pump();
  h.soundCard->Render(4410);
}

TEST(RoomSwitch, FollowingTheArrowWhileBusyReleasesNothingStillInUse) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ZEL_DEMO_DIR) / "scripts" / "room.dsc"));
  InDirectory demo(ZEL_DEMO_DIR);
  LobbyOptions options;
  options.tempDir = false;
  LobbyHarness h(options);
  h.InitGame(1);
  h.Pump();
  std::string previousScript;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    MakeBusy(h);
    ASSERT_FALSE(h.ctrl->room().navigators.empty());
    const RoomNavigator& arrow = h.ctrl->room().navigators.front();
    const int x = arrow.x + 3;
    const int y = arrow.y + 3;
    const std::string oldTables = AllTables(*h.ctrl);
    h.win.DeliverPointerDown(*h.Window(), x, y);
    h.win.DeliverPointerUp(*h.Window(), x, y);
    // The other room is in: a different script, a lock, nothing seated yet.
    EXPECT_NE(h.ctrl->roomScript(), previousScript);
    previousScript = h.ctrl->roomScript();
    EXPECT_TRUE(h.ctrl->interaction().navLock);
    for (const RoomSeat& s : h.ctrl->room().seats) EXPECT_EQ(s.value, -1);
    Aftermath(h, oldTables);
    EXPECT_FALSE(h.ctrl->interaction().navLock);
  }
}

TEST(RoomSwitch, ExitGameWhileBusyLeavesAnEmptyRoomThatKeepsRunning) {
  InDirectory demo(ZEL_DEMO_DIR);
  LobbyOptions options;
  options.tempDir = false;
  LobbyHarness h(options);
  h.InitGame(1);
  h.Pump();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    MakeBusy(h);
    const std::string oldTables = AllTables(*h.ctrl);
    EXPECT_EQ(h.ctrl->ExitGame(0), 0);
    EXPECT_TRUE(h.ctrl->room().tables.empty());
    EXPECT_EQ(h.ctrl->room().background, nullptr);
    Aftermath(h, oldTables);
    h.win.DeliverPointerMove(*h.Window(), 400, 300);
    h.win.DeliverPointerUp(*h.Window(), 400, 300);
    EXPECT_EQ(h.InitGame(0), 0);  // rest and wake the empty lobby
    h.Advance(300);
    EXPECT_EQ(h.InitGame(1), 0);
    h.Advance(300);
    h.Pump();
    h.ctrl->LoadRoom("scripts\\room.dsc");  // and in again
    h.Pump();
  }
}

// The open dialog draws the room's dealers, characters and table picture;
// clearing the room under it must leave nothing to draw from released pictures.
TEST(RoomSwitch, ExitGameUnderAnOpenDialogWithEveryoneSeated) {
  LobbyHarness h;
  WriteSmallRoom();
  h.InitGame(1);
  MakeBusy(h);
  h.win.DeliverPointerMove(*h.Window(), kDialogTableX, kDialogTableY);
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  h.Pump();
  EXPECT_EQ(h.ctrl->ExitGame(0), 0);
  h.ctrl->RenderFrame();
  h.Advance(200);
  h.Pump();
  h.win.DeliverHostMessage(*h.Window(), zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0);
  h.Pump();
  // A navigator's room loaded under an open dialog cannot happen (navigators
  // do not react while it is open), but a direct load can: the same checks.
  h.ctrl->LoadRoom("scripts\\room.dsc");
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  h.ctrl->LoadRoom("scripts\\other.dsc");
  h.Advance(100);
  h.Pump();
}

// The character numbers of the dialog pictures ("...dlg<n>.bmp") a paint
// drew, in drawing order.
std::vector<int> DialogCharactersDrawn(const GyCallLog& log) {
  std::vector<int> numbers;
  for (const GyCall& call : log.calls) {
    const std::size_t at = call.label.rfind("dlg");
    if (call.op != "Render" || at == std::string::npos) continue;
    std::size_t end = at + 3;
    while (end < call.label.size() && std::isdigit(static_cast<unsigned char>(call.label[end]))) ++end;
    if (end > at + 3 && call.label.compare(end, std::string::npos, ".bmp") == 0) {
      numbers.push_back(std::stoi(call.label.substr(at + 3, end - at - 3)));
    }
  }
  return numbers;
}

// Each control keeps its own room: another control's room with fifty
// characters changes neither this one's three nor what its dialog draws for
// character numbers past them.
TEST(RoomSwitch, EachControlKeepsItsOwnCharacters) {
  LobbyHarness h;
  WriteSmallRoom();
  h.InitGame(1);
  h.comm->defaultUsers = "2001\t1\tS\tA\t3\n2001\t2\tS\tB\t40\n2001\t3\tS\tC\t500\n";
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());

  // A second control in the same process, on the same card but a viewport of
  // its own, loads the room while pictures for fifty characters are there.
  for (int n = 4; n <= 50; ++n) {
    WriteBmp24("pics/room" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x102030));
    WriteBmp24("pics/dlg" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x302010));
    WriteBmp24("pics/dlg" + std::to_string(n) + "_m.bmp", SolidPicture(4, 4, 0xFFFFFF));
  }
  CGyViewport otherViewport(h.card.get());
  otherViewport.Create(800, 465, 0);
  HostContext otherCtx = h.ctx;
  otherCtx.viewport = &otherViewport;
  otherCtx.viewportBackground = nullptr;
  CZELCtrl other;
  ASSERT_EQ(other.InitGame(1, &otherCtx), 0);
  EXPECT_EQ(other.room().characters.size(), 50u);
  EXPECT_EQ(h.ctrl->room().characters.size(), 3u);

  h.ctrl->LoadRoom("scripts\\room.dsc");  // the first control reads the same files: fifty too
  EXPECT_EQ(h.ctrl->room().characters.size(), 50u);
  for (int n = 4; n <= 50; ++n) std::filesystem::remove("pics/room" + std::to_string(n) + ".bmp");
  h.ctrl->LoadRoom("scripts\\other.dsc");  // three again
  EXPECT_EQ(h.ctrl->room().characters.size(), 3u);
  EXPECT_EQ(other.room().characters.size(), 50u);
  other.LoadRoom("scripts\\room.dsc");  // its pictures 4.. are gone too
  EXPECT_EQ(other.room().characters.size(), 3u);

  // Fifty again for the other control only, then the first control's dialog.
  for (int n = 4; n <= 50; ++n) WriteBmp24("pics/room" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x102030));
  other.LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(other.room().characters.size(), 50u);
  EXPECT_EQ(h.ctrl->room().characters.size(), 3u);
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  h.gyCalls.calls.clear();
  h.ctrl->RenderFrame();
  // Seat A shows its character 3; B's 40 and C's 500 are past this room's
  // three and show character 1, never a picture of the other room.
  std::vector<int> drawn = DialogCharactersDrawn(h.gyCalls);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<int>{1, 1, 3}));
  h.Pump();
  other.ExitGame(0);
}

}  // namespace
}  // namespace zel::test
