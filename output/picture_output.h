#pragma once
// The output layer's side of the picture kinds: the PostScript road and its pass-through, the
// PostScript numbers, JPEG images on PDF pages, the paste staggering and the rasteriser of placed
// PDF files (Poppler, in the place of the platform converter).
#include <cstdint>

namespace pwoutput {

// The first page of the PDF file as a TIFF file at 96 dpi, 24-bit colour; 0 when the image file
// was written, -1 when the PDF cannot be read, -2 when the page does not render, -3 when the
// image cannot be written.
int32_t RasterisePDFToImageFile(const char* pdfPath, const char* imagePath);

}  // namespace pwoutput

// Installs the services of objects/kinds/picture_services.h.
void InstallPictureKindServices();
