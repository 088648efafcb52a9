// Jackpot amounts the control remembers across rooms, and the note a win
// shows on its meter: announced like a focus change so that speech reads it,
// shown for a few seconds, alternating bright and dim unless motion is reduced.
#include <algorithm>
#include <string>
#include <utility>

#include "control/zel_ctrl.h"
#include "link/component_updates.h"
#include "platform/files/files.h"
#include "render/meter_note_draw.h"

namespace zel {

namespace {

constexpr std::uint32_t kNoteMs = 4000;
constexpr std::uint32_t kNoteBlinkMs = 500;

}  // namespace

void CZELCtrl::OnJackpotsUpdatedKxComm(const char* jackpotLines) {
  if (jackpotLines == nullptr || *jackpotLines == '\0') return;
  const std::vector<zel::link::JackpotWin> wins = m_jackpotMemory.Remember(jackpotLines);
  zel::link::ApplyJackpotLines(m_room, jackpotLines);
  for (const zel::link::JackpotWin& win : wins) ShowJackpotWin(win);
}

void CZELCtrl::ShowJackpotWin(const zel::link::JackpotWin& win) {
  if (m_game == 0) return;
  const auto jackpot = std::find_if(m_room.jackpots.begin(), m_room.jackpots.end(),
                                    [&win](const RoomJackpot& j) { return j.id == win.id && j.meter; });
  if (jackpot == m_room.jackpots.end()) return;
  const std::string text = zel::link::JackpotWonText(win.amount);
  auto& notes = m_interaction.meterNotes;
  std::erase_if(notes, [&win](const zel::render::MeterNote& note) { return note.jackpotId == win.id; });
  notes.push_back({win.id, text, false, zel::files::TickCount() + kNoteMs});
  // Drawn by the next tick, as the meter's own fall is.
  m_meterNoteAdded = true;
  const GyRect box = zel::render::MeterScreenBox(m_room, *jackpot);
  FireFocusChanged(text.c_str(), "", box.left, box.top, box.right - box.left, box.bottom - box.top);
}

bool CZELCtrl::StepMeterNotes() {
  auto& notes = m_interaction.meterNotes;
  const bool added = std::exchange(m_meterNoteAdded, false);
  if (notes.empty()) return added;
  const std::uint32_t now = zel::files::TickCount();
  bool changed = added;
  changed |= std::erase_if(notes, [now](const zel::render::MeterNote& note) {
               return static_cast<std::int32_t>(now - note.until) >= 0;
             }) > 0;
  for (zel::render::MeterNote& note : notes) {
    const bool dim = !m_reducedMotion && ((note.until - now) / kNoteBlinkMs) % 2 == 1;
    if (dim != note.dim) note.dim = dim, changed = true;
  }
  return changed;
}

}  // namespace zel
