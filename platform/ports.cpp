/*
 * Turns port accesses into reads and changes of the one shared Adapter. An index write selects a
 * DAC entry or a CRTC register, and the data accesses after it use that choice, so the index has
 * to go first. The DAC keeps separate indices and phases for reading and writing, so neither
 * sequence disturbs the other.
 */
#include "platform/ports.h"

#include "platform/adapter.h"

namespace skw {
namespace {

// Three data accesses make one entry (red, green, blue); the index then
// moves on and wraps from 255 to 0.
void StepDac(std::uint8_t& index, std::uint8_t& phase) {
  if (++phase == 3) {
    phase = 0;
    ++index;
  }
}

bool IsCrtcIndex(std::uint16_t port) { return port == 0x3D4 || port == 0x3B4; }
bool IsCrtcData(std::uint16_t port) { return port == 0x3D5 || port == 0x3B5; }

}  // namespace

void OutPort(std::uint16_t port, std::uint8_t value) {
  Adapter& a = TheAdapter();
  switch (port) {
    case kDacReadIndexPort:
      a.dacReadIndex = value;
      a.dacReadPhase = 0;
      break;
    case kDacWriteIndexPort:
      a.dacWriteIndex = value;
      a.dacWritePhase = 0;
      break;
    case kDacDataPort:
      // Index 2 in phase 1 gives 2 * 3 + 1 = 7, the green level of entry 2.
      a.dac[a.dacWriteIndex * 3 + a.dacWritePhase] = value & 0x3F;
      StepDac(a.dacWriteIndex, a.dacWritePhase);
      MarkChanged(a);
      break;
    default:
      if (IsCrtcIndex(port)) {
        a.crtcIndex = value & 0x1F;
      } else if (IsCrtcData(port)) {
        a.crtcRegisters[a.crtcIndex] = value;
        MarkChanged(a);
      }
      break;
  }
}

std::uint8_t InPort(std::uint16_t port) {
  Adapter& a = TheAdapter();
  if (port == kDacDataPort) {
    const std::uint8_t value = a.dac[a.dacReadIndex * 3 + a.dacReadPhase];
    StepDac(a.dacReadIndex, a.dacReadPhase);
    return value;
  }
  if (IsCrtcData(port)) return a.crtcRegisters[a.crtcIndex];
  return 0xFF;
}

}  // namespace skw
