// The communications component as the lobby hosts it: five methods and two
// events, texts as 8-bit strings. Returned texts are allocated with
// AllocText and released by the caller with FreeText, as the component
// model's strings are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel::comm {

// A text handed across the component boundary. Never null when returned.
ZEL_EXPORT char* AllocText(std::string_view text);
ZEL_EXPORT void FreeText(char* text);

class ZEL_EXPORT CommEvents {
 public:
  virtual ~CommEvents() = default;
  virtual void TablesUpdated(const char* tableList) = 0;
  virtual void JackpotsUpdated(const char* jackpotLines) = 0;
  // Beyond the two events above: a networked component lost its server
  // (false) or is connected and resynchronised again (true). Components that
  // need no network never call it.
  virtual void ConnectionChanged(bool connected) {}
  // Also beyond them: the casino's feed went quiet while the server is
  // still there (true), or speaks again (false); the room shows what it last
  // knew, marked out of date.
  virtual void FeedStale(bool stale) {}
};

// What a networked component can tell of its link (CommComponent::GetStatus).
struct CommStatus {
  bool connected = false;
  std::string server;                 // the server talked to now; "" when none
  std::int64_t lastUpdateAgeMs = -1;  // since the last change reached the cache; -1: none yet
  std::uint64_t valuesRefused = 0;    // bad values ignored since the component was made
  std::string lastError;              // the latest failure, "" when none
  bool stale = false;                 // the feed's heartbeat went quiet
};

class ZEL_EXPORT CommComponent {
 public:
  virtual ~CommComponent() = default;
  virtual bool RegisterTables(const char* tableList) = 0;
  virtual void NotifyRoomCleared() = 0;
  // Returns a text to release with FreeText.
  virtual char* GetTableInfo(const char* tableId) = 0;
  virtual char* GetUsers(const char* tableList) = 0;
  virtual void NotifyLobbyState(const char* commandText, int state) = 0;
  // Where the events go; null detaches.
  virtual void SetEvents(CommEvents* events) = 0;
  // An extension for hosts that show a networked component's health; false
  // (and *status untouched) for components that have no link.
  virtual bool GetStatus(CommStatus* status) const { return false; }
};

// Components are created by class identifier, as the host's component model
// does it. The host (or a test) registers the factories it offers; a class
// nobody registered is looked up in the component registry, whose library
// then registers it through its exported kRegisterClassesSymbol function
// (`int ()`, nonzero when it registered something).
using CommFactory = std::function<std::unique_ptr<CommComponent>()>;
ZEL_EXPORT void RegisterComponentClass(std::string_view classId, CommFactory factory);
ZEL_EXPORT void UnregisterComponentClass(std::string_view classId);
ZEL_EXPORT std::unique_ptr<CommComponent> CreateComponent(std::string_view classId);

inline constexpr const char* kRegisterClassesSymbol = "ZelRegisterCommClasses";

// The class identifier the lobby asks for.
inline constexpr std::string_view kCommClassId = "{5A4C0B7E-3C1D-4E59-9A2F-6B8D1C0E4A71}";

}  // namespace zel::comm
