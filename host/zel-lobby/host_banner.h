// zel-lobby's own pictures over the lobby (layers of the SDL backend): the
// two-line banner ("Starting game 2", the notice) and the one-line note in
// the top-left corner ("Saved ...", "Sound off"). Premultiplied ARGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::host {

struct HostPicture {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  int x = 0;  // where it goes, in lobby pixels
  int y = 0;
};

// 520 x 70, centred near the lobby's bottom edge.
HostPicture DrawBanner(const std::string& title, const std::string& detail);
// As large as its text, at (8, 8).
HostPicture DrawNote(const std::string& text);

}  // namespace zel::host
