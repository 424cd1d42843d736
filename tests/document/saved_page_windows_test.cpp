// A load keeps what each page's window was saved with, by the page's place in the page list,
// for the page's canvas to take; a failed load keeps nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/port_links.h"
#include "core/preferences.h"
#include "core/utilities.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"

namespace {

// The window settings given to one page before saving and expected back after loading.
struct Look {
  int16_t zoomNumerator, zoomDenominator;
  uint8_t units, rulerFlags;
  int32_t stepH, stepV;
  double stepHF, stepVF;
};

class SavedPageWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The present preferences are set aside first, so InitPrefs fills a handle of the test's own.
    keptPrefs_ = SetPrefsHandle(nullptr);
    Preferences::InitPrefs(1);
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      ++boxes_;
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBoxHook_);
    // Puts the kept handle back and disposes of the test's one, unless both are the same handle,
    // which must survive.
    if (Handle current = SetPrefsHandle(keptPrefs_); current && current != keptPrefs_)
      pwml_DisposeHandle(current);
    SetCurrentDocRecord(nullptr);
  }

  QTemporaryDir dir_;
  Handle keptPrefs_ = nullptr;
  int boxes_ = 0;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(SavedPageWindows, ALoadKeepsEachPagesWindowAndAFailedOneNone) {
  // Apart from the shared denominator of 100 the two pages differ in every field, so mixed-up
  // pages would show. The floating steps also differ from the whole ones, 3072.5 against 3072, so
  // neither can be derived from the other.
  const Look looks[2] = {{150, 100, 3, 0x06, 3072, 3584, 3072.5, 3584.25},
                         {25, 100, 1, 0x18, 3629, 3629, 3628.0, 3628.0}};
  const QString path = dir_.filePath("two.pw7");
  {
    pwtest::SampleDocument made;
    pwtest::SampleOptions options;
    options.lineChart = options.pieChart = options.titles = false;
    // Gives the sample its second page; the charts and titles play no part here.
    options.rectanglePage = true;
    ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
    for (int16_t page = 0; page < 2; ++page) {
      CPWCanvasWin* canvas = made.canvas(page);
      ASSERT_NE(canvas, nullptr);
      // Settings go straight into the window record behind the canvas port, where saving has to
      // pick them up.
      WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
      ASSERT_NE(w, nullptr);
      const Look& l = looks[page];
      w->zoomNumerator = l.zoomNumerator;
      w->zoomDenominator = l.zoomDenominator;
      w->displayUnit = l.units;
      reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = l.rulerFlags;
      w->gridStepH = l.stepH;
      w->gridStepV = l.stepV;
      w->gridStepHF = l.stepHF;
      w->gridStepVF = l.stepVF;
    }
    ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
  }
  // The saved sample has just been destroyed with its scope, so its record must not stay current.
  SetCurrentDocRecord(nullptr);

  pwtest::SampleDocument opened;
  ASSERT_TRUE(pwtest::OpenSampleDocument(opened, path));
  CPWDoc& doc = opened.doc();
  ASSERT_EQ(doc.savedPageWindows.size(), 2u);
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const CPWDoc::SavedPageWindow* s = doc.SavedPageWindowAt(page);
    ASSERT_NE(s, nullptr);
    const Look& l = looks[page];
    EXPECT_EQ(s->zoomNumerator, l.zoomNumerator);
    EXPECT_EQ(s->zoomDenominator, l.zoomDenominator);
    EXPECT_EQ(s->units, l.units);
    EXPECT_EQ(s->rulerFlags, l.rulerFlags);
    EXPECT_EQ(s->gridStepH, l.stepH);
    EXPECT_EQ(s->gridStepV, l.stepV);
    EXPECT_EQ(s->gridStepHF, l.stepHF);
    EXPECT_EQ(s->gridStepVF, l.stepVF);
  }
  // Either side of the valid range 0 to 1 gives null rather than a neighbouring page's entry.
  EXPECT_EQ(doc.SavedPageWindowAt(-1), nullptr);
  EXPECT_EQ(doc.SavedPageWindowAt(2), nullptr);

  // The same document cut short: its load fails and leaves no page window of the first load.
  QByteArray contents;
  {
    // Opened in a scope of its own, so the file is closed again before the next load; only the
    // stream's bytes are carried out.
    auto file = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kRead);
    const QByteArray* stream = file->Root().FindStream(QString::fromLatin1(pwstorage::kDocumentStreamName));
    ASSERT_NE(stream, nullptr);
    contents = *stream;
  }
  const QString cut = dir_.filePath("cut.pw7");
  {
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Keeps the first three quarters of the stream, written bare without a compound file around
    // it: 4000 bytes would become 3000.
    f.write(contents.left(contents.size() * 3 / 4));
  }
  // Loaded into the document that already holds two entries, so the empty list afterwards shows
  // that the failed load dropped them.
  EXPECT_THROW(LoadDocumentFile(doc, cut), CFileException);
  EXPECT_TRUE(doc.savedPageWindows.empty());
  // No message box may come from the load itself; the exception is its whole report.
  EXPECT_EQ(boxes_, 0) << "the caller reports";
}

}  // namespace
