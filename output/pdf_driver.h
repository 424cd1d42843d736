#pragma once
// The PDF file driver: one page of a canvas into a PDF file on libharu. It fills the job
// context's pdfDoc and pdfPage, and its draw operation sends every object of the page the PDF
// message, which paints through the PDF painter. The page is written uncompressed unless it is
// large; fonts and their maps are deflated.
#include <cstdint>

#include "output/ps_driver.h"

namespace pwoutput {

// Operations 0-3 and 5-8 of a file driver; any other answers 0.
int16_t PDFDriverProc(int16_t operation, GrafPtr port, PSContext* context);

}  // namespace pwoutput
