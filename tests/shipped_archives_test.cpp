// The archives the build ships: every section the submenus, the artwork list
// and the start-up name is found where they look for it, by the readers the
// programs use, within the limits; and nothing is shipped that nothing opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/dos_path.h"
#include "sections/archive_reader.h"
#include "sections/artwork_list.h"
#include "sections/submenus.h"
#include "tests/support/run.h"
#include "viewer/section_loader.h"

namespace skw {
namespace {

const std::string kMagazine = SKW_MAGAZINE_DIR;

// The section names an archive holds, read from its marker lines.
std::set<std::string> SectionsIn(const std::string& archive) {
  std::set<std::string> names;
  const std::string bytes = test::ReadFile(kMagazine + "/" + archive);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    if (bytes[start] == '\xEF') names.insert(bytes.substr(start + 1, end - start - 1));
    start = end + 2;
  }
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

}  // namespace
}  // namespace skw
