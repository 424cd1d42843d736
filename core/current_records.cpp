#include "core/current_records.h"

#include "platform/bytes.h"

namespace {
Handle gCurrentDoc = nullptr;
GrafPtr gCurrentCanvasPort = nullptr;
Handle gPrefs = nullptr;
Rect gLastRect{-1, -1, -1, -1};
bool gMetric = false;
}  // namespace

Handle GetCurrentDocRecord() { return gCurrentDoc; }

Handle SetCurrentDocRecord(Handle doc) {
  Handle old = gCurrentDoc;
  gCurrentDoc = doc;
  return old;
}

GrafPtr GetCurrentCanvasPort() { return gCurrentCanvasPort; }

GrafPtr SetCurrentCanvasPort(GrafPtr port) {
  GrafPtr old = gCurrentCanvasPort;
  gCurrentCanvasPort = port;
  return old;
}

Handle GetPrefsHandle() { return gPrefs; }

Handle SetPrefsHandle(Handle prefs) {
  Handle old = gPrefs;
  gPrefs = prefs;
  return old;
}

Rect* GetLastRect() { return &gLastRect; }

bool GetMetricDefault() { return gMetric; }
void SetMetricDefault(bool metric) { gMetric = metric; }

void ResetCurrentRecords() {
  gCurrentDoc = nullptr;
  gCurrentCanvasPort = nullptr;
  gPrefs = nullptr;
  gLastRect = Rect{-1, -1, -1, -1};
  gMetric = false;
}

uint32_t GetPrefsWord(int index) {
  if (!gPrefs || !*gPrefs || index < 0) return 0;
  if (pwml_GetHandleSize(gPrefs) < Size((index + 1) * 4)) return 0;
  return pwbytes::GetU32LE(*gPrefs + index * 4);
}
