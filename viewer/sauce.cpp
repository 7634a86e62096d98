/*
 * Finds the record in a file's last 128 bytes and splits the file into art and record. Read first
 * looks for a record cut short, then takes the fields at their fixed offsets, checks kind, width
 * and comment block in that order, and only then cuts the art and hands over the record; a failed
 * check leaves `error` set and `record` empty. The art is a view into the caller's bytes, which
 * must outlive the Reading.
 */
#include "viewer/sauce.h"

namespace skw::sauce {
namespace {

// Offsets in the record.
constexpr std::size_t kTitle = 7, kTitleBytes = 35;
constexpr std::size_t kAuthor = 42, kAuthorBytes = 20;
constexpr std::size_t kGroup = 62, kGroupBytes = 20;
constexpr std::size_t kDate = 82, kDateBytes = 8;
constexpr std::size_t kDataType = 94, kFileType = 95;
constexpr std::size_t kTInfo1 = 96, kTInfo2 = 98;
constexpr std::size_t kComments = 104, kFlags = 105;
constexpr std::size_t kFont = 106, kFontBytes = 22;

// Data types and the character file types of the record.
constexpr std::uint8_t kNoType = 0, kCharacter = 1;
constexpr std::uint8_t kAscii = 0, kAnsi = 1, kAnsiMation = 2;

constexpr int kMaxWidth = 1024;

std::string Text(std::string_view record, std::size_t at, std::size_t bytes) {
  std::string_view field = record.substr(at, bytes);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  return std::string(field);
}

// Low byte first: 50h 00h gives 80. The casts keep a byte from 80h up from turning negative where
// char is signed.
int Word(std::string_view record, std::size_t at) {
  return static_cast<std::uint8_t>(record[at]) | static_cast<std::uint8_t>(record[at + 1]) << 8;
}

std::string_view BeforeEndOfText(std::string_view art) {
  const std::size_t end = art.find(static_cast<char>(kEndOfText));
  return end == std::string_view::npos ? art : art.substr(0, end);
}

}  // namespace

bool IsCharacterArt(const Record& record) {
  if (record.dataType == kNoType) return true;
  return record.dataType == kCharacter &&
         (record.fileType == kAscii || record.fileType == kAnsi || record.fileType == kAnsiMation);
}

Reading Read(std::string_view file) {
  Reading reading;
  reading.art = BeforeEndOfText(file);
  // A record's start after the art's Ctrl-Z, too near the end for the whole
  // record: the file was cut.
  const std::size_t start = file.rfind("\x1ASAUCE00");
  // `start` is the Ctrl-Z itself, hence the - 1: a whole record at the end leaves exactly 128
  // bytes.
  if (start != std::string_view::npos && file.size() - start - 1 < kRecordBytes) {
    reading.error = "its SAUCE record is cut short: " + std::to_string(file.size() - start - 1) + " of its " +
                    std::to_string(kRecordBytes) + " bytes";
    return reading;
  }
  // Keeps the unsigned subtraction below from wrapping.
  if (file.size() < kRecordBytes) return reading;
  const std::string_view record = file.substr(file.size() - kRecordBytes);
  if (record.substr(0, 5) != "SAUCE") return reading;

  Record r;
  r.title = Text(record, kTitle, kTitleBytes);
  r.author = Text(record, kAuthor, kAuthorBytes);
  r.group = Text(record, kGroup, kGroupBytes);
  r.date = Text(record, kDate, kDateBytes);
  r.dataType = static_cast<std::uint8_t>(record[kDataType]);
  r.fileType = static_cast<std::uint8_t>(record[kFileType]);
  r.font = Text(record, kFont, kFontBytes);
  if (!IsCharacterArt(r)) {
    reading.error = "its SAUCE record says it holds data of type " + std::to_string(r.dataType) + "/" +
                    std::to_string(r.fileType) + ", not ANSI text";
    return reading;
  }
  r.width = Word(record, kTInfo1);
  r.lines = Word(record, kTInfo2);
  // Widths of 81 to 1024 pass here; ParseArtFile refuses them.
  if (r.width > kMaxWidth) {
    reading.error = "its SAUCE record gives a width of " + std::to_string(r.width) + " characters";
    return reading;
  }
  const std::uint8_t flags = static_cast<std::uint8_t>(record[kFlags]);
  r.iceColours = flags & 1;
  constexpr LetterSpacing kSpacings[] = {LetterSpacing::Unset, LetterSpacing::EightDots,
                                         LetterSpacing::NineDots, LetterSpacing::Unset};
  constexpr Aspect kAspects[] = {Aspect::Unset, Aspect::Stretched, Aspect::Square, Aspect::Unset};
  // Two bits index four entries, so no flag value reaches past either table. Flags of 13 (binary
  // 01101) give iCE colours, nine dots and Stretched.
  r.spacing = kSpacings[flags >> 1 & 3];
  r.aspect = kAspects[flags >> 3 & 3];

  // The comment block stands right before the record: "COMNT" and its lines.
  std::size_t artEnd = file.size() - kRecordBytes;
  if (const int count = static_cast<std::uint8_t>(record[kComments]); count > 0) {
    // Two comment lines make a block of 5 + 2 x 64 = 133 bytes. Its size is compared with artEnd
    // first, since artEnd - block would wrap for a larger one.
    const std::size_t block = 5 + count * kCommentLineBytes;
    if (block > artEnd || file.substr(artEnd - block, 5) != "COMNT") {
      reading.error = "its SAUCE record names " + std::to_string(count) + " comment lines that are not there";
      return reading;
    }
    for (int i = 0; i < count; ++i)
      r.comments.push_back(Text(file, artEnd - block + 5 + i * kCommentLineBytes, kCommentLineBytes));
    artEnd -= block;
  }
  // Cut anew, so that the comment block and the record stay out of the art even when no Ctrl-Z
  // stands before them.
  reading.art = BeforeEndOfText(file.substr(0, artEnd));
  reading.record = std::move(r);
  return reading;
}

}  // namespace skw::sauce
