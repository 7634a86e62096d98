// A file of art a person names, on untrusted bytes: the whole file as read.
// A file taken as art has lines without line ends or NUL bytes, no more
// bytes of them than the file has, a width of 1 to 80, 8 or 9 dots, and
// record fields no longer than the record gives them; a file refused says
// why in one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "viewer/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  skw::ArtFile art;
  std::string why;
  if (!skw::ParseArtFile(bytes, art, why)) {
    FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos, "refused with '%s'", why.c_str());
    return 0;
  }
  std::size_t total = 0;
  for (const std::string& line : art.lines) {
    FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "a line holds an end");
    total += line.size();
  }
  FUZZ_CHECK(total <= size, "%zu bytes of lines from %zu", total, size);
  FUZZ_CHECK(art.look.columns >= 1 && art.look.columns <= skw::kArtColumns, "width %d", art.look.columns);
  FUZZ_CHECK(art.look.dots == 8 || art.look.dots == 9, "%d dots", art.look.dots);
  if (const auto& r = art.record) {
    FUZZ_CHECK(r->title.size() <= 35 && r->author.size() <= 20 && r->group.size() <= 20, "a field too long");
    FUZZ_CHECK(r->comments.size() <= 255, "%zu comments", r->comments.size());
    for (const std::string& comment : r->comments) FUZZ_CHECK(comment.size() <= 64, "a comment too long");
  }
  return 0;
}
