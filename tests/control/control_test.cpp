// The control's entry operations, clearing, teardown, resting picture and
// background sounds, on a whole lobby hosted headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/zel_ctrl.h"
#include "include/zel/component.h"
#include "platform/text/messages.h"
#include "room/lobby_texts.h"
#include "tests/common/lobby_harness.h"
#include "tests/common/message_texts.h"

namespace zel::test {
namespace {

using zel::comm::FixedCall;

// The three channels differ, so a picture with two of them swapped fails the colour checks.
constexpr std::uint32_t kRoomColour = 0x8040C0;

// A room with a background picture of one colour, an alpha and the two
// background sounds, and whatever else `extra` defines.
void WriteRoom(int alpha = 128, bool sounds = true, const std::string& extra = {}) {
  // These files must exist before the first InitGame that brings a context, because that call
  // loads the room and later ones do not load it again.
  std::string script = "sprite Background : bg.bmp;\nconst Alpha : " + std::to_string(alpha) + ";\n";
  if (sounds)
    script +=
        "const BackgroundMusic : music.wav;\nconst BackgroundSound : ambient.wav;\nconst MinMaxVolume : -30 , -5;\n";
  WriteFile("scripts/room.dsc", script + extra);
  WriteBmp24("bg.bmp", SolidPicture(800, 465, kRoomColour));
  WriteWav16("music.wav", Tone(22050, 1, 0.2, 440));
  WriteWav16("ambient.wav", Tone(22050, 2, 0.2, 220));
}

// Drops the arguments and keeps the call order, for tests that care which notifications came and
// when but not what they carried.
std::vector<std::string> Methods(const zel::comm::FixedCommState& comm) {
  std::vector<std::string> methods;
  for (const FixedCall& call : comm.calls) methods.push_back(call.method);
  return methods;
}

// std::count returns a signed difference; the cast lets the result be compared with unsigned
// literals such as 0u without a sign mismatch.
std::size_t Count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<std::size_t>(std::count(list.begin(), list.end(), item));
}

// Each channel of an opaque colour scaled by alpha / 255 (blended over black).
std::uint32_t Dimmed(std::uint32_t rgb, int alpha) {
  // Adding 127 before dividing by 255 rounds to the nearest value. For 0x8040C0 at alpha 128, red
  // is (128 * 128 + 127) / 255 = 64, green 32 and blue 96, so the result is 0x402060. Dimming that
  // again gives 0x201030.
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t c = (rgb >> shift) & 0xFF;
    out |= ((c * static_cast<std::uint32_t>(alpha) + 127) / 255) << shift;
  }
  return out;
}

// Compares channel by channel and ignores the top byte. The tolerance leaves room for blending
// that rounds differently from Dimmed. The channels become int before the subtraction, since an
// unsigned difference would wrap when actual is below expected.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_LE(std::abs(a - e), tolerance) << std::hex << "actual 0x" << actual << " expected 0x" << expected;
  }
}

// Follows one control through four calls: resting, active, resting, resting. The first call adopts
// the context and loads the room; the later ones keep that room and change the mode and the
// picture, which is why their notifications carry no further NotifyRoomCleared.
TEST(InitGame, FirstAdoptionRestingThenActiveThenRestingTwice) {
  MessageTexts texts;
  LobbyHarness h(LobbyOptions{.commandText = "/USER:7"});
  WriteRoom();

  EXPECT_EQ(h.InitGame(0), 0);
  EXPECT_EQ(h.ctrl->host(), &h.ctx);
  EXPECT_EQ(h.ctrl->commandText(), "/USER:7");
  EXPECT_FALSE(h.ctrl->lobbyActive());
  EXPECT_EQ(h.ctrl->game(), 0);
  EXPECT_NE(h.ctrl->room().background, nullptr);
  EXPECT_EQ(h.ctrl->room().alpha, 128);
  EXPECT_EQ(h.Window()->GetText(), "ZEL");
  EXPECT_TRUE(h.win.TimerRunning(*h.Window(), kTimerFades));
  EXPECT_TRUE(h.win.TimerRunning(*h.Window(), kTimerTick));
  EXPECT_TRUE(h.win.PostedPending());
  // The resting state is told before the room is cleared and loaded.
  ASSERT_GE(h.comm->calls.size(), 2u);
  // The second argument tells the mode: "100" for resting, "10" for active. The first is the
  // command text of the adopted context.
  EXPECT_EQ(h.comm->calls[0], (FixedCall{"NotifyLobbyState", {"/USER:7", "100"}}));
  EXPECT_EQ(h.comm->calls[1], (FixedCall{"NotifyRoomCleared", {}}));
  const std::string switching = zel::text::MessageText(zel::room::kMsgSwitching);
  EXPECT_EQ(h.events.events, (std::vector<std::string>{"BeginIndication(" + switching + ",1)", "EndIndication"}));

  h.comm->calls.clear();
  EXPECT_EQ(h.InitGame(3), 0);
  EXPECT_EQ(h.ctrl->game(), 3);
  EXPECT_TRUE(h.ctrl->lobbyActive());
  EXPECT_EQ(h.comm->calls, (std::vector<FixedCall>{{"NotifyLobbyState", {"/USER:7", "10"}}}));
  // Active: the room picture is the background again.
  EXPECT_EQ(h.PresentedRgb(5, 5), kRoomColour);

  h.comm->calls.clear();
  EXPECT_EQ(h.InitGame(0), 0);
  ExpectNear(h.PresentedRgb(5, 5), Dimmed(kRoomColour, 128));
  ASSERT_NE(h.ctrl->dimmedBackground(), nullptr);
  // The second rest dims what the first one shows.
  EXPECT_EQ(h.InitGame(0), 0);
  // Dimming starts from the picture on screen and not from the room's background, so resting twice
  // darkens twice: 0x8040C0 becomes about 0x402060, then about 0x201030.
  ExpectNear(h.PresentedRgb(5, 5), Dimmed(Dimmed(kRoomColour, 128), 128));
  EXPECT_FALSE(h.ctrl->lobbyActive());
  EXPECT_EQ(Methods(*h.comm), (std::vector<std::string>{"NotifyLobbyState", "NotifyLobbyState"}));
  EXPECT_EQ(h.comm->calls[1].args[1], "100");
}

// The switch is found as a plain substring, so "x/STLNEy" counts, while other letter case or a
// space inside does not. A standalone control sends the component neither state nor clearing
// notifications, and the flag still holds after ExitGame.
TEST(InitGame, StandaloneSwitchIsExactCaseAnywhereAndForGood) {
  struct Case {
    const char* command;
    bool standalone;
  } cases[] = {
      {"/STLNE", true},  {"/USER:1 /STLNE", true}, {"x/STLNEy", true}, {"/stlne", false},
      {"/Stlne", false}, {"/STL NE", false},       {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    LobbyHarness h(LobbyOptions{.commandText = c.command});
    WriteRoom();
    h.InitGame(1);
    h.InitGame(0);
    h.ctrl->ExitGame(0);
    EXPECT_EQ(h.ctrl->standalone(), c.standalone);
    const std::vector<std::string> methods = Methods(*h.comm);
    // Two InitGame calls give two state notifications; ExitGame adds none of this kind.
    EXPECT_EQ(Count(methods, "NotifyLobbyState"), c.standalone ? 0u : 2u);
    // One clearing before the room load, one from ExitGame.
    EXPECT_EQ(Count(methods, "NotifyRoomCleared"), c.standalone ? 0u : 2u);
  }
}

TEST(InitGame, KeepsTheFirstContextForGood) {
  LobbyHarness h(LobbyOptions{.commandText = "/FIRST"});
  WriteRoom();
  h.InitGame(1);

  // A copy of the held context with a different command text and sound switch, so that a control
  // which took over either value would fail one of the checks below.
  HostContext other = h.ctx;
  std::strcpy(other.commandText, "/STLNE /SECOND");
  other.soundEnabled = 0;
  h.comm->calls.clear();
  EXPECT_EQ(h.ctrl->InitGame(0, &other), 0);
  EXPECT_EQ(h.ctrl->host(), &h.ctx);
  EXPECT_EQ(h.ctrl->commandText(), "/FIRST");
  EXPECT_FALSE(h.ctrl->standalone());
  // Still the first command text, and no NotifyRoomCleared: a second context does not make the
  // room load again.
  EXPECT_EQ(h.comm->calls, (std::vector<FixedCall>{{"NotifyLobbyState", {"/FIRST", "100"}}}));
  // The held context's sound switch decides the fades, not the one passed.
  EXPECT_EQ(h.ctrl->ambience().musicFade(), -1.0);
}

// With a null context the game number and the picture change, but the active flag, the fades and
// the component are left alone. So game() is 0 here while lobbyActive() stays true.
TEST(InitGame, NullContextAfterAdoptionOnlySwitchesThePicture) {
  LobbyHarness h;
  WriteRoom();
  h.InitGame(1);
  // Moves the clock off the moment the timers were started. Timers with periods of 100 and 50 that
  // were not restarted would now be due in 70 and 20, so the due-time checks below can tell the
  // difference.
  h.Advance(30);
  h.comm->calls.clear();
  h.events.events.clear();
  const double fade = h.ctrl->ambience().musicFade();
  const std::size_t soundCalls = h.soundCalls.calls.size();

  EXPECT_EQ(h.ctrl->InitGame(0, nullptr), 0);
  EXPECT_EQ(h.ctrl->game(), 0);
  EXPECT_TRUE(h.ctrl->lobbyActive());
  EXPECT_TRUE(h.comm->calls.empty());
  EXPECT_EQ(h.ctrl->ambience().musicFade(), fade);
  EXPECT_NE(h.ctrl->dimmedBackground(), nullptr);
  // The begin and end of the indication still fire, even though the component hears nothing.
  EXPECT_EQ(h.events.events.size(), 2u);
  // Timers restarted from now.
  EXPECT_EQ(h.win.TimerDue(*h.Window(), kTimerFades), h.win.Now() + 100);
  EXPECT_EQ(h.win.TimerDue(*h.Window(), kTimerTick), h.win.Now() + 50);
  // Only the animation-sound stop could touch sounds; this room has none.
  EXPECT_EQ(h.soundCalls.calls.size(), soundCalls);
}

// Without a context, passed or held, there is no room to load and nothing to draw with: the game
// number is stored, the two indication events fire and the timers start. No graphics call,
// notification or posted message follows.
TEST(InitGame, WithoutAnyContextFiresEventsAndRestartsTimersOnly) {
  LobbyHarness h;
  WriteRoom();
  const std::size_t gyCalls = h.gyCalls.calls.size();
  EXPECT_EQ(h.ctrl->InitGame(4, nullptr), 0);
  EXPECT_EQ(h.ctrl->game(), 4);
  EXPECT_EQ(h.ctrl->host(), nullptr);
  EXPECT_EQ(h.ctrl->room().background, nullptr);
  EXPECT_TRUE(h.comm->calls.empty());
  EXPECT_EQ(h.gyCalls.calls.size(), gyCalls);
  EXPECT_EQ(h.events.events.size(), 2u);
  EXPECT_TRUE(h.win.TimerRunning(*h.Window(), kTimerFades));
  EXPECT_TRUE(h.win.TimerRunning(*h.Window(), kTimerTick));
  EXPECT_FALSE(h.win.PostedPending());
  // A later context is still adopted.
  h.InitGame(1);
  // The null call did not use up the adoption: the first real context is taken even though it
  // comes second.
  EXPECT_EQ(h.ctrl->host(), &h.ctx);
}

TEST(InitGame, ActiveSwitchWithHeldContextAppliesTheCamera) {
  LobbyHarness h;
  WriteRoom();
  h.InitGame(0);
  // The first call loads the room and may make graphics calls of its own, so the log is emptied to
  // count just those of the switch to active.
  h.gyCalls.calls.clear();
  h.InitGame(1);
  EXPECT_EQ(h.gyCalls.Lines("SetView").size(), 1u);
  EXPECT_EQ(h.gyCalls.Lines("SetProjection").size(), 1u);
  EXPECT_EQ(h.gyCalls.Lines("Set3dViewport").size(), 1u);
  h.gyCalls.calls.clear();
  h.InitGame(0);
  // Going to rest shows a flat dimmed picture, so the camera is not set again.
  EXPECT_TRUE(h.gyCalls.Lines("SetView").empty());
}

TEST(InitGame, RestingPictureIsDimmedAndLabelledInTheMiddle) {
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded()) << "message library not found";
  ASSERT_FALSE(zel::text::MessageText(zel::room::kMsgResting).empty());
  LobbyHarness h;
  WriteRoom(100);
  h.InitGame(1);
  h.InitGame(0);

  const GyBitmap& image = h.viewport->PresentedImage();
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 465);
  // At alpha 100 the colour becomes 0x32194B, far below the 0xE0 ink threshold used further down,
  // so the background cannot be taken for part of the label.
  const std::uint32_t dim = Dimmed(kRoomColour, 100);
  ExpectNear(h.PresentedRgb(0, 0), dim);
  ExpectNear(h.PresentedRgb(799, 464), dim);

  // The label is white on the dimmed picture: find its ink.
  int left = 800, right = -1, top = 465, bottom = -1;
  // Grows a bounding box around near-white pixels. It starts inside out, with left at 800 and
  // right at -1, so a picture without ink leaves right below left and the assertion after the loop
  // stops the test.
  for (int y = 0; y < 465; ++y) {
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t p = image.At(x, y) & 0xFFFFFF;
      if (((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, left) << "no label drawn";
  // Centred horizontally in 800, vertically around 230 (the 460-row drawing area).
  EXPECT_NEAR((left + right) / 2.0, 400.0, 3.0);
  // The vertical tolerance is wider than the horizontal one because the ink of a line need not sit
  // in the middle of its line height.
  EXPECT_NEAR((top + bottom) / 2.0, 230.0, 10.0);
  // A 29-point line is about 39 pixels high.
  EXPECT_GT(bottom - top, 15);
  EXPECT_LT(bottom - top, 50);
}

TEST(InitGame, RestingPictureWithoutMessagesHasNoLabel) {
  LobbyHarness h;
  // Alpha 255 leaves colours as they are, since (c * 255 + 127) / 255 is c. Pixel (400, 230) lies
  // where the label would be centred, so ink there would stand out. No MessageTexts object is made
  // here, which leaves the label text empty.
  WriteRoom(255);
  h.InitGame(1);
  h.InitGame(0);
  ExpectNear(h.PresentedRgb(400, 230), kRoomColour);
  ExpectNear(h.PresentedRgb(0, 0), kRoomColour);
}

// Stopping goes through the room's animations, and one without a sound has a null pointer that
// must be skipped. The second animation covers that case.
TEST(InitGame, RestingStopsAnimationSounds) {
  LobbyHarness h;
  // The second animation has no sound.
  WriteRoom(128, true,
            "const Animations : A1, A2;\n"
            "const A1 : Pic, At, 0, 0, Steps, Snd;\n"
            "const A2 : Pic, At, 0, 0, Steps;\n"
            "const Steps : 0, 100;\n"
            "sound Snd : music.wav;\n");
  h.InitGame(1);
  const std::vector<RoomAnimation>& animations = h.ctrl->room().animations;
  ASSERT_EQ(animations.size(), 2u);
  ASSERT_EQ(animations[1].sound, nullptr);
  // Used as the key into the sound log. It stays valid over the next InitGame because resting
  // keeps the loaded room.
  const CSound* sound = animations[0].sound.get();
  ASSERT_NE(sound, nullptr);
  h.InitGame(0);
  const std::vector<SoundCall> calls = h.soundCalls.Of(sound);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, "stop");
}

// Covers a viewport whose background the host installed first. The context names the installed
// sprite, and the control has to update that name with each install: the room's own background
// when active, the dimmed copy when resting.
TEST(InitGame, SharedHostBackgroundIsReplacedThroughTheContext) {
  LobbyHarness h;
  WriteRoom();
  auto hostSprite = std::make_unique<CGySprite>(h.card.get());
  hostSprite->Create(800, 465, 3);
  hostSprite->FillRectangle(0x102030);
  h.viewport->SetBackground(GyPoint{0, 0}, hostSprite.get(), nullptr, false);
  h.ctx.viewportBackground = hostSprite.get();

  h.InitGame(0);  // dims the host's picture, then loads the room over it
  EXPECT_EQ(h.ctx.viewportBackground, h.ctrl->room().background.get());
  h.InitGame(1);
  EXPECT_EQ(h.ctx.viewportBackground, h.ctrl->room().background.get());
  h.InitGame(0);
  EXPECT_EQ(h.ctx.viewportBackground, h.ctrl->dimmedBackground());
  // ExitGame releases the sprite the context still names; the next install
  // only compares it.
  h.ctrl->ExitGame(0);
  // The room is not loaded again after ExitGame, so this rest dims what the viewport still shows.
  // That picture was already dimmed once, hence the double dimming expected below.
  h.InitGame(0);
  EXPECT_EQ(h.ctx.viewportBackground, h.ctrl->dimmedBackground());
  ExpectNear(h.PresentedRgb(3, 3), Dimmed(Dimmed(kRoomColour, 128), 128));
}

// The first rest comes before the room is loaded and the second dims the room's picture, so the
// viewport ends up with a background dimmed once. ExitGame then drops the control's own references
// to both sprites.
TEST(InitGame, ReleasedBackgroundsLeaveNothingDangling) {
  LobbyHarness h;
  WriteRoom();
  h.InitGame(0);
  h.InitGame(0);
  h.ctrl->ExitGame(0);
  EXPECT_EQ(h.ctrl->dimmedBackground(), nullptr);
  EXPECT_EQ(h.ctrl->room().background, nullptr);
  // The viewport still shows the last dimmed picture from its own reference.
  GyUnit* unit = h.viewport->CreateUnit(GyRect{0, 0, 800, 460});
  h.viewport->BeginUnit(unit, 3, true);
  h.viewport->EndUnit();
  h.viewport->DeleteUnit(unit);
  ExpectNear(h.PresentedRgb(1, 1), Dimmed(kRoomColour, 128));
  EXPECT_TRUE(h.viewport->WritePng("after-exit.png"));
}

// Keeps what a viewport presents right after its first background install
// (read at the next call on the card, once the install has happened).
class FirstInstallWatcher : public GyCallObserver {
 public:
  // The read comes before the latch, so the call that reports the install does not read the
  // picture itself; the next call does. Once image has a width it is kept, and once pending is set
  // later installs are ignored.
  void OnGyCall(const GyCall& call) override {
    if (pending != nullptr && image.width == 0) image = pending->PresentedImage();
    if (call.kind == "viewport" && call.op == "SetBackground" && pending == nullptr) {
      pending = static_cast<const CGyViewport*>(call.object);
    }
  }
  const CGyViewport* pending = nullptr;
  GyBitmap image;
};

TEST(Init, BuildsItsOwnContextOnceAndDimsTheFilledViewport) {
  LobbyHarness h;
  WriteRoom(200);
  FirstInstallWatcher watcher;
  // The engine is started here so that its first card exists and can be watched before the
  // control's Init makes its first install.
  CGyEngine::Init(0);
  CGyEngine::GetFirstCard()->SetObserver(&watcher);
  h.ctrl->Init();
  // The watcher is a local object and the card lives on, so it must be detached before this test
  // ends.
  CGyEngine::GetFirstCard()->SetObserver(nullptr);
  const HostContext* own = h.ctrl->host();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &h.ctx);
  EXPECT_EQ(own->card, CGyEngine::GetFirstCard());
  EXPECT_EQ(own->soundCard, nullptr);
  EXPECT_EQ(own->viewportBackground, nullptr);
  EXPECT_EQ(own->soundEnabled, 0);
  ASSERT_NE(own->viewport, nullptr);
  // Dimmed at the control's starting alpha (180): the room is loaded afterwards.
  EXPECT_EQ(h.ctrl->room().alpha, 200);
  ASSERT_EQ(watcher.image.width, 800);
  // Expected is about 0xA58578: 0xEA at alpha 180 gives (234 * 180 + 127) / 255 = 165, and the
  // other two channels give 133 and 120. The room's alpha of 200 would give a clearly brighter
  // picture.
  ExpectNear(watcher.image.At(0, 0) & 0xFFFFFF, Dimmed(0xEABDAA, 180));
  // The room load released the dimmed picture with the previous room.
  EXPECT_EQ(h.ctrl->dimmedBackground(), nullptr);
  // The room's background was installed over it.
  ExpectNear(own->viewport->PresentedImage().At(0, 0) & 0xFFFFFF, kRoomColour);
  // The script does name background music, but the control's own context has no sound card, so no
  // sound is made.
  EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
  EXPECT_FALSE(h.ctrl->lobbyActive());

  // A hosted adoption first, then Init: Init drops it and takes its own again.
  LobbyHarness second;
  WriteRoom();
  second.InitGame(1);
  second.ctrl->Init();
  // A second control gets the same pointer as the first: the self-made context is built once and
  // shared by the controls of the process.
  EXPECT_EQ(second.ctrl->host(), own);
}

// Fills many kinds of room content first and asserts that each is there, because the emptiness
// checks after ExitGame would also pass on a room that had never loaded.
TEST(ExitGame, ClearsTheRoomAndTellsTheComponentEachTime) {
  LobbyHarness h;
  WriteBmp24("small.bmp", SolidPicture(20, 20, 0x00FF00));
  WriteRoom(128, true,
            "const Games : G5; const G5 : 5, Dice, Multiplayer, 1, 2;\n"
            "const Tables : T; const T : 5001;\n"
            "const Seats : S; const S : 5001, 1;\n"
            "const Navigators : N; const N : NavAt, Small, \"scripts\\room.dsc\";\n"
            "const DialogTable : L1, L2; const L1 : 1000, 1999, Small; const L2 : 5000, 5999, Small;\n"
            "sprite Small : small.bmp;\n"
            "sprite IdleDealerInDialog : small.bmp;\n");
  h.InitGame(1);
  h.Pump();  // the first frame makes the drawing unit
  h.InitGame(0);
  // The reference stays good through ExitGame, which empties this Room object in place.
  const Room& room = h.ctrl->room();
  ASSERT_NE(h.ctrl->frameUnit(), nullptr);
  ASSERT_EQ(room.tables.size(), 1u);
  ASSERT_EQ(room.seats.size(), 1u);
  ASSERT_EQ(room.navigators.size(), 1u);
  // games is indexed by the game number from the script: G5 is defined with 5, so it lands in slot
  // 5.
  ASSERT_EQ(room.games[5].kind, GameKindMultiplayer);
  ASSERT_EQ(room.dialogLayouts.size(), 2u);
  ASSERT_NE(room.dialogLayouts[0].tableSprite, nullptr);
  ASSERT_NE(room.idleDealerInDialog, nullptr);
  h.comm->calls.clear();

  // The argument makes no difference to the checks: 7 here and 0 below both clear the room and
  // return 0.
  EXPECT_EQ(h.ctrl->ExitGame(7), 0);
  EXPECT_EQ(room.background, nullptr);
  EXPECT_EQ(h.ctrl->dimmedBackground(), nullptr);
  EXPECT_TRUE(room.tables.empty());
  EXPECT_TRUE(room.seats.empty());
  EXPECT_TRUE(room.navigators.empty());
  EXPECT_EQ(room.games[5].kind, GameKindNone);
  EXPECT_TRUE(room.games[5].numbers.empty());
  EXPECT_EQ(room.dialogLayouts[0].tableSprite, nullptr);
  EXPECT_EQ(room.dialogLayouts[1].tableSprite, nullptr);
  EXPECT_EQ(room.idleDealerInDialog, nullptr);
  // The layouts stay (without their pictures), so a dialog left open still answers.
  EXPECT_EQ(room.dialogLayouts.size(), 2u);
  EXPECT_EQ(room.dialogLayouts[1].firstTableId, 5000);
  EXPECT_EQ(h.ctrl->frameUnit(), nullptr);
  // Survivors of the clearing.
  EXPECT_EQ(h.ctrl->host(), &h.ctx);
  EXPECT_NE(h.ctrl->ambience().musicSound(), nullptr);
  EXPECT_NE(h.ctrl->ambience().ambientSound(), nullptr);

  EXPECT_EQ(h.ctrl->ExitGame(0), 0);
  EXPECT_EQ(Methods(*h.comm), (std::vector<std::string>{"NotifyRoomCleared", "NotifyRoomCleared"}));
  EXPECT_EQ(h.ctrl->Quit(), 0);
  // A later InitGame does not reload the room.
  h.InitGame(1);
  // The room is loaded on adoption, and the context is still held from before, so this call finds
  // an empty room and leaves it empty.
  EXPECT_EQ(room.background, nullptr);
}

TEST(BackgroundSounds, CreatedAtTheLowerBoundAndFadedWithTheMode) {
  LobbyHarness h;
  WriteRoom();
  h.InitGame(0);
  const SoundAmbience& ambience = h.ctrl->ambience();
  const CStaticSound* music = ambience.musicSound();
  const CMixerSound* ambient = ambience.ambientSound();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(ambient, nullptr);
  // Both sounds start at the lower value of MinMaxVolume, -30, and the fade step of 1 then raises
  // them.
  EXPECT_EQ(ambience.musicVolume(), -30.0);
  EXPECT_EQ(ambience.ambientVolume(), -30.0);
  // Created playing and fading in, even on a resting first call.
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(ambient->IsPlaying());
  EXPECT_EQ(ambience.musicFade(), 1.0);
  EXPECT_EQ(ambience.ambientFade(), 1.0);
  const std::vector<SoundCall> calls = h.soundCalls.Of(music);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, "create");
  EXPECT_EQ(calls[1].op, "volume");
  EXPECT_EQ(calls[1].value, -30.0);
  EXPECT_EQ(calls[2].op, "play");

  // Faded in to -12; then the sound switched off and on, which leaves the stop flag set.
  for (int i = 0; i < 18; ++i) h.ctrl->OnTimerTick(kTimerFades);
  // 18 ticks of +1 from -30 give -12. The sound is now part way through its fade, so a jump to
  // either bound would show in the checks below.
  ASSERT_EQ(ambience.musicVolume(), -12.0);
  h.ctx.soundEnabled = 0;
  h.win.DeliverHostMessage(*h.Window(), zel::LobbyMsgSoundChanged, 0, 0);
  h.ctx.soundEnabled = 1;
  h.win.DeliverHostMessage(*h.Window(), zel::LobbyMsgSoundChanged, 0, 0);
  // This must hold before the next call, or the later check that resting clears the flag would
  // prove nothing.
  ASSERT_TRUE(ambience.stopWhenSilent());
  h.InitGame(0);
  EXPECT_EQ(ambience.musicFade(), -1.0);
  EXPECT_EQ(ambience.ambientFade(), -1.0);
  EXPECT_FALSE(ambience.stopWhenSilent());
  // The last logged call is still the volume step to -12: resting turns the fade downwards but
  // neither stops the sound nor sets its volume at once.
  EXPECT_EQ(h.soundCalls.Of(music).back().op, "volume");
  EXPECT_EQ(h.soundCalls.Of(music).back().value, -12.0);
  h.InitGame(2);
  EXPECT_EQ(ambience.musicFade(), 1.0);
  EXPECT_EQ(ambience.ambientFade(), 1.0);
}

// The sounds are created even with sound switched off, but they are not played and their step is
// 0. Both modes are tried, since with sound on resting would give -1 and active 1.
TEST(BackgroundSounds, SoundOffLeavesThemUnplayedWithStepZero) {
  LobbyHarness h(LobbyOptions{.soundEnabled = 0});
  WriteRoom();
  h.InitGame(1);
  const SoundAmbience& ambience = h.ctrl->ambience();
  ASSERT_NE(ambience.musicSound(), nullptr);
  ASSERT_NE(ambience.ambientSound(), nullptr);
  h.InitGame(0);
  h.InitGame(3);
  EXPECT_EQ(ambience.musicFade(), 0.0);
  EXPECT_EQ(ambience.ambientFade(), 0.0);
  EXPECT_FALSE(ambience.musicSound()->IsPlaying());
  for (const SoundCall& call : h.soundCalls.calls) EXPECT_NE(call.op, "play");
}

// Three separate ways to end up without sounds: the script names files that do not exist, the host
// has no sound card, or the script names no sounds. Each block makes a fresh harness because a
// control loads its room once.
TEST(BackgroundSounds, MissingFilesAndMissingCardGiveNoSound) {
  {
    LobbyHarness h;
    WriteFile("scripts/room.dsc", "const BackgroundMusic : nothing.wav; const BackgroundSound : nothing2.wav;");
    h.InitGame(1);
    EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
    EXPECT_EQ(h.ctrl->ambience().ambientSound(), nullptr);
  }
  {
    LobbyHarness h(LobbyOptions{.soundCard = false});
    WriteRoom();
    h.InitGame(1);
    EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
    EXPECT_EQ(h.ctrl->ambience().ambientSound(), nullptr);
  }
  {
    LobbyHarness h;
    WriteFile("scripts/room.dsc", "sprite Background : bg.bmp;");
    h.InitGame(1);
    EXPECT_EQ(h.ctrl->ambience().musicSound(), nullptr);
    EXPECT_EQ(h.ctrl->ambience().ambientSound(), nullptr);
    // Stronger than the null checks: with no sounds named, not even a failed creation reaches the
    // sound log.
    EXPECT_TRUE(h.soundCalls.calls.empty());
  }
}

TEST(Control, WindowCreationMakesTheComponentAndThePopup) {
  LobbyHarness h;
  EXPECT_TRUE(h.controlWindowMade);
  EXPECT_EQ(h.comm->created, 1);
  EXPECT_NE(h.comm->live, nullptr);
  EXPECT_TRUE(h.ctrl->indicator().Exists());
  EXPECT_NE(h.win.LastPopup(), nullptr);
  // Its events reach the control (whatever the handlers then do).
  EXPECT_TRUE(h.comm->FireJackpotsUpdated(""));

  // No component registered: the control still works, without live data.
  LobbyHarness bare(LobbyOptions{.registerComponent = false});
  WriteRoom();
  EXPECT_EQ(bare.InitGame(1), 0);
  // With no component registered the notifications have no receiver, yet InitGame still returns 0.
  EXPECT_TRUE(bare.comm->calls.empty());
}

TEST(Control, MissingRoomScriptShowsTheNoticeOnce) {
  LobbyHarness h;
  // No room was written, so the load that comes with adoption cannot find its script. The notice
  // gives the path with a backslash, as the control asks for it.
  h.InitGame(1);
  ASSERT_EQ(h.win.Notices().size(), 1u);
  EXPECT_EQ(h.win.Notices()[0].caption, "Cannot read file");
  EXPECT_EQ(h.win.Notices()[0].text, "scripts\\room.dsc");
}

TEST(Control, RepaintRequestPostsToTheHost) {
  LobbyHarness h;
  const std::uint64_t before = h.win.PostedCount();
  h.ctrl->RequestHostRepaint();
  EXPECT_EQ(h.win.PostedCount(), before + 1);
  // Pump returns 1 for the one message waiting, the repaint request; no InitGame has run that
  // could have posted others.
  EXPECT_EQ(h.Pump(), 1);
}

TEST(Control, TeardownAfterAFullRoomSaysNothingToTheComponent) {
  LobbyHarness h;
  WriteRoom();
  h.InitGame(1);
  h.InitGame(0);
  // A frame and some timer ticks run first, so teardown meets a control with its drawing unit made
  // and its fades under way.
  h.Pump();
  h.Advance(200);
  h.comm->calls.clear();
  // Destroys the control while the harness stays alive, so the component's records can still be
  // read. Unlike ExitGame, teardown sends no NotifyRoomCleared, but it does release the component,
  // which leaves live null.
  h.ctrl.reset();
  EXPECT_TRUE(h.comm->calls.empty());
  EXPECT_EQ(h.comm->live, nullptr);
}

}  // namespace
}  // namespace zel::test
