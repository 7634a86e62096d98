/*
 * Counts requests, changes and tones in the shared adapter, so that program and console agree
 * without a lock. A console calls Start before it reads the screen and hands the same Showing to
 * Done after drawing. Whatever arrives in between is newer and leaves Asked true.
 */
#include "console/present_state.h"

#include <algorithm>

#include "platform/futex.h"

namespace skw {

std::uint32_t AskForPresent(Adapter& a) {
  const std::uint32_t request = a.presentRequest.fetch_add(1) + 1;
  FutexWakeAll(a.presentRequest);
  return request;
}

bool ChangeUnshown(const Adapter& a) {
  return a.changeCount.load(std::memory_order_acquire) != a.shownChange.load();
}

void AskIfChanged(Adapter& a) {
  if (ChangeUnshown(a)) AskForPresent(a);
}

void AskForTone(Adapter& a, double hertz, double ms) {
  // Held in whole thousandths, rounded: 18.2 Hz is stored as 18200, a negative pitch as 0.
  a.toneMilliHertz.store(static_cast<std::uint32_t>(std::max(0.0, hertz) * 1000 + 0.5));
  a.toneMs.store(static_cast<std::uint32_t>(std::max(0.0, ms) + 0.5));
  // Raised last, so that a console seeing the new count finds the new pitch and length.
  a.toneCount.fetch_add(1);
}

PresentState::Showing PresentState::Start(const Adapter& a, double nowMs) {
  Showing showing;
  showing.request = a.presentRequest.load();
  showing.change = a.changeCount.load(std::memory_order_acquire);
  showing.phase = render::PhaseAt(nowMs);
  return showing;
}

bool PresentState::Asked(const Adapter& a) const {
  return a.presentRequest.load() != answered_ || ChangeUnshown(a);
}

bool PresentState::PhaseTurned(double nowMs) const {
  const render::Phase phase = render::PhaseAt(nowMs);
  return (blinks_ && phase.blinkOn != shownPhase_.blinkOn) ||
         (cursorBlinks_ && phase.cursorOn != shownPhase_.cursorOn);
}

double PresentState::UntilTurn(double nowMs) const {
  return blinks_ || cursorBlinks_ ? render::UntilNextPhase(nowMs, cursorBlinks_) : kForever;
}

void PresentState::Done(Adapter& a, const Showing& showing, bool blinks, bool cursorBlinks) {
  blinks_ = blinks;
  cursorBlinks_ = cursorBlinks;
  shownPhase_ = showing.phase;
  // Stored before presentDone, so that a program released by the answer already finds its change
  // shown.
  a.shownChange.store(showing.change);
  answered_ = showing.request;
  a.presentDone.store(showing.request);
  FutexWakeAll(a.presentDone);
}

std::optional<PresentState::Tone> PresentState::NewTone(const Adapter& a) {
  const std::uint32_t tones = a.toneCount.load();
  if (tones == tonesHeard_) return std::nullopt;
  // Jumps to the current count: from 2 to 5, three tones yield one.
  tonesHeard_ = tones;
  return Tone{a.toneMilliHertz.load() / 1000.0, static_cast<double>(a.toneMs.load())};
}

}  // namespace skw
