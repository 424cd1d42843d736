#pragma once
// Services of the core's Windows glue that copies of objects need: the copy of an embedded OLE
// item, still to be built (no OLE item can be copied: 0), and whether a port is a layout window,
// which the layouts install (without it no port is one).
#include <cstdint>

#include "toolbox/pwml.h"

using OleItemCopier = int16_t (*)(GrafPtr port, int16_t itemId, Handle destList, int16_t index);
void SetOleItemCopier(OleItemCopier copier);
bool OleItemCopierInstalled();  // false while the least form stands
// The id of the new item, 0 on failure.
int16_t CopyOleItem(GrafPtr port, int16_t itemId, Handle destList, int16_t index);

using LayoutWindowTest = bool (*)(GrafPtr port);
void SetLayoutWindowTest(LayoutWindowTest test);
bool LayoutWindowTestInstalled();  // false while the least form stands
bool IsLayoutWindowPort(GrafPtr port);
