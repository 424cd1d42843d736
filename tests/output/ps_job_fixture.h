#pragma once
// A page with a PostScript job open on it, writing to the job's buffer; the text written so far
// and a printer escape that records the blocks it is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/device_helpers.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "tests/objects/selection_fixture.h"

namespace pwtest {

struct EscapeCall {
  int escape;
  std::string block;
};
inline std::vector<EscapeCall> gEscapes;
inline int RecordEscape(HDC, int escape, int inSize, const void* in, void*) {
  gEscapes.push_back({escape, std::string(static_cast<const char*>(in), size_t(inSize))});
  return 1;
}

class PSJobFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Record()->pageHeight = 792 * 256;
    Record()->pageWidth = 612 * 256;
    ASSERT_EQ(pwoutput::PSOutputProc(pwoutput::kDriverOpen, port_, &context_), 1);
    context_.toBuffer = 1;
    context_.message = 59;
    gEscapes.clear();
  }
  void TearDown() override {
    pwoutput::PSOutputProc(pwoutput::kDriverClose, port_, &context_);
    SetPrinterEscapeProc(nullptr);
    pwoutput::gPassThroughDC = 0;
    pwoutput::gPassThroughEscape = 0;
    pwoutput::gPSOperatorProc = nullptr;
    pwoutput::gPSPort = nullptr;
    gPageOrigin = LPoint{0, 0};
    PageFixture::TearDown();
  }
  // The job's buffer as text.
  std::string Out() const {
    const FillHandleControl& b = context_.outputBuffer;
    if (!b.handle) return {};
    return std::string(*b.handle + b.head, size_t(b.used - b.head));
  }
  void ClearOut() { ResetFillHandle(&context_.outputBuffer); }
  // Emits go to the printer through the recording escape.
  void ToPrinter() {
    context_.toBuffer = 0;
    SetPrinterEscapeProc(RecordEscape);
    pwoutput::gPassThroughDC = 77;
  }

  pwoutput::PSContext context_;
};

}  // namespace pwtest
