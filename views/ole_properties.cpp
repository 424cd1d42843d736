/*
 * Scales an OLE item's extent by a percentage and invalidates the item before and after the
 * change, so that both areas get repainted.
 */
#include "views/ole_properties.h"

#include "document/pw_cntr_item.h"
#include "platform/win32/muldiv.h"

BOOL OnApplyScale(CPWCntrItem* item, int scale, BOOL relativeToOriginal) {
  // 1.
  if (scale == kNoScale || !item) return TRUE;
  // 2.
  if (relativeToOriginal) item->ResetToNaturalSize();
  // 3.
  item->InvalidateItem();
  int extent[2] = {};
  item->GetItemExtent(extent);
  // MulDiv rounds to the nearest unit: an extent of 333 at 50 percent becomes 167.
  item->SetItemExtent(MulDiv(extent[0], scale, 100), MulDiv(extent[1], scale, 100));
  item->InvalidateItem();
  // 4.
  return TRUE;
}
