// zel-room: the room model a scene script builds, seen from outside.
//
//   zel-room dump [--root DIR] [SCRIPT]
//       loads SCRIPT (default scripts\room.dsc, relative to DIR or the current
//       directory) with the room loader onto a card, a viewport and a memory
//       sound card, and prints the room as one JSON object.
//
// A script file that cannot be read is noticed on stderr ("Cannot read file:
// PATH") and the room stays as far as it got; the exit status is still 0.
//
//   zel-room check [--root DIR] [--all] [--format text|json] [SCRIPT]
//       loads SCRIPT the same way (with --all also every room its navigators
//       lead to, and theirs) and prints what is wrong with it, one line each:
//       "FILE:LINE: error: MESSAGE" or "... warning: ...", FILE relative to DIR;
//       with --format json one JSON object a line (file, written, line,
//       severity, code, message, includedFrom). Exit 1 when there is an
//       error, 0 otherwise.
//
//   zel-room reference
//       prints the reference tables of every definition the lobby reads, in
//       Markdown, as docs/scene-language.md holds them.
//
//   zel-room new DIR
//       writes a casino of one room into DIR (a table, an arrow, a jackpot
//       meter, their pictures and the casino data) that checks clean.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/guarded_main.h"
#include "host/common/json_text.h"
#include "host/common/tool_args.h"
#include "host/zel-room/new_casino.h"
#include "platform/files/files.h"
#include "platform/gy/picture_load.h"
#include "platform/log/log.h"
#include "room/definition_schema.h"
#include "room/lobby_size.h"
#include "room/room.h"
#include "room/room_check.h"

using zel::AnimationStep;
using zel::CGyCard;
using zel::CGyEngine;
using zel::CGySprite;
using zel::CGyViewport;
using zel::CJackpotMeter;
using zel::CMatrix;
using zel::CMemorySoundCard;
using zel::DialogGeometry;
using zel::GameKindNone;
using zel::kLobbyHeight;
using zel::kLobbyWidth;
using zel::kMaxDialogSeats;
using zel::Room;
using zel::RoomAnimation;
using zel::RoomGame;
using zel::RoomJackpot;
using zel::RoomNavigator;
using zel::RoomSeat;
using zel::RoomTable;
using zel::SetNoticeHook;
using zel::TableDialogLayout;
using zel::Vec3;

namespace {

// Builds one JSON object; fields are separated as they are added.
class Json {
 public:
  std::string out;

  // The container is itself an element of its parent, so the comma it may need goes out before the
  // bracket. Setting first_ afterwards keeps a comma from following the bracket.
  void Open(char c) {
    Separate();
    out.push_back(c);
    first_ = true;
  }
  // A closed container counts as an element written, so whatever comes next gets a comma, even if
  // the container was empty. This is why one flag serves every nesting depth: after a Close the
  // parent is known to hold something.
  void Close(char c) {
    out.push_back(c);
    first_ = false;
  }
  // Returns the object so that the value can be chained on, and each key must be followed by
  // exactly one value. Open('{'), Key("w").Int(3), Key("h").Int(4), Close('}') gives
  // {"w":3,"h":4}: Int(3) leaves first_ false, so the second key writes the comma, and Key sets it
  // again so that 4 follows the colon directly.
  Json& Key(std::string_view key) {
    Separate();
    zel::json::AppendString(out, key);
    out.push_back(':');
    first_ = true;  // the value follows without a comma
    return *this;
  }
  void Int(long long v) {
    Separate();
    zel::json::AppendInt(out, v);
  }
  void Float(float v) {
    Separate();
    zel::json::AppendFloat(out, v);
  }
  void Double(double v) {
    Separate();
    char text[32];
    // Writes the shortest text that reads back as the same double, whatever the locale. That takes
    // at most 24 characters, so the buffer is large enough, and the end pointer gives the length
    // because to_chars adds no terminator.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    out.append(text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0);
  }
  void Bool(bool v) {
    Separate();
    out.append(v ? "true" : "false");
  }
  void Null() {
    Separate();
    out.append("null");
  }
  void String(std::string_view v) {
    Separate();
    zel::json::AppendString(out, v);
  }
  // A missing sprite becomes null, so the key before it still has a value. A present one is
  // described by its size and frame count, not its pixels.
  void Sprite(const CGySprite* sprite) {
    if (sprite == nullptr) return Null();
    Open('{');
    Key("w").Int(sprite->GetWidth());
    Key("h").Int(sprite->GetHeight());
    Key("frames").Int(sprite->GetFrameCount());
    Close('}');
  }
  // Also used for other pairs, such as sizes and animation steps.
  void Point(std::int32_t x, std::int32_t y) {
    Open('[');
    Int(x);
    Int(y);
    Close(']');
  }
  // Stops at the smaller of count and the container's own length, so a count larger than the array
  // cannot read past its end. A count of 0 gives [].
  template <class Items>
  void Ints(const Items& items, std::size_t count) {
    Open('[');
    for (std::size_t i = 0; i < count && i < std::size(items); ++i) Int(items[i]);
    Close(']');
  }
  // Keeps the same two limits as Ints, and writes each point as a nested [x,y] pair.
  template <class List>
  void Points(const List& points, std::size_t count) {
    Open('[');
    for (std::size_t i = 0; i < count && i < std::size(points); ++i) Point(points[i].x, points[i].y);
    Close(']');
  }

 private:
  // Every value, key and opening bracket passes through here before it writes, and a new writer
  // method must do the same or its comma goes missing.
  void Separate() {
    if (!first_) out.push_back(',');
    first_ = false;
  }
  // True when no comma is due: at the very start, after an opening bracket and after a key.
  bool first_ = true;
};

// Writes the key as well as the array, so the caller must have an object open. The other Dump
// helpers that take the writer work the same way.
void DumpTables(Json& j, const std::vector<RoomTable>& tables) {
  j.Key("tables").Open('[');
  for (const RoomTable& t : tables) {
    j.Open('{');
    j.Key("id").Int(t.id);
    j.Key("hitX").Int(t.hitX);
    j.Key("hitY").Int(t.hitY);
    j.Key("hitWidth").Int(t.hitWidth);
    j.Key("hitHeight").Int(t.hitHeight);
    j.Key("dealerFrame").Int(t.dealerFrame);
    j.Key("subtype").Int(t.subtype);
    j.Key("dealerX").Int(t.dealerX);
    j.Key("dealerY").Int(t.dealerY);
    j.Key("depth").Int(t.depth);
    j.Key("label").String(t.label);
    j.Close('}');
  }
  j.Close(']');
}

void DumpSeats(Json& j, const std::vector<RoomSeat>& seats) {
  j.Key("seats").Open('[');
  for (const RoomSeat& s : seats) {
    j.Open('{');
    j.Key("tableId").Int(s.tableId);
    j.Key("seatNo").Int(s.seatNo);
    j.Key("frame").Int(s.frame);
    j.Key("x").Int(s.x);
    j.Key("y").Int(s.y);
    j.Key("width").Int(s.width);
    j.Key("height").Int(s.height);
    // The status is one character with no terminator after it, so the view is given its length of
    // 1 explicitly.
    j.Key("status").String(std::string_view(&s.status, 1));
    j.Key("value").Int(s.value);
    j.Key("userName").String(s.userName);
    j.Key("depth").Int(s.depth);
    j.Close('}');
  }
  j.Close(']');
}

void DumpAnimations(Json& j, const std::vector<RoomAnimation>& animations) {
  j.Key("animations").Open('[');
  for (const RoomAnimation& a : animations) {
    j.Open('{');
    j.Key("x").Int(a.x);
    j.Key("y").Int(a.y);
    j.Key("minDelay").Int(a.minDelay);
    j.Key("maxDelay").Int(a.maxDelay);
    j.Key("delay").Int(a.delay);
    j.Key("steps").Open('[');
    // Each step becomes a [frame, durationMs] pair, so a frame 2 shown for 150 ms reads [2,150].
    for (const AnimationStep& step : a.steps) j.Point(step.frame, step.durationMs);
    j.Close(']');
    j.Key("sprite").Sprite(a.sprite.get());
    // Tells only whether a sound is attached, as a pointer has no useful text form.
    j.Key("sound").Bool(a.sound != nullptr);
    j.Close('}');
  }
  j.Close(']');
}

void DumpJackpots(Json& j, const std::vector<RoomJackpot>& jackpots) {
  j.Key("jackpots").Open('[');
  for (const RoomJackpot& jp : jackpots) {
    j.Open('{');
    j.Key("id").Int(jp.id);
    j.Key("corners").Open('[');
    for (const Vec3& c : jp.corners) {
      j.Open('[');
      j.Float(c.x);
      j.Float(c.y);
      j.Float(c.z);
      j.Close(']');
    }
    j.Close(']');
    // A jackpot may have no meter. The fields below then fall back to 0, empty strings and an
    // empty array, so every jackpot object has the same keys.
    const CJackpotMeter* m = jp.meter.get();
    j.Key("ready").Int(m ? m->ready : 0);
    j.Key("glyphs").String(m ? m->glyphs : std::string());
    j.Key("template").String(m ? m->templateText : std::string());
    j.Key("widths").Ints(m ? m->widths : std::vector<std::int32_t>(), m ? m->widths.size() : 0);
    j.Key("scrollStep").Int(m ? m->scrollStep : 0);
    j.Close('}');
  }
  j.Close(']');
}

void DumpDialog(Json& j, const Room& c) {
  const DialogGeometry& g = c.dialogGeometry;
  j.Key("dialog").Open('{');
  j.Key("dialogX").Int(g.dialogX);
  j.Key("dialogY").Int(g.dialogY);
  j.Key("tabBottom").Int(g.tabBottom);
  j.Key("tableWidth").Int(g.tableWidth);
  j.Key("buttonX").Int(g.buttonX);
  j.Key("buttonY").Int(g.buttonY);
  j.Key("buttonSpace").Int(g.buttonSpace);
  j.Key("tableX").Int(g.tableX);
  j.Key("tableY").Int(g.tableY);
  j.Key("tabSeatSelection").Sprite(c.tabSeatSelection.get());
  j.Key("tabBackground").Sprite(c.tabBackground.get());
  j.Key("buttons").Open('[');
  for (const auto& button : c.dialogButtons) j.Sprite(button.get());
  j.Close(']');
  j.Key("layouts").Open('[');
  for (const TableDialogLayout& l : c.dialogLayouts) {
    // The per-seat arrays are read up to this count, so it is held between 0 and kMaxDialogSeats.
    // Without the lower bound, a seatCount of -1 would turn into a huge unsigned number; here it
    // gives 0 and empty arrays. The seatCount field below still prints the unclamped value, so the
    // dump shows what the layout really holds.
    const std::size_t seats = static_cast<std::size_t>(std::clamp<std::int32_t>(l.seatCount, 0, kMaxDialogSeats));
    j.Open('{');
    j.Key("firstTableId").Int(l.firstTableId);
    j.Key("lastTableId").Int(l.lastTableId);
    j.Key("seatCount").Int(l.seatCount);
    j.Key("dealerFrame").Int(l.dealerFrame);
    j.Key("seatFrames").Ints(l.seatFrames, seats);
    j.Key("characterPos").Points(l.characterPos, seats);
    j.Key("dealerPos").Point(l.dealerPos.x, l.dealerPos.y);
    j.Key("seatHitPos").Points(l.seatHitPos, seats);
    j.Key("seatHitSize").Point(l.seatHitSize.x, l.seatHitSize.y);
    j.Key("namePos").Points(l.namePos, seats);
    j.Key("nameAlign").Ints(l.nameAlign, seats);
    j.Key("tableNoTextPos").Point(l.tableNoTextPos.x, l.tableNoTextPos.y);
    j.Key("text2Pos").Point(l.text2Pos.x, l.text2Pos.y);
    j.Key("text3Pos").Point(l.text3Pos.x, l.text3Pos.y);
    j.Key("tableSprite").Sprite(l.tableSprite.get());
    j.Close('}');
  }
  j.Close(']');
  j.Close('}');
}

// Builds the whole object in memory, in a fixed key order, and ends it with a newline. Each Open
// here needs its matching Close, since the writer does not check nesting.
std::string DumpRoom(const Room& c) {
  Json j;
  j.Open('{');
  j.Key("alpha").Int(c.alpha);
  j.Key("backgroundMusic").String(c.backgroundMusic);
  j.Key("minVolume").Double(c.minVolume);
  j.Key("maxVolume").Double(c.maxVolume);
  j.Key("background").Sprite(c.background.get());
  j.Key("dealers").Open('{');
  j.Key("idle").Sprite(c.idleDealer.get());
  j.Key("idleInDialog").Sprite(c.idleDealerInDialog.get());
  j.Key("playing").Sprite(c.playingDealer.get());
  j.Key("playingInDialog").Sprite(c.playingDealerInDialog.get());
  j.Close('}');

  j.Key("games").Open('[');
  for (std::size_t slot = 0; slot < c.games.size(); ++slot) {
    const RoomGame& game = c.games[slot];
    // Unused slots are left out, which is why each object carries its slot number: with only slots
    // 0 and 2 filled, the array has two elements, and the second says "slot":2. A slot with
    // numbers but no kind is still printed.
    if (game.kind == GameKindNone && game.numbers.empty()) continue;
    j.Open('{');
    j.Key("slot").Int(static_cast<long long>(slot));
    j.Key("kind").Int(game.kind);
    j.Key("numbers").Ints(game.numbers, game.numbers.size());
    j.Close('}');
  }
  j.Close(']');

  DumpTables(j, c.tables);
  DumpSeats(j, c.seats);
  // Characters appear as a count only, unlike the tables and seats above.
  j.Key("characters").Int(static_cast<long long>(c.characters.size()));

  j.Key("navigators").Open('[');
  for (const RoomNavigator& n : c.navigators) {
    j.Open('{');
    j.Key("x").Int(n.x);
    j.Key("y").Int(n.y);
    j.Key("target").String(n.target);
    j.Key("hover").Int(static_cast<long long>(n.hover));
    j.Key("sprite").Sprite(n.sprite.get());
    j.Close('}');
  }
  j.Close(']');

  DumpAnimations(j, c.animations);
  DumpJackpots(j, c.jackpots);
  DumpDialog(j, c);

  // What the load handed to the viewport, read again from the same definition.
  float fov = 0.0f;
  // GetCamera fills this one too, but it is not part of the dump.
  float second = 0.0f;
  CMatrix view;
  c.script.Find("camera", "Camera").GetCamera(fov, second, view);
  j.Key("camera").Open('{');
  j.Key("fov").Float(fov);
  j.Key("view").Open('[');
  // The rows run together into one flat array, row by row, with no nested brackets.
  for (const auto& row : view.m) {
    for (float v : row) j.Float(v);
  }
  j.Close(']');
  j.Close('}');

  // What a lobby would register with its component; nothing when empty.
  const std::string registered = zel::room::RegistrationText(c);
  j.Key("registered");
  // Null keeps "nothing to register" apart from a text value.
  if (registered.empty()) {
    j.Null();
  } else {
    j.String(registered);
  }
  j.Close('}');
  j.out.push_back('\n');
  return j.out;
}

std::string DiagnosticJson(const zel::room::Diagnostic& d) {
  Json j;
  j.Open('{');
  j.Key("file").String(d.file);
  j.Key("written").String(d.written);
  j.Key("line").Int(d.line);
  j.Key("severity").String(d.severity == zel::room::Severity::Error ? "error" : "warning");
  j.Key("code").String(d.code);
  j.Key("message").String(d.message);
  j.Key("includedFrom").Open('[');
  for (const std::string& at : d.includedFrom) j.String(at);
  j.Close(']');
  j.Close('}');
  j.out.push_back('\n');
  return j.out;
}

// Only the libraries' errors reach stderr while checking: their warnings
// (capacities, say) are told again, at their line, by the check itself.
void ErrorsOnlySink(zel::log::Level level, std::string_view text, void* user) noexcept {
  if (level == zel::log::Level::Error) zel::log::StderrSink(level, text, user);
}

void IgnoreNotice(void*, const char*, const char*) {}

// Checks `script` and, with `all`, every room reachable through navigators.
// Unused definitions of an included file are reported only when no checked
// room that reads the file uses them.
int Check(const char* script, bool all, bool json, const zel::room::RoomDevices& devices) {
  std::vector<std::string> queue{script};
  std::vector<std::string> seen{zel::files::ResolvePath(script)};
  std::vector<zel::room::Diagnostic> out;
  std::map<std::string, int> roomsReading;                        // included file -> rooms that read it
  std::map<std::pair<std::string, std::uint32_t>, int> unusedIn;  // (file, line) -> rooms leaving it unused
  std::map<std::pair<std::string, std::uint32_t>, zel::room::Diagnostic> unusedShared;
  Room recycled;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    zel::gy::PictureLoad pictures;  // the check reads the pictures the load decoded
    recycled = zel::room::LoadRoom(queue[next].c_str(), devices, std::move(recycled));
    zel::room::RoomCheck check = zel::room::CheckRoom(recycled);
    for (zel::room::Diagnostic& d : check.diagnostics) out.push_back(std::move(d));
    for (std::size_t f = 1; f < check.filesRead.size(); ++f) ++roomsReading[check.filesRead[f]];
    for (zel::room::UnusedDefinition& u : check.unused) {
      if (u.inRoomFile) {
        out.push_back(std::move(u.diagnostic));
        continue;
      }
      const auto key = std::make_pair(u.diagnostic.file, u.diagnostic.line);
      if (++unusedIn[key] == 1) unusedShared.emplace(key, std::move(u.diagnostic));
    }
    if (!all) break;
    for (const std::string& target : check.navigatorTargets) {
      if (!zel::files::CanOpenForReading(target)) continue;  // already an error of the navigator
      const std::string resolved = zel::files::ResolvePath(target);
      if (std::find(seen.begin(), seen.end(), resolved) != seen.end()) continue;
      seen.push_back(resolved);
      queue.push_back(target);
    }
  }
  // A file included by some rooms and also checked as a room of its own is
  // counted in both ways; the unused test then asks every reader.
  for (auto& [key, diagnostic] : unusedShared) {
    if (!all) break;  // one room alone cannot say what the other rooms of an include need
    const auto readers = roomsReading.find(key.first);
    if (readers == roomsReading.end() || unusedIn[key] >= readers->second) out.push_back(std::move(diagnostic));
  }
  std::stable_sort(out.begin(), out.end(), [](const zel::room::Diagnostic& a, const zel::room::Diagnostic& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  // Each room reports what its includes hold; a file shared by two rooms is told once.
  std::vector<std::string> lines;
  bool error = false;
  for (const zel::room::Diagnostic& d : out) {
    std::string line = json ? DiagnosticJson(d) : zel::room::DiagnosticLine(d) + "\n";
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
    error |= d.severity == zel::room::Severity::Error;
    lines.push_back(std::move(line));
  }
  for (const std::string& line : lines) std::fwrite(line.data(), 1, line.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  return error ? 1 : 0;
}

}  // namespace

namespace {

int NewCasino(zel::tools::CommandLine& line, const zel::tools::Parsed& parsed, bool optionsGiven) {
  if (optionsGiven) return line.UsageError("new takes no options");
  if (parsed.operands.size() != 2) return line.UsageError("new takes one DIR");
  std::string why;
  if (!zel::room_tool::WriteNewCasino(parsed.operands[1], why)) {
    std::fprintf(stderr, "zel-room: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

int Reference(zel::tools::CommandLine& line, const zel::tools::Parsed& parsed, bool optionsGiven) {
  if (parsed.operands.size() != 1 || optionsGiven) return line.UsageError("reference takes no options or operands");
  const std::string tables = zel::room::ReferenceTables();
  std::fwrite(tables.data(), 1, tables.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  std::string rootText;
  bool all = false;
  bool json = false;
  bool formatGiven = false;
  std::int64_t maxPixels = static_cast<std::int64_t>(zel::gy::kDefaultPictureBudget);
  zel::tools::CommandLine line(
      "zel-room", "dump|check [OPTION]... [SCRIPT]  or  new DIR  or  reference",
      "dump: loads SCRIPT (default scripts\\room.dsc) with the room loader onto a card, a viewport\n"
      "and a memory sound card, and prints the room's model as one JSON object.\n"
      "check: loads it the same way and prints what is wrong with it, one line each:\n"
      "FILE:LINE: error: MESSAGE or FILE:LINE: warning: MESSAGE (FILE relative to DIR); the status is 1\n"
      "when there is an error, 0 otherwise.\n"
      "new: writes a casino of one room into DIR (a table, an arrow, a jackpot meter and their\n"
      "pictures) to start from; it checks clean.\n"
      "reference: prints the tables of every definition the lobby reads (Markdown).");
  line.AddText("--root", "DIR", "read the room relative to DIR (default: the current directory)", rootText);
  line.AddInt("--max-pixels", "N", "decode at most N pixels of pictures for a room (default 67108864)", 1,
              std::int64_t{1} << 40, maxPixels);
  line.AddSwitch("--all", "check: also every room reachable through navigators", all);
  line.Add(zel::tools::Option{"--format", "text|json", "check: one line each as text (default) or as a JSON object",
                              [&](const char* value) -> std::string {
                                const std::string_view v = value != nullptr ? value : "";
                                if (v != "text" && v != "json") return "--format takes text or json";
                                json = v == "json";
                                formatGiven = true;
                                return "";
                              }});
  line.AddNotes(
      "dump: a script that cannot be read is noticed on stderr (\"Cannot read file: PATH\") and the room\n"
      "stays as far as it got; the status is still 0.\n"
      "check --format json prints file, written, line, severity, code, message and includedFrom.");
  const zel::tools::Parsed parsed = line.Parse(argc, argv);
  if (!parsed.run) return parsed.status;
  if (parsed.operands.empty()) return line.UsageError("no command (dump, check or new)");
  const std::string_view command = parsed.operands[0];
  if (command == "new") return NewCasino(line, parsed, all || formatGiven || !rootText.empty());
  if (command == "reference") return Reference(line, parsed, all || formatGiven || !rootText.empty());
  if (command != "dump" && command != "check") {
    return line.UsageError("unknown command '" + std::string(command) + "'");
  }
  zel::gy::SetPictureBudget(static_cast<std::uint64_t>(maxPixels));
  const bool check = command == "check";
  if (!check && (all || formatGiven)) return line.UsageError("--all and --format are options of check");
  const std::vector<const char*> operands(parsed.operands.begin() + 1, parsed.operands.end());
  const char* root = rootText.empty() ? nullptr : rootText.c_str();
  if (operands.size() > 1) return line.UsageError(std::string(command) + " takes at most one SCRIPT");
  const char* script = operands.empty() ? "scripts\\room.dsc" : operands[0];
  if (root != nullptr && ::chdir(root) != 0) {
    std::fprintf(stderr, "zel-room: cannot enter %s: %s\n", root, std::strerror(errno));
    return 1;
  }

  CGyEngine::Init(0);
  auto card = std::make_unique<CGyCard>();
  auto viewport = std::make_unique<CGyViewport>(card.get());
  viewport->Create(kLobbyWidth, kLobbyHeight, 0);
  auto soundCard = std::make_unique<CMemorySoundCard>();

  // The script reader's own report: the notice on stderr.
  SetNoticeHook(nullptr, nullptr);
  zel::room::RoomDevices devices;
  devices.card = card.get();
  devices.soundCard = soundCard.get();
  devices.viewport = viewport.get();
  if (check) {
    // The check tells each problem once, at its line.
    zel::log::SetSink(&ErrorsOnlySink, nullptr);
    SetNoticeHook(&IgnoreNotice, nullptr);
    devices.logDiagnostics = false;
    return Check(script, all, json, devices);
  }
  const std::string out = DumpRoom(zel::room::LoadRoom(script, devices));

  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return zel::tools::GuardedMain("zel-room", &Main, argc, argv); }
