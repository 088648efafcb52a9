// The browser's side of the C API: one lobby per page, its events handed to
// the page's script, its frame and popup converted to the canvas's RGBA bytes,
// its sound pulled for Web Audio, and a casino the page feeds (the NATS
// WebSocket bridge, or fixed answers) as the communications component.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/zel/zel.h"
#include "platform/comm/fixed_component.h"
#include "platform/text/messages.h"
#include "web/web_nats.h"

namespace {

// The page's zel.js receives every event as plain numbers and two texts.
// clang-format off
EM_JS(void, DeliverEvent, (int type, int game, int value, const char* text, const char* detail,
                           int x, int y, int w, int h), {
  if (Module.onLobbyEvent) {
    Module.onLobbyEvent({type, game, value, text: UTF8ToString(text), detail: UTF8ToString(detail),
                         rect: {x, y, w, h}});
  }
});
// clang-format on

void OnEvent(void*, const zel_event* event) {
  DeliverEvent(event->type, event->game, event->value, event->text, event->detail, event->rect.x, event->rect.y,
               event->rect.w, event->rect.h);
}

constexpr int kWidth = ZEL_FRAME_WIDTH;
constexpr int kHeight = ZEL_FRAME_HEIGHT;
constexpr int kMaxDamage = 16;

struct WebLobby {
  zel_lobby* lobby = nullptr;
  std::shared_ptr<zel::comm::FixedCommState> feed;
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kWidth * kHeight);
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kWidth * kHeight * 4);
  std::vector<std::uint32_t> popup;
  std::vector<std::uint8_t> popupRgba;
  std::vector<float> sound;
  int soundRate = 48000;
  std::string registeredTables;
};

WebLobby* g_web = nullptr;
// The texts, for the page's life: what the component library's start does on the desktop.
zel::text::MessageLibrary g_messages;
// The page's casino, made before the lobby so that it can hold answers at start.
std::shared_ptr<zel::comm::FixedCommState> g_feed;

// XRGB (or premultiplied ARGB made opaque) to the canvas's R, G, B, A bytes.
void ToRgba(const std::uint32_t* from, std::uint8_t* to, int stride, const zel_rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint32_t* in = from + static_cast<std::size_t>(y) * stride;
    std::uint8_t* out = to + static_cast<std::size_t>(y) * stride * 4;
    for (int x = r.x; x < r.x + r.w; ++x) {
      const std::uint32_t p = in[x];
      out[4 * x] = static_cast<std::uint8_t>(p >> 16);
      out[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<std::uint8_t>(p);
      out[4 * x + 3] = 0xFF;
    }
  }
}

std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

}  // namespace

extern "C" {

// Creates the lobby on the casino folder `root` of the virtual file system.
// casino: ZEL_CASINO_LOCAL, ZEL_CASINO_NONE, ZEL_CASINO_NATS for a casino
// the page feeds (zel_web_feed_*), or kPageNatsCasino for the live casino the
// page's NATS client carries (zel_web_nats_*). Returns a ZEL_* code.
EMSCRIPTEN_KEEPALIVE int zel_web_create(const char* root, int casino, const char* language, int soundRate,
                                        double startMs) {
  if (g_web != nullptr) return ZEL_E_BUSY;
  if (zel::text::GetMessageSource() == nullptr && g_messages.Load()) {
    (void)g_messages.SelectLanguage(zel::text::PreferredLanguage());
    zel::text::SetMessageSource(&g_messages);
  }
  auto web = std::make_unique<WebLobby>();
  zel_options options;
  zel_options_init(&options);
  options.casino_root = root;
  options.casino = casino;
  options.language = language;
  options.sound_rate = soundRate;
  options.start_ms = static_cast<std::int64_t>(startMs);
  options.on_event = &OnEvent;
  web->soundRate = soundRate;
  if (casino == zel::web::kPageNatsCasino) {
    zel::web::RegisterPageCasino();
    options.casino = ZEL_CASINO_NATS;
    options.nats_servers = "page";
  } else if (casino == ZEL_CASINO_NATS) {
    // The page's casino: answers and events arrive from its script.
    if (!g_feed) g_feed = std::make_shared<zel::comm::FixedCommState>();
    web->feed = std::exchange(g_feed, nullptr);
    zel::comm::RegisterFixedComponent(web->feed);
    options.nats_servers = "page";
  }
  g_feed.reset();
  const int result = zel_lobby_create(&options, &web->lobby);
  if (result != ZEL_OK) return result;
  g_web = web.release();
  return ZEL_OK;
}

EMSCRIPTEN_KEEPALIVE void zel_web_destroy() {
  if (g_web == nullptr) return;
  zel::web::ForgetPageCasino();
  zel_lobby_destroy(g_web->lobby);
  delete g_web;
  g_web = nullptr;
}

EMSCRIPTEN_KEEPALIVE double zel_web_process(double nowMs) {
  if (g_web == nullptr) return -1;
  const auto next = static_cast<double>(zel_lobby_process(g_web->lobby, static_cast<std::int64_t>(nowMs)));
  if (g_web->feed) {
    // Only the tables registered last matter to the page; the call log would grow for as long as the page runs.
    for (const zel::comm::FixedCall& call : g_web->feed->calls) {
      if (call.method == "RegisterTables" && !call.args.empty()) g_web->registeredTables = call.args.front();
    }
    g_web->feed->calls.clear();
  }
  return next;
}

EMSCRIPTEN_KEEPALIVE int zel_web_pointer(int kind, int x, int y) {
  return g_web != nullptr ? zel_lobby_pointer(g_web->lobby, kind, x, y) : ZEL_E_ARGUMENT;
}

EMSCRIPTEN_KEEPALIVE int zel_web_key(int key, int mods) {
  return g_web != nullptr ? zel_lobby_key(g_web->lobby, key, mods) : ZEL_E_ARGUMENT;
}

EMSCRIPTEN_KEEPALIVE int zel_web_activate(int game) {
  return g_web != nullptr ? zel_lobby_activate(g_web->lobby, game) : ZEL_E_ARGUMENT;
}

EMSCRIPTEN_KEEPALIVE int zel_web_rest() { return g_web != nullptr ? zel_lobby_rest(g_web->lobby) : ZEL_E_ARGUMENT; }

EMSCRIPTEN_KEEPALIVE int zel_web_set_sound(int enabled) {
  return g_web != nullptr ? zel_lobby_set_sound(g_web->lobby, enabled) : ZEL_E_ARGUMENT;
}

EMSCRIPTEN_KEEPALIVE int zel_web_sound() { return g_web != nullptr ? zel_lobby_sound(g_web->lobby) : 0; }

EMSCRIPTEN_KEEPALIVE int zel_web_set_focused(int focused) {
  return g_web != nullptr ? zel_lobby_set_focused(g_web->lobby, focused) : ZEL_E_ARGUMENT;
}

EMSCRIPTEN_KEEPALIVE int zel_web_cursor() { return g_web != nullptr ? zel_lobby_cursor(g_web->lobby) : 0; }

// Brings the RGBA copy of the frame up to date (only the damaged rectangles
// are converted) and returns it: kWidth * kHeight * 4 bytes.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zel_web_render() {
  if (g_web == nullptr) return nullptr;
  zel_rect damage[kMaxDamage];
  int count = 0;
  if (zel_lobby_render(g_web->lobby, g_web->frame.data(), kWidth * 4, damage, kMaxDamage, &count) != ZEL_OK) {
    return nullptr;
  }
  for (int i = 0; i < count; ++i) ToRgba(g_web->frame.data(), g_web->rgba.data(), kWidth, damage[i]);
  return g_web->rgba.data();
}

// The popup's rectangle into out[0..3] and its RGBA pixels (w * h * 4 bytes),
// or null while it is hidden.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zel_web_popup(int* out) {
  if (g_web == nullptr) return nullptr;
  zel_rect r{};
  if (zel_lobby_popup(g_web->lobby, &r) != 1 || r.w <= 0 || r.h <= 0) return nullptr;
  g_web->popup.assign(static_cast<std::size_t>(r.w) * r.h, 0);
  if (zel_lobby_render_popup(g_web->lobby, g_web->popup.data(), r.w * 4, r.w, r.h) != ZEL_OK) return nullptr;
  g_web->popupRgba.resize(g_web->popup.size() * 4);
  ToRgba(g_web->popup.data(), g_web->popupRgba.data(), r.w, zel_rect{0, 0, r.w, r.h});
  out[0] = r.x;
  out[1] = r.y;
  out[2] = r.w;
  out[3] = r.h;
  return g_web->popupRgba.data();
}

// The next `frames` of stereo sound, interleaved, at the rate given at creation.
EMSCRIPTEN_KEEPALIVE float* zel_web_mix(int frames) {
  if (g_web == nullptr || frames <= 0 || frames > 65536) return nullptr;
  g_web->sound.resize(static_cast<std::size_t>(frames) * 2);
  zel_lobby_mix(g_web->lobby, g_web->sound.data(), frames, g_web->soundRate, 2);
  return g_web->sound.data();
}

// The page's casino: answers to GetUsers (by table list, "*" the default) and
// GetTableInfo (by table, "*" the default), and its two events.
// Before zel_web_create, the answers go to the casino the next lobby starts with.
EMSCRIPTEN_KEEPALIVE int zel_web_feed_answer(int users, const char* key, const char* text) {
  if (g_web == nullptr && !g_feed) g_feed = std::make_shared<zel::comm::FixedCommState>();
  if (g_web != nullptr && !g_web->feed) return ZEL_E_STATE;
  zel::comm::FixedCommState& feed = g_web != nullptr ? *g_web->feed : *g_feed;
  const std::string k = Text(key);
  if (users != 0) {
    (k == "*" ? feed.defaultUsers : feed.users[k]) = Text(text);
  } else {
    (k == "*" ? feed.defaultTableInfo : feed.tableInfo[k]) = Text(text);
  }
  return ZEL_OK;
}

EMSCRIPTEN_KEEPALIVE int zel_web_feed_event(int jackpots, const char* text) {
  if (g_web == nullptr || !g_web->feed) return ZEL_E_STATE;
  const bool fired = jackpots != 0 ? g_web->feed->FireJackpotsUpdated(text) : g_web->feed->FireTablesUpdated(text);
  return fired ? ZEL_OK : ZEL_E_STATE;
}

// The tables the lobby registered last, "" before any.
EMSCRIPTEN_KEEPALIVE const char* zel_web_feed_tables() {
  return g_web != nullptr ? g_web->registeredTables.c_str() : "";
}

// What the lobby knows of its casino's link (zel_lobby_status) as a JSON object.
EMSCRIPTEN_KEEPALIVE const char* zel_web_status() {
  static std::string text;
  zel_status status{};
  status.size = sizeof status;
  if (g_web == nullptr || zel_lobby_status(g_web->lobby, &status) != ZEL_OK) return "{}";
  text = zel::web::StatusJson(status);
  return text.c_str();
}

}  // extern "C"
