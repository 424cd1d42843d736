// An opened document's page windows come back as they were saved: the program started with the
// file shows its pages at the saved zoom, each in its saved units with its saved grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/preferences.h"
#include "core/utilities.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "tests/support/test_support.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

// How a page's window is left before the save.
struct PageLook {
  int16_t zoomNumerator, zoomDenominator;
  uint8_t units;       // 0 inches, 1 centimetres, 2 points
  uint8_t rulerFlags;  // 0x06 grid shown, 0x18 snap
  double gridStep;     // internal units
};

class PageWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    fontsWereLoaded_ = !ProcessFontMap().empty();
    seriesFill_ = GetSeriesFillPreference();
    oldBoxHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    Exit();
    pwui::SetMessageBoxHook(oldBoxHook_);
    // The tests after this one find the font table as they would without it.
    if (!fontsWereLoaded_) FreeFontMapHolders(ProcessFontMap());
    // The start set the series fill from the program's preferences.
    SetSeriesFillPreference(seriesFill_);
  }

  // A two-page document whose page windows look as asked, saved under preferences of its own.
  void MakeFile(const QString& path, const PageLook (&looks)[2]) {
    Handle saved = SetPrefsHandle(nullptr);
    Preferences::InitPrefs(1);
    const int16_t savedSeriesFill = GetSeriesFillPreference();
    {
      pwtest::SampleDocument made;
      pwtest::SampleOptions options;
      options.lineChart = options.pieChart = options.titles = false;
      options.rectanglePage = true;
      ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
      for (int16_t page = 0; page < 2; ++page) {
        CPWCanvasWin* canvas = made.canvas(page);
        ASSERT_NE(canvas, nullptr);
        WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
        ASSERT_NE(w, nullptr);
        const PageLook& look = looks[page];
        w->zoomNumerator = look.zoomNumerator;
        w->zoomDenominator = look.zoomDenominator;
        w->displayUnit = look.units;
        reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = look.rulerFlags;
        w->gridStepH = w->gridStepV = int32_t(look.gridStep);
        w->gridStepHF = w->gridStepVF = look.gridStep;
      }
      ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
    }
    SetSeriesFillPreference(savedSeriesFill);
    if (Handle current = SetPrefsHandle(saved); current && current != saved) pwml_DisposeHandle(current);
    SetCurrentDocRecord(nullptr);
  }

  // The program started with the file on its command line, and the loop's first turns.
  CPWView* Start(const QString& file) {
    if (!pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), file)) return nullptr;
    auto* doc = pwtest::FirstProgramDocument(*app_);
    auto* child = doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
    return child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
  }
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  // Each page's window shows its saved units and grid, and keeps them in its record, which is
  // what a later save writes; the view shows every page at the current page's zoom, as a zoom
  // change does.
  void ExpectShownAsSaved(CPWView* view, const PageLook (&looks)[2]) {
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCanvasCount(), 2);
    const double zoom = double(looks[0].zoomNumerator) / looks[0].zoomDenominator;
    EXPECT_DOUBLE_EQ(view->GetCurrentZoom(), zoom);
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(page);
      const PageLook& look = looks[page];
      CDrawingWnd* wnd = view->GetCanvasWndAt(page);
      ASSERT_NE(wnd, nullptr);
      EXPECT_DOUBLE_EQ(wnd->GetZoom(), zoom);
      EXPECT_EQ(wnd->GetUnits(), look.units);
      EXPECT_EQ(bool(wnd->IsGridShown()), (look.rulerFlags & 0x06) != 0);
      EXPECT_EQ(bool(wnd->IsSnapToGrid()), (look.rulerFlags & 0x18) != 0);
      double spacing = 0;
      InternalToUnits(look.units, look.gridStep, &spacing);
      EXPECT_NEAR(wnd->GetGridSpacing(), spacing, 1e-3);
      ASSERT_NE(wnd->GetCanvas(), nullptr);
      const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()));
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->displayUnit, look.units);
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(w)[kRulerFlagsOffset], look.rulerFlags);
      // The finish sets the spacing again in the page's units: a metric step comes back to
      // within a unit of its own.
      EXPECT_NEAR(w->gridStepH, look.gridStep, 1.0);
      EXPECT_NEAR(w->gridStepV, look.gridStep, 1.0);
      EXPECT_NEAR(w->gridStepHF, look.gridStep, 1.0);
      EXPECT_NEAR(w->gridStepVF, look.gridStep, 1.0);
    }
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  bool fontsWereLoaded_ = false;
  int16_t seriesFill_ = 0;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(PageWindows, AnOpenedDocumentShowsEachPageAsItWasSaved) {
  // Centimetres with a shown grid at a 1 cm step; points with snap at 12 points.
  struct Case {
    const char* name;
    PageLook looks[2];
  } cases[] = {
      {"200 %", {{200, 100, 1, 0x06 | 0x01, 7257.6}, {50, 100, 2, 0x18, 3072.0}}},
      {"75 %", {{75, 100, 0, 0x18, 4608.0}, {400, 100, 1, 0x06, 3628.8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromLatin1(c.name).remove(' ') + ".pw7");
    MakeFile(path, c.looks);
    if (HasFatalFailure()) return;
    ExpectShownAsSaved(Start(path), c.looks);
    Exit();
  }
}

}  // namespace
