// Writes the demo casino's pictures and sounds:
//   zel-demo-gen [--scripts DIR] OUTPUT_DIR
// The pictures fit what the scripts in DIR/scripts place (meter panels,
// dialog seats); the build copies the scripts beside the pictures.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/generator/scenery.h"
#include "demo/generator/script_places.h"
#include "demo/generator/sounds.h"
#include "host/common/tool_args.h"

namespace {

// A chair outside its table picture would be cut off without a sign.
bool SeatsFit(const std::vector<demo::DialogSeats>& layouts, std::string& problem) {
  for (const demo::DialogSeats& layout : layouts) {
    for (std::size_t k = 0; k < layout.seats.size(); ++k) {
      const demo::Pt& seat = layout.seats[k];
      if (seat.x < 0 || seat.y < 0 || seat.x + demo::kDialogPlayerWidth > demo::kDialogTableWidth ||
          seat.y + demo::kDialogPlayerHeight > demo::kDialogTableHeight) {
        problem = "scripts\\room.dsc: seat " + std::to_string(k + 1) + " of the layout showing " + layout.tablePicture +
                  " is not inside its table picture (" + std::to_string(demo::kDialogTableWidth) + " x " +
                  std::to_string(demo::kDialogTableHeight) + " at TablePosition)";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scripts = ".";
  zel::tools::CommandLine line("zel-demo-gen", "[OPTION]... OUTPUT_DIR",
                               "Draws the demo casino's pictures and writes its sounds into OUTPUT_DIR.");
  line.AddText("--scripts", "DIR", "the folder holding the demo's scripts/ (default: the current directory)", scripts);
  const zel::tools::Parsed parsed = line.Parse(argc, argv);
  if (!parsed.run) return parsed.status;
  if (parsed.operands.size() != 1) return line.UsageError("expected one OUTPUT_DIR");

  std::error_code error;
  const std::string root = std::filesystem::absolute(parsed.operands[0], error).string();
  std::filesystem::create_directories(root + "/pics/chars", error);
  if (!error) std::filesystem::create_directories(root + "/sounds", error);
  if (error) {
    std::fprintf(stderr, "zel-demo-gen: error: cannot create %s: %s\n", parsed.operands[0], error.message().c_str());
    return 1;
  }
  // Script paths (and their includes) are relative to the scripts' root, as in the lobby.
  std::filesystem::current_path(scripts, error);
  if (error) {
    std::fprintf(stderr, "zel-demo-gen: error: cannot enter %s: %s\n", scripts.c_str(), error.message().c_str());
    return 1;
  }
  std::string problem;
  demo::RoomPanels floorPanels, salonPanels;
  std::vector<demo::DialogSeats> seats;
  if (!demo::ReadRoomPanels("scripts\\room.dsc", floorPanels, problem) ||
      !demo::ReadRoomPanels("scripts\\salon.dsc", salonPanels, problem) ||
      !demo::ReadDialogSeats("scripts\\room.dsc", demo::kDialogTabHeight, seats, problem) ||
      !SeatsFit(seats, problem)) {
    std::fprintf(stderr, "zel-demo-gen: error: %s (in %s)\n", problem.c_str(), scripts.c_str());
    return 1;
  }

  const std::string pics = root + "/pics";
  demo::WriteMainFloor(pics, floorPanels);
  demo::WriteSalon(pics, salonPanels);
  demo::WritePeople(pics);
  demo::WriteArrows(pics);
  demo::WriteAnimations(pics);
  demo::WriteDialog(pics, seats);
  demo::WriteJackpots(pics);
  demo::WriteSounds(root + "/sounds");
  return 0;
}
