// The progress window of an import in the started program follows the drawing layer's reports: a
// metafile turned into objects of the page moves its bar, and a press on its Cancel
// button is the answer of the next report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/program_install.h"
#include "objects/metafile_objects.h"
#include "draw/progress_reports.h"
#include "objects/object_list.h"
#include "output/picture_conversion.h"
#include "tests/app/live_page_fixture.h"
#include "tests/draw/wmf_builder.h"

namespace {

class ImportProgressLive : public pwframetest::LivePageTest {
 protected:
  void TearDown() override {
    HideImportProgress();
    LivePageTest::TearDown();
  }
  // The bar of the progress window that shows, nil when none shows.
  static QProgressBar* ShownBar() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(top);
      if (!dialog || !dialog->isVisible()) continue;
      if (auto* bar = dialog->findChild<QProgressBar*>()) return bar;
    }
    return nullptr;
  }
};

TEST_F(ImportProgressLive, AMetafilesConversionMovesTheBarAndACancelAnswersTheNextReport) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenNew());
  EXPECT_EQ(ReportProgress(5, nullptr, 0), kProgressNoWindow) << "no window shows yet";

  ASSERT_EQ(ShowImportProgress(QStringLiteral("picture.wmf"), QStringLiteral("picture.wmf"), kImportProgressFormat), 0);
  QProgressBar* bar = ShownBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 0);
  Handle metafile = wmftest::Wmf::HandleOf(wmftest::Wmf().Rect(0, 0, 100, 100).Rect(200, 200, 300, 300).bytes());
  ASSERT_NE(metafile, nullptr);
  EXPECT_TRUE(ConvertMetafileToObjects(Port(), metafile));
  pwml_DisposeHandle(metafile);
  EXPECT_EQ(CountObjects(List(), false), 2);
  // The last report: the words of two rectangles and the end record of all but the 9-word header.
  EXPECT_EQ(bar->value(), 100 * (2 * 7 + 3) / (9 + 2 * 7 + 3));

  // A report with a text of its own moves the bar as well.
  EXPECT_EQ(ReportProgress(40, u"変換中", 0), 0);
  EXPECT_EQ(bar->value(), 40);

  QPushButton* cancel = bar->window()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(ReportProgress(60, nullptr, 0), -128);
  EXPECT_EQ(bar->value(), 40);
}

}  // namespace
