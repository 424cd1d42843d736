#include "output/eps_pdf_export.h"

#include <QStringList>
#include <cstring>
#include <set>

#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/render_flags.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "output/eps_document.h"
#include "output/export_flags.h"
#include "output/pdf_driver.h"
#include "output/pdf_fonts.h"
#include "output/ps_glyph_outlines.h"
#include "output/picture_conversion.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace pwoutput {

namespace {

constexpr int32_t kPrefsOptionWord = 4;
constexpr int32_t kStatusCancelled = -128;

DriverProc gEPSDriver = nullptr;
DriverProc gPDFDriver = nullptr;
int32_t gLastJobStatus = 0;

// Whether a face's texts would be lost to a PDF: neither it nor the Japanese default face, which
// takes its texts as the window does, can be carried. The font warning lists only such faces.
bool FaceLosesText(const char16_t* face, bool italic, bool bold) {
  return PdfTextFace(face, italic, bold, std::u16string()) == nullptr;
}

// The entries of the font list whose texts the PDF cannot show in any face; the list itself is
// trimmed to them.
Handle LostFonts(Handle fontList) {
  if (!fontList || !*fontList) return fontList;
  const int32_t count = int32_t(pwml_GetHandleSize(fontList) / 8);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[8];
    std::memcpy(entry, *fontList + 8 * i, 8);
    char16_t face[kFontNameChars] = {};
    const uint16_t style = pwbytes::GetU16LE(entry + 2);
    const bool known = GetFontNameForNumber(int16_t(pwbytes::GetU16LE(entry)), face);
    if (known && !FaceLosesText(face, style & 2, style & 1)) continue;
    std::memcpy(*fontList + 8 * kept++, entry, 8);
  }
  pwml_SetHandleSize(fontList, 8 * kept);
  return fontList;
}

DriverProc EPSDriver() { return gEPSDriver ? gEPSDriver : EPSDriverProc; }
DriverProc PDFDriver() { return gPDFDriver ? gPDFDriver : PDFDriverProc; }

WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

void SetWholeCanvasPref(bool whole) {
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < kPrefsOptionWord + 4) return;
  auto* p = reinterpret_cast<uint8_t*>(*prefs) + kPrefsOptionWord;
  uint32_t flags = pwbytes::GetU32LE(p);
  flags = whole ? (flags | kPrefsWholeCanvas) : (flags & ~kPrefsWholeCanvas);
  pwbytes::PutU32LE(p, flags);
}

// The area to export; false when there is nothing.
bool ExportArea(GrafPtr port, ExportRequest* request, bool wholeCanvas, LRect* out) {
  // The selection's bounds given for an empty selection would draw nothing: all objects are exported.
  LRect selected{};
  if (request->selectedOnly && GetObjectsExtent(port, GetPortObjectList(port), &selected, 1) < 0) {
    request->selectedOnly = 0;
    if (!wholeCanvas) request->useGivenBounds = 0;
  }
  if (request->useGivenBounds) {
    *out = request->bounds;
    return true;
  }
  Handle list = GetPortObjectList(port);
  if (GetObjectsExtent(port, list, out, request->selectedOnly) < 0) {
    if (!request->selectedOnly) return false;
    request->selectedOnly = 0;
    if (GetObjectsExtent(port, list, out, 0) < 0) return false;
  }
  // Kept where it was found: moved by a point, the box cut the drawing at one edge.
  return true;
}

// The port's output state for a job at one unit a point, put back when the job ends.
class JobState {
 public:
  explicit JobState(GrafPtr port) : port_(port) {
    RenderFlags& f = GetRenderFlags();
    savedFlags_ = f;
    f.canvasOutput = true;
    f.pointUnitRender = true;
    if (WindowRecord* w = RecordOf(port_)) {
      numerator_ = w->zoomNumerator;
      denominator_ = w->zoomDenominator;
      resolution_ = w->resolution;
      w->zoomNumerator = 1;
      w->zoomDenominator = 1;
      w->resolution = 72;
    }
  }
  ~JobState() {
    GetRenderFlags() = savedFlags_;
    // Read again by port: the job allocates, and the record's block may have moved.
    if (WindowRecord* w = RecordOf(port_)) {
      w->zoomNumerator = numerator_;
      w->zoomDenominator = denominator_;
      w->resolution = resolution_;
    }
  }
  JobState(const JobState&) = delete;
  JobState& operator=(const JobState&) = delete;

 private:
  GrafPtr port_;
  RenderFlags savedFlags_{};
  int16_t numerator_ = 1, denominator_ = 1, resolution_ = 0;
};

void FillContext(PSContext* c, GrafPtr port, ExportRequest* request, const LRect& area, const Rect& local) {
  c->selectedOnly = request->selectedOnly;
  c->fileControl = &request->file;
  c->preview = request->result;
  c->areaLRect = area;
  c->areaRect = local;
  // The walk draws the backgrounds only while the whole canvas is exported (preference 0x200).
  c->includeBackgrounds = 1;
  (void)port;
}

// Messages 1, 2 (PDF), 3 and 5, then 7 when no message left a status; the status to report.
int16_t RunJob(DriverProc driver, GrafPtr port, PSContext* c, bool pdf) {
  int16_t status = 0;
  const int16_t steps[] = {kDriverBeginDocument, kDriverBeginPage, kDriverDrawPage, kDriverFinish};
  for (int16_t op : steps) {
    if (op == kDriverBeginPage && !pdf) continue;
    driver(op, port, c);
    if (op != kDriverFinish && c->status != 0 && status == 0) status = c->status;
  }
  if (status == 0) {
    driver(kDriverWrite, port, c);
    if (c->status != 0) status = c->status;
  }
  return status;
}

}  // namespace

DriverProc SetEPSExportDriver(DriverProc proc) {
  DriverProc old = gEPSDriver;
  gEPSDriver = proc;
  return old;
}
DriverProc SetPDFExportDriver(DriverProc proc) {
  DriverProc old = gPDFDriver;
  gPDFDriver = proc;
  return old;
}
HWND ExportMainWindow() { return pwmessages::MainFrameWindow(); }
int32_t LastExportJobStatus() { return gLastJobStatus; }

bool FillExportRequest(ExportRequest* request, GrafPtr port, const QString& path, const LRect& bounds,
                       bool selectedOnly, bool wholeCanvas) {
  std::memset(static_cast<void*>(request), 0, sizeof *request);
  request->selectedOnly = selectedOnly ? 1 : 0;
  if (wholeCanvas || selectedOnly) {
    request->bounds = bounds;
    request->useGivenBounds = 1;
  }
  const std::u16string wide = path.toStdU16String();
  if (!PathToFSSpec(wide.c_str(), &request->file)) return false;
  QByteArray name = path.mid(path.lastIndexOf(u'/') + 1).toUtf8().left(255);
  request->file.name[0] = uint8_t(name.size());
  std::memcpy(request->file.name + 1, name.constData(), size_t(name.size()));
  request->file.flags = int16_t(request->file.flags | 1);
  (void)port;
  return true;
}

QString PdfFontListText(Handle fontList) {
  if (!fontList || !*fontList) return QString();
  const int32_t count = int32_t(pwml_GetHandleSize(fontList) / 8);
  std::set<QString> names;
  for (int32_t i = 0; i < count; ++i) {
    // Read by value each time: naming a font may allocate and move the block.
    const auto* entry = reinterpret_cast<const uint8_t*>(*fontList) + 8 * i;
    const int16_t number = int16_t(pwbytes::GetU16LE(entry));
    const uint16_t style = pwbytes::GetU16LE(entry + 2);
    char16_t face[kFontNameChars] = {};
    if (!GetFontNameForNumber(number, face)) continue;
    QString name = QString::fromUtf16(face);
    if (name.compare(QLatin1String("VexaSymbol"), Qt::CaseInsensitive) == 0) continue;
    const bool bold = style & 1, italic = style & 2;
    if (bold && italic) name += QLatin1String(" Bold Italic");
    else if (bold) name += QLatin1String(" Bold");
    else if (italic) name += QLatin1String(" Italic");
    names.insert(name);
  }
  QString out;
  for (const QString& n : names) out += n + u'\r';
  return out;
}

int16_t ExportEPS(GrafPtr port, ExportRequest* request, int16_t, int16_t wholeCanvas) {
  if (!port || !request) return 0;
  SetWholeCanvasPref(wholeCanvas != 0);
  pwml_MacSetPort(port);
  LRect area{};
  if (!ExportArea(port, request, wholeCanvas != 0, &area)) return 0;
  DriverProc driver = EPSDriver();
  int16_t status = 0;
  {
    const GlyphOutlineKeeping glyphs;
    JobState state(port);
    PSContext context;
    context.port = port;
    driver(kDriverOpen, port, &context);
    Rect local{};
    LRectToRect(port, &area, &local, Point{0, 0});
    // Grown as for PDF, so that a drawing on half points stays inside the box.
    local.right = int16_t(local.right + 1);
    local.bottom = int16_t(local.bottom + 1);
    FillContext(&context, port, request, area, local);
    driver(kDriverCollectFonts, port, &context);
    status = RunJob(driver, port, &context, false);
    driver(kDriverClose, port, &context);
  }
  gLastJobStatus = status;
  if (status != 0) ReportError(kExportErrorContext, status);
  return status == 0 ? 1 : 0;
}

int16_t ExportPDF(GrafPtr port, ExportRequest* request, int16_t wholeCanvas) {
  if (!port || !request) return 0;
  SetWholeCanvasPref(wholeCanvas != 0);
  LRect area{};
  if (!ExportArea(port, request, wholeCanvas != 0, &area)) return 0;
  DriverProc driver = PDFDriver();
  int16_t status = 0;
  bool cancelled = false;
  {
    JobState state(port);
    PSContext context;
    context.port = port;
    driver(kDriverOpen, port, &context);
    ResetPdfFontChecks();
    context.selectedOnly = request->selectedOnly;
    driver(kDriverCollectFonts, port, &context);
    const QString fonts = PdfFontListText(LostFonts(context.fontList));
    if (!fonts.isEmpty()) {
      QString text = pwresources::LoadStringResource(kPdfFontWarningString)
                         .value_or(QStringLiteral(
                             "Cannot export text or chart labels using these fonts because they either do not "
                             "contain the required glyphs or they are not TrueType fonts.\r\r %s \rClick OK to "
                             "continue export using substituted fonts, click Cancel to stop export."));
      text.replace(QLatin1String("%s"), fonts);
      cancelled = pwui::MessageBox(ExportMainWindow(), text, QString(), MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL;
    }
    if (!cancelled) {
      Rect local{};
      LRectToShortRect(&area, &local);
      local.right = int16_t(local.right + 1);
      local.bottom = int16_t(local.bottom + 1);
      FillContext(&context, port, request, area, local);
      status = RunJob(driver, port, &context, true);
    }
    driver(kDriverClose, port, &context);
  }
  if (cancelled) {
    // Nothing was written: the caller must not report a file.
    gLastJobStatus = kStatusCancelled;
    return 0;
  }
  gLastJobStatus = status;
  if (status != 0) ReportError(kExportErrorContext, status);
  return status == 0 ? 1 : 0;
}

int16_t CopyAsPostScriptPicture(int32_t, ExportRequest* request) {
  if (!request) return 1;
  request->picture = nullptr;
  Handle prefs = GetPrefsHandle();
  if (prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsOptionWord + 4 &&
      (pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(*prefs) + kPrefsOptionWord) & kPrefsPostScriptPicture))
    request->psPicture = 1;
  return 1;
}

}  // namespace pwoutput
