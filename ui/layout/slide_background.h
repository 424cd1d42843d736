#pragma once
// Slide backgrounds: the window procedure of background windows (kind 1) and the drawing of a
// slide's background and second background, repeated on every page tile the slide's canvas spans.
#include <cstdint>

#include "toolbox/pwml.h"

// Document display flags read here.
inline constexpr uint32_t kDocHidesBackgrounds = 0x04;
inline constexpr uint32_t kDocHidesSecondBackgrounds = 0x20;
// Preferences flag: output (export, metafile, printing) includes the backgrounds.
inline constexpr uint32_t kPrefsOutputBackgrounds = 0x200;
// Tile counts outside 1 to this become this.
inline constexpr int16_t kMaxBackgroundTiles = 10;

int32_t BackgroundWindowProc(int16_t message, GrafPtr port, void* data);
// first 1 the background, 0 the second background; 1 done or nothing to draw, 0 when a tile's
// drawing stopped.
int16_t DrawTiledBackground(GrafPtr port, int16_t first);
// Non-zero when the drawing stopped.
int16_t DrawBackgroundTile(Handle drawing, GrafPtr port, int32_t v, int32_t h);

// Puts the background window procedure in the background slot of the standard procedures and
// the tiled drawing in front of the slide's own objects.
void InstallSlideBackgrounds();
