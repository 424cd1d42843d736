// With a media layer bound, the picture, pixel-pattern and palette calls go to its functions of
// the same names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/toolbox/media_layer_fixture.h"
#include "toolbox/pwml.h"

namespace {

using PictureForwarding = mediatest::NamedMediaLayer;

// Every entry pairs a call with the name the layer must report for it. The arguments are mostly
// null or zero, since only the routing is checked and no result is looked at.
TEST_F(PictureForwarding, EachCallReachesTheFunctionOfItsName) {
  ASSERT_EQ(status_, 0);
  // lastCalled_ points at the layer's own record of the function last entered. The loop writes
  // through it before each call, so the test has to stop here if it is null.
  ASSERT_NE(lastCalled_, nullptr);
  Rect r{};
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"OpenPicture", [&] { pwml_OpenPicture(&r); }},
      {"ClosePicture", [] { pwml_ClosePicture(); }},
      {"DrawPicture", [&] { pwml_DrawPicture(nullptr, &r); }},
      {"KillPicture", [] { pwml_KillPicture(nullptr); }},
      {"OpenCPicture", [] { pwml_OpenCPicture(nullptr); }},
      {"PicComment", [] { pwml_PicComment(0, 0, nullptr); }},
      {"NewPixPat", [] { pwml_NewPixPat(); }},
      {"DisposePixPat", [] { pwml_DisposePixPat(nullptr); }},
      {"CopyPixPat", [] { pwml_CopyPixPat(nullptr, nullptr); }},
      {"PixPatChanged", [] { pwml_PixPatChanged(nullptr); }},
      {"NewPalette", [] { pwml_NewPalette(0, nullptr, 0, 0); }},
      {"GetPalette", [] { pwml_GetPalette(nullptr); }},
      {"SetPalette", [] { pwml_SetPalette(nullptr, nullptr, false); }},
      {"NSetPalette", [] { pwml_NSetPalette(nullptr, nullptr, 0); }},
      {"ActivatePalette", [] { pwml_ActivatePalette(nullptr); }},
      {"CTab2Palette", [] { pwml_CTab2Palette(nullptr, nullptr, 0, 0); }},
      {"DisposePalette", [] { pwml_DisposePalette(nullptr); }},
      {"DisposeCTable", [] { pwml_DisposeCTable(nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    *lastCalled_ = nullptr;
    call();
    // The record was cleared just before the call, so a call that never reached the layer leaves
    // null rather than the previous entry's name. Null becomes an empty string because std::string
    // cannot be built from it, and the comparison then fails with a readable message.
    EXPECT_EQ(std::string(*lastCalled_ ? *lastCalled_ : ""), name);
  }
}

}  // namespace
