#include "sections/application_forms.h"

#include "screen/built_in_image.h"
#include "screen/window_manager.h"

namespace skw {
namespace {

// The box interior: row 13, columns 20 to 60.
constexpr int kBoxRow = 13, kBoxLeft = 20, kBoxRight = 60;
constexpr int kBoxWidth = kBoxRight - kBoxLeft + 1;
constexpr int kPromptColumn = 23;
// The abbreviation is typed after the prompt, up to the box's right edge:
// a longer one would be drawn over the frame and the form.
constexpr int kAbbreviationColumn = kPromptColumn + static_cast<int>(kAbbreviationPrompt.size());
constexpr TypedLineRules kAbbreviationRules{kBoxRight - kAbbreviationColumn + 1, kPathCharacters};

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void ShowSaveFailure(TextScreen& screen, int error) {
  const std::string message = SaveFailureMessage(error).substr(0, kBoxWidth);
  screen.SetColour(15, 7);
  screen.SetCursor(kBoxRow, kBoxLeft);
  screen.PrintText(std::string(kBoxWidth, ' '));
  screen.SetCursor(kBoxRow, kBoxLeft + (kBoxWidth - static_cast<int>(message.size())) / 2);
  screen.PrintText(message);
  screen.FlushKeyboard();
  screen.WaitKey();
}

}  // namespace

std::vector<std::string> CollectAnswers(const ApplicationForm& form, const AskField& ask) {
  std::vector<std::string> answers(form.fields.size());
  bool boardAsked = false;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FormField& field = form.fields[i];
    if (field.use == FieldUse::Board && !boardAsked) continue;
    answers[i] = ask(field);
    // Only a bare Y counts: "Yes" is a no.
    if (field.use == FieldUse::Sysop) boardAsked = UpperCase(answers[i]) == "Y";
  }
  return answers;
}

void SaveApplication(TextScreen& screen, std::string_view suffix, const std::vector<std::string>& answers,
                     const FileCalls& calls) {
  DrawBevelBox(screen, 7, 7, 15, 8, kBoxRow, kBoxRow, kBoxLeft, kBoxRight);
  // Keys typed ahead during the last answer must not become the abbreviation.
  screen.FlushKeyboard();
  screen.SetCursor(kBoxRow, kPromptColumn);
  screen.SetColour(15, 7);
  screen.PrintText(kAbbreviationPrompt);
  screen.SetColour(0, 7);
  // A drive or directory part cannot be typed: the file stays in the
  // reader's directory, and the answers are never dropped for it.
  const std::string abbreviation = screen.AskLine(kAbbreviationRules);
  if (!AbbreviationNamesAFile(abbreviation)) return;

  const std::string name = ApplicationFileName(abbreviation, suffix);
  const int error = WriteWholeFile(CurrentDirectoryPath(name), ApplicationFileText(answers), calls);
  // The magazine once wrote straight into the file and stopped on a full or
  // write-protected disk, leaving half an application behind. Now the file is
  // written whole or not at all, and the reader is told, then goes back to
  // the submenu as after a saved application.
  if (error != 0) ShowSaveFailure(screen, error);
}

void RunApplicationForm(TextScreen& screen, const ApplicationForm& form) {
  ShowImage(ImageAddress(pictures::StoredPicture(form.picture)), 0, screen);
  screen.SetColour(7, 0);
  const std::vector<std::string> answers = CollectAnswers(form, [&](const FormField& field) {
    screen.SetCursor(field.row, field.column);
    return screen.AskLine();
  });
  SaveApplication(screen, form.suffix, answers);
}

void ArtistApplication(TextScreen& screen) { RunApplicationForm(screen, kArtistForm); }
void WriterApplication(TextScreen& screen) { RunApplicationForm(screen, kWriterForm); }
void DistSiteApplication(TextScreen& screen) { RunApplicationForm(screen, kDistSiteForm); }
void CourierApplication(TextScreen& screen) { RunApplicationForm(screen, kCourierForm); }

}  // namespace skw
