// Paces the frames the terminal console sends: no more than 60 a second,
// by a bucket that holds two. After a quiet spell two frames go out at once
// (at start the cleared screen and the first one a program draws on it; a
// key's change right after another), then one a frame, so that a fade or a
// growing box still shows every step. It knows nothing of clocks or
// terminals: it is handed the time.
#pragma once

#include <algorithm>

#include "platform/pc_timing.h"

namespace skw {

class FramePacer {
 public:
  static constexpr double kBurst = 2;

  explicit FramePacer(double nowMs) : countedAt_(nowMs) {}

  // How long to wait at `nowMs` before the next frame may go out.
  double DelayBefore(double nowMs) {
    Count(nowMs);
    return frames_ < 1 ? (1 - frames_) * kPacedFrameMs : 0;
  }
  // A frame went out at `nowMs`. A render that sent nothing is no frame.
  void Sent(double nowMs) {
    Count(nowMs);
    frames_ = std::max(frames_ - 1, 0.0);
  }

 private:
  void Count(double nowMs) {
    frames_ = std::min(kBurst, frames_ + (nowMs - countedAt_) / kPacedFrameMs);
    countedAt_ = std::max(countedAt_, nowMs);
  }

  double frames_ = kBurst;  // frames that may go out now
  double countedAt_;
};

}  // namespace skw
