/*
 * Routes the drawing calls of the object kinds to PostScript or PDF output. Each call looks at
 * gSink when it runs: an installed sink takes it, otherwise it goes to the PostScript driver or to
 * the libharu page found from the context's page number. InstallShapeKindServices hands these
 * functions out as a table of services, so a sink may come or go after installation without
 * installing again. PDF painter statuses pass through Noted on their way back. A symbol is written
 * as a reusable form kept per document, or as direct text when its face has to be thickened or
 * slanted.
 */
#include "output/shape_output.h"

#include <QFontMetricsF>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "chart/chart_object_seam.h"
#include "core/pwmessages.h"
#include "chart/engine/engine_geometry.h"
#include "objects/canvas_win_services.h"
#include "core/font_services.h"
#include "output/pdf_device.h"
#include "output/pdf_fonts.h"
#include "output/pdf_painter.h"
#include "output/picture_output.h"
#include "output/ps_device.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "objects/kinds/write_status.h"
#include "objects/object_attributes.h"
#include "platform/codepage/codepage.h"
#include "platform/gdiplus/text.h"
#include "text/styled/rotate_point.h"
#include "text/styled/styled_text.h"

namespace pwoutput {

namespace {

// Null means the real output. The pointer is borrowed, so whoever installs a sink must remove it
// before destroying it.
OutputSink* gSink = nullptr;

void ServiceInitPSElement(PSElement* element) {
  // The element gets its real initial values even when a sink is installed, so the sink sees an
  // initialised element and may change it afterwards. The other services go to one side or the
  // other, not to both.
  InitPSElement(element);
  if (gSink) gSink->InitPSElement(element);
}

void ServicePSEmit(const char* text) {
  // Null is dropped before the choice of road, so a sink does not have to test for it.
  if (!text) return;
  if (gSink)
    gSink->PSEmit(text);
  else
    PSEmit(text);
}

void ServicePSEmitComment(const char* text) {
  if (!text) return;
  if (gSink)
    gSink->PSEmitComment(text);
  else
    PSEmitComment(text);
}

int16_t ServiceChoosePaintOperator(PSElement* element, int16_t withFill) {
  return gSink ? gSink->PSBeginShape(element, withFill) : ChoosePaintOperator(element, withFill);
}

int16_t ServiceOperator(int16_t operation, PSElement* element) {
  if (gSink) return gSink->PSOperatorProc(operation, element);
  // The procedure is read at each call, so one exchanged during a job takes effect with the next
  // operator. With none installed the answer is 0.
  return gPSOperatorProc ? gPSOperatorProc(operation, element) : 0;
}

void ServiceEmitArcCurves(PSElement* element, const LRect* box, int32_t start, int32_t sweep) {
  if (gSink)
    gSink->EmitArcCurves(element, box, start, sweep);
  else
    EmitArcCurves(element, box, start, sweep);
}

// Its address is handed out by InstallShapeKindServices, so it must live as long as the program
// does.
const ChartOutputOps kChartOutput{ServicePSEmitComment, PdfEmitComment};

// Every painter status also goes to the write channel, where the drivers' walk reads it.
int16_t Noted(int16_t status) {
  NoteObjectWriteStatus(status);
  return status;
}

}  // namespace

// Answering the replaced sink lets a caller put it back, so installations can be nested.
OutputSink* SetOutputSink(OutputSink* sink) {
  OutputSink* old = gSink;
  gSink = sink;
  return old;
}

OutputSink* GetOutputSink() { return gSink; }

int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode) {
  if (gSink) return Noted(gSink->PdfSetGraphicsState(page, object, mode));
  // Set before the page is looked up, so that a caller with an unknown page still reads a defined
  // mode. In that case 0 is answered without Noted, and the write channel is left as it was.
  if (mode) *mode = kPdfPaintNone;
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? Noted(PdfSetGraphicsState(p, object, mode, 0)) : int16_t(0);
}

void PdfEmitComment(uint32_t page, const char* text) {
  if (!text) return;
  if (gSink) {
    gSink->PdfEmitComment(page, text);
  } else if (HPDF_Page p = PdfPageOfContextId(page)) {
    PdfEmitComment(p, text);
  }
}

int16_t PdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, int16_t close) {
  if (gSink) return Noted(gSink->PdfGraphicsPaint(page, path, mode, close));
  HPDF_Page p = PdfPageOfContextId(page);
  // The service signature carries close as a number; any value but 0 closes the path.
  return p ? Noted(PdfGraphicsPaint(p, path, mode, close != 0)) : int16_t(0);
}

int16_t PdfSaveState(uint32_t page) {
  if (gSink) return Noted(gSink->PdfSaveState(page));
  HPDF_Page p = PdfPageOfContextId(page);
  // Each save needs its PdfRestoreState on the same page, since libharu counts the nesting depth.
  return p ? Noted(int16_t(HPDF_Page_GSave(p))) : int16_t(0);
}

int16_t PdfRestoreState(uint32_t page) {
  if (gSink) return Noted(gSink->PdfRestoreState(page));
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? Noted(int16_t(HPDF_Page_GRestore(p))) : int16_t(0);
}

int16_t PdfClip(uint32_t page) {
  if (gSink) return Noted(gSink->PdfClip(page));
  HPDF_Page p = PdfPageOfContextId(page);
  if (!p) return 0;
  // In PDF a clip operator only marks the current path; it takes effect with the operator that
  // ends the path. EndPath ends it without painting, so without it the clip would not apply and
  // the path would stay open.
  if (HPDF_STATUS s = HPDF_Page_Clip(p)) return Noted(int16_t(s));
  return Noted(int16_t(HPDF_Page_EndPath(p)));
}

int16_t PdfConcat(uint32_t page, const float matrix[6]) {
  if (!matrix) return 0;
  if (gSink) return Noted(gSink->PdfConcat(page, matrix));
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? Noted(int16_t(HPDF_Page_Concat(p, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5])))
           : int16_t(0);
}

void ServicePSLocalToPage(LPoint* point) { PSLocalToPage(point); }

// Half the ascent less the descent of the font, in ems, as the window measures its line.
static double SymbolBaselineDrop(int16_t fontNumber) {
  // Measured once per font number and kept while the program runs, since building a font for every
  // symbol of a long series would be slow.
  static std::map<int16_t, double> known;
  if (const auto it = known.find(fontNumber); it != known.end()) return it->second;
  // One character longer than a name and zeroed, so the text stays terminated even when the name
  // fills it.
  char16_t face[kFontNameChars + 1] = {};
  GetFontNameForNumber(fontNumber, face);
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(face));
  const pwgdiplus::Font font(&family, 1000, pwgdiplus::FontStyleRegular, pwgdiplus::UnitPixel);
  const QFontMetricsF m(font.ToQFont());
  // The font is measured at 1000 pixels, so dividing by 1000 gives ems. An ascent of 900 and a
  // descent of 200 give (900 - 200) / 2 / 1000 = 0.35.
  const double drop = (m.ascent() - m.descent()) / 2 / 1000;
  known[fontNumber] = drop;
  return drop;
}

// The form of one symbol (font, size, character, colour) in the page's document: the text set
// upright about the form's origin, centred as the window centres it. Made on first use; the
// caller asks only for a face drawn as its file has it.
static HPDF_Dict SymbolForm(HPDF_Page page, HPDF_Font font, double size, WCHAR character, double advance,
                            double drop, const float rgb[3]) {
  // The cross-reference table in the page's attributes is needed to register the form with the
  // document.
  if (!page || !page->attr) return nullptr;
  struct Kept {
    HPDF_Font font;
    int size, character, colour;
    HPDF_Dict form;
  };
  static std::vector<Kept> kept;
  static uint32_t keptFor = 0;
  auto* attr = static_cast<HPDF_PageAttr>(page->attr);
  // The forms belong to one document: another starts the list again.
  if (keptFor != PdfDocumentSerial()) kept.clear(), keptFor = PdfDocumentSerial();
  // Sizes are compared in hundredths, so 10.5 becomes 1050 and tiny rounding differences do not
  // make a second form.
  const int sizeKey = int(std::lround(size * 100));
  // Packed as 0xRRGGBB: (1, 0.5, 0) rounds to 255, 128, 0 and gives 0xFF8000.
  const int colour = int(std::lround(rgb[0] * 255)) << 16 | int(std::lround(rgb[1] * 255)) << 8 | int(std::lround(rgb[2] * 255));
  for (const Kept& k : kept)
    if (k.font == font && k.size == sizeKey && k.character == int(character) && k.colour == colour) return k.form;
  // Creation registers the stream with the cross-reference table, so the document owns it. The
  // failure returns below therefore do not free it.
  HPDF_Dict form = HPDF_DictStream_New(page->mmgr, attr->xref);
  if (!form) return nullptr;
  // HPDF_Page_ExecuteXObject checks this class bit and refuses a dictionary without it.
  form->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
  HPDF_STATUS st = HPDF_Dict_AddName(form, "Type", "XObject");
  if (!st) st = HPDF_Dict_AddName(form, "Subtype", "Form");
  HPDF_Array box = st ? nullptr : HPDF_Array_New(page->mmgr);
  if (!st && !box) return nullptr;
  if (!st) st = HPDF_Dict_Add(form, "BBox", box);
  // A form is clipped to its BBox, so the box reaches two ems from the origin each way to leave
  // room for the glyph: -24 to 24 at size 12.
  for (double v : {-2 * size, -2 * size, 2 * size, 2 * size})
    if (!st) st = HPDF_Array_AddReal(box, HPDF_REAL(v));
  HPDF_Dict resources = st ? nullptr : HPDF_Dict_New(page->mmgr);
  HPDF_Dict fonts = resources ? HPDF_Dict_New(page->mmgr) : nullptr;
  // An earlier error leaves resources null and so fonts null too, which makes this the exit for
  // any failure up to here.
  if (!fonts) return nullptr;
  if (!st) st = HPDF_Dict_Add(form, "Resources", resources);
  if (!st) st = HPDF_Dict_Add(resources, "Font", fonts);
  if (!st) st = HPDF_Dict_Add(fonts, "F1", font);
  char text[192];
  // The advance is in thousandths of an em, so half of it at this size is advance * size / 2000:
  // 600 at size 12 moves 3.6 to the left. A drop of 0.35 puts the baseline 4.2 below the origin.
  std::snprintf(text, sizeof text, "%.4g %.4g %.4g rg BT /F1 %.4g Tf %.4g %.4g Td <%04X> Tj ET\n", rgb[0], rgb[1],
                rgb[2], size, -(advance * size / 2000), -drop * size,
                unsigned(character));
  if (!st) st = HPDF_Stream_WriteStr(form->stream, text);
  if (st) return nullptr;
  // Only a completely written form is remembered; after a failure the next symbol tries again.
  kept.push_back(Kept{font, sizeKey, int(character), colour, form});
  return form;
}

// Answers 1 when the symbol was drawn and 0 when it was not, unlike its neighbours, whose 0 means
// success. Its answer therefore must not go through Noted.
int16_t PdfShowSymbol(uint32_t pageId, const PSElement* element, uint16_t character, bool blended) {
  if (gSink) return gSink->PdfShowSymbol(pageId, element, character, blended);
  HPDF_Page page = PdfPageOfContextId(pageId);
  if (!page || !element || !gPSContext) return 0;
  HPDF_Font font = GetPdfFont(static_cast<HPDF_Doc>(gPSContext->pdfDoc), page, element);
  if (!font) return 0;
  TextStyle style;
  // Copied out because the element holds the style as plain bytes.
  std::memcpy(&style, element->textStyle, sizeof style);
  float rgb[3];
  if (blended && element->objectRecord)
    GetBlendStepColor(element->objectRecord, rgb);
  else
    GetColorListRGB(style.color, rgb);
  // Set outside the save and restore below, so the page keeps this fill colour afterwards. The
  // direct text relies on it, while the form sets its own.
  HPDF_Page_SetRGBFill(page, rgb[0], rgb[1], rgb[2]);
  // Only the low byte counts; it is read in the system's ANSI code page. A byte that gives no
  // character draws nothing.
  const char ansi = char(character & 0xFF);
  WCHAR wide = 0;
  if (pwcodepage::MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &wide, 1) != 1 || wide == 0) return 0;
  const QByteArray utf8 = QString(QChar(char16_t(wide))).toUtf8();
  // The element's scale, its point as the translation, set upright in the flipped page.
  const double a = element->operands[0] / 256.0, b = element->operands[1] / 256.0;
  const double c = element->operands[2] / 256.0, d = element->operands[3] / 256.0;
  const double tx = element->point1.h / 256.0, ty = element->point1.v / 256.0;
  const double w = HPDF_Font_GetUnicodeWidth(font, HPDF_UNICODE(wide));
  const double size = style.size;
  // One file serves every face of a family that has no other: the face asked decides whether it
  // is drawn heavier or slanted, as a label's is.
  char16_t name[kFontNameChars] = {};
  if (!GetFontNameForNumber(style.font, name)) name[0] = 0;
  const PdfFaceDrawing drawing = PdfFaceDrawingOf(name, style.face & kFaceItalic, style.face & kFaceBold);
  // A symbol of a series repeats at every point: it is written once as a form and placed at each.
  HPDF_Dict form = drawing.emboldened || drawing.slanted
                       ? nullptr
                       : SymbolForm(page, font, size, wide, w, SymbolBaselineDrop(style.font), rgb);
  if (form) {
    HPDF_Page_GSave(page);
    // Negating c and d turns the glyph's up direction round for the top-down page. An unscaled
    // symbol gets (1, 0, 0, -1, tx, ty). The save and restore keep this matrix from reaching later
    // drawing.
    HPDF_Page_Concat(page, HPDF_REAL(a), HPDF_REAL(b), HPDF_REAL(-c), HPDF_REAL(-d), HPDF_REAL(tx), HPDF_REAL(ty));
    HPDF_Page_ExecuteXObject(page, form);
    HPDF_Page_GRestore(page);
    return 1;
  }
  // The text object must be open before the matrix is set, since opening one resets the text
  // matrix. The move that follows is in the matrix's scaled units, which gives the same position
  // as the form road.
  HPDF_Page_BeginText(page);
  HPDF_Page_SetTextMatrix(page, HPDF_REAL(a), HPDF_REAL(b), HPDF_REAL(-c), HPDF_REAL(-d), HPDF_REAL(tx),
                          HPDF_REAL(ty));
  // Centred as the window centres it: half the advance to the left, and the line's box (ascent
  // over descent) about the point, so that the baseline lies half the ascent less the descent
  // below it.
  HPDF_Page_MoveTextPos(page, HPDF_REAL(-(w * size / 2000)), HPDF_REAL(-SymbolBaselineDrop(style.font) * size));
  HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size));
  const bool emboldened = BeginEmboldenedText(page, drawing.emboldened, size);
  ShowPdfText(page, utf8.constData(), drawing.slanted);
  EndEmboldened(page, emboldened);
  HPDF_Page_EndText(page);
  return 1;
}

}  // namespace pwoutput

namespace {
// The page number matters only for PDF. Any other message gets no device.
std::unique_ptr<pwkinds::PageDevice> MakeOutputPageDevice(int16_t message, GrafPtr port, uint32_t page) {
  if (message == kObjMsgPostScript) return std::make_unique<pwoutput::PostScriptDevice>(port);
  if (message == kObjMsgPDF) return std::make_unique<pwoutput::PdfDevice>(port, page);
  return nullptr;
}

Handle ArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) {
  return MakeArcPolygon(rect, start, end, largestPiece);
}
}  // namespace

// Call this before any object kind writes output. The functions it installs test for a sink
// themselves, so it need not be repeated when the sink changes.
void InstallShapeKindServices() {
  ShapeKindServices s;
  s.initPSElement = pwoutput::ServiceInitPSElement;
  s.psEmit = pwoutput::ServicePSEmit;
  s.psEmitComment = pwoutput::ServicePSEmitComment;
  s.psBeginShape = pwoutput::ServiceChoosePaintOperator;
  s.psOperator = pwoutput::ServiceOperator;
  s.emitArcCurves = pwoutput::ServiceEmitArcCurves;
  s.pdfSetGraphicsState = pwoutput::PdfSetGraphicsState;
  s.pdfEmitComment = pwoutput::PdfEmitComment;
  s.pdfGraphicsPaint = pwoutput::PdfGraphicsPaint;
  s.pdfSaveState = pwoutput::PdfSaveState;
  s.pdfRestoreState = pwoutput::PdfRestoreState;
  s.pdfClip = pwoutput::PdfClip;
  s.pdfConcat = pwoutput::PdfConcat;
  s.makeArcPolygon = ArcPolygon;
  s.rotatePoint = RotatePoint;
  s.psLocalToPage = pwoutput::ServicePSLocalToPage;
  s.pdfShowSymbol = pwoutput::PdfShowSymbol;
  SetShapeKindServices(s);
  pwkinds::SetOutputDeviceMaker(MakeOutputPageDevice);
  SetObjectWalkProc(pwoutput::SendToObjectsInRect);
  SetChartOutputOps(&pwoutput::kChartOutput);
  InstallPictureKindServices();
}
