#pragma once
// The hit-test port: a 15 x 15 offscreen world of 32-bit pixels whose port, with the canvas port
// extension and a window record, the object engine draws into to find what lies under a point.
#include "toolbox/pwml.h"

inline constexpr int16_t kHitPortSize = 15;
inline constexpr uint32_t kPixelFormatBGRA = 0x42475241;  // 'BGRA'

// Makes the port once; nothing when it exists.
void CreateHitPort();
// Disposes the window record, the locked port handle and the world, and clears all three.
void DisposeHitPort();
// The port, nil before CreateHitPort (or when the world could not be made).
GrafPtr GetHitPort();
GWorldPtr GetHitPortWorld();
