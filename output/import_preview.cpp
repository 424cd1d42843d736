/*
 * Turns a chosen import file into a preview, and lays out, paints and describes that preview for
 * the dialog. BuildImportPreview drops the old preview, then leaves the new one in an importer
 * member as an enhanced metafile, a picture or a QImage, and posts a message to the dialog.
 * PaintImportPreview and PreviewInfoText read those members afterwards. The format and size sit in
 * gPreview, which is shared by the whole process, so only one preview can be current.
 * LayoutImportPreview records the rectangle that PaintImportPreview draws in, so layout has to
 * come before painting.
 */
#include "output/import_preview.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <cstring>
#include <memory>
#include <poppler-qt6.h>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/offscreen.h"
#include "core/screen_dpi.h"
#include "objects/kinds/epsf.h"
#include "output/export_dialog.h"
#include "output/picture_conversion.h"
#include "output/win_import.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/mapmodes.h"
#include "platform/win32/metrics.h"

namespace {

// The value as U32 reads it: file bytes C5 D0 D3 C6, lowest byte first.
constexpr uint32_t kDosEpsSignature = 0xC6D3D0C5;
constexpr int32_t kFileSizeLine = 2246, kImageSizeLine = 2247, kNoPreviewString = 2375;
constexpr int16_t kFileTypeTIFF = 1;
constexpr COLORREF kNoPreviewTextColour = 0x0000C0;
constexpr int kPdfPreviewDpi = 96;
// 64 Mi pixels, for example 8192 by 8192; at four bytes a pixel that is 256 MiB.
constexpr double kPdfPreviewMaxPixels = 64.0 * 1024 * 1024;

// One import dialog at a time: the preview's format and its image size.
struct PreviewState {
  // Zero means no preview has been built. PreviewInfoText passes it to IsVectorFormat before it
  // counts a picture as shown.
  int32_t formatId = 0;
  // Zero means the size is unknown, and the image size line is then left out of the description.
  int16_t width = 0, height = 0;
};
PreviewState gPreview;

// Assembled byte by byte, so the result depends on neither the host's byte order nor the alignment
// of p.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Sizes are kept in 16 bits. Clamping turns 40000 into 32767, where a bare cast would wrap to
// -25536.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// Each "%d" of the text in turn.
QString WithNumbers(QString text, std::initializer_list<int64_t> numbers) {
  for (int64_t n : numbers) {
    // Searching from the start again works because earlier placeholders have already become
    // digits. "%d x %d" with 640 and 480 gives "640 x 480"; numbers without a placeholder are
    // dropped.
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at < 0) break;
    text.replace(at, 2, QString::number(n));
  }
  return text;
}

// The metafile's size on the screen, from its bounds at the reference context's resolution.
void TakeEnhMetafileSize(HDC dc, HENHMETAFILE emf) {
  pwmetafile::ENHMETAHEADER header{};
  // A null metafile or unreadable header leaves the recorded size untouched, so callers can pass a
  // failed result straight in.
  if (!emf || !GetEnhMetaFileHeader(emf, sizeof header, &header)) return;
  const int dx = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dy = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  // Rescales from the reference context's resolution to the screen's: bounds 600 wide at 120 dpi
  // on a 96 dpi screen give 600 * 96 / 120 = 480. The 64-bit product cannot overflow.
  gPreview.width = Clamp16((int64_t(header.rclBounds.right) - header.rclBounds.left) * GetScreenDpiX() / dx);
  gPreview.height = Clamp16((int64_t(header.rclBounds.bottom) - header.rclBounds.top) * GetScreenDpiY() / dy);
}

HDC ReferenceContext() { return pwgdi::ScreenDC(); }

// A 32-bit top-down bitmap header for StretchDIBits.
BITMAPINFO TopDownInfo(const QImage& image) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width();
  // A negative height marks the first row as the top one, which is how QImage stores its rows; a
  // positive height would draw the image upside down.
  info.bmiHeader.biHeight = -image.height();
  info.bmiHeader.biPlanes = 1;
  // Matches QImage::Format_RGB32, so constBits can be passed on directly. Callers must convert to
  // that format first.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Draws a frame one pixel thick just inside r. The top and left bars stop one pixel short, so the
// top-right and bottom-left corners take the bottomRight colour. With w = 10 the top bar covers x
// 0 to 8 and the right bar x 9.
void Frame3D(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  auto bar = [dc](int x, int y, int w, int h, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    const RECT box{x, y, x + w, y + h};
    FillRect(dc, &box, b);
    DeleteObject(b);
  };
  const int w = r.right - r.left, h = r.bottom - r.top;
  bar(r.left, r.top, w - 1, 1, topLeft);
  bar(r.left, r.top, 1, h - 1, topLeft);
  bar(r.right - 1, r.top, 1, h, bottomRight);
  bar(r.left, r.bottom - 1, w, 1, bottomRight);
}

}  // namespace

QEvent::Type ImportDialogMessage::EventType() {
  // Registered once, on the first call, so the sender and the receiver compare against the same
  // number.
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

int32_t GetPreviewFormat() { return gPreview.formatId; }
int16_t PreviewDescriptionWidth() { return gPreview.width; }
int16_t PreviewDescriptionHeight() { return gPreview.height; }

QString PreviewFileSizeText(int64_t bytes) { return FormatExportSize(bytes); }

// Returns 1 whether or not anything could be read; the importer's members tell the outcome. path
// is read after the clear, which empties m_CurrentFile, so it must not refer to that member.
int32_t BuildImportPreview(QObject* dialog, PWWinImport* importer, int32_t formatId, const QString& path) {
  CWaitCursor wait;
  // 1.
  ClearImportPreview(importer);
  if (importer) {
    // Must follow ClearImportPreview, which resets gPreview and the current file.
    gPreview.formatId = formatId;
    importer->m_CurrentFile = path;
    if (importer->IsVectorFormat(formatId)) {
      // 2.
      importer->BuildVectorPreview(formatId);
    } else {
      // 3. What cannot be read leaves an image without data, which draws nothing.
      QImage image(path);
      // The importer holds this heap copy until ClearImportPreview deletes it. Even a null image
      // leaves a non-null pointer here, so PreviewInfoText still gives the file size.
      importer->m_PreviewImage = new QImage(image);
      gPreview.width = Clamp16(image.width());
      gPreview.height = Clamp16(image.height());
    }
  }
  // 4.
  if (dialog) QCoreApplication::postEvent(dialog, new ImportDialogMessage(PWM_IMPORTPREVIEWLOADED));
  return 1;
}

// Frees what the importer holds for the preview and nulls each member, so a second call finds
// nothing to free. The process-wide state is reset even without an importer.
void ClearImportPreview(PWWinImport* importer) {
  if (importer) {
    if (importer->m_PreviewPicture) pwml_KillPicture(importer->m_PreviewPicture);
    importer->m_PreviewPicture = nullptr;
    if (importer->m_PreviewEnhMetafile) DeleteEnhMetaFile(importer->m_PreviewEnhMetafile);
    importer->m_PreviewEnhMetafile = 0;
    delete importer->m_PreviewImage;
    importer->m_PreviewImage = nullptr;
    importer->m_CurrentFile.clear();
  }
  gPreview = PreviewState{};
  ResetLastImageDescription();
}

// Fills m_PreviewEnhMetafile or m_PreviewPicture from m_CurrentFile, which must be set beforehand.
// Returns the format when either holds something, otherwise 0.
int32_t PWWinImport::BuildVectorPreview(int32_t formatId) {
  // 1.
  if (m_PreviewEnhMetafile) DeleteEnhMetaFile(m_PreviewEnhMetafile);
  m_PreviewEnhMetafile = 0;
  if (!IsVectorFormat(formatId)) return 0;
  // 2.
  HDC dc = ReferenceContext();
  switch (formatId) {
    case kImportFormatEMF: {
      // 3.
      QFile f(m_CurrentFile);
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        // Bytes that are no enhanced metafile give a null handle; the size call below then does
        // nothing and the size stays as it was.
        m_PreviewEnhMetafile = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
        TakeEnhMetafileSize(dc, m_PreviewEnhMetafile);
      }
      break;
    }
    case kImportFormatWMF: {
      // 4.
      RECT r{};
      if (HMETAFILE mf = ReadWindowsMetafile(m_CurrentFile, &r)) {
        // The size comes from the rectangle that ReadWindowsMetafile fills in, without the screen
        // rescaling used for enhanced metafiles.
        gPreview.width = Clamp16(int64_t(r.right) - r.left);
        gPreview.height = Clamp16(int64_t(r.bottom) - r.top);
        m_PreviewEnhMetafile = MetafileToEnhMetafile(dc, mf, nullptr);
        DeleteMetaFile(mf);
      }
      break;
    }
    case kImportFormatEPS:
      // 5.
      if (!LoadEPSPreview(m_CurrentFile)) m_PreviewEnhMetafile = RenderPDFPreview(dc, m_CurrentFile);
      break;
    case kImportFormatPDF:
      // 6.
      m_PreviewEnhMetafile = RenderPDFPreview(dc, m_CurrentFile);
      break;
    default: break;
  }
  // 7.
  return m_PreviewEnhMetafile || m_PreviewPicture ? formatId : 0;
}

// Finds the preview embedded in an EPS file and records the size of its bounding box. False means
// that no preview was loaded, although the size may already have been set.
bool PWWinImport::LoadEPSPreview(const QString& path) {
  // 1.
  if (m_PreviewEnhMetafile) DeleteEnhMetaFile(m_PreviewEnhMetafile);
  m_PreviewEnhMetafile = 0;
  if (m_PreviewPicture) pwml_KillPicture(m_PreviewPicture);
  m_PreviewPicture = nullptr;
  // 2.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const int64_t fileSize = f.size();
  uint8_t header[32] = {};
  // Any file shorter than the 32-byte header is refused, plain PostScript included.
  if (f.read(reinterpret_cast<char*>(header), 32) != 32) return false;
  // These defaults describe a plain EPS file: the whole file is PostScript and there is no
  // embedded part.
  int64_t psOffset = 0, psLength = fileSize, wmfOffset = 0, wmfLength = 0, tiffOffset = 0, tiffLength = 0;
  const bool dos = U32(header) == kDosEpsSignature;
  if (dos) {
    psOffset = U32(header + 4);
    psLength = U32(header + 8);
    wmfOffset = U32(header + 12);
    wmfLength = U32(header + 16);
    tiffOffset = U32(header + 20);
    tiffLength = U32(header + 24);
    // The header's parts must lie inside the file before anything is read or allocated for them.
    const auto inside = [fileSize](int64_t offset, int64_t length) {
      // A zero length marks an absent part, whose offset is ignored. Other parts must start after
      // the 32-byte header and end within the file: in 1000 bytes, offset 900 with length 100
      // passes and length 101 fails.
      return length == 0 || (offset >= 32 && offset <= fileSize && length <= fileSize - offset);
    };
    if (!inside(psOffset, psLength) || !inside(wmfOffset, wmfLength) || !inside(tiffOffset, tiffLength)) return false;
  }
  // The upper limit leaves room for the added zero byte: the longest text, 0x7FFFFFFE bytes, makes
  // a handle of 0x7FFFFFFF.
  if (psLength <= 0 || psLength >= 0x7FFFFFFF) return false;
  // 3. The text ends with a zero byte.
  Handle text = pwml_NewHandleClear(Size(psLength + 1));
  if (!text) return false;
  if (!f.seek(psOffset) || f.read(*text, psLength) != psLength) {
    pwml_DisposeHandle(text);
    return false;
  }
  EPSScanState state{};
  const bool boxed = ReadEPSHeader(text, &state);
  // Disposed before the result is tested, so both outcomes release the text.
  pwml_DisposeHandle(text);
  if (!boxed) return false;
  // The shift drops eight fraction bits: a difference of 156672 gives 612. The absolute value also
  // accepts a box whose corners are swapped.
  gPreview.width = Clamp16(std::abs(int64_t(state.urx) - state.llx) >> 8);
  gPreview.height = Clamp16(std::abs(int64_t(state.ury) - state.lly) >> 8);
  // 4.
  const bool wmf = wmfLength != 0;
  // A WMF part wins when the header names both; the TIFF part is used only when the WMF length is
  // zero.
  const int64_t partOffset = wmf ? wmfOffset : tiffOffset, partLength = wmf ? wmfLength : tiffLength;
  if (dos && partLength > 0 && f.seek(partOffset)) {
    const QByteArray bytes = f.read(partLength);
    // A short read leaves both members empty, and the method then answers false.
    if (bytes.size() == partLength) {
      if (wmf) {
        if (HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()))) {
          m_PreviewEnhMetafile = MetafileToEnhMetafile(ReferenceContext(), mf, nullptr);
          DeleteMetaFile(mf);
        }
      } else if (Handle part = pwml_NewHandle(Size(bytes.size()))) {
        std::memcpy(*part, bytes.constData(), size_t(bytes.size()));
        m_PreviewPicture = ImportGraphicAsPicture(part, kFileTypeTIFF);
        // The handle is released here whether or not the conversion gave a picture.
        pwml_DisposeHandle(part);
      }
    }
  }
  // 5.
  return m_PreviewPicture || m_PreviewEnhMetafile;
}

// Returns a metafile that the caller owns. Each failure on the way, from a locked document to a
// failed recording, falls through to the "no preview" drawing at the end.
HENHMETAFILE PWWinImport::RenderPDFPreview(HDC dc, const QString& path) {
  // The first page rendered in memory becomes a metafile of one bitmap; nothing is written.
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  // Declared after document, so page is destroyed first and does not outlive the document it came
  // from.
  std::unique_ptr<Poppler::Page> page =
      document && !document->isLocked() && document->numPages() > 0 ? document->page(0) : nullptr;
  // A page too large for a preview is not rendered: its pixels alone would exhaust memory.
  const QSizeF points = page ? page->pageSizeF() : QSizeF();
  // Points to pixels: a page of 612 by 792 points becomes 816 by 1056. Without a page the default
  // QSizeF is negative, so renderable is false and page is not dereferenced.
  const double pixelsWide = points.width() * kPdfPreviewDpi / 72.0, pixelsHigh = points.height() * kPdfPreviewDpi / 72.0;
  const bool renderable = pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide < 32768 && pixelsHigh < 32768 &&
                          pixelsWide * pixelsHigh <= kPdfPreviewMaxPixels;
  QImage image = renderable ? page->renderToImage(kPdfPreviewDpi, kPdfPreviewDpi) : QImage();
  if (!image.isNull() && image.width() < 32768 && image.height() < 32768) {
    image = image.convertToFormat(QImage::Format_RGB32);
    const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    // The frame is measured in hundredths of a millimetre, 2540 to the inch: 816 pixels at 96 dpi
    // give 21590.
    const RECT frame{0, 0, LONG(int64_t(image.width()) * 2540 / dpiX), LONG(int64_t(image.height()) * 2540 / dpiY)};
    static const char16_t kDescription[] = u"Tempor\0\0";
    if (HDC recording = CreateEnhMetaFileW(dc, nullptr, &frame, kDescription)) {
      const BITMAPINFO info = TopDownInfo(image);
      StretchDIBits(recording, 0, 0, image.width(), image.height(), 0, 0, image.width(), image.height(),
                    image.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
      if (HENHMETAFILE emf = CloseEnhMetaFile(recording)) {
        // Sets the recorded size from the finished metafile; the "no preview" path leaves that
        // size alone.
        TakeEnhMetafileSize(dc, emf);
        return emf;
      }
    }
  }
  return MakeNoPreviewMetafile(dc);
}

// Records a white box with a diagonal cross and a line of text, sized to the preview area. It
// leaves gPreview untouched, so the drawing's own size is not reported as the image's.
HENHMETAFILE PWWinImport::MakeNoPreviewMetafile(HDC dc) {
  // 1.
  const int width = int(m_PreviewRect.right - m_PreviewRect.left) + 4;
  const int height = int(m_PreviewRect.bottom - m_PreviewRect.top) + 4;
  // At least one unit each way, so an empty preview rectangle still gives usable extents and a
  // usable frame.
  const RECT bounds{0, 0, std::max(width, 1), std::max(height, 1)};
  // 2.
  const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  const RECT frame{0, 0, LONG(int64_t(bounds.right) * 2540 / dpiX), LONG(int64_t(bounds.bottom) * 2540 / dpiY)};
  static const char16_t kDescription[] = u"Tempor\0\0";
  HDC recording = CreateEnhMetaFileW(dc, nullptr, &frame, kDescription);
  if (!recording) return 0;
  // 3.
  SetMapMode(recording, MM_ANISOTROPIC);
  SetWindowOrgEx(recording, 0, 0, nullptr);
  // Extents are honoured only in a scalable mode, so MM_ANISOTROPIC has to be set first. Equal
  // window and viewport extents keep one unit to one device pixel.
  SetWindowExtEx(recording, bounds.right, bounds.bottom, nullptr);
  SetViewportOrgEx(recording, 0, 0, nullptr);
  SetViewportExtEx(recording, bounds.right, bounds.bottom, nullptr);
  // The previous objects are kept so that they can be selected back before the recording is
  // closed.
  const HGDIOBJ oldBrush = SelectObject(recording, GetStockObject(WHITE_BRUSH));
  const HGDIOBJ oldPen = SelectObject(recording, GetStockObject(BLACK_PEN));
  const HGDIOBJ oldFont = SelectObject(recording, GetStockObject(DEFAULT_GUI_FONT));
  const COLORREF oldText = SetTextColor(recording, kNoPreviewTextColour);
  // 4.
  FillRect(recording, &bounds, HBRUSH(GetStockObject(WHITE_BRUSH)));
  MoveToEx(recording, bounds.left, bounds.top, nullptr);
  LineTo(recording, bounds.right, bounds.bottom);
  MoveToEx(recording, bounds.left, bounds.bottom, nullptr);
  LineTo(recording, bounds.right, bounds.top);
  // 5.
  const QString text =
      pwresources::LoadStringResource(kNoPreviewString).value_or(QStringLiteral("(No Image Preview)"));
  const auto* units = reinterpret_cast<const WCHAR*>(text.utf16());
  SIZE extent{};
  GetTextExtentPoint32W(recording, units, int(text.size()), &extent);
  // Centred across the box, 12 units below its top: a text 100 wide in a box of 204 starts at 52.
  TextOutW(recording, bounds.left + (bounds.right - bounds.left - extent.cx) / 2, bounds.top + 12, units, int(text.size()));
  // 6.
  SetTextColor(recording, oldText);
  SelectObject(recording, oldFont);
  SelectObject(recording, oldPen);
  SelectObject(recording, oldBrush);
  return CloseEnhMetaFile(recording);
}

// Joins the file size line and the image size line, and is empty when there is no preview. No
// separator is added between them, so a line break has to come from the string resources. A line
// whose string does not load is left out.
QString PWWinImport::PreviewInfoText() {
  // 1.
  const bool shown = m_PreviewEnhMetafile || m_PreviewImage || (m_PreviewPicture && IsVectorFormat(gPreview.formatId));
  QString text;
  if (!shown) return text;
  // 2.
  const QFileInfo info(m_CurrentFile);
  if (const std::optional<QString> line = pwresources::LoadStringResource(kFileSizeLine); line && info.exists()) {
    QString l = *line;
    const qsizetype at = l.indexOf(QStringLiteral("%s"));
    if (at >= 0) l.replace(at, 2, PreviewFileSizeText(info.size()));
    text += l;
  }
  // 3.
  if (gPreview.width > 0)
    if (const std::optional<QString> line = pwresources::LoadStringResource(kImageSizeLine))
      text += WithNumbers(*line, {gPreview.width, gPreview.height});
  return text;
}

void PWWinImport::ShowPreviewInfo(QLabel* feedback) {
  if (!feedback) return;
  // 4.
  feedback->setText(PreviewInfoText());
  feedback->update();
}

// Computes the rectangles of the preview panel from the measured dialog controls. Returns false
// without touching out when a needed control has no extent.
bool LayoutImportPreview(const ImportPreviewMeasures& m, PWWinImport* importer, ImportPreviewLayout* out,
                         QRect* oldPreview) {
  // Emptied first, so the caller sees no old rectangle when the layout fails or none was recorded.
  if (oldPreview) *oldPreview = QRect();
  if (!out || m.fileList.isEmpty() || m.helpButton.isEmpty() || m.typePrompt.isEmpty() || m.typeCombo.isEmpty())
    return false;
  // 1. The child's own coordinates start at the file list's left edge.
  out->child = QRect(QPoint(m.fileList.left(), 0), QPoint(m.client.width() - 1, m.client.height() - 1));
  // Subtracted from horizontal positions to move them into the child; vertical ones need no shift
  // because the child starts at y 0.
  const int dx = out->child.left();
  const int childBottom = out->child.height();
  // 2. Edges as the dialog gives them (right and bottom exclusive), in the child's coordinates.
  const int comboLeft = m.typeCombo.left() - dx;
  const int groupLeft = m.typePrompt.left() - dx, groupTop = m.helpButton.top() - 6;
  // The group ends five sevenths of the way across the type combo: with comboLeft 100 and a width
  // of 280 it ends at 300.
  const int groupRight = comboLeft + m.typeCombo.width() * 5 / 7, groupBottom = childBottom - 14;
  out->group = QRect(groupLeft, groupTop, groupRight - groupLeft, groupBottom - groupTop);
  // 3.
  RECT* recorded = importer ? importer->GetPreviewRect() : nullptr;
  // The old rectangle has to be copied out before the new one overwrites it below.
  if (recorded && oldPreview && recorded->right > recorded->left && recorded->bottom > recorded->top)
    *oldPreview = QRect(recorded->left, recorded->top, recorded->right - recorded->left, recorded->bottom - recorded->top);
  const int pl = comboLeft, pt = groupTop + 16, pr = groupRight - 10, pb = groupBottom - 12;
  out->preview = QRect(pl, pt, std::max(0, pr - pl), std::max(0, pb - pt));
  // PaintImportPreview reads this rectangle later. The max calls keep it from being inverted when
  // the dialog is too small; it is then empty.
  if (recorded) *recorded = RECT{pl, pt, std::max(pl, pr), std::max(pt, pb)};
  // 4.
  out->prompt = QRect(groupLeft + 2, pt + 2, std::max(0, pl - 12 - (groupLeft + 2)), 16);
  // 5.
  const int fl = groupRight + 8, ft = m.helpButton.top() + m.helpButton.height() + 20;
  // The help button's right edge in the child's coordinates, plus 4.
  const int fr = m.helpButton.left() + m.helpButton.width() - dx + 4;
  out->feedback = QRect(fl, ft, std::max(0, fr - fl), std::max(0, groupBottom - ft));
  return true;
}

// Shrinks rect to the picture's proportions and centres it there. A missing or short picture, or
// an empty frame or rectangle, leaves rect unchanged.
void FitPictureInRect(PicHandle picture, Rect* rect) {
  if (!picture || !*picture || !rect || pwml_GetHandleSize(reinterpret_cast<Handle>(picture)) < 10) return;
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  // The frame is four big-endian signed 16-bit values in bytes 2 to 9, in the order top, left,
  // bottom, right; hence the minimum of 10 bytes.
  const auto be = [p](int at) { return int16_t(uint16_t(p[at] << 8 | p[at + 1])); };
  const int32_t fw = int32_t(be(8)) - be(4), fh = int32_t(be(6)) - be(2);
  const int32_t rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  if (fw <= 0 || fh <= 0 || rw <= 0 || rh <= 0) return;
  const Fixed one = 0x10000;
  // Starting from one and taking the minimum means that a small picture is never enlarged. A 400
  // by 300 frame in a 200 by 200 rectangle has ratios of 0.5 and about 0.67, so it is drawn 200 by
  // 150, 25 below the top.
  Fixed scale = one;
  scale = std::min(scale, pwml_FixRatio(int16_t(rw), int16_t(fw)));
  scale = std::min(scale, pwml_FixRatio(int16_t(rh), int16_t(fh)));
  int32_t w = fw, h = fh;
  if (scale != one) {
    w = pwml_Fix2Long(pwml_FixMul(Fixed(uint32_t(fw) << 16), scale));
    h = pwml_Fix2Long(pwml_FixMul(Fixed(uint32_t(fh) << 16), scale));
  }
  const int32_t left = rect->left + (rw - w) / 2, top = rect->top + (rh - h) / 2;
  *rect = Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
}

void FitEnhMetafileInRect(HENHMETAFILE emf, RECT* rect) {
  pwmetafile::ENHMETAHEADER header{};
  if (!emf || !rect || !GetEnhMetaFileHeader(emf, sizeof header, &header)) return;
  const int64_t fw = int64_t(header.rclBounds.right) - header.rclBounds.left;
  const int64_t fh = int64_t(header.rclBounds.bottom) - header.rclBounds.top;
  const int64_t rw = int64_t(rect->right) - rect->left, rh = int64_t(rect->bottom) - rect->top;
  // With any of these zero or negative the rectangle stays as given, which also keeps the
  // divisions below from dividing by zero.
  if (fw <= 0 || fh <= 0 || rw <= 0 || rh <= 0) return;
  int64_t w = fw, h = fh;
  // The smaller of the two ratios, if below one; never enlarged.
  if (rw * fh <= rh * fw) {
    // The cross products compare rw / fw with rh / fh without rounding. For 400 by 300 in 200 by
    // 200, 60000 is at most 80000, so the width limits: w = 200 and h = 300 * 200 / 400 = 150.
    if (rw < fw) w = rw, h = fh * rw / fw;
  } else if (rh < fh) {
    h = rh, w = fw * rh / fh;
  }
  const int64_t left = rect->left + (rw - w) / 2, top = rect->top + (rh - h) / 2;
  *rect = RECT{LONG(left), LONG(top), LONG(left + w), LONG(top + h)};
}

// Draws the first preview present, in the order picture, metafile, image, between a background
// fill and a sunken border. With none of them, the empty framed area remains.
void PaintImportPreview(HDC dc, PWWinImport* importer) {
  if (!dc || !importer) return;
  const RECT preview = *importer->GetPreviewRect();
  // 1.
  const RECT drawing{preview.left - 2, preview.top - 2, preview.right + 2, preview.bottom + 2};
  // Filling first wipes the previous preview, which a smaller one would not cover completely.
  HBRUSH menu = CreateSolidBrush(pwscreen::GetSysColor(COLOR_MENU));
  FillRect(dc, &drawing, menu);
  DeleteObject(menu);
  if (PicHandle picture = importer->previewPicture()) {
    // 2. Ctrl shows the picture on white.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
      FillRect(dc, &drawing, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // Rect lists top, left, bottom, right, unlike RECT, so the fields change places here.
    Rect fitted{int16_t(drawing.top), int16_t(drawing.left), int16_t(drawing.bottom), int16_t(drawing.right)};
    FitPictureInRect(picture, &fitted);
    // Drawn through a port: a world of the fitted size made current, then copied onto the context.
    const Rect local{0, 0, int16_t(fitted.bottom - fitted.top), int16_t(fitted.right - fitted.left)};
    OffscreenRecord world;
    if (local.right > 0 && local.bottom > 0 && NewOffscreen(&world, &local, 32, nullptr, 0)) {
      if (BeginOffscreenDrawing(&world, 0, 0)) {
        const Rect clip{0, 0, 32767, 32767};
        // Opens the clip wide, so that only the world's own bounds limit the picture.
        pwml_ClipRect(&clip);
        pwml_DrawPicture(picture, &local);
        EndOffscreenDrawing(&world, 0, 0);
      }
      if (const HDC source = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world.world)))))
        BitBlt(dc, fitted.left, fitted.top, local.right, local.bottom, source, 0, 0, SRCCOPY);
      // Disposed only after the copy, because source is the device context of this world's port.
      DisposeOffscreen(&world, 0);
    }
  } else if (HENHMETAFILE emf = importer->previewEnhMetafile()) {
    // 3.
    RECT fitted = drawing;
    // If the header cannot be read, fitted remains the whole drawing area and the metafile is
    // stretched over it.
    FitEnhMetafileInRect(emf, &fitted);
    PlayEnhMetaFile(dc, emf, &fitted);
  } else if (const QImage* image = importer->previewImage(); image && !image->isNull()) {
    // 4.
    const QImage bits = image->convertToFormat(QImage::Format_RGB32);
    const BITMAPINFO info = TopDownInfo(bits);
    // Unlike the other two kinds, an image is stretched over the whole area without keeping its
    // proportions.
    StretchDIBits(dc, drawing.left, drawing.top, drawing.right - drawing.left, drawing.bottom - drawing.top, 0, 0,
                  bits.width(), bits.height(), bits.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  // 5.
  const RECT inner{preview.left - 1, preview.top - 1, preview.right + 1, preview.bottom + 1};
  // Drawn last, so that the preview cannot cover the border. The two frames fill the rings 1 and 2
  // pixels outside the preview rectangle and leave its inside untouched.
  Frame3D(dc, inner, pwscreen::GetSysColor(COLOR_3DDKSHADOW), pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  Frame3D(dc, drawing, pwscreen::GetSysColor(COLOR_BTNSHADOW), pwscreen::GetSysColor(COLOR_3DLIGHT));
}
