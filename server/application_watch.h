// Tells each session when its directory may hold a finished application, so
// that it is collected as soon as the program has given it its name: by one
// kernel watch over every session's directory, and where none can be had
// (no watch at all, or the per-user limit of watches reached) by a look
// every little while. Either way is logged when it is not a watch.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace skw::serve {

class ApplicationWatch {
 public:
  explicit ApplicationWatch(boost::asio::io_context& io);
  void Start();
  // `look` runs whenever `home` may hold something new.
  void Add(const std::string& home, const std::string& session, std::function<void()> look);
  void Remove(const std::string& home);
  void Stop();

 private:
  void Read();
  void Poll();
  void LookAll();
  struct Watched {
    int wd = -1;  // -1: looked at by the timer
    std::function<void()> look;
  };
  boost::asio::posix::stream_descriptor events_;
  boost::asio::steady_timer poll_;
  std::map<std::string, Watched> byHome_;
  std::array<char, 4096> buffer_{};
  bool polling_ = false, stopped_ = false;
};

}  // namespace skw::serve
