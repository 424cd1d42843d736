/*
 * Brings a chosen picture file onto a canvas. Import runs the file dialog, settles a format number
 * from the chosen filter, the file's first bytes or its extension, and hands the path to the
 * vector road or the bitmap road. Metafiles, EPS and PDF become page objects or are taken apart
 * into several, while decoded images are recorded as a picture first. The roads lean on the
 * canvas, preference flags and current path that Import sets beforehand, so they come after it.
 * Failures travel back through m_LastStatus, which Import turns into the message shown.
 */
#include "output/win_import.h"

#include <QApplication>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/dirty_units.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "document/file_command.h"
#include "objects/metafile_objects.h"
#include "draw/offscreen.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "objects/kinds/epsf.h"
#include "objects/kinds/metafile_object.h"
#include "objects/kinds/picture.h"
#include "output/eps_pdf_export.h"
#include "output/import_preview.h"
#include "output/picture_conversion.h"
#include "output/picture_output.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/icm/icm.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "platform/win32/muldiv.h"

namespace {

constexpr DWORD OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kDosEpsSignature = 0xC6D3D0C5;
// DetectFileFormat reads this many bytes and DetectFormatOfBytes looks at no more, so a marker
// that starts later in a file is not found.
constexpr int kDetectBytes = 4096;
// What the system reports for a file it cannot open and for bytes it cannot take.
constexpr int32_t kSystemFileNotFound = 2, kSystemInvalidData = 13;
// ImportEPSFile returns these, with 0 for success, and ImportVectorFile stores the answer in
// m_LastStatus.
constexpr int16_t kEPSOpenFailed = 2, kEPSNoPostScript = 31, kEPSNoMemory = 8;
// The kind also tells what the preview handle holds: a picture for TIFF, the metafile's bytes for
// WMF. Disposal has to follow it.
constexpr int16_t kPreviewTIFF = 1, kPreviewWMF = 2;
constexpr int16_t kFileTypeTIFF = 1;

// The hook that ImportDlgHook passes messages on to. Import saves it before the dialog and puts it
// back afterwards.
ImportHookProc gKeptHook = nullptr;

QString Section() { return QString::fromLatin1(kImportSection); }

// The bytes are put together one at a time, low byte first, so the pointer needs no alignment and
// the host's byte order does not matter.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The exclusive-or of the ten 16-bit words in bytes 0 to 19 must equal the word at byte 20. The
// caller has to make sure that 22 bytes can be read.
bool PlaceableChecksumHolds(const uint8_t* bytes) {
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= U16(bytes + 2 * i);
  return sum == U16(bytes + 20);
}

// An empty file and one that cannot be opened both give an empty array; the flag tells them apart.
QByteArray ReadWholeFile(const QString& path, bool* opened) {
  QFile f(path);
  *opened = f.open(QIODevice::ReadOnly);
  return *opened ? f.readAll() : QByteArray();
}

// The file's bytes in a new handle; nil when none can be made.
Handle HandleOfBytes(const QByteArray& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  // An empty array gives a handle of size zero and not nil, so callers that need content must test
  // the size as well.
  if (h && !bytes.isEmpty()) std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return h;
}

// The window extent of a Windows metafile's records; false when it has none.
bool FindWindowExtent(HMETAFILE mf, SIZE* extent) {
  bool found = false;
  // Returning false ends the enumeration, so the first window extent record wins over later ones.
  pwmetafile::EnumMetaRecords(mf, [&](const pwmetafile::WmfRecord& r) {
    uint16_t params[2] = {r.Param(0), r.Param(1)};
    if (!MetafileExtentProc(r.function, params, r.ParamCount(), extent)) {
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

// The reference context's horizontal resolution: the screen's, as a context compatible with it
// gives it (no default printer is asked for a reference here).
int ReferenceResolution() {
  HDC dc = CreateCompatibleDC(0);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) DeleteDC(dc);
  // The answer is at least 1, even when neither the context nor the screen gives a resolution, so
  // it can serve as the units per inch of a placeable header.
  return dpi > 0 ? dpi : std::max<int32_t>(1, GetScreenDpiX());
}

// An image without a profile comes back as it is. When the conversion fails the untouched original
// is returned, not the copy that was being converted, so pixels and colour space still belong
// together.
QImage ConvertEmbeddedProfile(QImage image) {
  const QByteArray icc = image.colorSpace().iccProfile();
  if (icc.isEmpty()) return image;
  QImage converted = image.convertToFormat(QImage::Format_ARGB32);
  if (pwicm::ConvertImageToStandardRGB(&converted, icc)) {
    converted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return converted;
  }
  return image;
}

}  // namespace

// ---- the file dialog

uint32_t ImportDialogFlags() {
  return OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
         OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING;
}

// The old hook is returned so that the caller can put it back later.
ImportHookProc SetKeptImportDialogHook(ImportHookProc hook) {
  const ImportHookProc old = gKeptHook;
  gKeptHook = hook;
  return old;
}

uintptr_t ImportDlgHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the command's number. Help is answered here with 1 and never reaches
  // the kept hook.
  if (message == WM_COMMAND && (wParam & 0xFFFF) == kImportHelpCommand) return 1;
  return gKeptHook ? gKeptHook(window, message, wParam, lParam) : 0;
}

// ---- free functions

int32_t DetectFormatOfBytes(const uint8_t* b, size_t n) {
  // The binary signatures are tried before the text markers, because the text search accepts its
  // words anywhere in the bytes it looks at, while a signature has a fixed place. The answer 0
  // means unknown and lets the importer fall back on the file's extension.
  if (!b) return 0;
  if (n > size_t(kDetectBytes)) n = size_t(kDetectBytes);
  // An enhanced metafile starts with record type 1 and has its signature at byte 40, so 44 bytes
  // are needed to read both.
  if (n >= 44 && U32(b) == 1 && U32(b + 40) == kEmfSignature) return kImportFormatEMF;
  // A metafile without a placeable header is known by its type word, 1 or 2, and the version word
  // at byte 4.
  if (n > 18 && (U16(b) == 1 || U16(b) == 2) && (U16(b + 4) == 0x0100 || U16(b + 4) == 0x0300))
    return kImportFormatWMF;
  if (n > 40 && U32(b) == pwmetafile::kPlaceableKey && PlaceableChecksumHolds(b)) return kImportFormatWMF;
  if (n > 288 && U32(b) == kDosEpsSignature) return kImportFormatEPS;
  if (n > 256) {
    // The text ends at the first zero byte or after n bytes. EPS is asked for first, so a text
    // with both markers counts as EPS.
    const QByteArray text(reinterpret_cast<const char*>(b), qsizetype(strnlen(reinterpret_cast<const char*>(b), n)));
    if (text.contains("%%BoundingBox:")) return kImportFormatEPS;
    if (text.contains("%PDF")) return kImportFormatPDF;
  }
  return 0;
}

// Takes the four numbers after the first "/MediaBox" and its bracket, in the order left, top,
// right, bottom. From "/MediaBox [0 0 612.5 792]" come 0, 0, 612 and 792: the digits stop at the
// point, and the last number also ends at the bracket. Without the key or the bracket the
// rectangle stays all zero.
Rect ParsePDFMediaBox(const char* text, size_t size) {
  Rect box{0, 0, 0, 0};
  if (!text) return box;
  // The search covers the text up to its first zero byte or the given size, whichever comes first.
  const QByteArray all(text, qsizetype(strnlen(text, size)));
  qsizetype at = all.indexOf("/MediaBox");
  if (at < 0) return box;
  at = all.indexOf('[', at);
  if (at < 0) return box;
  ++at;
  int16_t values[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    while (at < all.size() && all[at] == ' ') ++at;
    const qsizetype from = at;
    while (at < all.size() && all[at] != ' ' && !(i == 3 && all[at] == ']')) ++at;
    // The integer its leading digits give.
    const QByteArray token = all.mid(from, at - from);
    qsizetype digits = 0;
    if (digits < token.size() && (token[0] == '-' || token[0] == '+')) ++digits;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
    // A token without leading digits, or one missing at the end of the text, counts as 0.
    values[i] = int16_t(token.left(digits).toInt());
  }
  box.left = values[0];
  box.top = values[1];
  box.right = values[2];
  box.bottom = values[3];
  return box;
}

// The object's size is the header's frame, in hundredths of a millimetre, plus the bounds divided
// by 25.4, all times 0.001. A frame 2540 wide with bounds 96 wide gives (2540 + 3.78) * 0.001,
// about 2.5438, which UnitsToInternal then converts. The rectangle starts at 0, 0 whatever the
// header's origin.
Rect EnhMetafileObjectFrame(const pwmetafile::ENHMETAHEADER& h, int32_t* unitsX, int32_t* unitsY) {
  const double x = ((double(h.rclFrame.right) - h.rclFrame.left) + (double(h.rclBounds.right) - h.rclBounds.left) / 25.4) * 0.001;
  const double y = ((double(h.rclFrame.bottom) - h.rclFrame.top) + (double(h.rclBounds.bottom) - h.rclBounds.top) / 25.4) * 0.001;
  double ix = 0, iy = 0;
  UnitsToInternal(1, x, &ix);
  UnitsToInternal(1, y, &iy);
  // A header's frame may claim kilometres: the size stops at what the object's frame can hold.
  constexpr double kLargest = 32767.0 * 256.0;
  // The clamp comes before the cast because a double beyond the range of int32_t has no defined
  // conversion. At the limit, 8388352 >> 8 is 32767, the largest value an int16_t holds.
  const int32_t ux = int32_t(std::trunc(std::clamp(ix, -kLargest, kLargest)));
  const int32_t uy = int32_t(std::trunc(std::clamp(iy, -kLargest, kLargest)));
  if (unitsX) *unitsX = ux;
  if (unitsY) *unitsY = uy;
  // The internal values carry eight fraction bits: 18432 >> 8 is 72.
  return Rect{0, 0, int16_t(uy >> 8), int16_t(ux >> 8)};
}

// Works as an enumeration callback: true asks for the next record, false says that the extent was
// found. A record with fewer than two parameters is passed over.
bool MetafileExtentProc(uint16_t function, const uint16_t* params, size_t paramCount, SIZE* extent) {
  if (function != pwmetafile::META_SETWINDOWEXT || !params || paramCount < 2) return true;
  // The record's parameters run height, then width.
  if (extent) *extent = SIZE{int16_t(params[1]), int16_t(params[0])};
  return false;
}

// Gives the metafile and, when asked, its rectangle in screen pixels. A placeable header supplies
// the rectangle itself; a bare metafile has it taken from its window extent. The caller deletes
// the metafile.
HMETAFILE ReadWindowsMetafile(const QString& path, RECT* rect) {
  bool opened = false;
  const QByteArray bytes = ReadWholeFile(path, &opened);
  if (!opened) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
  if (bytes.size() >= qsizetype(pwmetafile::kPlaceableBytes) && U32(b) == pwmetafile::kPlaceableKey &&
      PlaceableChecksumHolds(b)) {
    const int units = U16(b + 14);
    // The units per inch are the divisor of the scaling below, so a header with zero is refused.
    if (units == 0) return 0;
    const int dpiX = GetScreenDpiX(), dpiY = GetScreenDpiY();
    if (rect) {
      // Header units become pixels: 1440 at 1440 units per inch on a 96 dpi screen is 1440 * 96 /
      // 1440 = 96.
      rect->left = MulDiv(int16_t(U16(b + 6)), dpiX, units);
      rect->top = MulDiv(int16_t(U16(b + 8)), dpiY, units);
      rect->right = MulDiv(int16_t(U16(b + 10)), dpiX, units);
      rect->bottom = MulDiv(int16_t(U16(b + 12)), dpiY, units);
    }
    // SetMetaFileBitsEx takes a bare metafile, so the placeable header has to come off first.
    const QByteArray rest = bytes.mid(qsizetype(pwmetafile::kPlaceableBytes));
    return SetMetaFileBitsEx(UINT(rest.size()), reinterpret_cast<const BYTE*>(rest.constData()));
  }
  HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), b);
  if (!mf) return 0;
  SIZE extent{};
  if (rect) *rect = FindWindowExtent(mf, &extent) ? RECT{0, 0, extent.cx, extent.cy} : RECT{10, 10, 100, 100};
  return mf;
}

// Records the image as a picture by copying it through an offscreen world into the current port.
// The caller must have made a suitable port current and owns the picture returned. BitBlt does not
// scale, so the frame should have the image's size in pixels.
PicHandle BitmapToPicture(const QImage& image, const Rect& frame) {
  if (image.isNull()) return nullptr;
  // The image is laid over opaque white because a plain SRCCOPY does not blend: clear pixels turn
  // white instead of showing whatever colour lies beneath their zero alpha.
  QImage ground(image.size(), QImage::Format_ARGB32);
  ground.fill(0xFFFFFFFFu);
  {
    QPainter painter(&ground);
    painter.drawImage(0, 0, image);
  }
  HDC source = pwgdi::CreateImageDC(&ground);
  if (!source) return nullptr;
  // The bitmap is copied into a world of the frame, and the world's pixels into the open
  // picture through the current port, whose drawing the picture records.
  OffscreenRecord world;
  PicHandle picture = nullptr;
  if (NewOffscreen(&world, &frame, 32, nullptr, 0)) {
    const HDC target = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world.world))));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (target && BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
      const PixMapHandle bits = pwml_GetGWorldPixMap(world.world);
      GrafPtr port = nullptr;
      pwml_GetPort(&port);
      RgnHandle clip = pwml_NewRgn();
      picture = bits && port && clip ? pwml_OpenPicture(&frame) : nullptr;
      if (picture) {
        // The port's clip is kept and widened to the frame, so that a narrower clip does not cut
        // the recorded copy; it is put back once the pixels are drawn.
        pwml_GetClip(clip);
        pwml_ClipRect(&frame);
        // Black on white leaves the colours as they are.
        const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        pwml_RGBForeColor(&black);
        pwml_RGBBackColor(&white);
        pwml_LockPixels(bits);
        pwml_CopyBits(reinterpret_cast<const BitMap*>(*bits), &port->portBits, &frame, &frame, srcCopy, nullptr);
        pwml_UnlockPixels(bits);
        pwml_SetClip(clip);
        pwml_ClosePicture();
      }
      if (clip) pwml_DisposeRgn(clip);
    }
    // The world may go only after the picture is closed, as CopyBits reads from its pixels.
    DisposeOffscreen(&world, 0);
  }
  DeleteDC(source);
  // A picture no larger than its fixed header recorded no drawing, so it is thrown away and counts
  // as a failure.
  if (picture && (!*picture || pwml_GetHandleSize(reinterpret_cast<Handle>(picture)) <= Size(sizeof(Picture)))) {
    pwml_KillPicture(picture);
    return nullptr;
  }
  return picture;
}

QImage ReadImportImage(const QString& path, int32_t* dpi) {
  QImageReader reader(path);
  // Only the formats of the fixed codec table, whatever else the image plug-ins read.
  static const QList<QByteArray> kFormats = {"bmp", "jpeg", "jpg", "gif", "tiff", "tif", "png"};
  QByteArray format = reader.format().toLower();
  if (!kFormats.contains(format)) return QImage();
  QImage image = reader.read();
  // Picture frames have 16-bit coordinates, so a side beyond 32767 pixels could not be expressed
  // and the image is refused.
  if (image.isNull() || image.width() <= 0 || image.height() <= 0 || image.width() > 32767 ||
      image.height() > 32767)
    return QImage();
  // Dots per metre become dots per inch, truncated: 3780 * 0.0254 is 96.01, so 96. With no
  // resolution in the file the result is 0, and ImportBitmapFile uses the screen's instead.
  if (dpi) *dpi = image.dotsPerMeterX() > 0 ? int32_t(image.dotsPerMeterX() * 0.0254) : 0;
  return ConvertEmbeddedProfile(std::move(image));
}

// ---- the importer

PWWinImport::PWWinImport() = default;

// Import closes the component at its end as well, so CloseComponent has to bear being called
// again.
PWWinImport::~PWWinImport() { CloseComponent(); }

void PWWinImport::BuildComponentList() {
  // The test for an empty list keeps a second import with the same object from appending the
  // encoders twice.
  if (m_ComponentList.empty()) AppendImageEncoders();
}

int32_t PWWinImport::CloseComponent() {
  ClearImportPreview(this);
  ComponentClosed(1);
  return 0;
}

// Returns the filter position of the last successful import, or 1 when none is stored, and fills
// m_ImportFolder along the way. Import therefore calls it before it reads the folder.
int32_t PWWinImport::LoadSettings() {
  const QString s = Section();
  const int32_t last = pwprofile::GetProfileInt(s, "Last_Import", 1);
  m_ImportFolder = pwprofile::GetProfileString(s, "Import_Path", QString());
  return last;
}

// Import passes the dialog's filter position here, not the detected format, because that is what
// LoadSettings gives back to the dialog.
void PWWinImport::SaveSettings(int32_t formatId) {
  const QString s = Section();
  pwprofile::WriteProfileInt(s, "Last_Import", formatId);
  const qsizetype slash = m_ImportFolder.lastIndexOf(u'/');
  // Import leaves the whole file path in m_ImportFolder; this cuts it to the folder and keeps the
  // slash, so "/a/b/c.png" is stored as "/a/b/". A path without a slash is stored as it stands.
  if (slash >= 0) m_ImportFolder.truncate(slash + 1);
  pwprofile::WriteProfileString(s, "Import_Path", m_ImportFolder);
}

bool PWWinImport::LoadComponentSettings(ComponentEntry*) { return true; }
bool PWWinImport::SaveComponentSettings(ComponentEntry*) { return true; }

RECT* PWWinImport::GetPreviewRect() { return &m_PreviewRect; }

int32_t PWWinImport::Import(CPWCanvas* canvas) {
  // 1.
  m_Canvas = canvas;
  uint32_t drawFlags = 0, windowFlags = 0, printFlags = 0;
  if (canvas && GetCanvasDocRecord(canvas) && GetPrefsFlags(&drawFlags, &windowFlags, &printFlags))
    m_PrefsFlags = drawFlags;
  // 2.
  BuildComponentList();
  QString filter;
  if (!BuildFilterString(&filter)) {
    m_LastStatus = -3004;
    return 0;
  }
  // 3.
  if (const std::optional<QString> all = pwresources::LoadStringResource(kImportAllFilesString)) {
    // The filter's last character comes off before the all-files entry is joined on, and the added
    // bar closes the list again.
    if (!filter.isEmpty()) filter.chop(1);
    filter += *all + u'|';
    // The all-files entry follows the vector formats and the encoders in the filter: with 4 vector
    // formats and 5 encoders its position is 10.
    m_AllFilesFormat = m_VectorCount + int32_t(m_ComponentList.size()) + 1;
  }
  // 4.
  ImportDialogRequest request;
  request.importer = this;
  request.title = pwresources::LoadStringResource(kImportTitleString).value_or(QString());
  request.filter = filter;
  request.filterIndex = LoadSettings();
  request.initialFolder = m_ImportFolder;
  request.flags = ImportDialogFlags();
  request.templateId = kImportDialogTemplate;
  const ImportHookProc previousHook = gKeptHook;
  // 5.
  const int chosen = RunImportDialog(&request);
  // The hook is put back at once, whether the dialog was confirmed or cancelled.
  gKeptHook = previousHook;
  bool answer = false;
  if (chosen == IDOK) {
    // 6.
    m_CurrentFile = request.path;
    int32_t formatId = request.filterIndex;
    if (formatId == m_AllFilesFormat && m_AllFilesFormat != 0) {
      // The content decides before the name does: the extension is looked up only when the bytes
      // tell nothing, so a metafile named .png still takes the vector road.
      formatId = DetectFileFormat();
      const qsizetype dot = m_CurrentFile.lastIndexOf(u'.');
      if (formatId == 0 && dot >= 0) {
        const QString extension = m_CurrentFile.mid(dot + 1);
        ComponentEntry* entry = nullptr;
        if (!extension.isEmpty() && FindComponentByExtension(extension, &entry) && entry) formatId = entry->formatId;
      }
    }
    bool declined = false;
    if (formatId == 0) {
      // 7.
      m_LastStatus = kStatusCannotConvertImage;
    } else {
      // 8.
      CWaitCursor wait;
      const QFileInfo info(m_CurrentFile);
      const int64_t size = info.exists() ? info.size() : 0;
      if (size > kLargeImportBytes) {
        // When the question's text cannot be loaded, the import goes ahead without asking.
        // Otherwise any answer but Yes, Cancel included, declines.
        if (std::optional<QString> question = pwresources::LoadStringResource(kImportLargeFileString)) {
          question->replace(QStringLiteral("%d"), QString::number(uint32_t(size)));
          declined = pwui::MessageBox(pwoutput::ExportMainWindow(), *question, QString(),
                                      MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES;
        }
      }
      if (declined) {
        // Nothing was imported: as a cancelled dialog, nothing is shown and nothing stored.
        m_LastStatus = kStatusCancelled;
      } else if (IsVectorFormat(formatId)) {
        answer = ImportVectorFile(formatId, m_CurrentFile);
      } else {
        answer = ImportBitmapFile(request.filterIndex, m_CurrentFile);
      }
    }
    // 9.
    if (answer) {
      // Folder and filter are stored after a success only, so a failed or cancelled import leaves
      // the last good ones in the profile.
      m_ImportFolder = m_CurrentFile;
      SaveSettings(request.filterIndex);
    } else if (!declined) {
      if (std::optional<QString> text = pwresources::LoadStringResource(kImportErrorString)) {
        text->replace(QStringLiteral("%s"), GetErrorText(m_LastStatus));
        pwui::MessageBox(pwoutput::ExportMainWindow(), *text,
                         pwresources::LoadStringResource(kImportResultTitle).value_or(QString()), MB_OK | MB_ICONEXCLAMATION);
      }
    }
  }
  // 10.
  CloseComponent();
  if (canvas && canvas->GetPort()) {
    // The whole canvas is redrawn on this path whatever the outcome, even after a cancelled
    // dialog.
    const Rect whole = canvas->GetPort()->portRect;
    canvas->InvalidateCanvasRect(&whole);
  }
  return answer ? 1 : 0;
}

int32_t PWWinImport::DetectFileFormat() {
  CWaitCursor wait;
  QFile f(m_CurrentFile);
  // A file that cannot be opened gives 0, the same as unknown content, and Import then tries the
  // extension.
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray head = f.read(kDetectBytes);
  return DetectFormatOfBytes(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
}

bool PWWinImport::ImportBitmapFile(int32_t, const QString& path) {
  int32_t dpi = 0;
  const QImage image = ReadImportImage(path, &dpi);
  if (image.isNull()) {
    // What cannot be decoded is no picture at all.
    m_LastStatus = kStatusCannotConvertImage;
    return false;
  }
  // The order is top, left, bottom, right, at one unit a pixel. The casts lose nothing because
  // ReadImportImage refuses sides beyond 32767.
  const Rect frame{0, 0, int16_t(image.height()), int16_t(image.width())};
  GrafPtr port = m_Canvas ? m_Canvas->GetPort() : nullptr;
  // The picture records what the current port draws: the canvas's, whatever was current before.
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  if (port) pwml_MacSetPort(port);
  PicHandle picture = BitmapToPicture(image, frame);
  // The earlier port is made current again before the result is tested, so a failed picture cannot
  // leave the canvas's port current.
  pwml_MacSetPort(saved);
  if (!picture) return false;
  return ImportPicture(port, picture, nullptr, dpi > 0 ? dpi : GetScreenDpiX()) != 0;
}

// Imports one vector file, in at most two passes. With the decompose preference set, a metafile is
// first taken apart into objects; if that fails, the user is told and the second pass places it
// whole. The second pass cannot ask for another, because a retry is set only while decompose is
// true.
bool PWWinImport::ImportVectorFile(int32_t formatId, const QString& path) {
  bool decompose = (m_PrefsFlags & kPrefsDecomposeMetafiles) != 0;
  GrafPtr port = m_Canvas ? m_Canvas->GetPort() : nullptr;
  for (;;) {
    bool retry = false;
    // 1.
    QString text;
    if (std::optional<QString> format = pwresources::LoadStringResource(kImportProgressFormat)) {
      text = *format;
      text.replace(QStringLiteral("%d%%"), QStringLiteral("0%"));
      text.replace(QStringLiteral("%s"), path);
    }
    ShowImportProgress(text, path, kImportProgressFormat);
    bool success = false;
    // 2.
    if (formatId == m_EPSFormat) {
      m_LastStatus = ImportEPSFile(path);
      success = m_LastStatus == 0;
    } else if (formatId == m_EMFFormat && decompose) {
      success = ImportMetafileAsObjects(port, path, true);
      retry = !success;
    } else if (formatId == m_EMFFormat) {
      bool opened = false;
      const QByteArray bytes = ReadWholeFile(path, &opened);
      HENHMETAFILE emf = opened ? SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData())) : 0;
      if (!emf) {
        HideImportProgress();
        m_LastStatus = opened ? kSystemInvalidData : kSystemFileNotFound;
        return false;
      }
      // The object gets its own copy of the records, which is why the metafile can be deleted
      // below in either case. The handle is left to the object when NewMetafileObject succeeds and
      // disposed of here when it does not.
      Handle bits = HandleOfBytes(pwmetafile::EnhBytes(emf));
      pwmetafile::ENHMETAHEADER header{};
      if (!bits) {
        m_LastStatus = kStatusCannotConvertImage;
      } else if (GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) {
        m_LastStatus = kStatusCannotConvertImage;
        DisposeHandleChecked(bits);
      } else {
        const Rect frame = EnhMetafileObjectFrame(header, nullptr, nullptr);
        if (NewMetafileObject(port, bits, &frame, true) != 0) {
          m_LastStatus = 0;
          success = true;
        } else {
          m_LastStatus = kStatusCannotConvertImage;
          DisposeHandleChecked(bits);
        }
      }
      DeleteEnhMetaFile(emf);
    } else if (formatId == m_WMFFormat && decompose) {
      success = ImportMetafileAsObjects(port, path, false);
      retry = !success;
    } else if (formatId == m_WMFFormat) {
      RECT r{};
      HMETAFILE mf = ReadWindowsMetafile(path, &r);
      if (!mf) {
        // 5.
        HideImportProgress();
        // The reader gives the same null for a missing file and for unusable content; asking
        // whether the file exists picks the right message.
        m_LastStatus = QFileInfo::exists(path) ? kStatusCannotConvertImage : kSystemFileNotFound;
        return false;
      }
      // RECT runs left, top, right, bottom and Rect runs top, left, bottom, right, so the members
      // are named one by one.
      const Rect frame{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
      Handle bits = HandleOfBytes(pwmetafile::MetaBytes(mf));
      if (!bits || pwml_GetHandleSize(bits) == 0) {
        m_LastStatus = kStatusCannotConvertImage;
        DisposeHandleChecked(bits);
      } else if (NewMetafileObject(port, bits, &frame, false) != 0) {
        m_LastStatus = 0;
        success = true;
      } else {
        m_LastStatus = kStatusCannotConvertImage;
        DisposeHandleChecked(bits);
      }
      DeleteMetaFile(mf);
    } else if (formatId == m_PDFFormat) {
      bool opened = false;
      const QByteArray bytes = ReadWholeFile(m_CurrentFile.isEmpty() ? path : m_CurrentFile, &opened);
      if (opened) {
        Handle data = HandleOfBytes(bytes);
        if (data) {
          // The box serves as both frame and bounds of the object, while the handle carries the
          // complete file.
          const Rect box = ParsePDFMediaBox(bytes.constData(), size_t(bytes.size()));
          PdfImportRecord record;
          record.data = data;
          record.length = int32_t(bytes.size());
          ShortRectToLRect(&box, &record.frame);
          record.bounds = record.frame;
          // The object owns the handle from here, whatever the answer.
          success = PlacePdfObject(port, &record, nullptr, nullptr) != 0;
        }
      }
    }
    // 3.
    HideImportProgress();
    // 4.
    if (!retry) return success;
    if (std::optional<QString> text = pwresources::LoadStringResource(kImportNotDecomposedString))
      pwui::MessageBox(pwoutput::ExportMainWindow(), *text, QString(), MB_OK);
    decompose = false;
  }
}

namespace {
bool gGhostscriptPreviews = true;
}  // namespace

// Returns the former setting, so that a caller can restore it.
bool SetGhostscriptEPSPreviews(bool on) { return std::exchange(gGhostscriptPreviews, on); }

namespace {

// An EPS file without a preview would show only the placeholder: the PostScript drawn by
// Ghostscript, when the machine has it, serves as the preview picture. None when it cannot.
PicHandle GhostscriptPreview(Handle postScript) {
  if (!gGhostscriptPreviews) return nullptr;
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty() || !postScript || !*postScript) return nullptr;
  // The folder and both files in it are removed when this object goes out of scope, on the early
  // returns too.
  QTemporaryDir dir;
  if (!dir.isValid()) return nullptr;
  const QString in = dir.filePath(QStringLiteral("in.eps")), out = dir.filePath(QStringLiteral("out.tif"));
  QFile file(in);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(*postScript, qint64(pwml_GetHandleSize(postScript))) != qint64(pwml_GetHandleSize(postScript)))
    return nullptr;
  // Closing writes out what is still buffered; Ghostscript could otherwise read a file cut short.
  file.close();
  QProcess run;
  // The page is cropped to the EPS bounding box and drawn at 144 dots per inch, two pixels a
  // point, so a box of 72 by 72 points gives 144 by 144 pixels.
  run.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                 QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=tiff24nc"), QStringLiteral("-r144"),
                 QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                 QStringLiteral("-sOutputFile=") + out, in});
  // The wait is limited to 30 seconds so that a PostScript program that never ends cannot hold up
  // the import. A program that failed to start lands here as well.
  if (!run.waitForFinished(30000)) {
    run.kill();
    run.waitForFinished(5000);
    return nullptr;
  }
  if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return nullptr;
  QFile drawn(out);
  if (!drawn.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = drawn.readAll();
  if (bytes.isEmpty()) return nullptr;
  Handle data = pwml_NewHandle(Size(bytes.size()));
  if (!data) return nullptr;
  std::memcpy(*data, bytes.constData(), size_t(bytes.size()));
  // The TIFF road of a preview the file brings.
  PicHandle picture = ImportGraphicAsPicture(data, kFileTypeTIFF);
  pwml_DisposeHandle(data);
  return picture;
}

}  // namespace

// Returns 0 once the parts have been handed to a new EPSF object, otherwise one of the status
// numbers. From the successful open to the close below nothing returns early, so the file is
// closed on each of those paths.
int16_t PWWinImport::ImportEPSFile(const QString& path) {
  // 1.
  FileControlRecord file{};
  file.quiet = 1;
  if (!PathToFSSpec(reinterpret_cast<const char16_t*>(path.utf16()), &file) || !file.fileExists || FileCommand(kFileOpen, 0, &file) == 0)
    return kEPSOpenFailed;
  int32_t fileSize = 0;
  pwml_GetEOF(file.refNum, &fileSize);
  // 2.
  uint8_t header[32] = {};
  int32_t count = 32;
  bool read = fileSize >= 32 && pwml_SetFPos(file.refNum, fsFromStart, 0) == noErr &&
              pwml_FSRead(file.refNum, &count, header) == noErr && count == 32;
  // These are the values for a plain EPS file: all of it is PostScript and there is no preview. A
  // file with the binary header replaces them with its own offsets and lengths.
  int32_t psOffset = 0, psLength = fileSize, wmfOffset = 0, wmfLength = 0, tiffOffset = 0, tiffLength = 0;
  if (read && U32(header) == kDosEpsSignature) {
    psOffset = int32_t(U32(header + 4));
    psLength = int32_t(U32(header + 8));
    wmfOffset = int32_t(U32(header + 12));
    wmfLength = int32_t(U32(header + 16));
    tiffOffset = int32_t(U32(header + 20));
    tiffLength = int32_t(U32(header + 24));
  }
  // 3.
  int16_t status = 0;
  Handle postScript = nullptr;
  // A file shorter than the 32-byte header counts as having no PostScript, since the read is not
  // even tried.
  if (!read || psLength == 0) {
    status = kEPSNoPostScript;
  } else {
    postScript = pwml_NewHandle(0);
    status = postScript ? ReadFileRange(&file, postScript, psOffset, psLength) : kEPSNoMemory;
  }
  // 4.
  Handle preview = nullptr;
  int16_t previewKind = 0;
  if (status == 0 && (wmfLength != 0 || tiffLength != 0)) {
    // When the header names both previews, the metafile is taken and the TIFF is not read.
    previewKind = wmfLength != 0 ? kPreviewWMF : kPreviewTIFF;
    Handle part = pwml_NewHandle(0);
    if (!part) {
      status = kEPSNoMemory;
    } else {
      status = previewKind == kPreviewWMF ? ReadFileRange(&file, part, wmfOffset, wmfLength)
                                          : ReadFileRange(&file, part, tiffOffset, tiffLength);
      // The part is disposed of below, so the preview must be something of its own: a picture made
      // from the TIFF or a copy of the metafile's bytes.
      if (status == 0) {
        preview = previewKind == kPreviewTIFF ? reinterpret_cast<Handle>(ImportGraphicAsPicture(part, kFileTypeTIFF))
                                              : CopyHandle(part);
      }
      pwml_DisposeHandle(part);
    }
  }
  // This also catches a TIFF preview that was read but gave no picture. The drawn preview is a
  // picture too, hence the TIFF kind.
  if (status == 0 && !preview) {
    if (PicHandle drawn = GhostscriptPreview(postScript)) {
      preview = reinterpret_cast<Handle>(drawn);
      previewKind = kPreviewTIFF;
    }
  }
  // 5.
  FileCommand(kFileClose, 0, &file);
  if (status != 0) {
    DisposeHandleChecked(postScript);
    if (preview) {
      if (previewKind == kPreviewTIFF) pwml_KillPicture(reinterpret_cast<PicHandle>(preview));
      else DisposeHandleChecked(preview);
    }
    return status;
  }
  // Both handles go to the object and are not disposed of here. Without a preview the kind is 0,
  // even when the header had named one.
  NewEPSFObject(m_Canvas ? m_Canvas->GetPort() : nullptr, postScript, preview, preview ? previewKind : 0);
  return 0;
}

// Brings either kind of metafile into one form, a placeable header followed by Windows metafile
// records, and has it converted to objects. Enhanced records are translated first; a Windows
// metafile without the header gets one made for it. A false answer makes ImportVectorFile place
// the file whole instead.
bool PWWinImport::ImportMetafileAsObjects(GrafPtr port, const QString& path, bool enhanced) {
  // 1.
  const int u = ReferenceResolution();
  bool opened = false;
  const QByteArray bytes = ReadWholeFile(path, &opened);
  QByteArray placeable;
  if (enhanced) {
    // 2.
    HENHMETAFILE emf = opened ? SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData())) : 0;
    HMETAFILE mf = emf ? EnhMetafileToMetafile(0, emf) : 0;
    if (!mf) {
      if (emf) DeleteEnhMetaFile(emf);
      m_LastStatus = opened ? kSystemInvalidData : kSystemFileNotFound;
      return false;
    }
    pwmetafile::ENHMETAHEADER header{};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    // The bounds are in device units, so the header names the reference resolution as its units
    // per inch.
    const std::vector<uint8_t> head =
        pwmetafile::MakePlaceableHeader(int16_t(header.rclBounds.left), int16_t(header.rclBounds.top),
                                        int16_t(header.rclBounds.right), int16_t(header.rclBounds.bottom), uint16_t(u));
    placeable = QByteArray(reinterpret_cast<const char*>(head.data()), qsizetype(head.size())) + pwmetafile::MetaBytes(mf);
    DeleteMetaFile(mf);
    DeleteEnhMetaFile(emf);
  } else {
    // 3.
    if (!opened) {
      m_LastStatus = kSystemFileNotFound;
      return false;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (bytes.size() >= 4 && U32(b) == pwmetafile::kPlaceableKey) {
      placeable = bytes;
    } else {
      RECT r{10, 10, 100, 100};
      // This metafile serves only to find the extent; the file's own bytes are what follows the
      // new header. If it cannot be made, the default rectangle stays.
      if (HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), b)) {
        SIZE extent{};
        if (FindWindowExtent(mf, &extent)) r = RECT{0, 0, extent.cx, extent.cy};
        DeleteMetaFile(mf);
      }
      const int sx = std::max<int32_t>(1, GetScreenDpiX()), sy = std::max<int32_t>(1, GetScreenDpiY());
      // Screen pixels are scaled to the reference resolution that the header states: a right edge
      // of 200 with u = 96 and a screen of 192 dpi becomes 200 * 96 / 192 = 100.
      const std::vector<uint8_t> head = pwmetafile::MakePlaceableHeader(
          int16_t(r.left * u / sx), int16_t(r.top * u / sy), int16_t(r.right * u / sx), int16_t(r.bottom * u / sy),
          uint16_t(u));
      placeable = QByteArray(reinterpret_cast<const char*>(head.data()), qsizetype(head.size())) + bytes;
    }
  }
  // 4.
  Handle h = HandleOfBytes(placeable);
  if (!h) return false;
  const bool done = ConvertMetafileToObjects(port, h);
  // The handle is disposed of whatever the answer, so the conversion only borrows it.
  DisposeHandleChecked(h);
  return done;
}
