#include "output/shape_output.h"

#include <cstring>

#include "chart/engine/engine_geometry.h"
#include "text/styled/rotate_point.h"

namespace pwoutput {

namespace {
OutputSink* gSink = nullptr;
}  // namespace

OutputSink* SetOutputSink(OutputSink* sink) {
  OutputSink* old = gSink;
  gSink = sink;
  return old;
}

OutputSink* GetOutputSink() { return gSink; }

void InitPSElement(PSElement* element) {
  if (!element) return;
  std::memset(element, 0, sizeof *element);
  if (gSink) gSink->InitPSElement(element);
}

void PSEmit(const char* text) {
  if (gSink && text) gSink->PSEmit(text);
}

void PSEmitComment(const char* text) {
  if (gSink && text) gSink->PSEmitComment(text);
}

int16_t PSBeginShape(PSElement* element, int16_t withFill) {
  return gSink ? gSink->PSBeginShape(element, withFill) : kPSNewPath;
}

int16_t PSOperatorProc(int16_t operation, PSElement* element) {
  return gSink ? gSink->PSOperatorProc(operation, element) : 0;
}

int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode) {
  if (gSink) return gSink->PdfSetGraphicsState(page, object, mode);
  if (mode) *mode = kPdfPaintNone;
  return 0;
}

void PdfEmitComment(uint32_t page, const char* text) {
  if (gSink && text) gSink->PdfEmitComment(page, text);
}

int16_t PdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, int16_t close) {
  return gSink ? gSink->PdfGraphicsPaint(page, path, mode, close) : 0;
}

int16_t PdfSaveState(uint32_t page) { return gSink ? gSink->PdfSaveState(page) : 0; }
int16_t PdfRestoreState(uint32_t page) { return gSink ? gSink->PdfRestoreState(page) : 0; }
int16_t PdfClip(uint32_t page) { return gSink ? gSink->PdfClip(page) : 0; }

}  // namespace pwoutput

namespace {
Handle ArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) {
  return MakeArcPolygon(rect, start, end, largestPiece);
}
}  // namespace

void InstallShapeKindServices() {
  ShapeKindServices s;
  s.initPSElement = pwoutput::InitPSElement;
  s.psEmit = pwoutput::PSEmit;
  s.psEmitComment = pwoutput::PSEmitComment;
  s.psBeginShape = pwoutput::PSBeginShape;
  s.psOperator = pwoutput::PSOperatorProc;
  s.pdfSetGraphicsState = pwoutput::PdfSetGraphicsState;
  s.pdfEmitComment = pwoutput::PdfEmitComment;
  s.pdfGraphicsPaint = pwoutput::PdfGraphicsPaint;
  s.pdfSaveState = pwoutput::PdfSaveState;
  s.pdfRestoreState = pwoutput::PdfRestoreState;
  s.pdfClip = pwoutput::PdfClip;
  s.makeArcPolygon = ArcPolygon;
  s.rotatePoint = RotatePoint;
  SetShapeKindServices(s);
}
