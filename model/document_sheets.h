#pragma once
// The sheet list of the document of the current canvas (else of the current document), and the
// names its data links give. A test may install one table in their place; without one, sheet names
// come from the links' bridges.
#include <cstdint>

#include "core/status.h"
#include "model/front_sheet.h"
#include "toolbox/mactypes.h"

// Kind flag of a sheet entry that is not found by name.
inline constexpr uint16_t kSheetEntryHidden = 0x02;
// Size of a sheet-name buffer, in characters, terminator included.
inline constexpr int32_t kSheetNameChars = 260;

struct DocumentSheetList {
  // The number of sheet entries of the document of the current canvas.
  int16_t (*sheetCount)();
  // Entry index (from 0) of that list.
  bool (*sheetAt)(int16_t index, SheetSummary* entry);
  // The sheet's name as a NUL-terminated UTF-16 text within size characters; 0 on success.
  PWStatus (*sheetName)(Handle dataLink, char16_t* buffer, int32_t size);
};

// The table stays the caller's; nil removes it.
void SetDocumentSheetList(const DocumentSheetList* list);

int16_t CanvasSheetCount();
bool CanvasSheetAt(int16_t index, SheetSummary* entry);
// 2161 when the link has no bridge, 2151 for a link of another type.
PWStatus DataLinkGetSheetName(Handle link, char16_t* buffer, int32_t size);
