// Any bytes as a picture file: decoded from memory, then made into the sprites
// the lobby makes of pictures (single, grid of frames, masked, alpha-masked,
// texture) and drawn onto a small viewport. A decoded picture must have sane
// dimensions and pixels to match; nothing may read outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gy/gy.h"

using zel::CDib;
using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::GyRect;

namespace {

volatile std::uint32_t g_sink;

struct Devices {
  CGyCard* card = nullptr;
  CGyViewport* viewport = nullptr;
};

Devices& Setup() {
  static Devices devices;
  CGyEngine::Init(0);
  devices.card = CGyEngine::GetFirstCard();
  devices.viewport = new CGyViewport(devices.card);  // lives for the process
  devices.viewport->Create(64, 48, 0);
  return devices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Devices& devices = Setup();
  CDib picture;
  const bool decoded = picture.CreateFromMemory(data, size);
  if (decoded != !picture.IsEmpty()) std::abort();
  if (picture.IsEmpty()) {
    if (picture.GetWidth() != 0 || picture.GetHeight() != 0) std::abort();
  } else {
    if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0) std::abort();
    if (picture.GetWidth() > 16384 || picture.GetHeight() > 16384) std::abort();
    if (picture.Pixels() == nullptr) std::abort();
    // Touch the first and last pixel: the buffer must hold width x height.
    g_sink =
        picture.Pixels()[0] ^ picture.Pixels()[static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight() - 1];
  }
  // Huge pictures (a few hundred bytes of run-length data can describe 100
  // million pixels) are decoded and checked only: four sprite copies of them
  // are linear work that runs into the time and memory limits, not into faults.
  const std::int64_t pixels = static_cast<std::int64_t>(picture.GetWidth()) * picture.GetHeight();
  if (pixels > 4096 * 1024) return 0;
  // Big pictures are made into sprites, but not blended again and again.
  const bool small = pixels <= 512 * 512;

  // Grid shapes from the input's first byte, as scripts give them: sometimes
  // more frames than cells, sometimes a grid larger than the picture.
  const int columns = size > 0 ? 1 + (data[0] & 7) : 1;
  const int rows = size > 1 ? 1 + (data[1] & 3) : 1;
  const int frames = columns * rows + (size > 2 ? (data[2] & 3) - 1 : 0);

  CGySprite single(devices.card);
  (void)single.CreateFromDib(picture, 2);
  single.SetColorKey(0);

  CGyMultiSprite grid(devices.card);
  (void)grid.CreateFromDib(picture, columns, rows, frames, 2);
  grid.SetColorKey(0);
  // The picture as its own alpha mask, as a ".ms8" of the same size would be.
  (void)grid.SetAlpha(picture, columns, rows, frames);

  CDib masked;
  (void)masked.CreateFromMemory(data, size);
  masked.ApplyMask(picture);

  if (small) {
    single.Render(devices.viewport, -3, 5);
    for (int frame = -1; frame <= frames; ++frame) {
      grid.SetState(frame);
      grid.Render(devices.viewport, 10, 10);
    }
    grid.SetState(0);
    grid.Render(devices.viewport, GyRect{0, 0, 64, 48});
    CGyTexture texture(devices.viewport);
    (void)texture.Create(&picture, &masked, 0, 0, 0, 0);
  }
  return 0;
}
