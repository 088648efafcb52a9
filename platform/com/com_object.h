// The component implementer's side of the component model: argument checks
// for dispatch, the module's object and lock counts, and the connection point
// an object embeds to fire its events. For component libraries; hosts need
// none of it, so it is not among the installed headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/com/com.h"
#include "platform/export.h"

namespace zel::com {

// Checks `args` against a method's parameters and converts them to the
// declared types: DISP_E_BADPARAMCOUNT when the count differs,
// DISP_E_TYPEMISMATCH when an argument does not convert. On S_OK `converted`
// holds one value per parameter, of the declared type.
ZEL_EXPORT HRESULT CheckArguments(const FuncDesc& func, std::span<const Variant> args, std::vector<Variant>& converted);

// Counts a component library's live objects and server locks; the library can
// be unloaded when both are zero. One per library.
class ZEL_EXPORT ModuleCounts {
 public:
  void ObjectCreated() { ++objects_; }
  void ObjectDestroyed() { --objects_; }
  void Lock() { ++locks_; }
  void Unlock() {
    if (locks_ > 0) --locks_;
  }
  long Objects() const { return objects_; }
  long Locks() const { return locks_; }
  bool CanUnload() const { return objects_ == 0 && locks_ == 0; }

 private:
  long objects_ = 0;
  long locks_ = 0;
};

// The connection point of one event interface, embedded in the object that
// fires the events: its references are the owner's.
class ZEL_EXPORT ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(IUnknown& owner, const IID& eventInterface) : owner_(owner), eventInterface_(eventInterface) {}
  ~ConnectionPoint();  // releases the sinks still attached
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  std::uint32_t AddRef() override { return owner_.AddRef(); }
  std::uint32_t Release() override { return owner_.Release(); }
  HRESULT GetConnectionInterface(IID* out) override;
  HRESULT Advise(IDispatch* sink, std::uint32_t* cookie) override;
  HRESULT Unadvise(std::uint32_t cookie) override;

  // Calls Invoke(id, args) on every attached sink, in the order attached. A
  // sink may unadvise (itself or others) from its handler.
  void Fire(DispId id, std::span<const Variant> args);
  std::size_t SinkCount() const { return sinks_.size(); }
  // Releases every sink (the owner is going away).
  void UnadviseAll();

 private:
  struct Sink {
    std::uint32_t cookie;
    IDispatch* sink;
  };
  IUnknown& owner_;
  IID eventInterface_;
  std::vector<Sink> sinks_;
  std::uint32_t nextCookie_ = 1;
};

}  // namespace zel::com
