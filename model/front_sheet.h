#pragma once
// What the data-sheet commands need of the current document and its front window. The sheets and
// the dirty flag come from the current document record; a test may install a table of services
// in their place. Tool tracking is answered by the table only; chart regeneration by the table or
// the installed regenerator.
#include <cstdint>

#include "toolbox/mactypes.h"

// A copy of the fields of a sheet entry that the data commands read.
struct SheetSummary {
  int16_t id = 0;
  uint16_t flags = 0;  // bit 0 and 0x40 are set and cleared by the data commands
  Handle dataLink = nullptr;
};
// Bit 0 of a sheet's flags: its cells changed since its charts last heard of it.
inline constexpr uint16_t kSheetChangedFlag = 0x1;

struct DocumentSheetServices {
  // The sheet of that id in the current document.
  bool (*findSheet)(int16_t sheetId, SheetSummary* entry);
  // The current sheet of the current document, shown by the front port of the data commands.
  bool (*getFrontSheet)(SheetSummary* entry);
  void (*setFrontSheetFlags)(uint16_t flags);
  void (*setDocDirty)(bool dirty);
  // Forgets the drawing-tool tracking of the front port's window.
  void (*clearToolTracking)();
  // Regenerates the charts of the front port whose data changed.
  void (*regenerateChangedCharts)(int32_t argument);
};

// The program's own regeneration of changed charts, which the chart engine installs at start-up;
// a table's entry takes its place. Nil removes it.
using ChangedChartsRegenerator = void (*)(int32_t argument);
void SetChangedChartsRegenerator(ChangedChartsRegenerator regenerator);
bool ChangedChartsRegeneratorInstalled();

// The table stays the caller's; nil removes it.
void SetDocumentSheetServices(const DocumentSheetServices* services);
bool DocumentSheetServicesInstalled();  // false while the least form stands

bool FindSheet(int16_t sheetId, SheetSummary* entry);
bool GetFrontSheet(SheetSummary* entry);
void SetFrontSheetFlags(uint16_t flags);
void SetFrontDocDirty(bool dirty);
void ClearFrontToolTracking();
void RegenerateChangedCharts(int32_t argument);
