#pragma once
// A page's OLE item as the document binds it to its object, until the page items are built.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"

inline constexpr int32_t kOleObjItemSize = 40;
inline constexpr int32_t kOleObjItemNumber = 22;  // i16

class PWPageItemSeam {
 public:
  virtual ~PWPageItemSeam() = default;
  // The item's placement record gets the page's port, page number, list and object index.
  virtual void Place(GrafPtr port, int16_t page, Handle objectList, int16_t objectIndex) = 0;
  // The item joins the window that owns the port.
  virtual void AttachToPortWindow(GrafPtr port) = 0;
  // The item's 40-byte record (its number at kOleObjItemNumber).
  virtual void GetRecord(uint8_t record[kOleObjItemSize]) = 0;
};
