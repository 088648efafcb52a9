/*
 * Creates communications components by class identifier from one process-wide table of factories.
 * CreateComponent looks there first; without a usable factory it has the library named in the
 * component registry loaded, so that the library can add its own. If that brings no factory
 * either, the caller gets null. Nothing here locks the table, so it must not be changed and read
 * from several threads at once.
 */
#include "platform/comm/comm_component.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/com/registry.h"
#include "platform/log/log.h"

namespace zel::comm {
namespace {

// The function-local static is built on first use, so classes may be registered even during static
// initialisation. std::less<> lets find take a string_view without building a string.
std::map<std::string, CommFactory, std::less<>>& Factories() {
  static std::map<std::string, CommFactory, std::less<>> factories;
  return factories;
}

// A class nobody in the process offers may be in the component registry: its
// library is loaded (and stays loaded) and asked to register its classes.
bool LoadFromRegistry(std::string_view classId) {
  const auto clsid = zel::com::GUID::Parse(classId);
  if (!clsid) return false;
  const auto registry = zel::com::Registry::Load(zel::com::DefaultRegistryPath());
  const auto entry = registry.FindClass(*clsid);
  if (!entry) return false;  // not installed: the lobby runs without live data
  void* library = ::dlopen(entry->path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    zel::log::Write(zel::log::Level::Error,
                    "communications component: cannot load " + entry->path + ": " + (why ? why : "unknown error"));
    return false;
  }
  using RegisterFn = int (*)();
  auto registerClasses = reinterpret_cast<RegisterFn>(::dlsym(library, kRegisterClassesSymbol));
  if (registerClasses == nullptr) {
    zel::log::Write(zel::log::Level::Error,
                    "communications component: " + entry->path + " has no " + kRegisterClassesSymbol);
    ::dlclose(library);
    return false;
  }
  return registerClasses() != 0;
}

}  // namespace

char* AllocText(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void FreeText(char* text) { delete[] text; }

// Registering an identifier again replaces its earlier factory.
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
  // The library adds its factory while LoadFromRegistry runs, so the search has to be repeated. An
  // empty factory counts as missing.
  if ((it == factories.end() || !it->second) && LoadFromRegistry(classId)) it = factories.find(classId);
  if (it == factories.end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace zel::comm
