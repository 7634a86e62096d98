// Showing an ANSI screen: the viewer program runs as a child on the shared
// screen and keyboard, from working copies made for the one showing.
#pragma once

#include <string>

namespace skw {

// "SKWTYPE " + section, then " A" for 25 lines or " B" for 50; any other
// lines value adds no mode letter.
std::string ViewerCommand(const std::string& section, int lines);

// Copies SKW1.DAT to SKWTYPE.EXE and ANSI.<archive> ("1" or "2") to ANSI.DAT,
// runs the viewer on `section` in `lines` rows and waits for it, then deletes
// both copies. A file missing for a copy ends the program with "File not
// found" at the deletion; any other copy that could not be made whole ends it
// at once with its DOS message ("Path/File access error", "Disk full", ...).
// The screen is left as the viewer left it.
void LaunchViewer(const std::string& section, int lines, const std::string& archive);

}  // namespace skw
