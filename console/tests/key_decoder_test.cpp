// The key decoder: terminal bytes and their arrival times in, PC keys out.
#include <gtest/gtest.h>

#include "console/key_decoder.h"
#include "platform/key_buffer.h"

namespace skw {
namespace {

// Reading the bytes as unsigned char keeps codes above 127 positive in a failure message: the byte
// 0x82 prints as "130 ", not "-126 ".
std::string Show(const KeyCode& key) {
  std::string text;
  for (unsigned char c : key) text += std::to_string(c) + " ";
  return text;
}

// Decodes all bytes fed at time 0 and read at a time well past any deadline.
std::vector<KeyCode> DecodeAll(KeyDecoder& decoder, std::string_view bytes) {
  // An escape fed at 0 has outlived its 50 ms wait by the reads at 1000, so a lone one comes out
  // as a key instead of holding up the loop.
  decoder.Feed(bytes, 0);
  std::vector<KeyCode> keys;
  // An empty KeyCode means no key is ready and ends the loop, so bytes that are dropped leave no
  // entry in the result.
  for (KeyCode k = decoder.Next(1000); !k.empty(); k = decoder.Next(1000)) keys.push_back(k);
  return keys;
}

TEST(KeyDecoder, CommonTerminalSequencesBecomePcKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    KeyCode key;
  };
  // Each row is one whole key press. The rows with a modifier expect the plain key: ESC [ 1 ; 5 A
  // gives the same code 72 as ESC [ A. The extended codes aren't one run: F10 is 68, but F11 is
  // 133.
  const Case cases[] = {
      {"up, normal mode", "\x1b[A", ExtendedKey(72)},
      {"up, application mode", "\x1bOA", ExtendedKey(72)},
      {"down", "\x1b[B", ExtendedKey(80)},
      {"right, application", "\x1bOC", ExtendedKey(77)},
      {"left", "\x1b[D", ExtendedKey(75)},
      {"home xterm", "\x1b[H", ExtendedKey(71)},
      {"home application", "\x1bOH", ExtendedKey(71)},
      {"home vt220", "\x1b[1~", ExtendedKey(71)},
      {"home rxvt", "\x1b[7~", ExtendedKey(71)},
      {"end xterm", "\x1b[F", ExtendedKey(79)},
      {"end vt220", "\x1b[4~", ExtendedKey(79)},
      {"end rxvt", "\x1b[8~", ExtendedKey(79)},
      {"page up", "\x1b[5~", ExtendedKey(73)},
      {"page down", "\x1b[6~", ExtendedKey(81)},
      {"insert", "\x1b[2~", ExtendedKey(82)},
      {"delete", "\x1b[3~", ExtendedKey(83)},
      {"F1 ss3", "\x1bOP", ExtendedKey(59)},
      {"F2 ss3", "\x1bOQ", ExtendedKey(60)},
      {"F1 vt220", "\x1b[11~", ExtendedKey(59)},
      {"F1 linux console", "\x1b[[A", ExtendedKey(59)},
      {"F2 linux console", "\x1b[[B", ExtendedKey(60)},
      {"F5", "\x1b[15~", ExtendedKey(63)},
      {"F10", "\x1b[21~", ExtendedKey(68)},
      {"F11", "\x1b[23~", ExtendedKey(133)},
      {"F12", "\x1b[24~", ExtendedKey(134)},
      {"ctrl+up, xterm modifier", "\x1b[1;5A", ExtendedKey(72)},
      {"shift+F2, xterm modifier", "\x1b[1;2Q", ExtendedKey(60)},
      {"ctrl+page down", "\x1b[6;5~", ExtendedKey(81)},
      {"keypad enter", "\x1bOM", KeyCode(1, 13)},
      {"enter", "\r", KeyCode(1, 13)},
      {"backspace as DEL", "\x7f", KeyCode(1, 8)},
      {"backspace as BS", "\b", KeyCode(1, 8)},
      {"tab", "\t", KeyCode(1, 9)},
      {"letter", "P", KeyCode(1, 'P')},
      {"UTF-8 glyph with a code", "\xc3\xa9", KeyCode(1, static_cast<char>(0x82))},
  };
  for (const auto& c : cases) {
    // A fresh decoder for each row keeps bytes left over from one sequence out of the next.
    KeyDecoder decoder;
    const auto keys = DecodeAll(decoder, c.bytes);
    // This must stop the test rather than just record a failure, since keys[0] below doesn't exist
    // when nothing was decoded.
    ASSERT_EQ(keys.size(), 1u) << c.what;
    EXPECT_EQ(keys[0], c.key) << c.what << ": got " << Show(keys[0]);
  }
}

TEST(KeyDecoder, LoneEscapeWaitsFiftyMillisecondsForMore) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Next(120), "");
  // The deadline is an absolute time on the caller's clock: fed at 100 plus the wait of 50 gives
  // 150. Once the escape has been handed out, a negative value says nothing is waiting.
  EXPECT_EQ(decoder.Deadline(), 150);
  EXPECT_EQ(decoder.Next(151), "\x1b");
  EXPECT_LT(decoder.Deadline(), 0);
}

TEST(KeyDecoder, SequenceArrivingInPiecesWithinTheWaitIsOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  EXPECT_EQ(decoder.Next(10), "");
  decoder.Feed("[", 10);
  EXPECT_EQ(decoder.Next(20), "");
  decoder.Feed("A", 20);
  // The final byte completes the sequence, so the key is ready at the very time it was fed, with
  // no wait.
  EXPECT_EQ(decoder.Next(20), ExtendedKey(72));
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
  KeyDecoder decoder;
  // The first of the two escapes in a row is a key by itself; the second opens ESC O P, which is
  // F1.
  const auto keys = DecodeAll(decoder, "a\x1b[Bb\x1b\x1bOPz");
  const std::vector<KeyCode> expected = {"a", ExtendedKey(80), "b", "\x1b", ExtendedKey(59), "z"};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  KeyDecoder decoder;
  // A sequence runs to its final byte, here ~ and z, so its digits must not leak out as typed
  // keys.
  const auto keys = DecodeAll(decoder, "\x1b[99~x\x1b[200zy");
  const std::vector<KeyCode> expected = {"x", "y"};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, TerminfoStringsAreMatchedFirst) {
  // A terminal whose Home key sends an odd string of its own.
  KeyDecoder decoder({{"\x1b[z", ExtendedKey(71)}, {"\x1bOw", ExtendedKey(79)}});
  // Both strings open like ordinary sequences, with ESC [ and ESC O, yet must give the keys passed
  // to the constructor.
  const auto keys = DecodeAll(decoder, "\x1b[z\x1bOw");
  const std::vector<KeyCode> expected = {ExtendedKey(71), ExtendedKey(79)};
  EXPECT_EQ(keys, expected);
}

TEST(KeyDecoder, CharacterWithoutAPcCodeIsIgnored) {
  KeyDecoder decoder;
  const auto keys = DecodeAll(decoder, "\xe2\x82\xacq");  // the euro sign
  const std::vector<KeyCode> expected = {"q"};
  EXPECT_EQ(keys, expected);
}

// In a Latin-1 locale a character is its byte: e acute and u diaeresis are
// the PC's 130 and 129; a character the PC lacks and the C1 controls are no
// keys, and nothing waits for more.
TEST(KeyDecoder, Latin1CharactersAreTheirBytes) {
  KeyDecoder decoder({}, true);
  const auto keys = DecodeAll(decoder, "\xe9\xfc\xa4\x85q");
  const std::vector<KeyCode> expected = {CharacterKey(130), CharacterKey(129), "q"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(decoder.Deadline(), -1);
}

// Bytes that can never become a character are dropped as they arrive: the
// keys behind them come at once, not one escape wait per broken byte.
TEST(KeyDecoder, BrokenUtf8HoldsUpNothingBehindIt) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bytes no character starts with", "\xff\xfe\xc0\xf8q"},
      {"a lone continuation byte", "\x80\xbfq"},
      {"leads cut short by other leads", "\xe2\xe2\x82\xf0\xc3q"},
      {"a lead cut short by a plain key", "\xc3q"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    // Reading at the time of feeding leaves no room for a wait. In the third row E2 is cut short
    // by E2, then E2 82 by F0, F0 by C3, and C3 by q.
    EXPECT_EQ(decoder.Next(0), "q") << c.what;
    EXPECT_EQ(decoder.Deadline(), -1) << c.what;
  }
  // A lead whose character may still come waits, and is dropped once the
  // wait is over.
  KeyDecoder decoder;
  decoder.Feed("\xe2\x82", 0);
  EXPECT_EQ(decoder.Next(10), "");
  EXPECT_EQ(decoder.Next(kEscapeWaitMs + 1), "");
  // Next returned empty both before and after the wait, so only the deadline shows that the two
  // bytes are gone and no longer pending.
  EXPECT_EQ(decoder.Deadline(), -1);
}

// What a real xterm answers to the console's questions (DECRQSS, OSC 4,
// device attributes), with keys typed around and between the answers and
// an answer split across two reads: the keys come out in order, the answers
// whole and apart.
TEST(KeyDecoder, TheTerminalsAnswersAreSetAsideAndTheKeysAroundThemKept) {
  const std::string rendition = "\x1bP1$r0;38:2::1:2:3m\x1b\\";
  const std::string grey = "\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\";
  const std::string brown = "\x1b]4;3;rgb:cdcd/cdcd/0000\x07";
  const std::string attributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  const std::string all = "a" + rendition + "\x1b[A" + grey + "b" + brown + attributes + "c";
  const std::size_t split = all.find("e5e5/") + 2;
  KeyDecoder decoder;
  decoder.Feed(all.substr(0, split), 0);
  std::vector<KeyCode> keys;
  for (KeyCode k = decoder.Next(5); !k.empty(); k = decoder.Next(5)) keys.push_back(k);
  // Half an answer waits for the rest, longer than an Escape would.
  EXPECT_GE(decoder.Deadline(), kEscapeWaitMs * 2);
  decoder.Feed(all.substr(split), 100);
  for (KeyCode k = decoder.Next(100); !k.empty(); k = decoder.Next(100)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<KeyCode>{"a", ExtendedKey(72), "b", "c"}));
  EXPECT_EQ(decoder.TakeAnswers(), (std::vector<std::string>{rendition, grey, brown, attributes}));
  EXPECT_TRUE(decoder.TakeAnswers().empty());

  // Escape, then ] typed (no answer ever ends): once the wait for an answer
  // is over, the keys as typed.
  KeyDecoder typed;
  EXPECT_EQ(DecodeAll(typed, "\x1b]4x"), (std::vector<KeyCode>{"\x1b", "]", "4", "x"}));
  EXPECT_TRUE(typed.TakeAnswers().empty());
  // An answer broken by another sequence is none: the keys go on.
  KeyDecoder broken;
  EXPECT_EQ(DecodeAll(broken, "\x1bPab\x1b[B"),
            (std::vector<KeyCode>{"\x1b", "P", "a", "b", ExtendedKey(80)}));
}

}  // namespace
}  // namespace skw
