// Loads arbitrary bytes as a room script through one lobby control. A scratch
// directory made at start holds a few small pictures (room and dialog
// characters 1 to 3, a background, a glyph strip, a broken BMP) and a sound,
// so that definitions naming them build real sprites, meters and sounds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "render/frame.h"
#include "room/lobby_size.h"
#include "room/room.h"

using zel::CGyCard;
using zel::CGyEngine;
using zel::CGySprite;
using zel::CGyViewport;
using zel::CMemorySoundCard;
using zel::GyPoint;
using zel::GyRect;
using zel::GyUnit;
using zel::kDrawingHeight;
using zel::kLobbyHeight;
using zel::kLobbyWidth;
using zel::Room;
using zel::SetNoticeHook;

namespace {

void IgnoreNotice(void*, const char*, const char*) {}

void WriteFile(const char* path, std::string_view bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A 24-bit BMP of one colour.
std::string Bmp(int w, int h, unsigned rgb) {
  const int stride = (w * 3 + 3) & ~3;
  std::string s = "BM";
  Put32(s, 54u + static_cast<unsigned>(stride * h));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<unsigned>(w));
  Put32(s, static_cast<unsigned>(h));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s.push_back(static_cast<char>(rgb & 0xFF));
      s.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      s.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    }
    for (int p = w * 3; p < stride; ++p) s.push_back('\0');
  }
  return s;
}

// 16-bit mono PCM, a few samples.
std::string Wav() {
  std::string s = "RIFF";
  Put32(s, 36 + 8);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, 8000);
  Put32(s, 16000);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, 8);
  for (int i = 0; i < 4; ++i) Put16(s, static_cast<unsigned>(i * 1000));
  return s;
}

struct Lobby {
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CMemorySoundCard> soundCard;
  zel::room::RoomDevices devices;
  Room room;
};

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

// The scratch directory goes when the fuzzer exits.
void RemoveScratchDir() {
  std::error_code ignored;
  if (!ScratchDir().empty()) std::filesystem::remove_all(ScratchDir(), ignored);
}

Lobby& Setup() {
  static Lobby lobby;
  // Under TMPDIR, so that the smoke can check nothing is left behind.
  std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-room-XXXXXX").string();
  const char* dir = ::mkdtemp(pattern.data());
  if (dir == nullptr || ::chdir(dir) != 0) std::abort();
  ScratchDir() = dir;
  std::atexit(&RemoveScratchDir);
  ::mkdir("scripts", 0700);
  for (int n = 1; n <= 3; ++n) {
    WriteFile(("r" + std::to_string(n) + ".bmp").c_str(), Bmp(8, 4, 0x336699));
    WriteFile(("d" + std::to_string(n) + ".bmp").c_str(), Bmp(4, 4, 0x996633));
  }
  WriteFile("bg.bmp", Bmp(16, 10, 0x123456));
  WriteFile("strip.bmp", Bmp(4, 33, 0xFFFFFF));
  WriteFile("mask.ms8", Bmp(8, 4, 0x808080));
  WriteFile("bad.bmp", "BM\x10\x00\x00\x00garbage");
  WriteFile("s.wav", Wav());

  CGyEngine::Init(0);
  lobby.card = std::make_unique<CGyCard>();
  lobby.viewport = std::make_unique<CGyViewport>(lobby.card.get());
  lobby.viewport->Create(kLobbyWidth, kLobbyHeight, 0);
  lobby.soundCard = std::make_unique<CMemorySoundCard>();
  lobby.devices.card = lobby.card.get();
  lobby.devices.soundCard = lobby.soundCard.get();
  lobby.devices.viewport = lobby.viewport.get();
  CGyViewport* viewport = lobby.viewport.get();
  lobby.devices.showBackground = [viewport](CGySprite* sprite) {
    viewport->SetBackground(GyPoint{0, 0}, sprite, nullptr, false);
  };
  SetNoticeHook(&IgnoreNotice, nullptr);
  return lobby;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Lobby& lobby = Setup();
  WriteFile("scripts/room.dsc", std::string_view(reinterpret_cast<const char*>(data), size));
  // Each room replaces the previous one, whose background the viewport still shows until then.
  lobby.room = zel::room::LoadRoom("scripts\\room.dsc", lobby.devices);
  // Whatever was read is drawn, with the dialog of the first table open.
  zel::render::InteractionState state;
  if (!lobby.room.tables.empty()) {
    state.dialog = zel::render::DialogState::Open;
    state.dialogTable = lobby.room.tables.front().id;
  }
  GyUnit* unit = lobby.viewport->CreateUnit(GyRect{0, 0, kLobbyWidth, kDrawingHeight});
  lobby.viewport->BeginUnit(unit, 3, true);
  zel::render::DrawRoom(lobby.viewport.get(), lobby.room, state, [](std::int32_t) {
    return zel::render::TableAmounts{12345, 99};
  });
  lobby.viewport->EndUnit();
  lobby.viewport->DeleteUnit(unit);
  return 0;
}
