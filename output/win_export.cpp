/*
 * Writes the canvas to a file or a memory handle as EPS, PDF, metafile or raster picture.
 * ExportCanvas runs the dialog, stores the settings, fixes the area and goes to ExportVector or
 * ExportRaster, while ExportToData enters the raster road directly with a handle. The area travels
 * in the shared gExportBounds and the outcome in m_LastStatus, from which ExportCanvas tells the
 * user of a failure. Both roads change global flags or the window's record while they draw and
 * must put them back. Metafiles and raster pictures bound for a file go through WriteExportFile,
 * which replaces the target only when the new file is whole.
 */
#include "output/win_export.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/long_step.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "core/status.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_raster.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "output/eps_pdf_export.h"
#include "output/export_flags.h"
#include "output/ps_text_operators.h"
#include "output/picture_conversion.h"
#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/octree.h"

// 1 while ExportRaster runs; its scope object clears it on every return.
int16_t gRasterExporting = 0;
// 1 while ExportPDFFile fills the page; cleared once the writer has returned.
int16_t gPDFExporting = 0;

namespace {

constexpr double kPlaceableFactor = 0.00039371744921875;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Byte offset of a 16-bit little-endian value in the preferences block.
constexpr int32_t kPrefsResolutionWord = 258;
constexpr int32_t kStatusWriteError = -36;
constexpr int32_t kStatusNoPathOrHandle = -50;
constexpr int32_t kStatusNoFormat = -3003;
constexpr int32_t kStatusNoList = -3004;
constexpr int32_t kStatusWorldExists = -227;
constexpr int32_t kStatusNoExportPort = -229;
// The colour port is the leading part of the window port: NewExportPort overlays these first 108
// bytes and keeps the other 48 from the canvas.
constexpr size_t kWindowPortBytes = 156;
constexpr size_t kColourPortBytes = 108;
constexpr int32_t kResultTitleString = 2236;
constexpr int32_t kResultTextString = 2238;

int32_t gCurrentExportFormat = 0;
// In page units and shared by all the export roads. ExportRaster overwrites it with the area it
// really drew.
LRect gExportBounds{0, 0, 0, 0};
// Switches that make a write, the port copy or the encoding fail on demand, so that the error
// roads can be exercised.
ExportFaults gFaults;

const QString kExportStepText = QStringLiteral("エクスポートしています : ");

QString Section() { return QString::fromLatin1(kExportSection); }

int Distance(QRgb a, QRgb b) {
  // The squared distance is enough, as it is only compared. Its largest value, 3 * 255 * 255 =
  // 195075, fits an int easily.
  const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
  return r * r + g * g + bl * bl;
}

// A 16.16 fixed value: 96 pixels per inch become 0x00600000.
Fixed ScreenResolution() { return Fixed(uint32_t(GetScreenLogPixelsX()) << 16); }

Fixed PrefsResolution() {
  // Answers 0 when the preferences are absent or too short to hold both bytes, that is under 260
  // bytes.
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < kPrefsResolutionWord + 2) return 0;
  return Fixed(uint32_t(pwbytes::GetU16LE(reinterpret_cast<const uint8_t*>(*prefs) + kPrefsResolutionWord)) << 16);
}

const WindowRecord* RecordOfPort(GrafPtr port) {
  return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
}

// The port rectangle of the canvas as page units.
LRect PortLRect(GrafPtr port) {
  LRect out{0, 0, 0, 0};
  if (!port) return out;
  const Rect r = port->portRect;
  RectToLRect(port, &r, &out);
  return out;
}

}  // namespace

int32_t GetCurrentExportFormat() { return gCurrentExportFormat; }
void SetCurrentExportFormat(int32_t formatId) { gCurrentExportFormat = formatId; }
// Given out by reference, so a caller can set the area that ExportRaster falls back on when
// nothing is selected.
LRect& ExportBounds() { return gExportBounds; }
// Reduces the picture to a colour table of at most 256 entries, one of them kept for transparency
// when any pixel is fully clear. The octree chooses the colours and each pixel then takes the
// nearest. A null image means it could not be done, and the caller goes on with the picture it
// had.
QImage QuantizeForGif(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width(), height = image.height();
  if (width <= 0 || height <= 0) return QImage();
  bool clear = false;
  for (int y = 0; y < height && !clear; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width && !clear; ++x) clear = qAlpha(row[x]) == 0;
  }
  // The octree reads a section: the opaque pixels' colours go into one of the picture's size.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the section top-down, so row y lies y * width pixels from the start,
  // just as in the image.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return QImage();
  }
  // Black until the first opaque pixel is met, then carried along each row and into the next one.
  QRgb fill = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* to = static_cast<uint32_t*>(bits) + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      // A clear pixel takes an opaque neighbour's colour, so that it adds none of its own.
      if (qAlpha(row[x]) != 0) fill = row[x];
      // The alpha byte is cleared, leaving the plain 0x00RRGGBB of a 32-bit section.
      to[x] = (qAlpha(row[x]) != 0 ? row[x] : fill) & 0xFFFFFFu;
    }
  }
  std::vector<RGBQUAD> table(256);
  // With transparency the octree may use only 255 colours, which leaves room for the clear entry
  // within 256. The table is separate from the section, so the section can be deleted straight
  // away.
  const int32_t leaves = PWML_QuantizeDIBSection(section, clear ? 255 : 256, 8, table.data(), uint32_t(table.size()));
  DeleteObject(section);
  if (leaves <= 0) return QImage();
  QList<QRgb> palette;
  for (int32_t i = 0; i < leaves && i < (clear ? 255 : 256); ++i)
    palette.push_back(qRgb(table[size_t(i)].rgbRed, table[size_t(i)].rgbGreen, table[size_t(i)].rgbBlue));
  // The clear entry comes after the opaque colours: with 200 of them it is index 200, and at most
  // it is 255, which still fits a byte.
  const int clearIndex = clear ? int(palette.size()) : -1;
  if (clear) palette.push_back(qRgba(0, 0, 0, 0));
  QImage out(width, height, QImage::Format_Indexed8);
  out.setColorTable(palette);
  // Remembers the answer for each distinct colour, so the search through the palette runs once per
  // colour and not once per pixel.
  QHash<QRgb, uint8_t> nearest;
  // The search stops before the clear entry; otherwise a dark opaque pixel could be matched to it
  // and vanish.
  const int opaque = clear ? clearIndex : int(palette.size());
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* to = out.scanLine(y);
    for (int x = 0; x < width; ++x) {
      if (qAlpha(row[x]) == 0) {
        to[x] = uchar(clearIndex);
        continue;
      }
      // Partly transparent pixels count as opaque here, so equal colours with different alpha
      // share one answer.
      const QRgb c = row[x] | 0xFF000000u;
      auto found = nearest.constFind(c);
      if (found == nearest.constEnd()) {
        int best = 0;
        for (int i = 1; i < opaque; ++i)
          if (Distance(c, palette[i]) < Distance(c, palette[best])) best = i;
        found = nearest.insert(c, uint8_t(best));
      }
      to[x] = *found;
    }
  }
  return out;
}

ExportFaults& GetExportFaults() { return gFaults; }

// Builds the 22-byte header that goes before a plain metafile to give its box and resolution: key
// at 0, box at 6, pixels per inch at 14, checksum at 20. The box is the frame scaled to pixels and
// cut toward zero: 2540 at 96 per inch gives 96.004, stored as 96.
QByteArray PlaceableMetafileHeader(const RECT& frame, int pixelsPerInchX, int pixelsPerInchY) {
  QByteArray bytes(22, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  const double fx = pixelsPerInchX * kPlaceableFactor;
  const double fy = pixelsPerInchY * kPlaceableFactor;
  pwbytes::PutU32LE(p, kPlaceableKey);
  pwbytes::PutU16LE(p + 4, 0);
  pwbytes::PutU16LE(p + 6, uint16_t(int16_t(int32_t(frame.left * fx))));
  pwbytes::PutU16LE(p + 8, uint16_t(int16_t(int32_t(frame.top * fy))));
  pwbytes::PutU16LE(p + 10, uint16_t(int16_t(int32_t(frame.right * fx))));
  pwbytes::PutU16LE(p + 12, uint16_t(int16_t(int32_t(frame.bottom * fy))));
  pwbytes::PutU16LE(p + 14, uint16_t(pixelsPerInchX));
  pwbytes::PutU32LE(p + 16, 0);
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, so it has to be worked out after
  // every other field is in place.
  for (int i = 0; i < 10; ++i) sum ^= pwbytes::GetU16LE(p + 2 * i);
  pwbytes::PutU16LE(p + 20, sum);
  return bytes;
}

// Answers the encoder's place in the list, or -1 when the type is unknown or the list cannot be
// read. The class id is written only on a match, and clsid may be null.
int32_t GetEncoderClsid(const QString& mimeType, pwgdiplus::CLSID* clsid) {
  UINT count = 0, size = 0;
  if (pwgdiplus::GetImageEncodersSize(&count, &size) != pwgdiplus::Ok || count == 0) return -1;
  // The size is in bytes for the whole list, so the block is allocated as bytes and then read as
  // an array of codec records.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  if (!block) return -1;
  auto* codecs = reinterpret_cast<pwgdiplus::ImageCodecInfo*>(block.get());
  if (pwgdiplus::GetImageEncoders(count, size, codecs) != pwgdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && QString::fromUtf16(codecs[i].MimeType) == mimeType) {
      if (clsid) *clsid = codecs[i].Clsid;
      return int32_t(i);
    }
  }
  return -1;
}

int32_t WriteExportFile(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) return kStatusWriteError;
  // A new file beside the target replaces it when whole; a device (a full disk's) or a folder
  // is never replaced, where a rename over it would report a write that never reached a disk.
  pwfile::SafeFile file(path);
  if (!file.Open()) return kStatusWriteError;
  // A failed write is cancelled, which leaves an existing target as it was. Every failure gives
  // the same status, whether in opening, writing or committing.
  if (gFaults.failWrite || !file.Write(bytes)) {
    file.Cancel();
    return kStatusWriteError;
  }
  return file.Commit() ? 0 : kStatusWriteError;
}

PWWinExport::PWWinExport() : m_Resolution(ScreenResolution()) {}

PWWinExport::~PWWinExport() {
  CloseComponent();
  // Passes the object's own port, so the identity test in DisposeExportPort succeeds.
  if (m_ExportPort) DisposeExportPort(reinterpret_cast<GrafPtr>(*m_ExportPort));
}

void PWWinExport::BuildComponentList() { AppendImageEncoders(); }

int32_t PWWinExport::CloseComponent() {
  ComponentClosed(1);
  return 0;
}

// Reads the stored choices, with defaults for a first run. A missing resolution becomes the
// screen's, while a stored 0 is replaced by the one in the preferences.
int32_t PWWinExport::LoadSettings() {
  const QString s = Section();
  gCurrentExportFormat = pwprofile::GetProfileInt(s, "Last_Export", 1);
  m_ExportPath = pwprofile::GetProfileString(s, "Export_Path", QString());
  m_EPSPreview = pwprofile::GetProfileInt(s, "EPS_Preview", 0);
  m_TrueTypePaths = pwprofile::GetProfileInt(s, "TrueType_Paths", 0);
  m_Resolution = Fixed(pwprofile::GetProfileInt(s, "DPI_Setting", int(ScreenResolution())));
  if (m_Resolution == 0) m_Resolution = PrefsResolution();
  m_SelectionKind = pwprofile::GetProfileInt(s, "Seln_Type", 0);
  return gCurrentExportFormat;
}

void PWWinExport::SaveSettings(int32_t formatId) {
  // Cuts the member itself down to its folder: /out/plot.pdf becomes /out/. A caller that still
  // needs the file name must copy it first, as ExportCanvas does. A path without a slash is stored
  // whole.
  const qsizetype slash = m_ExportPath.lastIndexOf(u'/');
  if (slash >= 0) m_ExportPath.truncate(slash + 1);
  const QString s = Section();
  pwprofile::WriteProfileString(s, "Export_Path", m_ExportPath);
  pwprofile::WriteProfileInt(s, "Last_Export", formatId);
  pwprofile::WriteProfileInt(s, "EPS_Preview", m_EPSPreview);
  pwprofile::WriteProfileInt(s, "TrueType_Paths", m_TrueTypePaths);
  pwprofile::WriteProfileInt(s, "DPI_Setting", int(m_Resolution));
  pwprofile::WriteProfileInt(s, "Seln_Type", m_SelectionKind);
}

namespace {
// An encoder's value is named by its place in the fixed encoder list, the same from run to run.
QString ComponentValueName(const std::vector<std::unique_ptr<ComponentEntry>>& list, const ComponentEntry* entry) {
  // The place is written in upper-case hexadecimal, so the eleventh entry (index 10) is
  // Component_A. Changing the order of the list would attach stored settings to other encoders. An
  // entry not in the list gets an empty name.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == entry) return QStringLiteral("Component_") + QString::number(uint32_t(i), 16).toUpper();
  return QString();
}
}  // namespace

bool PWWinExport::LoadComponentSettings(ComponentEntry* entry) {
  if (!entry) return false;
  const QString name = ComponentValueName(m_ComponentList, entry);
  bool read = false;
  QByteArray bytes;
  if (!name.isEmpty() && pwprofile::GetProfileBinary(Section(), name, &bytes))
    read = ReadComponentSettings(bytes, &entry->settings);
  // The screen's resolution replaces whatever was stored, whether or not anything was read. The
  // answer tells only if stored settings were taken.
  entry->settings.resolution = ScreenResolution();
  return read;
}

bool PWWinExport::SaveComponentSettings(ComponentEntry* entry) {
  if (!entry) return false;
  const QString name = ComponentValueName(m_ComponentList, entry);
  if (name.isEmpty()) return false;
  return pwprofile::WriteProfileBinary(Section(), name, ComponentSettingsBytes(entry->settings));
}

ComponentEntry* PWWinExport::FindComponentForFileType(int16_t fileType) {
  // The component list must have been built already; an unlisted number or an absent encoder gives
  // null.
  const char* mime = nullptr;
  switch (fileType) {
    case 1: mime = "image/tiff"; break;
    case 2: mime = "image/bmp"; break;
    case 4: mime = "image/jpeg"; break;
    case 5: mime = "image/png"; break;
    case 8: mime = "image/gif"; break;
    default: return nullptr;
  }
  for (const auto& e : m_ComponentList)
    if (e && e->mimeType == QLatin1String(mime)) return e.get();
  return nullptr;
}

// A vector format becomes the current one and answers 1. Any other answers 0, leaves the current
// format alone and at most enables the resolution controls of an open dialog.
int32_t PWWinExport::SelectExportFormat(int32_t formatId) {
  CExportDlg* open = OpenExportDialog();
  if (IsVectorFormat(formatId)) {
    gCurrentExportFormat = formatId;
    if (open) open->EnableResolutionControls(false);
    return 1;
  }
  ComponentEntry* entry = nullptr;
  if (open && GetComponentByFormat(formatId, &entry)) open->EnableResolutionControls(true);
  return 0;
}

LRect PWWinExport::ScaleBoundsToResolution(const LRect& b) const {
  // Page units are 72 to the inch, so 144 pixels per inch give a factor of 2. Results are cut
  // toward zero.
  const double f = double(m_Resolution) / 65536.0 / 72.0;
  return LRect{int32_t(b.top * f), int32_t(b.left * f), int32_t(b.bottom * f), int32_t(b.right * f)};
}

// Scales the bounds and also sets the port's zoom to the same factor, 100 to 200 at 144 pixels per
// inch. The old zoom comes back packed in one number, which the caller must use to restore the
// window; without a window record it is one to one.
int32_t PWWinExport::ScaleBoundsToResolution(GrafPtr port, LRect* bounds) const {
  if (bounds) *bounds = ScaleBoundsToResolution(*bounds);
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!w) return kZoomOneToOne;
  const int32_t old = MakeZoom(w->zoomNumerator, w->zoomDenominator);
  w->zoomNumerator = 100;
  w->zoomDenominator = int16_t(int32_t(double(m_Resolution) / 65536.0 / 72.0 * 100.0));
  return old;
}

LRect PWWinExport::BoundsToPort(GrafPtr port, const LRect& bounds) const {
  LRect out = bounds;
  const WindowRecord* w = RecordOfPort(port);
  // The zoom tested here is the window's own, so this must run before ScaleBoundsToResolution
  // replaces it. A zoom of one to one leaves the bounds alone.
  if (w && w->zoomDenominator != 0 && w->zoomNumerator != w->zoomDenominator) {
    out.top += 256;
    out.bottom += 256;
  }
  return out;
}

// Makes an offscreen world and a port copy that draws into it with the canvas's other port fields.
// One pair exists at a time: a second call is refused until DisposeExportPort has run. On failure
// nothing is kept.
int32_t PWWinExport::NewExportPort(CPWCanvas* canvas, const Rect& bounds) {
  if (m_ExportWorld) return kStatusWorldExists;
  if (!canvas || !canvas->GetPort()) return paramErr;
  GWorldPtr world = nullptr;
  const OSErr made = pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0);
  if (made != noErr || !world) return made != noErr ? made : memFullErr;
  Handle copy = gFaults.failPortCopy ? nullptr : pwml_NewHandleClear(kWindowPortBytes);
  if (!copy) {
    pwml_DisposeGWorld(world);
    return memFullErr;
  }
  // The handle's contents are used as a port pointer, so the block must not move until
  // DisposeExportPort unlocks it.
  pwml_HLock(copy);
  // Read after the allocation: the canvas port may be a block that it moved.
  std::memcpy(*copy, canvas->GetPort(), kWindowPortBytes);
  // The order matters: the canvas port is laid down whole, then the world's colour port covers its
  // first part so that drawing goes to the world.
  std::memcpy(*copy, world, kColourPortBytes);
  m_ExportWorld = world;
  m_ExportPort = copy;
  return noErr;
}

int32_t PWWinExport::DisposeExportPort(GrafPtr port) {
  // Accepts only the port that NewExportPort made, and only while both the copy and its world
  // exist.
  if (!m_ExportPort || !m_ExportWorld || !port || port != reinterpret_cast<GrafPtr>(*m_ExportPort))
    return kStatusNoExportPort;
  // The manager must not be left with the copy as its current port once the copy is gone; the
  // world's own disposal takes care of the world being current.
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  if (current == port) pwml_SetGWorld(m_ExportWorld, nullptr);
  pwml_HUnlock(m_ExportPort);
  pwml_DisposeHandle(m_ExportPort);
  pwml_DisposeGWorld(m_ExportWorld);
  m_ExportPort = nullptr;
  m_ExportWorld = nullptr;
  return noErr;
}

// Draws the image through a graphics exporter into a temporary world and copies that to the
// bitmap. Answers what BitBlt gave, or 0 when any step before it failed.
int32_t PWWinExport::DrawImageToBitmap(Handle image, int16_t fileType, HBITMAP bitmap, const Rect* rect) {
  if (!image || !bitmap) return 0;
  const ComponentInstance exporter = OpenGraphicsExporter(fileType);
  if (!exporter) return 0;
  // The handle comes without a description, so the last recorded one supplies size, depth and
  // resolution. The image passed must be the one it belongs to.
  const ImageDescription last = GetLastImageDescription();
  auto description = reinterpret_cast<ImageDescriptionHandle>(pwml_NewHandleClear(sizeof(ImageDescription)));
  // The emulated exporter draws its input only once it has somewhere to export to.
  Handle scratch = pwml_NewHandle(0);
  int32_t copied = 0;
  if (description && scratch) {
    std::memcpy(*description, &last, sizeof last);
    pwml_GraphicsExportSetInputHandle(exporter, image, description);
    pwml_GraphicsExportSetOutputHandle(exporter, scratch);
    pwml_GraphicsExportSetDepth(exporter, last.depth);
    pwml_GraphicsExportSetResolution(exporter, last.hRes, last.vRes);
    pwml_GraphicsExportSetDontRecompress(exporter, true);
    // Without a rectangle the whole image is taken at its own size; an empty rectangle copies
    // nothing.
    const Rect bounds = rect ? *rect : Rect{0, 0, last.height, last.width};
    GWorldPtr world = nullptr;
    if (bounds.right > bounds.left && bounds.bottom > bounds.top &&
        pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0) == noErr && world) {
      if (pwml_GraphicsExportDrawInputImage(exporter, world, nullptr, nullptr, &bounds) == noErr) {
        // GDI may hold drawing back in a batch; flushing makes sure the world's pixels are there
        // before they are copied.
        GdiFlush();
        const HDC from = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
        const HDC into = CreateCompatibleDC(pwgdi::ScreenDC());
        const HGDIOBJ previous = SelectObject(into, HGDIOBJ(bitmap));
        copied = BitBlt(into, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, from, 0, 0, SRCCOPY);
        // The caller's bitmap is taken out of the context before that is deleted, so it can be
        // selected elsewhere.
        SelectObject(into, previous);
        DeleteDC(into);
      }
      pwml_DisposeGWorld(world);
    }
  }
  // Either allocation may have failed alone, so each handle is tested separately.
  if (description) pwml_DisposeHandle(reinterpret_cast<Handle>(description));
  if (scratch) pwml_DisposeHandle(scratch);
  pwml_CloseComponent(exporter);
  return copied;
}

// Sends EPS and PDF to their own writers and makes the metafiles here. An unknown format answers
// false without setting a status.
bool PWWinExport::ExportVector(int32_t formatId, const QString& path, bool selectedOnly) {
  const bool whole = m_SelectionKind == 2;
  if (!m_Canvas || !pwmessages::IsWindow(m_Canvas->GetWindowHandle())) {
    // Nothing is drawn without the canvas's window: the road must tell the user, not end quietly.
    m_LastStatus = kStatusNoDeviceOrBitmap;
    return false;
  }
  Rect box{};
  const LRect bounds = gExportBounds;
  LRectToShortRect(&bounds, &box);
  // Only the metafile roads use this box, one unit larger at right and bottom; EPS and PDF get the
  // bounds unchanged.
  box.right = int16_t(box.right + 1);
  box.bottom = int16_t(box.bottom + 1);
  if (formatId == m_EPSFormat) return ExportEPSFile(path, bounds, selectedOnly);
  if (formatId == m_PDFFormat) return ExportPDFFile(path, bounds, selectedOnly);
  if (formatId != m_EMFFormat && formatId != m_WMFFormat) return false;
  const HDC reference = pwmessages::GetDC(0);
  void* made = m_Canvas->RenderToMetafile(reference, &box, selectedOnly ? 1 : 0, whole ? 1 : 0,
                                          GetScreenLogPixelsX());
  const HENHMETAFILE emf = HENHMETAFILE(reinterpret_cast<uintptr_t>(made));
  bool done = false;
  if (!emf) {
    m_LastStatus = kStatusCannotConvertImage;
  } else if (formatId == m_EMFFormat) {
    // Written through a temporary file so that a failure keeps the old file and says so.
    m_LastStatus = WriteExportFile(path, pwmetafile::EnhBytes(emf));
    done = m_LastStatus == 0;
  } else {
    // The old metafile format is made from the enhanced one. It carries no frame, so the frame is
    // taken from the enhanced header and written in front as a placeable header.
    const HMETAFILE wmf = EnhMetafileToMetafile(reference, emf);
    pwmetafile::ENHMETAHEADER header{};
    if (!wmf || GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) {
      m_LastStatus = kStatusCannotConvertImage;
    } else {
      QByteArray bytes = PlaceableMetafileHeader(header.rclFrame, GetDeviceCaps(reference, LOGPIXELSX),
                                                 GetDeviceCaps(reference, LOGPIXELSY));
      bytes += pwmetafile::MetaBytes(wmf);
      m_LastStatus = WriteExportFile(path, bytes);
      done = m_LastStatus == 0;
    }
    if (wmf) DeleteMetaFile(wmf);
  }
  // Released only now because the conversion and the resolution queries above still use it.
  pwmessages::ReleaseDC(0, reference);
  // The canvas made the metafile, so the canvas deletes it, whether or not the file was written.
  if (made) m_Canvas->DeleteMetafile(made);
  return done;
}

bool PWWinExport::DrawRasterImage(CPWCanvas* canvas, const LRect& bounds, const Rect& pixels, bool selectedOnly,
                                  QImage* image) {
  // An empty pixel rectangle is refused before an image is made.
  const int width = pixels.right - pixels.left;
  const int height = pixels.bottom - pixels.top;
  if (width <= 0 || height <= 0) return false;
  // Drawn premultiplied, which the painter blends without converting each span to it and back;
  // every pixel stays opaque over the white, so the pixels are those of the plain format.
  *image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image->isNull()) return false;
  image->fill(Qt::white);
  // An inch is 0.0254 metres: 300 pixels per inch become 11811 per metre, so the file states its
  // printed size.
  const double dotsPerMetre = double(m_Resolution) / 65536.0 / 0.0254;
  image->setDotsPerMeterX(int(std::lround(dotsPerMetre)));
  image->setDotsPerMeterY(int(std::lround(dotsPerMetre)));
  // Drawn as the window draws, at the export's resolution: a picture of whole units in between
  // would round the glyphs' outlines and the pens to them before they were scaled.
  const HDC dc = pwgdi::CreateImageDC(image);
  if (!dc) return false;
  const bool drawn = DrawCanvasAreaAtResolution(canvas, dc, bounds, int32_t(m_Resolution >> 16), selectedOnly ? 1 : 0,
                                                m_SelectionKind == 2 ? 1 : 0);
  // The context draws straight into the image's pixels. Pending drawing must be finished and the
  // context gone before the image is converted.
  GdiFlush();
  DeleteDC(dc);
  image->convertTo(QImage::Format_ARGB32);  // in place
  return drawn;
}

// Finds the area, draws it at the export resolution, encodes it and delivers it to the handle if
// there is one, otherwise to the path. Answers 0 or an error status. The window's zoom and
// resolution, the drawing flag and the current world are put back on the way.
int32_t PWWinExport::ExportRaster(CPWCanvas* canvas, ComponentEntry* entry, const QString& path, Handle out,
                                  bool selectedOnly) {
  gRasterExporting = 1;
  const int32_t formatBefore = gCurrentExportFormat;
  CGrafPtr savedWorld = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedWorld, &savedDevice);
  // Restores the world and clears the flag on every way out, including the early returns just
  // below.
  struct FlagScope {
    CGrafPtr world;
    GDHandle device;
    ~FlagScope() {
      pwml_SetGWorld(world, device);
      gRasterExporting = 0;
    }
  } restore{savedWorld, savedDevice};
  if (!out && path.isEmpty()) return kStatusNoPathOrHandle;
  if (!canvas || !entry || !canvas->GetPort()) return kStatusNoPathOrHandle;
  ComponentEntry* current = nullptr;
  if (IsVectorFormat(gCurrentExportFormat) || !GetComponentByFormat(gCurrentExportFormat, &current) ||
      current->formatId != entry->formatId)
    SelectExportFormat(entry->formatId);

  GrafPtr port = canvas->GetPort();
  Handle list = GetPortObjectList(port);
  LRect bounds{0, 0, 0, 0};
  if (selectedOnly) {
    // Nothing selected: the area the caller chose (the port rectangle by default), all of it drawn.
    if (GetObjectsExtent(port, list, &bounds, 1) < 0) {
      bounds = (gExportBounds.right > gExportBounds.left && gExportBounds.bottom > gExportBounds.top) ? gExportBounds
                                                                                                     : PortLRect(port);
      selectedOnly = false;
    }
  } else if (m_SelectionKind == 2) {
    // The rectangle's order is top, left, bottom, right, so the height comes before the width.
    const WindowRecord* w = RecordOfPort(port);
    if (w) bounds = LRect{0, 0, w->pageHeight, w->pageWidth};
  } else {
    GetObjectsExtent(port, list, &bounds, 0);
  }
  // Published before the shift for the port, so other code sees the plain page area.
  gExportBounds = bounds;
  bounds = BoundsToPort(port, bounds);
  LRect scaled = bounds;
  // From here the window's record holds the export zoom, so there must be no return before the old
  // pair is put back below.
  const int32_t oldPair = ScaleBoundsToResolution(port, &scaled);
  Rect pixels{};
  LRectToShortRect(&scaled, &pixels);

  QImage image;
  int32_t status = 0;
  {
    // Saved and restored by hand, so nothing between may return early. The window record is looked
    // up again after the drawing instead of being kept across it.
    const int16_t savedDrawFlag = gDrawEveryObject;
    int16_t savedResolution = 0;
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) {
      savedResolution = w->resolution;
      w->resolution = int16_t(GetScreenLogPixelsX());
    }
    gDrawEveryObject = 1;
    if (!DrawRasterImage(canvas, bounds, pixels, selectedOnly, &image)) status = kStatusCannotConvertImage;
    gDrawEveryObject = savedDrawFlag;
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) w->resolution = savedResolution;
  }
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) {
    // The packed pair holds the numerator in the high word and the denominator in the low one.
    w->zoomNumerator = int16_t(uint32_t(oldPair) >> 16);
    w->zoomDenominator = int16_t(oldPair & 0xFFFF);
  }
  if (status == 0) {
    QByteArray bytes;
    // The parameters hold only a pointer to this value, so it must live until EncodeImage has
    // returned. They are passed for JPEG alone.
    ULONG quality = 100;
    pwgdiplus::EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0].Guid = pwgdiplus::EncoderQuality;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Type = pwgdiplus::EncoderParameterValueTypeLong;
    params.Parameter[0].Value = &quality;
    const bool jpeg = entry->mimeType == QLatin1String("image/jpeg");
    // A GIF holds the picture's own colours: the octree's palette of them, each pixel its nearest.
    if (entry->mimeType == QLatin1String("image/gif"))
      if (QImage indexed = QuantizeForGif(image); !indexed.isNull()) image = std::move(indexed);
    if (gFaults.failEncode ||
        pwgdiplus::EncodeImage(image, entry->codecInfo.Clsid, jpeg ? &params : nullptr, &bytes) != pwgdiplus::Ok ||
        bytes.isEmpty()) {
      status = kStatusCannotConvertImage;
    } else if (out) {
      pwml_SetHandleSize(out, Size(bytes.size()));
      // Both the error and the new size are checked, as copying into a handle that did not grow
      // would write past its end.
      if (pwml_MemError() != 0 || pwml_GetHandleSize(out) != Size(bytes.size())) {
        status = memFullErr;
      } else {
        std::memcpy(*out, bytes.constData(), size_t(bytes.size()));
      }
    } else {
      image = QImage();  // one image's memory at a time
      status = WriteExportFile(path, bytes);
    }
  }
  // Undoes the format selection made at the start for this entry.
  if (formatBefore > 0 && formatBefore != entry->formatId) SelectExportFormat(formatBefore);
  return status;
}

// Exports to memory, without a dialog. The handle is the caller's and is resized to the encoded
// bytes.
bool PWWinExport::ExportToData(CPWCanvas* canvas, int16_t fileType, Handle out, bool selectedOnly, int32_t depth) {
  if (!canvas || !canvas->GetPort()) return false;
  // The list is built once and kept for later calls. The filter text is not used here, but its
  // failure ends the export.
  if (m_ComponentList.empty()) {
    BuildComponentList();
    QString filter;
    if (!BuildFilterString(&filter)) return false;
  }
  ComponentEntry* entry = FindComponentForFileType(fileType);
  if (!entry) return false;
  m_Canvas = canvas;
  GrafPtr port = canvas->GetPort();
  if (!selectedOnly) {
    gExportBounds = PortLRect(port);
  } else if (GetObjectsExtent(port, GetPortObjectList(port), &gExportBounds, 1) < 0) {
    // With nothing selected the user hears a beep and gets the whole port area: ExportRaster finds
    // no selection either and falls back on these bounds.
    pwui::MessageBeep(MB_OK);
    gExportBounds = PortLRect(port);
  }
  // The depth asked for holds for this call alone. A value outside 1 to 32 keeps the entry's own.
  const uint32_t savedDepth = entry->settings.depth;
  if (depth >= 1 && depth <= 32) entry->settings.depth = uint32_t(depth);
  m_ToData = 1;
  const int32_t status = ExportRaster(canvas, entry, QString(), out, selectedOnly);
  m_ToData = 0;
  entry->settings.depth = savedDepth;
  m_LastStatus = status;
  return status == 0;
}

// Fits the canvas into the target without distortion by playing a metafile of it. The bitmap and
// the target stay the caller's.
bool PWWinExport::DrawCanvasToBitmap(CPWCanvas* canvas, HBITMAP bitmap, const Rect* target) {
  if (!bitmap || !canvas || !target || !canvas->GetPort()) return false;
  GrafPtr port = canvas->GetPort();
  gExportBounds = PortLRect(port);
  // The port's rectangle as points of the page.
  Rect portRect{};
  const LRect page = gExportBounds;
  LRectToShortRect(&page, &portRect);
  const int pw = portRect.right - portRect.left, ph = portRect.bottom - portRect.top;
  if (pw <= 0 || ph <= 0) return false;
  // The smaller ratio wins, so both sides fit: a port of 400 by 300 in a target of 200 by 200
  // gives 0.5 and a picture of 200 by 150. It sits at the target's top left, not centred.
  const double scale = std::min(double(target->right - target->left) / pw, double(target->bottom - target->top) / ph);
  const HDC reference = pwmessages::GetDC(0);
  // At the screen's resolution the page's points fill the metafile's frame; at 72 the page was
  // drawn at the screen's scale into a frame of points, a third too large.
  void* made = canvas->RenderToMetafile(reference, &portRect, 0, 1, int16_t(GetScreenDpiX()));
  pwmessages::ReleaseDC(0, reference);
  if (!made) return false;
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ previous = SelectObject(dc, HGDIOBJ(bitmap));
  const RECT into{target->left, target->top, target->left + int(pw * scale), target->top + int(ph * scale)};
  PlayEnhMetaFile(dc, HENHMETAFILE(reinterpret_cast<uintptr_t>(made)), &into);
  SelectObject(dc, previous);
  DeleteDC(dc);
  canvas->DeleteMetafile(made);
  return true;
}

// Runs an export from dialog to finished file. A cancelled dialog answers false with status 0, so
// no message appears. Otherwise the answer is true only when the file was written.
bool PWWinExport::ExportCanvas(CPWCanvas* canvas) {
  m_Canvas = canvas;
  gExportBounds = LRect{0, 0, 0, 0};
  // The dialog's colour-profile line reads these; a canvas without a document keeps the old ones.
  uint32_t drawFlags = 0, windowFlags = 0, printFlags = 0;
  if (canvas && GetCanvasDocRecord(canvas) && GetPrefsFlags(&drawFlags, &windowFlags, &printFlags))
    m_PrefsFlags = drawFlags;
  BuildComponentList();
  QString filter;
  if (!BuildFilterString(&filter)) {
    m_LastStatus = kStatusNoList;
    return false;
  }
  // Read before the dialog is filled, since its folder, filter and selection kind come from here.
  LoadSettings();
  CExportDlg dialog;
  dialog.exporter = this;
  dialog.title = pwresources::LoadStringResource(2058).value_or(QString());
  dialog.filter = filter;
  dialog.initialFolder = m_ExportPath;
  dialog.filterIndex = gCurrentExportFormat;
  dialog.selectionKind = m_SelectionKind;
  bool answer = false;
  m_LastStatus = 0;
  if (dialog.DoModal() == IDOK) {
    m_SelectionKind = dialog.selectionKind;
    m_ExportPath = dialog.path;
    // Copied now because SaveSettings cuts the member down to its folder.
    const QString path = dialog.path;
    SaveSettings(dialog.filterIndex);
    CWaitCursor wait;
    const bool selectedOnly = m_SelectionKind == 0;
    ComponentEntry* entry = nullptr;
    // Optional so that the step can be ended by hand before the message box, and not only when the
    // block ends.
    std::optional<pwlongstep::Scope> step(std::in_place, kExportStepText + path);
    if (IsVectorFormat(dialog.filterIndex)) {
      if (canvas && canvas->GetPort()) {
        GrafPtr port = canvas->GetPort();
        Handle list = GetPortObjectList(port);
        if (m_SelectionKind == 2) {
          if (const WindowRecord* w = RecordOfPort(port)) gExportBounds = LRect{0, 0, w->pageHeight, w->pageWidth};
        } else if (GetObjectsExtent(port, list, &gExportBounds, selectedOnly ? 1 : 0) < 0) {
          gExportBounds = PortLRect(port);
        }
      }
      answer = ExportVector(dialog.filterIndex, path, selectedOnly);
    } else if (GetComponentByFormat(dialog.filterIndex, &entry)) {
      m_LastStatus = ExportRaster(canvas, entry, path, nullptr, selectedOnly);
      answer = m_LastStatus == 0;
    } else {
      m_LastStatus = kStatusNoFormat;
    }
    // Gone before a failure is told.
    step.reset();
    // The cancelled status is left out because the EPS and PDF writers use it for failures they
    // have already reported.
    if (m_LastStatus != 0 && m_LastStatus != kStatusCancelled) {
      const QString title = pwresources::LoadStringResource(kResultTitleString).value_or(QString());
      QString text = pwresources::LoadStringResource(kResultTextString).value_or(QStringLiteral("%s"));
      text.replace(QStringLiteral("%s"), GetErrorText(m_LastStatus));
      pwui::MessageBox(pwoutput::ExportMainWindow(), text, title, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  CloseComponent();
  // The whole canvas is redrawn, whatever the outcome.
  if (canvas && canvas->GetPort()) {
    const Rect whole = canvas->GetPort()->portRect;
    canvas->InvalidateCanvasRect(&whole);
  }
  // The choice was saved to the profile above; the member goes back to 0 so that a later
  // ExportToData does not inherit it.
  m_SelectionKind = 0;
  return answer;
}

namespace {
// The port's output context for the job: the main window's context, put back afterwards.
class OutputContextScope {
 public:
  OutputContextScope(GrafPtr port, HWND window) : port_(port), window_(window) {
    // Without a window the scope does nothing, and its destructor makes the same test.
    if (!window_) return;
    dc_ = pwmessages::GetDC(window_);
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_))) {
      saved_ = w->currentDC;
      w->currentDC = dc_;
    }
  }
  ~OutputContextScope() {
    if (!window_) return;
    // The old context goes back into the record before the borrowed one is released, so the record
    // never points at a released context. The record is looked up again since the job ran in
    // between.
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_))) w->currentDC = saved_;
    pwmessages::ReleaseDC(window_, dc_);
  }
  OutputContextScope(const OutputContextScope&) = delete;
  OutputContextScope& operator=(const OutputContextScope&) = delete;

 private:
  GrafPtr port_;
  HWND window_;
  HDC dc_ = 0;
  uint32_t saved_ = 0;
};
}  // namespace

// Writes the area as EPS through the main window's context. The request carries port, path and
// area to the writer and may come back with a result handle, which must be disposed of here.
bool PWWinExport::ExportEPSFile(const QString& path, const LRect& bounds, bool selectedOnly) {
  if (!m_Canvas || !m_Canvas->GetPort()) return false;
  GrafPtr port = m_Canvas->GetPort();
  const bool whole = m_SelectionKind == 2;
  pwoutput::ExportRequest request;
  if (!pwoutput::FillExportRequest(&request, port, path, bounds, selectedOnly, whole)) {
    m_LastStatus = kStatusWriteError;
    return false;
  }
  const HWND main = pwoutput::ExportMainWindow();
  if (!main) {
    // The writer draws through the main window's context: without it nothing is written, and the
    // export road must say so rather than end in silence.
    m_LastStatus = kStatusNoDeviceOrBitmap;
    return false;
  }
  pwoutput::gPSExportingEPS = 1;
  int16_t answer = 0;
  {
    OutputContextScope output(port, main);
    // Taken from the profile, not the member, so the writer follows the stored setting.
    pwoutput::gPSTrueTypePaths = int16_t(pwprofile::GetProfileInt(Section(), "TrueType_Paths", 0));
    answer = pwoutput::ExportEPS(port, &request, 0, whole ? 1 : 0);
    // Cleared after the writer returns but while its output context is still in place.
    pwoutput::gPSExportingEPS = 0;
    if (request.result) pwml_DisposeHandle(request.result);
  }
  // The entry has reported its own failure.
  m_LastStatus = answer ? 0 : kStatusCancelled;
  return answer != 0;
}

// Follows the EPS road with one difference: a missing main window does not stop it, as
// OutputContextScope then leaves the port's context alone.
bool PWWinExport::ExportPDFFile(const QString& path, const LRect& bounds, bool selectedOnly) {
  if (!m_Canvas || !m_Canvas->GetPort()) return false;
  GrafPtr port = m_Canvas->GetPort();
  const bool whole = m_SelectionKind == 2;
  pwoutput::ExportRequest request;
  if (!pwoutput::FillExportRequest(&request, port, path, bounds, selectedOnly, whole)) {
    m_LastStatus = kStatusWriteError;
    return false;
  }
  gPDFExporting = 1;
  int16_t answer = 0;
  {
    OutputContextScope output(port, pwoutput::ExportMainWindow());
    answer = pwoutput::ExportPDF(port, &request, whole ? 1 : 0);
  }
  // Disposed of after the context has been put back, whether the writer succeeded or not.
  if (request.result) pwml_DisposeHandle(request.result);
  gPDFExporting = 0;
  // A zero answer becomes the cancelled status, which keeps ExportCanvas from showing a message of
  // its own.
  m_LastStatus = answer ? 0 : kStatusCancelled;
  return answer != 0;
}
