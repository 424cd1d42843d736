#pragma once
// The properties dialog of an OLE item on a page is the system's OLE dialog, which Linux does not
// have: the command that opens it answers unavailable. Its one change to the system's dialog, how
// a chosen scale reaches the item, is kept.
#include "platform/win32/types.h"

class CPWCntrItem;

inline constexpr UINT kCmdOleItemProperties = 32892;
inline constexpr int kNoScale = -1;

// Scales the item's extent by scale percent (from its natural size when relativeToOriginal);
// -1 changes nothing. TRUE.
BOOL OnApplyScale(CPWCntrItem* item, int scale, BOOL relativeToOriginal);
