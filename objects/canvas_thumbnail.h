#pragma once
// Pictures of a canvas's objects: the library's thumbnails and a picture of the selection.
#include <cstdint>

#include "toolbox/pwml.h"

// The square thumbnail of the canvas's objects (all, or only the selected ones) at size x size
// pixels; nil when the extent cannot be taken or the picture cannot be imported.
PicHandle MakeCanvasThumbnailPicture(GrafPtr canvasPort, int16_t selectedOnly, int16_t size);
// A picture of the port's objects (all, or only the selected ones) as they draw at dpi pixels to
// the inch, the size of their extent; nil when the extent cannot be taken or the picture cannot
// be made. The caller kills it.
PicHandle PictureOfSelection(GrafPtr port, int16_t selectedOnly, int32_t dpi);
// Non-zero while a canvas thumbnail is drawn (the window's own geometry is used, unlike
// gThumbnailDrawing).
extern int16_t gCanvasThumbnailBusy;
