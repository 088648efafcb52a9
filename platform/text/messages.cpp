#include "platform/text/messages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

namespace zel::text {
namespace {

std::atomic<const MessageLibrary*> g_messageSource{nullptr};

// `name` in the folder of the library this code is in; empty when unknown.
std::string BesideThisLibrary(const char* name) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&BesideThisLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + name;
}

}  // namespace

MessageLibrary::~MessageLibrary() { Free(); }

MessageLibrary::MessageLibrary(MessageLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lookup_(std::exchange(other.lookup_, nullptr)) {}

MessageLibrary& MessageLibrary::operator=(MessageLibrary&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = std::exchange(other.handle_, nullptr);
    lookup_ = std::exchange(other.lookup_, nullptr);
  }
  return *this;
}

bool MessageLibrary::Load(const char* name) {
  Free();
  if (name == nullptr || *name == '\0') return false;
  void* handle = nullptr;
  if (std::strchr(name, '/') == nullptr) {
    const std::string beside = BesideThisLibrary(name);
    if (!beside.empty()) handle = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  void* symbol = ::dlsym(handle, kMessageLookupSymbol);
  if (symbol == nullptr) {
    ::dlclose(handle);
    return false;
  }
  handle_ = handle;
  lookup_ = reinterpret_cast<LookupFn>(symbol);
  return true;
}

void MessageLibrary::Free() {
  lookup_ = nullptr;
  if (handle_ != nullptr) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

std::string MessageLibrary::Text(int id) const {
  if (lookup_ == nullptr || id < 0) return {};
  const char* text = lookup_(static_cast<unsigned>(id));
  return text != nullptr ? std::string(text) : std::string();
}

void SetMessageSource(const MessageLibrary* source) { g_messageSource.store(source, std::memory_order_release); }

const MessageLibrary* GetMessageSource() { return g_messageSource.load(std::memory_order_acquire); }

std::string MessageText(int id) {
  const MessageLibrary* source = GetMessageSource();
  return source != nullptr ? source->Text(id) : std::string();
}

}  // namespace zel::text
