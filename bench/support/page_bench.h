#pragma once
// What the page benchmarks share: a native window with a canvas's letter page, and the exporter
// set to write that page whole.
#include <cstdint>

#include "core/port_links.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "toolbox/pwml.h"

namespace pwbench {

// A 400 x 300 native window that answers every message as any window does.
inline HWND NewPlainWindow() {
  pwmessages::WindowSpec spec;
  spec.width = 400;
  spec.height = 300;
  spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
  return pwmessages::CreateNativeWindow(spec);
}

// Gives the port's window record an empty selection, the document and a letter page.
inline void PutLetterPage(GrafPtr port, Handle doc) {
  // Made before the record is read: the allocation may move it.
  const Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  w->selectionRecord = pwbytes::ToSlot(selection);
  w->docRecord = pwbytes::ToSlot(doc);
  w->pageHeight = 792 * 256;
  w->pageWidth = 612 * 256;
}

// Sets the exporter to write the canvas's whole letter page at dpi; answers its PNG component.
inline ComponentEntry* ExportWholePage(PWWinExport& exporter, CPWCanvasWin* canvas, uint32_t dpi) {
  exporter.setCanvas(canvas);
  exporter.BuildComponentList();
  QString filter;
  exporter.BuildFilterString(&filter);
  exporter.setSelectionKind(2);
  exporter.setResolution(Fixed(dpi << 16));
  return exporter.FindComponentForFileType(5);
}

}  // namespace pwbench
