// A tool's main under a last guard: an exception that reaches it (running out
// of memory on some input among them) ends the tool with a message naming the
// tool and status 1, never with an abort.
//
//   int Main(int argc, char** argv);   // the tool's own work
//   int main(int argc, char** argv) { return zel::tools::GuardedMain("zel-room", &Main, argc, argv); }
#pragma once

#include <cstdio>
#include <exception>
#include <new>

namespace zel::tools {

inline int GuardedMain(const char* tool, int (*body)(int, char**), int argc, char** argv) noexcept {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", tool);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", tool);
  }
  return 1;
}

}  // namespace zel::tools
