/*
 * Supplies the runtime pieces of a small COM-style object model: result names, GUID text,
 * variants, type descriptions and event connection points. Callers look a function up in a
 * TypeInfo by id or name, then CheckArguments converts their variants to its parameter types or
 * rejects them. Events take the other direction: a sink registered with Advise gets each Fire
 * through its Invoke until its cookie is unadvised. A connection point owns one reference per
 * registered sink and has no lock around its list, so its calls must not overlap on different
 * threads.
 */
#include "platform/com/com.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/com/com_object.h"

namespace zel::com {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

// A code outside the table is returned as eight hex digits, so the result is never empty.
std::string ResultName(HRESULT hr) {
  struct Name {
    HRESULT hr;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
      {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
      {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
      {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
      {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
      {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
      {RPC_E_WRONG_THREAD, "RPC_E_WRONG_THREAD"},
  };
  for (const Name& n : kNames) {
    if (n.hr == hr) return n.name;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

std::string GUID::ToString() const {
  // The text takes 38 characters: 32 digits, 4 hyphens and 2 braces, plus the terminating zero.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(data1),
                static_cast<unsigned>(data2), static_cast<unsigned>(data3), data4[0], data4[1], data4[2], data4[3],
                data4[4], data4[5], data4[6], data4[7]);
  return text;
}

std::optional<GUID> GUID::Parse(std::string_view text) {
  // Braces count only as a pair around exactly 36 characters; a single one fails the length check
  // below.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  // Groups of 8-4-4-4-12 hex digits separated by '-'.
  std::uint8_t bytes[16];
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    // The hyphens' positions follow from the groups: 8 digits, then 4 more after each hyphen give
    // 13, 18 and 23. Each group has an even length, so a digit pair never spans a hyphen.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    // Two digits make one byte: "3F" gives 3 * 16 + 15 = 63. A hyphen in the wrong place has no
    // digit value and fails here.
    const int hi = HexDigit(text[i]);
    const int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (hi < 0 || lo < 0 || n >= sizeof bytes) return std::nullopt;
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  if (n != sizeof bytes) return std::nullopt;
  GUID g;
  // The first three fields are put together most significant byte first, as they are written, so
  // the result does not depend on the machine's byte order. The last eight bytes are copied in
  // text order.
  g.data1 =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::copy(bytes + 8, bytes + 16, g.data4);
  return g;
}

const char* VarTypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "void";
    case VarType::I2: return "short";
    case VarType::I4: return "long";
    case VarType::Bool: return "boolean";
    case VarType::Text: return "text";
    case VarType::Pointer: return "pointer";
  }
  return "?";
}

// The table is indexed by the variant's active alternative, so its order must match the order of
// alternatives in value_. Change both together.
VarType Variant::Type() const {
  static constexpr VarType kTypes[] = {VarType::Empty, VarType::I2,   VarType::I4,
                                       VarType::Bool,  VarType::Text, VarType::Pointer};
  return kTypes[value_.index()];
}

// This and the accessors below return a value only for exactly the held type; a short read through
// AsI4 gives nothing. ConvertTo is the one that widens.
std::optional<std::int16_t> Variant::AsI2() const {
  if (auto* v = std::get_if<std::int16_t>(&value_)) return *v;
  return std::nullopt;
}
std::optional<std::int32_t> Variant::AsI4() const {
  if (auto* v = std::get_if<std::int32_t>(&value_)) return *v;
  return std::nullopt;
}
std::optional<bool> Variant::AsBool() const {
  if (auto* v = std::get_if<bool>(&value_)) return *v;
  return std::nullopt;
}
// The view points into this variant's own string and is valid only while the variant lives
// unchanged.
std::optional<std::string_view> Variant::AsText() const {
  if (auto* v = std::get_if<std::string>(&value_)) return std::string_view(*v);
  return std::nullopt;
}
std::optional<void*> Variant::AsPointer() const {
  if (auto* v = std::get_if<void*>(&value_)) return *v;
  return std::nullopt;
}

// Apart from the same type, only short and long convert into each other. Booleans, text and
// pointers are never coerced, and an empty result means there is no conversion.
std::optional<Variant> Variant::ConvertTo(VarType type) const {
  if (Type() == type) return *this;
  if (type == VarType::I4) {
    if (auto v = AsI2()) return I4(*v);
  }
  if (type == VarType::I2) {
    // A long narrows only if its value fits: 32767 becomes a short, 40000 is refused rather than
    // cut off.
    if (auto v = AsI4();
        v && *v >= std::numeric_limits<std::int16_t>::min() && *v <= std::numeric_limits<std::int16_t>::max()) {
      return I2(static_cast<std::int16_t>(*v));
    }
  }
  return std::nullopt;
}

// Returns the first match, or null. The pointer leads into `funcs`, so it is valid only while that
// list is not changed.
const FuncDesc* TypeInfo::FindFunc(DispId id) const {
  for (const FuncDesc& f : funcs) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Names match without regard to ASCII case, so "getusers" finds "GetUsers"; if two differ only in
// case, the first one listed wins.
const FuncDesc* TypeInfo::FindFunc(std::string_view n) const {
  for (const FuncDesc& f : funcs) {
    if (EqualsIgnoreCase(f.name, n)) return &f;
  }
  return nullptr;
}

const TypeInfo* TypeLibrary::Find(const GUID& id) const {
  for (const TypeInfo& t : types) {
    if (t.guid == id) return &t;
  }
  return nullptr;
}

const TypeInfo* TypeLibrary::Find(std::string_view n) const {
  for (const TypeInfo& t : types) {
    if (EqualsIgnoreCase(t.name, n)) return &t;
  }
  return nullptr;
}

// On S_OK `converted` holds one value per parameter, each of exactly the declared type; on any
// error it is empty. It is cleared before `args` is read, so `args` must not refer to its
// elements.
HRESULT CheckArguments(const FuncDesc& func, std::span<const Variant> args, std::vector<Variant>& converted) {
  converted.clear();
  if (args.size() != func.params.size()) return DISP_E_BADPARAMCOUNT;
  converted.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::optional<Variant> v = args[i].ConvertTo(func.params[i].type);
    if (!v) {
      // Drops the arguments converted so far, so a caller never sees a partial list.
      converted.clear();
      return DISP_E_TYPEMISMATCH;
    }
    converted.push_back(std::move(*v));
  }
  return S_OK;
}

// --- ConnectionPoint ------------------------------------------------------------------

ConnectionPoint::~ConnectionPoint() { UnadviseAll(); }

// Both accepted ids give the same pointer, with a reference added that the caller must release.
// For any other id *out is left null.
HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
  if (out == nullptr) return E_POINTER;
  *out = eventInterface_;
  return S_OK;
}

// The cookie is set to 0 before the checks, so a failed call does not leave an old value there.
// The same sink may be registered twice; it then has two cookies and hears each event twice.
HRESULT ConnectionPoint::Advise(IDispatch* sink, std::uint32_t* cookie) {
  if (cookie != nullptr) *cookie = 0;
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  // The list's own reference, given back by Unadvise or UnadviseAll.
  sink->AddRef();
  sinks_.push_back({nextCookie_, sink});
  *cookie = nextCookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Sink& s) { return s.cookie == cookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // The entry leaves the list before Release, because that may destroy the sink and its code may
  // call back into this connection point.
  IDispatch* sink = it->sink;
  sinks_.erase(it);
  sink->Release();
  return S_OK;
}

// Sinks are called in the order they were registered; one added by a handler hears only later
// events. The list is read again after each handler, so the connection point itself must stay
// alive until this returns.
void ConnectionPoint::Fire(DispId id, std::span<const Variant> args) {
  // A copy with references held, so handlers may unadvise freely.
  std::vector<Sink> sinks = sinks_;
  // All references are taken before the first call, since any handler may detach any sink, not
  // just its own.
  for (const Sink& s : sinks) s.sink->AddRef();
  for (const Sink& s : sinks) {
    // A sink detached by an earlier handler hears nothing more.
    const bool attached =
        std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& a) { return a.cookie == s.cookie; });
    // The result is dropped, so a sink that fails does not keep the event from the next ones.
    if (attached) (void)s.sink->Invoke(id, args, nullptr);
  }
  for (const Sink& s : sinks) s.sink->Release();
}

void ConnectionPoint::UnadviseAll() {
  std::vector<Sink> sinks;
  // Emptied before any Release, so a sink that calls Unadvise while going away finds no entry, and
  // a Fire in progress calls no further sink.
  sinks.swap(sinks_);
  for (const Sink& s : sinks) s.sink->Release();
}

}  // namespace zel::com
