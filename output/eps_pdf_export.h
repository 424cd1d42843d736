#pragma once
// The entries that carry a canvas from the export road to the EPS and PDF file drivers: the
// export request, the bounds, the port's output state around the job, and the PDF font check.
// The drivers are reached through a dispatcher that tests may replace to record the messages.
#include <QString>
#include <cstdint>

#include "core/export_status.h"
#include "document/file_command.h"
#include "core/page_point_rect.h"
#include "output/ps_driver.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

namespace pwoutput {

// One per call, cleared first.
struct ExportRequest {
  FileControlRecord file;  // the drawing port's file, written through by the driver
  int16_t selectedOnly;
  int16_t useGivenBounds;
  int16_t psPicture;
  LRect bounds;
  Handle result;   // left by the driver, disposed after it ends
  Handle picture;  // the copy-as-PostScript-picture entry's only
};

// The preferences flag that has the drivers draw the canvas background.
inline constexpr uint32_t kPrefsWholeCanvas = 0x200;
inline constexpr uint32_t kPrefsPostScriptPicture = 0x10;
inline constexpr int32_t kPdfFontWarningString = 5100;
inline constexpr int16_t kExportErrorContext = kErrorContextGraphicsExport;

// The drivers the entries use; nil puts the EPS and PDF file drivers back. Returns the one
// replaced.
DriverProc SetEPSExportDriver(DriverProc proc);
DriverProc SetPDFExportDriver(DriverProc proc);

// The program's main frame window; 0 while there is none.
HWND ExportMainWindow();

// The request for the path (UTF-8 file name after the last '/'), the port and the flags.
bool FillExportRequest(ExportRequest* request, GrafPtr port, const QString& path, const LRect& bounds,
                       bool selectedOnly, bool wholeCanvas);

// 1 done, 0 failed or nothing to export.
int16_t ExportEPS(GrafPtr port, ExportRequest* request, int16_t reserved, int16_t wholeCanvas);
// 1 done (a Cancel in the font check included), 0 failed or nothing to export.
int16_t ExportPDF(GrafPtr port, ExportRequest* request, int16_t wholeCanvas);
// Nothing is made; always 1.
int16_t CopyAsPostScriptPicture(int32_t argument, ExportRequest* request);

// The face names of the driver's font entries (8 bytes each: number, style, 4 more), the
// system's symbol font left out, " Bold", " Italic" or " Bold Italic" added, sorted, each once
// and each followed by "\r".
QString PdfFontListText(Handle fontList);

// The status of the last entry's job (0 done, -128 a Cancel in the font check).
int32_t LastExportJobStatus();

}  // namespace pwoutput
