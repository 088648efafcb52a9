// The lobby library's module: its start-up and shutdown (CZELApp), the class
// factory, registration, and the exported entry points.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/module/zel_object.h"
#include "include/zel/component.h"
#include "platform/com/registry.h"
#include "platform/export.h"
#include "platform/log/log.h"
#include "platform/text/messages.h"
#include "resources/resources.h"
#include "resources/version_info.h"

// The entry points hosts look up by name.
#define ZEL_ENTRY_POINT extern "C" ZEL_EXPORT

namespace zel::module {
namespace {

// The library's single module object. Constructed when the library is loaded
// into a process, destroyed when it is unloaded (or at exit).
class CZELApp {
 public:
  CZELApp() { InitInstance(); }
  ~CZELApp() { ExitInstance(); }
  CZELApp(const CZELApp&) = delete;
  CZELApp& operator=(const CZELApp&) = delete;

  com::ModuleCounts counts;

 private:
  void InitInstance() {
    // Hosting the communications component needs nothing switched on here:
    // the lobby creates it by class identifier through zel::comm's factory
    // registry, which lives in the shared platform library and so is the
    // host's own. The host (or its launcher) registers the component class
    // there before it creates a control.
    //
    // Without the message library every text loaded by number is empty; the
    // library itself holds only string 1.
    // The language's own catalogue, when there is one, goes in front of the
    // English texts.
    if (m_messages.Load(text::kMessageLibraryName)) {
      (void)m_messages.SelectLanguage(text::PreferredLanguage());
      text::SetMessageSource(&m_messages);
    }
  }

  void ExitInstance() {
    // The one system version on which the message library was deliberately
    // left loaded does not exist here: it is always freed. The source of texts
    // is taken away first, unless someone else installed theirs meanwhile.
    if (text::GetMessageSource() == &m_messages) text::SetMessageSource(nullptr);
    m_messages.Free();
  }

  text::MessageLibrary m_messages;
};

CZELApp theApp;

// The class factory of ZEL. One per library; its references are counted so
// the library is not unloaded under a host that still holds it.
class ZelClassFactory final : public com::IClassFactory {
 public:
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
    if (out == nullptr) return com::E_POINTER;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != com::IID_IClassFactory) return com::E_NOINTERFACE;
    *out = static_cast<com::IClassFactory*>(this);
    AddRef();
    return com::S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override { return refs_ > 0 ? --refs_ : 0; }

  com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) override {
    if (out == nullptr) return com::E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return com::CLASS_E_NOAGGREGATION;
    try {
      return ZelControl::Create(theApp.counts, iid, out);
    } catch (...) {
      return com::E_FAIL;
    }
  }
  com::HRESULT LockServer(bool lock) override {
    if (lock) {
      theApp.counts.Lock();
    } else {
      theApp.counts.Unlock();
    }
    return com::S_OK;
  }

  std::uint32_t Refs() const { return refs_; }

 private:
  std::uint32_t refs_ = 0;
};

ZelClassFactory theFactory;

// This library's file as it was loaded, made absolute. Symbolic links are
// kept: loaded as lib/libzel.so.5, the registry names that link, which an
// upgrade moves to the new release instead of leaving the entry on a removed file.
std::string LibraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(info.dli_fname, error);
  if (error) return info.dli_fname;
  return absolute.lexically_normal().string();
}

std::string VersionText(std::uint16_t major, std::uint16_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(v));
  return text;
}

// Registration reports why it failed through the log: the entry points return only codes.
void Report(const std::string& what) { zel::log::Write(zel::log::Level::Error, "zel: " + what); }

com::HRESULT RegisterTypeLibrary(com::Registry& reg, const std::string& path) {
  if (!reg.Ok()) {
    Report("type library not registered: " + reg.Error());
    return com::SELFREG_E_TYPELIB;
  }
  if (path.empty()) {
    Report("type library not registered: the library's own path is unknown");
    return com::SELFREG_E_TYPELIB;
  }
  const com::TypeLibrary& lib = res::TypeLibrary();
  com::RegistrySection s;
  s.kind = "typelib";
  s.id = lib.guid;
  s.Set("name", lib.name);
  s.Set("version", VersionText(lib.major, lib.minor));
  s.Set("locale", Hex(lib.locale));
  s.Set("flags", "control");
  s.Set("help", lib.help);
  s.Set("path", path);
  s.Set("resource", "1");
  reg.Put(std::move(s));
  std::string error;
  if (!reg.Save(&error)) {
    Report("type library not registered: " + error);
    return com::SELFREG_E_TYPELIB;
  }
  return com::S_OK;
}

com::HRESULT RegisterClass(com::Registry& reg, const std::string& path) {
  // A program identifier names one class: one that belongs to another class
  // is not taken over.
  for (const com::RegistrySection& other : reg.Sections()) {
    if (other.kind == "class" && other.id != CLSID_ZEL && other.Get("progid") == kZelProgId) {
      Report("class not registered: " + reg.Path() + ":" + std::to_string(other.line) + ": " + kZelProgId +
             " belongs to class " + other.id.ToString());
      return com::SELFREG_E_CLASS;
    }
  }
  const com::TypeLibrary& lib = res::TypeLibrary();
  com::RegistrySection s;
  s.kind = "class";
  s.id = CLSID_ZEL;
  s.Set("progid", kZelProgId);
  s.Set("name", std::string(res::kString1));
  s.Set("path", path);
  s.Set("toolbox", path + ",1");
  s.Set("threading", "apartment");
  s.Set("miscstatus", Hex(kZelMiscStatus));
  s.Set("typelib", lib.guid.ToString());
  s.Set("typelib_version", VersionText(lib.major, lib.minor));
  reg.Put(std::move(s));
  std::string error;
  if (!reg.Save(&error)) {
    Report("class not registered: " + error);
    return com::SELFREG_E_CLASS;
  }
  return com::S_OK;
}

com::HRESULT Register() {
  com::Registry reg = com::Registry::LoadForUpdate(com::DefaultRegistryPath());
  const std::string path = LibraryPath();
  if (const com::HRESULT hr = RegisterTypeLibrary(reg, path); com::Failed(hr)) return hr;
  return RegisterClass(reg, path);
}

com::HRESULT Unregister() {
  com::Registry reg = com::Registry::LoadForUpdate(com::DefaultRegistryPath());
  if (!reg.Ok()) {
    Report("type library not unregistered: " + reg.Error());
    return com::SELFREG_E_TYPELIB;
  }
  // Version 1.0 in any locale.
  const com::RegistrySection* lib = reg.Find("typelib", LIBID_ZELLib);
  if (lib == nullptr || lib->Get("version") != VersionText(kZelLibMajor, kZelLibMinor)) {
    Report("type library not unregistered: " + reg.Path() + ": ZELLib 1.0 is not registered");
    return com::SELFREG_E_TYPELIB;
  }
  reg.Remove("typelib", LIBID_ZELLib);
  std::string error;
  if (!reg.Save(&error)) {
    Report("type library not unregistered: " + error);
    return com::SELFREG_E_TYPELIB;
  }
  if (!reg.Remove("class", CLSID_ZEL)) {
    Report("class not unregistered: " + reg.Path() + ": class " + CLSID_ZEL.ToString() + " is not registered");
    return com::SELFREG_E_CLASS;
  }
  if (!reg.Save(&error)) {
    Report("class not unregistered: " + error);
    return com::SELFREG_E_CLASS;
  }
  return com::S_OK;
}

}  // namespace
}  // namespace zel::module

using namespace zel;

ZEL_ENTRY_POINT com::HRESULT DllRegisterServer() {
  try {
    return module::Register();
  } catch (...) {
    return com::SELFREG_E_TYPELIB;
  }
}

ZEL_ENTRY_POINT com::HRESULT DllUnregisterServer() {
  try {
    return module::Unregister();
  } catch (...) {
    return com::SELFREG_E_TYPELIB;
  }
}

ZEL_ENTRY_POINT com::HRESULT DllGetClassObject(const com::CLSID* clsid, const com::IID* iid, void** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || iid == nullptr) return com::E_POINTER;
  if (*clsid != CLSID_ZEL) return com::CLASS_E_CLASSNOTAVAILABLE;
  return module::theFactory.QueryInterface(*iid, out);
}

ZEL_ENTRY_POINT com::HRESULT DllCanUnloadNow() {
  return module::theApp.counts.CanUnload() && module::theFactory.Refs() == 0 ? com::S_OK : com::S_FALSE;
}

ZEL_ENTRY_POINT const ZelVersionInfo zel_version_info = res::kVersionInfo;
ZEL_ENTRY_POINT const ZelResourceTable zel_resource_table = res::ResourceTable();
