// The server's log on stderr: one line when a session starts and one when it
// ends (time, the reader's address, the session, how it ended). Nothing a
// reader types is ever logged.
#pragma once

#include <string_view>

namespace skw::serve {

void LogSession(std::string_view address, std::string_view session, std::string_view what);

}  // namespace skw::serve
