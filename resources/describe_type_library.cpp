// Writes the lobby's type library as text, the form installed in share/zel
// for host developers: every interface with its methods or events by
// dispatch identifier, and the class with its interfaces.
//
//   zel_describe_type_library OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/com/com.h"
#include "resources/resources.h"

namespace {

// Upper-case digits without padding: 1033 gives 0x409. The longest result, 0x and eight digits,
// fits the buffer.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(v));
  return text;
}

// Each word brings its own leading space, so the result can follow a GUID directly and adds
// nothing when no known flag is set.
std::string Flags(std::uint32_t flags) {
  std::string out;
  if (flags & zel::com::kTypeHidden) out += " hidden";
  if (flags & zel::com::kTypeControl) out += " control";
  if (flags & zel::com::kTypeCanCreate) out += " creatable";
  return out;
}

// Types are printed in the order the library lists them, so the text changes only when the library
// does.
std::string Describe(const zel::com::TypeLibrary& lib) {
  std::string out = "library " + lib.name + " " + std::to_string(lib.major) + "." + std::to_string(lib.minor) + " " +
                    lib.guid.ToString() + " locale " + Hex(lib.locale) + "\n";
  if (!lib.help.empty()) out += "  // " + lib.help + "\n";
  for (const zel::com::TypeInfo& type : lib.types) {
    out += "\n";
    if (type.kind == zel::com::TypeKind::CoClass) {
      out += "class " + type.name + " " + type.guid.ToString() + Flags(type.flags) + "\n";
      if (!type.help.empty()) out += "  // " + type.help + "\n";
      // The class holds its interfaces by GUID, and Find turns them into names. A GUID without a
      // matching type leaves its line out.
      if (const zel::com::TypeInfo* d = lib.Find(type.defaultInterface)) out += "  default interface " + d->name + "\n";
      if (const zel::com::TypeInfo* e = lib.Find(type.eventInterface)) out += "  event source " + e->name + "\n";
      // A class has no method list to print, so the dispinterface part below is skipped.
      continue;
    }
    out += "dispinterface " + type.name + " " + type.guid.ToString() + Flags(type.flags) + "\n";
    if (!type.help.empty()) out += "  // " + type.help + "\n";
    for (const zel::com::FuncDesc& f : type.funcs) {
      std::string line = "  " + std::to_string(f.id) + " " + f.name + "(";
      for (std::size_t i = 0; i < f.params.size(); ++i) {
        const zel::com::ParamDesc& p = f.params[i];
        line += (i ? ", " : "") + p.name + ": " + zel::com::VarTypeName(p.type);
        // A pointer also names what it points to, so pPars of InitGame shows both the pointer type
        // and the 16-bit integer type.
        if (p.pointee != zel::com::VarType::Empty) line += std::string(" to ") + zel::com::VarTypeName(p.pointee);
      }
      line += ")";
      // An Empty result means no return value, and the line then ends at the closing parenthesis.
      if (f.result != zel::com::VarType::Empty) line += std::string(" -> ") + zel::com::VarTypeName(f.result);
      out += line + "\n";
      if (!f.help.empty()) out += "      // " + f.help + "\n";
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zel_describe_type_library OUTPUT\n");
    return 2;
  }
  // Binary mode keeps line ends as single line feeds on every platform.
  std::ofstream out(argv[1], std::ios::binary);
  out << Describe(zel::res::TypeLibrary());
  // One check covers opening, writing and flushing: a stream that failed to open stays failed, its
  // writes do nothing, and the flush reports it here.
  if (!out.flush()) {
    std::fprintf(stderr, "zel_describe_type_library: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
