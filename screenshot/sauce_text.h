// What `skwshot --sauce` prints of a file of art: the fields of its SAUCE
// record, one a line, as UTF-8 text (the record's code page 437 drawn as
// its glyphs, so that no byte of it reaches the terminal as a control).
#pragma once

#include <string>

#include "viewer/art_file.h"

namespace skw::shot {

// The record's fields, or a line saying the file has none and how it is
// shown without one.
std::string SauceText(const std::string& path, const ArtFile& art);

}  // namespace skw::shot
