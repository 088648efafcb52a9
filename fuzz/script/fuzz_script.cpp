// Reads arbitrary bytes as a scene script and reads every value form of every
// definition. The input is split at the first "#B#": the part before it is
// the top-level script a.dsc, the part after it is B.dsc, which the first can
// include (as "include b.dsc;" in any case). A folder d.dsc is there to be
// included too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"
#include "script/value_forms.h"

namespace {

void IgnoreNotice(void*, const char*, const char*) {}

void WriteFile(const char* path, std::string_view bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool EnterScratchDir() {
  char pattern[] = "/tmp/fuzz-script-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (dir == nullptr || ::chdir(dir) != 0) std::abort();
  if (::mkdir("d.dsc", 0700) != 0) std::abort();
  SetNoticeHook(&IgnoreNotice, nullptr);
  return true;
}

volatile float g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = EnterScratchDir();
  (void)entered;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("#B#");
  WriteFile("a.dsc", input.substr(0, split));
  WriteFile("B.dsc", split == std::string_view::npos ? std::string_view() : input.substr(split + 3));

  CScript script;
  script.Load("a.dsc");

  float total = 0.0f;
  for (const CScriptEntry& entry : script.entries) {
    const char* type = entry.type.c_str();
    const char* name = entry.name.c_str();
    const CScriptEntry& found = script.Find(type, name);
    if (CompareEntries(found, entry) != 0) std::abort();  // whatever is in the table is found

    total += static_cast<float>(entry.GetString("default").GetLength());
    total += static_cast<float>(entry.GetInt(0) & 0xFF);
    CountedStringArray list;
    entry.GetList(list);
    total += static_cast<float>(list.size());
    const Vect2 point = entry.GetVect2();
    total += static_cast<float>((point.x ^ point.y) & 0xFF);
    std::vector<Vect2> points;
    entry.GetVect2List(points);
    total += static_cast<float>(points.size());
    float fov = 0.0f;
    float second = 0.0f;
    CMatrix matrix;
    entry.GetCamera(fov, second, matrix);
    total += fov + second + matrix.m[3][3];
    std::vector<Vec3> corners;
    script.GetRect3(name, corners);
    if (corners.size() % 4 != 0) std::abort();
    total += static_cast<float>(corners.size());
    total += static_cast<float>(script.GetConstString(name).GetLength());
    for (const CountedString& value : entry.values) {
      total += static_cast<float>(ParseInt(value.bytes()) & 1) + (IsNumber(value.bytes()) ? 1.0f : 0.0f);
      total += ParseFloat(value.bytes()) * 0.0f;
    }
  }
  for (std::size_t i = 1; i < script.entries.size(); ++i) {
    if (CompareEntries(script.entries[i - 1], script.entries[i]) > 0) std::abort();  // sorted
  }
  g_sink = total;
  return 0;
}
