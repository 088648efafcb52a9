// The lobby's wrapper of the hosted communications component: five methods,
// two events. Returned texts are copied and the component's strings released.
#pragma once

#include <memory>
#include <string>

#include "platform/comm/comm_component.h"

namespace zel {

class CKxComm {
 public:
  CKxComm();
  ~CKxComm();
  CKxComm(const CKxComm&) = delete;
  CKxComm& operator=(const CKxComm&) = delete;

  // Creates the component by its class identifier as child `childId` of the
  // control window; events go to `events`. False when no component of that
  // class exists (the lobby then runs without live data).
  [[nodiscard]] bool Create(int childId, zel::comm::CommEvents* events);

  bool RegisterTables(const char* tableList);
  void NotifyRoomCleared();
  std::string GetTableInfo(const char* tableId);
  std::string GetUsers(const char* tableList);
  void NotifyLobbyState(const char* commandText, int state);
  // False when there is no component or it has no network link to report.
  bool GetStatus(zel::comm::CommStatus* status) const;

 private:
  std::unique_ptr<zel::comm::CommComponent> component_;
  int childId_ = 0;
};

}  // namespace zel
