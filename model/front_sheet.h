#pragma once
// What the data-sheet commands need of the current document and its front window, until the
// document model provides it: the document model (or a test) installs one table of services.
// Without one, no sheet is found and the commands do nothing.
#include <cstdint>

#include "toolbox/mactypes.h"

// The fields of a sheet entry of the document record that the data commands read.
struct SheetEntry {
  int16_t id = 0;
  uint16_t flags = 0;  // bit 0 and 0x40 are set and cleared by the data commands
  Handle dataLink = nullptr;
};

struct DocumentSheetServices {
  // The sheet of that id in the current document.
  bool (*findSheet)(int16_t sheetId, SheetEntry* entry);
  // The current sheet of the current document, shown by the front port of the data commands.
  bool (*getFrontSheet)(SheetEntry* entry);
  void (*setFrontSheetFlags)(uint16_t flags);
  void (*setDocDirty)(bool dirty);
  // Forgets the drawing-tool tracking of the front port's window.
  void (*clearToolTracking)();
  // Regenerates the charts of the front port whose data changed.
  void (*regenerateChangedCharts)(int32_t argument);
};

// The table stays the caller's; nil removes it.
void SetDocumentSheetServices(const DocumentSheetServices* services);

bool FindSheet(int16_t sheetId, SheetEntry* entry);
bool GetFrontSheet(SheetEntry* entry);
void SetFrontSheetFlags(uint16_t flags);
void SetFrontDocDirty(bool dirty);
void ClearFrontToolTracking();
void RegenerateChangedCharts(int32_t argument);
