// GETSER: the disk services of the main program. The disk-check gag reads the
// label, serial number and space figures of drive C: through them; the file
// copy of the viewer launch is in disk/file_copy.h.
//
// They answer as DOS 7.10 on a PC with a single hard disk, C:. Drive C: is the
// file system that holds "/", or the directory named by SKW_DRIVE_C. Nothing
// here ever writes.
//
// No routine stops the program or prints: failures come back as DOS error
// numbers (2 file not found, 15 invalid drive, 18 no more files, 19 write
// protected, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skw {

// The serial number of a drive as DOS prints it, "1A2B-003C"; "0000-0000" when
// it cannot be read, "" under a DOS older than 4. Only the first character of
// `drive` counts; "" is the current drive.
std::string GetVolumeSerial(const std::string& drive);

// The 32-bit serial number of drive `drive` (0 current, 1 A:, 2 B:, 3 C:, ...),
// 0 on any error.
std::int32_t GetMediaSerial(std::int16_t drive);

void GetDosVersion(std::int16_t& major, std::int16_t& minor);

// The figures of the DOS free-space call. On an invalid or unreadable drive
// `sectorsPerCluster` is -1 and the other outputs are 0.
void GetDiskFreeInfo(const std::string& drive, std::int32_t& availableClusters, std::int32_t& totalClusters,
                     std::int16_t& bytesPerSector, std::int16_t& sectorsPerCluster);

// Free bytes of a drive, -1 on an invalid or unreadable drive.
std::int32_t GetFreeBytes(const std::string& drive);

// The volume label of a drive, upper-case, written into the first `length`
// characters of `buffer` (which keeps its size). `error` is 0 when a label was
// found, 18 when the drive has none (buffer untouched), -1 when the buffer holds
// fewer than 11 characters (nothing copied), or another DOS error number.
void GetVolumeLabel(const std::string& drive, std::string& buffer, std::int16_t& length, std::int16_t& error);

// The pieces above that need no disk.

// "XXXX-XXXX": eight upper-case hex digits with leading zeros, in two groups.
std::string FormatVolumeSerial(std::uint32_t serial);

// The serial number hidden in a file-system UUID: its first eight hex digits,
// hyphens skipped ("1a2b003c-..." and FAT's "1A2B-003C" both give 1A2B003Ch).
// False when the UUID has fewer than eight.
bool SerialFromUuid(std::string_view uuid, std::uint32_t& serial);

// A label as DOS's find-first reports it: in code page 437, upper-case, at most
// 11 characters, with a dot after the eighth when longer ("ABCDEFGH.IJ").
std::string DosLabelEntry(std::string_view label);

// Copies a found label entry into `buffer` as DOS's label routine does: the ninth
// character (the dot) skipped, at most 12 read and 11 copied. A buffer shorter
// than 11 characters gets nothing, with error -1 and length 0.
void CopyLabelEntry(std::string_view entry, std::string& buffer, std::int16_t& length, std::int16_t& error);

}  // namespace skw
