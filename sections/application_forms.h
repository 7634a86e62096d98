// The four application forms of the Applications section: typed answers at
// fixed places on a form's picture, then a file named after the applicant's
// two-letter handle abbreviation, one quoted answer per line.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/pictures.h"
#include "screen/text_screen.h"
#include "sections/application_file.h"

namespace skw {

enum class FieldUse {
  Always,
  Sysop,  // the sysop question: an answer of "Y" (upper-cased) opens the board fields
  Board,  // asked only after that "Y"; otherwise written as an empty answer
};

struct FormField {
  int row;
  int column;
  FieldUse use = FieldUse::Always;
};

struct ApplicationForm {
  pictures::Picture picture;
  std::string_view suffix;            // "-ART.APP" ...
  std::span<const FormField> fields;  // in the order asked and written
};

namespace form_fields {

using enum FieldUse;

// clang-format off
inline constexpr FormField kArtist[] = {
    {11, 16}, {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}, {17, 16},
    {11, 58, Sysop}, {12, 58, Board}, {13, 58, Board}, {14, 58, Board},
    {15, 58, Board}, {16, 58, Board}, {17, 58, Board}, {18, 58, Board},
    {19, 22}, {20, 22},
    {22, 51},
};
// clang-format on

// clang-format off
inline constexpr FormField kWriter[] = {
    {11, 16}, {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}, {17, 16},
    {11, 58, Sysop}, {12, 58, Board}, {13, 58, Board}, {14, 58, Board},
    {15, 58, Board}, {16, 58, Board}, {17, 58, Board}, {18, 58, Board},
    {19, 22}, {20, 22},
    {22, 53}, {23, 53},
};
// clang-format on

// No sysop question: a site is a board. The right-hand column is asked
// before the two affiliation fields on the left.
// clang-format off
inline constexpr FormField kDistSite[] = {
    {11, 16}, {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}, {17, 16},
    {11, 58}, {12, 58}, {13, 58}, {14, 58}, {15, 58}, {16, 58}, {17, 58}, {18, 58}, {19, 58},
    {19, 22}, {20, 22},
    {22, 58}, {23, 58}, {24, 58},
};
// clang-format on

// clang-format off
inline constexpr FormField kCourier[] = {
    {11, 16}, {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}, {17, 16},
    {11, 58, Sysop}, {12, 58, Board}, {13, 58, Board}, {14, 58, Board},
    {15, 58, Board}, {16, 58, Board}, {17, 58, Board}, {18, 58, Board},
    {19, 22}, {20, 22},
    {22, 33}, {23, 33}, {22, 67}, {23, 67}, {24, 67},
};
// clang-format on

}  // namespace form_fields

inline constexpr ApplicationForm kArtistForm{pictures::Picture::ArtistFormScreen, "-ART.APP",
                                             form_fields::kArtist};
inline constexpr ApplicationForm kWriterForm{pictures::Picture::WriterFormScreen, "-WRI.APP",
                                             form_fields::kWriter};
inline constexpr ApplicationForm kDistSiteForm{pictures::Picture::DistSiteFormScreen, "-DIST.APP",
                                               form_fields::kDistSite};
inline constexpr ApplicationForm kCourierForm{pictures::Picture::CourierFormScreen, "-COUR.APP",
                                              form_fields::kCourier};

inline constexpr std::string_view kAbbreviationPrompt = "TWO Letter Handle Abbreviation:  ";

// Asks the fields in table order through `ask` and returns one answer per
// field; board fields that are not asked stay empty.
using AskField = std::function<std::string(const FormField&)>;
std::vector<std::string> CollectAnswers(const ApplicationForm& form, const AskField& ask);

// From the abbreviation box on: asks the abbreviation and writes the answers
// to abbreviation + suffix in the reader's current directory, or nothing for
// an empty or a path-like abbreviation. A file that cannot be written leaves
// nothing behind; a message in the box waits for a key.
void SaveApplication(TextScreen& screen, std::string_view suffix, const std::vector<std::string>& answers,
                     const FileCalls& calls = HostFileCalls());

// A whole form: picture, answers, abbreviation, file.
void RunApplicationForm(TextScreen& screen, const ApplicationForm& form);

void ArtistApplication(TextScreen& screen);
void WriterApplication(TextScreen& screen);
void DistSiteApplication(TextScreen& screen);
void CourierApplication(TextScreen& screen);

}  // namespace skw
