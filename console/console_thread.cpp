#include "console/console_thread.h"

#include <signal.h>

#include <vector>

#include "platform/signal_sets.h"

namespace skw {

std::thread StartConsoleThread(std::function<void()> body) {
  return std::thread([body = std::move(body)] {
    TakeOnlyFaultSignals();
    // A stack the thread has already (a sanitizer's) serves as well, and is
    // its owner's to free when the thread ends.
    std::vector<char> faultStack(64 * 1024);
    stack_t ss{};
    const bool ours = sigaltstack(nullptr, &ss) == 0 && (ss.ss_flags & SS_DISABLE);
    if (ours) {
      ss.ss_flags = 0;
      ss.ss_sp = faultStack.data();
      ss.ss_size = faultStack.size();
      sigaltstack(&ss, nullptr);
    }
    body();
    if (ours) {
      ss.ss_flags = SS_DISABLE;
      sigaltstack(&ss, nullptr);
    }
  });
}

}  // namespace skw
