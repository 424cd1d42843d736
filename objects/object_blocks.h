#pragma once
// An object list and every handle hanging off it (nested groups, attached lists, header stores,
// object data, embedded items) as one handle of length-prefixed blocks: what libraries, old
// documents, layouts and the clipboard store. Slot values inside the stored records only tell
// that a block follows; the reader makes the handles afresh.
#include <cstdint>

#include "core/fill_handle.h"
#include "toolbox/pwml.h"

inline constexpr int32_t kObjectBlockLengthBytes = 4;
inline constexpr int32_t kObjectBlockMinStream = 28;  // one length and an empty list header
inline constexpr uint16_t kKindCommonText = 102;
inline constexpr int16_t kStoredSymbolFont = -3;

// What the stream asks of the layers above: the byte-order service of stored records, the
// restoring of kinds and procedures after a read, and the exchange of the symbol font's number
// in styled texts. Installed at start-up; without them a foreign stream is refused, a read list
// keeps its stored procedures and texts keep their font numbers.
struct ObjectBlockServices {
  int16_t (*byteOrder)(int16_t selector, Handle handle, void* extra, int32_t count, int16_t version) = nullptr;
  // 1 when the list's links, kinds and procedures are sound again.
  int16_t (*restoreObjectProcs)(Handle list) = nullptr;
  // A new flattened text with the symbol font stored as -3 (toStored) or -3 given the symbol
  // font's number; nil leaves the text as it is.
  Handle (*exchangeSymbolFont)(Handle flattened, bool toStored) = nullptr;
};
// The table stays the caller's; nil removes it.
void SetObjectBlockServices(const ObjectBlockServices* services);
// The installed table (an empty one when none is).
const ObjectBlockServices* GetObjectBlockServices();

// Appends the blocks of the list; 1 done, 0 when an append failed or an embedded item has no
// record. Marks the list with this machine's byte order and stores texts' symbol font as -3.
int16_t WriteObjectListBlocks(Handle list, FillHandleControl* fill);
// A new list from the front of the stream, every block taken being removed from it; nil for a
// short, truncated or inconsistent stream (nothing made is kept). Every object comes back
// unselected.
Handle ReadObjectListBlocks(Handle stream, GrafPtr port, int32_t placement);
// The first block of the stream as a new handle, the stream shortened by it; nil when the length
// does not fit the bytes held or memory fails (the stream is then unchanged).
Handle TakeHandleBlock(Handle stream, bool swapped);
// A stream of a copy of the (selected) objects; nil on failure.
Handle FlattenObjectListCopy(GrafPtr port, Handle list, bool selectedOnly, int16_t copyFlags);
void TagSymbolFontInTexts(Handle list);
