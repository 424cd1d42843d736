/*
 * Rebuilds an image list from a bitmap resource; the old images are deleted first, so a failed
 * load or creation does not bring them back.
 */
#include "core/image_list_loading.h"

BOOL LoadImageList(CImageList* list, int imageWidth, UINT bitmapId, UINT loadFlags) {
  if (!list) return FALSE;
  list->DeleteImageList();
  const QImage bitmap = LoadBitmapWithFlags(bitmapId, loadFlags);
  if (bitmap.isNull()) return FALSE;
  const bool device = bitmapId == 237 || bitmapId == 2869 || bitmapId == 5187;
  if (!list->Create(imageWidth, bitmap.height(), (device ? ILC_COLORDDB : ILC_COLOR32) | ILC_MASK,
                    0, 2))
    return FALSE;
  list->Add(bitmap);
  return TRUE;
}
