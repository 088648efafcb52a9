// A communications component with fixed answers, for tests and the headless
// session runner. It answers GetTableInfo by table id and GetUsers by table
// list (each with a default answer), logs every call it receives, and lets its
// owner fire TablesUpdated / JackpotsUpdated into the events attached to it.
//
// The answers, the log and the live instance are kept in a FixedCommState that
// the test shares with every component the factory creates:
//
//   auto state = std::make_shared<zel::comm::FixedCommState>();
//   zel::comm::RegisterFixedComponent(state);      // under kCommClassId
//   state->tableInfo["1001"] = "Table 1\t100\t200";
//   ... the control creates its component (CKxComm::Create) ...
//   state->FireTablesUpdated("1001");             // into the control
//   EXPECT_EQ(state->calls[0].method, "GetTableInfo");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comm/comm_component.h"
#include "platform/export.h"

namespace zel::comm {

// One call the component received. Arguments are kept as text: table lists
// and ids as given, the lobby state as its decimal value.
struct ZEL_EXPORT FixedCall {
  std::string method;  // "RegisterTables", "NotifyRoomCleared", "GetTableInfo", "GetUsers", "NotifyLobbyState"
  std::vector<std::string> args;
  bool operator==(const FixedCall&) const = default;
};

class FixedComponent;

struct ZEL_EXPORT FixedCommState {
  // Answers. A key that is not present gets the default answer.
  std::map<std::string, std::string, std::less<>> tableInfo;  // by table id text
  std::string defaultTableInfo;
  std::map<std::string, std::string, std::less<>> users;  // by table list text
  std::string defaultUsers;
  bool registerResult = true;

  // Every call, in order.
  std::vector<FixedCall> calls;
  // Called for each call as it arrives (traces); may be empty.
  std::function<void(const FixedCall&)> onCall;

  // The component created last that is still alive (null when none), and how
  // many the factory made.
  FixedComponent* live = nullptr;
  int created = 0;

  // Fire an event through the live component; false when none is alive or no
  // events are attached to it.
  bool FireTablesUpdated(const char* tableList);
  bool FireJackpotsUpdated(const char* jackpotLines);

  // Calls whose method is `method`.
  std::vector<FixedCall> CallsOf(std::string_view method) const;
};

class ZEL_EXPORT FixedComponent final : public CommComponent {
 public:
  explicit FixedComponent(std::shared_ptr<FixedCommState> state);
  ~FixedComponent() override;
  FixedComponent(const FixedComponent&) = delete;
  FixedComponent& operator=(const FixedComponent&) = delete;

  bool RegisterTables(const char* tableList) override;
  void NotifyRoomCleared() override;
  char* GetTableInfo(const char* tableId) override;
  char* GetUsers(const char* tableList) override;
  void NotifyLobbyState(const char* commandText, int state) override;
  void SetEvents(CommEvents* events) override;

  CommEvents* Events() const { return events_; }

 private:
  void Log(std::string method, std::vector<std::string> args);

  std::shared_ptr<FixedCommState> state_;
  CommEvents* events_ = nullptr;
};

// Registers a factory under `classId` whose components share `state`.
ZEL_EXPORT void RegisterFixedComponent(std::shared_ptr<FixedCommState> state, std::string_view classId = kCommClassId);

}  // namespace zel::comm
