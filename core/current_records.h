#pragma once
// The core variables that the window glue and the bridges read: the current document record, the
// current canvas port, the preferences handle and the saved placement rectangle. They stand here
// until the record of core variables holds them; the names are the accessors it will keep.
#include "core/port_links.h"
#include "toolbox/pwml.h"

Handle GetCurrentDocRecord();
Handle SetCurrentDocRecord(Handle doc);  // returns the old record
GrafPtr GetCurrentCanvasPort();
GrafPtr SetCurrentCanvasPort(GrafPtr port);  // returns the old port
// The preferences record (872 bytes), nil when none was made.
Handle GetPrefsHandle();
Handle SetPrefsHandle(Handle prefs);  // returns the old handle
// The saved window rectangle; -1 on every side until set.
Rect* GetLastRect();
// Whether lengths default to metric units (the international record's metric byte or the
// system information record's two-byte flag).
bool GetMetricDefault();
void SetMetricDefault(bool metric);
// Back to the start values, for a fresh core.
void ResetCurrentRecords();

// The preferences word of an index (32-bit words from the start of the record); 0 without one.
uint32_t GetPrefsWord(int index);
