#pragma once
// The private scrap: what the program copied in its own form, beside the system clipboard. One
// for the process: a kind (0 empty), a handle and the routine that releases it.
#include <cstdint>

#include "toolbox/mactypes.h"

// Kinds of the private scrap.
inline constexpr int16_t kPrivateScrapNone = 0;
inline constexpr int16_t kPrivateScrapCellTable = 1;  // a cell table of pasted data

struct PrivateScrap;
// Releases the scrap's handle in place of disposing it.
using PrivateScrapDisposer = void (*)(PrivateScrap* scrap);

struct PrivateScrap {
  int16_t kind = kPrivateScrapNone;
  Handle handle = nullptr;
  PrivateScrapDisposer dispose = nullptr;
};

// Releases the scrap held (through its routine, else by disposing its handle) and keeps the new
// one, which is the scrap's from here on.
void SetPrivateScrap(int16_t kind, Handle handle, PrivateScrapDisposer dispose);
// Releases the private scrap and empties the system clipboard.
void ClearScrap();
const PrivateScrap& GetPrivateScrap();
