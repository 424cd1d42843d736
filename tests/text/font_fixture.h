#pragma once
// What the font tests share: a fresh Toolbox with one reference taken (as the application holds
// it), the font manager installed with an empty map and no width tables, and a 32-bit offscreen
// port with Arial at 12 points made current.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "core/core_startup.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "tests/support/test_support.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "toolbox/pwml.h"

namespace fonttest {

inline std::u16string Wide(const QString& s) { return s.toStdU16String(); }

inline int16_t NumberOf(const QString& name) {
  return GetFontNumberForName(Wide(name).c_str());
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    pwcore::SetToolboxStartCount(0);
    CPWQTML::Initialize();
    // What the process had before, put back at the end: the suites after this one measure
    // through it.
    savedOps_ = GetFontManagerOps();
    savedKeys_ = SetFontStyleKeyProvider(nullptr);
    SetFontStyleKeyProvider(savedKeys_);
    InstallFontManager();
    DisposeFontTables();
    port_ = NewPort();
    pwml_MacSetPort(port_);
    pwml_TextFont(kArialFontNumber);
    pwml_TextSize(12);
  }
  void TearDown() override {
    pwml_MacSetPort(nullptr);
    for (GWorldPtr w : worlds_) pwml_DisposeGWorld(w);
    for (Handle h : records_) pwml_DisposeHandle(h);
    DisposeFontTables();
    pwcore::SetToolboxStartCount(0);
    SetFontManagerOps(savedOps_);
    SetFontStyleKeyProvider(savedKeys_);
    pwtest::RestartToolbox();
  }

  GrafPtr NewPort(Rect bounds = Rect{0, 0, 64, 200}) {
    GWorldPtr world = nullptr;
    EXPECT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    worlds_.push_back(world);
    return reinterpret_cast<GrafPtr>(world);
  }
  // A cleared window record at 1:1 on the port, kept until the test ends.
  WindowRecord* AttachWindowRecord(GrafPtr port) {
    Handle h = pwml_NewHandleClear(sizeof(WindowRecord));
    records_.push_back(h);
    SetPortWindowRecord(port, h);
    WindowRecord* w = WindowRecordOf(h);
    w->zoomNumerator = w->zoomDenominator = 1;
    return w;
  }

  GrafPtr port_ = nullptr;
  FontManagerOps savedOps_{};
  FontStyleKeyProvider savedKeys_{};
  std::vector<GWorldPtr> worlds_;
  std::vector<Handle> records_;
};

}  // namespace fonttest
