#pragma once
// The output layer's side of the picture kinds: the PostScript road and its pass-through, the
// PostScript numbers, JPEG images on PDF pages, the paste staggering and the rasteriser of placed
// PDF files (Poppler, in the place of the platform converter).
#include <cstdint>

#include "toolbox/pwml.h"

namespace pwoutput {

// The first page of the PDF file as a TIFF file at 96 dpi, 24-bit colour; 0 when the image file
// was written, -1 when the PDF cannot be read, -2 when the page does not render, -3 when the
// image cannot be written.
int32_t RasterisePDFToImageFile(const char* pdfPath, const char* imagePath);

}  // namespace pwoutput

// A new selected placed PDF object of the PDF bytes, with the preview's bytes first when there is
// one: its size the first page's in points, its top-left at the point (pixels h, v) or centred in
// the window's visible area. 1 + its index; 0 when the bytes are no PDF Poppler can read or no
// record can be taken (the handles stay the caller's), or memory fails (alert 7; the preview is
// disposed, the PDF bytes stay the caller's).
int16_t NewPDFObject(GrafPtr port, Handle pdf, Handle preview, const Point* at);

// Installs the services of objects/kinds/picture_services.h.
void InstallPictureKindServices();
