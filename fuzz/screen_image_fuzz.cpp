// The ScreenImage loader on untrusted files: the input is TEMP.SCN. A load
// either copies exactly the header's length of data to the header's segment
// and offset, touching nothing else, or ends with "Input past end of file"
// (a short header or short data) or "Illegal function call" (a segment that
// is not video memory, or data that would run past it), touching nothing.
// What loaded saves back to the same bytes, first byte FDh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_pc.h"
#include "platform/adapter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skw::fuzz::StartFuzzPc();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skw;
  using namespace skw::fuzz;
  WriteScratchFile("TEMP.SCN", data, size);
  FillCanary();
  Adapter& a = TheAdapter();

  std::uint16_t segment = 0, offset = 0, length = 0;
  if (size >= 7) {
    segment = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    offset = static_cast<std::uint16_t>(data[3] | data[4] << 8);
    length = static_cast<std::uint16_t>(data[5] | data[6] << 8);
  }
  std::uint8_t* target = segment == kColourSegment ? a.video
                         : segment == kMonoSegment ? a.monoVideo
                                                   : nullptr;
  const bool fits = target && offset + std::size_t{length} <= kVideoBytes;

  try {
    LoadScreenImage("TEMP.SCN");
  } catch (const Failed& failed) {
    const DosError expected =
        size < 7 || (fits && size < 7u + length) ? DosError::InputPastEnd : DosError::IllegalFunctionCall;
    FUZZ_CHECK(failed.error == expected,
               "\"%s\" for a file of %zu bytes (segment %04x, offset %u, length %u)",
               std::string(DosErrorMessage(failed.error)).c_str(), size, segment, offset, length);
    FUZZ_CHECK(CanaryIntact(a.video, 0, kVideoBytes) && CanaryIntact(a.monoVideo, 0, kVideoBytes),
               "a refused file changed video memory");
    return 0;
  }
  FUZZ_CHECK(fits && size >= 7u + length, "a file of %zu bytes loaded (segment %04x, offset %u, length %u)",
             size, segment, offset, length);
  FUZZ_CHECK(std::memcmp(target + offset, data + 7, length) == 0, "the data did not arrive");
  FUZZ_CHECK(
      CanaryIntact(target, 0, offset) && CanaryIntact(target, offset + std::size_t{length}, kVideoBytes),
      "a write outside offset %u, length %u", offset, length);
  const std::uint8_t* other = target == a.video ? a.monoVideo : a.video;
  FUZZ_CHECK(CanaryIntact(other, 0, kVideoBytes), "a write into the other segment");

  SaveScreenImage("TEMP2.SCN", segment, offset, length);
  std::string expected(reinterpret_cast<const char*>(data), 7u + length);
  expected[0] = static_cast<char>(0xFD);
  FUZZ_CHECK(ReadScratchFile("TEMP2.SCN") == expected, "the image does not save back as it loaded");
  return 0;
}
