// The program started as pw7 starts with a column chart: the value axis changed through
// グラフ › 軸 and its value page, then Ctrl+Z on the page, which gives the axis back as it was,
// on the chart and in the sheet opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_value.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

class AxisUndoLive : public pwtest::StartedProgramMenus {
 protected:
  // The chart's value axis record as the axis sheet reads it, without the page scale and offset
  // that each generation derives from the plot's size.
  std::vector<uint8_t> ValueAxis(int16_t chartId) {
    ChartAttrRequest r;
    r.chartId = chartId;
    r.axis = 1;
    r.mask = 0x1;
    r.mask2 = 0;
    if (!Wnd()->GetCanvas()->GetChartAttributes(r.data())) return {};
    std::vector<uint8_t> out(r.axisRec, r.axisRec + sizeof r.axisRec);
    std::fill(out.begin() + 120, out.begin() + 144, uint8_t(0));
    return out;
  }
  static double At8(const std::vector<uint8_t>& axis, size_t offset) {
    double v = 0;
    if (axis.size() >= offset + 8) std::memcpy(&v, axis.data() + offset, 8);
    return v;
  }
  // The dark pixels (text, lines) of either picture with no dark pixel within a pixel of their
  // place in the other: a regeneration may lay the plot a pixel apart from the file's, and
  // smooth its text a shade apart.
  static int Different(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    auto dark = [](const QImage& i, QPoint p) {
      const QRgb c = i.pixel(p);
      return qRed(c) < 0x80 && qGreen(c) < 0x80 && qBlue(c) < 0x80;
    };
    auto missing = [&](const QImage& from, const QImage& in) {
      int n = 0;
      for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
          if (!dark(from, QPoint(x, y))) continue;
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) near = in.valid(x + dx, y + dy) && dark(in, QPoint(x + dx, y + dy));
          n += near ? 0 : 1;
        }
      return n;
    };
    return missing(a, b) + missing(b, a);
  }
  // The window's picture of the value axis's labels: the chart's left eighth, which its title,
  // its legend and its series' fills (which a regeneration draws from the settings) stay out of.
  QImage Labels(const LRect& b) {
    const QRect box = QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.left + (b.right - b.left) / 8})).normalized();
    return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy(box);
  }
  // グラフ › 軸 › the value axis with the sheet's value page handed to work; false when the
  // sheet did not open.
  bool WithValuePage(const std::function<void(CAxisDialogPropSheet*, CAxisValue*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      Settle();
      // The sheet opens at the page used last; its value page is the first tab.
      if (QTabWidget* tabs = sheet->GetTabControl(); tabs && tabs->currentIndex() != 0) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        Settle();
      }
      auto* page = dynamic_cast<CAxisValue*>(sheet->GetPageOf(AxisPageClass::kValue));
      if (!page) return IDCANCEL;
      ran = true;
      work(sheet, page);
      return IDOK;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸"));
    modal_ = nullptr;
    Settle();
    return chosen && ran;
  }
  // A key on the page window, active again as the person's click after the sheet makes it.
  void Key(Qt::Key key) {
    QWidget* page = Wnd()->GetWidget();
    page->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(page->window());
    page->setFocus();
    QTest::keyClick(page, key, Qt::ControlModifier);
    Settle();
  }
  QLineEdit* Edit(CAxisValue* page, int id) { return qobject_cast<QLineEdit*>(page->GetDlgItem(id)); }
};

// Maximum 50 with OK, then Ctrl+Z: the axis record is that of before the sheet, the page shows
// the chart as before, redo gives the 50 back, and the sheet opened after the undo shows the
// automatic ends again, a zero as "0".
TEST_F(AxisUndoLive, CtrlZGivesTheValueAxisBackAsItWasBeforeTheSheet) {
  ASSERT_TRUE(StartWithSample());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  const LRect b = chart->bounds;
  // A click on the empty page below the charts first takes the stored selection away.
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
  Settle();
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{b.top + (b.bottom - b.top) / 3, (b.left + b.right) / 2}));
  Settle();
  const int16_t chartId = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(chartId, 0);
  const std::vector<uint8_t> axis = ValueAxis(chartId);
  ASSERT_FALSE(axis.empty());
  const QImage labels = Labels(b);
  ASSERT_NE(At8(axis, 40), 50.0);

  ASSERT_TRUE(WithValuePage([&](CAxisDialogPropSheet* sheet, CAxisValue* value) {
    if (value->IsDlgButtonChecked(CAxisValue::kIdAutoMaximum)) {
      QWidget* box = value->GetDlgItem(CAxisValue::kIdAutoMaximum);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    QLineEdit* maximum = Edit(value, CAxisValue::kIdMaximum);
    ASSERT_NE(maximum, nullptr);
    QTest::mouseClick(maximum, Qt::LeftButton);
    maximum->selectAll();
    QTest::keyClicks(maximum, QStringLiteral("50"));
    QTest::keyClick(maximum, Qt::Key_Tab);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  const std::vector<uint8_t> changed = ValueAxis(chartId);
  ASSERT_EQ(At8(changed, 40), 50.0) << "the sheet set the maximum";
  const int area = labels.width() * labels.height();
  ASSERT_GT(Different(Labels(b), labels), area / 50) << "the page shows the new scale";

  Key(Qt::Key_Z);
  EXPECT_EQ(ValueAxis(chartId), axis) << "undo gives the axis back";
  EXPECT_LT(Different(Labels(b), labels), area / 100) << "and the page labels the axis as before";

  Key(Qt::Key_Y);
  EXPECT_EQ(At8(ValueAxis(chartId), 40), 50.0) << "redo sets it again";
  Key(Qt::Key_Z);
  EXPECT_EQ(ValueAxis(chartId), axis);

  ASSERT_TRUE(WithValuePage([&](CAxisDialogPropSheet* sheet, CAxisValue* value) {
    EXPECT_TRUE(value->IsDlgButtonChecked(CAxisValue::kIdAutoMaximum)) << "the automatic maximum again";
    for (int id : {CAxisValue::kIdMinimum, CAxisValue::kIdMaximum, CAxisValue::kIdMajor}) {
      QLineEdit* edit = Edit(value, id);
      ASSERT_NE(edit, nullptr);
      EXPECT_FALSE(edit->text().startsWith(QLatin1String("-0")) && edit->text().toDouble() == 0)
          << "a zero reads \"" << edit->text().toStdString() << "\"";
    }
    EXPECT_EQ(Edit(value, CAxisValue::kIdMinimum)->text(), QStringLiteral("0"));
    QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
    Settle();
  }));
}

}  // namespace

namespace {

// Opened as saved, the sample's charts are all selected; a click on the second one and the value
// axis changed through the sheet change that chart, and Ctrl+Z gives that chart back: the sheet
// and the undo step name the same chart.
class AxisUndoOfSelections : public AxisUndoLive {
 protected:
  // The value page's maximum set to 50 with OK.
  bool SetMaximum50() {
    return WithValuePage([&](CAxisDialogPropSheet* sheet, CAxisValue* value) {
      if (value->IsDlgButtonChecked(CAxisValue::kIdAutoMaximum)) {
        QWidget* box = value->GetDlgItem(CAxisValue::kIdAutoMaximum);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      }
      QLineEdit* maximum = Edit(value, CAxisValue::kIdMaximum);
      ASSERT_NE(maximum, nullptr);
      QTest::mouseClick(maximum, Qt::LeftButton);
      maximum->selectAll();
      QTest::keyClicks(maximum, QStringLiteral("50"));
      QTest::keyClick(maximum, Qt::Key_Tab);
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      Settle();
    });
  }
  // The sample's charts in list order, with their bounds.
  void Charts(std::vector<int16_t>* ids, std::vector<LRect>* bounds) {
    for (int16_t i = 0; const ObjectRecord* r = ObjectRecordAt(List(), i); ++i)
      if ((r->kind == kKindChart || r->kind == kKindChart3D) && r->chartId > 0) {
        ids->push_back(r->chartId);
        bounds->push_back(r->bounds);
      }
  }
};

TEST_F(AxisUndoOfSelections, TheClickedChartOfASelectionIsTheOneChangedAndUndone) {
  ASSERT_TRUE(StartWithSample());
  std::vector<int16_t> charts;
  std::vector<LRect> bounds;
  Charts(&charts, &bounds);
  if (charts.size() < 2) GTEST_SKIP() << "the sample has one chart";
  const LRect b = bounds[1];
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{b.top + (b.bottom - b.top) / 3, (b.left + b.right) / 2}));
  Settle();
  const std::vector<uint8_t> first = ValueAxis(charts[0]), second = ValueAxis(charts[1]);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(SetMaximum50());
  EXPECT_EQ(At8(ValueAxis(charts[1]), 40), 50.0) << "the clicked chart";
  EXPECT_EQ(ValueAxis(charts[0]), first) << "the other chart is left alone";
  Key(Qt::Key_Z);
  EXPECT_EQ(ValueAxis(charts[1]), second) << "undo gives the clicked chart back";
  EXPECT_EQ(ValueAxis(charts[0]), first);
}

}  // namespace

namespace {

// A series of the chart picked with a click (its bars, an element inside the chart), then the
// value axis changed through the sheet: Ctrl+Z gives that chart's axis back, on the page too.
TEST_F(AxisUndoLive, UndoGivesTheAxisBackWhenASeriesWasPicked) {
  ASSERT_TRUE(StartWithSample());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  const LRect b = chart->bounds;
  GrafPtr port = Wnd()->GetCanvas()->GetPort();
  auto picked = [&] {
    Handle sel = GetPortSelectionRecord(port);
    return sel && *sel ? reinterpret_cast<const SelectionRecord*>(*sel)->elementIndex : int16_t(-1);
  };
  // The first click selects the chart, a later one on its bars picks a series: the bars stand on
  // the axis at the bottom of the plot, so clicks go along its lower part until one picks.
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
  Settle();
  bool found = false;
  for (int y = 4; y <= 5 && !found; ++y)
    for (int x = 2; x <= 14 && !found; ++x) {
      // Each click must not make a double click with the last one: the time is what is waited for.
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {},
                        At(LPoint{b.top + (b.bottom - b.top) * y / 7, b.left + (b.right - b.left) * x / 16}));
      Settle();
      found = picked() >= 0 && Wnd()->GetCanvas()->GetSelectedChartId() > 0;
    }
  ASSERT_TRUE(found) << "a click picked a series";
  const int16_t chartId = Wnd()->GetCanvas()->GetSelectedChartId();
  const std::vector<uint8_t> axis = ValueAxis(chartId);
  ASSERT_FALSE(axis.empty());
  const QImage labels = Labels(b);
  ASSERT_TRUE(WithValuePage([&](CAxisDialogPropSheet* sheet, CAxisValue* value) {
    if (value->IsDlgButtonChecked(CAxisValue::kIdAutoMaximum)) {
      QWidget* box = value->GetDlgItem(CAxisValue::kIdAutoMaximum);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    QLineEdit* maximum = Edit(value, CAxisValue::kIdMaximum);
    ASSERT_NE(maximum, nullptr);
    QTest::mouseClick(maximum, Qt::LeftButton);
    maximum->selectAll();
    QTest::keyClicks(maximum, QStringLiteral("50"));
    QTest::keyClick(maximum, Qt::Key_Tab);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  ASSERT_EQ(At8(ValueAxis(chartId), 40), 50.0) << "the sheet set the maximum";
  Key(Qt::Key_Z);
  EXPECT_EQ(ValueAxis(chartId), axis) << "undo gives the axis back";
  const int area = labels.width() * labels.height();
  EXPECT_LT(Different(Labels(b), labels), area / 100) << "and the page labels the axis as before";
  Key(Qt::Key_Y);
  EXPECT_EQ(At8(ValueAxis(chartId), 40), 50.0) << "redo sets it again";
}

}  // namespace
