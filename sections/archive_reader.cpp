#include "sections/archive_reader.h"

#include <algorithm>
#include <string_view>

#include "archive/section_archive.h"
#include "platform/dos.h"
#include "platform/text_input.h"
#include "sections/article_pager.h"

namespace skw {
namespace {

// Data items as DOS BASIC's INPUT # reads them from a text file: blanks in
// front are skipped; a quoted item runs to the next quote (anything after it
// up to a comma is dropped), any other item to the next comma or the line
// end. After a comma the next item goes on on the same line, unless only
// blanks are left there.
class ItemReader {
 public:
  ItemReader(TextInput& file, std::string& line) : file_(file), line_(line) {}

  void Read(std::string& item) {
    if (!pending_) {
      file_.ReadLine(line_);
      pos_ = 0;
    }
    pending_ = false;
    pos_ = std::min(line_.find_first_not_of(' ', pos_), line_.size());
    std::size_t comma;
    if (pos_ < line_.size() && line_[pos_] == '"') {
      const std::size_t close = std::min(line_.find('"', pos_ + 1), line_.size());
      item.assign(line_, pos_ + 1, close - pos_ - 1);
      comma = close < line_.size() ? line_.find(',', close + 1) : std::string::npos;
    } else {
      comma = line_.find(',', pos_);
      item.assign(line_, pos_, std::min(comma, line_.size()) - pos_);
    }
    if (comma != std::string::npos) {
      pos_ = comma + 1;
      pending_ = line_.find_first_not_of(' ', pos_) != std::string::npos;
    }
  }

 private:
  TextInput& file_;
  std::string& line_;
  std::size_t pos_ = 0;
  bool pending_ = false;  // the line still holds items after a comma
};

// Rows are fixed 80-character strings; assigning within their capacity keeps
// the scan free of allocation.
void StoreRow(std::string& row, const std::string& line) {
  row.assign(line, 0, std::min<std::size_t>(line.size(), kArticleWidth));
  row.resize(kArticleWidth, ' ');
}

void DropFirstCharacter(std::string& item) {
  if (!item.empty()) item.erase(0, 1);
}

}  // namespace

std::string ArticleArchiveName(int archive) {
  if (archive < 1 || archive > 4) Fail(DosError::IllegalFunctionCall);
  return "ARTICLES." + std::to_string(archive);
}

int LoadArticle(ProgramState& state, int archive, const std::string& name, std::string& author,
                std::string& date) {
  int row = 0;  // the row the next line goes to; 0 until the section is found
  TextInput file(ArticleArchiveName(archive));
  const std::string marker = SectionMarker(name);
  std::string line;
  line.reserve(256);

  // Line by line to the end, the lines that are not the marker unread.
  while (file.SkipPastLine(marker)) {
    ItemReader items(file, line);
    items.Read(author);
    items.Read(date);
    // Every copy loads from row 1 again, so the last one in the archive wins.
    // There is no end test: a section that never closes runs into "Input
    // past end of file".
    row = 1;
    for (;;) {
      file.ReadLine(line);
      const bool closing = line == marker;
      // Text lines fill rows 1..199 at most, so the closing marker always
      // has a row; lines past the 199th are read and dropped.
      if (closing || row < kArticleRows) StoreRow(state.ArticleLines[row++], line);
      if (closing) break;
    }
  }
  DropFirstCharacter(author);
  DropFirstCharacter(date);
  return row - 2;
}

void FetchArticle(TextScreen& screen, ProgramState& state, int archive, const std::string& name,
                  std::string& author, std::string& date, int& count) {
  count = LoadArticle(state, archive, name, author, date);
  ShowArticle(screen, state, name, author, date, count);
}

}  // namespace skw
