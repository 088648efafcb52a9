// Script reading speed: linear in the text (comments on every line at 1, 4
// and 16 MB), reading + tokenising beside a bare memchr scan of the same
// bytes, lookups in a table of 100 000 definitions, and a 100 MB file of ';'.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "script/script.h"

using zel::CScript;
using zel::CScriptEntry;
using zel::SetNoticeHook;

namespace {

constexpr std::size_t kMB = 1024 * 1024;

void IgnoreNotice(void*, const char*, const char*) {}

// Never destroyed, so the removal at exit can still read it.
const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path* dir = [] {
    char pattern[] = "/tmp/bench-script-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    SetNoticeHook(&IgnoreNotice, nullptr);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *dir;
}

// A scene-like script of about `bytes` bytes with a comment on every line.
std::string CommentedScript(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  for (int i = 0; text.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        text += "const table" + n + " : 1000, \"Table " + n + "\", 3;   // the table's id, name and seats\r\n";
        break;
      case 1:
        text += "vect2 seat" + n + " : v (" + n + ", 20), (30, 40);  // seat positions; \"quoted\" in a comment\r\n";
        break;
      case 2:
        text += "sprite pic" + n + " : \"pics\\\\dealer " + n + ".bmp\" : \"pics\\\\mask.bmp\", 4, 2; //\r\n";
        break;
      default: text += "// a whole line of comment, with ; and \" inside it\r\n"; break;
    }
  }
  return text;
}

// The file holding `text`, written once per name.
std::string ScriptFile(const std::string& name, const std::string& text) {
  static std::map<std::string, std::string> written;
  auto it = written.find(name);
  if (it != written.end()) return it->second;
  const std::string path = (ScratchDir() / name).string();
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  written[name] = path;
  return path;
}

std::string CommentedFile(std::size_t megabytes) {
  const std::string name = "commented" + std::to_string(megabytes) + ".dsc";
  return ScriptFile(name, CommentedScript(megabytes * kMB));
}

// Load: read, cut, tokenise and sort. Bytes per second should not fall with size.
void BM_LoadCommented(benchmark::State& state) {
  const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
  const std::string path = CommentedFile(megabytes);
  const std::size_t size = std::filesystem::file_size(path);
  std::size_t entries = 0;
  for (auto _ : state) {
    CScript script;
    script.Load(path.c_str());
    entries = script.entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LoadCommented)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Reading and tokenising without the final sort (a nested read): the
// definitions' type and name, their values left to be cut when read.
void BM_ReadTokenise(benchmark::State& state) {
  const std::string path = CommentedFile(static_cast<std::size_t>(state.range(0)));
  const std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) {
    CScript script;
    script.ReadScriptFile(path.c_str(), true);
    benchmark::DoNotOptimize(script.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadTokenise)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The same, and then every definition's values cut into tokens: what reading
// would cost if it tokenised everything at once.
void BM_ReadTokeniseAllValues16MB(benchmark::State& state) {
  const std::string path = CommentedFile(16);
  const std::size_t size = std::filesystem::file_size(path);
  std::size_t tokens = 0;
  for (auto _ : state) {
    CScript script;
    script.ReadScriptFile(path.c_str(), true);
    tokens = 0;
    for (const CScriptEntry& entry : script.entries) tokens += entry.Values().size();
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["values"] = static_cast<double>(tokens);
}
BENCHMARK(BM_ReadTokeniseAllValues16MB)->Unit(benchmark::kMillisecond);

// The floor: the same file read whole, then every ';' found with memchr.
void BM_ReadMemchr(benchmark::State& state) {
  const std::string path = CommentedFile(static_cast<std::size_t>(state.range(0)));
  std::size_t count = 0;
  std::size_t size = 0;
  for (auto _ : state) {
    const std::optional<std::string> text = zel::files::ReadWholeFile(path);
    size = text->size();
    count = 0;
    const char* p = text->data();
    const char* end = p + text->size();
    while ((p = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)))) != nullptr) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["semicolons"] = static_cast<double>(count);
}
BENCHMARK(BM_ReadMemchr)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The bare scan over bytes already in memory.
void BM_Memchr16MB(benchmark::State& state) {
  const std::string text = CommentedScript(16 * kMB);
  std::size_t count = 0;
  for (auto _ : state) {
    count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)))) != nullptr) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Memchr16MB)->Unit(benchmark::kMillisecond);

// Lookups in a table of 100 000 definitions: hits in random order, then misses.
const CScript& LargeTable() {
  static const CScript script = [] {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
      text += (i % 2 ? "sprite Pic" : "const Item") + std::to_string(i) + " : " + std::to_string(i) + ";\n";
    }
    const std::string path = ScriptFile("large.dsc", text);
    CScript s;
    s.Load(path.c_str());
    if (s.entries.size() != 100000) std::abort();
    return s;
  }();
  return script;
}

void BM_Find100k(benchmark::State& state) {
  const CScript& script = LargeTable();
  const bool hits = state.range(0) != 0;
  std::vector<std::pair<std::string, std::string>> keys;
  std::mt19937 random(7);
  for (int k = 0; k < 4096; ++k) {
    const int i = static_cast<int>(random() % 100000);
    keys.emplace_back(i % 2 ? "SPRITE" : "const", (i % 2 ? "pic" : "ITEM") + std::to_string(hits ? i : i + 100000));
  }
  std::size_t k = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto& [type, name] = keys[k++ & 4095];
    const CScriptEntry& entry = script.Find(type.c_str(), name.c_str());
    found += &entry == &script.defaultEntry ? 0 : 1;
    benchmark::DoNotOptimize(&entry);
  }
  if (hits && found != state.iterations()) state.SkipWithError("a definition was not found");
  if (!hits && found != 0) state.SkipWithError("a missing definition was found");
}
BENCHMARK(BM_Find100k)->Arg(1)->Arg(0);

// 100 MB of ';': every statement is empty and dropped; reading must finish
// in time proportional to the size and end with an empty table.
void BM_Semicolons100MB(benchmark::State& state) {
  const std::string path = ScriptFile("semicolons.dsc", std::string(100 * kMB, ';'));
  for (auto _ : state) {
    CScript script;
    script.Load(path.c_str());
    if (!script.entries.empty()) state.SkipWithError("empty statements made definitions");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 100 * kMB));
}
BENCHMARK(BM_Semicolons100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
