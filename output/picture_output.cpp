/*
 * Gives the picture kinds their output services and turns PDF bytes into raster images or placed
 * objects. The services work on the global PostScript context; without one, nothing counts as
 * cancelled and no JPEG is drawn. Both ways of placing a PDF end in PlacePdf, which takes over the
 * handles, joins them, picks a record and a rectangle, and fills the record in.
 */
#include "output/picture_output.h"

#include <poppler-qt6.h>

#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "chart/chart_object_seam.h"
#include "core/alerts.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "objects/kinds/picture.h"
#include "objects/object_attributes.h"
#include "core/port_links.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "objects/kinds/metafile_object.h"
#include "objects/kinds/picture_services.h"
#include "output/pdf_painter.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "output/ps_printer.h"
#include "text/fonts/font_table.h"

namespace pwoutput {

namespace {

constexpr double kRasterDpi = 96;
constexpr int16_t kPDFMemoryAlert = 7;

// The test is on the installed procedure itself, so a different operator procedure counts as
// inactive just as none does.
bool WriterActive() { return gPSOperatorProc == PSOperatorProc; }

void SetPassThrough(int16_t flag) { PSPicComment(flag ? kPicPostScriptBegin : kPicPostScriptEnd); }

bool Cancelled() { return gPSContext && gPSContext->status != 0; }

// The numbers are joined first, so the whole row goes out in one emit.
void EmitLValues(const int32_t* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += PSLValue(values[i]);
  PSEmit(text.c_str());
}

// The answer is 0 when the image is drawn, and also when there is no page or document to draw on;
// other values are library status codes.
int16_t DrawJpeg(uint32_t pageId, const uint8_t* bytes, uint32_t size, float x, float y, float w, float h) {
  HPDF_Page page = PdfPageOfContextId(pageId);
  HPDF_Doc doc = gPSContext ? static_cast<HPDF_Doc>(gPSContext->pdfDoc) : nullptr;
  if (!page || !doc) return 0;
  HPDF_Image image = HPDF_LoadJpegImageFromMem(doc, bytes, size);
  if (!image) {
    // The status must be read before the reset clears it. If the library gives no status, 1 still
    // marks the load as failed.
    const HPDF_STATUS status = HPDF_GetError(doc);
    HPDF_ResetError(doc);
    return int16_t(status ? status : 1);
  }
  return int16_t(HPDF_Page_DrawImage(page, image, x, y, w, h));
}

int32_t RenderPage(const uint8_t* bytes, int32_t size, double dpi, QImage* out) {
  return RenderPDFPage(bytes, size, dpi, out);
}

// The table of the families' PostScript names is built for each lookup: kept for the run, it
// would outlive a core that is shut down and started again in one process.
bool FindFontByPSName(const uint8_t* name, int16_t* number, uint8_t* face) {
  // Without a table the answer is false and the two results are left as they were. The table is
  // disposed only after the lookup has read it.
  Handle table = BuildFondStyleTable();
  const bool found = table && FindFondStyleEntry(name, table, number, face);
  if (table) pwml_DisposeHandle(table);
  return found;
}

}  // namespace

int32_t RenderPDFPage(const uint8_t* bytes, int32_t size, double dpi, QImage* out) {
  // Written as a negated comparison, the resolution test also refuses a NaN.
  if (!bytes || size <= 0 || !out || !(dpi > 0)) return -1;
  // The bytes are the object's: Poppler reads them in place for the call.
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size);
  std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
  // A document that needs a password counts as unreadable, like one without pages.
  if (!document || document->isLocked() || document->numPages() < 1) return -1;
  document->setRenderHint(Poppler::Document::Antialiasing, true);
  document->setRenderHint(Poppler::Document::TextAntialiasing, true);
  std::unique_ptr<Poppler::Page> page = document->page(0);
  if (!page) return -2;
  QImage image = page->renderToImage(dpi, dpi);
  if (image.isNull()) return -2;
  image = image.convertToFormat(QImage::Format_RGB888);
  // Qt records resolution in dots per metre, rounded here to the nearest: 96 dpi is 3779.53, kept
  // as 3780.
  const int dotsPerMetre = int(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  *out = std::move(image);
  return 0;
}

}  // namespace pwoutput

namespace {

// PlacePdfObject's work, answering 1 + the object's index.
int16_t PlacePdf(GrafPtr port, const PdfImportRecord* record, Handle prefix, const Point* position) {
  // Ownership holds for a refused call too: the prefix is disposed, and the file's handle as well
  // when there is a record to name it.
  if (!port || !record) {
    DisposeHandleChecked(prefix);
    if (record) DisposeHandleChecked(record->data);
    return 0;
  }
  // 1.
  Handle data = record->data;
  // This ends up in data2 and tells where the PDF starts in the joined data; it stays 0 without a
  // prefix.
  int32_t prefixLength = 0;
  if (prefix) {
    prefixLength = int32_t(pwml_GetHandleSize(prefix));
    if (AppendHandleData(prefix, data) != 0) {
      DisposeHandleChecked(prefix);
      DisposeHandleChecked(data);
      ErrorAlert(pwoutput::kPDFMemoryAlert);
      return 0;
    }
    // The bytes now follow the prefix, so the file's own handle is a duplicate. A prefix of 100
    // bytes and a file of 5000 leave one handle of 5100, with the PDF at offset 100.
    DisposeHandleChecked(data);
    data = prefix;
  }
  const LRect importFrame = record->frame;
  Handle list = GetPortObjectList(port);
  int16_t index = -1;
  LRect rect = importFrame;
  // Read once, so that the choice of record here and the choice of bounds in step 5 follow the
  // same answer.
  const bool replacing = PlaceholderFillIndex() >= 0;
  if (!replacing) {
    // 2.
    const int32_t width = importFrame.right - importFrame.left, height = importFrame.bottom - importFrame.top;
    rect = LRect{0, 0, height, width};
    if (position) {
      // Points become page units at 256 to the point: 72 points across move the rectangle by
      // 18432.
      OffsetLRect(&rect, position->h * 256, position->v * 256);
    } else {
      Rect visible{};
      LRect area{};
      if (GetSubViewRect(port, &visible, true) && visible.right > visible.left && visible.bottom > visible.top) {
        RectToLRect(port, &visible, &area);
      } else {
        // A window whose sub-view was never laid out: the part of its window a person sees, else
        // its port rectangle. The port rectangle is the whole page, whose middle may lie far
        // outside the view.
        visible = port->portRect;
        if (QWidget* widget = pwmessages::WindowWidget(GetPortNativeWindow(port))) {
          const QRect seen = widget->visibleRegion().boundingRect();
          // QRect's bottom and right name the last pixel inside, while a Rect's far edges lie just
          // past it, hence the one added to each. An empty region leaves the port rectangle in
          // place.
          if (!seen.isEmpty())
            visible = Rect{int16_t(seen.top()), int16_t(seen.left()), int16_t(seen.bottom() + 1), int16_t(seen.right() + 1)};
        }
        RectToLRect(port, &visible, &area);
      }
      // The rectangle still starts at 0, 0, so the offset is its new corner: an area from 0 to
      // 20000 and a width of 6000 give a left edge of 7000.
      OffsetLRect(&rect, (area.left + area.right) / 2 - width / 2, (area.top + area.bottom) / 2 - height / 2);
    }
    if (list) index = ObjectRecordAlloc(port, list);
  } else {
    // 3.
    TakePlaceholderRecord(port, &index);
  }
  // 4.
  ObjectRecord* r = list && index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  // One test covers a port without a list and a failed allocation. By now any prefix is part of
  // data, so a single dispose frees everything.
  if (!r) {
    DisposeHandleChecked(data);
    ErrorAlert(pwoutput::kPDFMemoryAlert);
    return 0;
  }
  // 5.
  r->kind = kKindPlacedPDF;
  r->proc = ObjectProcId(PDFObjectProc);
  r->data = pwbytes::ToSlot(data);
  r->data2 = uint32_t(prefixLength);
  // A filled placeholder also keeps its flags here, so only a new object is made selected.
  if (replacing) {
    r->bounds = importFrame;
  } else {
    r->bounds = r->geometry = rect;
    r->flags = kObjSelected;
  }
  // 6.
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->linePattern = 1;
  a->fillPattern = 1;
  InvalObject(port, index);
  // The index is moved up by one because 0 means failure; the object at index 0 answers 1.
  return int16_t(index + 1);
}

}  // namespace

int16_t PlacePdfObject(GrafPtr port, const PdfImportRecord* record, Handle prefix, const Point* position) {
  return PlacePdf(port, record, prefix, position) > 0 ? int16_t(1) : int16_t(0);
}

int16_t NewPDFObject(GrafPtr port, Handle pdf, Handle preview, const Point* at) {
  if (!port || !IsValidHandle(pdf)) return 0;
  // Read in place: nothing allocates while Poppler looks at the bytes.
  const QByteArray bytes = QByteArray::fromRawData(*pdf, qsizetype(pwml_GetHandleSize(pdf)));
  std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
  std::unique_ptr<Poppler::Page> page = document && !document->isLocked() && document->numPages() > 0
                                            ? document->page(0)
                                            : nullptr;
  if (!page) return 0;
  const QSizeF points = page->pageSizeF();
  // Poppler reads the handle's bytes in place, and PlacePdf may dispose that handle after joining
  // it to a preview, so the page and then its document must be gone first.
  page.reset();
  document.reset();
  // A page of 612 by 792 points becomes 156672 by 202752 units; fractions of a unit are cut off.
  const int32_t width = int32_t(points.width() * 256), height = int32_t(points.height() * 256);
  if (width <= 0 || height <= 0) return 0;
  PdfImportRecord record;
  record.data = pdf;
  record.length = int32_t(pwml_GetHandleSize(pdf));
  record.frame = record.bounds = LRect{0, 0, height, width};
  // The preview goes in as the prefix, so its bytes come before the PDF's in the object's data.
  return PlacePdf(port, &record, preview, at);
}

void InstallPictureKindServices() {
  PictureKindServices s;
  s.psWriterActive = pwoutput::WriterActive;
  s.setPSPassThrough = pwoutput::SetPassThrough;
  s.psCancelled = pwoutput::Cancelled;
  s.psEmitLValues = pwoutput::EmitLValues;
  s.pdfDrawJpegImage = pwoutput::DrawJpeg;
  s.staggerPasteRect = StaggerPasteRect;
  s.renderPDF = pwoutput::RenderPage;
  s.findFontByPSName = pwoutput::FindFontByPSName;
  SetPictureKindServices(s);
  InstallPicturePasteServices();
}
