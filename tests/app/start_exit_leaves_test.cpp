// A program start and its exit leave the process as they found it: work done after them, in the
// same process, comes out as it does without them.
#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "objects/canvas_win.h"
#include "objects/canvas_window.h"
#include "output/win_export.h"
#include "platform/clock/clock.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"
#include "views/pw_view.h"

namespace {

class StartAndExit : public ::testing::Test {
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
    if (!fontsWereLoaded_) FreeFontMapHolders(ProcessFontMap());
    SetSeriesFillPreference(seriesFill_);
  }

  // The program started with a saved sample document on its command line, then closed.
  void StartWithAFileAndExit() {
    const QString path = dir_.filePath("started.pw7");
    {
      Handle saved = SetPrefsHandle(nullptr);
      Preferences::InitPrefs(1);
      {
        pwtest::SampleDocument made;
        ASSERT_TRUE(pwtest::MakeSampleDocument(made));
        ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
      }
      if (Handle current = SetPrefsHandle(saved); current && current != saved) pwml_DisposeHandle(current);
      SetCurrentDocRecord(nullptr);
    }
    ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), path));
    auto* doc = pwtest::FirstProgramDocument(*app_);
    ASSERT_NE(doc, nullptr) << "the file was not opened";
    Exit();
  }
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  // The sample page exported as a PDF, as the export command does it without a started program,
  // and Poppler's text of the page.
  QString ExportedPdfText() {
    const StandardWindowProcs savedProcs = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    pwclock::ScriptedClock clock;
    clock.SetStepPerRead(1);
    pwclock::InstallClock(&clock);
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    const HWND main = pwmessages::CreateNativeWindow(spec);
    const HWND savedMain = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(main);
    Handle savedPrefs = SetPrefsHandle(nullptr);
    Preferences::InitPrefs(1);
    const FontManagerOps fontOps = GetFontManagerOps();
    const FontStyleKeyProvider styleKeys = SetFontStyleKeyProvider(nullptr);
    InstallFontManager();

    QString text;
    const QString pdf = dir_.filePath("labels.pdf");
    {
      pwtest::SampleDocument doc;
      EXPECT_TRUE(pwtest::MakeSampleDocument(doc));
      if (CPWCanvasWin* canvas = doc.canvas(0)) {
        canvas->MakeCurrent(0);
        const pwui::ModalHook previous = pwui::SetModalHook([pdf](const pwui::ModalRequest& r) -> std::optional<int> {
          if (r.name != QLatin1String("CExportDlg")) return IDOK;
          auto* d = static_cast<CExportDlg*>(r.dialog);
          d->path = pdf;
          d->filterIndex = 2;
          d->selectionKind = 2;
          return IDOK;
        });
        PWWinExport exporter;
        EXPECT_TRUE(exporter.ExportCanvas(canvas)) << exporter.lastStatus();
        pwui::SetModalHook(previous);
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
        std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
        EXPECT_TRUE(page) << "no page in the PDF";
        if (page) text = page->text(QRectF());
      }
    }

    SetFontManagerOps(fontOps);
    SetFontStyleKeyProvider(styleKeys);
    if (Handle current = SetPrefsHandle(savedPrefs); current && current != savedPrefs) pwml_DisposeHandle(current);
    pwmessages::SetMainFrameWindow(savedMain);
    if (pwmessages::IsWindow(main)) pwmessages::DestroyWindow(main);
    pwclock::InstallClock(nullptr);
    SetStandardWindowProcs(savedProcs);
    return text;
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  bool fontsWereLoaded_ = false;
  int16_t seriesFill_ = 0;
  pwui::MessageBoxHook oldBoxHook_;
};

// The start chooses the default font by the interface's language and numbers it in the font
// table of that run; after the exit that number names nothing, and a later table may give it to
// another family. The chart labels of a later export still come out as text in their font.
TEST_F(StartAndExit, ALaterPdfExportCarriesTheChartLabelsAsText) {
  const int16_t defaultFont = gDefaultFontNum;
  StartWithAFileAndExit();
  if (HasFatalFailure()) return;
  EXPECT_EQ(gDefaultFontNum, defaultFont);
  const QString text = ExportedPdfText();
  for (const char* word : {"Q1", "Q2", "Q3", "Q4", "Sales", "Costs", "70"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word << " in " << text.toStdString();
}

}  // namespace
