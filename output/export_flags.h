#pragma once
// The process-wide export flags that the object renderers read while they draw: a raster export,
// an EPS export and a PDF export is running. Each is defined once, in the file that owns it.
#include <cstdint>

extern int16_t gRasterExporting;  // win_export.cpp
extern int16_t gPDFExporting;     // win_export.cpp
namespace pwoutput {
extern int16_t gPSExportingEPS;  // ps_styled_text.cpp
}
