// I/O ports of the emulated VGA: the DAC (colour registers) and the CRT
// controller, the two the programs program directly.
#pragma once

#include <cstdint>

namespace skw {

inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;

// Writes a byte to a port. The CRTC answers at its colour (3D4h/3D5h) and
// monochrome (3B4h/3B5h) addresses. Other ports are not wired and ignore it.
void OutPort(std::uint16_t port, std::uint8_t value);

// Reads a byte from a port; 0FFh from an unwired one, as an open bus reads.
std::uint8_t InPort(std::uint16_t port);

}  // namespace skw
