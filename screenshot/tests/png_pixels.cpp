// The picture a PNG file holds, whatever its encoding: its size and a
// digest of its dots as RGB, so that the tests compare pictures, not bytes.
//   png_pixels FILE  ->  WIDTHxHEIGHT DIGEST
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return std::fputs("usage: png_pixels FILE\n", stderr), 2;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) return std::fprintf(stderr, "%s\n", image.message), 1;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    return std::fprintf(stderr, "%s\n", image.message), 1;
  std::uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a
  for (const png_byte b : rgb) digest = (digest ^ b) * 0x100000001B3ull;
  std::printf("%ux%u %016llx\n", image.width, image.height, static_cast<unsigned long long>(digest));
  return 0;
}
