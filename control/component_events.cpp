// The communications component's events: changed tables (whose users are
// then asked for); jackpot amounts are in control/jackpot_notes.cpp.
#include <string>
#include <string_view>

#include "control/zel_ctrl.h"
#include "link/component_updates.h"

namespace zel {

namespace {

// The server link's trace lines go to a sink that keeps nothing. Kept because
// the component's event handlers are defined with these trace points.
void Trace(std::string_view, std::string_view = {}) {}

}  // namespace

void CZELCtrl::OnTablesUpdatedKxComm(const char* tableList) {
  const char* const list = tableList != nullptr ? tableList : "";
  Trace("OnTablesUpdatedKxComm, Table List:%s\n", list);
  zel::link::ClearNamedTables(m_room, m_roomLookup, list);

  const std::string users = m_comm.GetUsers(list);
  Trace("Users list:%s\n", users);
  Trace("SysFreeString\n");
  zel::link::ApplyUsersText(m_room, m_roomLookup, users);
  RefreshFinder();
  CheckSeatAlerts();

  RequestHostRepaint();
}

// The room keeps showing what it last knew; only the marker changes.
void CZELCtrl::ConnectionChanged(bool connected) {
  if (m_interaction.reconnecting == !connected) return;
  m_interaction.reconnecting = !connected;
  RequestHostRepaint();
  const auto sinks = m_sinks;
  for (ZelEventSink* sink : sinks) sink->ConnectionChanged(connected);
}

void CZELCtrl::FeedStale(bool stale) {
  if (m_interaction.feedStale == stale) return;
  m_interaction.feedStale = stale;
  RequestHostRepaint();
}

}  // namespace zel
