// zel-lobby's host side: the lobby of the C API in the SDL backend's window,
// with the host's own keys (Ctrl+Q, M, S, F2, F5-F10), its banner when a game
// starts, its notes, the notice, focus speech and live reload.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/common/file_watch.h"
#include "host/common/host_texts.h"
#include "host/zel-lobby/focus_speech.h"
#include "host/zel-lobby/host_banner.h"
#include "host/zel-lobby/lobby_options.h"
#include "host/zel-lobby/snapshot_names.h"
#include "include/zel/zel.h"
#include "include/zel/zel_sdl.h"

namespace zel::host {

class LobbyHost {
 public:
  // `options` outlives the host; snapshots go to `snapshots`.
  LobbyHost(const LobbyOptions& options, const SnapshotNames& snapshots);
  ~LobbyHost();
  LobbyHost(const LobbyHost&) = delete;
  LobbyHost& operator=(const LobbyHost&) = delete;

  // Opens the window and the lobby; the exit status when that fails (the
  // reason printed), else 0.
  int Open();
  // Runs until the window closes, Ctrl+Q, --quit-after, or the notice of a
  // missing first room is acknowledged; the exit status.
  int Run();
  // The --timing line on stderr.
  void ReportTiming(std::int64_t processStartMs) const;

 private:
  static void OnEvent(void* user, const zel_event* event);
  static int OnSdlEvent(void* user, const SDL_Event* event);
  void OnNotice(const zel_event& event);
  bool OnKey(const SDL_KeyboardEvent& key);
  bool AcknowledgesNotice(const SDL_Event& event) const;
  void ToggleSound();
  void SaveSnapshot();
  void ShowNote(const std::string& text);
  void ShowBanner(const std::string& title, const std::string& detail);
  void StartPendingGame(std::int64_t now);
  // Ends notes and banners whose time is up, reloads a changed room.
  void RunHostTimers(std::int64_t now);
  std::int64_t NextHostDeadline(std::int64_t now) const;
  void SetLayer(int layer, const HostPicture* picture);

  const LobbyOptions& options_;
  const SnapshotNames& snapshots_;
  HostTexts texts_;  // the banner and notes in the player's language
  zel_sdl* sdl_ = nullptr;
  zel_lobby* lobby_ = nullptr;
  std::unique_ptr<FocusSpeech> speech_;
  zel::tools::FileWatch watch_;
  bool hitOverlay_ = false;
  bool firstRoomMissing_ = false;
  bool noticeShown_ = false;  // waiting for Enter, Escape, Space or a click
  std::string noticeCaption_;
  std::string noticeText_;
  int pendingGame_ = -1;  // a StartGame the host has yet to show
  std::string pendingCommand_;
  std::int64_t noteUntil_ = -1;
  std::int64_t bannerUntil_ = -1;
  std::int64_t runStart_ = 0;
};

}  // namespace zel::host
