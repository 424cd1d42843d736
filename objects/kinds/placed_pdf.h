#pragma once
// Placed PDF objects (kind 75): a PDF file kept as bytes, drawn on the screen from a picture of
// its first page rendered in memory, kept per object and zoom so that a repaint renders nothing.
// Nothing goes to PostScript.
#include <QImage>
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint16_t kKindPlacedPDF = 75;

int16_t PDFObjectProc(int16_t message, GrafPtr port, void* data);
// The feedback pattern over the object's rectangle in feedback mode, else the object drawn as a
// rectangle object.
void DrawPdfPlaceholder(GrafPtr port, const ObjectRecord* object);
// The picture of the first page of the object's PDF bytes at 96 dpi times the zoom, from the
// last one kept for that object and zoom when its bytes are the same; a null image when the
// bytes do not render.
QImage PlacedPDFImage(const ObjectRecord* object, const uint8_t* bytes, int32_t size, double zoom);
// Forgets every kept picture; how many renders ran since the last call.
int32_t ResetPlacedPDFImages();
