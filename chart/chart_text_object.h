#pragma once
// Chart text objects: kind 17 (drawn) and kind 78 (hidden: kept for the mouse-over display,
// never drawn or found). Their characters live in a measured text record in the keyed store of
// the list that holds the object (objects/chart_text_record.h); these are their message
// procedures and the operations that make and re-measure the records.
#include <cstdint>

#include "core/status.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

int16_t ChartTextObjectProc(int16_t message, GrafPtr port, void* data);
int16_t HiddenChartTextObjectProc(int16_t message, GrafPtr port, void* data);
// Kind 11, the fixed chart text of the 3D scatter symbols: its one character is the code in its
// style's word 8 (GetObjectTextMetrics measures it); it takes font, size and colour changes only.
int16_t FixedChartTextObjectProc(int16_t message, GrafPtr port, void* data);

// Gives record index of the list a new text record of text (zero-terminated UTF-16) under the
// next text id; the store status, or the measuring status (nothing stored) when measuring fails.
PWStatus SetObjectText(Handle list, const char16_t* text, int16_t index, uint16_t rotation);
// Re-measures the object's text, keeping a width of at least minimumWidth, under its own id. An
// empty text keeps its old measure. kStatusNotFound when the object has no text record.
PWStatus RebuildObjectText(Handle list, int16_t index, int32_t minimumWidth);

// Moves the text of the element at index of the chart's list by (dh, dv) in place: its bounds,
// geometry and origin (the point a turned text turns about), through its move message.
void OffsetElementText(GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv);

// The record flags the engine adds to the texts it makes while it builds a chart.
void SetChartTextExtraFlags(uint32_t flags);
uint32_t GetChartTextExtraFlags();

// The output's text writers: the PostScript and PDF text of an object, and the PDF painter's
// check of a text against its font (non-zero: no font need be noted). Until the output installs
// them nothing is written (the answer 0) and every font is noted.
struct ChartTextOutputProcs {
  int16_t (*postScript)(GrafPtr port, void* data) = nullptr;
  int16_t (*pdf)(GrafPtr port, void* data) = nullptr;
  int16_t (*pdfFontCheck)(GrafPtr port, void* data) = nullptr;
};
ChartTextOutputProcs SetChartTextOutputProcs(const ChartTextOutputProcs& procs);

// Registers the procedures for kinds 17, 78 and 11. Repeatable.
void InstallChartTextObjects();
