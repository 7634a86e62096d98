#include "platform/keyboard.h"

#include "platform/adapter.h"
#include "platform/pc.h"

namespace skw {
namespace {

// Whether the last read found the buffer empty, and the activity count then.
bool gLastReadEmpty = false;
std::uint32_t gActivityAtEmptyRead = 0;

}  // namespace

KeyCode ReadKey() {
  KeyCode key;
  if (PopKey(key)) {
    gLastReadEmpty = false;
    return key;
  }
  Adapter& a = TheAdapter();
  if (gLastReadEmpty && a.activity.load(std::memory_order_relaxed) == gActivityAtEmptyRead) {
    if (!ThePcConsole().AwaitKey()) EndPc(3);
    if (PopKey(key)) {
      gLastReadEmpty = false;
      return key;
    }
  }
  gLastReadEmpty = true;
  gActivityAtEmptyRead = a.activity.load(std::memory_order_relaxed);
  return key;
}

void FlushKeyboard() {
  MarkActivity(TheAdapter());
  DropKeys();
}

}  // namespace skw
