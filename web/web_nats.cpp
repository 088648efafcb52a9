// The calls through which nats-bridge.js hands the lobby what the casino's
// server said: changes as they come, resynchronising reads, the connection
// going and coming back, and a tick each second for the feed's heartbeat.
#include "web/web_nats.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comm/comm_component.h"
#include "web/page_casino.h"

namespace {

// clang-format off
EM_JS(void, TellTablesChanged, (), {
  if (Module.onCasinoTables) Module.onCasinoTables();
});
// clang-format on

zel::web::PageCasinoSettings g_settings;
zel::web::PageCasino* g_casino = nullptr;
std::string g_answer;  // the text the last call returned, valid until the next one

std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

std::string_view Bytes(const char* data, int length) {
  return data != nullptr && length > 0 ? std::string_view(data, static_cast<std::size_t>(length)) : std::string_view();
}

// Revisions reach the page as JavaScript numbers; anything else is no revision.
std::uint64_t Revision(double value) {
  return value >= 1 && value < 9007199254740992.0 ? static_cast<std::uint64_t>(value) : 0;
}

const char* Lines(const std::vector<std::string>& keys) {
  g_answer.clear();
  for (const std::string& key : keys) (g_answer += key) += '\n';
  return g_answer.c_str();
}

}  // namespace

namespace zel::web {

void RegisterPageCasino() {
  zel::comm::RegisterComponentClass(zel::comm::kCommClassId, []() -> std::unique_ptr<zel::comm::CommComponent> {
    auto component = std::make_unique<PageCasino>(g_settings, [] { TellTablesChanged(); });
    PageCasino* self = component.get();
    component->SetOnGone([self] {
      if (g_casino == self) g_casino = nullptr;
    });
    g_casino = self;
    return component;
  });
}

void ForgetPageCasino() { g_casino = nullptr; }

std::string StatusJson(const zel_status& status) {
  nlohmann::json out = {{"networked", status.networked != 0},
                        {"connected", status.connected != 0},
                        {"stale", status.stale != 0},
                        {"lastUpdateAgeMs", status.last_update_age_ms},
                        {"valuesRefused", status.values_refused},
                        {"server", status.server},
                        {"lastError", status.last_error}};
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zel::web

extern "C" {

// The casino's name (its bucket), the server as shown (no credentials), and
// the seconds after which a quiet heartbeat marks the floor; for the next lobby.
EMSCRIPTEN_KEEPALIVE void zel_web_nats_setup(const char* casino, const char* server, int staleAfterSeconds) {
  g_settings.casino = Text(casino);
  g_settings.server = Text(server);
  if (staleAfterSeconds > 0) g_settings.staleAfterSeconds = staleAfterSeconds;
}

// The ids the lobby watches, tab-separated.
EMSCRIPTEN_KEEPALIVE const char* zel_web_nats_tables() {
  g_answer.clear();
  if (g_casino == nullptr) return "";
  for (std::int32_t id : g_casino->Registered()) {
    if (!g_answer.empty()) g_answer += '\t';
    g_answer += std::to_string(id);
  }
  return g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void zel_web_nats_entry(const char* key, const char* data, int length, double revision,
                                             int deleted) {
  if (g_casino != nullptr) g_casino->ApplyEntry(Text(key), Bytes(data, length), Revision(revision), deleted != 0);
}

// The keys a read starts from, one a line.
EMSCRIPTEN_KEEPALIVE const char* zel_web_nats_begin_read() {
  return g_casino != nullptr ? Lines(g_casino->BeginRead()) : "";
}

// `jackpotKeys`: the stream's jackpot keys, one a line. Answers every key to read, one a line.
EMSCRIPTEN_KEEPALIVE const char* zel_web_nats_stream_read(const char* created, double lastSeq,
                                                          const char* jackpotKeys) {
  if (g_casino == nullptr) return "";
  std::vector<std::string> keys;
  std::string_view rest = jackpotKeys != nullptr ? jackpotKeys : "";
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end != 0) keys.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::uint64_t last = lastSeq >= 0 && lastSeq < 9007199254740992.0 ? static_cast<std::uint64_t>(lastSeq) : 0;
  return Lines(g_casino->StreamRead(Text(created), last, keys));
}

EMSCRIPTEN_KEEPALIVE void zel_web_nats_read_value(int index, const char* data, int length, double revision,
                                                  int deleted) {
  if (g_casino != nullptr && index >= 0)
    g_casino->ReadValue(static_cast<std::size_t>(index), Bytes(data, length), Revision(revision), deleted != 0);
}

// 1: read and applied (the lobby is told it is connected); 0: the server holds
// a new stream, read again; -1: no casino.
EMSCRIPTEN_KEEPALIVE int zel_web_nats_end_read() {
  if (g_casino == nullptr) return -1;
  return g_casino->EndRead() == zel::web::ReadEnd::Done ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zel_web_nats_connection(int up, const char* server) {
  if (g_casino == nullptr) return;
  if (server != nullptr && *server != '\0') g_casino->SetServer(server);
  g_casino->SetConnection(up != 0);
}

EMSCRIPTEN_KEEPALIVE void zel_web_nats_error(const char* error) {
  if (g_casino != nullptr) g_casino->NoteError(Text(error));
}

// Tells the lobby what changed; with `tick` also judges the heartbeat (once a second).
EMSCRIPTEN_KEEPALIVE void zel_web_nats_deliver(int tick) {
  if (g_casino == nullptr) return;
  if (tick != 0) g_casino->CheckHeartbeat(zel::web::PageCasino::Clock::now());
  g_casino->Deliver();
}

}  // extern "C"
