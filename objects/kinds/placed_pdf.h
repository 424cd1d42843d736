#pragma once
// Placed PDF objects (kind 75): a PDF file kept as bytes, drawn on the screen by rasterising it
// through temporary files on every draw. Nothing goes to PostScript.
#include <QString>
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint16_t kKindPlacedPDF = 75;

int16_t PDFObjectProc(int16_t message, GrafPtr port, void* data);
// The feedback pattern over the object's rectangle in feedback mode, else the object drawn as a
// rectangle object.
void DrawPDFObjectFallback(GrafPtr port, const ObjectRecord* object);
// The temporary files of the drawing: the PDF bytes and the raster image.
QString PlacedPDFTempPath();
QString PlacedPDFImagePath();
