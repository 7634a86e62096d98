// What the terminal console asks the terminal itself at start, beyond what
// terminfo records: whether it shows direct colour, whether it has 256
// colours, and what its own sixteen colours are. The questions end with the
// Primary Device Attributes request, which every terminal answers, so that
// its answer says every other answer is in; a terminal that answers nothing
// is waited for no longer than kQuestionWaitMs.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal_caps.h"

namespace skw {

inline constexpr double kQuestionWaitMs = 100;

struct TerminalReport {
  bool attributes = false;    // the device attributes came: nothing more will
  bool directColour = false;  // an RGB colour is kept as set
  bool colours256 = false;    // colour 255 exists
  unsigned paletteKnown = 0;  // a bit for each of the sixteen colours told
  Palette16 palette{};
};

// The questions, as bytes to send; they leave the terminal's colours reset.
std::string TerminalQuestions();
// Notes what one answer (as KeyDecoder::TakeAnswers gives it) tells.
void ReadAnswer(std::string_view answer, TerminalReport& report);
// The deepest colour depth the report shows to work, where it is deeper than
// terminfo's, and the terminal's own colours to map against.
void ApplyReport(const TerminalReport& report, TerminalCaps& caps);

}  // namespace skw
