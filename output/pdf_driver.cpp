#include "output/pdf_driver.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <QByteArray>

#include "core/fill_handle.h"
#include "core/utilities.h"
#include "document/file_command.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/pdf_fonts.h"

namespace pwoutput {

namespace {

HPDF_Doc DocOf(const PSContext* c) { return static_cast<HPDF_Doc>(c->pdfDoc); }

// The whole document from libharu's memory stream; the library's status.
HPDF_STATUS SaveToMemory(HPDF_Doc doc, QByteArray* out) {
  if (!doc) return HPDF_INVALID_DOCUMENT;
  HPDF_STATUS status = HPDF_SaveToStream(doc);
  if (status != HPDF_OK) return status;
  const HPDF_UINT32 size = HPDF_GetStreamSize(doc);
  out->resize(qsizetype(size));
  HPDF_UINT32 read = size;
  // A stream read before keeps its place: the read starts at the beginning.
  if (size && (status = HPDF_ResetStream(doc)) != HPDF_OK) return status;
  status = size ? HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out->data()), &read) : HPDF_OK;
  // Reading up to the end may answer the end of the stream.
  if (status == HPDF_STREAM_EOF) {
    HPDF_ResetError(doc);
    status = HPDF_OK;
  }
  if (status == HPDF_OK && read != size) status = HPDF_FILE_IO_ERROR;
  return status;
}

// The bytes go to the file through the program's file layer, into a new file beside the target
// that replaces it only when written whole: a failed write leaves neither a broken file nor the
// new one.
// A large stream (the content of a page with a marker at each of thousands of points) is
// deflated; smaller ones stay as they were drawn, readable as they stand.
constexpr HPDF_UINT32 kDeflatedStreamBytes = 64 * 1024;

void DeflateLargeStreams(HPDF_Doc doc) {
  if (!doc || !doc->xref) return;
  for (HPDF_Xref xref = doc->xref; xref; xref = xref->prev)
    for (HPDF_UINT i = 0; i < xref->entries->count; ++i) {
      auto* entry = static_cast<HPDF_XrefEntry>(HPDF_List_ItemAt(xref->entries, i));
      auto* object = entry ? static_cast<HPDF_Obj_Header*>(entry->obj) : nullptr;
      if (!object || (object->obj_class & HPDF_OCLASS_ANY) != HPDF_OCLASS_DICT) continue;
      auto dict = static_cast<HPDF_Dict>(entry->obj);
      if (dict->stream && dict->filter == HPDF_STREAM_FILTER_NONE &&
          HPDF_Stream_Size(dict->stream) >= kDeflatedStreamBytes)
        dict->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    }
}

int16_t WritePDFFile(PSContext* context) {
  auto* target = static_cast<FileControlRecord*>(context->fileControl);
  DeflateLargeStreams(DocOf(context));
  QByteArray bytes;
  const HPDF_STATUS saved = SaveToMemory(DocOf(context), &bytes);
  if (saved != HPDF_OK) return int16_t(saved);
  if (!target) return fnfErr;
  return FileWriteReplacing(target, bytes.data(), false, int32_t(bytes.size()), ".pw-pdf-");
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
      // Fonts and their maps are deflated; the page stays as drawn unless it is large.
      HPDF_SetCompressionMode(doc, HPDF_COMP_METADATA);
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
      context->status = WritePDFFile(context);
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
