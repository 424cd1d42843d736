#pragma once
// The graphics exporter: writes a canvas (a page) to a graphics file or into memory, through the
// vector road (EPS, PDF, enhanced and Windows metafiles) or the image encoders. One object lives
// on the stack for one canvas command. Its settings live in the profile section "Import_Export".
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "output/base_import_export.h"
#include "output/export_dialog.h"
#include "platform/win32/types.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr char kExportSection[] = "Import_Export";

// What the export and its dialog share; one export runs at a time, on the main thread.
int32_t GetCurrentExportFormat();
void SetCurrentExportFormat(int32_t formatId);
LRect& ExportBounds();

// The 22-byte placeable header in front of a Windows metafile's bits: the frame (0.01 mm) times
// the device's logical pixels per inch times 0.00039371744921875, truncated to 16 bits.
QByteArray PlaceableMetafileHeader(const RECT& frame, int pixelsPerInchX, int pixelsPerInchY);

// The position of the first image encoder whose MIME type is the text exactly, with its class id;
// -1 when none matches or the list cannot be had.
int32_t GetEncoderClsid(const QString& mimeType, pwgdiplus::CLSID* clsid);

// The picture in at most 256 colours for a GIF: the octree quantizer's palette of its own colours
// (one entry more for clear pixels when it has any), each pixel mapped to its nearest entry.
// A null image when it cannot be made.
class QImage;
QImage QuantizeForGif(const QImage& image);

// Failures a test injects: the file write and the encoding of the image.
struct ExportFaults {
  bool failWrite = false;
  bool failEncode = false;
  bool failPortCopy = false;  // the port copy's handle cannot be had
};
ExportFaults& GetExportFaults();

// Writes the bytes to a temporary file in the path's folder and renames it over the path, so an
// existing file is kept whole on failure and no temporary file is left; -36 on failure.
int32_t WriteExportFile(const QString& path, const QByteArray& bytes);


class PWWinExport : public PWBaseImportExport {
 public:
  PWWinExport();
  ~PWWinExport() override;

  void BuildComponentList() override;
  int32_t CloseComponent() override;
  int32_t LoadSettings() override;
  void SaveSettings(int32_t formatId) override;
  bool LoadComponentSettings(ComponentEntry* entry) override;
  bool SaveComponentSettings(ComponentEntry* entry) override;
  virtual bool ExportCanvas(CPWCanvas* canvas);
  virtual bool ExportToData(CPWCanvas* canvas, int16_t fileType, Handle out, bool selectedOnly, int32_t depth);
  virtual bool DrawCanvasToBitmap(CPWCanvas* canvas, HBITMAP bitmap, const Rect* target);

  ComponentEntry* FindComponentForFileType(int16_t fileType);
  int32_t SelectExportFormat(int32_t formatId);
  bool ExportVector(int32_t formatId, const QString& path, bool selectedOnly);
  int32_t ExportRaster(CPWCanvas* canvas, ComponentEntry* entry, const QString& path, Handle out,
                       bool selectedOnly);
  // The EPS and PDF entries: true when the file was written.
  bool ExportEPSFile(const QString& path, const LRect& bounds, bool selectedOnly);
  bool ExportPDFFile(const QString& path, const LRect& bounds, bool selectedOnly);
  // Each coordinate times resolution / 72, truncated.
  LRect ScaleBoundsToResolution(const LRect& bounds) const;
  // The same in place; the port's scale pair becomes 100 to the resolution's share of 72 points
  // times 100. The old pair (numerator high, denominator low).
  int32_t ScaleBoundsToResolution(GrafPtr port, LRect* bounds) const;
  // The bounds one point lower when the port's scale pair is not one to one.
  LRect BoundsToPort(GrafPtr port, const LRect& bounds) const;
  // An offscreen world of the rectangle (32 bits a pixel, the screen's resolution) and a locked
  // copy of the canvas port whose colour port is the world's, so that drawing through the copy
  // lands in the world while its window fields still name the canvas's record. -227 when one is
  // made already, -108 when the copy's handle cannot be had (the world is disposed).
  int32_t NewExportPort(CPWCanvas* canvas, const Rect& bounds);
  // -229 when none was made or the port is not the copy.
  int32_t DisposeExportPort(GrafPtr port);
  // The image in the handle, through a graphics exporter of the file type with the description
  // of the last imported picture, drawn into a world of the rectangle (or of the description's
  // size) and copied into the bitmap; non-zero when copied.
  int32_t DrawImageToBitmap(Handle image, int16_t fileType, HBITMAP bitmap, const Rect* rect);
  GWorldPtr exportWorld() const { return m_ExportWorld; }
  Handle exportPort() const { return m_ExportPort; }

  int32_t epsPreview() const { return m_EPSPreview; }
  int32_t trueTypePaths() const { return m_TrueTypePaths; }
  Fixed resolution() const { return m_Resolution; }
  void setResolution(Fixed r) { m_Resolution = r; }
  int32_t selectionKind() const { return m_SelectionKind; }
  void setSelectionKind(int32_t kind) { m_SelectionKind = kind; }
  const QString& exportPath() const { return m_ExportPath; }
  void setExportPath(const QString& path) { m_ExportPath = path; }
  void setCanvas(CPWCanvas* canvas) { m_Canvas = canvas; }
  CPWCanvas* canvas() const { return m_Canvas; }
  void setLastStatus(int32_t status) { m_LastStatus = status; }

 private:
  // The image of the bounds at the resolution, white behind the drawing; null when it cannot be had.
  bool DrawRasterImage(CPWCanvas* canvas, const LRect& bounds, const Rect& pixels, bool selectedOnly, QImage* image);

  int32_t m_EPSPreview = 0;
  int32_t m_TrueTypePaths = 0;
  Fixed m_Resolution = 0;
  int32_t m_SelectionKind = 0;
  int32_t m_ToData = 0;
  QString m_ExportPath;
  int32_t m_ResolutionMin = 36;
  int32_t m_ResolutionMax = 1200;
  GWorldPtr m_ExportWorld = nullptr;
  Handle m_ExportPort = nullptr;  // locked while it lives: the port manager holds its address
};
