/*
 * Lays canvases or data sheets out on printer pages and draws them, together with the header or
 * footer. BeginPrinting works out the pages, Print then wraps PrintPage for one page at a time and
 * adds the preview frame and the band, and EndPrinting closes the job. Page geometry comes from
 * the document record in thousandths of an inch and becomes printer pixels through the context's
 * LOGPIXELS values. The canvas strategy cuts canvases into tiles and borrows the canvas's window
 * record while it draws, so what it changes there must be put back; the data strategy passes the
 * work to the data window.
 */
#include "views/print_strategies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/intl_data_mgr.h"
#include "document/pw_doc.h"
#include "core/screen_dpi.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "output/ps_printer.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/locale/locale.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "platform/resources/string_table.h"
#include "platform/win32/muldiv.h"
#include "ui/controls/check_combo.h"
#include "text/fonts/font_manager.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"
#include "views/print_dialogs.h"
#include "views/pw_view.h"

namespace {

// Raised by the normal strategy while a canvas draws to the printer or preview, so that drawing
// code can ask through IsCanvasPrinting.
bool gCanvasPrinting = false;

constexpr int kDocColorEntrySize = 16;

HDC Out(CDC* dc) { return dc ? dc->m_hDC : 0; }
// Measurements are taken from the attribute context, and from the output context where there is no
// separate one.
HDC Attrib(CDC* dc) { return dc ? (dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC) : 0; }

// Gives null unless the block is at least as long as a DocRecord, so callers can read the record's
// fields after a null test alone.
Handle DocRecordOfDoc(CPWDoc* doc) {
  Handle h = doc ? doc->GetDocRecord() : nullptr;
  return h && *h && pwml_GetHandleSize(h) >= Size(sizeof(DocRecord)) ? h : nullptr;
}

// Points to thousandths of an inch, cut off rather than rounded: 595 points give 8263.
LONG Thousandths(double points) { return LONG(points * (1000.0 / 72.0)); }

// The header/footer record's bytes, copied (the record moves with any allocation).
bool ReadHFRecord(CPWDoc* doc, std::vector<uint8_t>* out) {
  Handle d = DocRecordOfDoc(doc);
  if (!d) return false;
  Handle hf = pwbytes::FromSlot<char*>(DocRecordOf(d)->docInfo);
  // A record shorter than the minimum counts as none, which lets the callers read fixed offsets
  // within that length from the copy without further tests.
  if (!hf || !*hf || pwml_GetHandleSize(hf) < kHFRecordMinSize) return false;
  out->assign(reinterpret_cast<uint8_t*>(*hf), reinterpret_cast<uint8_t*>(*hf) + kHFRecordMinSize);
  return true;
}

bool HFSwitchOn(CPWDoc* doc) {
  Handle d = DocRecordOfDoc(doc);
  return d && (uint8_t((*d)[kDocHFSwitchByte]) & kDocHFSwitch) != 0;
}

QString StringOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// The document's colour at index, false past its colour table.
bool DocColor(CPWDoc* doc, int index, COLORREF* out) {
  Handle d = DocRecordOfDoc(doc);
  if (!d) return false;
  Handle table = pwbytes::FromSlot<char*>(DocRecordOf(d)->colorTable);
  if (!table || !*table || pwml_GetHandleSize(table) < 2) return false;
  const int count = pwbytes::GetI16LE(*table);
  // The table is a 16-bit count followed by entries of 16 bytes, and the index must fit both the
  // count and the real block size. Index 2 starts at byte 34 and needs a block of at least 50
  // bytes. A negative index is not expected: the caller passes a byte.
  if (index >= count || pwml_GetHandleSize(table) < 2 + Size(index + 1) * kDocColorEntrySize) return false;
  // The colour parts are 16 bits wide and their high bytes are kept, so 0xFFFF becomes 255.
  const char* e = *table + 2 + index * kDocColorEntrySize;
  *out = RGB(BYTE(pwbytes::GetU16LE(e) >> 8), BYTE(pwbytes::GetU16LE(e + 2) >> 8), BYTE(pwbytes::GetU16LE(e + 4) >> 8));
  return true;
}

}  // namespace

void SetCanvasPrinting(bool printing) { gCanvasPrinting = printing; }
bool IsCanvasPrinting() { return gCanvasPrinting; }

// Both rects are in thousandths of an inch and are emptied first, so a document without a record
// yields empty ones. In margins, right and bottom are widths measured inward from the paper's
// edges, not coordinates: a side of 612 points with its printable edge at 576 has a margin of 36
// points.
void GetDocumentPageRects(CPWDoc* doc, RECT* paper, RECT* margins) {
  if (paper) *paper = RECT{};
  if (margins) *margins = RECT{};
  Handle d = DocRecordOfDoc(doc);
  if (!d) return;
  const PageSettings p = DocRecordOf(d)->pageSettings;
  LONG width = Thousandths(p.shortSide), height = Thousandths(p.longSide);
  // The record keeps the left and top margins and the printable right and bottom edges.
  RECT m{Thousandths(p.edges[0]), Thousandths(p.edges[1]), Thousandths(double(p.shortSide) - p.edges[2]),
         Thousandths(double(p.longSide) - p.edges[3])};
  // The record describes the upright page, so landscape trades width for height and each
  // horizontal margin for its vertical partner.
  if (p.landscape) {
    std::swap(width, height);
    std::swap(m.left, m.top);
    std::swap(m.right, m.bottom);
  }
  if (paper) *paper = RECT{0, 0, width, height};
  if (margins) *margins = m;
}

// ---- CPrintStrategy ----

RECT CPrintStrategy::PrintedMargins() const {
  // The document's own page setup; the last one made holds for a document without its record.
  RECT paper{}, margins{};
  GetDocumentPageRects(GetDocument(), &paper, &margins);
  // An empty paper rect means that the document had no record to read.
  if (paper.right > paper.left && paper.bottom > paper.top) return margins;
  if (CPWApp* app = GetPWApp()) return app->GetMarginsRect();
  return RECT{};
}

CPWDoc* CPrintStrategy::GetDocument() const {
  return view_ ? dynamic_cast<CPWDoc*>(view_->GetDocument()) : nullptr;
}

// Printer pixels to one screen pixel: 600 dpi against a 96 dpi screen gives 6.25. An unknown
// screen resolution gives 1.
double CPrintStrategy::GetPrinterRatioX(CDC* dc) {
  const int screen = GetScreenDpiX();
  return screen > 0 ? double(GetDeviceCaps(Attrib(dc), LOGPIXELSX)) / screen : 1.0;
}

double CPrintStrategy::GetPrinterRatioY(CDC* dc) {
  const int screen = GetScreenDpiY();
  return screen > 0 ? double(GetDeviceCaps(Attrib(dc), LOGPIXELSY)) / screen : 1.0;
}

int32_t CPrintStrategy::Print(CDC* dc, CPrintInfo* info) {
  // PrintPage leaves its own mapping and clip in the context. They are undone before the frame and
  // the band are drawn, which are placed in plain device pixels.
  const int saved = SaveDC(Out(dc));
  const int16_t status = PrintPage(dc, info);
  RestoreDC(Out(dc), saved);
  if (info && info->m_bPreview) DrawPreviewFrame(dc);
  DrawHeaderFooter(dc, info);
  // The status is widened without its sign, so -1 reaches the caller as 65535.
  return int32_t(uint16_t(status));
}

// The rect inside the document's margins, in device pixels counted from the corner of the
// printable area rather than of the paper. At 600 dpi, paper 8500 wide with margins of 1000 and
// printer minimums of 250 gives 5100, 600 and 150 pixels; the printable width is 4800, so left is
// 600 - 150 = 450 and right is 4800 + 150 - 600 = 4350.
RECT CPrintStrategy::GetPageRect(CDC* dc) {
  RECT m{}, P{}, M{};
  if (CPWApp* app = GetPWApp()) m = app->GetMinMargins();
  GetDocumentPageRects(GetDocument(), &P, &M);
  const int dx = GetDeviceCaps(Attrib(dc), LOGPIXELSX), dy = GetDeviceCaps(Attrib(dc), LOGPIXELSY);
  const auto h = [dx](LONG v) { return LONG(MulDiv(v, dx, 1000)); };
  const auto v = [dy](LONG w) { return LONG(MulDiv(w, dy, 1000)); };
  m = RECT{h(m.left), v(m.top), h(m.right), v(m.bottom)};
  P = RECT{h(P.left), v(P.top), h(P.right), v(P.bottom)};
  M = RECT{h(M.left), v(M.top), h(M.right), v(M.bottom)};
  // The printable area, with its corner at (0, 0).
  P = RECT{0, 0, (P.right - m.right) - (P.left + m.left), (P.bottom - m.bottom) - (P.top + m.top)};
  return RECT{M.left - m.left, M.top - m.top, P.right + m.right - M.right, P.bottom + m.bottom - M.bottom};
}

// With excludeBand the header's height comes off the top or the footer's off the bottom; a height
// of 0 leaves the page rect whole.
RECT CPrintStrategy::GetContentRect(CDC* dc, bool excludeBand) {
  RECT r = GetPageRect(dc);
  if (excludeBand)
    if (const int h = GetHeaderFooterHeight(dc)) {
      if (IsHeader())
        r.top += h;
      else
        r.bottom -= h;
    }
  return r;
}

void CPrintStrategy::DrawPreviewFrame(CDC* dc) {
  const HDC h = Out(dc);
  const RECT r = GetPageRect(dc);
  const HPEN frame = CreatePen(PS_DOT, 1, PALETTERGB(192, 192, 192));
  const HGDIOBJ oldPen = SelectObject(h, frame);
  // The null brush keeps Rectangle from painting over the page that is already drawn.
  const HGDIOBJ oldBrush = SelectObject(h, GetStockObject(NULL_BRUSH));
  Rectangle(h, r.left, r.top, r.right, r.bottom);
  HPEN line = 0;
  if (const int band = GetHeaderFooterHeight(dc)) {
    line = CreatePen(PS_DOT, 1, PALETTERGB(223, 223, 223));
    SelectObject(h, line);
    const int y = IsHeader() ? r.top + band : r.bottom - band;
    MoveToEx(h, r.left, y, nullptr);
    LineTo(h, r.right, y);
  }
  SelectObject(h, oldBrush);
  // The old pen goes back before the deletes, because a pen still selected in a context cannot be
  // deleted.
  SelectObject(h, oldPen);
  DeleteObject(frame);
  if (line) DeleteObject(line);
}

// ---- header and footer ----

int CPrintStrategy::GetHeaderFooterHeight(CDC* dc) {
  Handle d = DocRecordOfDoc(GetDocument());
  if (!d || !HFSwitchOn(GetDocument())) return 0;
  const int screen = GetScreenDpiY();
  if (screen <= 0) return 0;
  const int points = DocRecordOf(d)->pageSettings.headerHeight;
  // The height is rounded twice, first to screen pixels and then to printer pixels: 40 points
  // become 53 pixels at 96 dpi and then 331 at 600 dpi, where a single step would give 333.
  return MulDiv(MulDiv(points, screen, 72), GetDeviceCaps(Attrib(dc), LOGPIXELSY), screen);
}

// False means a footer or no band at all, so callers look at GetHeaderFooterHeight first.
bool CPrintStrategy::IsHeader() {
  if (!DocRecordOfDoc(GetDocument()) || !HFSwitchOn(GetDocument())) return false;
  std::vector<uint8_t> hf;
  if (!ReadHFRecord(GetDocument(), &hf)) return false;
  return (pwbytes::GetU32LE(hf.data()) & kHFHeaderPositions) != 0;
}

HFONT CPrintStrategy::CreateHeaderFooterFont(CDC* dc) {
  std::vector<uint8_t> hf;
  LOGFONTW lf;
  std::memset(&lf, 0, sizeof lf);
  // Stands when the document has no header record; the rest of the font description is then zero
  // apart from its height.
  int size = 10;
  if (ReadHFRecord(GetDocument(), &hf)) {
    TextStyle style;
    std::memset(&style, 0, sizeof style);
    // Bounded by what the copied record holds after the offset; the part of the style beyond it
    // stays zero.
    std::memcpy(&style, hf.data() + kHFTextStyle, std::min<size_t>(sizeof style, hf.size() - kHFTextStyle));
    size = style.size;
    GetLogFontForText(Attrib(dc), &style, &lf);
  }
  // A negative height asks for the size of the characters rather than of the line cell: 10 points
  // at 600 dpi give -83. The caller has to delete the font that is returned.
  lf.lfHeight = -MulDiv(size, GetDeviceCaps(Attrib(dc), LOGPIXELSY), 72);
  return pwfonts::CreateFontIndirectW(&lf);
}

QStringList CPrintStrategy::HeaderFooterLines(CPrintInfo* info) {
  QStringList items;
  std::vector<uint8_t> hf;
  if (!info || !ReadHFRecord(GetDocument(), &hf)) return items;
  const uint32_t flags = pwbytes::GetU32LE(hf.data());
  const int page = int(info->m_nCurPage);
  // An empty list tells DrawHeaderFooter that this page has nothing to draw.
  if (page == 1 && !(flags & kHFOnFirstPage)) return items;
  // 1. the page number
  QString pageText;
  if (!(flags & kHFNoPageNumber)) {
    static const char* const kFallbacks[] = {"%d", "%d ページ", "Pg %d", "%d / %d ページ"};
    // Bit k selects format k and the lowest bit set wins.
    for (int k = 0; k < 4; ++k)
      if (flags & (1u << k)) {
        // Format 3 is given the page and the count, the others just the page, so a string in the
        // table must hold the matching number of %d. Page 2 of 5 with the last fallback reads "2 /
        // 5 ページ".
        const QString format = StringOr(kStrPageNumberPlain + k, kFallbacks[k]);
        const int count = info->m_pPD ? info->m_pPD->m_pd.nMaxPage : 0;
        pageText = k == 3 ? QString::asprintf(format.toUtf8().constData(), page, count)
                          : QString::asprintf(format.toUtf8().constData(), page);
        break;
      }
  }
  const bool pageLast = (flags & kHFPageNumberLast) != 0;
  if (!pageText.isEmpty() && !pageLast) items << pageText;
  // 2. the file
  CPWDoc* doc = GetDocument();
  if (!(flags & kHFNoFile)) {
    QString file;
    if (doc && (flags & kHFFileTitle))
      file = doc->GetTitle();
    else if (doc && (flags & kHFFilePath))
      file = doc->GetPathName();
    // Added even when it is empty, so a file line without a name still takes up its row.
    items << file;
  }
  // 3. the date and time
  if (!(flags & kHFNoDate)) {
    QDateTime moment = QDateTime::currentDateTime();
    // The current time stands unless a file stamp is asked for and can be had: an unsaved document
    // has no path, and some file systems record no creation time. The saved time wins if both
    // flags are set.
    if ((flags & (kHFDateSaved | kHFDateCreated)) && doc && !doc->GetPathName().isEmpty()) {
      const QFileInfo file(doc->GetPathName());
      const QDateTime stamp = (flags & kHFDateSaved) ? file.lastModified() : file.birthTime();
      if (file.exists() && stamp.isValid()) moment = stamp.toLocalTime();
    }
    // Bits 8 to 11 hold the date style and bits 12 to 14 the time style, and a style of 0 leaves
    // that part out. A value of 0x2100 asks for both, with date style 1 and time style 2, and
    // passes 0x21 on as styles.
    const uint16_t codes = pwbytes::GetU16LE(hf.data() + kHFDateTimeCodes);
    DateFormatRequest request{};
    request.flags = kDateRequestLocale | kDateRequestStyles;
    if ((codes >> 12) & 0x7) request.flags |= kDateRequestTime;
    if ((codes >> 8) & 0xF) request.flags |= kDateRequestDate;
    request.styles = codes >> 8;
    request.locale = pwlocale::GetUserDefaultLCID();
    const QDate date = moment.date();
    const QTime time = moment.time();
    request.second = int16_t(time.second());
    request.minute = int16_t(time.minute());
    request.hour = int16_t(time.hour());
    request.day = int16_t(date.day());
    request.month = int16_t(date.month());
    request.year = int16_t(date.year());
    char16_t buffer[256] = {};
    // Without a data manager the buffer stays empty, and so does the date line.
    if (InternationalDataMgr* intl = GetIntlDataMgr()) intl->FormatDateTime(request, buffer, 256);
    items << QString::fromUtf16(buffer);
  }
  // 4. the page number held back
  if (!pageText.isEmpty() && pageLast) items << pageText;
  return items;
}

int32_t CPrintStrategy::DrawHeaderFooter(CDC* dc, CPrintInfo* info) {
  const RECT area = GetContentRect(dc, true);
  std::vector<uint8_t> hf;
  if (!info || !ReadHFRecord(GetDocument(), &hf)) return 0;
  const uint32_t flags = pwbytes::GetU32LE(hf.data());
  if (info->m_nCurPage == 1 && !(flags & kHFOnFirstPage)) return 0;
  const int h = GetHeaderFooterHeight(dc);
  if (h == 0) return 0;
  const bool header = IsHeader();
  // The band lies just outside the content area, which was computed with the band already taken
  // off: above it for a header, below it for a footer.
  RECT band{area.left, header ? area.top - h : area.bottom, area.right, header ? area.top : area.bottom + h};
  const QStringList items = HeaderFooterLines(info);
  if (items.isEmpty()) return 0;
  const HDC out = Out(dc);
  // A null region removes the clip, so the band is not cut off by one set for the page's content.
  SelectClipRgn(out, 0);
  const uint8_t justification = hf[kHFJustification];
  // Right wins over centre if both bits are set, and left is what remains.
  const UINT align = (justification & 0x04) ? TA_RIGHT : (justification & 0x02) ? TA_CENTER : TA_LEFT;
  const UINT oldAlign = SetTextAlign(out, align);
  const HFONT font = CreateHeaderFooterFont(dc);
  const HGDIOBJ oldFont = SelectObject(out, font);
  const COLORREF oldColor = GetTextColor(out);
  COLORREF colour = 0;
  // A colour index past the document's table leaves the context's text colour as it is.
  if (DocColor(GetDocument(), hf[kHFTextStyle + 5], &colour)) SetTextColor(out, colour);
  SIZE extent{};
  const QString& first = items.front();
  GetTextExtentPoint32W(out, reinterpret_cast<const WCHAR*>(first.utf16()), int(first.size()), &extent);
  // The first line's height is used as the step for all the lines.
  const int lineHeight = extent.cy;
  const int top = band.top;
  // The sides are inset by 2 percent, so a band 1000 pixels wide starts its text 20 pixels in. The
  // first line still begins at top, which was taken before the inset.
  const int dw = (band.right - band.left) * 2 / 100, dh = (band.bottom - band.top) * 10 / 100;
  band = RECT{band.left + dw, band.top + dh, band.right - dw, band.bottom - dh};
  const int x = align == TA_RIGHT ? band.right : align == TA_CENTER ? (band.right - band.left) / 2 + band.left : band.left;
  for (int i = 0; i < items.size(); ++i)
    ExtTextOutW(out, x, top + i * lineHeight, 0, nullptr, reinterpret_cast<const WCHAR*>(items[i].utf16()),
                UINT(items[i].size()), nullptr);
  SetTextAlign(out, oldAlign);
  SelectObject(out, oldFont);
  SetTextColor(out, oldColor);
  DeleteObject(font);
  return 0;
}

// ---- CPrintStrategyCanvas ----

CPrintPageInfo* CPrintStrategyCanvas::GetPage(int index) const {
  // Null past the end is also what stops the page loop in GetPrintedArea.
  return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)].get() : nullptr;
}

bool CPrintStrategyCanvas::IsCanvasSelected(CPrintInfo* info, int canvasIndex) {
  CPrintDialog* pd = info ? info->m_pPD : nullptr;
  // Without a dialog the flags are 0 and every canvas is printed.
  const DWORD flags = pd ? pd->m_pd.Flags : 0;
  if (flags & PD_SELECTION) return GetView() && canvasIndex == GetView()->GetCurrentCanvasIndex();
  if (flags & PD_PAGENUMS) {
    auto* slides = dynamic_cast<CPrintSlidesDlg*>(pd);
    // PD_PAGENUMS from a dialog of another class selects no canvas, since there are no ticks to
    // look up.
    return slides && slides->IsCanvasChecked(canvasIndex);
  }
  return true;
}

void CPrintStrategyCanvas::EndPrinting(CDC*, CPrintInfo*) {
  if (!GetView()) return;
  if (CDrawingWnd* wnd = GetView()->GetCurrentCanvasWnd())
    if (wnd->GetCanvas()) SetCanvasPrinting(false);
}

WindowRecord* CPrintStrategyCanvas::GetCanvasWindowRecord(const CPrintPageInfo* page) {
  CPWCanvas* canvas = page ? page->GetCanvas() : nullptr;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
}

int32_t CPrintStrategyCanvas::GetCanvasZoom(const WindowRecord* record) {
  // Packs both parts into one word, numerator low: 150/100 becomes 0x00640096. The casts to
  // uint16_t keep a negative numerator from spilling its sign bits into the denominator.
  return int32_t(uint32_t(uint16_t(record->zoomNumerator)) | (uint32_t(uint16_t(record->zoomDenominator)) << 16));
}

void CPrintStrategyCanvas::SetCanvasZoom(WindowRecord* record, int16_t numerator, int16_t denominator) {
  record->zoomNumerator = numerator;
  record->zoomDenominator = denominator;
}

void CPrintStrategyCanvas::RestoreCanvasZoom(WindowRecord* record, int32_t word) {
  record->zoomNumerator = int16_t(word & 0xFFFF);
  // The shift is done unsigned so the top bit is not smeared; the cast to int16_t then brings the
  // sign back.
  record->zoomDenominator = int16_t(uint32_t(word) >> 16);
}

// ---- CPrintStrategyNormal ----

void CPrintStrategyNormal::BeginPrinting(CDC* dc, CPrintInfo* info) {
  if (pwoutput::IsPostScriptPrinter(Out(dc)) && pwoutput::OpenPrinterPostScriptJob(Out(dc), 0)) {
    // Remembers that this strategy opened the job, so EndPrinting closes no other and closes this
    // one once.
    psJobOpen_ = true;
    QDToPSPrinter = 1;
  }
  CPWView* view = GetView();
  const int count = view ? view->GetCanvasCount() : 0;
  // The margins the tile leaves are the document's: the canvas is tiled inside those, whatever
  // the last page setup of another document or the default printer left.
  const RECT pm = PrintedMargins();
  const int64_t dx = GetDeviceCaps(Attrib(dc), LOGPIXELSX), dy = GetDeviceCaps(Attrib(dc), LOGPIXELSY);
  for (int i = 0; i < count; ++i) {
    if (!IsCanvasSelected(info, i)) continue;
    CDrawingWnd* wnd = view->GetCanvasWndAt(i);
    CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
    // PrintPage would draw nothing for a canvas without a port and window record, so it gets no
    // pages.
    if (!canvas || !canvas->GetPort() || !WindowRecordOf(GetPortWindowRecord(canvas->GetPort()))) continue;
    const SIZE size = wnd->GetDocumentSize();
    // Held in 64 bits because size times resolution is formed before the division: 2,000,000
    // thousandths at 1200 dpi is already 2.4 billion, more than a LONG holds.
    int64_t width = int64_t(size.cx) - (pm.left + pm.right);
    int64_t height = int64_t(size.cy) - (pm.top + pm.bottom);
    width = width * dx / 1000;
    height = height * dy / 1000;
    RECT tile = GetContentRect(dc, false);
    // The tile is the size of the page rect inside the margins, moved to (0, 0); the header or
    // footer band is not taken off it.
    tile = RECT{0, 0, tile.right - tile.left, tile.bottom - tile.top};
    // A tile without width or height would never move the loops below forward.
    if (tile.right <= 0 || tile.bottom <= 0) continue;
    // Pages run across first, then down. With tiles of 400, a width of 1000 gives tiles at 0, 400
    // and 800; the last one keeps its full size and reaches past the edge.
    for (int64_t y = 0; y < height; y += tile.bottom)
      for (int64_t x = 0; x < width; x += tile.right) {
        const RECT r{LONG(x), LONG(y), LONG(x + tile.right), LONG(y + tile.bottom)};
        AddPage(std::make_unique<CPrintPageInfo>(canvas, r, 0, false, QString()));
      }
  }
  if (info && info->m_pPD) {
    PRINTDLG& pd = info->m_pPD->m_pd;
    const int pages = GetPageCount();
    if (pages > 0) {
      pd.nFromPage = 1;
      pd.nToPage = WORD(pages);
      pd.nMinPage = 1;
      pd.nMaxPage = WORD(pages);
    } else {
      pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 0xFFFF;
    }
  }
}

void CPrintStrategyNormal::EndPrinting(CDC* dc, CPrintInfo* info) {
  if (psJobOpen_) {
    pwoutput::ClosePrinterPostScriptJob();
    psJobOpen_ = false;
    QDToPSPrinter = 0;
  }
  CPrintStrategyCanvas::EndPrinting(dc, info);
}

int16_t CPrintStrategyNormal::PrintPage(CDC* dc, CPrintInfo* info) {
  // 1.
  if (!info || int(info->m_nCurPage) > GetPageCount()) return 0;
  CPrintPageInfo* page = GetPage(int(info->m_nCurPage) - 1);
  if (!page || !page->GetCanvas()) return 0;
  // 2.
  CPWCanvas* previous = GetCurrentCanvas();
  CPWCanvas* canvas = page->GetCanvas();
  canvas->MakeCurrent(0);
  // 3.
  WindowRecord* record = GetCanvasWindowRecord(page);
  if (!record) {
    // The canvas was switched above, so this early way out has to switch back too.
    if (previous) previous->MakeCurrent(0);
    return 0;
  }
  const HDC out = Out(dc);
  const uint32_t heldDC = record->currentDC;
  // The canvas draws to the printer through its window record. The context, zoom and scroll
  // position held here go back once the drawing is done.
  record->currentDC = out;
  const int32_t zoom = GetCanvasZoom(record);
  const LPoint scroll = record->scrollOrigin;
  // 4.
  const double rx = GetPrinterRatioX(dc), ry = GetPrinterRatioY(dc);
  // The printer's ratio is applied in one of two places, never both. In preview it goes into the
  // canvas's zoom, 6.25 as 625/100, and the transform below keeps scale 1; when printing, the zoom
  // stays at 100/100 and the transform scales.
  if (info->m_bPreview)
    SetCanvasZoom(record, int16_t(int32_t(rx * 100)), 100);
  else
    SetCanvasZoom(record, 100, 100);
  // The tile is drawn from the canvas's own origin, whatever the window shows.
  record->scrollOrigin = LPoint{0, 0};
  // 5.
  SetCanvasPrinting(true);
  // 6. In 32 bits: a tile past 32767 printer pixels is still the right area.
  // The canvas's origin is the paper's corner, as the window shows it: the tiles start at the
  // margins, and the first and last ones also print what lies between the margins and the
  // canvas's edges, as far as the printer reaches.
  const RECT pm = PrintedMargins();
  const LONG mx = MulDiv(pm.left, GetDeviceCaps(Attrib(dc), LOGPIXELSX), 1000);
  const LONG my = MulDiv(pm.top, GetDeviceCaps(Attrib(dc), LOGPIXELSY), 1000);
  const RECT devTile = page->GetRect();
  const RECT devArea = GetPrintedArea(dc, int(info->m_nCurPage) - 1);
  int32_t left = devTile.left + mx, top = devTile.top + my;
  int32_t areaLeft = devArea.left, areaTop = devArea.top, areaRight = devArea.right, areaBottom = devArea.bottom;
  // When printing, device pixels are turned into unscaled canvas units, which the transform scales
  // up again: 1200 / 6.25 = 192 here, and 192 * 6.25 = 1200 on paper.
  if (!info->m_bPreview) {
    left = int32_t(left / rx);
    top = int32_t(top / ry);
    areaLeft = int32_t(areaLeft / rx);
    areaRight = int32_t(areaRight / rx);
    areaTop = int32_t(areaTop / ry);
    areaBottom = int32_t(areaBottom / ry);
  }
  // 7. The tile goes to the page rectangle's corner; a canvas inch prints as a paper inch.
  const RECT pageRect = GetPageRect(dc);
  const double sx = info->m_bPreview ? 1.0 : rx, sy = info->m_bPreview ? 1.0 : ry;
  // 8.
  const bool pushed = gCurrentGraphics != nullptr;
  auto* graphics = pwgdiplus::Graphics::FromHDC(out);
  PushCurrentGraphics(graphics);
  const pwgdiplus::GraphicsState state = graphics->Save();
  // A new transform is applied to points before the earlier ones, so these calls work from last to
  // first: take off the tile's corner, scale, then move to the page rect. With left 192, scale
  // 6.25 and a page rect at 450, x = 292 lands at 450 + 625 = 1075.
  graphics->TranslateTransform(float(pageRect.left), float(pageRect.top));
  graphics->ScaleTransform(float(sx), float(sy));
  graphics->TranslateTransform(float(-left), float(-top));
  // Given in canvas units, so it has to come after the transforms.
  graphics->SetClip(pwgdiplus::RectF(float(areaLeft), float(areaTop), float(areaRight - areaLeft),
                                     float(areaBottom - areaTop)));
  // The context's own drawing takes the same mapping.
  SetMapMode(out, MM_ANISOTROPIC);
  SetWindowExtEx(out, 1000, 1000, nullptr);
  SetViewportExtEx(out, int(sx * 1000), int(sy * 1000), nullptr);
  SetWindowOrgEx(out, left, top, nullptr);
  SetViewportOrgEx(out, pageRect.left, pageRect.top, nullptr);
  // Clip regions are in device pixels and ignore the mapping just set, so the corners are
  // converted by hand with the same formula.
  const auto deviceX = [&](int32_t x) { return pageRect.left + int(std::lround((x - left) * sx)); };
  const auto deviceY = [&](int32_t y) { return pageRect.top + int(std::lround((y - top) * sy)); };
  const HRGN clip = CreateRectRgn(deviceX(areaLeft), deviceY(areaTop), deviceX(areaRight), deviceY(areaBottom));
  SelectClipRgn(out, clip);
  // SelectClipRgn works with a copy, so the region can go at once.
  DeleteObject(clip);
  // 10.
  const Rect area{int16_t(std::clamp(areaTop, -32768, 32767)), int16_t(std::clamp(areaLeft, -32768, 32767)),
                  int16_t(std::clamp(areaBottom, -32768, 32767)), int16_t(std::clamp(areaRight, -32768, 32767))};
  const int16_t status = int16_t(canvas->DrawToDC(dc, &area));
  // 11.
  graphics->Restore(state);
  // Pending output has to reach the context before the graphics object goes.
  graphics->Flush();
  delete graphics;
  // It may still point at the object just deleted.
  gCurrentGraphics = nullptr;
  // Only what this page kept goes back: an empty push kept nothing.
  if (pushed) PopCurrentGraphics();
  // 12.
  SetCanvasPrinting(false);
  // Looked up afresh, as the drawing ran in between; if the record is gone there is nothing to put
  // back.
  if (WindowRecord* again = GetCanvasWindowRecord(page)) {
    RestoreCanvasZoom(again, zoom);
    again->scrollOrigin = scroll;
    again->currentDC = heldDC;
  }
  if (previous && previous != canvas) previous->MakeCurrent(0);
  return status;
}

// The part of the canvas a page prints, in printer pixels from the canvas's own corner: the page's
// tile moved in by the margins, then widened to the canvas's edge where no other tile of that
// canvas follows.
RECT CPrintStrategyNormal::GetPrintedArea(CDC* dc, int index) const {
  const CPrintPageInfo* page = GetPage(index);
  if (!page) return RECT{};
  const RECT tile = page->GetRect();
  const RECT pm = PrintedMargins();
  const int64_t dx = GetDeviceCaps(Attrib(dc), LOGPIXELSX), dy = GetDeviceCaps(Attrib(dc), LOGPIXELSY);
  const LONG mx = MulDiv(pm.left, int(dx), 1000), my = MulDiv(pm.top, int(dy), 1000);
  RECT area{tile.left + mx, tile.top + my, tile.right + mx, tile.bottom + my};
  // Tiles step from the margins, so the canvas before the first one and after the last one
  // belongs to no other page.
  bool lastAcross = true, lastDown = true;
  for (int i = 0; const CPrintPageInfo* other = GetPage(i); ++i) {
    if (other->GetCanvas() != page->GetCanvas()) continue;
    const RECT r = other->GetRect();
    // A tile further right in the same row, or further down in the same column, means that this
    // one is not the last in that direction.
    if (r.top == tile.top && r.left > tile.left) lastAcross = false;
    if (r.left == tile.left && r.top > tile.top) lastDown = false;
  }
  // The first tile across or down reaches back over the margin strip to the canvas's edge.
  if (tile.left == 0) area.left = 0;
  if (tile.top == 0) area.top = 0;
  // The canvas's extent, as the tiles were counted from it.
  CPWView* view = GetView();
  for (int i = 0; view && i < view->GetCanvasCount(); ++i) {
    CDrawingWnd* wnd = view->GetCanvasWndAt(i);
    if (!wnd || wnd->GetCanvas() != page->GetCanvas()) continue;
    const SIZE size = wnd->GetDocumentSize();
    // The larger value is taken because the last tile may already pass the canvas. On a canvas
    // 5100 pixels wide, a tile that ends at 4500 is widened to 5100, while one that ends at 8100
    // keeps its end.
    if (lastAcross) area.right = LONG(std::max<int64_t>(area.right, int64_t(size.cx) * dx / 1000));
    if (lastDown) area.bottom = LONG(std::max<int64_t>(area.bottom, int64_t(size.cy) * dy / 1000));
    break;
  }
  return area;
}

// ---- CPrintStrategyData ----

DataWind* CPrintStrategyData::GetDataWind() const {
  auto* frame = GetView() ? dynamic_cast<CChildFrame*>(GetView()->GetParentFrame()) : nullptr;
  return frame ? frame->GetDataWindow() : nullptr;
}

void CPrintStrategyData::BeginPrinting(CDC* dc, CPrintInfo* info) {
  pageCount_ = 0;
  DataWind* data = GetDataWind();
  if (!data || !info || !info->m_pPD) {
    // No sheets to lay out: the job has no pages.
    if (info && info->m_pPD) {
      PRINTDLG& pd = info->m_pPD->m_pd;
      pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 0xFFFF;
    }
    return;
  }
  // The band is left out, so the cells are laid out clear of the header or footer.
  const RECT r = GetContentRect(dc, true);
  data->BeginPrintData(dc, info, &r);
  const PRINTDLG& pd = info->m_pPD->m_pd;
  // Read after BeginPrintData, which gets the same print record to fill. Both ends count: pages 1
  // to 3 make 3.
  pageCount_ = int(pd.nToPage) - int(pd.nFromPage) + 1;
}

int16_t CPrintStrategyData::PrintPage(CDC* dc, CPrintInfo* info) {
  if (DataWind* data = GetDataWind()) {
    // The same rect as in BeginPrinting, so a page is drawn to the measure it was laid out for.
    const RECT r = GetContentRect(dc, true);
    data->PrintDataPage(dc, info, &r);
  }
  return 0;
}

void CPrintStrategyData::EndPrinting(CDC*, CPrintInfo*) {
  if (DataWind* data = GetDataWind()) data->EndPrintData();
}
