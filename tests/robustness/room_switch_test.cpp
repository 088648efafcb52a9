// Room switches and ExitGame while the lobby is busy: a navigation arrow is
// followed (or the room cleared) with timers of both kinds due, component
// events arriving in between, an indication pending and paints posted but not
// yet delivered. Whatever runs next must not touch a released picture or
// sound; the address sanitizer is the judge, the checks below say what the
// lobby must look like afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/lobby_harness.h"
#include "tests/robustness/small_room.h"

namespace zel::test {
namespace {

class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

std::string AllTables(const CZELCtrl& ctrl) {
  std::string list;
  for (const RoomTable& t : ctrl.m_tables) list += (list.empty() ? "" : "\t") + std::to_string(t.id);
  return list;
}

std::string EveryoneSeated(const CZELCtrl& ctrl) {
  std::string users;
  for (const RoomSeat& s : ctrl.m_seats) {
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
  if (!h.ctrl->m_tables.empty()) {
    const RoomTable& t = h.ctrl->m_tables.front();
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
    ASSERT_FALSE(h.ctrl->m_navigators.empty());
    const RoomNavigator& arrow = h.ctrl->m_navigators.front();
    const int x = arrow.x + 3;
    const int y = arrow.y + 3;
    const std::string oldTables = AllTables(*h.ctrl);
    h.win.DeliverPointerDown(*h.Window(), x, y);
    h.win.DeliverPointerUp(*h.Window(), x, y);
    // The other room is in: a different script, a lock, nothing seated yet.
    EXPECT_NE(h.ctrl->m_roomScript, previousScript);
    previousScript = h.ctrl->m_roomScript;
    EXPECT_EQ(h.ctrl->m_navLock, 1);
    for (const RoomSeat& s : h.ctrl->m_seats) EXPECT_EQ(s.value, -1);
    Aftermath(h, oldTables);
    EXPECT_EQ(h.ctrl->m_navLock, 0);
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
    EXPECT_TRUE(h.ctrl->m_tables.empty());
    EXPECT_EQ(h.ctrl->m_background, nullptr);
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

// The dialog holds pointers into the room (dealers, characters, the table's
// picture); clearing the room under an open dialog must leave nothing to draw
// from released pictures.
TEST(RoomSwitch, ExitGameUnderAnOpenDialogWithEveryoneSeated) {
  LobbyHarness h;
  WriteSmallRoom();
  h.InitGame(1);
  MakeBusy(h);
  h.win.DeliverPointerMove(*h.Window(), kDialogTableX, kDialogTableY);
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_EQ(h.ctrl->m_dialogState, 1);
  h.Pump();
  EXPECT_EQ(h.ctrl->ExitGame(0), 0);
  h.ctrl->RenderFrame();
  h.Advance(200);
  h.Pump();
  h.win.DeliverHostMessage(*h.Window(), LobbyMsgCloseDialog, kCloseDialogParam, 0);
  h.Pump();
  // A navigator's room loaded under an open dialog cannot happen (navigators
  // do not react while it is open), but a direct load can: the same checks.
  h.ctrl->LoadRoom("scripts\\room.dsc");
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_EQ(h.ctrl->m_dialogState, 1);
  h.ctrl->LoadRoom("scripts\\other.dsc");
  h.Advance(100);
  h.Pump();
}

// The character count is held once per process: another control's larger room
// sets it while this one's room has only three characters.
TEST(RoomSwitch, AnotherControlsRoomSetsTheCharacterCount) {
  LobbyHarness h;
  WriteSmallRoom();
  h.InitGame(1);
  h.comm->defaultUsers = "2001\t1\tS\tA\t3\n2001\t2\tS\tB\t40\n2001\t3\tS\tC\t500\n";
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_EQ(h.ctrl->m_dialogState, 1);

  // A second control in the same process loads a room with fifty characters,
  // then the first one's room is reloaded: its own pictures for 4 to 50 are gone.
  for (int n = 4; n <= 50; ++n) {
    WriteBmp24("pics/room" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x102030));
    WriteBmp24("pics/dlg" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x302010));
    WriteBmp24("pics/dlg" + std::to_string(n) + "_m.bmp", SolidPicture(4, 4, 0xFFFFFF));
  }
  CZELCtrl other;
  other.m_host = &h.ctx;
  other.LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(g_characterCount, 50);
  h.ctrl->LoadRoom("scripts\\room.dsc");  // the first control: also fifty now
  for (int n = 4; n <= 50; ++n) std::filesystem::remove("pics/room" + std::to_string(n) + ".bmp");
  h.ctrl->LoadRoom("scripts\\other.dsc");  // three again
  EXPECT_EQ(g_characterCount, 3);
  other.LoadRoom("scripts\\room.dsc");  // the other control's room sets the count for both
  EXPECT_EQ(g_characterCount, 3);       // its pictures 4.. are gone too

  // Restore fifty through the other control, then draw the first control's dialog.
  for (int n = 4; n <= 50; ++n) WriteBmp24("pics/room" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x102030));
  other.LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(g_characterCount, 50);
  EXPECT_EQ(h.ctrl->m_characters.size(), 3u);
  h.comm->FireTablesUpdated("2001");
  h.win.DeliverPointerUp(*h.Window(), kDialogTableX, kDialogTableY);
  ASSERT_EQ(h.ctrl->m_dialogState, 1);
  h.ctrl->RenderFrame();  // seat B's character 40 is the other control's, never this one's released one
  h.Pump();
  other.ExitGame(0);
}

}  // namespace
}  // namespace zel::test
