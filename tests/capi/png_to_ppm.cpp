// png_to_ppm IN.png OUT.ppm: a snapshot as binary PPM, the form the C host
// test reads without any picture library.
#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_to_ppm IN.png OUT.ppm\n");
    return 2;
  }
  int width = 0, height = 0, channels = 0;
  unsigned char* rgb = stbi_load(argv[1], &width, &height, &channels, 3);
  if (rgb == nullptr) {
    std::fprintf(stderr, "png_to_ppm: cannot read %s\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  bool ok = out != nullptr;
  if (ok) {
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    ok = std::fwrite(rgb, 1, bytes, out) == bytes;
    ok = std::fclose(out) == 0 && ok;
  }
  stbi_image_free(rgb);
  if (!ok) std::fprintf(stderr, "png_to_ppm: cannot write %s\n", argv[2]);
  return ok ? 0 : 1;
}
