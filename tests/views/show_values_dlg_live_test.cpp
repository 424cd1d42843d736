// The show-values dialog in the running program: opened from the Chart menu on the sample's
// column chart, worked with real input, and what it leaves in the chart's value-label records and
// the document's history.
#include <gtest/gtest.h>

#include <map>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <functional>
#include <optional>

#include "chart/chart_settings_store.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/overlay_settings.h"
#include "core/window_record.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/chart_clicks_live.h"
#include "tests/support/sample_document.h"
#include "views/drawing_wnd.h"
#include "views/show_values_dlg.h"
#include "views/show_values_window.h"
#include "tests/support/wait_until.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdShowValues = 32993;

class ShowValuesDlgLive : public pwtest::ColumnChartLive {
 protected:
  void MakeOverlay(int16_t type) {
    OverlaySettings o{};
    Canvas()->GetOverlaySettings(chartId_, &o);
    o.overlayType = type;
    o.firstSeries = 2;
    ASSERT_EQ(Canvas()->SetOverlaySettings(chartId_, &o, true), 1);
    Settle();
  }
  // A byte of a value-label record of the chart.
  int Byte(int16_t record, int at) {
    EXPECT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
    uint8_t r[60] = {};
    GetChartRecord(record, 0, 0, r, sizeof r);
    return int(int8_t(r[at]));
  }
  int32_t HistoryCount() {
    return doc_->GetUndoManager()->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack);
  }
  void Open(const std::function<void(CShowValuesDlg&)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kShowValuesTemplate)) return IDCANCEL;
      auto* dialog = static_cast<CShowValuesDlg*>(r.dialog);
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget(), pwtest::kLiveDeadlineMs));
      work(*dialog);
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kChart, kCmdShowValues));
    modal_ = nullptr;
    EXPECT_TRUE(ran);
  }
  static void Click(CShowValuesDlg& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  static void Pick(CShowValuesDlg& d, int id, int index) {
    auto* list = qobject_cast<QComboBox*>(d.GetDlgItem(id));
    ASSERT_NE(list, nullptr) << id;
    list->setFocus();
    if (list->currentIndex() < 0) QTest::keyClick(list, Qt::Key_Down);
    for (int i = 0; i < 12 && list->currentIndex() < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    for (int i = 0; i < 12 && list->currentIndex() > index; ++i) QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), index);
  }
};

// Two Applies are two steps of the history, and Cancel takes both back.
TEST_F(ShowValuesDlgLive, AppliesWriteTheRecordAndCancelUndoesBothSteps) {
  const int position = Byte(75, 32), text = Byte(75, 33);
  const int32_t history = HistoryCount();
  Open([&](CShowValuesDlg& d) {
    EXPECT_FALSE(d.HasOverlay());
    EXPECT_FALSE(d.GetDlgItem(CShowValuesDlg::kIdApply)->isEnabled());
    Pick(d, CShowValuesDlg::kIdPosition, 2);
    Click(d, CShowValuesDlg::kIdApply);
    EXPECT_EQ(Byte(75, 32), 3);
    EXPECT_FALSE(d.GetDlgItem(CShowValuesDlg::kIdApply)->isEnabled());
    Pick(d, CShowValuesDlg::kIdText, 2);
    Click(d, CShowValuesDlg::kIdApply);
    EXPECT_EQ(Byte(75, 33), 3);
    EXPECT_EQ(d.GetAppliedCount(), 2);
    EXPECT_EQ(HistoryCount(), history + 2);
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) {
      d.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/show_values_dlg.png");
      QTest::qWait(2000);  // held for a capture of the screen; nothing is read after it
    }
    Click(d, IDCANCEL);
  });
  Settle();
  EXPECT_EQ(HistoryCount(), history);
  EXPECT_EQ(Byte(75, 32), position);
  EXPECT_EQ(Byte(75, 33), text);
}

// A column chart with a spider overlay: the overlay's series text is code 7 in record 222.
TEST_F(ShowValuesDlgLive, TheSpiderOverlaysSeriesTextIsStoredInTheOverlayRecord) {
  MakeOverlay(41);
  const int32_t history = HistoryCount();
  Open([&](CShowValuesDlg& d) {
    ASSERT_TRUE(d.HasOverlay());
    Pick(d, CShowValuesDlg::kIdChart, 1);
    Pick(d, CShowValuesDlg::kIdText, 5);
    Click(d, IDOK);
  });
  Settle();
  EXPECT_EQ(Byte(222, 33), 7);
  EXPECT_EQ(HistoryCount(), history + 1);
}

TEST_F(ShowValuesDlgLive, OKWithoutChangesLeavesNoStep) {
  const int32_t history = HistoryCount();
  Open([&](CShowValuesDlg& d) { Click(d, IDOK); });
  Settle();
  EXPECT_EQ(HistoryCount(), history);
}

// With the values placed at the cursor, resting the mouse on a column shows that column's value
// in the tip beside the pointer, and moving off the chart hides it.
TEST_F(ShowValuesDlgLive, TheTipShowsTheValueOfTheColumnUnderTheMouse) {
  Open([&](CShowValuesDlg& d) {
    Pick(d, CShowValuesDlg::kIdPosition, 5);
    Click(d, IDOK);
  });
  Settle();
  ASSERT_EQ(Byte(75, 32), 20);
  // A hidden label lies centred on its column.
  std::optional<LPoint> onColumn;
  for (int16_t i = 0; i < ObjectListHeaderOf(List())->capacity && !onColumn; ++i) {
    const ObjectRecord* r = ObjectRecordAt(List(), i);
    if (!r || r->kind == kKindFreeSlot || r->chartId != chartId_ || !(r->flags & kObjHasSubList)) continue;
    Handle sub = pwbytes::FromSlot<char*>(r->data);
    for (int16_t j = 0; sub && j < ObjectListHeaderOf(sub)->capacity; ++j) {
      const ObjectRecord* label = ObjectRecordAt(sub, j);
      if (!label || label->kind != kKindHiddenChartText) continue;
      onColumn = LPoint{(label->geometry.top + label->geometry.bottom) / 2,
                        (label->geometry.left + label->geometry.right) / 2};
      break;
    }
  }
  ASSERT_TRUE(onColumn) << "no hidden value labels were made";
  Point p{};
  LPtToPt(Canvas()->GetPort(), *onColumn, &p, Point{0, 0});
  QWidget* canvas = Wnd()->GetWidget();
  QTest::mouseMove(canvas, QPoint(p.h - 1, p.v));
  Settle();
  QTest::mouseMove(canvas, QPoint(p.h, p.v));
  Settle();
  ShowValuesWindow* tip = Wnd()->showValuesWnd_;
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_GT(tip->Width(), 4);
  EXPECT_GT(tip->Height(), 4);
  EXPECT_EQ(tip->size(), QSize(tip->Width(), tip->Height()));
  const QPoint screen = canvas->mapToGlobal(QPoint(p.h, p.v));
  EXPECT_EQ(tip->pos(), screen + tip->CursorOffset());
  // The value's outline is painted on the tip's own background.
  const QImage picture = tip->Render();
  int inked = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFFu) != 0xFFFFE0u) ++inked;
  EXPECT_GT(inked, 10);
  if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) {
    QTest::qWait(300);  // only a picture for a person follows
    QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("PW_SHOT_DIR") + "/show_values_tip.png");
  }
  // The empty top of the page.
  QTest::mouseMove(canvas, QPoint(p.h, 8));
  Settle();
  EXPECT_FALSE(tip->isVisible());
}

}  // namespace

namespace {

// The elements of the chart as (element id, series) pairs, counted.
std::map<std::pair<int16_t, int16_t>, int> ChartElements(Handle list, int16_t chartId) {
  std::map<std::pair<int16_t, int16_t>, int> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; h && i < h->capacity; ++i) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r || r->kind == kKindFreeSlot || r->chartId != chartId || r->kind != kKindChart) continue;
    Handle sub = pwbytes::FromSlot<char*>(r->data);
    for (int16_t k = 0; sub && k < ObjectListHeaderOf(sub)->capacity; ++k)
      if (const ObjectRecord* e = ObjectRecordAt(sub, k); e->kind != kKindFreeSlot) ++out[{e->elementId, e->chartId}];
  }
  return out;
}

// Values shown on a column chart with a line overlay: the overlay keeps its markers, lines and
// legend entry; the values come in addition.
TEST_F(ShowValuesDlgLive, ValuesShownKeepTheOverlaysMarkersAndLegendLabel) {
  MakeOverlay(pwtest::kSampleLineType);
  const auto before = ChartElements(List(), chartId_);
  ASSERT_FALSE(before.empty());
  Open([&](CShowValuesDlg& d) {
    ASSERT_TRUE(d.HasOverlay());
    Pick(d, CShowValuesDlg::kIdPosition, 2);
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) d.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/show_values_overlay.png");
    Click(d, IDOK);
  });
  Settle();
  EXPECT_EQ(Byte(75, 32), 3);
  const auto after = ChartElements(List(), chartId_);
  int added = 0;
  for (const auto& [element, count] : before) {
    const auto at = after.find(element);
    EXPECT_TRUE(at != after.end() && at->second >= count)
        << "element " << element.first << " of series " << element.second << ": " << count << " before, "
        << (at == after.end() ? 0 : at->second) << " after";
  }
  for (const auto& [element, count] : after) added += count - (before.count(element) ? before.at(element) : 0);
  EXPECT_GT(added, 0) << "the values are shown";
  if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
    Wnd()->GetWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/show_values_overlay_page.png");
}

}  // namespace
