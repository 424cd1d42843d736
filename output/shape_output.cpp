#include "output/shape_output.h"

#include "chart/chart_object_seam.h"
#include "chart/engine/engine_geometry.h"
#include "model/canvas_win_seam.h"
#include "output/pdf_painter.h"
#include "text/styled/rotate_point.h"

namespace pwoutput {

namespace {

OutputSink* gSink = nullptr;

void ServiceInitPSElement(PSElement* element) {
  InitPSElement(element);
  if (gSink) gSink->InitPSElement(element);
}

void ServicePSEmit(const char* text) {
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
  return gPSOperatorProc ? gPSOperatorProc(operation, element) : 0;
}

void ServiceEmitArcCurves(PSElement* element, const LRect* box, int32_t start, int32_t sweep) {
  if (gSink)
    gSink->EmitArcCurves(element, box, start, sweep);
  else
    EmitArcCurves(element, box, start, sweep);
}

const ChartOutputOps kChartOutput{ServicePSEmitComment, PdfEmitComment};

}  // namespace

OutputSink* SetOutputSink(OutputSink* sink) {
  OutputSink* old = gSink;
  gSink = sink;
  return old;
}

OutputSink* GetOutputSink() { return gSink; }

int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode) {
  if (gSink) return gSink->PdfSetGraphicsState(page, object, mode);
  if (mode) *mode = kPdfPaintNone;
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? PdfSetGraphicsState(p, object, mode, 0) : int16_t(0);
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
  if (gSink) return gSink->PdfGraphicsPaint(page, path, mode, close);
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? PdfGraphicsPaint(p, path, mode, close != 0) : int16_t(0);
}

int16_t PdfSaveState(uint32_t page) {
  if (gSink) return gSink->PdfSaveState(page);
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? int16_t(HPDF_Page_GSave(p)) : int16_t(0);
}

int16_t PdfRestoreState(uint32_t page) {
  if (gSink) return gSink->PdfRestoreState(page);
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? int16_t(HPDF_Page_GRestore(p)) : int16_t(0);
}

int16_t PdfClip(uint32_t page) {
  if (gSink) return gSink->PdfClip(page);
  HPDF_Page p = PdfPageOfContextId(page);
  if (!p) return 0;
  if (HPDF_STATUS s = HPDF_Page_Clip(p)) return int16_t(s);
  return int16_t(HPDF_Page_EndPath(p));
}

int16_t PdfConcat(uint32_t page, const float matrix[6]) {
  if (!matrix) return 0;
  if (gSink) return gSink->PdfConcat(page, matrix);
  HPDF_Page p = PdfPageOfContextId(page);
  return p ? int16_t(HPDF_Page_Concat(p, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5])) : int16_t(0);
}

}  // namespace pwoutput

namespace {
Handle ArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) {
  return MakeArcPolygon(rect, start, end, largestPiece);
}
}  // namespace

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
  SetShapeKindServices(s);
  SetObjectWalkProc(pwoutput::SendToObjectsInRect);
  SetChartOutputOps(&pwoutput::kChartOutput);
}
