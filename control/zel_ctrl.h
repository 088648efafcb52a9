// The lobby control: the coordinator of everything the lobby shows and plays.
// It receives the host's four entry operations, its window's events, its
// timers and the communications component's events, keeps the room and the
// interaction state, and has the renderer draw them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/favourites_store.h"
#include "control/sound_ambience.h"
#include "control/table_finder.h"
#include "include/zel/host_context.h"
#include "link/indicator_wnd.h"
#include "link/jackpot_memory.h"
#include "link/kx_comm.h"
#include "link/room_lookup.h"
#include "platform/comm/comm_component.h"
#include "platform/gy/gy.h"
#include "platform/win/win.h"
#include "render/frame_composer.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel {

// What the control tells its host. A host attaches any number of sinks.
class ZelEventSink {
 public:
  virtual ~ZelEventSink() = default;
  virtual void StartGame(std::int16_t gameNo) {}
  virtual void BeginIndication(const char* text, bool waiting) {}
  virtual void EndIndication() {}
  // The keyboard focus moved to an item: its name and description (from the
  // message catalogue) and its rectangle in control coordinates.
  virtual void FocusChanged(const char* name, const char* description, int x, int y, int w, int h) {}
  // The live casino's connection was lost (false) or is back and up to date (true).
  virtual void ConnectionChanged(bool connected) {}
  // A seat freed at a table the player asked to be told about: the table,
  // the seat and the note the lobby shows (from the message catalogue).
  virtual void SeatFree(std::int32_t tableId, std::int32_t seat, const char* text) {}
};

// Timers of the control window.
inline constexpr int kTimerFades = 1;
inline constexpr int kTimerNavLock = 2;
inline constexpr int kTimerTick = 3;
// The communications component's child window id.
inline constexpr int kCommChildId = 10;

// The room the lobby shows first, relative to the host's working directory.
inline constexpr const char* kFirstRoomScript = "scripts\\room.dsc";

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
  [[nodiscard]] bool CreateControlWindow();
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
  void OnKey(zel::win::Key key) override;
  void OnTimer(int timerId) override { OnTimerTick(timerId); }
  void OnTimerTick(int timerId);

  // --- component events ---------------------------------------------------------
  void TablesUpdated(const char* tableList) override { OnTablesUpdatedKxComm(tableList); }
  void JackpotsUpdated(const char* jackpotLines) override { OnJackpotsUpdatedKxComm(jackpotLines); }
  // The component lost its server, or is back and resynchronised: the marker.
  void ConnectionChanged(bool connected) override;
  void FeedStale(bool stale) override;
  void OnTablesUpdatedKxComm(const char* tableList);
  void OnJackpotsUpdatedKxComm(const char* jackpotLines);

  // --- operations -----------------------------------------------------------------
  // Clears the room and loads the scene script at `path` in its place.
  void LoadRoom(const char* path);
  // Loads the room shown again from its script (control/room_reload.cpp), as
  // a room switch to the same script, unless the script now has errors: then
  // the room stays and the errors go to the log.
  void ReloadRoom();
  // Draws the room into the context's viewport, in a drawing unit of its own
  // unless the host holds one open.
  void RenderFrame();
  // Writes the launch command for the table and seat into the context, fires
  // StartGame and closes the dialog.
  void LaunchGame(std::int32_t tableId, std::int32_t seat);
  void RequestHostRepaint();
  // The table finder (control/finder.cpp). Open lists the tables of every
  // room the arrows reach (false while resting or already open); a chosen row
  // goes to its room and opens its table's dialog (false for no such row).
  bool OpenFinder();
  void CloseFinder();
  void SetFinderFilter(zel::control::FinderFilter filter);
  bool ChooseFinderRow(std::int32_t index, bool byKeyboard = false);
  const zel::control::TableFinder& finder() const { return m_finder; }
  // The player's favourite tables (control/favourites_store.h); the finder
  // shows their stars and can list only them. Set is false when nothing changed.
  bool IsFavourite(std::int32_t tableId);
  bool SetFavourite(std::int32_t tableId, bool favourite);
  // Keeps the favourites in `path` instead of the default file (read when
  // first needed, so set it before the lobby starts).
  void SetFavouritesFile(std::string path) { m_favourites = zel::control::FavouritesStore(std::move(path)); }
  // Seat alerts (control/seat_alerts.cpp): asks to be told when a seat frees
  // at a table of the room whose every seat is taken (false otherwise); the
  // alert ends when told, on leaving the room, or after `ms` (SetSeatAlertTime).
  bool WatchForSeat(std::int32_t tableId);
  void SetSeatAlertTime(std::uint32_t ms) { m_seatAlertMs = ms; }
  struct SeatAlert {
    std::int32_t tableId = 0;
    std::uint32_t until = 0;
  };
  const std::vector<SeatAlert>& seatAlerts() const { return m_seatAlerts; }

  // --- what tools and tests may read --------------------------------------------
  const Room& room() const { return m_room; }
  const HostContext* host() const { return m_host; }
  std::int16_t game() const { return m_game; }
  bool lobbyActive() const { return m_lobbyActive; }
  bool windowActive() const { return m_windowActive; }
  bool standalone() const { return m_standalone; }
  bool reducedMotion() const { return m_reducedMotion; }
  const std::string& commandText() const { return m_commandText; }
  // The casino link's state; false for a component without a network link.
  bool commStatus(zel::comm::CommStatus* status) const { return m_comm.GetStatus(status); }
  const zel::render::InteractionState& interaction() const { return m_interaction; }
  const SoundAmbience& ambience() const { return m_ambience; }
  const CGySprite* dimmedBackground() const { return m_dimmedBackground.get(); }
  const GyUnit* frameUnit() const { return m_frameUnit; }
  const CIndicatorWnd& indicator() const { return m_indicator; }
  // The script of the last navigation arrow followed.
  const std::string& roomScript() const { return m_roomScript; }
  // The name and description last announced for the keyboard focus.
  const std::string& focusName() const { return m_focusName; }
  const std::string& focusDescription() const { return m_focusDescription; }

 private:
  void BuildRestingPicture(HostContext& ctx);
  void StartBackgroundSounds();
  void TickAnimationsAndMeters();
  bool FollowNavigator(int x, int y);
  void FollowNavigatorTo(std::string target);
  void PointerUpInDialog(int x, int y);
  // What a click on the table or a dialog button does.
  void ActivateTable(const RoomTable& table);
  void PressDialogButton(std::int32_t index);
  // Keyboard focus (control/keyboard_focus.cpp).
  std::vector<zel::render::Focus> FocusOrder() const;
  void MoveFocus(const zel::render::Focus& focus);
  void ActivateFocus();
  void DropKeyboardFocus();
  void FocusTable(std::int32_t tableId);
  void FocusFirstItem();
  void AnnounceRoomEntered();
  void ShowIndicationAtFocus(const RoomTable& table);
  // Jackpot wins (control/jackpot_notes.cpp): the note on the meter, and its
  // step on every tick (true when the picture changed).
  void ShowJackpotWin(const zel::link::JackpotWin& win);
  bool StepMeterNotes();
  // The label of the arrow under the pointer or the focus
  // (control/navigator_labels.cpp); true when it changed, and the caller
  // asks for the repaint.
  bool UpdateNavigatorLabel();
  // The finder's part of keys and pointer: true when it took the event.
  bool OnFinderKey(zel::win::Key key);
  bool OnFinderPointerUp(int x, int y);
  void RebuildFinderView(std::int32_t keepTable);
  void StepFinderKind(int step);
  void RefreshFinder();
  void AnnounceFinderRow();
  const std::string& CurrentRoomScript() const;
  void CheckSeatAlerts();
  // The dialog's offer at a full table, from the room and the alerts.
  void UpdateSeatOffer();
  void UpdateDialogStar();
  bool StepSeatAlerts();
  // The room's finder button, read after each load.
  void PlaceFinderButton();
  void FireFocusChanged(const char* name, const char* description, int x, int y, int w, int h);
  void ShowTableIndication(const RoomTable& table);
  void FireStartGame(std::int16_t gameNo);
  void FireBeginIndication(const char* text, bool waiting);
  void FireEndIndication();

  HostContext* m_host = nullptr;
  std::int16_t m_game = 0;
  bool m_lobbyActive = false;
  bool m_windowActive = true;
  std::string m_commandText;
  bool m_standalone = false;
  bool m_reducedMotion = false;
  SoundAmbience m_ambience;
  std::unique_ptr<CGySprite> m_dimmedBackground;
  GyUnit* m_frameUnit = nullptr;
  CKxComm m_comm;
  CIndicatorWnd m_indicator;

  Room m_room;
  // Table and seat indexes by id for the update handlers; every room load invalidates them.
  RoomLookup m_roomLookup;
  // The last amount the component gave for each jackpot, across rooms.
  zel::link::JackpotMemory m_jackpotMemory;
  bool m_meterNoteAdded = false;
  // The room asks for arrow labels (const NavigatorLabels : 1).
  bool m_showNavigatorLabels = false;
  // The room asks for the dialog's favourite star (const FavouriteStar : 1).
  bool m_showDialogStar = false;
  zel::control::TableFinder m_finder;
  zel::control::FavouritesStore m_favourites;
  std::vector<SeatAlert> m_seatAlerts;
  std::uint32_t m_seatAlertMs = 10 * 60 * 1000;
  std::uint32_t m_seatNoteUntil = 0;
  zel::render::InteractionState m_interaction;
  zel::render::FrameComposer m_composer;  // what the lobby's own frames retain
  std::string m_roomScript;
  std::string m_focusName;
  std::string m_focusDescription;

  std::unique_ptr<zel::win::Window> m_window;
  std::vector<ZelEventSink*> m_sinks;
};

}  // namespace zel
