// The small component model: reference-counted objects that answer interface
// queries by identifier, dispatch by DISPID with typed arguments, type
// information from interface tables, connection points for event sinks and
// class factories. Enough for a host to find a component by name, create it
// and talk to it without knowing its C++ classes.
//
// Rules every object and caller follows:
// - Interfaces are abstract classes; an object hands one out through
//   QueryInterface with a reference added. Whoever receives a pointer with a
//   reference owns that reference and gives it back with Release.
// - Results are 32-bit codes: negative is failure (see the constants below).
// - No C++ exception leaves any method.
// - Apartment threading: an object is used only on the thread that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/export.h"

namespace zel::com {

using HRESULT = std::int32_t;

inline constexpr HRESULT MakeResult(std::uint32_t code) { return static_cast<HRESULT>(code); }
inline constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
inline constexpr bool Failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeResult(0x80020006);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeResult(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeResult(0x8002000E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeResult(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeResult(0x80040202);
inline constexpr HRESULT RPC_E_WRONG_THREAD = MakeResult(0x8001010E);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeResult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = MakeResult(0x80040201);

// The name of a result code for messages ("E_NOINTERFACE"), or its hex value.
ZEL_EXPORT std::string ResultName(HRESULT hr);

// A 128-bit identifier. Text form: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
// Standard layout, so it can cross the C entry points of a component library.
struct ZEL_EXPORT GUID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  friend bool operator==(const GUID&, const GUID&) = default;
  friend auto operator<=>(const GUID&, const GUID&) = default;
  bool IsNull() const { return *this == GUID{}; }
  std::string ToString() const;
  // Parses the text form, braces optional, hex digits in either case.
  static std::optional<GUID> Parse(std::string_view text);
};
using IID = GUID;
using CLSID = GUID;

// --- interfaces ----------------------------------------------------------------

class ZEL_EXPORT IUnknown {
 public:
  // On success *out holds the interface with a reference added; on failure null.
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release only
};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The value types dispatch knows. Pointer is an address the caller vouches for
// (the component documents what it must point to).
enum class VarType : std::uint16_t { Empty = 0, I2 = 2, I4 = 3, Bool = 11, Text = 8, Pointer = 26 };
ZEL_EXPORT const char* VarTypeName(VarType type);

// A small variant: one value of a dispatch type, or nothing.
class ZEL_EXPORT Variant {
 public:
  Variant() = default;
  static Variant I2(std::int16_t v) { return Variant(std::in_place_index<1>, v); }
  static Variant I4(std::int32_t v) { return Variant(std::in_place_index<2>, v); }
  static Variant Bool(bool v) { return Variant(std::in_place_index<3>, v); }
  static Variant Text(std::string v) { return Variant(std::in_place_index<4>, std::move(v)); }
  static Variant Pointer(void* v) { return Variant(std::in_place_index<5>, v); }

  VarType Type() const;
  bool IsEmpty() const { return value_.index() == 0; }
  // Readers: the value when the type matches exactly, else nullopt.
  std::optional<std::int16_t> AsI2() const;
  std::optional<std::int32_t> AsI4() const;
  std::optional<bool> AsBool() const;
  std::optional<std::string_view> AsText() const;
  std::optional<void*> AsPointer() const;
  // Converts to `type` where no information is lost (I2 <-> I4 in range, Empty
  // to nothing else); nullopt otherwise.
  std::optional<Variant> ConvertTo(VarType type) const;
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  using Value = std::variant<std::monostate, std::int16_t, std::int32_t, bool, std::string, void*>;
  template <std::size_t I, class T>
  Variant(std::in_place_index_t<I> index, T&& v) : value_(index, std::forward<T>(v)) {}
  Value value_;
};

using DispId = std::int32_t;
inline constexpr DispId DISPID_UNKNOWN = -1;

struct TypeInfo;

// Dispatch by DISPID. Arguments are in declaration order (first parameter
// first). `result` may be null when the caller does not want it.
class ZEL_EXPORT IDispatch : public IUnknown {
 public:
  // The type description of this dispatch interface; *out stays valid while
  // the object lives (it points into the component's type library).
  virtual HRESULT GetTypeInfo(const TypeInfo** out) = 0;
  virtual HRESULT GetIDOfName(std::string_view name, DispId* out) = 0;
  virtual HRESULT Invoke(DispId id, std::span<const Variant> args, Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A source of events. Sinks are dispatch objects that receive the events by
// DISPID; Advise keeps a reference to the sink until Unadvise.
class ZEL_EXPORT IConnectionPoint : public IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(IID* out) = 0;
  virtual HRESULT Advise(IDispatch* sink, std::uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class ZEL_EXPORT IConnectionPointContainer : public IUnknown {
 public:
  virtual HRESULT FindConnectionPoint(const IID& eventInterface, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// What a control says about itself to its container.
class ZEL_EXPORT IControlInfo : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* out) = 0;
  virtual HRESULT GetMiscStatus(std::uint32_t* out) = 0;
  // The description of the control's class (its dispatch and event interfaces).
  virtual HRESULT GetClassInfo(const TypeInfo** out) = 0;

 protected:
  ~IControlInfo() = default;
};
inline constexpr IID IID_IControlInfo = {0x6E0C4D31, 0x5B0A, 0x4F7E, {0x9D, 0x41, 0x2A, 0x8C, 0x5E, 0x13, 0x70, 0xB2}};

class ZEL_EXPORT IClassFactory : public IUnknown {
 public:
  // `outer` must be null: objects are not aggregated.
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  // Keeps the component library loaded while locked (counted).
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The C entry points of a component library.
extern "C" {
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
}

// --- type information ------------------------------------------------------------

struct ZEL_EXPORT ParamDesc {
  std::string name;
  VarType type = VarType::Empty;
  VarType pointee = VarType::Empty;  // Pointer: what it is declared to point to
};

// A method of a dispatch interface or an event of an event interface.
struct ZEL_EXPORT FuncDesc {
  DispId id = 0;
  std::string name;
  std::vector<ParamDesc> params;
  VarType result = VarType::Empty;  // Empty: no result
  std::string help;
};

enum class TypeKind { Dispatch, CoClass };

// Type flags as type libraries mark them.
inline constexpr std::uint32_t kTypeHidden = 0x10;
inline constexpr std::uint32_t kTypeControl = 0x20;
inline constexpr std::uint32_t kTypeCanCreate = 0x02;

struct ZEL_EXPORT TypeInfo {
  TypeKind kind = TypeKind::Dispatch;
  GUID guid;
  std::string name;
  std::string help;
  std::uint32_t flags = 0;
  std::vector<FuncDesc> funcs;  // Dispatch: methods or events, in order
  // CoClass: the default dispatch interface and the event source interface.
  GUID defaultInterface;
  GUID eventInterface;

  const FuncDesc* FindFunc(DispId id) const;
  // ASCII letter case ignored, as dispatch names are.
  const FuncDesc* FindFunc(std::string_view name) const;
};

inline constexpr std::uint32_t kLibControl = 0x02;

struct ZEL_EXPORT TypeLibrary {
  GUID guid;
  std::string name;
  std::uint16_t major = 1;
  std::uint16_t minor = 0;
  std::uint32_t locale = 0;
  std::uint32_t flags = 0;
  std::string help;
  std::vector<TypeInfo> types;

  const TypeInfo* Find(const GUID& guid) const;
  const TypeInfo* Find(std::string_view name) const;
};

// A reference held by RAII: Release on destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference already added (what QueryInterface returns).
  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  Ref(const Ref& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() { Reset(); }
  void Reset() {
    if (p_) {
      T* p = p_;
      p_ = nullptr;
      p->Release();
    }
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out parameters: releases what is held and gives the slot.
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// QueryInterface on `from` for `iid`, as a typed reference (empty on failure).
template <class T>
Ref<T> Query(IUnknown* from, const IID& iid, HRESULT* hr = nullptr) {
  Ref<T> r;
  const HRESULT result = from != nullptr ? from->QueryInterface(iid, r.Out()) : E_POINTER;
  if (hr != nullptr) *hr = result;
  return r;
}

}  // namespace zel::com
