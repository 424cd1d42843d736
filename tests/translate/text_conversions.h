#pragma once
// The text conversions a translation installs, for record tests whose records carry text: a
// translation core that takes them, and a converter for the source's kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/translate/record_harness.h"
#include "text/formats/text_encoding_converter.h"
#include "translate/document/text_converter.h"

namespace pwtest {

class TextConversions : public ::testing::Test {
 public:
  void SetUp() override {
    InstallTranslationTextConverter();
    ConvertFrom(kCommonFile);
  }
  void TearDown() override {
    PWIO::TextConverter::Instance().Clear();
    converter_.reset();
  }
  // File texts are read as the source image's files hold them.
  void ConvertFromImage(const Image& source) { ConvertFrom(source); }

 protected:
  void ConvertFrom(const Image& source) {
    const int32_t kind = source.info.IsMFile()   ? kMacintoshSourceText
                         : source.info.IsPFile() ? kWindowsSourceText
                                                 : kUTF8SourceText;
    converter_ = std::make_unique<PWTextConverter>(kind);
    ASSERT_TRUE(converter_->BindConversionFunctors());
  }

 private:
  std::unique_ptr<PWTextConverter> converter_;
};

}  // namespace pwtest
