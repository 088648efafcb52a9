// zel-script: looks into a scene script from outside.
//
//   zel-script dump [--root DIR] FILE
//       the sorted definition table as JSON Lines, then the files read
//   zel-script get [--root DIR] FILE TYPE NAME FORM
//       one definition read with one value form, as one line of JSON
//
// FILE is read the way the lobby reads it, relative to DIR (default: the
// current directory). A file that cannot be read is noticed on stderr and the
// table stays as far as it got; the exit status is still 0.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/guarded_main.h"
#include "host/common/json_text.h"
#include "host/common/tool_args.h"
#include "platform/log/log.h"
#include "script/script.h"

using zel::CMatrix;
using zel::CountedString;
using zel::CountedStringArray;
using zel::CScript;
using zel::CScriptEntry;
using zel::Vec3;
using zel::Vect2;

namespace {

// These two overloads let AppendStringArray take both the script's counted strings and ordinary
// ones. The view does not own its bytes, so the text must outlive it.
std::string_view BytesOf(const CountedString& text) { return text.bytes(); }
std::string_view BytesOf(std::string_view text) { return text; }

// Writes the items as a JSON array of strings, with a comma before each one but the first; an
// empty list gives [].
template <typename Texts>
void AppendStringArray(std::string& out, const Texts& items) {
  out.push_back('[');
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.push_back(',');
    first = false;
    zel::json::AppendString(out, BytesOf(item));
  }
  out.push_back(']');
}

void AppendVect2(std::string& out, const Vect2& point) {
  out.push_back('[');
  zel::json::AppendInt(out, point.x);
  out.push_back(',');
  zel::json::AppendInt(out, point.y);
  out.push_back(']');
}

// Writes by length, so a zero byte inside the text would not cut the output short. Main's final
// flush decides the exit status.
void Emit(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Gives one JSON object a line, in the order the table holds its entries, and closes with a line
// of a different shape, {"filesRead":[...]}. A reader can tell that line by its key; with an empty
// table it is the only one.
std::string DumpTable(const CScript& script) {
  std::string out;
  for (const CScriptEntry& entry : script.entries) {
    out.append("{\"type\":");
    zel::json::AppendString(out, entry.type());
    out.append(",\"name\":");
    zel::json::AppendString(out, entry.name());
    out.append(",\"values\":");
    AppendStringArray(out, entry.Values());
    out.append("}\n");
  }
  out.append("{\"filesRead\":");
  AppendStringArray(out, script.filesRead);
  out.append("}\n");
  return out;
}

// False for an unknown form.
bool ReadForm(const CScript& script, const char* type, const char* name, std::string_view form, std::string& out) {
  // Looked up once for the forms below, which read the same entry in different ways. The reference
  // is used only while script is alive.
  const CScriptEntry& entry = script.Find(type, name);
  if (form == "string") {
    zel::json::AppendString(out, entry.GetString("").bytes());
  } else if (form == "int") {
    zel::json::AppendInt(out, entry.GetInt(0));
  } else if (form == "list") {
    CountedStringArray items;
    entry.GetList(items);
    AppendStringArray(out, items);
  } else if (form == "vect2") {
    AppendVect2(out, entry.GetVect2());
  } else if (form == "vect2list") {
    std::vector<Vect2> points;
    entry.GetVect2List(points);
    out.push_back('[');
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i != 0) out.push_back(',');
      AppendVect2(out, points[i]);
    }
    out.push_back(']');
  } else if (form == "rect3") {
    std::vector<Vec3> corners;
    // This form asks the script by name and not the entry found above, so TYPE has no influence on
    // the corners printed.
    script.GetRect3(name, corners);
    out.push_back('[');
    for (std::size_t i = 0; i < corners.size(); ++i) {
      if (i != 0) out.push_back(',');
      out.push_back('[');
      zel::json::AppendFloat(out, corners[i].x);
      out.push_back(',');
      zel::json::AppendFloat(out, corners[i].y);
      out.push_back(',');
      zel::json::AppendFloat(out, corners[i].z);
      out.push_back(']');
    }
    out.push_back(']');
  } else if (form == "camera") {
    // Both numbers start at zero, so they are defined in the output even if the read leaves them
    // alone.
    float fov = 0.0f;
    float second = 0.0f;
    CMatrix matrix;
    entry.GetCamera(fov, second, matrix);
    out.append("{\"fov\":");
    zel::json::AppendFloat(out, fov);
    out.append(",\"second\":");
    zel::json::AppendFloat(out, second);
    out.append(",\"matrix\":[");
    // The matrix goes out as one flat array of 16 numbers, row after row: m[1][0] is the fifth, at
    // index 4. The comma test skips just the very first element.
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        if (row != 0 || column != 0) out.push_back(',');
        zel::json::AppendFloat(out, matrix.m[row][column]);
      }
    }
    out.append("]}");
  } else {
    // Leaves out untouched, without even the newline the known forms end with.
    return false;
  }
  out.push_back('\n');
  return true;
}

}  // namespace

namespace {

// Checks the whole command line before it changes directory or reads a file, so a usage error has
// no side effects. The output is then built in full as one string and written in one go.
int Main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  std::string rootText;
  zel::tools::CommandLine line("zel-script",
                               "dump [OPTION]... FILE\n   or: zel-script get [OPTION]... FILE TYPE NAME FORM",
                               "Looks into a scene script from outside: the sorted definition table as JSON Lines\n"
                               "(dump), or one definition read with one value form as one line of JSON (get).");
  // The option is bound to rootText, which Parse fills in; it must be added before Parse runs and
  // read after it.
  line.AddText("--root", "DIR", "read FILE relative to DIR (default: the current directory)", rootText);
  line.AddNotes(
      "FORM: string | int | list | vect2 | vect2list | rect3 | camera\n"
      "A file that cannot be read is noticed on stderr; the table stays as far as it got and the status is 0.");
  const zel::tools::Parsed parsed = line.Parse(argc, argv);
  if (!parsed.run) return parsed.status;
  if (parsed.operands.empty()) return line.UsageError("no command (dump or get)");
  const std::string_view command = parsed.operands[0];
  // What follows the command word: FILE for dump; FILE, TYPE, NAME and FORM, at indexes 0 to 3,
  // for get.
  const std::vector<const char*> operands(parsed.operands.begin() + 1, parsed.operands.end());
  // An empty --root counts as none given, and the current directory stays.
  const char* root = rootText.empty() ? nullptr : rootText.c_str();

  // Must list the same forms as the branches of ReadForm. A form with a branch there but missing
  // here is refused as unknown; one listed here without a branch would print nothing and still
  // exit 0. The notes of the command line name them as well.
  static constexpr std::string_view kForms[] = {"string", "int", "list", "vect2", "vect2list", "rect3", "camera"};
  if (command == "dump") {
    if (operands.size() != 1) return line.UsageError("dump takes one FILE");
  } else if (command == "get") {
    if (operands.size() != 4) return line.UsageError("get takes FILE TYPE NAME FORM");
    bool known = false;
    for (std::string_view form : kForms) known = known || form == operands[3];
    if (!known) return line.UsageError("unknown FORM '" + std::string(operands[3]) + "'");
  } else {
    return line.UsageError("unknown command '" + std::string(command) + "'");
  }

  // Done before Load, because the relative FILE is resolved against the directory current at that
  // time. DIR itself is relative to where the tool was started.
  if (root != nullptr && ::chdir(root) != 0) {
    std::fprintf(stderr, "zel-script: cannot enter %s: %s\n", root, std::strerror(errno));
    return 1;
  }

  CScript script;
  // No result is looked at: after a file that cannot be read, the commands below work on whatever
  // the table holds.
  script.Load(operands[0]);

  std::string out;
  if (command == "dump") {
    out = DumpTable(script);
  } else {
    // The returned flag can be ignored, since FORM was checked against kForms above.
    ReadForm(script, operands[1], operands[2], operands[3], out);
  }
  Emit(out);
  // Output to a file or pipe may still sit in the buffer here. Flushing now lets a failure, such
  // as a full disk, turn into exit status 1 instead of passing unnoticed at exit.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return zel::tools::GuardedMain("zel-script", &Main, argc, argv); }
