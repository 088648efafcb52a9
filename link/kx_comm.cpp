/*
 * Forwards the lobby's calls to a hosted component and turns its answers into plain strings.
 * Create comes first; without a component the calls still work, giving false or empty text, so
 * callers need no check of their own.
 */
#include "link/kx_comm.h"

namespace zel {

namespace {

// Copies a component string and releases it; a null answer reads as empty.
std::string TakeText(char* text) {
  if (text == nullptr) return {};
  std::string copy(text);
  // The component's buffer may be released only once the copy is made, and callers then own an
  // independent string.
  zel::comm::FreeText(text);
  return copy;
}

}  // namespace

CKxComm::CKxComm() = default;

CKxComm::~CKxComm() {
  // Detaches the event receiver while the component still exists; the member itself is destroyed
  // after this body.
  if (component_) component_->SetEvents(nullptr);
}

bool CKxComm::Create(int childId, zel::comm::CommEvents* events) {
  childId_ = childId;
  component_ = zel::comm::CreateComponent(zel::comm::kCommClassId);
  if (!component_) return false;
  component_->SetEvents(events);
  return true;
}

bool CKxComm::RegisterTables(const char* tableList) {
  return component_ ? component_->RegisterTables(tableList) : false;
}

void CKxComm::NotifyRoomCleared() {
  if (component_) component_->NotifyRoomCleared();
}

std::string CKxComm::GetTableInfo(const char* tableId) {
  return component_ ? TakeText(component_->GetTableInfo(tableId)) : std::string();
}

std::string CKxComm::GetUsers(const char* tableList) {
  return component_ ? TakeText(component_->GetUsers(tableList)) : std::string();
}

void CKxComm::NotifyLobbyState(const char* commandText, int state) {
  if (component_) component_->NotifyLobbyState(commandText, state);
}

bool CKxComm::GetStatus(zel::comm::CommStatus* status) const {
  // Without a component the caller's status is left untouched.
  return component_ != nullptr && component_->GetStatus(status);
}

}  // namespace zel
