#include <gtest/gtest.h>

#include <string>

#include "core/status.h"
#include "translate/streams/lexception.h"

using PWIO::LException;

namespace {

TEST(LExceptionTest, MessageIsWhatAndAtMost255Characters) {
  const std::string longText(300, 'x');
  struct Row {
    const char* message;
    std::string what;
  } rows[] = {
      {nullptr, ""},
      {"", ""},
      {"Cell List has bad offset", "Cell List has bad offset"},
      {longText.c_str(), longText.substr(0, 255)},
  };
  for (const Row& r : rows) {
    const LException e(kStatusIOCellListOffset, r.message);
    EXPECT_EQ(e.GetCode(), kStatusIOCellListOffset);
    EXPECT_EQ(std::string(e.what()), r.what);
  }
}

TEST(LExceptionTest, ThrowersRaiseTheCodeAndText) {
  try {
    PWIO::ThrowLException(kStatusIORead);
    FAIL();
  } catch (const std::exception& e) {  // caught as the standard base
    ASSERT_NE(dynamic_cast<const LException*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const LException&>(e).GetCode(), kStatusIORead);
    EXPECT_STREQ(e.what(), "");
  }
  try {
    PWIO::ThrowLExceptionMessage(kStatusIOFileNotIdentified, "File Type Not Identified");
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOFileNotIdentified);
    EXPECT_STREQ(e.what(), "File Type Not Identified");
  }
}

// The library's own handlers catch by value; the test does the same on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcatch-value"
TEST(LExceptionTest, CodeAndTextSurviveCopiesAndRethrows) {
  // Caught by value and rethrown as it is.
  try {
    try {
      PWIO::ThrowLExceptionMessage(kStatusIOBlockMode, "Mode must be handleRead or handleWrite");
    } catch (LException e) {
      throw e;
    }
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOBlockMode);
    EXPECT_STREQ(e.what(), "Mode must be handleRead or handleWrite");
  }
  // Caught by value and raised again by its code.
  try {
    try {
      PWIO::ThrowLException(kStatusIOTokenOverrun);
    } catch (LException e) {
      PWIO::ThrowLException(e.GetCode());
    }
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOTokenOverrun);
  }
  // Assignment copies both members.
  LException a(-1, "first");
  const LException b(kStatusIOValueIndex, "SetValueNativeToDest:  index out of range.");
  a = b;
  EXPECT_EQ(a.GetCode(), kStatusIOValueIndex);
  EXPECT_STREQ(a.what(), b.what());
  EXPECT_NE(a.what(), b.what());  // its own copy of the text
}
#pragma GCC diagnostic pop

}  // namespace
