// The application forms typed into for real on the headless PC: which fields
// are asked, the bytes of the file, the abbreviations that write nothing, and
// a file that is written whole or not at all.
#include "sections/application_forms.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_buffer.h"
#include "sections/application_file.h"
#include "sections/tests/dos_folders_test_support.h"

namespace skw {
namespace {

using namespace sections_test;
namespace fs = std::filesystem;

// Fixture for the tests that save a file. It inherits the scratch magazine, work and reader
// directories, the scripted keyboard and the alarm. What screen draws is read back from the
// adapter's video memory, which also holds what an earlier case or a death test's child left
// there.
class ApplicationFormTest : public DosFoldersTest {
 protected:
  // current_ is the directory named "reader", set as the DOS current folder, and it is where an
  // application file is expected.
  fs::path InReader(const std::string& name) const { return current_ / name; }
  TextScreen screen;
};

// Builds the expected bytes of an application: an empty answer gives a line of two quotes, and
// quotes inside an answer are left as they are.
std::string Quoted(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += "\"" + line + "\"\r\n";
  return bytes;
}

// --- Which fields are asked and what the file holds ---------------------

struct FormCase {
  const char* what;
  void (*run)(TextScreen&);
  const char* file;
  // Lines in the file, which is also the number of fields on the form. Board fields that are
  // skipped still count.
  int fields;
  bool hasSysop;      // field 8 is the sysop question, 9 to 15 the board
  const char* sysop;  // typed at the sysop question
  // False when fields 9 to 15 are skipped, so that no keys may be typed for them.
  bool boardAsked;
};

// Just a single Y in either case, with blanks in front allowed, opens the board fields; "Yes" and
// "yy" count as no. The distribution site form has no sysop question, so its field 8 gets an
// ordinary answer.
const FormCase kFormCases[] = {
    {"artist, sysop y", ArtistApplication, "AB-ART.APP", 18, true, "y", true},
    {"artist, sysop Yes", ArtistApplication, "AB-ART.APP", 18, true, "Yes", false},
    {"artist, sysop N", ArtistApplication, "AB-ART.APP", 18, true, "N", false},
    {"writer, sysop Y after blanks", WriterApplication, "AB-WRI.APP", 19, true, "   Y", true},
    {"writer, sysop empty", WriterApplication, "AB-WRI.APP", 19, true, "", false},
    {"courier, sysop Y", CourierApplication, "AB-COUR.APP", 22, true, "Y", true},
    {"courier, sysop yy", CourierApplication, "AB-COUR.APP", 22, true, "yy", false},
    {"distribution site", DistSiteApplication, "AB-DIST.APP", 21, false, "", false},
};

// False for the whole distribution site form, whose fields 9 to 15 are asked unconditionally.
bool IsBoardField(const FormCase& c, int field) { return c.hasSysop && field >= 9 && field <= 15; }

TEST_F(ApplicationFormTest, WritesOneQuotedLinePerFieldWithUnaskedBoardFieldsEmpty) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.what);
    std::vector<KeyCode> keys;
    std::vector<std::string> expected;
    for (int field = 1; field <= c.fields; ++field) {
      std::string answer = "answer " + std::to_string(field);
      if (c.hasSysop && field == 8) answer = c.sysop;
      if (field == 2) answer = "Dark \"Q\" Knight";  // written as typed, unescaped
      if (IsBoardField(c, field) && !c.boardAsked) {
        expected.emplace_back();
        continue;
      }
      keys = keys + Chars(answer + "\r");
      // The answer as read: the blanks in front are not part of it.
      expected.push_back(answer.substr(answer.find_first_not_of(' ') == std::string::npos
                                           ? answer.size()
                                           : answer.find_first_not_of(' ')));
    }
    // The abbreviation follows the last field directly. A form that asks one field too many would
    // take "AB" as an answer and then run out of keys; one that asks too few would leave keys
    // untyped.
    TypeWhenAsked(keys + Chars("AB\r"));
    c.run(screen);
    EXPECT_TRUE(AllKeysTyped()) << "a field too many or too few was asked";
    EXPECT_EQ(Entries(current_), std::vector<std::string>{c.file});
    EXPECT_EQ(ReadBytes(InReader(c.file)), Quoted(expected));
    EXPECT_EQ(fs::status(InReader(c.file)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "readable by its owner alone";
    // Three cases write AB-ART.APP and two write AB-WRI.APP, so the file must go before the next
    // case expects to find its own file alone.
    fs::remove(InReader(c.file));
  }
}

TEST_F(ApplicationFormTest, RefusesAnAnswerWithACommaAndAsksAgain) {
  // Field 1 refused, then typed again; seven more answers, no board fields.
  TypeWhenAsked(Chars("Gloomrider7, the elder\rGloomrider7\r") + Repeat(kEnter, 7) + Repeat(kEnter, 3) +
                Chars("GR\r"));
  // The seven Enters answer fields 2 to 8, and the empty sysop answer skips 9 to 15; the three
  // Enters after them answer 16 to 18.
  ArtistApplication(screen);
  ASSERT_TRUE(AllKeysTyped());
  std::vector<std::string> expected(18);
  expected[0] = "Gloomrider7";
  EXPECT_EQ(ReadBytes(InReader("GR-ART.APP")), Quoted(expected));
}

// The places of the answers, as the form pictures print their labels.
TEST(ApplicationFormTables, AskTheFieldsAtTheirPlacesInOrder) {
  using Places = std::vector<std::pair<int, int>>;
  // Pairs of row and column. These are fields 1 to 7; the board list after them starts with field
  // 8, the sysop question where a form has one, and goes on with 9 to 15.
  const Places left = {{11, 16}, {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}, {17, 16}};
  // clang-format off
  const Places board = {{11, 58}, {12, 58}, {13, 58}, {14, 58},
                        {15, 58}, {16, 58}, {17, 58}, {18, 58}};
  // clang-format on
  const Places affiliations = {{19, 22}, {20, 22}};
  // Strings the shared blocks together in asking order. The distribution site form puts a field of
  // its own between the board and the affiliations, so the order of the parts matters.
  auto join = [](std::initializer_list<Places> parts) {
    Places all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    const char* what;
    const ApplicationForm& form;
    Places places;
  } cases[] = {
      {"artist", kArtistForm, join({left, board, affiliations, {{22, 51}}})},
      {"writer", kWriterForm, join({left, board, affiliations, {{22, 53}, {23, 53}}})},
      {"distribution site", kDistSiteForm,
       join({left, board, {{19, 58}}, affiliations, {{22, 58}, {23, 58}, {24, 58}}})},
      {"courier", kCourierForm,
       join({left, board, affiliations, {{22, 33}, {23, 33}, {22, 67}, {23, 67}, {24, 67}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Places asked;
    // Stands in for the keyboard: it notes where a field would be read and answers at once. A "no"
    // to the sysop question would drop seven places from the list.
    CollectAnswers(c.form, [&](const FormField& field) {
      asked.emplace_back(field.row, field.column);
      return std::string("Y");  // every sysop question says yes
    });
    // Comparing whole vectors checks the order and the number of the fields as well as their
    // places.
    EXPECT_EQ(asked, c.places);
  }
}

// --- The abbreviation -----------------------------------------------------

TEST_F(ApplicationFormTest, AsksTheAbbreviationInTheBoxWithTypedAheadKeysDropped) {
  // The script must be set first, because TypeWhenAsked empties the key buffer and would itself
  // drop the two keys pushed next. If SaveApplication left those in the buffer, it would read "X"
  // as the abbreviation and "AB" would stay untyped.
  TypeWhenAsked(Chars("AB\r"));
  PushKey("X");  // typed ahead while the last answer was being typed
  PushKey("\r");
  SaveApplication(screen, "-WRI.APP", {"one", "two"});
  ASSERT_TRUE(AllKeysTyped());
  EXPECT_EQ(Entries(current_), std::vector<std::string>{"AB-WRI.APP"});
  EXPECT_EQ(ReadBytes(InReader("AB-WRI.APP")), Quoted({"one", "two"}));

  EXPECT_EQ(ScreenText(13, 23, static_cast<int>(kAbbreviationPrompt.size())),
            std::string(kAbbreviationPrompt));
  EXPECT_EQ(ScreenAttr(13, 23), 0x7F) << "the prompt is white on grey";
  EXPECT_EQ(ScreenText(13, 56, 2), "AB");
  EXPECT_EQ(ScreenAttr(13, 56), 0x70) << "the answer is black on grey";
  // Grey on grey: the character in this cell cannot be seen, just its background.
  EXPECT_EQ(ScreenAttr(13, 20), 0x77) << "the box is grey";
}

TEST_F(ApplicationFormTest, WritesNothingForAnEmptyAbbreviation) {
  // Blanks in front are dropped, so three of them amount to an empty abbreviation.
  for (const char* abbreviation : {"", "   "}) {
    SCOPED_TRACE(std::string("abbreviation \"") + abbreviation + "\"");
    TypeWhenAsked(Chars(std::string(abbreviation) + "\r"));
    SaveApplication(screen, "-ART.APP", {"one"});
    EXPECT_TRUE(AllKeysTyped()) << "no message waits for a key";
    EXPECT_TRUE(fs::is_empty(current_));
  }
}

// The abbreviation field takes what fits its five cells up to the box's
// edge, and no drive or directory character: the file always lands in the
// reader's directory and the answers are never dropped for the name. Its
// code-page-437 letters become a UTF-8 name.
TEST_F(ApplicationFormTest, TheAbbreviationTakesOnlyWhatNamesAFileHere) {
  // Gives "SUB/AB" a real directory to land in, so a slash that got through would show up as a
  // file inside it.
  fs::create_directory(current_ / "SUB");
  TypeWhenAsked(Chars("\r"));
  SaveApplication(screen, "-ART.APP", {"one"});
  // The empty abbreviation above draws the box and writes nothing, which gives a clean picture of
  // columns 61 to 80. The answer's five cells are 56 to 60, so a sixth character would change this
  // strip.
  const std::string boxEdge = ScreenText(13, 61, 20);
  const struct {
    std::string typed;
    const char* shown;
    const char* file;
  } cases[] = {
      {"A:", "A", "A-ART.APP"},
      {"C:AB", "CAB", "CAB-ART.APP"},
      {"SUB/AB", "SUBAB", "SUBAB-ART.APP"},
      {"..\\AB", "..AB", "..AB-ART.APP"},
      {"ABCDEFGHIJ", "ABCDE", "ABCDE-ART.APP"},
      {"\x8E\x99", "\x8E\x99", "\xC3\x84\xC3\x96-ART.APP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeWhenAsked(Chars(c.typed + "\r"));
    SaveApplication(screen, "-ART.APP", {"one"});
    EXPECT_TRUE(AllKeysTyped());
    // Pads the expected text to the five cells: "A" becomes "A" and four blanks, which also shows
    // that nothing of a longer, earlier answer is left.
    EXPECT_EQ(ScreenText(13, 56, 5), (c.shown + std::string(5, ' ')).substr(0, 5));
    EXPECT_EQ(ScreenText(13, 61, 20), boxEdge) << "typed over the box's frame";
    // Sorted because the place of "SUB" varies: it comes after "A-ART.APP" but before
    // "SUBAB-ART.APP" and the UTF-8 name.
    std::vector<std::string> files{c.file, "SUB"};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Entries(current_), files);
    EXPECT_EQ(ReadBytes(InReader(c.file)), Quoted({"one"}));
    EXPECT_TRUE(fs::is_empty(current_ / "SUB"));
    // The parent directory holds just its three folders, so "..\AB" did not climb out of the
    // reader's directory.
    EXPECT_EQ(Entries(root_), (std::vector<std::string>{"magazine", "reader", "work"}));
    fs::remove(InReader(c.file));
  }
}

TEST_F(ApplicationFormTest, KeepsAnyOtherAbbreviationWhole) {
  // Dots, an inner blank and a star are neither drive nor directory characters. ".." becomes the
  // plain file name "..-ART.APP".
  for (const char* abbreviation : {"A", "ABC", "..", "a b", "*"}) {
    SCOPED_TRACE(abbreviation);
    TypeWhenAsked(Chars(std::string(abbreviation) + "\r"));
    SaveApplication(screen, "-ART.APP", {"one"});
    const std::string name = std::string(abbreviation) + "-ART.APP";
    EXPECT_EQ(Entries(current_), std::vector<std::string>{name});
    fs::remove(InReader(name));
  }
}

// --- Whole or nothing -----------------------------------------------------

TEST_F(ApplicationFormTest, ReplacesWhateverHoldsTheNameWithoutFollowingALink) {
  const fs::path outside = root_ / "outside.txt";
  const struct {
    const char* what;
    // Puts something under the application's name before the save; the lambdas capture nothing, so
    // they convert to this plain function pointer.
    void (*plant)(const fs::path& name, const fs::path& outside);
  } cases[] = {
      {"a longer earlier application",
       [](const fs::path& name, const fs::path&) { WriteBytes(name, std::string(500, 'x')); }},
      {"a link to another file",
       [](const fs::path& name, const fs::path& out) {
         WriteBytes(out, "not yours");
         fs::create_symlink(out, name);
       }},
      {"a link to nowhere", [](const fs::path& name, const fs::path& out) { fs::create_symlink(out, name); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(outside);
    c.plant(InReader("AB-ART.APP"), outside);
    // False for the link to nowhere. Writing through that link would create its target, which the
    // check after the save would notice.
    const bool outsideExisted = fs::exists(outside);
    TypeWhenAsked(Chars("AB\r"));
    SaveApplication(screen, "-ART.APP", {"new"});
    EXPECT_FALSE(fs::is_symlink(InReader("AB-ART.APP")));
    // The earlier file of 500 bytes is longer than the new one, so writing over it without cutting
    // it would leave a tail of x's.
    EXPECT_EQ(ReadBytes(InReader("AB-ART.APP")), Quoted({"new"}));
    EXPECT_EQ(Entries(current_), std::vector<std::string>{"AB-ART.APP"});
    EXPECT_EQ(fs::exists(outside), outsideExisted);
    if (outsideExisted) {
      EXPECT_EQ(ReadBytes(outside), "not yours");
    }
    fs::remove(InReader("AB-ART.APP"));
  }
}

// The steps of a save at which FailingCalls can report an error.
enum class Step { Open, Write, Fsync, Close, Rename };
// The replacement calls capture nothing, so a test passes them the step, the errno value and the
// count of writes through these globals. They must be set before SaveApplication runs.
Step gFailingStep;
int gFailure;
int gWrites;

// Starts from the host's real calls and wraps five of them. Just the call chosen by gFailingStep
// fails, with gFailure in errno and -1 as its result; the others do their work on the real disk.
FileCalls FailingCalls() {
  FileCalls calls = HostFileCalls();
  calls.open = [](const char* path, int flags, mode_t mode) {
    if (gFailingStep == Step::Open) return errno = gFailure, -1;
    return HostFileCalls().open(path, flags, mode);
  };
  // The first write stores a few bytes, as a disk that is nearly full does.
  calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
    // The count goes up only when writing is the failing step. The first call finds 0 and goes
    // through with at most 5 bytes; the second finds 1 and fails, leaving a partly written file to
    // clean up.
    if (gFailingStep == Step::Write && gWrites++ > 0) return errno = gFailure, -1;
    return HostFileCalls().write(fd, data, gFailingStep == Step::Write ? std::min<size_t>(size, 5) : size);
  };
  calls.fsync = [](int fd) {
    if (gFailingStep == Step::Fsync) return errno = gFailure, -1;
    return HostFileCalls().fsync(fd);
  };
  calls.close = [](int fd) {
    // Closes the descriptor for real before reporting the failure, so the test program does not
    // leak one.
    const int result = HostFileCalls().close(fd);
    if (gFailingStep == Step::Close) return errno = gFailure, -1;
    return result;
  };
  calls.rename = [](const char* from, const char* to) {
    if (gFailingStep == Step::Rename) return errno = gFailure, -1;
    return HostFileCalls().rename(from, to);
  };
  return calls;
}

TEST_F(ApplicationFormTest, LeavesNoFileAndSaysWhyWhenTheFileCannotBeWritten) {
  const struct {
    const char* what;
    Step step;
    int error;
    const char* message;
  } cases[] = {
      {"read-only disk", Step::Open, EROFS, "Could not save the application: read-only"},
      {"full disk mid-way", Step::Write, ENOSPC, "Could not save the application: disk full"},
      {"quota at the flush", Step::Fsync, EDQUOT, "Could not save the application: disk full"},
      {"error at the close", Step::Close, EIO, "Could not save the application: I/O error"},
      {"name refused", Step::Rename, EACCES, "Could not save the application: no access"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gFailingStep = c.step;
    gFailure = c.error;
    // Without the reset, a later write case would fail at once instead of after its first few
    // bytes.
    gWrites = 0;
    WriteBytes(InReader("AB-ART.APP"), "\"an earlier application\"\r\n");
    TypeWhenAsked(Chars("AB\r") + Chars(" "));  // the abbreviation, then any key
    SaveApplication(screen, "-ART.APP", {"first answer", "second answer"}, FailingCalls());
    EXPECT_TRUE(AllKeysTyped()) << "the message waits for a key";
    EXPECT_EQ(Entries(current_), std::vector<std::string>{"AB-ART.APP"}) << "no temporary left";
    EXPECT_EQ(ReadBytes(InReader("AB-ART.APP")), "\"an earlier application\"\r\n");
    // The messages are 41 characters long and fill columns 20 to 60; the two colour checks below
    // look at the first and the last of these cells.
    EXPECT_EQ(ScreenText(13, 20, 41), c.message);
    EXPECT_EQ(ScreenAttr(13, 20), 0x7F);
    EXPECT_EQ(ScreenAttr(13, 60), 0x7F);
  }
}

// A signal that ends the program while the application is being written
// (here at its first write) takes the temporary with it; the earlier
// application stays whole.
TEST_F(ApplicationFormTest, ASignalMidwayLeavesNoTemporaryAndTheEarlierFile) {
  const std::string earlier = Quoted({"an earlier application"});
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    WriteBytes(InReader("AB-ART.APP"), earlier);
    // Static, so the lambda can read it without a capture. It is set before the death test forks,
    // and the child inherits the value.
    static int gSignal;
    gSignal = sig;
    FileCalls calls = HostFileCalls();
    calls.write = [](int, const void*, size_t) -> ssize_t {
      raise(gSignal);
      return -1;
    };
    // The child has to die of the signal itself; a handler that cleaned up and then exited
    // normally would fail KilledBySignal. The directory is looked at afterwards by the parent.
    EXPECT_EXIT(
        {
          TypeWhenAsked(Chars("AB\r"));
          SaveApplication(screen, "-ART.APP", {"new", "answers"}, calls);
        },
        testing::KilledBySignal(sig), "");
    EXPECT_EQ(Entries(current_), std::vector<std::string>{"AB-ART.APP"});
    EXPECT_EQ(ReadBytes(InReader("AB-ART.APP")), earlier);
  }
}

// The reader's directory removed while the program runs in it.
TEST_F(ApplicationFormTest, SaysSoWhenTheCurrentDirectoryIsGone) {
  const fs::path before = fs::current_path();
  // The process moves into the directory so that removing it leaves the program without a current
  // directory. Linux allows this for an empty directory.
  fs::current_path(current_);
  SetDosFolder(DosFolder::Current, "");
  fs::remove(current_);
  TypeWhenAsked(Chars("AB\r") + Chars(" "));
  SaveApplication(screen, "-ART.APP", {"one"});
  // Goes back before anything else, since asking for the current path would throw while it is gone
  // and later tests need a valid one.
  fs::current_path(before);
  EXPECT_TRUE(AllKeysTyped()) << "the message waits for a key";
  EXPECT_EQ(ScreenText(13, 20, 41), "Could not save: the directory was deleted");
  fs::create_directory(current_);
}

TEST_F(ApplicationFormTest, LeavesNoFileInADirectoryItCannotWriteTo) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory anyway";
  // The directory can still be listed and entered, but no file can be created in it. TearDown
  // gives the owner's permissions back.
  fs::permissions(current_, fs::perms::owner_read | fs::perms::owner_exec);
  TypeWhenAsked(Chars("AB\r") + Chars(" "));
  SaveApplication(screen, "-ART.APP", {"one"});
  EXPECT_TRUE(AllKeysTyped());
  EXPECT_TRUE(fs::is_empty(current_));
  EXPECT_EQ(ScreenText(13, 20, 41), "Could not save the application: no access");
}

// Mounts a small file system of its own over `dir`, in a mount namespace of
// this process alone; false when the system does not allow it.
bool MountPrivateDisk(const fs::path& dir, unsigned long flags, const char* options) {
  // The order matters: first a namespace of its own, then the whole mount tree made private so
  // that nothing spreads back to the system, and the tmpfs last. Call it in a child process, as
  // the namespace stays with the caller even if a later mount fails.
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", dir.c_str(), "tmpfs", flags, options) == 0;
}

bool CanMountPrivateDisks(const fs::path& dir) {
  const pid_t child = fork();
  // Tries the mount in a child, so the test program keeps its own view of the disk and the trial
  // mount ends with the child. _Exit skips the exit handlers and static destructors inherited from
  // the parent.
  if (child == 0) std::_Exit(MountPrivateDisk(dir, 0, "size=64k") ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A real full disk and a real read-only one, each in a child that mounts it
// over the reader's directory; the child tells by its exit status whether the
// directory was left empty with every key read.
TEST_F(ApplicationFormTest, LeavesNoFileOnAFullOrReadOnlyDisk) {
  if (!CanMountPrivateDisks(current_)) GTEST_SKIP() << "no private mounts here";
  const struct {
    const char* what;
    unsigned long flags;
    const char* options;
    const char* message;
  } cases[] = {
      {"full disk", 0, "size=4k", "Could not save the application: disk full"},
      {"read-only disk", MS_RDONLY, "size=64k", "Could not save the application: read-only"},
  };
  // More than the small disk holds.
  const std::vector<std::string> answers(40, std::string(200, 'x'));
  // Each answer takes 204 bytes with its quotes and line end, so forty make 8160, about twice the
  // 4096 of the small disk.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the message of the case before, so the text found after the child ends must come from
    // that child.
    TextScreen().ClearScreen();
    // The mount vanishes with the child, so the child itself must look at the directory. Status 2
    // means the mount failed, 1 that a file or an untyped key was left, and 0 success.
    EXPECT_EXIT(
        {
          if (!MountPrivateDisk(current_, c.flags, c.options)) std::_Exit(2);
          TypeWhenAsked(Chars("AB\r") + Chars(" "));
          SaveApplication(screen, "-ART.APP", answers);
          std::_Exit(AllKeysTyped() && fs::is_empty(current_) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The child drew on this same adapter.
    EXPECT_EQ(ScreenText(13, 20, 41), c.message);
  }
}

TEST(ApplicationFile, WritesNoFileWhenTheDirectoryIsMissing) {
  const std::string path = "/nonexistent-skw-dir/AB-ART.APP";
  // The result is the errno value itself, here for a missing directory, and not -1.
  EXPECT_EQ(WriteWholeFile(path, "x"), ENOENT);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace skw
