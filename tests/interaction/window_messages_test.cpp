// Window messages other than pointer and timer: the host's suspend, sound and
// close-dialog messages, activation, colour and cursor requests.
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

// A machine table (1001) that shows an indication when pointed at, and a
// table (2005) whose dialog opens when clicked.
class WindowMessagesTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteFile("scripts/room.dsc", R"(
const Games : G1, G2;
const G1 : 1, Slots, Machine;
const G2 : 2, Poker, Multiplayer;
const Tables : T1, T2;
const T1 : 1001, At1, Box, 0, "Table";
const T2 : 2005, At2, Box;
vect2 At1 : at (100, 100);
vect2 At2 : at (300, 100);
vect2 Box : at (50, 40);
const DialogTable : L1;
const L1 : 2000, 2999;
)");
  }
  // Points at the machine table and lets the popup's delay run out.
  zel::win::Window& ShownPopup() {
    Move(120, 120);
    h.Advance(250);
    EXPECT_TRUE(Ctrl().indicator().Window()->IsVisible());
    return *Ctrl().indicator().Window();
  }
};

TEST_F(WindowMessagesTest, SuspendLooksAtTheLowEightBits) {
  zel::win::Window& popup = ShownPopup();
  Send(zel::LobbyMsgSuspend, 256);
  EXPECT_TRUE(Ctrl().lobbyActive());
  EXPECT_TRUE(popup.IsVisible());
  Send(zel::LobbyMsgSuspend, 1);
  EXPECT_FALSE(Ctrl().lobbyActive());
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_EQ(popup.GetText(), "");
  Send(zel::LobbyMsgSuspend, 0x300);
  EXPECT_TRUE(Ctrl().lobbyActive());
}

TEST_F(WindowMessagesTest, CloseDialogOnlyWith108AndAnOpenDialog) {
  Send(zel::LobbyMsgCloseDialog, 108);  // closed already
  EXPECT_EQ(PostedPaints(), 0);
  Up(320, 120);
  ASSERT_TRUE(Ctrl().interaction().DialogOpen());
  h.winEvents.clear();
  Send(zel::LobbyMsgCloseDialog, 107);
  EXPECT_TRUE(Ctrl().interaction().DialogOpen());
  EXPECT_EQ(PostedPaints(), 0);
  Send(zel::LobbyMsgCloseDialog, 108);
  EXPECT_FALSE(Ctrl().interaction().DialogOpen());
  EXPECT_EQ(PostedPaints(), 1);
}

TEST_F(WindowMessagesTest, ActivationHidesThePopupAndIsFollowed) {
  zel::win::Window& popup = ShownPopup();
  h.win.DeliverActivate(*h.Window(), 0);
  EXPECT_FALSE(Ctrl().windowActive());
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(h.win.TimerRunning(popup, kTimerIndicator));
  h.win.DeliverActivate(*h.Window(), 2);
  EXPECT_TRUE(Ctrl().windowActive());
  h.Advance(500);
  EXPECT_FALSE(popup.IsVisible());  // reactivation does not show it again
}

TEST_F(WindowMessagesTest, ColoursCursorAndUnknownMessages) {
  const CZELCtrl::CtlColors colours = Ctrl().OnCtlColor();
  EXPECT_EQ(colours.background, 0xA8E3F3u);
  EXPECT_EQ(colours.text, 0u);
  EXPECT_EQ(colours.brush, 0xA8E3F3u);

  h.win.SetCursor(zel::win::Cursor::Wait);
  EXPECT_TRUE(Ctrl().OnSetCursor());
  EXPECT_EQ(h.win.CurrentCursor(), zel::win::Cursor::Wait);

  const CZELCtrl& c = Ctrl();
  const bool active = c.lobbyActive();
  Send(3027, 1);
  Send(0xFFFFFFFFu, ~std::uintptr_t{0});
  EXPECT_EQ(c.lobbyActive(), active);
  EXPECT_EQ(PostedPaints(), 0);
}

TEST(WindowMessagesWithoutContext, SoundChangedBeforeAdoptionDoesNothing) {
  LobbyHarness h;
  WriteWav16("music.wav", Tone(22050, 1, 0.2, 440));
  WriteFile("scripts/room.dsc", "const BackgroundMusic : music.wav;\n");
  h.ctx.soundEnabled = 0;
  h.win.DeliverHostMessage(*h.Window(), zel::LobbyMsgSoundChanged, 0, 0);
  EXPECT_EQ(h.ctrl->ambience().musicFade(), 0.0);
  EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
  EXPECT_TRUE(h.soundCalls.calls.empty());
  // The message left nothing behind: the adoption starts the music as usual.
  h.ctx.soundEnabled = 1;
  h.InitGame(1);
  ASSERT_NE(h.ctrl->ambience().musicSound(), nullptr);
  EXPECT_TRUE(h.ctrl->ambience().musicSound()->IsPlaying());
  EXPECT_EQ(h.ctrl->ambience().musicFade(), 1.0);
  EXPECT_FALSE(h.ctrl->ambience().stopWhenSilent());
}

}  // namespace
}  // namespace zel::test
