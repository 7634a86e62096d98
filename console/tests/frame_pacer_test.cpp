// The console's frame pacing, on a clock of our own: when frames asked for
// at given times go out, and that no second of them holds more than 61 (the
// 60 of a second and the one a quiet spell lets go at once).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/frame_pacer.h"

namespace skw {
namespace {

constexpr double kFrame = kPacedFrameMs;

// Frames asked for at `asks` (ms, in order), each sent once its delay has
// passed; returns when each went out.
std::vector<double> SendTimes(const std::vector<double>& asks, double start = 0) {
  FramePacer pacer(start);
  std::vector<double> sent;
  double now = start;
  for (const double ask : asks) {
    now = std::max(now, ask);
    now += pacer.DelayBefore(now);
    pacer.Sent(now);
    sent.push_back(now);
  }
  return sent;
}

std::string Times(const std::vector<double>& ms) {
  std::string text;
  for (const double t : ms) text += std::to_string(t) + " ";
  return text;
}

TEST(FramePacerTest, TwoFramesAtOnceAfterQuietThenOneAFrame) {
  const struct {
    const char* name;
    std::vector<double> asks, sent;
    // clang-format off
  } cases[] = {
      {"the start's cleared screen and the first drawing go out at once", {0, 3}, {0, 3}},
      {"a third right after waits for a frame's worth", {0, 3, 4}, {0, 3, kFrame}},
      {"a fade asking every millisecond gets one a frame", {0, 1, 2, 3, 4},
       {0, 1, kFrame, 2 * kFrame, 3 * kFrame}},
      {"a key long after the last frame goes out at once", {0, 500}, {0, 500}},
      {"keys a frame apart are never held", {0, kFrame, 2 * kFrame, 3 * kFrame},
       {0, kFrame, 2 * kFrame, 3 * kFrame}},
      {"two quick keys after a quiet spell both go out at once", {0, 1000, 1002}, {0, 1000, 1002}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const std::vector<double> sent = SendTimes(c.asks);
    ASSERT_EQ(sent.size(), c.sent.size()) << c.name;
    for (std::size_t i = 0; i < sent.size(); ++i)
      EXPECT_NEAR(sent[i], c.sent[i], 1e-6) << c.name << ": " << Times(sent);
  }
}

TEST(FramePacerTest, NoSecondHoldsMoreThanSixtyFramesAndOne) {
  // Asked for as fast as can be, and in bursts with pauses between.
  for (const double step : {0.0, 0.5, 5.0, 16.0, 17.0, 40.0}) {
    std::vector<double> asks;
    for (double t = 0; t<5000; t += step> 0 ? step : 0.01) {
      asks.push_back(t);
      if (asks.size() > 2000) break;
    }
    const std::vector<double> sent = SendTimes(asks);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      std::size_t within = 0;
      for (std::size_t j = i; j < sent.size() && sent[j] < sent[i] + 1000 - 1e-9; ++j) ++within;
      ASSERT_LE(within, 61u) << "asked every " << step << " ms, from the frame at " << sent[i] << " ms";
    }
  }
}

}  // namespace
}  // namespace skw
