#pragma once
// An output sink that writes one transcript line a call. PSBeginShape and PdfSetGraphicsState
// answer from the element's or object's attributes (fill unless pattern 1 without a gradient,
// stroke unless pen pattern 1 or width 0) unless a test sets an answer.
#include <string>
#include <vector>

#include "output/shape_output.h"

namespace pwfake {

class TranscriptSink : public pwoutput::OutputSink {
 public:
  TranscriptSink() : saved_(pwoutput::SetOutputSink(this)) {}
  ~TranscriptSink() override { pwoutput::SetOutputSink(saved_); }

  void InitPSElement(PSElement*) override;
  void PSEmit(const char* text) override;
  void PSEmitComment(const char* text) override;
  int16_t PSBeginShape(PSElement* element, int16_t withFill) override;
  int16_t PSOperatorProc(int16_t operation, PSElement* element) override;
  void EmitArcCurves(PSElement* element, const LRect* box, int32_t start, int32_t sweep) override;
  int16_t PdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode) override;
  void PdfEmitComment(uint32_t page, const char* text) override;
  int16_t PdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode,
                           int16_t close) override;
  int16_t PdfSaveState(uint32_t page) override;
  int16_t PdfRestoreState(uint32_t page) override;
  int16_t PdfClip(uint32_t page) override;
  int16_t PdfConcat(uint32_t page, const float* matrix) override;

  std::vector<std::string> lines;
  int16_t beginShapeAnswer = -1;  // -1: from the attributes
  int16_t pdfMode = -1;           // -1: from the attributes
  int16_t pdfStatus = 0;
  int16_t paintStatus = 0;

  std::string Joined() const;  // the lines, one per row

 private:
  pwoutput::OutputSink* saved_;
};

// The painting code the attributes ask for (1013 to 1016).
int16_t PaintCodeOf(const uint8_t attributes[32], bool withFill);

}  // namespace pwfake
