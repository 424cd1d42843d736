#pragma once
// The output layer's side of the picture kinds: the PostScript road and its pass-through, the
// PostScript numbers, JPEG images on PDF pages, the paste staggering and the rasteriser of placed
// PDF files (Poppler, in the place of the platform converter).
#include <QImage>
#include <cstdint>

#include "core/page_point_rect.h"

#include "toolbox/pwml.h"

namespace pwoutput {

// The first page of the PDF bytes at the resolution (dots per inch), opaque 24-bit colour with
// that resolution recorded; 0 and the image, -1 when the bytes are no PDF that can be read, -2
// when the page does not render.
int32_t RenderPDFPage(const uint8_t* bytes, int32_t size, double dpi, QImage* out);

}  // namespace pwoutput

// What the import hands over of a PDF file: the handle of its bytes, their length, and the frame
// of its first media box in page units, twice (frame and bounds).
struct PdfImportRecord {
  Handle data = nullptr;
  int32_t length = 0;
  LRect frame{};
  LRect bounds{};
};

// The one maker of placed PDF objects. It owns both handles from the call on: on failure each is
// disposed once; after an append to the prefix the file's handle is disposed; callers never
// dispose them. With a prefix, the file's bytes follow it in the object's data. A new object takes
// the frame's size at position (points, v then h) or centred in the window's visible area, and is
// selected; with a placeholder named (PlaceholderFillIndex), that object takes the data and the
// import's frame as its bounds and keeps its geometry. 1 when placed; 0 after alert 7 when the
// append fails or no record is free, or for a nil port or record.
int16_t PlacePdfObject(GrafPtr port, const PdfImportRecord* record, Handle prefix, const Point* position);

// A placed PDF object of the PDF bytes, its frame the first page's size in points, through
// PlacePdfObject (which then owns both handles). 1 + the object's index; 0 when the bytes are no
// PDF that can be read (the handles stay the caller's) or the placing failed (both disposed).
int16_t NewPDFObject(GrafPtr port, Handle pdf, Handle preview, const Point* at);

// Installs the services of objects/kinds/picture_services.h.
void InstallPictureKindServices();
