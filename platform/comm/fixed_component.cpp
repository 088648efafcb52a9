/*
 * Links the shared state and the component in both directions. Calls from the host pass through
 * Log into the state and are answered from its maps, while events fired on the state reach the
 * host through the live component. The state does not own that component: the pointer is raw, set
 * by the constructor and cleared by the destructor. SetEvents is the one interface method that
 * leaves no entry in the log.
 */
#include "platform/comm/fixed_component.h"

#include <utility>

namespace zel::comm {
namespace {

// A null argument becomes an empty text, because a std::string must not be built from a null
// pointer.
std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The answer stored for `key`, or the fallback.
const std::string& Answer(const std::map<std::string, std::string, std::less<>>& answers, const std::string& key,
                          const std::string& fallback) {
  auto it = answers.find(key);
  return it != answers.end() ? it->second : fallback;
}

}  // namespace

bool FixedCommState::FireTablesUpdated(const char* tableList) {
  if (live == nullptr || live->Events() == nullptr) return false;
  live->Events()->TablesUpdated(tableList != nullptr ? tableList : "");
  return true;
}

bool FixedCommState::FireJackpotsUpdated(const char* jackpotLines) {
  if (live == nullptr || live->Events() == nullptr) return false;
  live->Events()->JackpotsUpdated(jackpotLines != nullptr ? jackpotLines : "");
  return true;
}

std::vector<FixedCall> FixedCommState::CallsOf(std::string_view method) const {
  std::vector<FixedCall> result;
  for (const FixedCall& call : calls) {
    if (call.method == method) result.push_back(call);
  }
  return result;
}

FixedComponent::FixedComponent(std::shared_ptr<FixedCommState> state) : state_(std::move(state)) {
  ++state_->created;
  state_->live = this;
}

FixedComponent::~FixedComponent() {
  // An older component that dies after a newer one was made must leave the newer one's pointer in
  // place.
  if (state_->live == this) state_->live = nullptr;
}

void FixedComponent::Log(std::string method, std::vector<std::string> args) {
  // A listener that causes further calls makes the vector grow, which could invalidate a reference
  // to the entry just added.
  FixedCall call{std::move(method), std::move(args)};
  state_->calls.push_back(call);
  // The listener may fire events back into the lobby; it gets its own copy.
  if (state_->onCall) state_->onCall(call);
}

bool FixedComponent::RegisterTables(const char* tableList) {
  Log("RegisterTables", {TextOf(tableList)});
  return state_->registerResult;
}

void FixedComponent::NotifyRoomCleared() { Log("NotifyRoomCleared", {}); }

char* FixedComponent::GetTableInfo(const char* tableId) {
  const std::string id = TextOf(tableId);
  // Logging comes before the lookup, so a listener can still set the answer to this very call.
  Log("GetTableInfo", {id});
  return AllocText(Answer(state_->tableInfo, id, state_->defaultTableInfo));
}

char* FixedComponent::GetUsers(const char* tableList) {
  // The whole list text is the key: "1001 1002" and "1002 1001" are different entries.
  const std::string list = TextOf(tableList);
  Log("GetUsers", {list});
  return AllocText(Answer(state_->users, list, state_->defaultUsers));
}

void FixedComponent::NotifyLobbyState(const char* commandText, int state) {
  Log("NotifyLobbyState", {TextOf(commandText), std::to_string(state)});
}

void FixedComponent::SetEvents(CommEvents* events) { events_ = events; }

void RegisterFixedComponent(std::shared_ptr<FixedCommState> state, std::string_view classId) {
  RegisterComponentClass(classId, [state = std::move(state)]() -> std::unique_ptr<CommComponent> {
    return std::make_unique<FixedComponent>(state);
  });
}

}  // namespace zel::comm
