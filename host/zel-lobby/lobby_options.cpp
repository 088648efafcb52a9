/*
 * Turns zel-lobby's arguments into a LobbyOptions, and that into the zel_options the C API takes.
 * ParseLobbyOptions fills one option table from the five Add functions, each entry bound to the
 * variable it writes, then parses, checks what the table cannot, and makes file paths absolute. It
 * therefore has to run while the process is still in the folder the user started it from.
 * LobbyOptionsFor copies numbers but only points at text, and settles which casino is shown.
 */
#include "host/zel-lobby/lobby_options.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace zel::host {

namespace {

constexpr double kQuietestVolume = -100;  // and below: silence
constexpr double kLoudestVolume = 0;      // the card never amplifies

// Exact values only: other fractions blur every pixel for no gain.
std::string ReadScale(std::string_view text, double& scale) {
  // The first pair spells out its type so that the braces after it can be read as the same pair.
  // The value 0 for auto is no real factor: it leaves the scale to the display's DPI.
  for (const auto& [name, value] :
       {std::pair<std::string_view, double>{"auto", 0}, {"1", 1}, {"1.5", 1.5}, {"2", 2}, {"3", 3}}) {
    // The text is compared, not its numeric value, so "1.0" and "2x" are refused although "1" and
    // "2" pass.
    if (text == name) {
      scale = value;
      return "";
    }
  }
  // A reader gives an empty string for success and the reason otherwise. On this path the scale
  // keeps the value it had.
  return "'" + std::string(text) + "' is not one of auto, 1, 1.5, 2, 3";
}

// Two or three letters.
std::string ReadLanguage(std::string_view code, std::string& lang) {
  // The letters are listed rather than tested with isalpha, so the C locale has no say. "de" and
  // "DEU" pass; "d", "de_DE" and an empty code fail.
  const bool letters =
      code.size() >= 2 && code.size() <= 3 &&
      code.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
  if (!letters) return "'" + std::string(code) + "' is not a language code (two or three letters)";
  // The code is kept as typed, upper or lower case.
  lang = std::string(code);
  return "";
}

// The options in the order --help lists them, a group each.
void AddStartOptions(zel::tools::CommandLine& line, LobbyOptions& options, std::int64_t& game, std::int64_t& seed) {
  line.AddText("--root", "DIR", "the casino's folder, holding scripts\\room.dsc (default: the demo casino)",
               options.root);
  line.AddInt("--game", "N",
              "the game number the host passes to InitGame to make the lobby active,\n"
              "at start and after a started game ends; 1 to 99 (0 would rest the lobby).\n"
              "The lobby only tells active from resting: every N shows the same room.",
              1, 99, game);
  line.AddText("--command", "TEXT", "the context's command text at start (default: empty)", options.command);
  // The upper bound is the largest 32-bit unsigned value, so the seed fits its field when it is
  // narrowed after the parse.
  line.AddInt("--seed", "N", "the local casino's random seed, 0 to 4294967295 (default: 1)", 0, 4294967295LL, seed);
  line.AddNumber("--rate", "R", "how fast the local casino's players come and go, 0.01 to 100 (default: 1)", 0.01, 100,
                 options.rate);
}

void AddSoundAndWindowOptions(zel::tools::CommandLine& line, LobbyOptions& options) {
  line.AddSwitch("--mute", "start with the sound off and open no sound device", options.mute);
  // The reader holds a reference to the options, so the table must not be parsed after they are
  // gone.
  line.Add({"--scale", "S",
            "window pixels per lobby pixel: auto (from the display's DPI, the default),\n1, 1.5, 2 or 3",
            [&options](const char* value) { return ReadScale(value, options.scale); }});
  line.AddText("--snapshot-dir", "DIR", "where S saves zel-lobby-N.png (default: the current directory)",
               options.snapshotDir);
  // The three volumes share one pair of limits, the same -100 to 0 dB that the volume keys keep to
  // while the lobby runs.
  line.AddNumber("--music-volume", "DB", "music volume in dB, -100 (silent) to 0 (default: 0)", kQuietestVolume,
                 kLoudestVolume, options.musicVolume);
  line.AddNumber("--ambient-volume", "DB", "ambient sound volume in dB, -100 to 0 (default: 0)", kQuietestVolume,
                 kLoudestVolume, options.ambientVolume);
  line.AddNumber("--effects-volume", "DB", "effects (the animations' sounds) volume in dB, -100 to 0 (default: 0)",
                 kQuietestVolume, kLoudestVolume, options.effectsVolume);
}

void AddBehaviourOptions(zel::tools::CommandLine& line, LobbyOptions& options, std::int64_t& quitAfter) {
  // The range ends at 24 hours. The default of -1 (run until closed) lies outside it, so it can
  // only come from leaving the option out, and a typed 0 stays distinct from it.
  line.AddInt("--quit-after", "MS", "quit after MS milliseconds (for tests and measurements)", 0, 86400000, quitAfter);
  line.AddSwitch("--watch",
                 "reload the room shown when a file under the root changes (scripts, pictures,\n"
                 "sounds); a script with errors leaves the last good room, the errors on stderr",
                 options.watch);
  line.AddSwitch("--overlay", "start with the hit-area overlay shown: what a click will hit, outlined (F2)",
                 options.hitOverlay);
  line.Add({"--lang", "CODE",
            "the language of the lobby's texts, e.g. de or en (default: from LC_ALL,\n"
            "LC_MESSAGES or LANG); a text the language lacks is shown in English",
            [&options](const char* value) { return ReadLanguage(value, options.lang); }});
  line.AddSwitch("--speak",
                 "speak the name and description of each item the keyboard focus reaches\n"
                 "(through speech-dispatcher, when it is installed)",
                 options.speak);
  line.AddSwitch("--reduced-motion",
                 "animations hold their first frame with their sounds silent, jackpot meters jump\n"
                 "to their amounts and sound fades end at once",
                 options.reducedMotion);
  line.AddSwitch("--timing", "print the first frame's time and the frame rate on stderr at the end", options.timing);
}

void AddPlayerOptions(zel::tools::CommandLine& line, LobbyOptions& options, std::int64_t& seatAlert) {
  line.AddText("--favourites", "FILE",
               "keep the favourite tables (starred in the finder or a dialog) in FILE\n"
               "(default: ZEL_FAVOURITES, else $XDG_CONFIG_HOME/zel/favourites, else\n"
               "~/.config/zel/favourites)",
               options.favourites);
  // The field's default of 0 cannot be typed here, which keeps it free to mean the library's own
  // waiting time.
  line.AddInt("--seat-alert-time", "SECONDS",
              "how long a seat alert at a full table waits for a free seat, 1 to 86400\n(default: 600)", 1, 86400,
              seatAlert);
}

void AddCasinoOptions(zel::tools::CommandLine& line, LobbyOptions& options) {
  line.AddText("--casino", "URL",
               "show the casino served over NATS at URL (several separated by commas)\n"
               "instead of the local one; also ZEL_CASINO=SETTINGS_FILE",
               options.casinoUrl);
  line.AddText("--casino-name", "NAME", "the casino's bucket (default: zel_demo)", options.casinoName);
  line.AddText("--casino-creds", "FILE", "the lobby's credentials file", options.casinoCreds);
  line.AddText("--casino-ca", "FILE", "trust only this CA for the casino's TLS", options.casinoCa);
  line.AddText("--casino-settings", "FILE",
               "show the casino a settings file describes (servers, bucket, credentials,\n"
               "CA, inbox prefix...), as ZEL_CASINO=FILE does; not with --casino",
               options.casinoSettings);
  // The cast comes before the shift because 1 << 40 does not fit an int. As with the seat alert,
  // the default of 0 is below the range and means the library's budget.
  line.AddInt("--max-pixels", "N",
              "decode at most N pixels of pictures for the room; a picture beyond is left\n"
              "out and named on stderr (default 67108864)",
              1, std::int64_t{1} << 40, options.maxPixels);
}

}  // namespace

zel::tools::Parsed ParseLobbyOptions(int argc, const char* const* argv, LobbyOptions& options) {
  zel::tools::CommandLine line("zel-lobby", "[OPTION]...",
                               "Shows the lobby in a window, as a casino client would embed it, on the built-in local\n"
                               "casino. Every StartGame is printed on stdout as one line:\n"
                               "  StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3");
  // The table reads whole numbers into 64-bit variables, while these fields are narrower. Each
  // local starts from its field, so an option not given comes back with its default: a seed of 1
  // is still 1 after the parse.
  std::int64_t game = options.game, seed = options.seed, quitAfter = options.quitAfterMs;
  std::int64_t seatAlert = options.seatAlertSeconds;
  AddStartOptions(line, options, game, seed);
  AddSoundAndWindowOptions(line, options);
  AddBehaviourOptions(line, options, quitAfter);
  AddPlayerOptions(line, options, seatAlert);
  AddCasinoOptions(line, options);
  line.AddNotes(
      "Keys: Ctrl+Q quits; M switches the sound off and on; S saves a snapshot of the lobby at\n"
      "its own size; F2 shows or hides the hit-area overlay. Tab, Shift+Tab, the arrows, Enter, Space, Escape and the "
      "digits go to the\n"
      "lobby: they move the focus over its tables, arrows, seats and buttons and press them.\n"
      "F5/F6 turn the music down/up, F7/F8 the ambience, F9/F10 the effects (3 dB a step).\n"
      "The window can be resized: the lobby keeps its shape, with bars.\n"
      "Without a display zel-lobby exits with status 1: zel-session plays the lobby headless.");
  // The table writes through references to the options and to the locals above, so all of them
  // must still exist here.
  zel::tools::Parsed parsed = line.Parse(argc, argv);
  // The lobby takes options only. The checks from here on are made only while the parse still says
  // run, so one bad command line gets one complaint.
  if (parsed.run && !parsed.operands.empty()) {
    parsed.run = false;
    parsed.status = line.UsageError("unexpected operand '" + std::string(parsed.operands[0]) + "'");
  }
  // Only the two options clash. ZEL_CASINO set in the environment beside either one is no error,
  // since LobbyOptionsFor ranks it below both.
  if (parsed.run && !options.casinoUrl.empty() && !options.casinoSettings.empty()) {
    parsed.run = false;
    parsed.status = line.UsageError("--casino and --casino-settings name two casinos; give one");
  }
  // The ranges in the table make these casts lossless; a range widened there needs a wider field
  // here.
  options.game = static_cast<int>(game);
  options.seed = static_cast<std::uint32_t>(seed);
  options.quitAfterMs = static_cast<long>(quitAfter);
  options.seatAlertSeconds = static_cast<int>(seatAlert);
  // Relative to where the lobby was started, not to --root, which it enters.
  for (std::string* path : {&options.casinoCreds, &options.casinoCa, &options.casinoSettings, &options.favourites}) {
    std::error_code error;
    // An empty path stays empty because that is how LobbyOptionsFor knows the option was not
    // given. Started in /home/a, "../keys/b" becomes "/home/keys/b".
    if (!path->empty()) *path = std::filesystem::absolute(*path, error).lexically_normal().string();
  }
  return parsed;
}

zel_options LobbyOptionsFor(const LobbyOptions& options) {
  zel_options lobby;
  // The defaults go in first: called later, this would wipe what is set below.
  zel_options_init(&lobby);
  lobby.casino_root = options.root.c_str();
  lobby.command_text = options.command.c_str();
  lobby.game = options.game;
  lobby.local_seed = options.seed;
  lobby.local_rate = options.rate;
  // The casino is chosen in the order --casino, --casino-settings, ZEL_CASINO, and with none of
  // them the casino set by zel_options_init stays. An empty ZEL_CASINO counts as unset.
  const char* settings = std::getenv("ZEL_CASINO");
  if (!options.casinoUrl.empty()) {
    lobby.casino = ZEL_CASINO_NATS;
    lobby.nats_servers = options.casinoUrl.c_str();
    lobby.nats_casino = options.casinoName.c_str();
    // Options left out go over as null, not as an empty file name. The bucket needs no such test,
    // as it has a default name.
    lobby.nats_credentials = options.casinoCreds.empty() ? nullptr : options.casinoCreds.c_str();
    lobby.nats_ca = options.casinoCa.empty() ? nullptr : options.casinoCa.c_str();
  } else if (!options.casinoSettings.empty()) {
    lobby.casino = ZEL_CASINO_NATS;
    // Only the settings file is passed on here; the name, credentials and CA options count only
    // together with --casino.
    lobby.nats_settings = options.casinoSettings.c_str();
  } else if (settings != nullptr && settings[0] != '\0') {
    lobby.casino = ZEL_CASINO_NATS;
    lobby.nats_settings = settings;
  }
  // --mute opens no device at all.
  lobby.sound_card = options.mute ? 0 : 1;
  lobby.music_volume = options.musicVolume;
  lobby.ambient_volume = options.ambientVolume;
  lobby.effects_volume = options.effectsVolume;
  lobby.language = options.lang.empty() ? nullptr : options.lang.c_str();
  lobby.reduced_motion = options.reducedMotion ? 1 : 0;
  lobby.hit_overlay = options.hitOverlay ? 1 : 0;
  // Every message of the libraries, as the tools print them.
  lobby.log_level = ZEL_LOG_INFO;
  lobby.max_pixels = options.maxPixels;
  lobby.favourites_file = options.favourites.empty() ? nullptr : options.favourites.c_str();
  lobby.seat_alert_seconds = options.seatAlertSeconds;
  return lobby;
}

}  // namespace zel::host
