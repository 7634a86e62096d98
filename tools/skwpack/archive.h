// The section archives SKW3 and SKWTYPE read: code page 437 lines ended by
// CR LF, each section between two identical marker lines (0xEF and the name),
// article sections with a header line of author and date after the marker.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/section_archive.h"

namespace skw::pack {

enum class Kind { kArticles, kScreens };

// One section with its text in code page 437. `file` and the line numbers say
// where it came from (a source file or an archive) so that messages can point
// there.
struct Section {
  std::string name;
  std::string author;  // articles only
  std::string date;    // articles only
  std::vector<std::string> lines;
  std::string file;
  int nameLine = 0;    // 0: the name is the file's own name
  int authorLine = 0;  // 0: no header could be read
  int dateLine = 0;
  int firstLine = 0;  // line of lines[0]; each further line is one line lower
};

struct Problem {
  std::string file;
  int line = 0;  // 0: about the file as a whole
  std::string message;
};

// "file:line: message", or "file: message" for line 0.
std::string Describe(const Problem& problem);

// Everything in the sections that would make a reader show something else
// than what was written, or write past its table. Packing and checking share
// these rules.
std::vector<Problem> Validate(std::span<const Section> sections, Kind kind);

// The archive bytes: `comment` on a line of its own (outside any section, so
// the readers skip it), then every section in order.
std::string WriteArchive(std::span<const Section> sections, Kind kind, std::string_view comment);

struct ReadResult {
  Kind kind = Kind::kArticles;
  std::vector<Section> sections;
  std::vector<Problem> problems;  // of the layout only; Validate judges the content
};

// Splits an archive into its closed sections. Without a kind, an archive whose
// first section starts with a double quote is taken as articles.
ReadResult ReadArchive(std::string_view bytes, const std::string& file, std::optional<Kind> kind);

// ReadArchive, then Validate: every problem of the archive.
ReadResult CheckArchive(std::string_view bytes, const std::string& file, std::optional<Kind> kind);

}  // namespace skw::pack
