/*
 * Presents a CZELCtrl to hosts as a reference-counted component object. Create builds the object
 * and its window; Invoke checks a call against the type library, and Call passes it to the
 * control. Events run the other way: the control calls the forwarder, which packs the values as
 * variants and fires them through the connection point. The object is entered in the module's
 * counts from its constructor to its destructor.
 */
#include "control/module/zel_object.h"

#include <new>

#include "resources/resources.h"

namespace zel::module {
namespace {

// Type queries, name lookup and Invoke share this one description, so an id found by name is the
// id Invoke accepts.
const com::TypeInfo& DispatchInfo() { return *res::TypeLibrary().Find(IID__DZEL); }

}  // namespace

void ZelControl::EventForwarder::StartGame(std::int16_t gameNo) {
  const com::Variant args[] = {com::Variant::I2(gameNo)};
  point_.Fire(DISPID_StartGame, args);
}

void ZelControl::EventForwarder::BeginIndication(const char* text, bool waiting) {
  // A null text goes out as an empty string.
  const com::Variant args[] = {com::Variant::Text(text != nullptr ? text : ""), com::Variant::Bool(waiting)};
  point_.Fire(DISPID_BeginIndication, args);
}

void ZelControl::EventForwarder::EndIndication() { point_.Fire(DISPID_EndIndication, {}); }

void ZelControl::EventForwarder::FocusChanged(const char* name, const char* description, int x, int y, int w, int h) {
  const com::Variant args[] = {com::Variant::Text(name != nullptr ? name : ""),
                               com::Variant::Text(description != nullptr ? description : ""),
                               com::Variant::I4(x),
                               com::Variant::I4(y),
                               com::Variant::I4(w),
                               com::Variant::I4(h)};
  point_.Fire(DISPID_FocusChanged, args);
}

ZelControl::ZelControl(com::ModuleCounts& counts)
    : counts_(counts),
      events_(static_cast<com::IDispatch&>(*this), IID__DZELEvents),
      forwarder_(events_),
      ctrl_(std::make_unique<CZELCtrl>()) {
  counts_.ObjectCreated();
  ctrl_->AttachEvents(&forwarder_);
}

ZelControl::~ZelControl() {
  // Detached first, so the control cannot call the forwarder while it is torn down. The count
  // drops last, as the module may be unloaded once no object is counted.
  ctrl_->DetachEvents(&forwarder_);
  events_.UnadviseAll();
  ctrl_.reset();
  counts_.ObjectDestroyed();
}

com::HRESULT ZelControl::Create(com::ModuleCounts& counts, const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = nullptr;
  // Only the object's own allocation is covered by nothrow; an exception from the constructor
  // still reaches the caller.
  ZelControl* object = new (std::nothrow) ZelControl(counts);
  if (object == nullptr) return com::E_OUTOFMEMORY;
  if (!object->ctrl_->CreateControlWindow()) {
    object->Release();
    return com::E_FAIL;
  }
  const com::HRESULT hr = object->QueryInterface(iid, out);
  // Drops the creation reference: on success the caller's is the one left, and when the interface
  // was refused the object is deleted here.
  object->Release();
  return hr;
}

com::HRESULT ZelControl::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_POINTER;
  // Each cast picks the base the caller will use, since the bases may lie at different addresses.
  // IUnknown shares the dispatch pointer, so the object's identity compares equal on every query.
  if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID__DZEL) {
    *out = static_cast<com::IDispatch*>(this);
  } else if (iid == com::IID_IConnectionPointContainer) {
    *out = static_cast<com::IConnectionPointContainer*>(this);
  } else if (iid == com::IID_IControlInfo) {
    *out = static_cast<com::IControlInfo*>(this);
  } else if (iid == IID_IZelWindow) {
    *out = static_cast<IZelWindow*>(this);
  } else {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  AddRef();
  return com::S_OK;
}

std::uint32_t ZelControl::AddRef() { return ++refs_; }

std::uint32_t ZelControl::Release() {
  // Kept in a local, because the member is gone after the delete.
  const std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

com::HRESULT ZelControl::GetTypeInfo(const com::TypeInfo** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = &DispatchInfo();
  return com::S_OK;
}

com::HRESULT ZelControl::GetIDOfName(std::string_view name, com::DispId* out) {
  if (out == nullptr) return com::E_POINTER;
  const com::FuncDesc* func = DispatchInfo().FindFunc(name);
  *out = func != nullptr ? func->id : com::DISPID_UNKNOWN;
  return func != nullptr ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

com::HRESULT ZelControl::Invoke(com::DispId id, std::span<const com::Variant> args, com::Variant* result) {
  if (result != nullptr) *result = com::Variant();
  if (std::this_thread::get_id() != thread_) return com::RPC_E_WRONG_THREAD;
  const com::FuncDesc* func = DispatchInfo().FindFunc(id);
  if (func == nullptr) return com::DISP_E_MEMBERNOTFOUND;
  std::vector<com::Variant> converted;
  // Call reads its arguments by index, so it must only see a list that passed this check.
  if (const com::HRESULT hr = com::CheckArguments(*func, args, converted); com::Failed(hr)) return hr;
  // A sink may release the host's last reference from inside an event.
  AddRef();
  com::HRESULT hr = com::E_FAIL;
  // Exceptions become result codes, so none crosses into the host and the Release below still
  // runs.
  try {
    hr = Call(id, converted, result);
  } catch (const std::bad_alloc&) {
    hr = com::E_OUTOFMEMORY;
  } catch (...) {
    hr = com::E_FAIL;
  }
  // This may delete the object; only the local result is used afterwards.
  Release();
  return hr;
}

com::HRESULT ZelControl::Call(com::DispId id, const std::vector<com::Variant>& args, com::Variant* result) {
  com::Variant value;
  switch (id) {
    case DISPID_InitGame:
      value = com::Variant::I2(ctrl_->InitGame(*args[0].AsI2(), static_cast<HostContext*>(*args[1].AsPointer())));
      break;
    case DISPID_ExitGame: value = com::Variant::I2(ctrl_->ExitGame(*args[0].AsI2())); break;
    case DISPID_Quit: value = com::Variant::I2(ctrl_->Quit()); break;
    case DISPID_Init: ctrl_->Init(); break;
    // A method described in the type library but without a case here ends up here, so a new one
    // needs both.
    default: return com::DISP_E_MEMBERNOTFOUND;
  }
  if (result != nullptr) *result = std::move(value);
  return com::S_OK;
}

com::HRESULT ZelControl::FindConnectionPoint(const com::IID& eventInterface, com::IConnectionPoint** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = nullptr;
  if (eventInterface != IID__DZELEvents) return com::CONNECT_E_NOCONNECTION;
  // The caller receives its own reference and must release it.
  events_.AddRef();
  *out = &events_;
  return com::S_OK;
}

com::HRESULT ZelControl::GetClassID(com::CLSID* out) {
  if (out == nullptr) return com::E_POINTER;
  *out = CLSID_ZEL;
  return com::S_OK;
}

com::HRESULT ZelControl::GetMiscStatus(std::uint32_t* out) {
  if (out == nullptr) return com::E_POINTER;
  *out = kZelMiscStatus;
  return com::S_OK;
}

com::HRESULT ZelControl::GetClassInfo(const com::TypeInfo** out) {
  if (out == nullptr) return com::E_POINTER;
  *out = res::TypeLibrary().Find(CLSID_ZEL);
  return com::S_OK;
}

}  // namespace zel::module
