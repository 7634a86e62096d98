// Who the server and the readers' programs run as. Started by root, the
// server binds its port, then becomes the user it is told (with that user's
// groups, and no way back to more privileges) before any program starts:
// a reader's SKW3 never runs as root.
#pragma once

#include <string>

namespace skw::serve {

// Whether a server started with `user` ("" for none) may go on; false after
// a message: root must name a user, and only root can become another.
bool MayRunAs(const std::string& user);

// Becomes `user` when root (groups, gid, uid) and, in any case, gives up
// gaining privileges (no set-uid program raises them). False after a message.
bool BecomeUser(const std::string& user);

// The processes the server's account runs now.
unsigned long ProcessesOfThisAccount();

}  // namespace skw::serve
