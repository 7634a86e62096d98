/*
 * Both functions change the calling thread's mask alone: the first adds signals to it, the second
 * replaces it whole.
 */
#include "platform/signal_sets.h"

#include <pthread.h>

namespace skw {

void HoldEndingSignals(sigset_t* previous) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, previous);
}

void TakeOnlyFaultSignals() {
  sigset_t others;
  sigfillset(&others);
  for (int sig : kFaultSignals) sigdelset(&others, sig);
  // SIG_SETMASK also lets through faults that were blocked before.
  pthread_sigmask(SIG_SETMASK, &others, nullptr);
}

}  // namespace skw
