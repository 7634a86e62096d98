// The editors' source files as lines: split at LF, a CR before the LF
// dropped (as DOS editors write them), no line after a last LF.
#pragma once

#include <string_view>
#include <vector>

namespace skw {

std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace skw
