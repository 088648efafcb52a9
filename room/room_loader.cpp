// The room loader: one scene script (with its includes) becomes the room
// model. Every load starts from nothing, and its steps run in a fixed order
// because later ones read what earlier ones built.
#include <cmath>

#include "control/zel_ctrl.h"
#include "platform/files/files.h"
#include "room/room_reading.h"

namespace zel::room {

void ReadVolumeRange(const CScript& script, double& minVolume, double& maxVolume) {
  minVolume = -20.0;
  maxVolume = -5.0;
  const std::vector<std::string> items = ConstItems(script, "MinMaxVolume");
  if (!items.empty()) minVolume = ParseDecimalDouble(items[0]);
  if (items.size() >= 2) maxVolume = ParseDecimalDouble(items[1]);
}

void ApplyCamera(const CScript& script, CGyViewport* viewport) {
  float fov = 0.0f;
  float second = 0.0f;
  CMatrix view;
  script.Find("camera", "Camera").GetCamera(fov, second, view);
  // 0.575 = 460 / 800, the drawing area's height over its width.
  const long double vertical = 2.0L * std::atan(0.575L * std::tan(static_cast<long double>(fov) / 2.0L));
  CMatrix projection;
  projection.Perspective(fov, static_cast<float>(vertical), 0.0f, 10000.0f);
  if (viewport == nullptr) return;
  viewport->SetView(view);
  viewport->SetProjection(projection);
  viewport->Set3dViewport(nullptr, 0.0f, 1.0f);
}

}  // namespace zel::room

void CZELCtrl::LoadRoom(const char* path) {
  using namespace zel::room;
  CGyCard* card = m_host ? m_host->card : nullptr;
  CGyViewport* viewport = m_host ? m_host->viewport : nullptr;

  // 1. The previous room goes first.
  ExitGame(0);
  // The id indexes of the update handlers describe the old room.
  m_roomLookup.Invalidate();
  // 2.
  m_script.Load(path ? path : "");
  // 3. Background: once the host shares its background sprite through the
  // context, the new one replaces it there; otherwise it is set directly.
  m_background.reset(LoadSprite("Background"));
  if (viewport != nullptr) {
    if (m_host->viewportBackground != nullptr) {
      viewport->UpdateBackground(m_host->viewportBackground, m_background.get());
      m_host->viewportBackground = m_background.get();
    } else {
      viewport->SetBackground(GyPoint{0, 0}, m_background.get(), nullptr, false);
    }
  }
  // 4.
  m_alpha = m_script.Find("const", "Alpha").GetInt(0);
  // 5.
  m_idleDealer.reset(LoadSprite("IdleDealer"));
  m_idleDealerInDialog.reset(LoadSprite("IdleDealerInDialog"));
  m_playingDealer.reset(LoadSprite("PlayingDealer"));
  m_playingDealerInDialog.reset(LoadSprite("PlayingDealerInDialog"));
  // 6 to 8: tables read the game kinds.
  ReadGames(m_script, m_games);
  ReadTables(m_script, m_games, m_tables);
  ReadSeats(m_script, m_seats);
  // 9.
  LoadCharacters(m_script, card, m_characters, m_dialogCharacters, g_characterCount);
  // 10, 11.
  ReadNavigators(*this);
  ReadAnimations(*this);
  // 12.
  m_backgroundMusic = std::string(m_script.GetConstString("BackgroundMusic").text());
  // 13.
  ReadVolumeRange(m_script, m_minVolume, m_maxVolume);
  // 14. The camera goes straight to the viewport; only the meters use it.
  ApplyCamera(m_script, viewport);
  // 15.
  ReadJackpots(m_script, card, viewport, m_jackpots);
  // 16. Needs the dialog dealers of step 5 and the dialog characters of step 9.
  LoadDialogLayouts();
  // 17.
  const std::string registration = RegistrationText(m_tables, m_games);
  if (!registration.empty()) m_comm.RegisterTables(registration.c_str());
}
