#pragma once
// A picture drawn with every colour it sets translated from a source to a destination ICC
// profile: for one drawing the colour port's bottleneck procedures are replaced, and each
// translates the port's colours and patterns before the standard procedure and puts them back
// after. The emulation's own picture drawing draws a picture's pixels directly, so a raster
// picture comes out unmatched; pixel maps are never translated. Main thread only; runs never nest.
#include <cstdint>

#include "platform/icm/icm.h"
#include "toolbox/pwml.h"

// The colour port a matched drawing goes to: the caller sets it (with the world made current)
// and puts the earlier one back. Null: the current world's port.
CGrafPtr SetCurrentColorPort(CGrafPtr port);
CGrafPtr CurrentColorPort();

// -50 when a profile is null (nothing drawn); 5 when no transform can be made (drawn with its
// colours as they are); else the run's first status, 0 on success. ticks (spent on pixel maps)
// and pixelCount (the summed areas of the bits procedure's source rectangles) are written when
// given, 0 unless the status is 0.
int16_t DrawMatchedPicture(Handle picture, pwicm::HPROFILE source, pwicm::HPROFILE destination,
                           const Rect* dest, uint32_t* ticks, uint32_t* pixelCount);

// What draws the picture inside a run; null puts pwml_DrawPicture back. Tests draw through the
// port's procedures with one of their own.
using MatchedPictureDrawer = void (*)(PicHandle picture, const Rect* dest);
void SetMatchedPictureDrawer(MatchedPictureDrawer drawer);
// Colours the last runs translated, for tests.
int32_t MatchedTranslationCount();
