// The article fetch: one named section of an article archive (ARTICLES.1 to
// ARTICLES.4) into the article table, then the pager.
//
// An archive is CR LF text; a section runs from a marker line (byte EFh and
// the name, nothing else) to the next identical line. Right after the opening
// marker stand two data items, author and date, each with one leading
// character that is never shown.
#pragma once

#include <string>

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// "ARTICLES.1" to "ARTICLES.4"; any other number ends the program with
// "Illegal function call".
std::string ArticleArchiveName(int archive);

// Scans the whole archive; every copy of the section found is loaded over the
// one before, from row 1, so the last copy wins. Rows 1..L get the text cut or
// padded to 80 characters, row L + 1 the closing marker; nothing else of the
// table changes. author and date get the header items (untouched when the
// section is missing) and then lose their first character each. Returns L,
// or -2 when the section is not in the archive. A section longer than 199
// lines keeps its first 199; its closing marker takes row 200.
// A missing archive ends the program with "File not found", a section that
// never closes with "Input past end of file".
int LoadArticle(ProgramState& state, int archive, const std::string& name, std::string& author,
                std::string& date);

// LoadArticle, then the pager on what it loaded; returns when the reader
// leaves the pager, with the screen as it was before.
void FetchArticle(TextScreen& screen, ProgramState& state, int archive, const std::string& name,
                  std::string& author, std::string& date, int& count);

}  // namespace skw
