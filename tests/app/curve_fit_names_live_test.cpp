// 曲線のあてはめ on a paired XY line chart made from the gallery's sample data, in the program
// started as pw7 starts: the dialog names each series as the chart's legend does, by the name
// above its Y column, so the fit made on the first series is named once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QScrollBar>

#include "grid/grid_ctl.h"
#include "grid/kit_cell.h"
#include "model/canvas.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/dialogs/curve_fit_dlg.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

constexpr UINT kCmdCurveFitMenu = 32996;
constexpr int kPairedXYLine = 27;

class CurveFitNamesLive : public pwtest::GalleryChartLive {};

TEST_F(CurveFitNamesLive, TheDialogNamesTheSeriesAsTheLegendDoes) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_EQ(MakeFromGallery(kPairedXYLine, pwtest::GalleryView::List, true), kPairedXYLine);
  for (int i = 0; i < 10; ++i) Settle();
  // The sample's first pair: X in column 1, Y in column 2; the legend names it by column 2.
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  CUGCell yName;
  grid->GetCell(2, 0, &yName);
  const QString legendName = QString::fromStdU16String(yName.GetText());
  ASSERT_FALSE(legendName.isEmpty());
  QStringList rows;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CDlgCurveFitting")) return IDCANCEL;
    auto* d = static_cast<CDlgCurveFitting*>(r.dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
    for (int i = 0; d->SeriesList() && i < d->SeriesList()->count(); ++i) rows << d->SeriesList()->item(i)->text();
    QWidget* functions = d->GetDlgItem(kCurveFitFunction);
    functions->setFocus();
    QTest::keyClick(functions, Qt::Key_Home);
    for (int i = 0; i < kCurvePositionLinear; ++i) QTest::keyClick(functions, Qt::Key_Down);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdCurveFitMenu));
  modal_ = nullptr;
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.first(), legendName);
  if (const QString shot = qEnvironmentVariable("PW_FIT_NAMES_SHOT"); !shot.isEmpty()) {
    if (QScrollBar* bar = view_->GetScrollBar(kScrollBarHorz)) bar->setValue(bar->value() + 150);
    for (int i = 0; i < 10; ++i) Settle();
    Wnd()->GetWidget()->window()->grab().save(shot);
  }
}

}  // namespace
