// A reader's application leaves the session's private directory for the
// server's applications directory, under a name no other reader's can take,
// whole or not at all.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skw::serve {

// "20261224-153012-<session>-AB-ART.APP": the time it was sent (UTC), the
// session, and the file's own name with anything but letters, digits, ".",
// "-" and "_" made "_".
std::string ApplicationName(std::time_t sent, std::string_view session, std::string_view fileName);

// Moves the regular file `from` into `directory` as `name` (or `name` with
// "-2", "-3" ... before its end when that is taken), readable by its owner
// alone, as it holds what a reader answered. A rename when both are on one
// file system; else a copy into a hidden file of the directory, synced, then
// given its name. Never replaces a file. Returns the final path, or "" with
// errno set; on failure `from` is where it was and nothing is left in
// `directory`.
std::string MoveApplication(const std::string& from, const std::string& directory, const std::string& name);

// A new application of `bytes` in `directory` as `name`, named, made private
// and never put over another as MoveApplication's copy is. Returns the final
// path, or "" with errno set, nothing left in `directory`.
std::string PlaceApplication(std::string_view bytes, const std::string& directory, const std::string& name);

// Whether `fileName` is the file SKW3 writes an application into before it
// gives it its name (".SKW3-<hex>.TMP"): half an application, left alone.
bool IsProgramScratch(std::string_view fileName);

// The names of the finished applications waiting in `directory` (its regular
// files but the program's scratch files), or none with errno set when the
// directory cannot be read (out of descriptors, say): never "nothing there"
// for a directory not looked into.
std::optional<std::vector<std::string>> FinishedApplications(const std::string& directory);

}  // namespace skw::serve
