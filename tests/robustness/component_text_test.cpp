// The component's texts at their worst: table lists, users texts, jackpot
// lines and table-info answers that are empty, overlong, unterminated, signed,
// overflowing, cut by a NUL byte or full of bytes from 0x80 up, through the
// real handlers (updates, pointer hover, dialog drawing, game launch) with the
// fixed component answering. Numbers beyond 32 bits saturate; a NUL ends the
// text as it would for a C string; other bytes are kept as they come.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "include/zel/component.h"
#include "room/lobby_texts.h"
#include "tests/common/lobby_harness.h"
#include "tests/robustness/seat_of.h"

namespace zel::test {
namespace {

using namespace std::string_literals;  // "..."s keeps NUL bytes inside literals
using zel::room::FormatAmount;

class ComponentTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(texts.Loaded());
    WriteSmallRoom();
    h.InitGame(1);
    h.Pump();
  }

  zel::win::HeadlessWindow& W() { return *h.Window(); }

  // Hovers a table and lets the popup's delay pass; the popup's text.
  std::string HoverText(int x, int y) {
    h.win.DeliverPointerMove(W(), 5, 5);
    h.win.DeliverPointerMove(W(), x, y);
    h.Advance(300);
    h.Pump();
    zel::win::Window* popup = h.ctrl->indicator().Window();
    return popup != nullptr && popup->IsVisible() ? popup->GetText() : "<hidden>";
  }

  // Opens the dialog of the Multiplayer table, draws it, and closes it again.
  void DrawDialog() {
    h.win.DeliverPointerMove(W(), kDialogTableX, kDialogTableY);
    h.win.DeliverPointerUp(W(), kDialogTableX, kDialogTableY);
    ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
    h.Pump();
    h.ctrl->RenderFrame();
    h.Advance(100);
    h.Pump();
    h.win.DeliverHostMessage(W(), zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0);
    h.Pump();
  }

  MessageTexts texts;  // before the harness: the harness changes directory
  LobbyHarness h;
};

struct SeatState {
  char status;
  std::int32_t value;
  std::string name;
};

void ExpectSeat(const CZELCtrl& ctrl, int seatNo, const SeatState& want) {
  const RoomSeat& seat = SeatOf(ctrl, kDialogTable, seatNo);
  EXPECT_EQ(seat.status, want.status) << "seat " << seatNo;
  EXPECT_EQ(seat.value, want.value) << "seat " << seatNo;
  EXPECT_EQ(seat.userName, want.name) << "seat " << seatNo;
}

const SeatState kEmpty{'N', -1, ""};

// `unit` repeated up to about `bytes` bytes.
std::string Repeated(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

TEST_F(ComponentTexts, UsersTexts) {
  struct Case {
    const char* name;
    std::string users;
    SeatState seat1;
    SeatState seat2;
  };
  const std::string longName(5000, 'x');
  const std::vector<Case> cases = {
      {"empty", "", kEmpty, kEmpty},
      {"line feeds and tabs only", "\n\n\t\r\n\t", kEmpty, kEmpty},
      {"no final line feed", "2001\t1\tS\tAnn\t2", {'S', 2, "Ann"}, kEmpty},
      {"carriage returns", "2001\t1\tS\tAnn\t2\r\n\r\n2001\t2\tW\tBob\t3\r\n", {'S', 2, "Ann"}, {'W', 3, "Bob"}},
      {"table and seat only", "2001\t1\n2001\t2\tS\n", kEmpty, {'S', -1, ""}},
      {"signs", "+2001\t+1\tS\tAnn\t+3\n", {'S', 3, "Ann"}, kEmpty},
      {"negative table and seat", "-2001\t1\tS\tAnn\t2\n2001\t-2\tS\tBob\t2\n", kEmpty, kEmpty},
      {"value overflowing",
       "2001\t1\tS\tAnn\t99999999999\n2001\t2\tS\tBob\t-99999999999\n",
       {'S', INT32_MAX, "Ann"},
       {'S', INT32_MIN, "Bob"}},
      {"seat number overflowing", "2001\t4294967297\tS\tAnn\t2\n", kEmpty, kEmpty},
      {"table id overflowing", "99999999999\t1\tS\tAnn\t2\n", kEmpty, kEmpty},
      {"cut by a NUL",
       "2001\t1\tS\tAnn\t2\n\0"s
       "2001\t2\tS\tBob\t3\n",
       {'S', 2, "Ann"},
       kEmpty},
      {"NUL inside the name", "2001\t1\tS\tAn\0n\t2\n"s, {'S', -1, "An"}, kEmpty},
      {"bytes from 0x80",
       "2001\t1\t\x80\t\xC4\xE9\xFF\xA0\t2\n2001\t2\tS\t\xFE\xFF\t3",
       {'\x80', 2, "\xC4\xE9\xFF\xA0"},
       {'S', 3, "\xFE\xFF"}},
      {"name of 5000 bytes",
       "2001\t1\tS\t" + longName + "\t2\n2001\t2\tS\tBob\t3",
       {'S', 2, std::string(299, 'x')},
       {'S', 3, "Bob"}},
      {"a megabyte of garbage", std::string(1 << 20, '\x9B'), kEmpty, kEmpty},
      {"a megabyte of digits", std::string(1 << 20, '7'), kEmpty, kEmpty},
      {"later line wins", "2001\t1\tS\tAnn\t2\n2001\t1\tW\tZed\t1\n", {'W', 1, "Zed"}, kEmpty},
      {"four megabytes of lines", Repeated("2001\t2\tS\tBob\t3\n", 4 << 20), kEmpty, {'S', 3, "Bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everyone seated, then the update.
    h.comm->defaultUsers = "2001\t1\tS\tOld\t1\n2001\t2\tS\tOld\t1\n";
    h.comm->FireTablesUpdated("2001");
    h.comm->defaultUsers = c.users;
    h.comm->FireTablesUpdated("2001");
    ExpectSeat(*h.ctrl, 1, c.seat1);
    ExpectSeat(*h.ctrl, 2, c.seat2);
    h.Pump();
    DrawDialog();
    HoverText(kDialogTableX, kDialogTableY);
  }
}

TEST_F(ComponentTexts, TableLists) {
  struct Case {
    const char* name;
    std::string list;      // what the component passes (a C string: up to a NUL)
    std::string passedOn;  // what GetUsers receives
    bool clears;           // the seats of 2001 are cleared before the users pass
  };
  std::string tenThousand;
  for (int i = 0; i < 10'000; ++i) tenThousand += std::to_string(1000 + i) + "\t";
  const std::vector<Case> cases = {
      {"empty", "", "", false},
      {"tabs only", "\t\t", "\t\t", false},
      {"the table", "2001", "2001", true},
      {"trailing tabs", "2001\t\t\t", "2001\t\t\t", true},
      {"signed", "+2001", "+2001", true},
      {"negative", "-2001", "-2001", false},
      {"overflowing", "99999999999999999999\t2001", "99999999999999999999\t2001", true},
      {"cut by a NUL",
       "3001\0"
       "2001"s,
       "3001", false},
      {"bytes from 0x80", "\xFF\x80\t2001\xFF", "\xFF\x80\t2001\xFF", true},
      {"ten thousand ids", tenThousand, tenThousand, true},
      // Handled in time linear in the list: a scan of the whole rest per id
      // takes minutes here, and the suite's time limit fails it.
      {"four megabytes of ids", Repeated("2001\t", 4 << 20), Repeated("2001\t", 4 << 20), true},
      {"four megabytes of blanks and tabs, then the table", Repeated(" \t", 4 << 20) + "2001",
       Repeated(" \t", 4 << 20) + "2001", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.comm->defaultUsers = "2001\t1\tS\tOld\t1\n";
    h.comm->FireTablesUpdated("2001");
    h.comm->defaultUsers = "";
    h.comm->calls.clear();
    h.winEvents.clear();
    h.comm->FireTablesUpdated(c.list.c_str());
    const std::vector<zel::comm::FixedCall> calls = h.comm->CallsOf("GetUsers");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), c.passedOn);
    ExpectSeat(*h.ctrl, 1, c.clears ? kEmpty : SeatState{'S', 1, "Old"});
    bool repaint = false;
    for (const auto& e : h.winEvents) repaint = repaint || e.kind == zel::win::WinEvent::Kind::PostPaint;
    EXPECT_TRUE(repaint);
    h.Pump();
  }
}

TEST_F(ComponentTexts, JackpotLines) {
  struct Case {
    const char* name;
    std::string lines;
    bool changes;
    std::int32_t target;
    std::int32_t shown;
  };
  const std::vector<Case> cases = {
      {"empty", "", false, 0, 0},
      {"line feeds only", "\n\n\r\n", false, 0, 0},
      {"no final line feed", "1\t500", true, 500, 400},
      {"id only", "1\n", false, 0, 0},
      {"signs", "+1\t+500\n", true, 500, 400},
      {"negative amount", "1\t-500\n", true, -500, -500},
      {"amount overflowing", "1\t99999999999\n", true, INT32_MAX, INT32_MAX - 100},
      {"amount overflowing downwards", "1\t-99999999999\n", true, INT32_MIN, INT32_MIN},
      {"id overflowing", "4294967297\t500\n", false, 0, 0},
      {"cut by a NUL",
       "2\t7\n\0"
       "1\t900\n"s,
       false, 0, 0},
      {"NUL inside the amount",
       "1\t12\0"
       "34\n"s,
       true, 12, 0},
      {"bytes from 0x80",
       "\xFF"
       "1\t500\n1\t\xFF"
       "600\n\xA0\t\xA0\n",
       false, 0, 0},
      {"a megabyte line", "1\t" + std::string(1 << 20, '9'), true, INT32_MAX, INT32_MAX - 100},
      {"a megabyte of line feeds, then a line", std::string(1 << 20, '\n') + "1\t700", true, 700, 600},
      {"four megabytes of lines", Repeated("2\t5\n1\t900\n", 4 << 20), true, 900, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh control each time: the meter's first amount is special, and a
    // control remembers amounts across rooms.
    h.ctrl.reset();
    h.CreateControl();
    h.InitGame(1);
    ASSERT_EQ(h.ctrl->room().jackpots.size(), 1u);
    const CJackpotMeter& meter = *h.ctrl->room().jackpots[0].meter;
    ASSERT_EQ(meter.ready, 1);
    h.comm->FireJackpotsUpdated(c.lines.c_str());
    if (c.changes) {
      EXPECT_EQ(meter.target, c.target);
      EXPECT_EQ(meter.shown, c.shown);
    } else {
      EXPECT_EQ(meter.target, 0);
      EXPECT_EQ(meter.shown, 0);
    }
    // Counted, scrolled and drawn for a while, whatever the amount.
    h.Advance(1000);
    h.Pump();
    EXPECT_LE(meter.shown, meter.target);  // counted up towards the amount, never past it
    h.comm->FireJackpotsUpdated("1\t0\n1\t-2147483648\n1\t2147483647\n");
    h.Advance(200);
    h.Pump();
  }
}

TEST_F(ComponentTexts, TableInfoAnswers) {
  struct Case {
    const char* name;
    std::string info;         // the answer for both tables
    std::string machineText;  // the popup over the Machine table "Lucky"
    std::string launch;       // the command text of a click on it
  };
  const std::string lucky = "Lucky";
  auto text = [](const std::string& amount1, const std::string& amount2) {
    return "Lucky\nSlot machine, table 1\nMinimum bet: " + amount1 + "\nMaximum bet: " + amount2;
  };
  // Someone seated, so that the watch button can be pressed.
  h.comm->defaultUsers = "2001\t1\tS\tAnn\t1\n";
  h.comm->FireTablesUpdated("2001");
  const std::vector<Case> cases = {
      {"empty", "", lucky, ""},
      {"the table id only", "22001", text("$0.00", "$0.00"), ""},
      {"full, no final line feed", "22001\t500\t50000\t7\tword", text("$5", "$500"), "/SUBTYPE:7"},
      {"leading breaks", "\t\r\n\t22001\t99\t100\t5", text("$0.99", "$1"), "/SUBTYPE:5"},
      {"signs", "+22001\t+500\t+100\t+3", text("$5", "$1"), "/SUBTYPE:3"},
      {"negative amounts", "22001\t-500\t-7\t-3", text(FormatAmount(-500), FormatAmount(-7)), "/SUBTYPE:-3"},
      {"overflowing", "22001\t99999999999\t-99999999999\t99999999999",
       text(FormatAmount(INT32_MAX), FormatAmount(INT32_MIN)), "/SUBTYPE:2147483647"},
      {"another table's answer", "22002\t500\t600\t9", lucky, "/SUBTYPE:9"},
      {"cut by a NUL", "22001\t500\0\t600\t9"s, text("$5", "$0.00"), ""},
      {"bytes from 0x80", "22001\t\xFF\xFE\t600\t9", text("$0.00", "$0.00"), ""},
      {"a megabyte of digits", "22001\t" + std::string(1 << 20, '1'), text(FormatAmount(INT32_MAX), "$0.00"), ""},
      {"four megabytes of blanks between the fields", "22001\t500" + Repeated(" \t\n", 4 << 20) + "50000\t7",
       text("$5", "$500"), "/SUBTYPE:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.comm->defaultTableInfo = c.info;
    EXPECT_EQ(HoverText(kMachineTableX, kMachineTableY), c.machineText);
    HoverText(kDialogTableX, kDialogTableY);
    DrawDialog();

    // A click on the Machine table starts it at once, with the answer's
    // subtype or, without one, one of the game's own (101 or 102).
    std::memset(h.ctx.commandText, 'z', sizeof h.ctx.commandText);
    h.win.DeliverPointerUp(W(), kMachineTableX, kMachineTableY);
    const std::string command(h.ctx.commandText);
    ASSERT_LT(command.size(), sizeof h.ctx.commandText);
    if (c.launch.empty()) {
      EXPECT_TRUE(command == "/SUBTYPE:101" || command == "/SUBTYPE:102") << command;
    } else {
      EXPECT_EQ(command, c.launch);
    }
    // And the dialog's buttons: play alone and watch.
    for (int button : {0, 1}) {
      h.win.DeliverPointerUp(W(), kDialogTableX, kDialogTableY);
      const DialogGeometry& g = h.ctrl->room().dialogGeometry;
      const int x = g.dialogX + g.buttonX + button * g.buttonSpace + 5;
      const int y = g.dialogY + g.buttonY + 5;
      h.win.DeliverPointerMove(W(), x, y);
      h.win.DeliverPointerDown(W(), x, y);
      h.win.DeliverPointerUp(W(), x, y);
      h.Pump();
    }
    EXPECT_FALSE(h.ctrl->interaction().DialogOpen());
  }
}

}  // namespace
}  // namespace zel::test
