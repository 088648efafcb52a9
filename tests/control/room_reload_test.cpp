// Reloading the room shown (host message 3032): a changed picture is shown,
// a broken edit leaves the last good room and says why in the log, and a
// resting lobby is left alone.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/zel_ctrl.h"
#include "include/zel/component.h"
#include "platform/log/log.h"
#include "tests/common/lobby_harness.h"

namespace zel::test {
namespace {

constexpr std::uint32_t kFirstColour = 0x8040C0;
constexpr std::uint32_t kSecondColour = 0x20A040;

const char* const kRoom =
    "sprite Background : bg.bmp;\n"
    "const Games : G;\nconst G : 2, \"Cards\", Multiplayer;\n"
    "const Tables : T;\nconst T : 2001, At, Size, 0, At;\nvect2 At : at (10, 10);\nvect2 Size : at (50, 50);\n";

// The log's lines while the object lives.
class LogLines {
 public:
  LogLines() {
    zel::log::SetSink([](zel::log::Level, std::string_view text,
                         void* user) noexcept { static_cast<std::vector<std::string>*>(user)->emplace_back(text); },
                      &lines);
  }
  ~LogLines() { zel::log::SetSink(nullptr, nullptr); }
  bool Has(std::string_view part) const {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

void Reload(LobbyHarness& h) {
  h.win.DeliverHostMessage(*h.Window(), zel::LobbyMsgReloadRoom, 0, 0);
  h.Pump();
}

TEST(RoomReload, AChangedPictureIsShownAndABrokenScriptLeavesTheLastGoodRoom) {
  LobbyHarness h;
  WriteFile("scripts/room.dsc", kRoom);
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kFirstColour));
  h.InitGame(1);
  h.Pump();
  ASSERT_EQ(h.PresentedRgb(400, 300), kFirstColour);

  WriteBmp24("bg.bmp", SolidPicture(800, 465, kSecondColour));
  Reload(h);
  EXPECT_EQ(h.PresentedRgb(400, 300), kSecondColour);
  EXPECT_EQ(h.ctrl->room().tables.size(), 1u);

  // A missing ';' swallows the table's definition: an error, so nothing changes.
  LogLines log;
  WriteFile("scripts/room.dsc", std::string(kRoom).replace(std::string(kRoom).find("0, At;"), 6, "0, At"));
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kFirstColour));
  Reload(h);
  EXPECT_EQ(h.PresentedRgb(400, 300), kSecondColour);
  ASSERT_EQ(h.ctrl->room().tables.size(), 1u);
  EXPECT_EQ(h.ctrl->room().tables[0].hitWidth, 50);
  EXPECT_TRUE(log.Has("scripts/room.dsc:5: error:")) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(log.Has("the room shown stays")) << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(h.win.Notices().empty());

  // Mended: the reload goes through, with the picture as it is now.
  WriteFile("scripts/room.dsc", kRoom);
  Reload(h);
  EXPECT_EQ(h.PresentedRgb(400, 300), kFirstColour);
}

TEST(RoomReload, AMissingIncludeIsAnErrorWithoutTheModalNotice) {
  LobbyHarness h;
  WriteFile("scripts/room.dsc", kRoom);
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kFirstColour));
  h.InitGame(1);
  ASSERT_TRUE(h.win.Notices().empty());
  LogLines log;
  WriteFile("scripts/room.dsc", std::string("include gone.dsc;\n") + kRoom);
  Reload(h);
  EXPECT_TRUE(h.win.Notices().empty());
  EXPECT_TRUE(log.Has("gone.dsc")) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(h.ctrl->room().tables.size(), 1u);
}

// A script caught while it is rewritten (cut to nothing, or to comments) is
// not a good empty room: the seats and the picture stay.
TEST(RoomReload, AnEmptyScriptLeavesTheLastGoodRoom) {
  for (const char* empty : {"", "// soon\n"}) {
    SCOPED_TRACE(empty);
    LobbyHarness h;
    WriteFile("scripts/room.dsc", kRoom);
    WriteBmp24("bg.bmp", SolidPicture(800, 465, kFirstColour));
    h.InitGame(1);
    h.Pump();
    LogLines log;
    WriteFile("scripts/room.dsc", empty);
    Reload(h);
    EXPECT_EQ(h.PresentedRgb(400, 300), kFirstColour);
    EXPECT_EQ(h.ctrl->room().tables.size(), 1u);
    EXPECT_TRUE(log.Has("the room defines no Background")) << ::testing::PrintToString(log.lines);
  }
}

TEST(RoomReload, ARestingLobbyIsLeftAlone) {
  LobbyHarness h;
  WriteFile("scripts/room.dsc", kRoom);
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kFirstColour));
  h.InitGame(0);
  const std::uint32_t resting = h.PresentedRgb(400, 300);
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kSecondColour));
  Reload(h);
  EXPECT_EQ(h.PresentedRgb(400, 300), resting);
}

}  // namespace
}  // namespace zel::test
