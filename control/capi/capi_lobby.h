// The lobby behind the C API: one control in-process on a window system of
// its own (the headless services, on the host's clock), a viewport whose
// frames the host copies, a sound card the host pulls, and the casino the
// options name. Everything runs on the thread that created it, except Mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/capi/event_queue.h"
#include "control/capi/frame_store.h"
#include "control/capi/lobby_settings.h"
#include "control/capi/pull_sound_card.h"
#include "control/zel_ctrl.h"
#include "include/zel/host_context.h"
#include "include/zel/zel.h"
#include "platform/comm/local_casino.h"
#include "platform/gy/gy.h"
#include "platform/text/messages.h"
#include "platform/win/headless.h"

struct zel_lobby final : public zel::ZelEventSink {
 public:
  // Makes the one lobby of the process; a ZEL_E_* code when it cannot.
  static int Create(const zel::capi::LobbySettings& settings, zel_lobby** out);
  ~zel_lobby() override;
  zel_lobby(const zel_lobby&) = delete;
  zel_lobby& operator=(const zel_lobby&) = delete;

  std::int64_t Process(std::int64_t nowMs);
  int Pointer(int kind, int x, int y);
  int Key(int key, int mods);
  void Activate(int game);
  void HostMessage(unsigned message, std::uintptr_t wParam);
  void SetSound(bool enabled);
  bool SoundEnabled() const { return context_.soundEnabled != 0; }
  void SetFocused(bool focused);
  bool WatchSeat(int tableId);
  int Cursor() const;
  zel::capi::PullSoundCard* SoundCard() const { return soundCard_.get(); }
  int SoundRate() const { return settings_.soundRate; }
  int Render(void* pixels, int stride, zel_rect* damage, int maxDamage);
  bool Popup(zel_rect& rect) const;
  int RenderPopup(void* pixels, int stride, int width, int height) const;
  bool WritePng(const char* path) const;
  void Status(zel_status& status) const;
  // Hands over the events the last call caused.
  void Finish();
  bool Delivering() const { return events_.Delivering(); }

  // ZelEventSink
  void StartGame(std::int16_t gameNo) override;
  void BeginIndication(const char* text, bool waiting) override;
  void EndIndication() override;
  void FocusChanged(const char* name, const char* description, int x, int y, int w, int h) override;
  void ConnectionChanged(bool connected) override;
  void SeatFree(std::int32_t tableId, std::int32_t seat, const char* text) override;

 private:
  explicit zel_lobby(const zel::capi::LobbySettings& settings);
  int Start();
  int StartCasino();
  void SelectLanguage();
  void OnWinEvent(const zel::win::WinEvent& event);
  zel::win::Window& Window() const { return *ctrl_->ControlWindow(); }
  std::int64_t NextWork() const;

  zel::capi::LobbySettings settings_;
  zel::capi::EventQueue events_;
  std::string previousDirectory_;
  zel::win::HeadlessServices win_;
  // host time = virtual time + clockBase_ (start_ms, plus the time of jumps not run)
  std::int64_t clockBase_;
  std::int64_t hostNow_;
  zel::text::MessageLibrary messages_;
  const zel::text::MessageLibrary* previousMessages_ = nullptr;
  bool ownMessages_ = false;
  std::unique_ptr<zel::CGyViewport> viewport_;
  std::unique_ptr<zel::capi::FrameStore> frames_;
  std::unique_ptr<zel::capi::PullSoundCard> soundCard_;
  std::shared_ptr<zel::comm::LocalCasino> localCasino_;
  bool casinoRegistered_ = false;
  zel::HostContext context_;
  std::unique_ptr<zel::CZELCtrl> ctrl_;
  bool popupChanged_ = false;
  int popupPaints_ = 0;
};
