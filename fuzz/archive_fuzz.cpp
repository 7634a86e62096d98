// The archive loaders on untrusted archives: the article fetch's scan
// (LoadArticle, header items included) and the viewer's LoadSection, on the
// same bytes. The input's first line is the section name; the rest is the
// archive. When the name's first byte has bit 7 set, 64 KiB less a little of
// filler lines go first, so that lines, CR LF pairs and Ctrl-Z straddle the
// reader's buffer. A loader either ends with a count in range and its table
// whole, or with "Input past end of file" (a section that never closes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_pc.h"
#include "sections/archive_reader.h"
#include "sections/program_state.h"
#include "viewer/section_loader.h"

namespace skw::fuzz {
namespace {

constexpr std::size_t kLongestName = 80;
constexpr std::size_t kReaderBuffer = 64 * 1024;

std::string Filler(std::size_t bytes) {
  std::string filler;
  while (filler.size() + 80 <= bytes) filler += std::string(78, 'x') + "\r\n";
  filler += std::string(bytes - filler.size(), 'y');
  return filler;
}

void CheckArticle(const ProgramState& state, int count, const std::string& marker) {
  FUZZ_CHECK(count == -2 || (count >= 0 && count < kArticleRows), "article count %d", count);
  for (int row = 0; row <= kArticleRows; ++row) {
    FUZZ_CHECK(state.ArticleLines[row].size() == static_cast<std::size_t>(kArticleWidth),
               "row %d holds %zu characters", row, state.ArticleLines[row].size());
  }
  if (count >= 0) {
    std::string closing = marker.substr(0, kArticleWidth);
    closing.resize(kArticleWidth, ' ');
    FUZZ_CHECK(state.ArticleLines[count + 1] == closing, "row %d is not the closing marker", count + 1);
  }
}

void CheckSection(const SectionLines& lines, const std::string& marker) {
  FUZZ_CHECK(lines.count == -2 || (lines.count >= 0 && lines.count <= kSectionMaxLines), "section count %d",
             lines.count);
  FUZZ_CHECK(lines.entries.size() == kSectionEntries + 1u, "%zu entries", lines.entries.size());
  FUZZ_CHECK(lines.entries[0].empty(), "entry 0 was written");
  if (lines.count >= 0) {
    FUZZ_CHECK(lines.entries[lines.count + 1] == marker, "entry %d is not the closing marker",
               lines.count + 1);
  }
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skw::fuzz::StartFuzzPc();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skw;
  using namespace skw::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  if (lineEnd == std::string_view::npos) return 0;
  std::string name(input.substr(0, std::min(lineEnd, kLongestName)));
  if (!name.empty() && name.back() == '\r') name.pop_back();
  std::string archive(input.substr(lineEnd + 1));
  if (!name.empty() && static_cast<std::uint8_t>(name[0]) & 0x80) {
    archive = Filler(kReaderBuffer - 1 - static_cast<std::uint8_t>(name[0]) % 96) + archive;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.data());
  WriteScratchFile("ARTICLES.1", bytes, archive.size());
  WriteScratchFile("ANSI.DAT", bytes, archive.size());
  const std::string marker = "\xEF" + name;

  // The table outlives one fetch, as in the magazine: rows past a short
  // article keep an earlier one's.
  static ProgramState state;
  std::string author = "(earlier author)", date = "(earlier date)";
  try {
    const int count = LoadArticle(state, 1, name, author, date);
    CheckArticle(state, count, marker);
  } catch (const Failed& failed) {
    FUZZ_CHECK(failed.error == DosError::InputPastEnd, "the fetch ended with \"%s\"",
               std::string(DosErrorMessage(failed.error)).c_str());
  }

  static SectionLines lines;
  try {
    LoadSection(name, lines);
    CheckSection(lines, marker);
  } catch (const Failed& failed) {
    FUZZ_CHECK(failed.error == DosError::InputPastEnd, "the viewer's load ended with \"%s\"",
               std::string(DosErrorMessage(failed.error)).c_str());
  }
  return 0;
}
