#include "platform/adapter.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace skw {
namespace {

constexpr std::uint32_t kMagic = 0x534B5733;  // "SKW3"

Adapter* gAdapter = nullptr;
int gAdapterFd = -1;

Adapter* MapAdapter(int fd) {
  void* p = mmap(nullptr, sizeof(Adapter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<Adapter*>(p);
}

}  // namespace

Adapter& TheAdapter() { return *gAdapter; }
int AdapterFd() { return gAdapterFd; }

int CreateAdapter() {
  // Not close-on-exec: the viewer the magazine starts maps the same adapter.
  int fd = memfd_create("skw-adapter", 0);
  if (fd < 0 || ftruncate(fd, sizeof(Adapter)) != 0) return -1;
  Adapter* a = MapAdapter(fd);
  if (!a) return -1;
  // A new memfd reads as zeros, which is the adapter at power-on: made
  // without clearing it, so that only the pages a program uses are given.
  new (a) Adapter;
  a->magic = kMagic;
  gAdapter = a;
  gAdapterFd = fd;
  return fd;
}

bool AttachAdapter(int fd) {
  struct stat st {};
  // The size is checked before mapping, because reading magic from a page past the end of a
  // shorter file would raise SIGBUS.
  if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != sizeof(Adapter)) return false;
  Adapter* a = MapAdapter(fd);
  if (!a || a->magic != kMagic) return false;
  gAdapter = a;
  gAdapterFd = fd;
  return true;
}

std::uint8_t BiosByte(int offset) { return gAdapter->bios[offset]; }
std::uint16_t BiosWord(int offset) {
  // Words lie low byte first, so 80 columns are stored as 50h, 00h; offset + 1 must stay within
  // the 256 bytes.
  return static_cast<std::uint16_t>(gAdapter->bios[offset] | (gAdapter->bios[offset + 1] << 8));
}
void SetBiosByte(int offset, std::uint8_t value) { gAdapter->bios[offset] = value; }
void SetBiosWord(int offset, std::uint16_t value) {
  gAdapter->bios[offset] = static_cast<std::uint8_t>(value);
  gAdapter->bios[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint8_t* VideoSegment(std::uint16_t segment) {
  if (segment == kColourSegment) return gAdapter->video;
  if (segment == kMonoSegment) return gAdapter->monoVideo;
  return nullptr;
}

}  // namespace skw
