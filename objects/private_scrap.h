#pragma once
// The private scrap: what the program copied in its own form, beside the system clipboard. One
// for the process: a kind (0 empty), a handle and the routine that releases it. Also the list of
// the chart elements the user picked, which a format change goes to, and the options dialog a
// double-click on a chart element opens.
#include <cstdint>

#include "toolbox/pwml.h"

// Kinds of the private scrap.
inline constexpr int16_t kPrivateScrapNone = 0;
inline constexpr int16_t kPrivateScrapCellTable = 1;  // a cell table of pasted data
inline constexpr int16_t kPrivateScrapObjectList = 3;  // copied objects, with their document

// What GetScrapKind answers for the system clipboard.
inline constexpr int16_t kScrapKindText = 2;
inline constexpr int16_t kScrapKindPicture = 4;

struct PrivateScrap;
// Releases the scrap's handle in place of disposing it.
using PrivateScrapDisposer = void (*)(PrivateScrap* scrap);

struct PrivateScrap {
  int16_t kind = kPrivateScrapNone;
  Handle handle = nullptr;
  PrivateScrapDisposer dispose = nullptr;
  Handle document = nullptr;  // the DocRecord the objects were copied from; never dereferenced here
};

// Releases the scrap held (through its routine, else by disposing its handle) and keeps the new
// one, which is the scrap's from here on.
void SetPrivateScrap(int16_t kind, Handle handle, PrivateScrapDisposer dispose, Handle document = nullptr);
// Releases the private scrap and empties the system clipboard.
void ClearScrap();
const PrivateScrap& GetPrivateScrap();
// The private scrap's kind when one is held, else what the system clipboard holds: text, a
// picture or nothing (0).
int16_t GetScrapKind();

// ---- the picked chart elements ----
// One handle: a count (i16), a flag word (i16), then 8-byte entries, each the element's key
// (part, sub and subsub ids) and 2 zero bytes. It never shrinks below 12 bytes.
inline constexpr int32_t kPickedListMinSize = 12;
inline constexpr int32_t kPickedHeaderSize = 4;
inline constexpr int32_t kPickedEntrySize = 8;
// The list made when needed and emptied; nil when memory runs out.
Handle ResetPickedElements();
// Adds the key of the list's record (a new list first when reset is set) unless an entry has
// it; the entry's number, or a negative Memory Manager error.
int16_t AddPickedElement(Handle list, int16_t index, int16_t reset);
// Nil before first use.
Handle GetPickedElements();
int16_t PickedElementCount();
// Forgets the list, disposing of it first when asked (a Memory Manager started afresh has
// already taken it back).
void ForgetPickedElements(bool dispose);

// The options dialog of the element at index of the list (a chart's sub-list) on the port: 1
// when a dialog was chosen, else 0.
int16_t OpenElementDialog(GrafPtr port, Handle list, int16_t index);
