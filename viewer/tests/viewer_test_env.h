// What the viewer's test main sets up for the tests.
#pragma once

#include <string>

namespace skw::test {

// The file the headless console appends every tone to.
extern std::string gSoundLog;

}  // namespace skw::test
