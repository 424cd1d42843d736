#pragma once
// The canvas's records of the page items: the item's 40-byte record and the compound file of its
// storage, to copy an OLE object of a page and to make an item from such a copy.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"

class CPWDoc;

// The record of the item with that id: of the current document's items first, then of any
// document's; nil when none has it. The caller owns the handle.
Handle MakeOleItemRecord(GrafPtr port, int16_t itemId);
// A new item of the current document (else of the only document) made from a record; its id,
// 0 when the record is damaged or no document takes it.
int16_t CreateOleItemFromRecordData(Handle record, GrafPtr port, int32_t placement, Handle list, int16_t index);
void InstallOleItemRecordProcs();
