// Helpers of the article fetch and pager tests: archives written into a
// scratch directory that the test runs in, and the screen as video memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/key_buffer.h"

namespace skw::articles_test {

inline std::string Marker(const std::string& name) { return "\xEF" + name; }

// Archive text: each line ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A complete article section in the form the packer writes.
inline std::vector<std::string> Section(const std::string& name, const std::string& author,
                                        const std::string& date, const std::vector<std::string>& body) {
  std::vector<std::string> lines{Marker(name), "\" " + author + "\",\" " + date + "\""};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(Marker(name));
  return lines;
}

inline std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back(stem + " " + (i < 10 ? "0" : "") + std::to_string(i));
  }
  return lines;
}

inline std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// A scratch directory that is the current directory while the test runs, so
// the DOS names (ARTICLES.1, TEMP.SCN) are found there.
class ScratchDirTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/skw-articles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  void WriteArchive(int archive, const std::string& bytes) const {
    std::ofstream(dir_ / ("ARTICLES." + std::to_string(archive)), std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_, previous_;
};

// The 25 rows of the colour text screen.
struct Screen {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4000);
  std::uint8_t Char(int row, int column) const { return bytes[((row - 1) * 80 + column - 1) * 2]; }
  std::uint8_t Attr(int row, int column) const { return bytes[((row - 1) * 80 + column - 1) * 2 + 1]; }
  std::string Text(int row, int column = 1, int length = 80) const {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(Char(row, c));
    return text;
  }
  std::string Dump() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += Text(row) + "\n";
    return text;
  }
  bool operator==(const Screen&) const = default;
};

inline Screen CaptureScreen() {
  Screen s;
  std::copy_n(TheAdapter().video, s.bytes.size(), s.bytes.begin());
  return s;
}

inline void ShowScreen(const Screen& s) { std::copy(s.bytes.begin(), s.bytes.end(), TheAdapter().video); }

// A screen where every cell differs from its neighbours, to see what moved.
inline Screen PatternScreen() {
  Screen s;
  for (std::size_t i = 0; i < 2000; ++i) {
    s.bytes[i * 2] = static_cast<std::uint8_t>('A' + i % 26);
    s.bytes[i * 2 + 1] = static_cast<std::uint8_t>(0x10 + i % 0x60);
  }
  return s;
}

namespace detail {
inline std::string gScreenDumpPath;
inline void DumpScreenAtExit() {
  if (std::FILE* out = std::fopen(gScreenDumpPath.c_str(), "wb")) {
    std::fwrite(TheAdapter().video, 1, 4000, out);
    std::fclose(out);
  }
}
}  // namespace detail

// Runs `body` in a child process until the program ends (a fatal error, or a
// key wait on the empty keyboard: status 3), expects it to end with
// `expectedStatus`, and returns the screen it left.
inline Screen ScreenAtEnd(const std::filesystem::path& dir, const std::function<void()>& body,
                          int expectedStatus) {
  detail::gScreenDumpPath = (dir / "screen-at-end.bin").string();
  std::filesystem::remove(detail::gScreenDumpPath);
  EXPECT_EXIT(
      {
        std::atexit(detail::DumpScreenAtExit);
        body();
        std::exit(0);
      },
      testing::ExitedWithCode(expectedStatus), "");
  // The child shares the adapter: a child that ran out of keys marked it so,
  // which would end the next child program this process runs.
  TheAdapter().scriptExhausted.store(0);
  DropKeys();
  Screen s;
  std::ifstream in(detail::gScreenDumpPath, std::ios::binary);
  in.read(reinterpret_cast<char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
  EXPECT_EQ(in.gcount(), 4000) << "the child left no screen";
  return s;
}

}  // namespace skw::articles_test
