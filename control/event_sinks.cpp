/*
 * Keeps the control's list of event sinks and passes each event to them in the order they were
 * attached.
 */
#include <algorithm>

#include "control/zel_ctrl.h"

namespace zel {

void CZELCtrl::AttachEvents(ZelEventSink* sink) {
  // A second attach is ignored, so no sink hears an event twice. The pointers are not owned: a
  // sink must detach before it is destroyed.
  if (sink != nullptr && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end()) m_sinks.push_back(sink);
}

void CZELCtrl::DetachEvents(ZelEventSink* sink) { std::erase(m_sinks, sink); }

// Sinks are called on a copy of the list, so a handler may detach itself.
void CZELCtrl::FireStartGame(std::int16_t gameNo) {
  // A sink detached by an earlier handler is still called for this event.
  const auto sinks = m_sinks;
  for (ZelEventSink* sink : sinks) sink->StartGame(gameNo);
}

void CZELCtrl::FireBeginIndication(const char* text, bool waiting) {
  const auto sinks = m_sinks;
  for (ZelEventSink* sink : sinks) sink->BeginIndication(text, waiting);
}

void CZELCtrl::FireEndIndication() {
  const auto sinks = m_sinks;
  for (ZelEventSink* sink : sinks) sink->EndIndication();
}

void CZELCtrl::FireFocusChanged(const char* name, const char* description, int x, int y, int w, int h) {
  const auto sinks = m_sinks;
  for (ZelEventSink* sink : sinks) sink->FocusChanged(name, description, x, y, w, h);
}

}  // namespace zel
