// Window messages other than pointer and timer: the host's suspend, sound and
// close-dialog messages, activation, colour and cursor requests.
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

class WindowMessagesTest : public InteractionTest {
 protected:
  void Send(unsigned message, std::uintptr_t wParam) { h.win.DeliverHostMessage(*h.Window(), message, wParam, 0); }
  // Fills the popup and lets its delay run out, as a hover would.
  zel::win::Window& ShownPopup() {
    Ctrl().ShowIndicator("Table\nbody");
    h.Advance(250);
    EXPECT_TRUE(Ctrl().m_indicator.Window()->IsVisible());
    return *Ctrl().m_indicator.Window();
  }
};

TEST_F(WindowMessagesTest, SuspendLooksAtTheLowEightBits) {
  zel::win::Window& popup = ShownPopup();
  Send(LobbyMsgSuspend, 256);
  EXPECT_EQ(Ctrl().m_lobbyActive, 1);
  EXPECT_TRUE(popup.IsVisible());
  Send(LobbyMsgSuspend, 1);
  EXPECT_EQ(Ctrl().m_lobbyActive, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_EQ(popup.GetText(), "");
  Send(LobbyMsgSuspend, 0x300);
  EXPECT_EQ(Ctrl().m_lobbyActive, 1);
}

TEST_F(WindowMessagesTest, CloseDialogOnlyWith108AndAnOpenDialog) {
  Send(LobbyMsgCloseDialog, 108);  // closed already
  Ctrl().m_dialogState = 1;
  Send(LobbyMsgCloseDialog, 107);
  EXPECT_EQ(Ctrl().m_dialogState, 1);
  EXPECT_EQ(PostedPaints(), 0);
  Send(LobbyMsgCloseDialog, 108);
  EXPECT_EQ(Ctrl().m_dialogState, 0);
  EXPECT_EQ(PostedPaints(), 1);
}

TEST_F(WindowMessagesTest, ActivationHidesThePopupAndIsFollowed) {
  zel::win::Window& popup = ShownPopup();
  h.win.DeliverActivate(*h.Window(), 0);
  EXPECT_EQ(Ctrl().m_windowActive, 0);
  EXPECT_FALSE(popup.IsVisible());
  EXPECT_FALSE(h.win.TimerRunning(popup, kTimerIndicator));
  h.win.DeliverActivate(*h.Window(), 2);
  EXPECT_EQ(Ctrl().m_windowActive, 1);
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
  const int active = c.m_lobbyActive;
  Send(3027, 1);
  Send(0xFFFFFFFFu, ~std::uintptr_t{0});
  EXPECT_EQ(c.m_lobbyActive, active);
  EXPECT_EQ(PostedPaints(), 0);
}

TEST(WindowMessagesWithoutContext, SoundChangedBeforeAdoptionDoesNothing) {
  LobbyHarness h;
  h.ctrl->m_musicSound = std::make_unique<CStaticSound>(h.soundCard.get());
  h.ctrl->m_musicFade = 0.0;
  h.soundCalls.calls.clear();
  h.win.DeliverHostMessage(*h.Window(), LobbyMsgSoundChanged, 0, 0);
  EXPECT_EQ(h.ctrl->m_musicFade, 0.0);
  EXPECT_TRUE(h.soundCalls.calls.empty());
}

}  // namespace
}  // namespace zel::test
