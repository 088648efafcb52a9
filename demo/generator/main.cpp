// Writes the demo casino's pictures and sounds: zel-demo-gen OUTPUT_DIR
// (the scripts are copied beside them by the build).
#include <cstdio>
#include <filesystem>
#include <string>

#include "demo/generator/scenery.h"
#include "demo/generator/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zel-demo-gen OUTPUT_DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  std::error_code error;
  std::filesystem::create_directories(root + "/pics/chars", error);
  std::filesystem::create_directories(root + "/sounds", error);
  if (error) {
    std::fprintf(stderr, "zel-demo-gen: cannot create %s: %s\n", root.c_str(), error.message().c_str());
    return 1;
  }
  const std::string pics = root + "/pics";
  demo::WriteMainFloor(pics);
  demo::WriteSalon(pics);
  demo::WritePeople(pics);
  demo::WriteArrows(pics);
  demo::WriteAnimations(pics);
  demo::WriteDialog(pics);
  demo::WriteJackpots(pics);
  demo::WriteSounds(root + "/sounds");
  return 0;
}
