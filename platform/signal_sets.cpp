/*
 * Adds the ending signals to the calling thread's mask; those already blocked stay blocked.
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

}  // namespace skw
