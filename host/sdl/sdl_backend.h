// The backend behind zel_sdl.h: one SDL window showing one lobby, its popup,
// input, sound and frame loop. The C entry points (zel_sdl.cpp) only check
// their arguments and call in here.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/sdl/frame_window.h"
#include "host/sdl/popup_window.h"
#include "host/sdl/sdl_audio.h"
#include "include/zel/zel.h"
#include "include/zel/zel_sdl.h"

struct zel_sdl {
 public:
  // Opens the window and the lobby; a ZEL_* / ZEL_SDL_E_* code on failure.
  static int Open(const zel_options& options, const zel_sdl_options& windowOptions, std::unique_ptr<zel_sdl>& out);
  ~zel_sdl();
  zel_sdl(const zel_sdl&) = delete;
  zel_sdl& operator=(const zel_sdl&) = delete;

  // One turn of the loop (see zel_sdl_step).
  bool Step(std::int64_t untilMs);
  void Quit() { quit_ = true; }
  bool InCallback() const { return callbackDepth_ > 0; }
  zel_lobby* Lobby() const { return lobby_; }
  SDL_Window* Window() const { return window_; }
  bool HasSound() const { return audio_ != nullptr; }
  zel::host::FrameWindow& Frame() { return *frame_; }
  const zel::host::FrameWindow& Frame() const { return *frame_; }

 private:
  zel_sdl() = default;
  int OpenWindow(const zel_sdl_options& windowOptions);
  int CreateLobby(zel_options options);
  static void OnLobbyEvent(void* user, const zel_event* event);
  static void OnWake(void* user);
  // Sleeps until the lobby's next work, the host's deadline, an event or a wake.
  void Wait(std::int64_t untilMs);
  void Dispatch(const SDL_Event& event);
  void DispatchWindowEvent(const SDL_WindowEvent& event);
  void DispatchPointer(const SDL_Event& event);
  void ProcessAndPresent();
  void UpdatePopup();

  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  zel_lobby* lobby_ = nullptr;
  std::unique_ptr<zel::host::SdlAudio> audio_;
  std::unique_ptr<zel::host::FrameWindow> frame_;
  std::unique_ptr<zel::host::PopupWindow> popup_;
  // The host's callbacks, which the backend's own wrap.
  void (*hostOnEvent_)(void*, const zel_event*) = nullptr;
  void (*hostWake_)(void*) = nullptr;
  void* hostUser_ = nullptr;
  int (*onSdlEvent_)(void*, const SDL_Event*) = nullptr;
  void* sdlUser_ = nullptr;
  Uint32 wakeEvent_ = 0;
  std::int64_t nextDueMs_ = 0;  // the lobby's last answer (-1: nothing scheduled)
  bool repaint_ = true;
  bool popupChanged_ = false;
  bool quit_ = false;
  int callbackDepth_ = 0;
  SDL_Point pointer_{-1, -1};  // the last place of the pointer, window pixels
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
};
