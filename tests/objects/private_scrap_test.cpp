#include "objects/private_scrap.h"

#include <gtest/gtest.h>

#include "core/utilities.h"
#include "toolbox/pwml.h"

namespace {

int gReleased = 0;
Handle gReleasedHandle = nullptr;
void Release(PrivateScrap* scrap) {
  ++gReleased;
  gReleasedHandle = scrap->handle;
  pwml_DisposeHandle(scrap->handle);
}

TEST(PrivateScrap, EachScrapIsReleasedOnceByItsRoutineOrDisposed) {
  gReleased = 0;
  Handle first = pwml_NewHandle(8);
  SetPrivateScrap(7, first, Release);
  EXPECT_EQ(GetPrivateScrap().kind, 7);
  EXPECT_EQ(GetPrivateScrap().handle, first);

  Handle second = pwml_NewHandle(8);
  SetPrivateScrap(kPrivateScrapCellTable, second, nullptr);
  EXPECT_EQ(gReleased, 1);
  EXPECT_EQ(gReleasedHandle, first);
  EXPECT_EQ(GetPrivateScrap().handle, second);

  const char text[] = "kept";
  ASSERT_EQ(pwml_PutScrap(5, kScrapTypeText, text), 0);
  ClearScrap();
  EXPECT_FALSE(IsValidHandle(second)) << "disposed without a routine";
  EXPECT_EQ(GetPrivateScrap().kind, kPrivateScrapNone);
  EXPECT_EQ(GetPrivateScrap().handle, nullptr);
  Handle h = pwml_NewHandle(0);
  EXPECT_LT(pwml_GetScrap(h, kScrapTypeText, nullptr), 0) << "the clipboard is emptied";
  pwml_DisposeHandle(h);
  ClearScrap();
  EXPECT_EQ(gReleased, 1) << "an empty scrap releases nothing";
}

}  // namespace
