// The C API as a host uses it: libzel.so and <zel/zel.h> only (the log
// library too, to speak from another thread).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "tests/capi/capi_fixture.h"

namespace zel::capi_test {
namespace {

// Bytes in a row without padding: 4 x 800 = 3200. The render calls take their stride in bytes,
// while the tests index their buffers in pixels.
constexpr int kStride = 4 * ZEL_FRAME_WIDTH;

// A still floor (reduced motion), so that frames compare across time.
zel_options StillOptions(RecordingHost& host, int casino = ZEL_CASINO_NONE) {
  zel_options options = DemoOptions(host, casino);
  options.reduced_motion = 1;
  return options;
}

// Brings `frame` up to date without asking for damage: all of it unless the
// lobby drew into this same buffer last, then what changed since.
int Render(zel_lobby* lobby, Frame& frame) {
  return zel_lobby_render(lobby, frame.data(), kStride, nullptr, 0, nullptr);
}

// The same once the lobby has been processed at `now`.
int RenderAt(zel_lobby* lobby, std::int64_t now, Frame& frame) {
  // Processing comes first, so that what falls due at `now` is already in the picture.
  zel_lobby_process(lobby, now);
  return Render(lobby, frame);
}

// --- errors -------------------------------------------------------------------

TEST(CapiErrors, EveryCodeHasItsOwnText) {
  const int codes[] = {ZEL_OK,     ZEL_E_ARGUMENT, ZEL_E_VERSION, ZEL_E_BUSY,    ZEL_E_OPTIONS,
                       ZEL_E_ROOT, ZEL_E_CASINO,   ZEL_E_STATE,   ZEL_E_INTERNAL};
  // A set drops repeated texts, so the nine codes leave nine entries only if no two share one. A
  // code added to the API is checked here only once it is in the list.
  std::set<std::string> texts;
  for (int code : codes) texts.insert(zel_error_string(code));
  EXPECT_EQ(texts.size(), std::size(codes));
  EXPECT_STREQ(zel_error_string(12345), "unknown error");
  EXPECT_NE(std::string(zel_error_string(ZEL_E_VERSION)).find("major version"), std::string::npos);
  EXPECT_EQ(zel_api_version(), static_cast<std::uint32_t>(ZEL_API_VERSION));
}

TEST(CapiErrors, NullArgumentsAreRefused) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  // Starts as a pointer that is not null, so the null expected below can only have been written by
  // the refused call.
  zel_lobby* lobby = reinterpret_cast<zel_lobby*>(&host);  // must be overwritten
  EXPECT_EQ(zel_lobby_create(nullptr, &lobby), ZEL_E_ARGUMENT);
  EXPECT_EQ(lobby, nullptr);
  EXPECT_EQ(zel_lobby_create(&options, nullptr), ZEL_E_ARGUMENT);
  // The result is a time on the host's clock, so failure is a plain -1 here rather than a named
  // error code.
  EXPECT_EQ(zel_lobby_process(nullptr, 10), -1);
  EXPECT_EQ(zel_lobby_pointer(nullptr, ZEL_POINTER_MOVE, 1, 1), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_key(nullptr, ZEL_KEY_TAB, 0), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_activate(nullptr, 1), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_rest(nullptr), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_suspend(nullptr, 1), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_set_sound(nullptr, 1), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_sound(nullptr), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_close_dialog(nullptr), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_cursor(nullptr), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_popup(nullptr, nullptr), ZEL_E_ARGUMENT);
  zel_status status{};
  status.size = sizeof status;
  EXPECT_EQ(zel_lobby_status(nullptr, &status), ZEL_E_ARGUMENT);
  // Two frames of two channels are four floats. The last one is checked, so the silence written by
  // a refused call must reach the end of the buffer.
  float out[4] = {1, 1, 1, 1};
  EXPECT_EQ(zel_lobby_mix(nullptr, out, 2, 44100, 2), ZEL_E_ARGUMENT);
  EXPECT_EQ(out[3], 0.0f);
  // Neither call returns anything; coming back from a null pointer is the whole check.
  zel_lobby_destroy(nullptr);
  zel_options_init(nullptr);
}

TEST(CapiErrors, OptionsOfAnotherMajorVersionAreRefused) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.api_major = ZEL_API_VERSION_MAJOR + 1;
  LobbyHandle lobby;
  EXPECT_EQ(lobby.Create(options), ZEL_E_VERSION);
  EXPECT_EQ(lobby.get(), nullptr);
  // The version is refused before the lobby has reported anything to the host.
  EXPECT_TRUE(host.events.empty());
}

TEST(CapiErrors, TheHeadersMacroRecordsItsVersionAndAnOlderRecordTakesDefaults) {
  zel_options options;
  // A pattern instead of zeros: a field that the init forgot would show 0x5A bytes and not pass by
  // chance as a zero default.
  std::memset(&options, 0x5A, sizeof options);
  zel_options_init(&options);
  EXPECT_EQ(options.size, sizeof(zel_options));
  EXPECT_EQ(options.api_major, ZEL_API_VERSION_MAJOR);
  EXPECT_EQ(options.game, 1);
  EXPECT_EQ(options.sound_rate, 44100);
  EXPECT_EQ(options.on_event, nullptr);

  // A header that knew only the fields up to `game`: the rest of our record stays untouched.
  std::memset(&options, 0x5A, sizeof options);
  // The offset of `casino` is the size of a record that ends just before it. `game` lies inside
  // and gets its default 1; `casino` lies outside and keeps its four 0x5A bytes, read back as
  // 0x5A5A5A5A.
  zel_options_init_for(&options, ZEL_API_VERSION, offsetof(zel_options, casino));
  EXPECT_EQ(options.size, offsetof(zel_options, casino));
  EXPECT_EQ(options.game, 1);
  EXPECT_EQ(options.casino, 0x5A5A5A5A);

  // Such a record is accepted: what it lacks takes the defaults (the local casino, sound on).
  RecordingHost host;
  zel_options full = DemoOptions(host);
  full.size = offsetof(zel_options, casino);
  // An unknown casino is refused with ZEL_E_OPTIONS, so the ZEL_OK below shows that the lobby went
  // by the record's size and did not look at this value.
  full.casino = 0x5A5A5A5A;  // beyond the record: never read
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(full), ZEL_OK);
  EXPECT_EQ(zel_lobby_sound(lobby.get()), 1);
}

TEST(CapiErrors, OptionsOutOfRangeAreRefused) {
  // One way to spoil options that are otherwise valid. The lambdas capture nothing, which is what
  // lets them convert to this plain function pointer.
  struct Case {
    const char* what;
    void (*spoil)(zel_options&);
  };
  // The values lie just or well outside what is accepted: game 40000, for example, is above 32767,
  // the largest signed 16-bit number. NaN has a case of its own because it compares false with
  // every bound, so a check written as "below low or above high" would let it through.
  const Case cases[] = {
      {"record too small", [](zel_options& o) { o.size = 4; }},
      {"game 0", [](zel_options& o) { o.game = 0; }},
      {"game beyond 16 bits", [](zel_options& o) { o.game = 40000; }},
      {"unknown casino", [](zel_options& o) { o.casino = 7; }},
      {"rate 0", [](zel_options& o) { o.local_rate = 0; }},
      {"rate NaN", [](zel_options& o) { o.local_rate = std::nan(""); }},
      {"sound rate 100", [](zel_options& o) { o.sound_rate = 100; }},
      {"volume above 0", [](zel_options& o) { o.music_volume = 3; }},
      {"log level 9", [](zel_options& o) { o.log_level = 9; }},
      {"a negative picture budget", [](zel_options& o) { o.max_pixels = -1; }},
      {"NATS without servers or settings", [](zel_options& o) { o.casino = ZEL_CASINO_NATS; }},
      {"NATS with a bad casino name",
       [](zel_options& o) {
         // A server is given so that the name is the only thing wrong; without it the refusal
         // would be that of the case before.
         o.casino = ZEL_CASINO_NATS;
         o.nats_servers = "nats://127.0.0.1:1";
         o.nats_casino = "no spaces allowed";
       }},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // Options are made afresh for each case, so one case's spoiled field cannot cause the refusal
    // of the next.
    zel_options options = DemoOptions(host);
    c.spoil(options);
    LobbyHandle lobby;
    EXPECT_EQ(lobby.Create(options), ZEL_E_OPTIONS) << c.what;
    EXPECT_EQ(lobby.get(), nullptr) << c.what;
  }
}

TEST(CapiErrors, RootAndCasinoFailuresLeaveNoLobbyBehind) {
  RecordingHost host;
  // A lobby enters its casino's folder when it is created, so a creation that fails must also
  // leave the process in the folder it started from.
  const std::string before = std::filesystem::current_path().string();
  zel_options options = DemoOptions(host);
  options.casino_root = "/nonexistent/zel/casino";
  LobbyHandle lobby;
  EXPECT_EQ(lobby.Create(options), ZEL_E_ROOT);

  options = DemoOptions(host, ZEL_CASINO_NATS);
  // Naming a settings file is enough to pass the check of the options; the failure comes later,
  // when the file cannot be read, and so has another code.
  options.nats_settings = "/nonexistent/casino.conf";
  // The handle can be used again only because the creation before it failed: Create overwrites the
  // pointer it holds without destroying that lobby.
  EXPECT_EQ(lobby.Create(options), ZEL_E_CASINO);
  ASSERT_NE(host.Last(ZEL_EVENT_LOG), nullptr);  // the reason, in the log
  EXPECT_NE(host.Last(ZEL_EVENT_LOG)->text.find("/nonexistent/casino.conf"), std::string::npos);
  EXPECT_EQ(std::filesystem::current_path().string(), before);

  // Nothing stays taken: a lobby can be made now.
  EXPECT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
}

TEST(CapiErrors, OneLobbyAtATime) {
  RecordingHost host;
  const std::string before = std::filesystem::current_path().string();
  {
    // The inner scope destroys the first lobby at its end, which must both restore the working
    // folder and free the place for the next lobby.
    LobbyHandle first;
    ASSERT_EQ(first.Create(DemoOptions(host)), ZEL_OK);
    EXPECT_EQ(std::filesystem::current_path().string(), ZEL_DEMO_DIR);
    LobbyHandle second;
    // The refused creation also sets host.lobby to null through LobbyHandle::Create. No reaction
    // is installed here, so nothing reads it.
    EXPECT_EQ(second.Create(DemoOptions(host)), ZEL_E_BUSY);
    EXPECT_EQ(second.get(), nullptr);
  }
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  LobbyHandle again;
  EXPECT_EQ(again.Create(DemoOptions(host)), ZEL_OK);
}

TEST(CapiErrors, BadInputIsRefusedAndHarmless) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  EXPECT_EQ(zel_lobby_pointer(l, 17, 10, 10), ZEL_E_ARGUMENT);
  // Only the kind of a pointer event can be wrong. A position outside the frame is accepted even
  // at the two ends of int, where adding or subtracting an offset could overflow.
  EXPECT_EQ(zel_lobby_pointer(l, ZEL_POINTER_MOVE, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
            ZEL_OK);
  EXPECT_EQ(zel_lobby_activate(l, 0), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_activate(l, 40000), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_set_volume(l, 9, -3), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_set_volume(l, ZEL_SOUND_MUSIC, std::nan("")), ZEL_E_ARGUMENT);
  Frame frame = NewFrame();
  zel_rect damage[2];
  // Starts at -1 so that the 0 expected below must come from the refused render: a host that
  // ignores the error then finds no rectangles to copy.
  int n = -1;
  EXPECT_EQ(zel_lobby_render(l, nullptr, kStride, damage, 2, &n), ZEL_E_ARGUMENT);
  EXPECT_EQ(n, 0);
  // Three more refusals, each with one thing wrong: a stride one pixel shorter than a row, room
  // for two rectangles but no array, and a buffer one byte off the alignment of a 32-bit pixel.
  EXPECT_EQ(zel_lobby_render(l, frame.data(), kStride - 4, damage, 2, &n), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_render(l, frame.data(), kStride, nullptr, 2, &n), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_render(l, reinterpret_cast<char*>(frame.data()) + 1, kStride, damage, 2, &n), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_lobby_write_png(l, nullptr), ZEL_E_ARGUMENT);
  // The path is a proper argument but its folder does not exist, so the failed write is
  // ZEL_E_STATE, unlike the null path above.
  EXPECT_EQ(zel_lobby_write_png(l, "/nonexistent/dir/frame.png"), ZEL_E_STATE);
}

// Calls in any order with any arguments: documented answers, no crash (the
// sanitizers watch the rest).
TEST(CapiErrors, RandomCallsGetDocumentedAnswers) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  // The fixed seed repeats the same walk on each run with one standard library. The engine's
  // numbers are set by the standard, but the distribution's use of them is not, and neither is the
  // order in which two draws within one call are made, so another toolchain may take another walk.
  std::mt19937 random(27);
  auto any = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Frame frame = NewFrame();
  std::vector<std::uint32_t> popup(800 * 600);
  std::vector<float> sound(2 * 1024);
  zel_rect damage[3];
  std::int64_t now = 0;
  for (int step = 0; step < 3000; ++step) {
    // The ranges reach 50 pixels past the left, right and upper edges of the 800 x 465 frame and
    // 55 below it, so positions outside it are tried too.
    const int x = any(-50, 850), y = any(-50, 520);
    int n = -1;
    switch (any(0, 9)) {
      case 0:
        // The clock moves on by up to 400 ms or stays where it is; it does not go back here.
        now += any(0, 400);
        ASSERT_GE(zel_lobby_process(l, now), -1);
        break;
      // Kinds 0 to 3 must be accepted wherever the pointer is; the next case draws from 4 to 1000,
      // which must be refused.
      case 1: ASSERT_EQ(zel_lobby_pointer(l, any(0, 3), x, y), ZEL_OK); break;
      case 2: ASSERT_EQ(zel_lobby_pointer(l, any(4, 1000), x, y), ZEL_E_ARGUMENT); break;
      case 3: ASSERT_GE(zel_lobby_key(l, any(0, 300), any(0, 15)), 0); break;
      case 4:
        // The room for rectangles varies from 0 to 3. Since n starts at -1, reaching 0 or more
        // shows that the call wrote it even when given no room.
        ASSERT_EQ(zel_lobby_render(l, frame.data(), kStride, damage, any(0, 3), &n), ZEL_OK);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 3);
        break;
      // Whether a popup is showing depends on the calls before, so ZEL_E_STATE is as good an
      // answer as ZEL_OK. The buffer is 800 x 600 and its stride 4 x 800 bytes.
      case 5: ASSERT_GE(zel_lobby_render_popup(l, popup.data(), 4 * 800, 800, 600), ZEL_E_STATE); break;
      // The largest request, 1024 frames of two channels, just fills the 2048 floats. The upper
      // limit and the buffer have to change together.
      case 6: ASSERT_EQ(zel_lobby_mix(l, sound.data(), any(0, 1024), 44100, any(1, 2)), ZEL_OK); break;
      case 7: ASSERT_EQ(any(0, 1) ? zel_lobby_rest(l) : zel_lobby_activate(l, any(1, 99)), ZEL_OK); break;
      case 8: ASSERT_EQ(any(0, 1) ? zel_lobby_close_dialog(l) : zel_lobby_suspend(l, any(0, 1)), ZEL_OK); break;
      default: ASSERT_GE(zel_lobby_popup(l, nullptr), 0); break;
    }
  }
}

// --- events ---------------------------------------------------------------------

// What the C host does, checked event by event.
TEST(CapiEvents, ClickingASeatStartsItsGame) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  // Creating the lobby already delivers one begin and one end, before the first call to
  // zel_lobby_process.
  ASSERT_EQ(host.Count(ZEL_EVENT_BEGIN_INDICATION), 1);
  ASSERT_EQ(host.Count(ZEL_EVENT_END_INDICATION), 1);
  zel_lobby* l = lobby.get();
  zel_lobby_process(l, 2500);
  EXPECT_EQ(zel_lobby_pointer(l, ZEL_POINTER_MOVE, 170, 280), ZEL_OK);
  zel_lobby_process(l, 2900);
  // On the floor the release alone opens the table's dialog. The seat at (400, 290) exists only in
  // that dialog, so the order of the two clicks matters.
  EXPECT_EQ(zel_lobby_pointer(l, ZEL_POINTER_UP, 170, 280), ZEL_OK);
  EXPECT_EQ(host.Count(ZEL_EVENT_START_GAME), 0);  // the table's dialog opened
  EXPECT_EQ(zel_lobby_pointer(l, ZEL_POINTER_DOWN, 400, 290), ZEL_OK);
  EXPECT_EQ(zel_lobby_pointer(l, ZEL_POINTER_UP, 400, 290), ZEL_OK);
  ASSERT_EQ(host.Count(ZEL_EVENT_START_GAME), 1);  // delivered before the call returned
  // The game is the one to start, not the options' own number, which the init left at 1. Table and
  // seat travel in the text.
  EXPECT_EQ(host.Last(ZEL_EVENT_START_GAME)->game, 2);
  EXPECT_EQ(host.Last(ZEL_EVENT_START_GAME)->text, "/TABLE:2001 /SEAT:3");
}

TEST(CapiEvents, KeysMoveTheFocusAndHostKeysAreLeftAlone) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_TAB, 0), 1);
  ASSERT_EQ(host.Count(ZEL_EVENT_FOCUS_CHANGED), 1);
  // Copied, because Last points into the vector of events, and recording another event may move
  // its elements.
  const SeenEvent first = *host.Last(ZEL_EVENT_FOCUS_CHANGED);
  EXPECT_FALSE(first.text.empty());
  EXPECT_GT(first.rect.w, 0);
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_TAB, 0), 1);
  // Tab goes from the first item to the second and Shift+Tab back again: three focus events, the
  // third with the text of the first.
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_TAB, ZEL_MOD_SHIFT), 1);
  ASSERT_EQ(host.Count(ZEL_EVENT_FOCUS_CHANGED), 3);
  EXPECT_EQ(host.Last(ZEL_EVENT_FOCUS_CHANGED)->text, first.text);  // back where it was
  // A key that is not taken must answer 0 and cause no event of any type, so the whole list is
  // counted and not just the focus events.
  const int events = static_cast<int>(host.events.size());
  EXPECT_EQ(zel_lobby_key(l, 'q', ZEL_MOD_CTRL), 0);
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_TAB, ZEL_MOD_ALT), 0);
  EXPECT_EQ(zel_lobby_key(l, 'm', 0), 0);
  EXPECT_EQ(zel_lobby_key(l, 0x7FFFFFFF, 0), 0);
  EXPECT_EQ(static_cast<int>(host.events.size()), events);
}

TEST(CapiEvents, ACallbackMayCallBackButNotDestroy) {
  RecordingHost host;
  // The test of the type ends the chain: rest causes events of its own, and a reaction to those
  // would call rest again.
  host.react = [](RecordingHost& h, const zel_event& event) {
    if (event.type != ZEL_EVENT_START_GAME) return;
    zel_lobby_destroy(h.lobby);                  // refused inside a callback
    EXPECT_EQ(zel_lobby_rest(h.lobby), ZEL_OK);  // its events follow this one
  };
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  zel_lobby_pointer(l, ZEL_POINTER_UP, 170, 280);
  zel_lobby_pointer(l, ZEL_POINTER_DOWN, 400, 290);
  zel_lobby_pointer(l, ZEL_POINTER_UP, 400, 290);
  // This must stop the test on failure, since the search below has no bound of its own and relies
  // on such an event being there.
  ASSERT_EQ(host.Count(ZEL_EVENT_START_GAME), 1);
  std::size_t start = 0;
  while (host.events[start].type != ZEL_EVENT_START_GAME) ++start;
  // The event at `start` and two after it make three. The pair must follow the game's start
  // directly: calls made inside a callback have their events queued behind the one being
  // delivered.
  ASSERT_GE(host.events.size(), start + 3);
  EXPECT_EQ(host.events[start + 1].type, ZEL_EVENT_BEGIN_INDICATION);
  EXPECT_EQ(host.events[start + 2].type, ZEL_EVENT_END_INDICATION);
  EXPECT_EQ(zel_lobby_activate(l, 1), ZEL_OK);  // the lobby is still there
}

TEST(CapiEvents, AMissingRoomIsANoticeNotAFailure) {
  RecordingHost host;
  // Declared before the lobby and therefore destroyed after it, so the folder goes only once the
  // lobby that entered it is gone. The options point into its path as well.
  ScratchDir empty;
  zel_options options = DemoOptions(host);
  options.casino_root = empty.Path().c_str();
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  ASSERT_EQ(host.Count(ZEL_EVENT_NOTICE), 1);
  EXPECT_EQ(host.Last(ZEL_EVENT_NOTICE)->detail, "Cannot read file");
  // The folder itself exists, so creation succeeds, unlike with a root that does not. What is
  // missing is the room's file, which the notice must name.
  EXPECT_NE(host.Last(ZEL_EVENT_NOTICE)->text.find("room.dsc"), std::string::npos);
  EXPECT_GE(zel_lobby_process(lobby.get(), 100), 100);  // and it goes on running
}

TEST(CapiEvents, LogLinesOfAnyThreadArriveOnTheLobbysThread) {
  RecordingHost host;
  zel_options options = DemoOptions(host, ZEL_CASINO_LOCAL);
  options.local_data = "no-such-casino.txt";  // the local casino says it cannot read it
  options.log_level = ZEL_LOG_INFO;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  // This line was written on the lobby's own thread during creation, so it has arrived without
  // zel_lobby_process.
  ASSERT_NE(host.Last(ZEL_EVENT_LOG), nullptr);
  EXPECT_NE(host.Last(ZEL_EVENT_LOG)->text.find("no-such-casino.txt"), std::string::npos);

  const std::thread::id lobbyThread = std::this_thread::get_id();
  std::thread other([] { zel::log::Write(zel::log::Level::Info, "from another thread"); });
  // Joining first makes sure that the line has been written before the checks, so the single wake
  // and the line's absence are no matter of timing.
  other.join();
  EXPECT_EQ(host.wakes.load(), 1);
  EXPECT_EQ(host.Last(ZEL_EVENT_LOG)->text.find("another"), std::string::npos);  // not yet: it waits
  // A call at time 0 is enough: handing over waiting lines does not depend on the clock moving on.
  zel_lobby_process(lobby.get(), 0);
  EXPECT_EQ(host.Last(ZEL_EVENT_LOG)->text, "from another thread");
  EXPECT_EQ(host.Last(ZEL_EVENT_LOG)->value, ZEL_LOG_INFO);
  EXPECT_EQ(std::this_thread::get_id(), lobbyThread);
}

TEST(CapiEvents, LinesOfOtherThreadsWaitingForTheLobbyAreBounded) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.log_level = ZEL_LOG_INFO;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  // Lines that the creation itself logged are left out of the count below.
  const int before = host.Count(ZEL_EVENT_LOG);
  std::thread chatty([] {
    for (int i = 0; i < 3000; ++i) zel::log::Write(zel::log::Level::Info, "line " + std::to_string(i));
  });
  chatty.join();
  zel_lobby_process(lobby.get(), 10);
  EXPECT_EQ(host.Count(ZEL_EVENT_LOG) - before, 1024 + 1);
  EXPECT_EQ(host.Last(ZEL_EVENT_LOG)->text,
            "1976 log lines of other threads dropped while the lobby was not processed");
}

TEST(CapiEvents, LogLevelFiltersTheLines) {
  RecordingHost host;
  zel_options options = DemoOptions(host, ZEL_CASINO_LOCAL);
  options.local_data = "no-such-casino.txt";
  options.log_level = ZEL_LOG_NONE;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  // Even a line at Error level, written on the lobby's own thread, must not get through
  // ZEL_LOG_NONE.
  zel::log::Write(zel::log::Level::Error, "dropped");
  zel_lobby_process(lobby.get(), 10);
  EXPECT_EQ(host.Count(ZEL_EVENT_LOG), 0);
}

// --- time -------------------------------------------------------------------------

TEST(CapiProcess, AnswersWhenItNextHasWorkOnTheHostsClock) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.start_ms = 1'000'000'000'000;  // a host clock far from zero
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  std::int64_t now = options.start_ms;
  for (int i = 0; i < 20; ++i) {
    // Each answer becomes the next call's time, as in a host that sleeps until the lobby has work.
    // The answer must lie strictly ahead, or such a host would spin without sleeping.
    const std::int64_t next = zel_lobby_process(lobby.get(), now);
    ASSERT_GT(next, now);  // the animation timer: always something ahead, never far
    ASSERT_LE(next, now + 100);
    now = next;
  }
  // Time does not go back, and a long jump is no burst of catching up.
  EXPECT_GT(zel_lobby_process(lobby.get(), options.start_ms), now - 100);
  // An hour in one step. The answer must lie at most 100 ms beyond the new time, so the ticks
  // missed on the way are not left as work already overdue.
  const std::int64_t later = now + 3'600'000;
  const std::int64_t next = zel_lobby_process(lobby.get(), later);
  EXPECT_GT(next, later);
  EXPECT_LE(next, later + 100);
}

TEST(CapiProcess, TheFrameDependsOnElapsedTimeNotOnTheClocksOrigin) {
  Frame frames[2] = {NewFrame(), NewFrame()};
  const std::int64_t starts[2] = {0, 1'000'000'000'000};
  for (int i = 0; i < 2; ++i) {
    RecordingHost host;
    zel_options options = DemoOptions(host);
    options.start_ms = starts[i];
    LobbyHandle lobby;
    ASSERT_EQ(lobby.Create(options), ZEL_OK);
    // Both runs make six calls at the same distances from their start, 0 to 2500 ms in steps of
    // 500, so the origin of the clock is the only difference. The first lobby is released at the
    // end of its round, before the second is created.
    for (std::int64_t t = 0; t <= 2500; t += 500) zel_lobby_process(lobby.get(), starts[i] + t);
    ASSERT_EQ(Render(lobby.get(), frames[i]), ZEL_OK);
  }
  EXPECT_TRUE(frames[0] == frames[1]);
}

// --- render and damage --------------------------------------------------------------

// The buffer kept up to date through damage alone always equals a whole render.
TEST(CapiRender, DamageKeepsTheHostsBufferExact) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  Frame kept = NewFrame();
  zel_rect damage[4];
  int n = 0;
  // The lobby has not drawn into this buffer before, so it writes the whole frame and reports it
  // as a single rectangle.
  ASSERT_EQ(zel_lobby_render(l, kept.data(), kStride, damage, 4, &n), ZEL_OK);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(damage[0].x, 0);
  EXPECT_EQ(damage[0].w, ZEL_FRAME_WIDTH);
  EXPECT_EQ(damage[0].h, ZEL_FRAME_HEIGHT);
  EXPECT_EQ(kept[0] >> 24, 0u);  // XRGB: the top byte is zero
  // Same buffer, and neither input nor processing in between: no rectangles, not a repeat of the
  // whole frame.
  ASSERT_EQ(zel_lobby_render(l, kept.data(), kStride, damage, 4, &n), ZEL_OK);
  EXPECT_EQ(n, 0);  // nothing changed since

  struct Step {
    int pointerKind;  // -1: none
    int x, y;
    std::int64_t processAt;
  };
  const Step steps[] = {{-1, 0, 0, 500},  {ZEL_POINTER_MOVE, 170, 280, 800}, {ZEL_POINTER_UP, 170, 280, 900},
                        {-1, 0, 0, 1500}, {ZEL_POINTER_MOVE, 5, 5, 1600},    {ZEL_POINTER_LEAVE, 0, 0, 2000}};
  int damaged = 0;
  for (const Step& step : steps) {
    if (step.pointerKind >= 0) zel_lobby_pointer(l, step.pointerKind, step.x, step.y);
    zel_lobby_process(l, step.processAt);
    // There is room for only two rectangles here. However many places changed, those two must
    // cover them, because the comparison with a whole render below would find a pixel left out.
    ASSERT_EQ(zel_lobby_render(l, kept.data(), kStride, damage, 2, &n), ZEL_OK);
    ASSERT_LE(n, 2);
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(damage[i].x, 0);
      EXPECT_GE(damage[i].y, 0);
      EXPECT_LE(damage[i].x + damage[i].w, ZEL_FRAME_WIDTH);
      EXPECT_LE(damage[i].y + damage[i].h, ZEL_FRAME_HEIGHT);
    }
    // Added now, because the next two renders overwrite n with the 1 of a whole frame.
    damaged += n;
    Frame whole = NewFrame();  // another buffer: written whole
    ASSERT_EQ(zel_lobby_render(l, whole.data(), kStride, damage, 2, &n), ZEL_OK);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(kept == whole) << "at " << step.processAt;
    // Back to the kept buffer: another buffer came between, so it is whole again.
    ASSERT_EQ(zel_lobby_render(l, kept.data(), kStride, damage, 2, &n), ZEL_OK);
    EXPECT_EQ(n, 1);
  }
  // Without this the loop would also pass if no step had changed anything and the damage had never
  // been put to use.
  EXPECT_GT(damaged, 0);
  EXPECT_GT(host.Count(ZEL_EVENT_REPAINT), 0);
}

TEST(CapiRender, AWiderStrideLeavesThePaddingAlone) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  // 64 bytes are 16 pixels, so a row of the buffer is 816 pixels long while the lobby may write
  // only the first 800.
  const int stride = kStride + 64;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(stride / 4) * ZEL_FRAME_HEIGHT, 0xABCDEF12u);
  ASSERT_EQ(zel_lobby_render(lobby.get(), buffer.data(), stride, nullptr, 0, nullptr), ZEL_OK);
  Frame tight = NewFrame();
  ASSERT_EQ(zel_lobby_render(lobby.get(), tight.data(), kStride, nullptr, 0, nullptr), ZEL_OK);
  for (int y = 0; y < ZEL_FRAME_HEIGHT; ++y) {
    const std::uint32_t* row = buffer.data() + static_cast<std::size_t>(y) * (stride / 4);
    // The visible part, 3200 bytes, must equal the same row of a buffer without padding. Then
    // pixel 800, the first beyond the edge, must still hold the fill value.
    ASSERT_EQ(std::memcmp(row, tight.data() + static_cast<std::size_t>(y) * ZEL_FRAME_WIDTH, kStride), 0);
    ASSERT_EQ(row[ZEL_FRAME_WIDTH], 0xABCDEF12u);
  }
}

TEST(CapiRender, WritesTheFrameAsPng) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  ScratchDir dir;
  const std::string path = dir.Path() + "/frame.png";
  ASSERT_EQ(zel_lobby_write_png(lobby.get(), path.c_str()), ZEL_OK);
  // A lower bound only: it tells a real picture from an empty or broken-off file without tying the
  // test to the encoder's exact output.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// --- popup ---------------------------------------------------------------------------

TEST(CapiPopup, ShowsOverATableAfterItsDelayAndHidesWhenThePointerLeaves) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  zel_rect rect{};
  EXPECT_EQ(zel_lobby_popup(l, &rect), 0);
  std::vector<std::uint32_t> pixels(400 * 300, 0);
  EXPECT_EQ(zel_lobby_render_popup(l, pixels.data(), 4 * 400, 400, 300), ZEL_E_STATE);

  zel_lobby_process(l, 100);
  // The pointer arrives while the lobby's clock stands at 100; the next call, at 500, must be late
  // enough for the popup to show.
  zel_lobby_pointer(l, ZEL_POINTER_MOVE, 170, 280);
  zel_lobby_process(l, 500);
  ASSERT_EQ(zel_lobby_popup(l, &rect), 1);
  ASSERT_NE(host.Last(ZEL_EVENT_POPUP_CHANGED), nullptr);
  EXPECT_EQ(host.Last(ZEL_EVENT_POPUP_CHANGED)->value, 1);
  EXPECT_GT(rect.w, 0);
  EXPECT_GT(rect.h, 0);
  // The loops below read rect.w by rect.h pixels, so a popup larger than the 400 x 300 buffer has
  // to end the test here.
  ASSERT_LE(rect.w, 400);
  ASSERT_LE(rect.h, 300);
  // One column too few is refused, while a buffer larger than the popup is fine, as the next call
  // shows.
  EXPECT_EQ(zel_lobby_render_popup(l, pixels.data(), 4 * 400, rect.w - 1, rect.h), ZEL_E_ARGUMENT);
  ASSERT_EQ(zel_lobby_render_popup(l, pixels.data(), 4 * 400, 400, 300), ZEL_OK);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < rect.h; ++y) {
    for (int x = 0; x < rect.w; ++x) {
      // Rows lie 400 pixels apart, the width of the buffer given, and not rect.w: pixel (2, 1) is
      // at 402.
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * 400 + x];
      EXPECT_EQ(p >> 24, 0xFFu) << x << "," << y;  // opaque, as documented
      colours.insert(p);
    }
  }
  EXPECT_GT(colours.size(), 2u);                                  // a background, a border and text
  EXPECT_EQ(pixels[static_cast<std::size_t>(rect.h) * 400], 0u);  // nothing written below it

  // Hiding is reported by the same event as showing, with value 0 instead of 1.
  zel_lobby_pointer(l, ZEL_POINTER_LEAVE, 0, 0);
  zel_lobby_process(l, 600);
  EXPECT_EQ(zel_lobby_popup(l, &rect), 0);
  EXPECT_EQ(host.Last(ZEL_EVENT_POPUP_CHANGED)->value, 0);
}

// --- sound ----------------------------------------------------------------------------

float Peak(const std::vector<float>& samples) {
  // Negative samples count by their size, so a result of 0 means that the whole buffer is silent.
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(CapiMix, PullsTheLobbysSoundFromAnotherThread) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.sound_rate = 22050;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  zel_lobby* l = lobby.get();
  std::vector<float> stereo(2 * 512);
  std::vector<float> mono(512);
  std::atomic<bool> stop{false};
  std::atomic<bool> heard{false};
  // Plain variables are enough: only the audio thread touches them while it runs, and the test
  // reads them after join, which orders the accesses. The two flags are used by both threads at
  // once and must be atomic.
  float stereoPeak = 0, monoPeak = 0;
  int refused = 0;
  std::thread audio([&] {
    while (!stop) {
      // A comparison adds 1 for each refused call; the sum is checked after the join.
      refused += zel_lobby_mix(l, stereo.data(), 512, 22050, 2) != ZEL_OK;
      stereoPeak = std::max(stereoPeak, Peak(stereo));
      refused += zel_lobby_mix(l, mono.data(), 512, 22050, 1) != ZEL_OK;
      monoPeak = std::max(monoPeak, Peak(mono));
      if (stereoPeak > 0 && monoPeak > 0) heard = true;
    }
  });
  // The lobby's thread meanwhile: music fading in, animations with their sounds.
  for (std::int64_t t = 0; t <= 4000; t += 20) zel_lobby_process(l, t);
  // On a busy machine the audio thread may not have run yet: the music plays
  // on, so it is given up to 10 s to hear it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!heard && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  // The join must come before the peaks are read and before the lobby is destroyed, as the thread
  // mixes from it until then.
  audio.join();
  EXPECT_EQ(refused, 0);
  EXPECT_GT(stereoPeak, 0.0f);
  EXPECT_GT(monoPeak, 0.0f);
  EXPECT_LE(stereoPeak, 1.0f);

  // Another rate or channel count than the lobby mixes: silence and a refusal.
  std::fill(stereo.begin(), stereo.end(), 0.5f);
  // The samples were set to 0.5 just before, so a peak of 0 shows that the refused call wrote
  // silence and did not merely leave the buffer alone.
  EXPECT_EQ(zel_lobby_mix(l, stereo.data(), 512, 44100, 2), ZEL_E_ARGUMENT);
  EXPECT_EQ(Peak(stereo), 0.0f);
  std::fill(stereo.begin(), stereo.end(), 0.5f);
  // 256 frames of 4 channels are 1024 floats, the size of the buffer, so the silence for a channel
  // count that is refused still fits. Asking for 512 frames here would overrun it.
  EXPECT_EQ(zel_lobby_mix(l, stereo.data(), 256, 22050, 4), ZEL_E_ARGUMENT);
  EXPECT_EQ(Peak(stereo), 0.0f);
  EXPECT_EQ(zel_lobby_mix(l, stereo.data(), -1, 22050, 2), ZEL_E_ARGUMENT);
}

TEST(CapiMix, SoundSwitchAndVolumes) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.music_volume = -6;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  zel_lobby* l = lobby.get();
  double db = 0;
  ASSERT_EQ(zel_lobby_volume(l, ZEL_SOUND_MUSIC, &db), ZEL_OK);
  EXPECT_DOUBLE_EQ(db, -6);
  // A volume too low is accepted and brought to the lowest level, -100 dB, whereas NaN is refused
  // with an error elsewhere in these tests.
  ASSERT_EQ(zel_lobby_set_volume(l, ZEL_SOUND_EFFECTS, -300), ZEL_OK);
  ASSERT_EQ(zel_lobby_volume(l, ZEL_SOUND_EFFECTS, &db), ZEL_OK);
  EXPECT_DOUBLE_EQ(db, -100);  // clamped
  EXPECT_EQ(zel_lobby_sound(l), 1);
  EXPECT_EQ(zel_lobby_set_sound(l, 0), ZEL_OK);
  EXPECT_EQ(zel_lobby_sound(l), 0);
}

TEST(CapiMix, WithoutASoundCardThereIsOnlySilence) {
  RecordingHost host;
  zel_options options = DemoOptions(host);
  options.sound_card = 0;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  for (std::int64_t t = 0; t <= 2000; t += 50) zel_lobby_process(lobby.get(), t);
  // Filled with 0.5 so that the silence has to be written. The call itself succeeds, so an audio
  // callback needs no special case for a lobby without a card.
  std::vector<float> out(2 * 256, 0.5f);
  EXPECT_EQ(zel_lobby_mix(lobby.get(), out.data(), 256, 44100, 2), ZEL_OK);
  EXPECT_EQ(Peak(out), 0.0f);
  double db = 0;
  EXPECT_EQ(zel_lobby_volume(lobby.get(), ZEL_SOUND_MUSIC, &db), ZEL_E_STATE);
  EXPECT_EQ(zel_lobby_sound(lobby.get()), 0);  // no card: the switch is off and stays off
  // Switching the sound on fails and must leave the switch as it was, which the next line checks.
  EXPECT_EQ(zel_lobby_set_sound(lobby.get(), 1), ZEL_E_STATE);
  EXPECT_EQ(zel_lobby_sound(lobby.get()), 0);
}

// --- host messages ----------------------------------------------------------------------

TEST(CapiHostMessages, RestDimsAndActivateRestoresTheFloor) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(DemoOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  zel_lobby_set_reduced_motion(l, 1);  // a still floor: frames compare across time
  Frame active = NewFrame(), resting = NewFrame(), again = NewFrame();
  ASSERT_EQ(RenderAt(l, 1000, active), ZEL_OK);
  ASSERT_EQ(zel_lobby_rest(l), ZEL_OK);
  ASSERT_EQ(RenderAt(l, 2000, resting), ZEL_OK);
  EXPECT_FALSE(active == resting);
  ASSERT_EQ(zel_lobby_activate(l, 1), ZEL_OK);
  ASSERT_EQ(RenderAt(l, 3000, again), ZEL_OK);
  EXPECT_FALSE(again == resting);
  // One from creating the lobby, one from rest and one from activate.
  EXPECT_EQ(host.Count(ZEL_EVENT_BEGIN_INDICATION), 3);
  // The plus turns each lambda into a plain function pointer. Lambdas have distinct types, and a
  // braced list in a range-based loop needs a single one.
  for (auto call :
       {+[](zel_lobby* x) { return zel_lobby_suspend(x, 1); }, +[](zel_lobby* x) { return zel_lobby_suspend(x, 0); },
        +[](zel_lobby* x) { return zel_lobby_close_dialog(x); },
        +[](zel_lobby* x) { return zel_lobby_set_hit_overlay(x, 1); },
        +[](zel_lobby* x) { return zel_lobby_reload_room(x); },
        +[](zel_lobby* x) { return zel_lobby_set_focused(x, 0); }}) {
    EXPECT_EQ(call(l), ZEL_OK);
  }
  EXPECT_EQ(zel_lobby_cursor(l), ZEL_CURSOR_ARROW);
}

TEST(CapiHostMessages, TheHitOverlayChangesTheFrame) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(StillOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  Frame plain = NewFrame(), outlined = NewFrame();
  // The two frames are drawn 100 ms apart, but on a still floor only the overlay can make them
  // differ.
  ASSERT_EQ(RenderAt(l, 500, plain), ZEL_OK);
  ASSERT_EQ(zel_lobby_set_hit_overlay(l, 1), ZEL_OK);
  ASSERT_EQ(RenderAt(l, 600, outlined), ZEL_OK);
  EXPECT_FALSE(plain == outlined);
}

TEST(CapiPictures, ARoomOverTheBudgetLoadsWithoutItsPicturesAndNamesThem) {
  // The same frame, drawn under the default budget and under one smaller than the floor's 800 x 465.
  const auto frameUnder = [](std::int64_t budget, RecordingHost& host) {
    zel_options options = StillOptions(host);
    options.log_level = ZEL_LOG_INFO;
    options.max_pixels = budget;
    LobbyHandle lobby;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // a frame.
    EXPECT_EQ(lobby.Create(options), ZEL_OK);
    Frame frame = NewFrame();
    EXPECT_EQ(RenderAt(lobby.get(), 500, frame), ZEL_OK);
    return frame;
  };
  // Both words must be in the same log line, so a line that names the picture for some other
  // reason does not count.
  const auto namesTheFloor = [](const RecordingHost& host) {
    for (const SeenEvent& e : host.events)
      if (e.type == ZEL_EVENT_LOG && e.text.find("floor.bmp") != std::string::npos &&
          e.text.find("budget") != std::string::npos)
        return true;
    return false;
  };
  // A host for each lobby keeps their log lines apart; with a shared one, the first lobby's
  // complaint would be found again in the later checks.
  RecordingHost small, usual, after;
  // The floor has 800 x 465 = 372000 pixels, well over 100000. A budget of 0 stands for the
  // default, under which it loads.
  const Frame withoutPictures = frameUnder(100000, small);
  const Frame withPictures = frameUnder(0, usual);
  EXPECT_TRUE(namesTheFloor(small));
  EXPECT_FALSE(namesTheFloor(usual));
  EXPECT_FALSE(withoutPictures == withPictures);
  // The next lobby's budget is its own: back to the default, the same room as before.
  EXPECT_TRUE(frameUnder(0, after) == withPictures);
  EXPECT_FALSE(namesTheFloor(after));
}

TEST(CapiHostMessages, TheFinderOpensByCallOrKeyAndAnnouncesItsFirstRow) {
  RecordingHost host;
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(StillOptions(host)), ZEL_OK);
  zel_lobby* l = lobby.get();
  Frame floor = NewFrame(), finder = NewFrame();
  ASSERT_EQ(RenderAt(l, 500, floor), ZEL_OK);
  EXPECT_EQ(zel_lobby_open_finder(nullptr, 1), ZEL_E_ARGUMENT);
  ASSERT_EQ(zel_lobby_open_finder(l, 1), ZEL_OK);
  ASSERT_EQ(host.Count(ZEL_EVENT_FOCUS_CHANGED), 1);
  EXPECT_FALSE(host.Last(ZEL_EVENT_FOCUS_CHANGED)->text.empty());
  ASSERT_EQ(RenderAt(l, 600, finder), ZEL_OK);
  EXPECT_FALSE(floor == finder);
  // The key closes it and opens it again.
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_FIND, 0), 1);
  EXPECT_EQ(zel_lobby_key(l, ZEL_KEY_FIND, 0), 1);
  EXPECT_EQ(host.Count(ZEL_EVENT_FOCUS_CHANGED), 2);
  ASSERT_EQ(zel_lobby_open_finder(l, 0), ZEL_OK);
  ASSERT_EQ(RenderAt(l, 700, finder), ZEL_OK);  // the same buffer: only what changed is drawn again
  // The buffer last held the open finder, so equality also shows that the partial redraw removed
  // all of it.
  EXPECT_TRUE(floor == finder);
}

// --- casinos ---------------------------------------------------------------------------

TEST(CapiCasino, TheLocalCasinoSeatsPlayersTheEmptyOneDoesNot) {
  Frame frames[2] = {NewFrame(), NewFrame()};
  const int casinos[2] = {ZEL_CASINO_NONE, ZEL_CASINO_LOCAL};
  for (int i = 0; i < 2; ++i) {
    RecordingHost host;
    LobbyHandle lobby;
    ASSERT_EQ(lobby.Create(StillOptions(host, casinos[i])), ZEL_OK);
    // Both lobbies run for the same 3000 ms before the comparison, which gives the local casino
    // time to seat its players.
    for (std::int64_t t = 0; t <= 3000; t += 100) zel_lobby_process(lobby.get(), t);
    ASSERT_EQ(Render(lobby.get(), frames[i]), ZEL_OK);
    // Neither has a network link to report; a record of an unknown smaller size is refused.
    zel_status status{};
    status.size = sizeof status;
    // A value that the lobby would not report, so the 0 checked below must have been written by
    // the call. The size has to be set beforehand, as it tells the lobby which record it is given.
    status.connected = 7;
    ASSERT_EQ(zel_lobby_status(lobby.get(), &status), ZEL_OK);
    EXPECT_EQ(status.networked, 0);
    EXPECT_EQ(status.connected, 0);
    // An age of 0 would mean an update just now, so -1 marks that there has been none.
    EXPECT_EQ(status.last_update_age_ms, -1);
    status.size = sizeof status - 1;
    EXPECT_EQ(zel_lobby_status(lobby.get(), &status), ZEL_E_ARGUMENT);
  }
  EXPECT_FALSE(frames[0] == frames[1]);
}

}  // namespace
}  // namespace zel::capi_test
