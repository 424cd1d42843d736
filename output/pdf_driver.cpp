#include "output/pdf_driver.h"

#include <hpdf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/fill_handle.h"
#include "core/utilities.h"
#include "document/file_command_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/pdf_fonts.h"

namespace pwoutput {

namespace {

HPDF_Doc DocOf(const PSContext* c) { return static_cast<HPDF_Doc>(c->pdfDoc); }

// libharu writes in place, so a failed save would leave a broken file where the old one was: it
// writes beside it and the file is replaced only when the save succeeds.
HPDF_STATUS SaveReplacing(HPDF_Doc doc, const char* path) {
  if (!doc) return HPDF_INVALID_DOCUMENT;
  if (!path || !*path) return HPDF_FILE_OPEN_ERROR;
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return HPDF_FILE_OPEN_ERROR;
  close(fd);
  HPDF_STATUS status = HPDF_SaveToFile(doc, temporary.c_str());
  if (status == HPDF_OK && std::rename(temporary.c_str(), path) != 0) status = HPDF_FILE_IO_ERROR;
  if (status != HPDF_OK) std::remove(temporary.c_str());
  return status;
}

// The page: the area in whole points, rounded outwards. The port-local area is grown by one point
// at its right and bottom to hold a drawing on half points, which makes a page of whole points
// (the whole canvas) a point too large; the exact area gives the same box without that point.
Rect PageBox(const PSContext* c) {
  const LRect& a = c->areaLRect;
  if (a.right <= a.left || a.bottom <= a.top) return c->areaRect;
  auto down = [](int32_t v) { return int16_t(v >> 8); };
  auto up = [](int32_t v) { return int16_t((v + 255) >> 8); };
  return Rect{down(a.top), down(a.left), up(a.bottom), up(a.right)};
}

}  // namespace

int16_t PDFDriverProc(int16_t operation, GrafPtr port, PSContext* context) {
  if (!context) return 0;
  switch (operation) {
    case kDriverOpen:
      PSOutputProc(kDriverOpen, port, context);
      gPSOperatorProc = nullptr;
      LastFileError = 0;
      return 1;
    case kDriverBeginDocument: {
      PSOutputProc(kDriverBeginDocument, port, context);
      HPDF_Doc doc = HPDF_New(nullptr, nullptr);
      context->pdfDoc = doc;
      if (!doc) return 0;
      HPDF_UseUTFEncodings(doc);
      HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
      ResetPdfFontMap();
      return 1;
    }
    case kDriverBeginPage: {
      HPDF_Doc doc = DocOf(context);
      HPDF_Page page = doc ? HPDF_AddPage(doc) : nullptr;
      context->pdfPage = page;
      if (!page) {
        context->status = int16_t(doc ? HPDF_GetError(doc) : HPDF_INVALID_DOCUMENT);
        return 0;
      }
      const Rect a = PageBox(context);
      HPDF_Page_SetWidth(page, HPDF_REAL(a.right - a.left));
      HPDF_Page_SetHeight(page, HPDF_REAL(a.bottom - a.top));
      HPDF_Page_Concat(page, 1, 0, 0, -1, HPDF_REAL(-a.left), HPDF_REAL(a.bottom));
      return 1;
    }
    case kDriverDrawPage:
      return SendPDFToObjectsInRect(context->port, context, GetPortObjectList(context->port), context->selectedOnly,
                                    context->includeBackgrounds);
    case kDriverFinish:
      TrimFillHandle(&context->outputBuffer);
      return 1;
    case kDriverClose:
      PSOutputProc(kDriverClose, port, context);
      if (HPDF_Doc doc = DocOf(context)) HPDF_Free(doc);
      context->pdfDoc = nullptr;
      context->pdfPage = nullptr;
      return 1;
    case kDriverWrite: {
      const auto* file = static_cast<const FileControlRecord*>(context->fileControl);
      context->status = int16_t(SaveReplacing(DocOf(context), file ? file->nativePath : nullptr));
      return context->status == 0 ? 1 : 0;
    }
    case kDriverCollectFonts:
      DisposeHandleChecked(context->fontList);
      context->fontList = CollectDocumentFonts(port, true, context->selectedOnly != 0, true);
      return 1;
    default:
      return 0;
  }
}

}  // namespace pwoutput
