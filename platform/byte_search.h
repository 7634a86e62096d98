// A search of a run of bytes for the first of two, at the width the
// processor has: the look for a line's first byte in a DOS text file.
#pragma once

#include <cstddef>

namespace skw {

// The first byte of [p, p + n) that is `a` or `b`, or nullptr.
const char* FindEither(const char* p, std::size_t n, char a, char b);

}  // namespace skw
