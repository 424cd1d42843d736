#pragma once
// The PostScript operator layer and the PDF painter as the object kinds reach them, with one
// installable sink for tests: while a sink is installed the kinds' calls go to it, otherwise the
// PostScript calls go to the output driver and the current operator procedure, and the PDF calls
// to the PDF painter on the page of the job context that the page word names.
#include <cstdint>

#include "objects/kinds/shape_services.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "platform/gdiplus/gdiplus.h"

struct ObjectRecord;

namespace pwoutput {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void InitPSElement(PSElement*) {}
  virtual void PSEmit(const char*) {}
  virtual void PSEmitComment(const char*) {}
  virtual int16_t PSBeginShape(PSElement*, int16_t /*withFill*/) { return kPSNewPath; }
  virtual int16_t PSOperatorProc(int16_t /*operation*/, PSElement*) { return 0; }
  virtual void EmitArcCurves(PSElement*, const LRect* /*box*/, int32_t /*start*/, int32_t /*sweep*/) {}
  virtual int16_t PdfSetGraphicsState(uint32_t /*page*/, const ObjectRecord*, int16_t* mode) {
    if (mode) *mode = kPdfPaintNone;
    return 0;
  }
  virtual void PdfEmitComment(uint32_t /*page*/, const char*) {}
  virtual int16_t PdfGraphicsPaint(uint32_t /*page*/, const pwgdiplus::GraphicsPath*, int16_t /*mode*/,
                                   int16_t /*close*/) {
    return 0;
  }
  virtual int16_t PdfSaveState(uint32_t /*page*/) { return 0; }
  virtual int16_t PdfRestoreState(uint32_t /*page*/) { return 0; }
  virtual int16_t PdfClip(uint32_t /*page*/) { return 0; }
  virtual int16_t PdfConcat(uint32_t /*page*/, const float* /*matrix*/) { return 0; }
  virtual int16_t PdfShowSymbol(uint32_t /*page*/, const PSElement*, uint16_t /*character*/, bool /*blended*/) {
    return 0;
  }
};

// Returns the sink replaced; nil removes it. The sink stays the caller's.
OutputSink* SetOutputSink(OutputSink* sink);
OutputSink* GetOutputSink();

int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode);
void PdfEmitComment(uint32_t page, const char* text);
int16_t PdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, int16_t close);
int16_t PdfSaveState(uint32_t page);
int16_t PdfRestoreState(uint32_t page);
int16_t PdfClip(uint32_t page);
int16_t PdfConcat(uint32_t page, const float matrix[6]);

}  // namespace pwoutput

// Installs the output's calls above, the chart engine's arc polygon and the text layer's point
// rotation as the shape kinds' services, the output's object walk for the canvas and the chart
// objects' comment writers.
void InstallShapeKindServices();
