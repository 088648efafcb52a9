// A typed handle on a lobby control for hosts (library zel_client): finds the
// control in the component registry by program identifier, loads its library,
// creates it through the class factory and hides dispatch behind ordinary
// calls.
//
//   zel::win::SetServices(&services);       // window system first
//   zel::LobbyClient lobby = zel::LobbyClient::Create("ZEL.ZELCtrl.1");
//   if (!lobby) { std::fprintf(stderr, "%s\n", lobby.Error().c_str()); return 1; }
//   lobby.OnStartGame([](short gameNo) { ... start the game ... });
//   lobby.OnBeginIndication([](std::string_view text, bool waiting) { ... });
//   lobby.OnEndIndication([] { ... });
//   lobby.InitGame(1, &ctx);                 // ctx: the host's HostContext
//   ... deliver window events through lobby.Window() / lobby.Handler() ...
//   ctx.soundEnabled = 0;  lobby.SoundSwitchChanged();
//   lobby.InitGame(0, &ctx);  lobby.ExitGame(0);  lobby.Quit();
//
// Threads: all calls, and the event callbacks, on the thread that created the
// client and runs the window services (apartment threading).
//
// Ownership: the client holds one reference on the control and its event
// connection; destroying (or Reset()) detaches the callbacks and releases the
// control, which destroys it with its window. The control's library stays
// loaded for the rest of the process (it may still hold process-wide state
// such as a context built by Init); DllCanUnloadNow tells whether it could go.
// The HostContext stays the host's and must outlive the control.
//
// Errors: nothing throws. Create returns an invalid client whose Error() says
// what failed (e.g. "<registry>: program identifier ZEL.ZELCtrl.1 is not
// registered"); calls on an invalid client return -1 (Init does nothing) and
// LastResult() gives the code of the last call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Siblings by their own folder, platform headers by their tree path: the
// same lines serve the source tree and the installed include/zel/.
#include "component.h"
#include "host_context.h"
#include "platform/com/com.h"

namespace zel {

class LobbyClient {
 public:
  LobbyClient();
  ~LobbyClient();
  LobbyClient(LobbyClient&&) noexcept;
  LobbyClient& operator=(LobbyClient&&) noexcept;
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  // Looks `progId` up in the registry (`registryPath`, or the default path of
  // platform/com/registry.h when empty), loads the library it names and
  // creates one control through its class factory.
  [[nodiscard]] static LobbyClient Create(std::string_view progId, const std::string& registryPath = {});
  // The same, with the class identifier instead of a program identifier.
  [[nodiscard]] static LobbyClient CreateByClassId(const com::CLSID& clsid, const std::string& registryPath = {});

  bool IsValid() const { return state_ != nullptr; }
  explicit operator bool() const { return IsValid(); }
  // Why Create failed; empty for a valid client.
  const std::string& Error() const { return error_; }
  // The result code of the last call (S_OK when it went through).
  com::HRESULT LastResult() const { return lastResult_; }

  // The four entry operations. InitGame, ExitGame and Quit return the
  // control's result (0), or -1 when the call did not reach it.
  std::int16_t InitGame(std::int16_t game, HostContext* ctx);
  std::int16_t ExitGame(std::int16_t game);
  std::int16_t Quit();
  void Init();

  // The host's own messages (3026, 3029, 3030 of include/zel/component.h) as
  // calls. Suspend(true) freezes animations and hides the popup until
  // Suspend(false); SoundSwitchChanged follows a change of ctx.soundEnabled;
  // CloseTableDialog closes an open table dialog. Nothing on an invalid client.
  void Suspend(bool suspend);
  void SoundSwitchChanged();
  void CloseTableDialog();
  // Shows or hides the hit-area overlay (3031).
  void ShowHitOverlay(bool on);
  // Reloads the room shown if its script now loads without errors (3032).
  void ReloadRoom();
  // Reduced motion on or off (message 3040).
  void SetReducedMotion(bool reduced);

  // Event callbacks; setting one replaces the previous, an empty one removes it.
  void OnStartGame(std::function<void(short gameNo)> callback);
  // BeginIndication: the text to show while the lobby loads ("Please wait...")
  // and whether the host should show it as a wait indication (always true).
  void OnBeginIndication(std::function<void(std::string_view text, bool waiting)> callback);
  void OnEndIndication(std::function<void()> callback);
  // The keyboard focus moved to an item: its name and description (texts of
  // the message catalogue, UTF-8) and its rectangle in control coordinates,
  // for a screen reader or speech.
  void OnFocusChanged(
      std::function<void(std::string_view name, std::string_view description, int x, int y, int w, int h)> callback);

  // The control's window and the entry points of its window events (see
  // IZelWindow in include/zel/component.h); null on an invalid client.
  zel::win::Window* Window() const;
  zel::win::WindowHandler* Handler() const;

  // The control's dispatch interface, for callers that want it directly (not
  // AddRef'ed: valid while the client holds the control).
  com::IDispatch* Dispatch() const;

  // Releases the control now; the client becomes invalid.
  void Reset();

 private:
  struct State;
  static LobbyClient Fail(std::string error, com::HRESULT hr);
  static LobbyClient FromEntry(const std::string& libraryPath, const com::CLSID& clsid);
  com::HRESULT Call(com::DispId id, std::span<const com::Variant> args, com::Variant* result);

  std::unique_ptr<State> state_;
  std::string error_;
  com::HRESULT lastResult_ = com::S_OK;
};

}  // namespace zel
