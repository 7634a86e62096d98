// A picture as a PNG file, as small as an exact one can be made quickly: a
// palette of the picture's own colours at the fewest bits that hold them (a
// screen has at most 16; the 4:3 picture's blends may need 256), else RGB,
// compressed by the parse that knows text mode's repeats.
#pragma once

#include <string>

#include "screenshot/picture.h"

namespace skw::shot {

// The PNG file's bytes.
std::string EncodePng(const Picture& picture);

}  // namespace skw::shot
