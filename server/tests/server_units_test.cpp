// skwserve's own rules, apart from the network: the options, which page may
// open a session, what a page's message says, who the book of sessions lets
// in, and an application's way out of a session's directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/steady_timer.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/application_keeper.h"
#include "server/application_mover.h"
#include "server/application_post.h"
#include "server/http_connection.h"
#include "server/options.h"
#include "server/protocol.h"
#include "server/session_book.h"
#include "server/session_directories.h"
#include "server/web_folder.h"

namespace skw::serve {
namespace {

namespace fs = std::filesystem;

// The unit letter picks seconds, minutes or hours, and a bare number counts as minutes, so "15"
// and "15m" both give 900. Zero is refused along with text that does not parse.
TEST(Options, Durations) {
  const struct {
    const char* text;
    long long seconds;  // -1: refused
  } cases[] = {{"15m", 900}, {"30s", 30}, {"2h", 7200}, {"15", 900}, {"0s", -1},
               {"", -1},     {"m", -1},   {"5x", -1},   {"-3m", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = ParseDuration(c.text);
    // A refusal is folded into -1, which no accepted row uses. Had "-3m" been read as a number it
    // would give -180 and fail here.
    EXPECT_EQ(d ? d->count() : -1, c.seconds);
  }
}

TEST(Options, OriginMustNameTheHostOrBeAllowed) {
  const std::vector<std::string> none, listed = {"https://mag.example"};
  const auto loopback = boost::asio::ip::make_address("127.0.0.1");
  const auto lan = boost::asio::ip::make_address("192.168.1.5");
  const auto all = boost::asio::ip::make_address("0.0.0.0");
  const struct {
    const char* origin;
    const char* host;
    // The rows refer to the vectors and addresses declared above and copy none of them, so those
    // must be declared first and outlive the table.
    const std::vector<std::string>& allowed;
    const boost::asio::ip::address& listening;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", none, loopback, true},
      {"http://localhost:8080", "localhost:8080", none, loopback, true},
      {"http://[::1]:8080", "[::1]:8080", none, loopback, true},
      {"http://192.168.1.5:8080", "192.168.1.5:8080", none, lan, true},
      {"http://192.168.1.5:8080", "192.168.1.5:8080", none, all, true},
      {"http://192.168.1.5:8080", "192.168.1.5:8080", none, loopback, false},
      // A name someone's DNS points here (rebinding) is not this machine's.
      {"http://rebind.example:8080", "rebind.example:8080", none, loopback, false},
      {"https://mag.example", "mag.example", none, all, false},
      {"http://127.0.0.1:8081", "127.0.0.1:8080", none, loopback, false},
      {"http://evil.example", "127.0.0.1:8080", none, loopback, false},
      {"", "127.0.0.1:8080", none, loopback, false},
      {"null", "127.0.0.1:8080", none, loopback, false},
      {"ftp://127.0.0.1:8080", "127.0.0.1:8080", none, loopback, false},
      {"https://mag.example", "127.0.0.1:8081", listed, loopback, true},
      {"http://127.0.0.1:8081", "127.0.0.1:8081", listed, loopback, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " for " + c.host + " on " + c.listening.to_string());
    EXPECT_EQ(OriginAllowed(c.origin, c.host, c.allowed, c.listening), c.ok);
  }
}

// Both candidates hang from the parent of the program's directory: /usr/bin gives /usr, then
// /usr/web and /usr/share/skarnweave/web. The order is part of the result.
TEST(Options, TheWebFolderIsLookedForInTheBuildThenTheInstall) {
  EXPECT_EQ(DefaultWebFolders("/home/u/skw/build/magazine"),
            (std::vector<std::string>{"/home/u/skw/build/web", "/home/u/skw/build/share/skarnweave/web"}));
  EXPECT_EQ(DefaultWebFolders("/usr/bin"),
            (std::vector<std::string>{"/usr/web", "/usr/share/skarnweave/web"}));
}

// The query is decoded before the name is judged: %C3%A9 becomes one letter, + becomes a space,
// and #x is cut off. A missing or empty name is NoName; one that is there but unusable is BadName,
// which covers a broken escape, bytes that are not UTF-8, a separator hidden as %2F or %5C, and a
// name given twice. The last row's name is 61 + 4 = 65 characters, which is too long.
TEST(ApplicationPost, TheNameComesFromTheQueryAsTheProgramGaveIt) {
  const struct {
    // Strings of their own and not pointers, because the last row joins its target at run time and
    // a pointer into that temporary would dangle.
    std::string target;
    std::string name;  // empty: refused
    std::optional<PostAnswer> refused;
  } cases[] = {
      {"/application?name=AB-ART.APP", "AB-ART.APP", std::nullopt},
      {"/application?v=1&name=Caf%C3%A9-DIST.APP", "Caf\u00e9-DIST.APP", std::nullopt},
      {"/application?name=A+B-ART.APP#x", "A B-ART.APP", std::nullopt},
      {"/application", "", PostAnswer::NoName},
      {"/application?other=1", "", PostAnswer::NoName},
      {"/application?name=", "", PostAnswer::NoName},
      {"/application?name=A.APP&name=B.APP", "", PostAnswer::BadName},
      {"/application?name=AB%2", "", PostAnswer::BadName},
      {"/application?name=AB%G0.APP", "", PostAnswer::BadName},
      {"/application?name=AB%FF.APP", "", PostAnswer::BadName},
      {"/application?name=AB%0A.APP", "", PostAnswer::BadName},
      {"/application?name=..%2FAB.APP", "", PostAnswer::BadName},
      {"/application?name=AB%5CX.APP", "", PostAnswer::BadName},
      {"/application?name=C%3AX.APP", "", PostAnswer::BadName},
      {"/application?name=.APP", "", PostAnswer::BadName},
      {"/application?name=.X.APP", "", PostAnswer::BadName},
      {"/application?name=AB-ART.EXE", "", PostAnswer::BadName},
      {"/application?name=" + std::string(61, 'A') + ".APP", "", PostAnswer::BadName},
  };
  for (const auto& c : cases) {
    const SentName sent = SentApplicationName(c.target);
    // Both fields are checked in each row: a refusal must leave the name empty, and an accepted
    // name must carry no refusal.
    EXPECT_EQ(sent.name, c.name) << c.target;
    EXPECT_EQ(sent.refused, c.refused) << c.target;
  }
}

TEST(ApplicationPost, EachAnswerHasItsStatusAndASentence) {
  namespace http = boost::beast::http;
  EXPECT_EQ(ReplyTo(PostAnswer::Saved, "AB-ART.APP").status, http::status::created);
  // rfind from position 0 can match only at the start, so 0 means the sentence begins with the
  // file's name.
  EXPECT_EQ(ReplyTo(PostAnswer::Saved, "AB-ART.APP").sentence.rfind("AB-ART.APP is saved", 0), 0u);
  // These two answers borrow the wording of the session's notes, so a reader is told the same
  // thing by either way of sending.
  EXPECT_EQ(ReplyTo(PostAnswer::TooMany).sentence, SentenceOf(Note::TooMany));
  EXPECT_EQ(ReplyTo(PostAnswer::Kept).sentence, SentenceOf(Note::Undelivered));
  // The list is written out by hand; a new PostAnswer has to be added here to be checked. No name
  // is passed, so each sentence must stand without one.
  for (const PostAnswer a :
       {PostAnswer::Saved, PostAnswer::Kept, PostAnswer::Failed, PostAnswer::TooMany, PostAnswer::TooBig,
        PostAnswer::NoLength, PostAnswer::Empty, PostAnswer::NoName, PostAnswer::BadName,
        PostAnswer::WrongMethod, PostAnswer::WrongOrigin, PostAnswer::NotHere})
    EXPECT_FALSE(ReplyTo(a).sentence.empty()) << static_cast<int>(a);
}

// The frame's type is looked at before its text: binary is keys even when it spells a command. A
// text resize must match exactly, with single spaces and nothing after the rows, and both limits
// belong to the range: 40 and 160 columns pass, 39 and 161 do not. A number too big for an int is
// Unknown, not a wrapped size.
TEST(Protocol, PageMessages) {
  const struct {
    bool binary;
    const char* text;
    PageMessage::Kind kind;
    int columns, rows;
  } cases[] = {
      {true, "resize 80 25", PageMessage::Keys, 0, 0},  // keys, whatever they spell
      {false, "resize 80 25", PageMessage::Resize, 80, 25},
      {false, "resize 40 60", PageMessage::Resize, 40, 60},
      {false, "resize 160 25", PageMessage::Resize, 160, 25},
      {false, "resize 39 25", PageMessage::Unknown, 0, 0},
      {false, "resize 161 25", PageMessage::Unknown, 0, 0},
      {false, "resize 80 24", PageMessage::Unknown, 0, 0},
      {false, "resize 80 61", PageMessage::Unknown, 0, 0},
      {false, "resize 80 25 ", PageMessage::Unknown, 0, 0},
      {false, "resize 80  25", PageMessage::Unknown, 0, 0},
      {false, "resize -80 25", PageMessage::Unknown, 0, 0},
      {false, "resize 80", PageMessage::Unknown, 0, 0},
      {false, "resize 99999999999 25", PageMessage::Unknown, 0, 0},
      {false, "hello", PageMessage::Unknown, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PageMessage m = ReadPageMessage(c.binary, c.text);
    EXPECT_EQ(m.kind, c.kind);
    // Columns and rows have a meaning for Resize alone; the zeros in the other rows of the table
    // are not compared.
    if (m.kind == PageMessage::Resize) {
      EXPECT_EQ(std::pair(m.columns, m.rows), std::pair(c.columns, c.rows));
    }
  }
}

// The page takes its words from this script, so each one is looked for as the literal text "word":
// "sentence". Quotes, colon and the one space count; another layout of the script would fail here
// though it meant the same.
TEST(Protocol, ThePageIsServedEveryWordAndLimit) {
  const std::string script = ProtocolScript();
  for (const Ending e :
       {Ending::Ended, Ending::Failed, Ending::Idle, Ending::Stopping, Ending::Full, Ending::Busy})
    EXPECT_NE(script.find("\"" + std::string(WordOf(e)) + "\": \"" + std::string(SentenceOf(e)) + "\""),
              std::string::npos)
        << WordOf(e);
  for (const Note n : {Note::Undelivered, Note::TooMany})
    EXPECT_NE(script.find("\"" + std::string(WordOf(n)) + "\": \"" + std::string(SentenceOf(n)) + "\""),
              std::string::npos)
        << WordOf(n);
  // The column and row limits must agree with the ones ReadPageMessage applies, or the page would
  // ask for sizes the server turns down.
  EXPECT_NE(script.find("maxMessage: 4096"), std::string::npos);
  EXPECT_NE(script.find("columns: [40, 160]"), std::string::npos);
  EXPECT_NE(script.find("rows: [25, 60]"), std::string::npos);
}

// Hands the book's call to a function the test sets. It must be set before StopAll for each
// session still booked, since calling an empty std::function throws.
struct BookedForTest : Booked {
  std::function<void()> onStop;
  void EndForStop() override { onStop(); }
};

// Room for 3 sessions, 2 of them from one address. "a" takes two and is stopped by its share while
// one place is still free; "b" takes that place; "c", with no session of its own, is stopped by
// the total.
TEST(SessionBook, LetsInByRoomAndShareThenStopsEveryone) {
  SessionBook book(3, 2, 100);
  std::vector<std::shared_ptr<BookedForTest>> sessions;
  const auto admit = [&](const std::string& address) {
    auto s = std::make_shared<BookedForTest>();
    const Admission a = book.Admit(address, s);
    // Only admitted sessions are held, so the indexes used below count welcomes: 0 and 1 are from
    // "a", 2 is from "b". A refused session is dropped when the lambda returns.
    if (a == Admission::Welcome) sessions.push_back(s);
    return a;
  };
  EXPECT_EQ(admit("a"), Admission::Welcome);
  EXPECT_EQ(admit("a"), Admission::Welcome);
  EXPECT_EQ(admit("a"), Admission::AddressBusy);
  EXPECT_EQ(admit("b"), Admission::Welcome);
  EXPECT_EQ(admit("c"), Admission::Full);
  // The vector still owns the session, so its pointer stays valid for the second call. That call
  // must change nothing: the count goes from 3 to 2, not to 1.
  book.Forget(sessions[0].get());
  book.Forget(sessions[0].get());  // once is enough
  EXPECT_EQ(book.Sessions(), 2u);
  EXPECT_EQ(book.Check("a"), Admission::Welcome);

  // Stopping: each is asked to end and forgets itself, some at once, some later.
  int stopped = 0, emptied = 0;
  sessions[1]->onStop = [&] { ++stopped; };
  // This one leaves the book from inside its own EndForStop, while StopAll is still going through
  // the sessions, so StopAll has to bear an entry vanishing under it.
  sessions[2]->onStop = [&] {
    ++stopped;
    book.Forget(sessions[2].get());
  };
  book.StopAll([&] { ++emptied; });
  EXPECT_EQ(stopped, 2);
  // Session 1 has been asked to end but is still booked, so the callback must wait; it runs when
  // the last session is forgotten, not when StopAll returns.
  EXPECT_EQ(emptied, 0);
  EXPECT_EQ(book.Check("d"), Admission::Stopping);
  book.Forget(sessions[1].get());
  EXPECT_EQ(emptied, 1);
}

// One address may hold 32 waiting places, and this book 40 in all. A place lasts as long as its
// object: popping it from the vector gives it back.
TEST(SessionBook, WaitingPlacesPerAddressAndInAllComeBackWhenLeft) {
  SessionBook book(10, 1, 40);
  std::vector<std::unique_ptr<SessionBook::WaitingPlace>> places;
  for (int i = 0; i < 32; ++i) places.push_back(book.EnterWaiting("a"));
  EXPECT_EQ(book.EnterWaiting("a"), nullptr);
  // The place won here is a temporary and is given back at the end of the statement, so it does
  // not weigh on the counts that follow. The same goes for the other checks against nullptr.
  EXPECT_NE(book.EnterWaiting("b"), nullptr);
  places.pop_back();
  EXPECT_NE(book.EnterWaiting("a"), nullptr);
  // Behind a proxy every reader has one address: no share there.
  SessionBook proxied(10, 0, 100);
  // A share of 0 lifts the limit of 32 per address, so one address can fill all 100 places.
  for (int i = 0; i < 100; ++i) places.push_back(proxied.EnterWaiting("10.0.0.1"));
  EXPECT_NE(places.back(), nullptr);
  EXPECT_EQ(proxied.EnterWaiting("10.0.0.1"), nullptr);  // the ceiling holds there too
  // Empties both books, so the counting below starts from zero. It also has to happen before the
  // end of the test, where proxied, declared after the vector, is destroyed first.
  places.clear();

  // One home's IPv6 /64 is one address; the ceiling is for every address at once.
  for (int i = 0; i < 32; ++i) places.push_back(book.EnterWaiting("2001:db8:1:2::" + std::to_string(i + 1)));
  // The address is new, but its first 64 bits are those of the 32 already waiting, so it is the
  // 33rd of one share.
  EXPECT_EQ(book.EnterWaiting("2001:db8:1:2:ffff:ffff:ffff:ffff"), nullptr);
  for (int i = 0; i < 8; ++i) places.push_back(book.EnterWaiting("10.0.0." + std::to_string(i + 1)));
  EXPECT_EQ(places.size(), 40u);
  // This address holds no place yet, so only the ceiling can refuse it: 32 + 8 = 40.
  EXPECT_EQ(book.EnterWaiting("10.0.1.1"), nullptr);
  places.pop_back();
  EXPECT_NE(book.EnterWaiting("10.0.1.1"), nullptr);
}

// The key is what limits are counted by. An IPv4 address in its IPv6 form loses the prefix, so one
// reader does not get two shares; IPv6 is cut to its /64; text that is no address is its own key.
TEST(SessionBook, AddressKeysAndTheCeilingFromTheDescriptors) {
  EXPECT_EQ(AddressKey("192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(AddressKey("::ffff:192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(AddressKey("2001:db8:a:b:c:d:e:f"), "2001:db8:a:b::/64");
  EXPECT_EQ(AddressKey("2001:db8:a:b::1"), AddressKey("2001:db8:a:b:ffff::2"));
  EXPECT_NE(AddressKey("2001:db8:a:b::1"), AddressKey("2001:db8:a:c::1"));
  EXPECT_EQ(AddressKey("unknown"), "unknown");
  // Sessions take three each; what is left, less a spare, is halved.
  EXPECT_EQ(WaitingCeiling(1024, 256), (1024 - 64 - 768) / 2);
  EXPECT_EQ(WaitingCeiling(2000, 256), (2000 - 64 - 768) / 2);
  // Half of what is left would be 523872, so the upper bound of 4096 decides.
  EXPECT_EQ(WaitingCeiling(1 << 20, 256), 4096);
  // Here 200 - 64 - 300 is below zero, and the lower bound of 16 decides.
  EXPECT_EQ(WaitingCeiling(200, 100), 16);
}

// Gives each test a fresh tree of its own: a session's home and the applications directory exist,
// while the undelivered directory does not, so the keeper has to create it when it first needs it.
class Applications : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name over the X's in place.
    char pattern[] = "/tmp/skwserve-test-XXXXXX";
    root_ = mkdtemp(pattern);
    home_ = root_ + "/home";
    kept_ = root_ + "/kept";
    undelivered_ = root_ + "/state/undelivered";
    fs::create_directories(home_);
    fs::create_directories(kept_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The stream is a temporary and closes at the end of the statement, so the bytes can be read
  // back as soon as this returns. The directory must exist already; an old file is overwritten.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a comparison with expected bytes
  // fails for a missing file too.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Lists any directory, hidden names included. Sorted because a directory gives its entries in no
  // fixed order.
  std::vector<std::string> Kept(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_, home_, kept_, undelivered_;
};

TEST_F(Applications, NamedForTimeSessionAndFileWithNothingUnsafe) {
  // 2026-12-24 15:30:12 UTC
  EXPECT_EQ(ApplicationName(1798126212, "00ff00ff00ff00ff", "AB-ART.APP"),
            "20261224-153012-00ff00ff00ff00ff-AB-ART.APP");
  // Space, *, ?, backslash and the control byte each become one underscore, which gives a_b and
  // then four in a row.
  EXPECT_EQ(ApplicationName(1798126212, "s", "a b*?\\\x01-WRI.APP"), "20261224-153012-s-a_b____-WRI.APP");
}

// The two collections usually fall within the same second, and then the time, session and file
// give the same name twice; the second file must get another name and not take the first one's
// place.
TEST_F(Applications, CollectedWithoutReplacingAnother) {
  Write(home_ + "/AB-ART.APP", "first\r\n");
  Write(home_ + "/.SKW3-000000000001.TMP", "half");  // the program's scratch file stays
  Write(home_ + "/.X-ART.APP", "dotted\r\n");        // a name of the reader's own, dot and all
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  EXPECT_EQ(keeper.Collect(home_, "s1", "a").delivered, 2);
  Write(home_ + "/AB-ART.APP", "second\r\n");
  const Collection second = keeper.Collect(home_, "s1", "a");
  EXPECT_EQ(second.delivered, 1);
  EXPECT_TRUE(second.Clean());
  std::vector<std::string> texts;
  for (const std::string& name : Kept(kept_)) {
    texts.push_back(Read(kept_ + "/" + name));
    struct stat st {};
    ASSERT_EQ(stat((kept_ + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name << ": what a reader answered is the host's alone";
  }
  // Names depend on the clock, so the contents are compared, in sorted order.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"dotted\r\n", "first\r\n", "second\r\n"}));
  EXPECT_EQ(Kept(home_), std::vector<std::string>{".SKW3-000000000001.TMP"});
}

TEST_F(Applications, TakenNamesGetANumber) {
  for (const char* bytes : {"1", "2", "3"}) {
    Write(home_ + "/X.APP", bytes);
    EXPECT_NE(MoveApplication(home_ + "/X.APP", kept_, "NAME.APP"), "");
  }
  // The number goes before the extension and starts at 2. "-" sorts before ".", which is why the
  // plain name comes last.
  EXPECT_EQ(Kept(kept_), (std::vector<std::string>{"NAME-2.APP", "NAME-3.APP", "NAME.APP"}));
  EXPECT_EQ(Read(kept_ + "/NAME.APP"), "1");
}

TEST_F(Applications, SentOnesAreNamedAsCollectedOnesAndNeverReplaceOne) {
  EXPECT_NE(PlaceApplication("1", kept_, "NAME.APP"), "");
  EXPECT_EQ(PlaceApplication("2", kept_, "NAME.APP"), kept_ + "/NAME-2.APP");
  EXPECT_EQ(Read(kept_ + "/NAME.APP"), "1");
  struct stat st {};
  ASSERT_EQ(stat((kept_ + "/NAME-2.APP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  using namespace std::chrono_literals;
  // The time is passed in with each call, so the test can move through an hour without waiting.
  const auto t0 = ApplicationKeeper::Clock::now();
  ApplicationKeeper keeper(kept_, undelivered_, 1, true);
  EXPECT_EQ(keeper.Take("x", "0123456789abcdef", "AB-ART.APP", "a", t0), Taken::Delivered);
  EXPECT_EQ(keeper.Take("x", "0123456789abcdef", "AB-ART.APP", "a", t0 + 1min), Taken::Refused);
  // The session is the same as in the refused call and only the address differs, so for a posted
  // application the address is what is counted.
  EXPECT_EQ(keeper.Take("x", "0123456789abcdef", "AB-ART.APP", "b", t0 + 1min), Taken::Delivered);
  // A session's application counts against the same hour of its address.
  Write(home_ + "/AB-ART.APP", "y");
  EXPECT_EQ(keeper.Collect(home_, "s", "a", t0 + 2min).refused, 1);
  fs::remove_all(kept_);
  // A new address, so the limit cannot answer first; with the applications directory gone, the
  // bytes go to the undelivered one.
  EXPECT_EQ(keeper.Take("kept", "s", "CD-ART.APP", "c", t0), Taken::Kept);
  ASSERT_EQ(Kept(undelivered_).size(), 1u);
  EXPECT_EQ(Read(undelivered_ + "/" + Kept(undelivered_)[0]), "kept");
}

TEST_F(Applications, OnlyRegularFilesMove) {
  fs::create_symlink("/etc/passwd", home_ + "/LINK.APP");
  fs::create_directory(home_ + "/DIR.APP");
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  const Collection c = keeper.Collect(home_, "s", "a");
  // The link and the directory carry the right extension and still count nowhere, not even as
  // left. Following the link would have passed a file of the host off as an application.
  EXPECT_EQ(c.delivered + c.kept + c.left + c.refused, 0);
  EXPECT_TRUE(Kept(kept_).empty());
}

TEST_F(Applications, UndeliveredAreKeptAndSentOnAtTheNextStart) {
  fs::remove_all(kept_);  // the applications directory gone
  Write(home_ + "/AB-ART.APP", "kept\r\n");
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  const Collection c = keeper.Collect(home_, "s", "a");
  EXPECT_EQ(c.kept, 1);
  // Kept counts as clean, since nothing remains in the session's home.
  EXPECT_TRUE(c.Clean());
  ASSERT_EQ(Kept(undelivered_).size(), 1u);
  EXPECT_EQ(Read(undelivered_ + "/" + Kept(undelivered_)[0]), "kept\r\n");

  // Nowhere to keep it either: it stays where it is.
  Write(root_ + "/not-a-directory", "");
  // A path below a regular file cannot be created, whoever runs the test, so both destinations
  // fail.
  ApplicationKeeper nowhere(kept_, root_ + "/not-a-directory/undelivered", 10, true);
  Write(home_ + "/CD-ART.APP", "stays");
  const Collection stuck = nowhere.Collect(home_, "s", "a");
  EXPECT_EQ(stuck.left, 1);
  EXPECT_EQ(stuck.newlyLeft, 1);
  EXPECT_FALSE(stuck.Clean());
  EXPECT_EQ(Read(home_ + "/CD-ART.APP"), "stays");
  // Looked at again and again (before each key), it is neither told anew nor
  // counted against the limit until it is refused.
  for (int i = 0; i < 20; ++i) {
    // Twenty more looks against a limit of 10: if each failed attempt were counted, refusals would
    // begin within this loop.
    const Collection again = nowhere.Collect(home_, "s", "a");
    EXPECT_EQ(again.left, 1);
    EXPECT_EQ(again.newlyLeft + again.refused, 0);
  }
  EXPECT_EQ(Read(home_ + "/CD-ART.APP"), "stays");

  fs::create_directories(kept_);
  // Noted before delivery empties the directory. The file must arrive under this same name, which
  // still tells when and from which session it came.
  const std::string name = Kept(undelivered_)[0];
  // A new keeper on the same directories, as a server's start would have.
  ApplicationKeeper(kept_, undelivered_, 10, true).DeliverKept();
  EXPECT_EQ(Kept(kept_), std::vector<std::string>{name});
  EXPECT_EQ(Read(kept_ + "/" + name), "kept\r\n");
  EXPECT_TRUE(Kept(undelivered_).empty());
}

// The limit is 2 an hour. Session s1 uses up both its own and the address's, so s2 is refused from
// "a" while "b" is free. At 121min the delivery of 61min is exactly an hour old and no longer
// counts.
TEST_F(Applications, AtMostSoManyAnHourFromASessionAndFromAnAddress) {
  using namespace std::chrono_literals;
  const auto t0 = ApplicationKeeper::Clock::now();
  ApplicationKeeper keeper(kept_, undelivered_, 2, true), proxied(kept_, undelivered_, 2, false);
  // Writes one application and collects it at the given time: d for delivered, r for refused, and
  // ? for neither, which no expectation matches. In both cases the file must be gone from the
  // home.
  const auto send = [&](ApplicationKeeper& k, const char* session, const char* address, auto at) {
    Write(home_ + "/AB-ART.APP", session);
    const Collection c = k.Collect(home_, session, address, t0 + at);
    EXPECT_TRUE(c.Clean());
    EXPECT_FALSE(fs::exists(home_ + "/AB-ART.APP")) << "a refused one is not left to be sent again";
    return c.delivered == 1 ? 'd' : c.refused == 1 ? 'r' : '?';
  };
  EXPECT_EQ(send(keeper, "s1", "a", 0min), 'd');
  EXPECT_EQ(send(keeper, "s1", "a", 1min), 'd');
  EXPECT_EQ(send(keeper, "s1", "a", 2min), 'r');   // the session's limit
  EXPECT_EQ(send(keeper, "s2", "a", 3min), 'r');   // the address's
  EXPECT_EQ(send(keeper, "s3", "b", 4min), 'd');   // another address
  EXPECT_EQ(send(keeper, "s1", "a", 61min), 'd');  // an hour on
  EXPECT_EQ(send(keeper, "s2", "a", 62min), 'd');  // the address's second of this hour
  EXPECT_EQ(send(keeper, "s4", "a", 63min), 'r');
  EXPECT_EQ(send(keeper, "s4", "a", 121min), 'd');
  // Behind a proxy only the session counts.
  EXPECT_EQ(send(proxied, "s1", "nginx", 0min), 'd');
  EXPECT_EQ(send(proxied, "s1", "nginx", 0min), 'd');
  // The third from this address within the hour, yet delivered, because s2 has sent nothing
  // before.
  EXPECT_EQ(send(proxied, "s2", "nginx", 0min), 'd');
  // Swept from a server gone, no reader waits: nothing is refused.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(send(keeper, "s1", "", 122min), 'd');
}

TEST_F(Applications, ADirectoryThatCannotBeReadIsNotAnEmptyOne) {
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  EXPECT_FALSE(keeper.Collect(root_ + "/gone", "s", "a").Clean());
  // Out of descriptors.
  Write(home_ + "/AB-ART.APP", "waits");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // Only the soft limit is lowered, so it can be raised again without privilege; 64 also keeps the
  // loop below short.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  // Opens files until the system refuses, so that Collect cannot get a descriptor to list the home
  // with.
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  const Collection c = keeper.Collect(home_, "s", "a");
  // Descriptors come back before anything is checked, since Read needs one itself.
  for (const int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(c.unreadable);
  EXPECT_FALSE(c.Clean());
  EXPECT_EQ(Read(home_ + "/AB-ART.APP"), "waits");
}

TEST_F(Applications, ASessionDirectoryThatCannotBeEmptiedNowIsTriedAgain) {
  // Has to be set before Start, which settles where the sessions' directories go; it is unset
  // right after, so later tests do not inherit it.
  setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
  fs::create_directories(root_ + "/tmp");
  boost::asio::io_context io;
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  SessionDirectories dirs(io, keeper);
  ASSERT_TRUE(dirs.Start());
  unsetenv("TMPDIR");
  const auto dir = dirs.Make("00000000000000bb");
  ASSERT_TRUE(dir);
  Write(dir->Home() + "/AB-ART.APP", "late");
  // A timer's wait seen once while there are descriptors: a sanitized
  // build checks a handler's type by reading files of its own the first time.
  boost::asio::steady_timer seen(io);
  seen.async_wait([](boost::system::error_code) {});
  seen.cancel();
  io.poll();
  // poll ran out of work and left the context stopped; without the restart, run_for below would
  // return at once and the retry would not run.
  io.restart();
  // Out of descriptors as the session ends: nothing is removed yet.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  // The home cannot be listed now, so Finish must leave the directory alone and try again from a
  // timer on io.
  dirs.Finish(*dir, "00000000000000bb", "a");
  for (const int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(Read(dir->Home() + "/AB-ART.APP"), "late");
  // A second on, with descriptors again: collected and removed.
  io.run_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(fs::exists(dir->root));
  ASSERT_EQ(Kept(kept_).size(), 1u);
  EXPECT_EQ(Read(kept_ + "/" + Kept(kept_)[0]), "late");
  dirs.Close();
}

TEST_F(Applications, AStartSweepsOnlyWhatServersNoLongerRunningLeft) {
  const std::string base = root_ + "/tmp";
  // A server killed: its lock free, an application left in a session.
  fs::create_directories(base + "/skwserve-1-AAAAAA/0123456789abcdef/home");
  Write(base + "/skwserve-1-AAAAAA/lock", "");
  Write(base + "/skwserve-1-AAAAAA/0123456789abcdef/home/AB-ART.APP", "left\r\n");
  // A server running: its lock held.
  fs::create_directories(base + "/skwserve-2-BBBBBB/fedcba9876543210/home");
  Write(base + "/skwserve-2-BBBBBB/lock", "");
  Write(base + "/skwserve-2-BBBBBB/fedcba9876543210/home/CD-ART.APP", "theirs");
  // Stays open to the end of the test, as closing it would release the lock and make this
  // directory look abandoned.
  const int running = open((base + "/skwserve-2-BBBBBB/lock").c_str(), O_RDWR);
  // flock belongs to the open file and not to the process, so the sweep's own open of this lock
  // conflicts with it even within one process.
  ASSERT_EQ(flock(running, LOCK_EX), 0);

  setenv("TMPDIR", base.c_str(), 1);
  boost::asio::io_context io;
  ApplicationKeeper keeper(kept_, undelivered_, 10, true);
  {
    SessionDirectories dirs(io, keeper);
    ASSERT_TRUE(dirs.Start());
    unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(base + "/skwserve-1-AAAAAA"));
    ASSERT_EQ(Kept(kept_).size(), 1u);
    EXPECT_EQ(Read(kept_ + "/" + Kept(kept_)[0]), "left\r\n");
    // Date, dash and time take 8 + 1 + 6 = 15 characters and cannot be foretold. The rest shows
    // that the session's id was taken from the name of its directory.
    EXPECT_EQ(Kept(kept_)[0].substr(15), "-0123456789abcdef-AB-ART.APP");
    EXPECT_EQ(Read(base + "/skwserve-2-BBBBBB/fedcba9876543210/home/CD-ART.APP"), "theirs");
    const auto own = Kept(base);
    ASSERT_EQ(own.size(), 2u);  // theirs and this server's own

    const auto dir = dirs.Make("00000000000000aa");
    ASSERT_TRUE(dir);
    Write(dir->Home() + "/EF-ART.APP", "last");
    dirs.Finish(*dir, "00000000000000aa", "a");
    EXPECT_FALSE(fs::exists(dir->root));
    EXPECT_EQ(Kept(kept_).size(), 2u);
    dirs.Close();
  }
  // Close removes this server's own directory, which leaves only the one whose lock is held.
  EXPECT_EQ(Kept(base), std::vector<std::string>{"skwserve-2-BBBBBB"});
  close(running);
}

// A rename cannot cross file systems, so here MoveApplication has to copy and then remove the
// source. The test needs /tmp, where the home is, and /dev/shm to be different devices, and is
// skipped otherwise.
TEST_F(Applications, AcrossFileSystemsByACopyThatIsWholeOrNothing) {
  struct stat tmp {
  }, shm{};
  if (stat("/tmp", &tmp) != 0 || stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  char pattern[] = "/dev/shm/skwserve-test-XXXXXX";
  const std::string other = mkdtemp(pattern);
  Write(home_ + "/AB-ART.APP", std::string(100000, 'x'));
  const std::string placed = MoveApplication(home_ + "/AB-ART.APP", other, "N-AB-ART.APP");
  EXPECT_EQ(placed, other + "/N-AB-ART.APP");
  EXPECT_EQ(Read(placed), std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(home_ + "/AB-ART.APP"));
  EXPECT_EQ(Kept(other), std::vector<std::string>{"N-AB-ART.APP"});  // no copy left half-named

  // A directory that cannot be written: the file stays where it was.
  Write(home_ + "/CD-ART.APP", "kept");
  chmod(other.c_str(), 0500);
  // Root is not held back by the mode bits, so the refusal can be seen only as another user.
  if (geteuid() != 0) {
    EXPECT_EQ(MoveApplication(home_ + "/CD-ART.APP", other, "N-CD-ART.APP"), "");
    EXPECT_EQ(Read(home_ + "/CD-ART.APP"), "kept");
    EXPECT_EQ(Kept(other), std::vector<std::string>{"N-AB-ART.APP"});
  }
  // Removing the files inside needs write permission on the directory. It lies outside root_, so
  // TearDown would not clear it away.
  chmod(other.c_str(), 0700);
  fs::remove_all(other);
}

// Load reads the folder once into a table and Find only looks names up there. Hidden names, links
// and directories are passed over without failing the load, while a folder without index.html is
// refused.
TEST_F(Applications, TheWebFolderServesItsOwnRegularFilesOnly) {
  Write(home_ + "/index.html", "<html><head><title>t</title></head></html>");
  Write(home_ + "/skarnweave.wasm", "wasm");
  Write(home_ + "/skarnweave.wasm.gz", "packed");
  Write(home_ + "/index.html.gz", "stale");
  Write(home_ + "/.hidden", "no");
  fs::create_symlink("/etc/passwd", home_ + "/passwd");
  fs::create_directory(home_ + "/inner");
  Write(home_ + "/inner/x.js", "no");
  std::string error;
  const std::optional<WebFolder> folder = WebFolder::Load(home_, error);
  ASSERT_TRUE(folder) << error;
  // The query is cut first, and the bare slash that remains stands for index.html.
  const FolderFile* page = folder->Find("/?v=1");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->bytes,
            "<html><head><title>t</title><meta name=\"skarnweave-applications\" content=\"/application\">\n"
            "</head></html>");
  EXPECT_EQ(page->gzipped, "") << "the marked page is not its old gzipped copy";
  // The same entry and not an equal copy, so the pointers are compared.
  EXPECT_EQ(folder->Find("/index.html"), page);
  const FolderFile* module = folder->Find("/skarnweave.wasm?v=abc");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->type, "application/wasm");
  EXPECT_EQ(module->gzipped, "packed");
  // Each is looked up as a plain name after its slash. The .gz file has no entry of its own, being
  // attached to the file it packs; %69 is not decoded; a target without the leading slash is
  // refused.
  for (const char* target : {"/.hidden", "/passwd", "/inner", "/inner/x.js", "/../home/index.html",
                             "index.html", "/skarnweave.wasm.gz", "/%69ndex.html"})
    EXPECT_EQ(folder->Find(target), nullptr) << target;
  EXPECT_EQ(WebFileType("skarnweave.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(WebFileType("ARTICLES.1"), "application/octet-stream");

  // An existing but empty folder fails for want of a page, whereas the last case fails because the
  // folder cannot be opened.
  EXPECT_FALSE(WebFolder::Load(kept_, error));
  EXPECT_NE(error.find("no index.html"), std::string::npos) << error;
  EXPECT_FALSE(WebFolder::Load(root_ + "/none", error));
}

}  // namespace
}  // namespace skw::serve
