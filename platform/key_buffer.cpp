/*
 * Passes keys from one writer to one reader through a ring in the shared adapter, without a lock.
 * keyTail counts the keys put in, keyHead those taken or dropped; their difference is the number
 * waiting. PushKey moves only the tail, PopKey and DropKeys only the head, so each loads its own
 * count relaxed.
 */
#include "platform/key_buffer.h"

#include "platform/adapter.h"
#include "platform/futex.h"

namespace skw {
namespace {
constexpr std::uint32_t kSlots = kKeyBufferKeys + 1;
}  // namespace

// The cast keeps bytes from 80h up positive, so none is mistaken for -1.
int KeyValue(std::string_view key) { return key.empty() ? -1 : static_cast<unsigned char>(key.back()); }

KeyCode CharacterKey(int code) { return KeyCode(1, static_cast<char>(code)); }

KeyCode ExtendedKey(int scanCode) { return KeyCode{'\0', static_cast<char>(scanCode)}; }

bool PushKey(std::string_view key) {
  if (key.empty() || key.size() > 2) return false;
  Adapter& a = TheAdapter();
  const std::uint32_t tail = a.keyTail.load(std::memory_order_relaxed);
  // Unsigned subtraction stays right when the counts wrap: tail 2 less head FFFFFFFFh is 3 keys.
  if (tail - a.keyHead.load(std::memory_order_acquire) >= kKeyBufferKeys) return false;
  KeySlot& slot = a.keys[tail % kSlots];
  slot.length = static_cast<std::uint8_t>(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) slot.bytes[i] = static_cast<std::uint8_t>(key[i]);
  // Stored after the slot is filled, with release: a reader that sees the new count also sees the
  // whole key.
  a.keyTail.store(tail + 1, std::memory_order_release);
  FutexWakeAll(a.keyTail);
  return true;
}

bool PopKey(KeyCode& key) {
  Adapter& a = TheAdapter();
  const std::uint32_t head = a.keyHead.load(std::memory_order_relaxed);
  if (head == a.keyTail.load(std::memory_order_acquire)) return false;
  const KeySlot& slot = a.keys[head % kSlots];
  key.assign(reinterpret_cast<const char*>(slot.bytes), slot.length);
  a.keyHead.store(head + 1, std::memory_order_release);
  // A console holding keys back waits for the room.
  FutexWakeAll(a.keyHead);
  return true;
}

bool KeyWaiting() {
  const Adapter& a = TheAdapter();
  return a.keyHead.load(std::memory_order_relaxed) != a.keyTail.load(std::memory_order_acquire);
}

void DropKeys() {
  Adapter& a = TheAdapter();
  a.keyFlushes.fetch_add(1);
  a.keyHead.store(a.keyTail.load(std::memory_order_acquire), std::memory_order_release);
  FutexWakeAll(a.keyHead);
}

}  // namespace skw
