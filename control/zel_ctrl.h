// The lobby control: owner of everything the lobby shows and plays, receiver
// of the host's four entry operations and of its window's events.
//
// The member functions are implemented by subsystem:
//   control/  entry operations, teardown, events, window messages
//   script/   sprite and sound readers (LoadSprite, LoadSound)
//   room/     the room loader and its reading steps
//   render/   frame, dialog and meter drawing; pointer handling; timers
//   link/     component updates, game launch, indication popup
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/host_context.h"
#include "link/indicator_wnd.h"
#include "link/kx_comm.h"
#include "link/room_lookup.h"
#include "platform/comm/comm_component.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/win/win.h"
#include "room/jackpot_meter.h"
#include "room/room_records.h"
#include "script/script.h"

// What the control tells its host. A host attaches any number of sinks.
class ZelEventSink {
 public:
  virtual ~ZelEventSink() = default;
  virtual void StartGame(std::int16_t gameNo) {}
  virtual void BeginIndication(const char* a, bool B) {}
  virtual void EndIndication() {}
};

// The host's own window messages.
inline constexpr unsigned LobbyMsgSuspend = 3026;
inline constexpr unsigned LobbyMsgSoundChanged = 3029;
inline constexpr unsigned LobbyMsgCloseDialog = 3030;
inline constexpr std::uintptr_t kCloseDialogParam = 108;

// Timers of the control window and of the popup.
inline constexpr int kTimerFades = 1;
inline constexpr int kTimerNavLock = 2;
inline constexpr int kTimerTick = 3;
inline constexpr int kTimerIndicator = 10;
inline constexpr int kCommChildId = 10;

// Message numbers of the lobby's texts.
inline constexpr unsigned kMsgSwitching = 604;
inline constexpr unsigned kMsgAmountCents = 614;
inline constexpr unsigned kMsgAmountUnits = 615;
inline constexpr unsigned kMsgTableNumber = 616;
inline constexpr unsigned kMsgSecondAmount = 617;
inline constexpr unsigned kMsgFirstAmount = 618;
inline constexpr unsigned kMsgTableInfo = 619;
inline constexpr unsigned kMsgKindMultiplayer = 624;
inline constexpr unsigned kMsgKindMachine = 627;
inline constexpr unsigned kMsgResting = 630;

// Message number of the default name of each game number 0..69, or -1.
extern const std::array<std::int32_t, 70> DefaultGameNameIds;

// An amount in hundredths of the currency unit as text (messages 614, 615).
std::string FormatAmount(std::int32_t amount);

// A picture of `frameCount` frames in `columns` columns from files, with an
// optional mask (applied, or used as alpha when `alphaMask`). Null without a
// card or picture path.
CGyMultiSprite* CreateMultiSprite(const char* picture, const char* mask, int frameCount, CGyCard* card, int columns,
                                  bool alphaMask);

class CZELCtrl : public zel::win::WindowHandler, public zel::comm::CommEvents {
 public:
  CZELCtrl();
  ~CZELCtrl() override;
  CZELCtrl(const CZELCtrl&) = delete;
  CZELCtrl& operator=(const CZELCtrl&) = delete;

  // --- entry operations (the host's interface) ------------------------------
  std::int16_t InitGame(std::int16_t game, HostContext* pPars);
  std::int16_t ExitGame(std::int16_t game);
  std::int16_t Quit();
  void Init();

  // --- host attachment --------------------------------------------------------
  // Creates the control window (child of the host's window) through the
  // installed window services, then runs OnCreate. False without services.
  bool CreateControlWindow();
  void AttachEvents(ZelEventSink* sink);
  void DetachEvents(ZelEventSink* sink);
  zel::win::Window* ControlWindow() const { return m_window.get(); }

  // --- window messages ----------------------------------------------------------
  int OnCreate();
  // Colour request of a child control: background colour, text colour, brush colour.
  struct CtlColors {
    std::uint32_t background;
    std::uint32_t text;
    std::uint32_t brush;
  };
  CtlColors OnCtlColor() const;
  void OnActivate(int state) override;
  bool OnSetCursor();
  void OnDraw() override;
  // The host's own messages, examined before the default processing.
  void OnHostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void DoPropExchange();
  void OnResetState();
  void OnPointerMove(int x, int y) override;
  void OnPointerDown(int x, int y) override;
  void OnPointerUp(int x, int y) override;
  void OnTimer(int timerId) override { OnTimerTick(timerId); }
  void OnTimerTick(int timerId);

  // --- component events ---------------------------------------------------------
  void TablesUpdated(const char* tableList) override { OnTablesUpdatedKxComm(tableList); }
  void JackpotsUpdated(const char* jackpotLines) override { OnJackpotsUpdatedKxComm(jackpotLines); }
  void OnTablesUpdatedKxComm(const char* tableList);
  void OnJackpotsUpdatedKxComm(const char* jackpotLines);

  // --- operations used across subsystems ----------------------------------------
  void LoadRoom(const char* path);
  void LoadDialogLayouts();
  void RenderFrame();
  void DrawTableDialog(CGyViewport* viewport);
  void LaunchGame(std::int32_t tableId, std::int32_t seat);
  void ShowIndicator(const std::string& text);
  void HideIndicator();
  void RequestHostRepaint();
  // Installs a sprite as the viewport's background through the context.
  void InstallBackground(CGySprite* sprite);
  CGyMultiSprite* LoadSprite(const char* name);
  CStaticSound* LoadSound(const char* name);
  void FireStartGame(std::int16_t gameNo);
  void FireBeginIndication(const char* a, bool B);
  void FireEndIndication();

  // --- shell members -----------------------------------------------------------
  HostContext* m_host = nullptr;
  std::int16_t m_game = 0;
  int m_lobbyActive = 0;
  int m_windowActive = 1;
  std::string m_commandText;
  int m_standalone = 0;
  std::unique_ptr<CStaticSound> m_musicSound;
  std::unique_ptr<CMixerSound> m_ambientSound;
  double m_musicVolume = 0.0;
  double m_ambientVolume = 0.0;
  double m_musicFade = 0.0;
  double m_ambientFade = 0.0;
  int m_stopWhenSilent = 0;
  std::unique_ptr<CGySprite> m_dimmedBackground;
  GyUnit* m_frameUnit = nullptr;
  CKxComm m_comm;
  CIndicatorWnd m_indicator;

  // --- room model ----------------------------------------------------------------
  CScript m_script;
  std::unique_ptr<CGyMultiSprite> m_background;
  std::int32_t m_alpha = 180;
  std::unique_ptr<CGyMultiSprite> m_idleDealer;
  std::unique_ptr<CGyMultiSprite> m_idleDealerInDialog;
  std::unique_ptr<CGyMultiSprite> m_playingDealer;
  std::unique_ptr<CGyMultiSprite> m_playingDealerInDialog;
  std::array<RoomGame, kGameSlotCount> m_games;
  std::vector<RoomTable> m_tables;
  std::vector<RoomSeat> m_seats;
  std::vector<RoomCharacter> m_characters;
  std::array<CGyMultiSprite*, kMaxCharacters> m_dialogCharacters{};  // not owned
  std::vector<RoomNavigator> m_navigators;
  std::vector<RoomAnimation> m_animations;
  std::string m_backgroundMusic;
  double m_minVolume = -20.0;
  double m_maxVolume = -5.0;
  std::vector<RoomJackpot> m_jackpots;
  std::array<TableDialogLayout, kMaxDialogLayouts> m_dialogTables;
  std::int32_t m_dialogTableCount = 0;
  std::unique_ptr<CGyMultiSprite> m_tabSeatSelection;
  std::unique_ptr<CGyMultiSprite> m_tabBackground;
  std::array<std::unique_ptr<CGyMultiSprite>, 3> m_dialogButtons;

  // --- interaction ---------------------------------------------------------------
  std::int32_t m_dialogState = 0;
  std::int32_t m_dialogTable = 0;
  std::int32_t m_hoverIndex = -1;
  std::int32_t m_buttonState = 0;
  std::int32_t m_navLock = 0;
  std::string m_roomScript;
  // Table and seat indexes by id for the update handlers; every room load invalidates them.
  RoomLookup m_roomLookup;

 private:
  void CreateBackgroundSounds();
  void ReleaseRoomPictures();
  void BuildRestingPicture(HostContext& ctx);

  std::unique_ptr<zel::win::Window> m_window;
  std::vector<ZelEventSink*> m_sinks;
};
