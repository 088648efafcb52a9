/*
 * Turns the host's C options record into checked settings that own their strings, and fills such
 * records with defaults for the host. The record's leading size and version fields let hosts built
 * with a shorter or longer header work: just the bytes both sides know are copied over a full set
 * of defaults. Both init functions and ReadSettings start from FillDefaults, so a field the host
 * leaves alone and a field its header lacks get the same value.
 */
#include "control/capi/lobby_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zel::capi {
namespace {

void FillDefaults(zel_options& options) {
  options = zel_options{};
  options.size = sizeof options;
  options.api_major = ZEL_API_VERSION_MAJOR;
  options.api_minor = ZEL_API_VERSION_MINOR;
  options.game = 1;
  options.casino = ZEL_CASINO_LOCAL;
  options.local_seed = 1;
  options.local_rate = 1.0;
  options.sound_card = 1;
  options.sound_enabled = 1;
  options.sound_rate = 44100;
  options.log_level = ZEL_LOG_WARNING;
}

// Only a null pointer selects the fallback; an empty string from the host stays empty.
std::string Text(const char* text, const char* fallback = "") { return text != nullptr ? text : fallback; }

bool InRangeNumber(double value, double low, double high) { return value >= low && value <= high; }  // false for NaN

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// A day; the lobby's tick count compares times within half its 32-bit range.
constexpr int kMaxSeatAlertSeconds = 86400;
constexpr std::uint32_t kDefaultSeatAlertMs = 600000;

}  // namespace

int ReadSettings(const zel_options& given, LobbySettings& s) {
  // The size is tested before the version is read, because a shorter record might not contain the
  // version fields at all.
  if (given.size < offsetof(zel_options, api_minor) + sizeof given.api_minor) return ZEL_E_OPTIONS;
  if (given.api_major != ZEL_API_VERSION_MAJOR) return ZEL_E_VERSION;
  // What an older header's record lacks keeps the defaults; a newer one's extra fields are not read.
  zel_options o;
  FillDefaults(o);
  // Copying `given` as a whole struct would read past the end of a shorter record.
  std::memcpy(static_cast<void*>(&o), &given, std::min(given.size, sizeof o));
  // The checks run on the merged record, so defaulted fields pass through them too. Nothing is
  // clamped: one value out of range refuses the whole record.
  const bool inRange = InRange(o.game, 1, 32767) && InRange(o.casino, ZEL_CASINO_LOCAL, ZEL_CASINO_NATS) &&
                       InRangeNumber(o.local_rate, 0.01, 100) && InRange(o.sound_rate, 8000, 192000) &&
                       InRangeNumber(o.music_volume, -100, 0) && InRangeNumber(o.ambient_volume, -100, 0) &&
                       InRangeNumber(o.effects_volume, -100, 0) && InRange(o.log_level, ZEL_LOG_INFO, ZEL_LOG_NONE) &&
                       o.max_pixels >= 0 && InRange(o.seat_alert_seconds, 0, kMaxSeatAlertSeconds);
  if (!inRange) return ZEL_E_OPTIONS;
  s.casinoRoot = Text(o.casino_root);
  s.commandText = Text(o.command_text);
  s.game = o.game;
  s.casino = o.casino;
  s.localSeed = o.local_seed;
  s.localRate = o.local_rate;
  s.localData = Text(o.local_data, "data/casino.txt");
  s.natsServers = Text(o.nats_servers);
  s.natsCasino = Text(o.nats_casino, "zel_demo");
  s.natsCredentials = Text(o.nats_credentials);
  s.natsCa = Text(o.nats_ca);
  s.natsSettings = Text(o.nats_settings);
  // By now `s` is partly filled, so a caller must not use it unless the result is ZEL_OK.
  if (s.casino == ZEL_CASINO_NATS && s.natsServers.empty() && s.natsSettings.empty()) return ZEL_E_OPTIONS;
  s.soundCard = o.sound_card != 0;
  s.soundEnabled = o.sound_enabled != 0;
  s.soundRate = o.sound_rate;
  s.musicVolume = o.music_volume;
  s.ambientVolume = o.ambient_volume;
  s.effectsVolume = o.effects_volume;
  s.language = Text(o.language);
  s.reducedMotion = o.reduced_motion != 0;
  s.hitOverlay = o.hit_overlay != 0;
  s.logLevel = o.log_level;
  s.startMs = o.start_ms;
  s.maxPixels = o.max_pixels;
  s.favouritesFile = Text(o.favourites_file);
  // Zero selects the default of 600000 ms; 90 seconds become 90000. The largest accepted value
  // gives 86400000, well within 32 bits.
  s.seatAlertMs =
      o.seat_alert_seconds == 0 ? kDefaultSeatAlertMs : static_cast<std::uint32_t>(o.seat_alert_seconds) * 1000u;
  s.onEvent = o.on_event;
  s.user = o.user;
  s.wake = o.wake;
  return ZEL_OK;
}

}  // namespace zel::capi

extern "C" void zel_options_init_for(zel_options* options, uint32_t header_version, size_t header_size) {
  // A record is a few hundred bytes; a size far beyond is not one.
  constexpr std::size_t kLargestPlausible = 65536;
  if (options == nullptr || header_size < sizeof options->size || header_size > kLargestPlausible) return;
  zel_options defaults;
  zel::capi::FillDefaults(defaults);
  // The caller's own size and version replace the library's, so that ReadSettings later reads no
  // more than the caller's record holds. A header_version of 0x00010002 splits into major 1 and
  // minor 2.
  defaults.size = header_size;
  defaults.api_major = static_cast<int>(header_version >> 16);
  defaults.api_minor = static_cast<int>(header_version & 0xFFFFu);
  // A newer header's fields beyond ours start as zero; an older header's record ends earlier.
  std::memset(static_cast<void*>(options), 0, header_size);
  // The smaller size bounds the copy, so nothing is written past the end of a shorter record.
  std::memcpy(static_cast<void*>(options), &defaults, std::min(header_size, sizeof defaults));
}

// The function itself, not the header's macro of the same name.
extern "C" void(zel_options_init)(zel_options* options) {
  if (options != nullptr) zel::capi::FillDefaults(*options);
}
