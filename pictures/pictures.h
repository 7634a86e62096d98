// The fourteen full-screen pictures SKW3 carries, compiled from the .pic files
// beside this header.
#pragma once

#include <cstdint>

// Picture and kPictures: the pictures named by their .pic files, in the order
// skwpic keeps them.
#include "pictures/picture_list.h"

namespace skw::pictures {

// The picture's stored form: width, height and length words, then its cells.
const std::uint8_t* StoredPicture(Picture picture);

}  // namespace skw::pictures
