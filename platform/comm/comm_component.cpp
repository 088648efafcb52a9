#include "platform/comm/comm_component.h"

#include <cstring>
#include <map>
#include <string>

namespace zel::comm {
namespace {

std::map<std::string, CommFactory, std::less<>>& Factories() {
  static std::map<std::string, CommFactory, std::less<>> factories;
  return factories;
}

}  // namespace

char* AllocText(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void FreeText(char* text) { delete[] text; }

void RegisterComponentClass(std::string_view classId, CommFactory factory) {
  Factories()[std::string(classId)] = std::move(factory);
}

void UnregisterComponentClass(std::string_view classId) {
  auto& factories = Factories();
  if (auto it = factories.find(classId); it != factories.end()) factories.erase(it);
}

std::unique_ptr<CommComponent> CreateComponent(std::string_view classId) {
  auto& factories = Factories();
  auto it = factories.find(classId);
  if (it == factories.end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace zel::comm
