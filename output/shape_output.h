#pragma once
// The PostScript operator layer and the PDF painter as the object kinds call them, over one
// installable sink: the writers of the PostScript and PDF outputs install theirs while a job
// runs, tests a recording one. Without a sink nothing is written, PSBeginShape answers 1016
// (nothing to paint) and PdfSetGraphicsState the mode 1000.
#include <cstdint>

#include "objects/kinds/shape_services.h"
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
};

// Returns the sink replaced; nil removes it. The sink stays the caller's.
OutputSink* SetOutputSink(OutputSink* sink);
OutputSink* GetOutputSink();

// Zeroes the element before the sink sees it.
void InitPSElement(PSElement* element);
void PSEmit(const char* text);
void PSEmitComment(const char* text);
int16_t PSBeginShape(PSElement* element, int16_t withFill);
int16_t PSOperatorProc(int16_t operation, PSElement* element);
int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode);
void PdfEmitComment(uint32_t page, const char* text);
int16_t PdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, int16_t close);
int16_t PdfSaveState(uint32_t page);
int16_t PdfRestoreState(uint32_t page);
int16_t PdfClip(uint32_t page);

}  // namespace pwoutput

// Installs the output functions above, the chart engine's arc polygon and the text layer's point
// rotation as the shape kinds' services.
void InstallShapeKindServices();
