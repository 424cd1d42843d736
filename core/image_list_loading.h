#pragma once
// The core's image-list service: an image list made afresh from a bitmap resource (the load
// flags LR_* and LoadBitmapWithFlags are in platform/mfc/image_list.h).
#include "platform/mfc/image_list.h"
#include "platform/win32/types.h"

// Deletes what the list held and makes it again: images imageWidth wide and as high as the
// bitmap, device colour for bitmaps 237, 2869 and 5187 and 32-bit otherwise, masked, growing by
// 2, holding the bitmap's images (no mask colour). FALSE when the bitmap cannot be loaded or the
// list not made.
BOOL LoadImageList(CImageList* list, int imageWidth, UINT bitmapId, UINT loadFlags);
