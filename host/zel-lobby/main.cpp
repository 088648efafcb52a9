// zel-lobby: the reference host. Shows the lobby in a real window on its
// built-in demo casino, as a host casino client would embed it.
//
//   zel-lobby [--root DIR] [--game N] [--command TEXT] [--seed N] [--rate R]
//             [--mute] [--quit-after MS] [--timing]
//             [--casino URL [--casino-name NAME] [--casino-creds FILE] [--casino-ca FILE]]
//
// --casino (or a settings file named by ZEL_CASINO) shows a casino served over
// the network instead of the built-in one.
// Keys: Escape quits, M switches the sound on and off, S saves a snapshot.
// Every StartGame is printed on stdout as one line:
//   StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3
#include <SDL.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <dlfcn.h>

#include "host/sdl/sdl_sound_card.h"
#include "host/sdl/sdl_window_services.h"
#include "host/zel-lobby/lobby_window.h"
#include "include/zel/host_context.h"
#include "include/zel/lobby_client.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/comm/local_casino.h"
#include "platform/gy/gy.h"
#include "platform/log/log.h"
#include "platform/win/loop_tasks.h"
#include "platform/win/win.h"

#ifndef ZEL_DEMO_DIR
#define ZEL_DEMO_DIR "."
#endif
#ifndef ZEL_LIBRARY_PATH
#define ZEL_LIBRARY_PATH "libzel.so"
#endif
#ifndef ZEL_PRIVATE_REGISTRY
#define ZEL_PRIVATE_REGISTRY "zel-registry"
#endif

namespace {

struct Options {
  std::string root = ZEL_DEMO_DIR;
  int game = 1;
  std::string command;
  unsigned seed = 1;
  double rate = 1.0;
  bool mute = false;
  long quitAfterMs = -1;
  bool timing = false;
  zel::casino::CasinoSettings casino;  // no servers: the built-in casino
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zel-lobby: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (arg == "--root" && (v = value("--root"))) options.root = v;
    else if (arg == "--game" && (v = value("--game"))) options.game = std::atoi(v);
    else if (arg == "--command" && (v = value("--command"))) options.command = v;
    else if (arg == "--seed" && (v = value("--seed")))
      options.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    else if (arg == "--rate" && (v = value("--rate"))) options.rate = std::atof(v);
    else if (arg == "--quit-after" && (v = value("--quit-after"))) options.quitAfterMs = std::atol(v);
    else if (arg == "--mute") options.mute = true;
    else if (arg == "--timing") options.timing = true;
    else if (arg == "--casino" && (v = value("--casino"))) options.casino.servers = zel::casino::SplitServers(v);
    else if (arg == "--casino-name" && (v = value("--casino-name"))) options.casino.casino = v;
    else if (arg == "--casino-creds" && (v = value("--casino-creds"))) options.casino.credsFile = v;
    else if (arg == "--casino-ca" && (v = value("--casino-ca"))) options.casino.tlsCa = v;
    else {
      std::fprintf(stderr,
                   "usage: zel-lobby [--root DIR] [--game N] [--command TEXT] [--seed N] [--rate R] [--mute] "
                   "[--quit-after MS] [--timing]\n"
                   "                 [--casino URL [--casino-name NAME] [--casino-creds FILE] [--casino-ca FILE]]\n");
      return false;
    }
  }
  if (options.game == 0) options.game = 1;  // game 0 is the resting lobby
  return true;
}

// Registers the built control library into the registry, as its installer
// would: the host then finds it like any other component.
bool RegisterBuiltLibrary() {
  void* library = ::dlopen(ZEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "zel-lobby: cannot load %s: %s\n", ZEL_LIBRARY_PATH, ::dlerror());
    return false;
  }
  using RegisterFn = zel::com::HRESULT (*)();
  auto registerServer = reinterpret_cast<RegisterFn>(::dlsym(library, "DllRegisterServer"));
  const bool ok = registerServer != nullptr && registerServer() == zel::com::S_OK;
  if (!ok) std::fprintf(stderr, "zel-lobby: registering %s failed\n", ZEL_LIBRARY_PATH);
  return ok;  // the library stays loaded: the client loads the same file again
}

// A game start the host has to show: the lobby rests meanwhile.
struct PendingGame {
  int gameNo = -1;
  std::string commandText;
};

}  // namespace

int main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  Options options;
  // A private registry of the build unless the user names one.
  ::setenv("ZEL_REGISTRY", ZEL_PRIVATE_REGISTRY, 0);
  const std::uint64_t processStart = 0;  // SDL ticks count from SDL_Init, close to the start of the process
  if (!ParseOptions(argc, argv, options)) return 2;
  if (::chdir(options.root.c_str()) != 0) {
    std::fprintf(stderr, "zel-lobby: cannot enter %s\n", options.root.c_str());
    return 1;
  }
  // The window's surface is plain memory sent to the display, not a 3D framebuffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr,
                 "zel-lobby: no display (%s).\n"
                 "Run the lobby headless instead: zel-session --root DIR SESSION_FILE (see README).\n",
                 SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Casino lobby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 465, 0);
  if (window == nullptr) {
    std::fprintf(stderr, "zel-lobby: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  {
    zel::host::LobbyWindow presenter(window);
    zel::host::SdlWindowServices services(window);
    zel::win::SetServices(&services);

    CGyEngine::Init(0);
    CGyCard* card = CGyEngine::GetFirstCard();
    auto viewport = std::make_unique<CGyViewport>(card);
    if (!viewport->Create(800, 465, 0)) viewport->Create(800, 465, 2);
    viewport->SetPresenter(&presenter);
    std::unique_ptr<CSdlSoundCard> soundCard = options.mute ? nullptr : CSdlSoundCard::Open(44100);

    std::shared_ptr<zel::comm::LocalCasino> casino;
    if (options.casino.servers.empty()) {
      if (auto fromFile = zel::casino::SettingsFromEnvironment()) options.casino = *fromFile;
    }
    if (!options.casino.servers.empty()) {
      zel::casino::RegisterNatsCasino(options.casino);
      // The component's deliveries wake the loop at once.
      const Uint32 wakeEvent = SDL_RegisterEvents(1);
      zel::win::SetLoopWaker([wakeEvent] {
        SDL_Event wake{};
        wake.type = wakeEvent;
        SDL_PushEvent(&wake);
      });
    } else {
      casino = std::make_shared<zel::comm::LocalCasino>(zel::comm::LocalCasino::Options{options.seed, options.rate});
      casino->LoadData("data\\casino.txt");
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
    if (!lobby && RegisterBuiltLibrary()) lobby = zel::LobbyClient::Create("ZEL.ZELCtrl.1");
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

    lobby.InitGame(static_cast<std::int16_t>(options.game), &context);

    bool running = true;
    int snapshots = 0;
    std::uint64_t overlayUntil = 0;
    const std::uint64_t start = SDL_GetTicks64();
    while (running) {
      SDL_Event event;
      const int wait = services.MillisecondsToNextTimer();
      if (SDL_WaitEventTimeout(&event, wait < 0 ? 50 : std::min(wait, 50))) {
        do {
          if (event.type == SDL_QUIT) running = false;
          if (event.type == SDL_KEYDOWN) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) running = false;
            if (key == SDLK_m) {
              context.soundEnabled = context.soundEnabled ? 0 : 1;
              lobby.SoundSwitchChanged();
            }
            if (key == SDLK_s) {
              const std::string name = "zel-lobby-" + std::to_string(++snapshots) + ".png";
              if (viewport->WritePng(name)) std::printf("snapshot %s/%s\n", options.root.c_str(), name.c_str());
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
      if (pending.gameNo >= 0) {
        // The host "starts" the game: the lobby rests meanwhile.
        presenter.SetOverlay("Starting game " + std::to_string(pending.gameNo),
                             pending.commandText.empty() ? "(no command text)" : pending.commandText);
        pending.gameNo = -1;
        lobby.InitGame(0, &context);
        overlayUntil = now + 3000;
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
  return 0;
}
