/*
 * Finds a lobby control in the component registry, loads its library, creates the control and
 * drives it for a host. Both Create functions end in FromEntry, which checks the library's
 * version, creates the control and attaches an EventSink to its connection point. Host calls then
 * travel through Call to the control's IDispatch or as messages to its window handler, and events
 * return through the sink to the callbacks set with the On functions. A failed creation still
 * yields a client, but without state, and its calls do nothing or report failure.
 */
#include "include/zel/lobby_client.h"

#include <dlfcn.h>

#include <cstddef>
#include <new>
#include <optional>
#include <string>

#include "platform/com/registry.h"
#include "platform/win/win.h"

namespace zel {
namespace {

// The host's end of the event connection: _DZELEvents by DISPID into the
// client's callbacks.
class EventSink final : public com::IDispatch {
 public:
  // One pointer serves all three accepted ids, since events arrive through Invoke alone. The
  // caller gets a reference of its own, and out is null after a refusal.
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
    if (out == nullptr) return com::E_POINTER;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != com::IID_IDispatch && iid != IID__DZELEvents) return com::E_NOINTERFACE;
    *out = static_cast<com::IDispatch*>(this);
    AddRef();
    return com::S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    // The count is copied first because refs_ no longer exists once the object has deleted itself.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  com::HRESULT GetTypeInfo(const com::TypeInfo** out) override {
    if (out != nullptr) *out = nullptr;
    return com::E_NOTIMPL;
  }
  com::HRESULT GetIDOfName(std::string_view, com::DispId* out) override {
    if (out != nullptr) *out = com::DISPID_UNKNOWN;
    return com::E_NOTIMPL;
  }
  // args[0] is the first parameter here, not the last as in the argument array of Windows
  // Automation. Each event's count and types are checked before its callback runs, so a callback
  // never sees half an event. An event whose callback is not set still succeeds.
  com::HRESULT Invoke(com::DispId id, std::span<const com::Variant> args, com::Variant* result) override {
    if (result != nullptr) *result = com::Variant();
    try {
      switch (id) {
        case DISPID_StartGame: {
          if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
          // Converting first accepts any value that fits the conversion, not just one already
          // stored as I2; the dereference below relies on that conversion having succeeded.
          const std::optional<com::Variant> game = args[0].ConvertTo(com::VarType::I2);
          if (!game) return com::DISP_E_TYPEMISMATCH;
          if (startGame) startGame(*game->AsI2());
          return com::S_OK;
        }
        case DISPID_BeginIndication: {
          if (args.size() != 2) return com::DISP_E_BADPARAMCOUNT;
          const auto text = args[0].AsText();
          const auto waiting = args[1].AsBool();
          if (!text || !waiting) return com::DISP_E_TYPEMISMATCH;
          if (beginIndication) beginIndication(*text, *waiting);
          return com::S_OK;
        }
        case DISPID_EndIndication:
          if (!args.empty()) return com::DISP_E_BADPARAMCOUNT;
          if (endIndication) endIndication();
          return com::S_OK;
        case DISPID_FocusChanged: {
          if (args.size() != 6) return com::DISP_E_BADPARAMCOUNT;
          const auto name = args[0].AsText();
          const auto description = args[1].AsText();
          int rect[4] = {};
          for (std::size_t i = 0; i < 4; ++i) {
            // Arguments 2 to 5 fill rect 0 to 3 as x, y, width and height, so args[4] lands in
            // rect[2], the width.
            const std::optional<com::Variant> v = args[2 + i].ConvertTo(com::VarType::I4);
            if (!v || !v->AsI4()) return com::DISP_E_TYPEMISMATCH;
            rect[i] = *v->AsI4();
          }
          if (!name || !description) return com::DISP_E_TYPEMISMATCH;
          if (focusChanged) focusChanged(*name, *description, rect[0], rect[1], rect[2], rect[3]);
          return com::S_OK;
        }
        case DISPID_B:
        case DISPID_C:
        case DISPID_D: return com::S_OK;  // declared, never fired, nothing to do
        default: return com::DISP_E_MEMBERNOTFOUND;
      }
    } catch (...) {
      // A callback's exception stays on the host's side of the boundary.
      return com::E_FAIL;
    }
  }

  std::function<void(short)> startGame;
  // The text arrives as a view, so a callback that needs it after returning must copy it.
  std::function<void(std::string_view, bool)> beginIndication;
  std::function<void()> endIndication;
  std::function<void(std::string_view, std::string_view, int, int, int, int)> focusChanged;

 private:
  // Private, so the sink can end only through Release and cannot be put on the stack or deleted
  // directly.
  ~EventSink() = default;
  // Starts at one for the creator: State::sink holds that reference and its destructor gives it
  // back.
  std::uint32_t refs_ = 1;
};

// Why the loaded library cannot be used by this wrapper (empty when it can):
// a library of another major version has another component surface, so it is
// refused before anything of it is called.
std::string RefusedVersion(void* library) {
  // The symbol is a data record, so reading it runs no function of the library. The record states
  // its own size; one too short to reach productVersion counts as missing, while a longer one is
  // accepted.
  const auto* info = static_cast<const ZelVersionInfo*>(::dlsym(library, "zel_version_info"));
  if (info == nullptr || info->size < offsetof(ZelVersionInfo, productVersion)) {
    return "has no version record (zel_version_info)";
  }
  const std::uint16_t major = info->fileVersion[0];
  if (major == ZEL_CLIENT_MAJOR) return {};
  std::string version;
  // The dot goes in front of every part but the first: parts 7, 1 and 4 become "7.1.4".
  for (std::uint16_t part : info->fileVersion) version += (version.empty() ? "" : ".") + std::to_string(part);
  return "is version " + version + " of the lobby library; this host needs version " +
         std::to_string(ZEL_CLIENT_MAJOR) + " (another major version cannot be used)";
}

}  // namespace

struct LobbyClient::State {
  // Also cleans up a half-built state, when FromEntry returns early with no point, cookie or sink.
  // The events are detached while the point is still held, and the sink's own reference goes last.
  ~State() {
    if (point && cookie != 0) (void)point->Unadvise(cookie);
    point.Reset();
    window.Reset();
    dispatch.Reset();
    if (sink != nullptr) sink->Release();
    // The library stays loaded: see the header.
  }
  void* library = nullptr;
  com::Ref<com::IDispatch> dispatch;
  com::Ref<com::IConnectionPoint> point;
  // Null when the control does not offer IZelWindow; the message functions then do nothing.
  com::Ref<IZelWindow> window;
  // Zero means that no events are attached.
  std::uint32_t cookie = 0;
  EventSink* sink = nullptr;
};

// These are defaulted here because State is complete only in this file, and destroying or moving
// its owner needs the full type. A moved-from client has no state and acts like a failed one.
LobbyClient::LobbyClient() = default;
LobbyClient::~LobbyClient() = default;
LobbyClient::LobbyClient(LobbyClient&&) noexcept = default;
LobbyClient& LobbyClient::operator=(LobbyClient&&) noexcept = default;

LobbyClient LobbyClient::Fail(std::string error, com::HRESULT hr) {
  LobbyClient client;
  client.error_ = std::move(error);
  client.lastResult_ = hr;
  return client;
}

// No exception leaves this function: the try block also covers FromEntry, and whatever is thrown
// becomes the E_OUTOFMEMORY result. An empty registryPath selects the default registry.
LobbyClient LobbyClient::Create(std::string_view progId, const std::string& registryPath) {
  try {
    const com::Registry reg = com::Registry::Load(registryPath.empty() ? com::DefaultRegistryPath() : registryPath);
    std::string error;
    const std::optional<com::ClassEntry> entry = reg.FindProgId(progId, &error);
    if (!entry) return Fail(error, com::REGDB_E_CLASSNOTREG);
    return FromEntry(entry->path, entry->clsid);
  } catch (...) {
    return Fail("out of memory", com::E_OUTOFMEMORY);
  }
}

// Same path as Create, but the class id is the key and the registry entry supplies the library
// path.
LobbyClient LobbyClient::CreateByClassId(const com::CLSID& clsid, const std::string& registryPath) {
  try {
    const com::Registry reg = com::Registry::Load(registryPath.empty() ? com::DefaultRegistryPath() : registryPath);
    std::string error;
    const std::optional<com::ClassEntry> entry = reg.FindClass(clsid, &error);
    if (!entry) return Fail(error, com::REGDB_E_CLASSNOTREG);
    return FromEntry(entry->path, entry->clsid);
  } catch (...) {
    return Fail("out of memory", com::E_OUTOFMEMORY);
  }
}

LobbyClient LobbyClient::FromEntry(const std::string& libraryPath, const com::CLSID& clsid) {
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, rather than at a
  // later call. RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded
  // later.
  void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return Fail(libraryPath + ": cannot be loaded: " + (why != nullptr ? why : "unknown error"), com::E_FAIL);
  }
  // The library can be closed at this point because nothing in it has been called and no object of
  // it exists.
  if (std::string refused = RefusedVersion(library); !refused.empty()) {
    ::dlclose(library);
    return Fail(libraryPath + ": " + refused, com::E_FAIL);
  }
  auto getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(::dlsym(library, "DllGetClassObject"));
  // From here on the library stays loaded on failure too: factory and state are released as the
  // function returns, and that release runs the library's code.
  if (getClassObject == nullptr) return Fail(libraryPath + ": has no DllGetClassObject", com::E_FAIL);

  auto fail = [&](const char* what, com::HRESULT hr) {
    return Fail(libraryPath + ": " + what + ": " + com::ResultName(hr), hr);
  };
  com::Ref<com::IClassFactory> factory;
  com::HRESULT hr = getClassObject(&clsid, &com::IID_IClassFactory, factory.Out());
  if (com::Failed(hr)) return fail("no class factory", hr);

  // Made before the control, so that every early return below releases whatever has been stored so
  // far.
  auto state = std::make_unique<State>();
  state->library = library;
  hr = factory->CreateInstance(nullptr, IID__DZEL, state->dispatch.Out());
  if (com::Failed(hr)) return fail("the control cannot be created", hr);
  // Left unchecked on purpose of use: a control without this interface can still be called and can
  // still send events.
  state->window = com::Query<IZelWindow>(state->dispatch.Get(), IID_IZelWindow);

  auto container =
      com::Query<com::IConnectionPointContainer>(state->dispatch.Get(), com::IID_IConnectionPointContainer, &hr);
  if (!container) return fail("no connection points", hr);
  com::IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(IID__DZELEvents, &point);
  if (com::Failed(hr)) return fail("no event connection", hr);
  // Adopt takes over the reference that FindConnectionPoint handed out; adding another would keep
  // the point alive for good.
  state->point = com::Ref<com::IConnectionPoint>::Adopt(point);
  // Stored before Advise, so the state releases the sink if attaching fails. No callback is set
  // yet, so an event fired during creation is accepted and dropped.
  state->sink = new EventSink();
  hr = state->point->Advise(state->sink, &state->cookie);
  if (com::Failed(hr)) return fail("the events cannot be attached", hr);

  LobbyClient client;
  client.state_ = std::move(state);
  return client;
}

// Each call overwrites lastResult_, so it describes the latest call only; a client without state
// records E_POINTER.
com::HRESULT LobbyClient::Call(com::DispId id, std::span<const com::Variant> args, com::Variant* result) {
  lastResult_ = state_ ? state_->dispatch->Invoke(id, args, result) : com::E_POINTER;
  return lastResult_;
}

// Returns -1 both when the call fails and when the result is not an I2; lastResult_ tells the two
// apart. ctx crosses as a bare pointer.
std::int16_t LobbyClient::InitGame(std::int16_t game, HostContext* ctx) {
  const com::Variant args[] = {com::Variant::I2(game), com::Variant::Pointer(ctx)};
  com::Variant result;
  if (com::Failed(Call(DISPID_InitGame, args, &result))) return -1;
  return result.AsI2().value_or(-1);
}

std::int16_t LobbyClient::ExitGame(std::int16_t game) {
  const com::Variant args[] = {com::Variant::I2(game)};
  com::Variant result;
  if (com::Failed(Call(DISPID_ExitGame, args, &result))) return -1;
  return result.AsI2().value_or(-1);
}

std::int16_t LobbyClient::Quit() {
  com::Variant result;
  if (com::Failed(Call(DISPID_Quit, {}, &result))) return -1;
  return result.AsI2().value_or(-1);
}

void LobbyClient::Init() { (void)Call(DISPID_Init, {}, nullptr); }

// Replaces the earlier callback, and an empty function turns the event off. Without state the
// callback is dropped, so it has to be set after a successful creation.
void LobbyClient::OnStartGame(std::function<void(short)> callback) {
  if (state_) state_->sink->startGame = std::move(callback);
}

void LobbyClient::OnBeginIndication(std::function<void(std::string_view text, bool waiting)> callback) {
  if (state_) state_->sink->beginIndication = std::move(callback);
}

void LobbyClient::OnEndIndication(std::function<void()> callback) {
  if (state_) state_->sink->endIndication = std::move(callback);
}

void LobbyClient::OnFocusChanged(
    std::function<void(std::string_view name, std::string_view description, int x, int y, int w, int h)> callback) {
  if (state_) state_->sink->focusChanged = std::move(callback);
}

// The message goes straight to the window handler, past Call, so lastResult_ does not change.
void LobbyClient::Suspend(bool suspend) {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgSuspend, suspend ? 1 : 0, 0);
}

void LobbyClient::SoundSwitchChanged() {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgSoundChanged, 0, 0);
}

void LobbyClient::CloseTableDialog() {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgCloseDialog, kCloseDialogParam, 0);
}

void LobbyClient::ReloadRoom() {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgReloadRoom, 0, 0);
}

void LobbyClient::ShowHitOverlay(bool on) {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgHitOverlay, on ? 1 : 0, 0);
}

void LobbyClient::SetReducedMotion(bool reduced) {
  if (zel::win::WindowHandler* handler = Handler()) handler->OnHostMessage(LobbyMsgMotion, reduced ? 1 : 0, 0);
}

zel::win::Window* LobbyClient::Window() const { return state_ && state_->window ? state_->window->Window() : nullptr; }

zel::win::WindowHandler* LobbyClient::Handler() const {
  return state_ && state_->window ? state_->window->Handler() : nullptr;
}

// The pointer is borrowed; a caller that keeps it beyond this client's state must add its own
// reference.
com::IDispatch* LobbyClient::Dispatch() const { return state_ ? state_->dispatch.Get() : nullptr; }

// Destroying the state detaches the events and drops the callbacks with the sink. The client then
// acts like one that was never created, though error_ and lastResult_ keep their values.
void LobbyClient::Reset() { state_.reset(); }

}  // namespace zel
