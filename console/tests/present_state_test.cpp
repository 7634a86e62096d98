// The console's side of the present handshake as plain code, handed the
// time: a showing is due for a request, a change, or a turn of a blink clock
// that the last showing shows, and done answers the requests it covered.
#include "console/present_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/futex.h"

namespace skw {
namespace {

// The blink clock's first turn (16 frames of 70 Hz) and the cursor's (8).
constexpr double kBlinkTurn = 16000.0 / 70, kCursorTurn = 8000.0 / 70;

TEST(PresentState, DueForRequestsChangesAndTurnsOfWhatShows) {
  ASSERT_GE(CreateAdapter(), 0);
  Adapter& a = TheAdapter();
  PresentState state;
  auto show = [&](double now, bool blinks, bool cursorBlinks) {
    state.Done(a, PresentState::Start(a, now), blinks, cursorBlinks);
  };
  show(0, false, false);
  EXPECT_FALSE(state.Due(a, 0));
  EXPECT_TRUE(std::isinf(state.UntilTurn(0))) << "nothing turns: no time set";

  const std::uint32_t request = AskForPresent(a);
  EXPECT_TRUE(state.Asked(a));
  show(1, false, false);
  EXPECT_EQ(a.presentDone.load(), request) << "the request is answered";
  EXPECT_FALSE(state.Due(a, 1));

  AskIfChanged(a);
  EXPECT_EQ(a.presentRequest.load(), request) << "nothing changed: nothing asked";
  MarkChanged(a);
  EXPECT_TRUE(ChangeUnshown(a));
  AskIfChanged(a);
  EXPECT_EQ(a.presentRequest.load(), request + 1) << "a change unshown is asked for";
  EXPECT_TRUE(state.Due(a, 2));
  show(2, false, false);
  EXPECT_FALSE(ChangeUnshown(a));
  EXPECT_EQ(a.presentDone.load(), request + 1);
  EXPECT_FALSE(state.Due(a, kBlinkTurn + 1)) << "nothing blinks: the clocks' turns do not matter";

  const struct {
    bool blinks, cursorBlinks;
    double untilTurn;
    bool dueAtCursorTurn, dueAtBlinkTurn;
  } cases[] = {
      {true, false, kBlinkTurn, false, true},
      {false, true, kCursorTurn, true, false},
      {true, true, kCursorTurn, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "blinks " << c.blinks << ", cursor " << c.cursorBlinks);
    show(0, c.blinks, c.cursorBlinks);
    EXPECT_NEAR(state.UntilTurn(0), c.untilTurn, 1e-9);
    EXPECT_FALSE(state.Due(a, c.untilTurn - 1));
    EXPECT_EQ(state.PhaseTurned(kCursorTurn + 1), c.dueAtCursorTurn);
    EXPECT_EQ(state.PhaseTurned(kBlinkTurn + 1), c.dueAtBlinkTurn);
  }
}

TEST(PresentState, NewToneOnceEachTheNewest) {
  ASSERT_GE(CreateAdapter(), 0);
  Adapter& a = TheAdapter();
  PresentState state;
  EXPECT_FALSE(state.NewTone(a));
  AskForTone(a, 440, 110);
  AskForTone(a, 880.5, 109.85);
  const auto tone = state.NewTone(a);
  ASSERT_TRUE(tone);
  EXPECT_DOUBLE_EQ(tone->hertz, 880.5);
  EXPECT_DOUBLE_EQ(tone->ms, 110) << "to the nearest millisecond";
  EXPECT_FALSE(state.NewTone(a));
  AskForTone(a, -5, -1);
  const auto silence = state.NewTone(a);
  ASSERT_TRUE(silence) << "a tone of nothing is still asked for";
  EXPECT_EQ(silence->hertz, 0);
  EXPECT_EQ(silence->ms, 0);
}

}  // namespace
}  // namespace skw
