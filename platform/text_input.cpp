#include "platform/text_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/adapter.h"
#include "platform/byte_search.h"
#include "platform/data_file.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/key_codes.h"

namespace skw {
namespace {

constexpr std::size_t kInputBuffer = 64 * 1024;
constexpr char kCtrlZ = ascii::kCtrlZ;  // the end of a DOS text file

}  // namespace

// On a cache line, so that the search's loads do not straddle two.
TextInput::TextInput(std::string_view file)
    : buffer_(static_cast<char*>(::operator new[](kInputBuffer, std::align_val_t{64}))),
      unread_(kLongestDosFile) {
  MarkActivity(TheAdapter());
  fd_ = OpenDataFile(HostPath(file).c_str());
  if (fd_ < 0) {
    const int error = errno;
    ::operator delete[](buffer_, std::align_val_t{64});
    Fail(DosErrorFromErrno(error));
  }
}

TextInput::~TextInput() {
  close(fd_);
  ::operator delete[](buffer_, std::align_val_t{64});
}

bool TextInput::Fill(bool findEnd) {
  if (eof_) return false;
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  // Nothing past the size a DOS file can have is read.
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kInputBuffer - end_, unread_));
  ssize_t n = 0;
  while (room > 0 && (n = read(fd_, buffer_ + end_, room)) < 0 && errno == EINTR) {
  }
  // A file that cannot be read is no short file: DOS stops with the error.
  if (n < 0) Fail(DosErrorFromErrno(errno));
  if (n == 0) {
    eof_ = true;
    return false;
  }
  const std::size_t got = static_cast<std::size_t>(n);
  unread_ -= got;
  // Everything from a Ctrl-Z on is past the end of a DOS text file.
  if (findEnd) {
    if (const void* z = std::memchr(buffer_ + end_, kCtrlZ, got)) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_);
      eof_ = true;
      return true;
    }
  }
  end_ += got;
  return true;
}

bool TextInput::AtEnd() { return start_ == end_ && !Fill(); }

void TextInput::ReadLine(std::string& line) {
  if (AtEnd()) Fail(DosError::InputPastEnd);
  line.clear();
  for (;;) {
    const char* begin = buffer_ + start_;
    const std::size_t available = end_ - start_;
    const char* stop = begin;
    const char* limit = begin + available;
    while (stop < limit && *stop != '\r' && *stop != '\n') ++stop;
    // A line longer than a string can be keeps its first kLongestLine bytes.
    line.append(begin, std::min(static_cast<std::size_t>(stop - begin), kLongestLine - line.size()));
    start_ += static_cast<std::size_t>(stop - begin);
    if (stop < limit) {
      const char ending = *stop;
      ++start_;
      // A CR LF pair is one line end.
      if (ending == '\r' && (start_ < end_ || Fill()) && buffer_[start_] == '\n') ++start_;
      return;
    }
    if (!Fill()) return;
  }
}

bool TextInput::SkipPastLine(std::string_view line) {
  std::string skipped;
  // A line that starts with a line end, holds the end-of-file byte or is too
  // long to stand in the buffer whole goes the plain way.
  if (line.empty() || line[0] == '\r' || line[0] == '\n' || line.find(kCtrlZ) != std::string_view::npos ||
      line.size() >= kInputBuffer / 2) {
    while (!AtEnd()) {
      ReadLine(skipped);
      if (skipped == line) return true;
    }
    return false;
  }
  // The bytes are read without the look for Ctrl-Z: one search finds the
  // next byte that may start the line or end the file. Every line that
  // starts before `from` is not the one. start_ is a line start when
  // from == start_; else it is the byte before `from`, kept to tell whether
  // `from` starts a line. Bytes from `from` on are not searched yet.
  std::size_t from = start_;
  for (;;) {
    const char* hit = from < end_ ? FindEither(buffer_ + from, end_ - from, line[0], kCtrlZ) : nullptr;
    if (hit && *hit == kCtrlZ) {
      end_ = static_cast<std::size_t>(hit - buffer_);
      eof_ = true;
      continue;
    }
    if (!hit) {
      // None here: all but the last byte can go.
      if (end_ > start_) start_ = end_ - 1;
      const bool history = end_ > start_;
      if (!Fill(false)) {
        start_ = end_;
        return false;
      }
      from = history ? start_ + 1 : start_;
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(hit - buffer_);
    if (at != start_ && buffer_[at - 1] != '\r' && buffer_[at - 1] != '\n') {
      from = at + 1;
      continue;
    }
    start_ = at;
    if (end_ - at <= line.size() && !eof_) {
      // Too few bytes to tell, and the line's end with them: more first.
      Fill(false);
      from = start_;
      continue;
    }
    // Lines of other sections that start alike end here most often.
    if (line.size() >= 8 && end_ - at >= 8) {
      std::uint64_t head, wanted;
      std::memcpy(&head, buffer_ + at, 8);
      std::memcpy(&wanted, line.data(), 8);
      if (head != wanted) {
        from = at + 1;
        continue;
      }
    }
    const std::size_t after = at + line.size();
    if (after <= end_ && std::memcmp(buffer_ + at, line.data(), line.size()) == 0 &&
        (after == end_ || buffer_[after] == '\r' || buffer_[after] == '\n' || buffer_[after] == kCtrlZ)) {
      // The rest of the buffer is the plain reader's again: its end found.
      if (const void* z = std::memchr(buffer_ + after, kCtrlZ, end_ - after)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_);
        eof_ = true;
      }
      ReadLine(skipped);
      return true;
    }
    from = at + 1;
  }
}

}  // namespace skw
