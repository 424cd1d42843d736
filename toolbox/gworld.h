#pragma once
// Offscreen worlds (colour ports over top-down DIB sections in memory contexts) and CopyBits
// between worlds, window ports and Toolbox bit maps.
#include "toolbox/quickdraw.h"

// Depth from the format: 1, 8 and 16 as given, 'BGRA' and 'ABGR' 32, anything else the screen's.
// The colour table, device and flags are ignored.
PWML_API QDErr pwml_QTNewGWorld(GWorldPtr* out, uint32_t pixelFormat, const Rect* bounds,
                                CTabHandle colorTable, GDHandle device, GWorldFlags flags);
PWML_API QDErr pwml_NewGWorldFromHBITMAP(GWorldPtr* out, CTabHandle colorTable, GDHandle device,
                                         GWorldFlags flags, void* bitmap, void* dc);
PWML_API GWorldFlags pwml_UpdateGWorld(GWorldPtr* world, int16_t pixelDepth, const Rect* bounds,
                                       CTabHandle colorTable, GDHandle device, GWorldFlags flags);
PWML_API void pwml_DisposeGWorld(GWorldPtr world);
PWML_API void pwml_GetGWorld(CGrafPtr* port, GDHandle* device);
PWML_API void pwml_SetGWorld(CGrafPtr port, GDHandle device);
PWML_API PixMapHandle pwml_GetGWorldPixMap(GWorldPtr world);
PWML_API Boolean pwml_LockPixels(PixMapHandle pm);
PWML_API void pwml_UnlockPixels(PixMapHandle pm);

// Transfer modes: srcCopy is the inverting copy, srcOr masks, srcBic merges the inverted source,
// every other mode copies. The mask region is ignored.
PWML_API void pwml_CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect,
                            const Rect* dstRect, int16_t mode, RgnHandle mask);
