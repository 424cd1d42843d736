#pragma once
// The window procedure of library windows: the port the library list control draws into. The
// window record holds the library record (header and templates) where drawing windows hold their
// object list. Item rectangles are never worked out (the list control hit-tests itself), so a
// click (message 16) is ignored.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

// What message 44 fills.
struct WindowFileInfo {
  uint32_t creator = 0;
  uint32_t fileKind = 0;
  uint32_t documentKind = 0;
  int16_t version = 0;
  uint32_t type = 0;
};

inline constexpr int16_t kLibraryMsgFileType = 44;
inline constexpr int16_t kLibraryMsgDelete = 48;  // data: the int16_t index
inline constexpr int16_t kLibraryMsgScrollRect = 62;
inline constexpr int16_t kLibraryMsgMousePosition = 89;

int32_t LibraryWindowProc(int16_t message, GrafPtr port, void* data);
// Moves the template at from to to (one place earlier when moving down) and invalidates the port.
void MoveLibraryWindowItem(GrafPtr port, int16_t from, int16_t to);
// Fills the library slot of the standard window procedures.
void InstallLibraryWindowProc();
