#pragma once
// Metafile bits kept in a handle (a metafile object's data, an EPS file's preview) played into a
// rectangle of a port.
#include <cstdint>

#include <QImage>

#include "toolbox/pwml.h"

// Plays the first size bytes of the handle into the local rectangle on the port's current output
// device context: enhanced bits with their frame mapped onto the rectangle, Windows-metafile bits
// in the anisotropic mapping mode with the rectangle's width and height as the viewport's extents
// (a placeable header is skipped). Bits that make no metafile draw nothing. True when played.
bool PlayMetafileBits(GrafPtr port, Handle bits, int32_t size, const Rect* local, bool enhanced);
// The same bits played over white into an image of the size given, their picture filling it, as
// the outputs that cannot play a metafile place it; null when they make no metafile.
QImage MetafileBitsImage(Handle bits, int32_t size, bool enhanced, int width, int height);
// True when the bytes begin with an enhanced-metafile header.
bool IsEnhancedMetafileBits(const void* bytes, size_t size);
