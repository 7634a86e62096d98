// Helpers of the artwork, form and launch tests: the three DOS folders of a
// run (magazine, private working directory, reader's current directory) as
// scratch directories, and keys typed only when the program waits for one,
// as the headless console types SKW_KEYS.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter.h"
#include "platform/dos_path.h"
#include "platform/key_buffer.h"

namespace skw::sections_test {

// The keys, one per character.
inline std::vector<KeyCode> Chars(std::string_view text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

inline std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<KeyCode> Repeat(const KeyCode& key, int times) {
  return std::vector<KeyCode>(static_cast<std::size_t>(times), key);
}

inline const KeyCode kEnter = "\r";
inline const KeyCode kEscape = "\x1B";
inline KeyCode Down() { return ExtendedKey(scan::kDown); }
inline KeyCode Up() { return ExtendedKey(scan::kUp); }

// The keys the headless console types, one each time the program waits, in
// the adapter's script (a length byte, then the key's bytes). The buffer is
// emptied first. Running out of them ends the test program with status 3.
inline void TypeWhenAsked(const std::vector<KeyCode>& keys) {
  DropKeys();
  Adapter& a = TheAdapter();
  std::uint32_t length = 0;
  for (const KeyCode& key : keys) {
    a.script[length++] = static_cast<std::uint8_t>(key.size());
    for (char c : key) a.script[length++] = static_cast<std::uint8_t>(c);
  }
  a.scriptLength = length;
  a.scriptNext.store(0);
  // A death test's child that ran out of keys marked the shared adapter.
  a.scriptExhausted.store(0);
}

inline bool AllKeysTyped() {
  const Adapter& a = TheAdapter();
  return a.scriptNext.load() == a.scriptLength && !KeyWaiting();
}

// The characters of a screen row as they are in video memory now.
inline std::string ScreenText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text += static_cast<char>(TheAdapter().video[((row - 1) * 80 + c - 1) * 2]);
  }
  return text;
}

// Whether some row of the 25 shows `text`.
inline bool ScreenShows(std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (ScreenText(row, 1, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

inline std::uint8_t ScreenAttr(int row, int column) {
  return TheAdapter().video[((row - 1) * 80 + column - 1) * 2 + 1];
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names of a directory's entries, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The DOS folders of SKW3 as three scratch directories, with the names
// placed as SKW3 places them. Every folder goes back to "" afterwards.
class DosFoldersTest : public testing::Test {
 protected:
  static constexpr unsigned kTestSeconds = 30;

  void SetUp() override {
    static const bool placed = [] {
      PlaceDosNames(DosFolder::Work, {"TEMP.SCN", "TEMP2.SCN", "SKWTYPE.EXE", "ANSI.DAT"});
      PlaceDosNames(DosFolder::Magazine,
                    {"SKW1.DAT", "ANSI.1", "ANSI.2", "ARTICLES.1", "ARTICLES.2", "ARTICLES.3", "ARTICLES.4"});
      return true;
    }();
    (void)placed;
    char pattern[] = "/tmp/skw-sections-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    magazine_ = root_ / "magazine";
    work_ = root_ / "work";
    current_ = root_ / "reader";
    for (const auto& dir : {magazine_, work_, current_}) std::filesystem::create_directory(dir);
    SetDosFolder(DosFolder::Magazine, magazine_.string());
    SetDosFolder(DosFolder::Work, work_.string());
    SetDosFolder(DosFolder::Current, current_.string());
    TypeWhenAsked({});
    // A screen that waits for a key the script never types would otherwise
    // hang the run: the alarm ends the test program instead.
    alarm(kTestSeconds);
  }
  void TearDown() override {
    alarm(0);
    SetDosFolder(DosFolder::Magazine, "");
    SetDosFolder(DosFolder::Work, "");
    SetDosFolder(DosFolder::Current, "");
    std::error_code ec;
    std::filesystem::permissions(current_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path root_, magazine_, work_, current_;
};

}  // namespace skw::sections_test
