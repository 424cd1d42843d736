#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/screen/screen.h"

namespace pwgdi {

struct PrinterDevice {
  QPrinter* printer = nullptr;
  QPainter painter;
  QImage page;       // the page being drawn, the printable area at the printer's resolution
  QImage idle{1, 1, QImage::Format_RGB32};  // drawn on outside a page, never printed
  bool docOpen = false;
  bool pageOpen = false;
  int pagesDone = 0;
  QString output;    // the file the job writes, removed when it is aborted
  std::vector<PrintedText> texts;  // the open page's
};

namespace {

// A page image bigger than this is refused rather than left to fail in the allocator.
constexpr qint64 kMaxPageBytes = qint64(1) << 30;

PrinterDevice* DeviceOf(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->printer : nullptr;
}

QRect PaperPixels(const QPrinter& p) { return p.paperRect(QPrinter::DevicePixel).toAlignedRect(); }
QRect PagePixels(const QPrinter& p) { return p.pageRect(QPrinter::DevicePixel).toAlignedRect(); }

// The page's texts over its pixels, where they were drawn and unseen: the pixels show them, and
// the file can be searched and its text copied.
void DrawPrintedTexts(QPainter& painter, const std::vector<PrintedText>& texts) {
  painter.save();
  painter.setPen(QColor(0, 0, 0, 0));
  for (const PrintedText& text : texts) {
    painter.setTransform(QTransform());
    if (text.clip.isEmpty())
      painter.setClipping(false);
    else
      painter.setClipPath(text.clip);
    painter.setTransform(text.glyphs);
    painter.setFont(text.font);
    for (const auto& [at, chars] : text.clusters) painter.drawText(at, chars);
  }
  painter.restore();
}

}  // namespace

void AddPrintedText(PrinterDevice* printer, PrintedText text) {
  if (printer && printer->pageOpen) printer->texts.push_back(std::move(text));
}

int PrinterDeviceCaps(const PrinterDevice* device, int index) {
  const QPrinter& p = *device->printer;
  const QRect paper = PaperPixels(p), page = PagePixels(p);
  const int dpiX = p.logicalDpiX(), dpiY = p.logicalDpiY();
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZRES: return page.width();
    case VERTRES: return page.height();
    case HORZSIZE: return dpiX > 0 ? int(page.width() * 25.4 / dpiX + 0.5) : 0;
    case VERTSIZE: return dpiY > 0 ? int(page.height() * 25.4 / dpiY + 0.5) : 0;
    case PHYSICALWIDTH: return paper.width();
    case PHYSICALHEIGHT: return paper.height();
    case PHYSICALOFFSETX: return page.left() - paper.left();
    case PHYSICALOFFSETY: return page.top() - paper.top();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return pwscreen::ScreenDeviceCaps(index);
  }
}

void DeletePrinterDevice(PrinterDevice* device) {
  if (device->painter.isActive()) device->painter.end();
  delete device;
}

HDC CreatePrinterDC(QPrinter* printer) {
  if (!printer) return 0;
  auto device = std::make_unique<PrinterDevice>();
  device->printer = printer;
  device->idle.fill(Qt::white);
  const HDC h = CreateImageDC(&device->idle);
  if (!h) return 0;
  DCOf(h)->printer = device.release();
  return h;
}

QPrinter* PrinterOfDC(HDC h) {
  PrinterDevice* device = DeviceOf(h);
  return device ? device->printer : nullptr;
}

}  // namespace pwgdi

using pwgdi::PrinterDevice;

int StartDoc(HDC h, const DOCINFOW* info) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || d->docOpen) return SP_ERROR;
  if (info && info->lpszOutput) d->printer->setOutputFileName(QString::fromUtf16(info->lpszOutput));
  if (info && info->lpszDocName) d->printer->setDocName(QString::fromUtf16(info->lpszDocName));
  d->output = d->printer->outputFileName();
  // Nothing reaches the file before the first page, so a job aborted before it leaves none.
  d->docOpen = true;
  d->pagesDone = 0;
  return 1;
}

int StartPage(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen || d->pageOpen) return SP_ERROR;
  const QRect page = pwgdi::PagePixels(*d->printer);
  if (page.isEmpty() || qint64(page.width()) * page.height() * 4 > pwgdi::kMaxPageBytes)
    return SP_OUTOFMEMORY;
  d->page = QImage(page.size(), QImage::Format_RGB32);
  if (d->page.isNull()) return SP_OUTOFMEMORY;
  d->page.fill(Qt::white);
  d->texts.clear();
  pwgdi::RetargetImageDC(h, &d->page);
  d->pageOpen = true;
  return 1;
}

int EndPage(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->pageOpen) return SP_ERROR;
  d->pageOpen = false;
  pwgdi::RetargetImageDC(h, &d->idle);
  bool ok = true;
  if (d->pagesDone == 0)
    ok = d->painter.begin(d->printer);
  else
    ok = d->printer->newPage();
  if (ok) {
    // The painter's origin is the printable corner, in device pixels.
    d->painter.drawImage(QPoint(0, 0), d->page);
    pwgdi::DrawPrintedTexts(d->painter, d->texts);
    ++d->pagesDone;
  }
  d->page = QImage();
  d->texts.clear();
  return ok ? 1 : SP_ERROR;
}

int EndDoc(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen) return SP_ERROR;
  if (d->pageOpen) EndPage(h);
  d->docOpen = false;
  if (d->painter.isActive()) return d->painter.end() ? 1 : SP_ERROR;
  return 1;
}

int AbortDoc(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen) return SP_ERROR;
  d->pageOpen = false;
  d->page = QImage();
  d->texts.clear();
  pwgdi::RetargetImageDC(h, &d->idle);
  d->docOpen = false;
  if (d->painter.isActive()) {
    d->printer->abort();
    if (d->painter.isActive()) d->painter.end();
  }
  if (!d->output.isEmpty()) QFile::remove(d->output);
  return 1;
}
