// One watch over every session's directory: an application the program has
// written is moved out as soon as it has its name, so that nothing a reader
// sent waits on the end of the session (or is lost with a crash).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <array>
#include <map>
#include <string>

namespace skw::serve {

class ApplicationWatch {
 public:
  ApplicationWatch(boost::asio::io_context& io, std::string applications);
  // False when the kernel's watch cannot be had; applications are then
  // still collected at each session's end.
  bool Start();
  void Add(const std::string& home, const std::string& session);
  // The session's last applications are collected; nothing is watched there after.
  void Remove(const std::string& home);
  void Stop();

 private:
  void Read();
  struct Watched {
    std::string home, session;
  };
  boost::asio::posix::stream_descriptor events_;
  std::string applications_;
  std::map<int, Watched> byWatch_;
  std::array<char, 4096> buffer_{};
};

}  // namespace skw::serve
