// skwshot's compression of scan lines, on untrusted bytes: the first two
// bytes give the length of a scan line (1 to 65536), the rest are the lines.
// zlib must inflate the stream to exactly the bytes, its checksum must be
// the one zlib takes, and the stream may not grow past the bytes by more
// than a few bytes a block.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "screenshot/deflate_stream.h"
#include "screenshot/scan_line_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t lineBytes = 1 + (data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  const auto parse = skw::shot::ParseScanLines(data, size, lineBytes);
  const std::string stream = skw::shot::ZlibStream(parse, data, size);
  std::vector<std::uint8_t> back(size + 1);
  uLongf got = back.size();
  const int result =
      uncompress(back.data(), &got, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
  FUZZ_CHECK(result == Z_OK, "zlib says %d of a stream of %zu bytes", result, stream.size());
  FUZZ_CHECK(got == size && std::equal(data, data + size, back.data()), "%lu bytes back of %zu", got, size);
  // A block of literals only: each byte takes at most 15 bits and a block
  // costs its code lengths, some 300 bytes at the most.
  FUZZ_CHECK(stream.size() <= size * 15 / 8 + 300 * (parse.size() / 16384 + 1), "%zu bytes for %zu",
             stream.size(), size);
  return 0;
}
