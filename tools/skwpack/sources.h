// What editors write: one UTF-8 text file per article and one code page 437
// .ANS file per screen, and the way back to those files from a section.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/skwpack/archive.h"

namespace skw::pack {

// An article file:
//   Section: <name>
//   Author: <author>
//   Date: <date>
//   <blank line>
//   <body lines>
// with LF or CR LF line ends; text goes to code page 437. Nothing when the
// header cannot be read (the problem says why); a body line with a glyph that
// code page 437 lacks is reported and kept as an empty line.
std::optional<Section> ReadArticle(std::string_view text, const std::string& file,
                                   std::vector<Problem>& problems);

// The bytes of a screen without its SAUCE record (with the comment block and
// the 0x1A before it) and without one trailing 0x1A.
std::string_view StripSauce(std::string_view bytes);

// A screen file's bytes, already code page 437; `name` is the UTF-8 file name
// without ".ANS". Lines end at CR LF or at a lone LF.
std::optional<Section> ReadScreen(std::string_view bytes, std::string_view name, const std::string& file,
                                  std::vector<Problem>& problems);

// Every source of a folder in file-name order: *.txt articles or *.ANS
// screens; other files are not looked at. A missing folder holds none.
std::vector<Section> ReadFolder(const std::filesystem::path& dir, Kind kind, std::vector<Problem>& problems);

// The editors' forms of a section: ReadArticle and ReadScreen give it back.
std::string ArticleSource(const Section& section);
std::string ScreenSource(const Section& section);

// The file a section is extracted to: "NN-<name in small letters>.txt" for the
// index-th of `count` articles, so that packing the folder keeps the order, or
// "<NAME>.ANS". Empty when a screen's name cannot be a single file name.
std::string SourceFileName(const Section& section, Kind kind, std::size_t index, std::size_t count);

std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace skw::pack
