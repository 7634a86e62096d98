// The archives the build ships: every section the submenus, the artwork list
// and the start-up name is found where they look for it, by the readers the
// programs use, within the limits; nothing is shipped that nothing opens; and
// what the articles and the pictures say about the works holds for the works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "pictures/pictures.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "sections/archive_reader.h"
#include "sections/artwork_list.h"
#include "sections/submenus.h"
#include "tests/support/run.h"
#include "viewer/section_loader.h"

namespace skw {
namespace {

const std::string kMagazine = SKW_MAGAZINE_DIR;

// A section of a shipped archive: its name and its lines in UTF-8 glyphs (an
// article's first line is its author and date).
struct Section {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<Section> SectionsOf(const std::string& archive) {
  std::vector<Section> sections;
  const std::string bytes = test::ReadFile(kMagazine + "/" + archive);
  bool inside = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line[0] == '\xEF') {
      if (!inside) sections.push_back({line.substr(1), {}});
      inside = !inside;
    } else if (inside) {
      sections.back().lines.push_back(cp437::ToUtf8(line));
    }
    start = end + 2;
  }
  return sections;
}

// The section names an archive holds, read from its marker lines.
std::set<std::string> SectionsIn(const std::string& archive) {
  std::set<std::string> names;
  for (const Section& section : SectionsOf(archive)) names.insert(section.name);
  return names;
}

std::vector<SectionReference> AllScreens() {
  std::vector<SectionReference> screens = SubmenuScreens();
  screens.push_back({1, "OPENER"});  // the start-up's opening screen
  for (const auto& entry : kArtworkEntries) {
    if (entry.IsWork()) screens.push_back({entry.archive[0] - '0', entry.section});
  }
  return screens;
}

TEST(ShippedArchives, EveryArticleOfTheSubmenusIsThereWithItsHeader) {
  SetDosFolder(DosFolder::Magazine, kMagazine);
  PlaceDosNames(DosFolder::Magazine, {"ARTICLES.1", "ARTICLES.2", "ARTICLES.3", "ARTICLES.4"});
  const auto articles = SubmenuArticles();
  EXPECT_EQ(articles.size(), 30u);
  for (const auto& article : articles) {
    ProgramState state;
    std::string author, date;
    const int count = LoadArticle(state, article.archive, std::string(article.section), author, date);
    EXPECT_GT(count, 0) << article.section << " in ARTICLES." << article.archive;
    EXPECT_LE(count, 199) << article.section;
    EXPECT_FALSE(author.empty()) << article.section;
    EXPECT_FALSE(date.empty()) << article.section;
  }
}

TEST(ShippedArchives, EveryScreenIsFoundByTheViewersLoader) {
  const test::TempDir dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  for (const auto& screen : AllScreens()) {
    std::filesystem::copy_file(kMagazine + "/ANSI." + std::to_string(screen.archive), "ANSI.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    SectionLines lines;
    LoadSection(screen.section, lines);
    EXPECT_GT(lines.count, 0) << screen.section << " in ANSI." << screen.archive;
    EXPECT_LE(lines.count, 999) << screen.section;
  }
  ASSERT_EQ(chdir(previous), 0);
}

TEST(ShippedArchives, NothingIsShippedThatNothingOpens) {
  std::map<std::string, std::set<std::string>> used;
  for (const auto& article : SubmenuArticles())
    used["ARTICLES." + std::to_string(article.archive)].insert(std::string(article.section));
  for (const auto& screen : AllScreens())
    used["ANSI." + std::to_string(screen.archive)].insert(std::string(screen.section));
  for (const char* archive : {"ARTICLES.1", "ARTICLES.2", "ARTICLES.3", "ARTICLES.4", "ANSI.1", "ANSI.2"}) {
    EXPECT_EQ(SectionsIn(archive), used[archive]) << archive;
  }
}

// ---- What the magazine says about its works ------------------------------

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The heading of an article's part (" ══╡ IRON ORCHARD ╞═══"), or "".
std::string HeadingOf(const std::string& line) {
  const std::size_t open = line.find("╡ "), close = line.find(" ╞");
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  const std::size_t from = open + std::string("╡ ").size();
  return line.substr(from, close - from);
}

// One part of an article: its heading ("" before the first) and its text on
// one line, blanks run together, in small letters.
struct Part {
  std::string article;
  std::string heading;
  std::string text;
};

std::vector<Part> PartsOf(const std::vector<Section>& articles) {
  std::vector<Part> parts;
  for (const Section& article : articles) {
    parts.push_back({article.name, "", ""});
    for (std::size_t i = 1; i < article.lines.size(); ++i) {
      const std::string heading = HeadingOf(article.lines[i]);
      if (!heading.empty()) parts.push_back({article.name, heading, ""});
      parts.back().text += " " + Lower(article.lines[i]);
    }
  }
  for (Part& part : parts) part.text = std::regex_replace(part.text, std::regex(" +"), " ");
  return parts;
}

// A work of the artwork list as the magazine ships it.
struct ListedWork {
  std::string title;  // in small letters
  int entry;          // 1-12
  int rows;           // of its screen in its archive; 0 when it is not there
};

std::vector<ListedWork> ListedWorks() {
  std::map<std::string, int> rows;
  for (const char* archive : {"ANSI.1", "ANSI.2"}) {
    for (const Section& screen : SectionsOf(archive))
      rows[std::string(archive) + "/" + screen.name] = static_cast<int>(screen.lines.size());
  }
  std::vector<ListedWork> works;
  for (std::size_t i = 0; i < kArtworkEntries.size(); ++i) {
    const ArtworkEntry& entry = kArtworkEntries[i];
    if (!entry.IsWork()) continue;
    const std::string key = "ANSI." + std::string(entry.archive) + "/" + std::string(entry.section);
    works.push_back({Lower(std::string(entry.title)), static_cast<int>(i) + 1, rows[key]});
  }
  return works;
}

const ListedWork* Find(const std::vector<ListedWork>& works, const std::string& title) {
  for (const ListedWork& work : works) {
    if (work.title == Lower(title)) return &work;
  }
  return nullptr;
}

bool NamesOneOf(const std::string& text, const std::vector<ListedWork>& works) {
  return std::any_of(works.begin(), works.end(),
                     [&](const ListedWork& w) { return text.find(w.title) != std::string::npos; });
}

// A review's type line: "  Type ....... scene, 80 x 96   Also in .... our artwork list".
// The work is the part's heading; the size must be the rows of the work.
std::vector<std::string> SizeMismatches(const std::vector<Part>& parts,
                                        const std::vector<ListedWork>& works) {
  static const std::regex kType(R"(type \.+ [^,]*, 80 x (\d+) also in \.+ our artwork list)");
  std::vector<std::string> problems;
  for (const Part& part : parts) {
    for (std::sregex_iterator m(part.text.begin(), part.text.end(), kType), end; m != end; ++m) {
      const int stated = std::stoi((*m)[1]);
      const ListedWork* work = Find(works, part.heading);
      if (work == nullptr) {
        problems.push_back(part.article + ": " + part.heading + " is not a work of the artwork list");
      } else if (work->rows != stated) {
        problems.push_back(part.article + ": " + part.heading + " is stated as 80 x " +
                           std::to_string(stated) + ", its screen has " + std::to_string(work->rows) +
                           " rows");
      }
    }
  }
  return problems;
}

// A number as the articles write it: "ten", "third", "2"; -1 for any other word.
int NumberIn(const std::string& word) {
  static const std::vector<std::vector<std::string>> kWords = {
      {"zero",     "one",     "two",     "three",     "four",     "five",     "six",
       "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
       "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"},
      {"zeroth", "first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth",
       "tenth", "eleventh", "twelfth"}};
  for (const auto& words : kWords) {
    const auto at = std::find(words.begin(), words.end(), Lower(word));
    if (at != words.end()) return static_cast<int>(at - words.begin());
  }
  const bool digits = !word.empty() && std::all_of(word.begin(), word.end(),
                                                   [](unsigned char c) { return std::isdigit(c) != 0; });
  return digits ? std::stoi(word) : -1;
}

// A part that places a work in the artwork list ("it's in our artwork list")
// names one of the list's works; one that gives its entry number ("the third
// entry in our artwork list", "as entry 2") names the work of that entry.
std::vector<std::string> PlacementMismatches(const std::vector<Part>& parts,
                                             const std::vector<ListedWork>& works) {
  static const std::regex kPlaced(R"((not |n't )?in (\.+ )?(our|the|this issue's|this mag's) artwork list)");
  static const std::regex kEntry(R"((\w+) entry|entry (\d+))");
  std::vector<std::string> problems;
  for (const Part& part : parts) {
    const std::string where = part.article + (part.heading.empty() ? "" : " / " + part.heading);
    bool placed = false;
    for (std::sregex_iterator m(part.text.begin(), part.text.end(), kPlaced), end; m != end; ++m)
      placed = placed || !(*m)[1].matched;
    if (!placed) continue;
    if (!NamesOneOf(part.text, works))
      problems.push_back(where + ": places a work in the artwork list that the list does not hold");
    for (std::sregex_iterator m(part.text.begin(), part.text.end(), kEntry), end; m != end; ++m) {
      const int entry = NumberIn((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
      if (entry < 1) continue;
      const bool named = std::any_of(works.begin(), works.end(), [&](const ListedWork& w) {
        return w.entry == entry && part.text.find(w.title) != std::string::npos;
      });
      if (!named)
        problems.push_back(where + ": entry " + std::to_string(entry) + " is not the work it names");
    }
  }
  return problems;
}

// Counts in words ("ten works from ten groups", "eleven screens") against
// what the magazine holds.
struct Counts {
  int works;
  int groups;
  int screens;
};

std::vector<std::string> CountMismatches(const std::string& where, const std::string& text,
                                         const Counts& held) {
  static const std::regex kWorksFrom(R"(\b(\w+) works from (\w+) groups)", std::regex::icase);
  static const std::regex kScreens(R"(\b(\w+) screens)", std::regex::icase);
  std::vector<std::string> problems;
  auto expect = [&](const std::string& word, int count, const std::string& what) {
    if (NumberIn(word) >= 0 && NumberIn(word) != count)
      problems.push_back(where + ": \"" + word + " " + what + "\", the magazine holds " +
                         std::to_string(count));
  };
  for (std::sregex_iterator m(text.begin(), text.end(), kWorksFrom), end; m != end; ++m) {
    expect((*m)[1], held.works, "works");
    expect((*m)[2], held.groups, "groups");
  }
  for (std::sregex_iterator m(text.begin(), text.end(), kScreens), end; m != end; ++m)
    expect((*m)[1], held.screens, "screens");
  return problems;
}

std::vector<Section> ShippedArticles() {
  std::vector<Section> articles;
  for (const char* archive : {"ARTICLES.1", "ARTICLES.2", "ARTICLES.3", "ARTICLES.4"}) {
    for (Section& section : SectionsOf(archive)) articles.push_back(std::move(section));
  }
  return articles;
}

// The text of a built-in picture, its rows one after another.
std::string PictureText(pictures::Picture picture) {
  const std::uint8_t* p = pictures::StoredPicture(picture);
  const int width = p[0] | (p[1] << 8), height = p[2] | (p[3] << 8);
  std::string text;
  for (int row = 0; row < height; ++row) {
    std::string cells;
    for (int column = 0; column < width; ++column)
      cells += static_cast<char>(p[6 + (row * width + column) * 2]);
    text += cp437::ToUtf8(cells) + "\n";
  }
  return text;
}

Counts HeldCounts() {
  std::set<std::string_view> groups;
  int works = 0;
  for (const ArtworkEntry& entry : kArtworkEntries) {
    if (!entry.IsWork()) continue;
    ++works;
    groups.insert(entry.group);
  }
  return {works, static_cast<int>(groups.size()),
          static_cast<int>(SectionsIn("ANSI.1").size() + SectionsIn("ANSI.2").size())};
}

TEST(ShippedCrossReferences, ReviewsStateTheSizesOfTheWorksAsShipped) {
  const auto parts = PartsOf(ShippedArticles());
  const auto works = ListedWorks();
  EXPECT_EQ(SizeMismatches(parts, works), std::vector<std::string>{});
}

TEST(ShippedCrossReferences, EveryWorkTheArticlesPlaceInTheListIsThere) {
  EXPECT_EQ(PlacementMismatches(PartsOf(ShippedArticles()), ListedWorks()), std::vector<std::string>{});
}

TEST(ShippedCrossReferences, CountsInWordsAreWhatTheMagazineHolds) {
  const Counts held = HeldCounts();
  std::vector<std::string> problems;
  for (const Part& part : PartsOf(ShippedArticles())) {
    for (const auto& p : CountMismatches(part.article, part.text, held)) problems.push_back(p);
  }
  using pictures::Picture;
  for (const auto& [picture, name] :
       {std::pair{Picture::ArtworkScreen, "ArtworkScreen"}, std::pair{Picture::MenuScreen2, "MenuScreen2"}}) {
    for (const auto& p : CountMismatches(name, PictureText(picture), held)) problems.push_back(p);
  }
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// The checks on a small review column of their own: they see a wrong size, a
// work the list does not hold, a wrong entry number and a wrong count.
TEST(ShippedCrossReferences, TheChecksCatchWhatIsWrong) {
  const std::vector<Section> column = {
      {"Fixture Reviews",
       {"\" Critic\",\" 01/01/95\"", "  Ten works from ten groups, and twelve works from nine groups.",
        " ══╡ NIGHT FERRY ╞═════════════",
        "  Type ....... scene, 80 x 30            Also in .... our artwork list",
        "  Night Ferry is the second entry in our artwork list.", " ══╡ COLD FORGE ╞══════════════",
        "  Type ....... scene, 80 x 48            Also in .... our artwork list",
        " ══╡ HARBOUR LIGHTS ╞══════════",
        "  Type ....... scene, 80 x 25            Also in .... our artwork list",
        "  The VGA winner isn't in the artwork list: nothing to check here."}}};
  const std::vector<ListedWork> works = {{"night ferry", 7, 24}, {"cold forge", 9, 48}};
  const auto parts = PartsOf(column);
  EXPECT_EQ(
      SizeMismatches(parts, works),
      (std::vector<std::string>{"Fixture Reviews: NIGHT FERRY is stated as 80 x 30, its screen has 24 rows",
                                "Fixture Reviews: HARBOUR LIGHTS is not a work of the artwork list"}));
  EXPECT_EQ(PlacementMismatches(parts, works),
            (std::vector<std::string>{
                "Fixture Reviews / NIGHT FERRY: entry 2 is not the work it names",
                "Fixture Reviews / HARBOUR LIGHTS: places a work in the artwork list that the list "
                "does not hold"}));
  EXPECT_EQ(CountMismatches("Fixture", parts[0].text, {10, 10, 11}),
            (std::vector<std::string>{"Fixture: \"twelve works\", the magazine holds 10",
                                      "Fixture: \"nine groups\", the magazine holds 10"}));
}

}  // namespace
}  // namespace skw
