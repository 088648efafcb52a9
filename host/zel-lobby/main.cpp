// zel-lobby: the reference host. Shows the lobby in a real window on its
// built-in demo casino, as a host casino client would embed it.
//
//   zel-lobby [OPTION]...      (zel-lobby --help lists them and the keys)
//
// Every StartGame is printed on stdout as one line:
//   StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <dlfcn.h>

#include "host/common/file_watch.h"
#include "host/common/guarded_main.h"
#include "host/common/install_paths.h"
#include "host/sdl/sdl_sound_card.h"
#include "host/sdl/sdl_window_services.h"
#include "host/sdl/volume_keys.h"
#include "host/zel-lobby/display_scale.h"
#include "host/zel-lobby/focus_speech.h"
#include "host/zel-lobby/lobby_options.h"
#include "host/zel-lobby/lobby_window.h"
#include "host/zel-lobby/snapshot_names.h"
#include "host/zel-lobby/video_driver.h"
#include "include/zel/host_context.h"
#include "include/zel/lobby_client.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/comm/local_casino.h"
#include "platform/gy/gy.h"
#include "platform/log/log.h"
#include "platform/text/messages.h"
#include "platform/win/loop_tasks.h"
#include "platform/win/win.h"

namespace {

// Registers the installed (or built) control library into the registry, as
// its installer would: the host then finds it like any other component.
bool RegisterBuiltLibrary(const std::string& path) {
  if (path.empty()) {
    std::fprintf(stderr, "zel-lobby: error: the lobby library is neither installed beside zel-lobby nor built\n");
    return false;
  }
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "zel-lobby: cannot load %s: %s\n", path.c_str(), ::dlerror());
    return false;
  }
  using RegisterFn = zel::com::HRESULT (*)();
  auto registerServer = reinterpret_cast<RegisterFn>(::dlsym(library, "DllRegisterServer"));
  const bool ok = registerServer != nullptr && registerServer() == zel::com::S_OK;
  if (!ok) std::fprintf(stderr, "zel-lobby: registering %s failed\n", path.c_str());
  return ok;  // the library stays loaded: the client loads the same file again
}

// The lobby speaks Windows paths in any letter case.
bool NamesRoomScript(std::string_view path) {
  constexpr std::string_view kRoomScript = "scripts/room.dsc";
  if (path.size() != kRoomScript.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i] == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
    if (c != kRoomScript[i]) return false;
  }
  return true;
}

// A game start the host has to show: the lobby rests meanwhile.
struct PendingGame {
  int gameNo = -1;
  std::string commandText;
};

}  // namespace

namespace {

int Main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  zel::host::LobbyOptions options;
  const std::uint64_t processStart = 0;  // SDL ticks count from SDL_Init, close to the start of the process
  if (const zel::tools::Parsed parsed = zel::host::ParseLobbyOptions(argc, argv, options); !parsed.run) {
    return parsed.status;
  }
  // Before the lobby's library loads: it chooses its texts' language at start.
  if (!options.lang.empty()) zel::text::SetPreferredLanguage(options.lang);
  // The library, the demo casino and the registry, found from zel-lobby's own
  // folder: the build keeps a private registry, an installed lobby uses the
  // user's. ZEL_REGISTRY, when set, wins in both.
  const zel::tools::LobbyPaths paths = zel::tools::FindLobbyPaths();
  if (!paths.registry.empty()) ::setenv("ZEL_REGISTRY", paths.registry.c_str(), 0);
  if (options.root.empty()) {
    if (paths.data.empty()) {
      std::fprintf(stderr,
                   "zel-lobby: error: no demo casino beside zel-lobby; name one with --root DIR or ZEL_DATA_DIR\n");
      return 1;
    }
    options.root = paths.data + "/casino";
  }
  // Snapshots go where zel-lobby was started (or --snapshot-dir from there), not into the casino's folder.
  const zel::host::SnapshotNames snapshotNames(options.snapshotDir);
  if (!zel::host::DisplayLooksUsable()) {
    std::fprintf(stderr, "zel-lobby: error: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n%s",
                 zel::host::kHeadlessHint);
    return 1;
  }
  if (::chdir(options.root.c_str()) != 0) {
    std::fprintf(stderr, "zel-lobby: cannot enter %s: %s\n", options.root.c_str(), std::strerror(errno));
    return 1;
  }
  // The window's surface is plain memory sent to the display, not a 3D framebuffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  zel::host::ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zel-lobby: error: no display (%s).\n%s", SDL_GetError(), zel::host::kHeadlessHint);
    return 1;
  }
  if (!zel::host::VideoDriverShowsWindows()) {
    std::fprintf(stderr, "zel-lobby: error: no display (SDL chose its '%s' driver, which shows nothing).\n%s",
                 SDL_GetCurrentVideoDriver(), zel::host::kHeadlessHint);
    SDL_Quit();
    return 1;
  }
  // The lobby draws 800 x 465 pixels; the window shows them scaled, at any size the user gives it.
  const double scale = options.scale > 0 ? options.scale : zel::host::ScaleForDisplay(0, 800, 465);
  SDL_Window* window =
      SDL_CreateWindow("Casino lobby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       static_cast<int>(800 * scale + 0.5), static_cast<int>(465 * scale + 0.5), SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "zel-lobby: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  int exitStatus = 0;
  {
    zel::host::LobbyWindow presenter(window);
    zel::host::SdlWindowServices services(window);
    zel::win::SetServices(&services);
    auto placeLobby = [&] {
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      const zel::host::LobbyPlacement placement = zel::host::FitLobby(800, 465, width, height);
      services.SetPlacement(placement);
      presenter.SetPlacement(placement);
    };
    placeLobby();
    // The notice in the lobby's own window, modal as the lobby expects: the
    // loop here waits for Enter, Escape, Space or a click (or the window closing).
    services.SetNoticeFallback([&](std::string_view caption, std::string_view text) {
      // On a driver that shows nothing no one could answer: stderr has the notice already.
      if (zel::host::VideoDriverIsInvisible()) return;
      presenter.SetOverlay(std::string(caption), std::string(text) + "   [OK: Enter]");
      for (bool waiting = true; waiting;) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;
        if (event.type == SDL_QUIT) {
          SDL_PushEvent(&event);  // the main loop still has to see it
          waiting = false;
        }
        if (event.type == SDL_KEYDOWN) {
          const SDL_Keycode key = event.key.keysym.sym;
          waiting = key != SDLK_RETURN && key != SDLK_KP_ENTER && key != SDLK_ESCAPE && key != SDLK_SPACE;
        }
        if (event.type == SDL_MOUSEBUTTONUP) waiting = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) placeLobby();
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) presenter.Redraw();
      }
      presenter.SetOverlay("", "");
    });

    CGyEngine::Init(0);
    CGyCard* card = CGyEngine::GetFirstCard();
    auto viewport = std::make_unique<CGyViewport>(card);
    if (!viewport->Create(800, 465, 0)) viewport->Create(800, 465, 2);
    viewport->SetPresenter(&presenter);
    // --mute opens no device at all.
    std::unique_ptr<CSdlSoundCard> soundCard = options.mute ? nullptr : CSdlSoundCard::Open(44100);
    if (!options.mute && soundCard == nullptr) std::fprintf(stderr, "zel-lobby: no sound device: sound off\n");
    if (soundCard != nullptr) zel::host::SetCardVolumes(options, *soundCard);

    // The network casino (--casino, or the settings file in ZEL_CASINO), else the local one.
    std::optional<zel::casino::CasinoSettings> network;
    if (!options.casinoUrl.empty()) {
      network.emplace();
      network->servers = zel::casino::SplitServers(options.casinoUrl);
      network->casino = options.casinoName;
      network->credsFile = options.casinoCreds;
      network->tlsCa = options.casinoCa;
    } else {
      network = zel::casino::SettingsFromEnvironment();
    }
    std::shared_ptr<zel::comm::LocalCasino> casino;
    if (network) {
      zel::casino::RegisterNatsCasino(*network);
      // The component's deliveries wake the loop at once.
      const Uint32 wakeEvent = SDL_RegisterEvents(1);
      zel::win::SetLoopWaker([wakeEvent] {
        SDL_Event wake{};
        wake.type = wakeEvent;
        SDL_PushEvent(&wake);
      });
    } else {
      casino = std::make_shared<zel::comm::LocalCasino>(zel::comm::LocalCasino::Options{options.seed, options.rate});
      casino->LoadData("data/casino.txt");
      zel::comm::RegisterLocalCasino(casino);
    }

    HostContext context;
    std::memset(&context, 0, sizeof context);
    std::snprintf(context.commandText, sizeof context.commandText, "%s", options.command.c_str());
    context.card = card;
    context.soundCard = soundCard.get();
    context.viewport = viewport.get();
    context.soundEnabled = soundCard ? 1 : 0;

    zel::LobbyClient lobby = zel::LobbyClient::Create("ZEL.ZELCtrl.1");
    if (!lobby && RegisterBuiltLibrary(paths.library)) lobby = zel::LobbyClient::Create("ZEL.ZELCtrl.1");
    if (!lobby) {
      std::fprintf(stderr, "zel-lobby: %s\n", lobby.Error().c_str());
      zel::win::SetServices(nullptr);
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 1;
    }
    PendingGame pending;
    lobby.OnStartGame([&](short gameNo) {
      // The command text is in place when the event fires.
      std::printf("StartGame GameNo=%d commandText=%s\n", gameNo, context.commandText);
      std::fflush(stdout);
      pending.gameNo = gameNo;
      pending.commandText = context.commandText;
    });
    // A sent paint (the lobby's first frame) only presents; a posted one redraws the lobby.
    services.SetParentPaintHandler([&presenter] { presenter.Redraw(); });

    // The first room is read here; a notice naming it means there is nothing to show.
    bool firstRoomMissing = false;
    services.SetNoticeObserver([&](std::string_view text) {
      if (!NamesRoomScript(text)) return;
      firstRoomMissing = true;
      std::fprintf(stderr, "zel-lobby: error: cannot read scripts/room.dsc in %s\n", options.root.c_str());
    });
    std::unique_ptr<zel::host::FocusSpeech> speech;
    if (options.speak) {
      speech = zel::host::FocusSpeech::Open();
      if (!speech)
        std::fprintf(stderr, "zel-lobby: speech is unavailable (speech-dispatcher is not installed or not running)\n");
    }
    if (speech) {
      lobby.OnFocusChanged([&speech](std::string_view name, std::string_view description, int, int, int, int) {
        speech->Say(name, description);
      });
    }
    if (options.reducedMotion) lobby.SetReducedMotion(true);
    lobby.InitGame(static_cast<std::int16_t>(options.game), &context);
    services.SetNoticeObserver(nullptr);
    bool hitOverlay = options.hitOverlay;
    if (hitOverlay) lobby.ShowHitOverlay(true);
    // The room's author edits under the root (the working directory now).
    zel::tools::FileWatch watch;
    if (options.watch && !watch.Start(".")) std::fprintf(stderr, "zel-lobby: --watch: %s\n", watch.Error().c_str());

    bool running = !firstRoomMissing;
    std::uint64_t overlayUntil = 0;
    std::uint64_t noteUntil = 0;
    auto showNote = [&](const std::string& text) {
      presenter.SetNote(text);
      noteUntil = SDL_GetTicks64() + 2000;
    };
    const std::uint64_t start = SDL_GetTicks64();
    while (running) {
      SDL_Event event;
      const int wait = services.MillisecondsToNextTimer();
      if (SDL_WaitEventTimeout(&event, wait < 0 ? 50 : std::min(wait, 50))) {
        do {
          if (event.type == SDL_QUIT) running = false;
          if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) placeLobby();
          // The lobby presents only what changes: what the window system
          // lost (under a popup that went, say) is shown again from here.
          if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED &&
              event.window.windowID == SDL_GetWindowID(window)) {
            presenter.Redraw();
          }
          if (event.type == SDL_KEYDOWN) {
            const SDL_Keycode key = event.key.keysym.sym;
            // Escape belongs to the lobby's keys (it leaves the table dialog).
            if (key == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) running = false;
            if (key == SDLK_F2) {
              hitOverlay = !hitOverlay;
              lobby.ShowHitOverlay(hitOverlay);
            }
            if (key == SDLK_m && soundCard == nullptr) {
              showNote(options.mute ? "Sound off (--mute)" : "Sound off: no sound device");
            } else if (key == SDLK_m) {
              context.soundEnabled = context.soundEnabled ? 0 : 1;
              lobby.SoundSwitchChanged();
              showNote(context.soundEnabled ? "Sound on" : "Sound off");
            }
            if (zel::host::IsVolumeKey(key)) {
              showNote(soundCard == nullptr ? "Sound off: no sound device"
                                            : *zel::host::ApplyVolumeKey(key, *soundCard));
            }
            if (key == SDLK_s) {
              const zel::host::SnapshotNames::Name name = snapshotNames.Next();
              if (viewport->WritePng(name.path)) {
                std::printf("snapshot %s\n", name.shown.c_str());
                showNote("Saved " + name.shown);
              } else {
                std::fprintf(stderr, "zel-lobby: error: cannot write %s\n", name.shown.c_str());
                showNote("Could not save " + name.shown);
              }
              std::fflush(stdout);
            }
          }
          services.HandleEvent(event);
        } while (SDL_PollEvent(&event));
      }
      const std::uint64_t now = SDL_GetTicks64();
      if (casino) casino->Advance(static_cast<std::uint32_t>(now));
      zel::win::RunLoopTasks();
      services.RunDueTimers();
      if (options.watch && watch.Settled(now)) lobby.ReloadRoom();
      if (pending.gameNo >= 0) {
        // The host "starts" the game: the lobby rests meanwhile.
        presenter.SetOverlay("Starting game " + std::to_string(pending.gameNo),
                             pending.commandText.empty() ? "(no command text)" : pending.commandText);
        pending.gameNo = -1;
        lobby.InitGame(0, &context);
        overlayUntil = now + 3000;
      }
      if (noteUntil != 0 && now >= noteUntil) {
        noteUntil = 0;
        presenter.SetNote("");
      }
      if (overlayUntil != 0 && now >= overlayUntil) {
        overlayUntil = 0;
        presenter.SetOverlay("", "");
        lobby.InitGame(static_cast<std::int16_t>(options.game), &context);
      }
      if (services.TakePostedPaint()) lobby.Handler()->OnDraw();
      services.PaintPopups();
      if (options.quitAfterMs >= 0 && now - start >= static_cast<std::uint64_t>(options.quitAfterMs)) running = false;
    }

    if (options.timing) {
      const double seconds = (SDL_GetTicks64() - start) / 1000.0;
      std::fprintf(stderr, "zel-lobby: first frame %llu ms after start, %ld frames in %.1f s (%.1f per second)\n",
                   static_cast<unsigned long long>(presenter.FirstFrameTicks() - processStart), presenter.FrameCount(),
                   seconds, presenter.FrameCount() / (seconds > 0 ? seconds : 1));
    }
    if (firstRoomMissing) exitStatus = 1;
    lobby.Reset();
    zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
    zel::win::SetLoopWaker({});
    viewport->SetPresenter(nullptr);
    viewport.reset();
    soundCard.reset();
    zel::win::SetServices(nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitStatus;
}

}  // namespace

int main(int argc, char** argv) { return zel::tools::GuardedMain("zel-lobby", &Main, argc, argv); }
