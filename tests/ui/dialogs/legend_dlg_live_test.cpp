// The legend dialog in the running program: opened from the Chart menu on the sample's column
// chart given a line overlay, worked with real input, and what it leaves in the chart's records
// and the document's history.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

#include "chart/chart_settings_store.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/overlay_settings.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/chart_clicks_live.h"
#include "draw/page_coords.h"
#include "ui/dialogs/legend_dlg.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdLegend = 32992;

class LegendDlgLive : public pwtest::ColumnChartLive {
 protected:
  // The line overlay from the second series on, its legend drawn with the base one or apart.
  void MakeLineOverlay(bool separate) {
    OverlaySettings o{};
    Canvas()->GetOverlaySettings(chartId_, &o);
    o.overlayType = 3;
    o.firstSeries = 2;
    o.separateLegends = separate ? 1 : 0;
    ASSERT_EQ(Canvas()->SetOverlaySettings(chartId_, &o, true), 1);
    Settle();
  }
  // Bytes of the base legend record.
  uint32_t LegendWord(int at) {
    EXPECT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
    uint8_t legend[64] = {};
    GetChartRecord(96, 0, 0, legend, sizeof legend);
    return pwbytes::GetU32LE(legend + at);
  }
  int32_t HistoryCount() {
    return doc_->GetUndoManager()->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack);
  }
  // Runs work on the legend dialog the Chart menu opens; the dialog ends with Cancel unless work
  // ended it.
  void OpenLegend(const std::function<void(CLegendDlg&)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kLegendTemplate)) return IDCANCEL;
      auto* dialog = static_cast<CLegendDlg*>(r.dialog);
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
      work(*dialog);
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kChart, kCmdLegend));
    modal_ = nullptr;
    EXPECT_TRUE(ran);
  }
  static void Click(CLegendDlg& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  static void Type(CLegendDlg& d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static QComboBox* ListOf(CLegendDlg& d) { return qobject_cast<QComboBox*>(d.GetDlgItem(CLegendDlg::kIdList)); }
};

TEST_F(LegendDlgLive, AnOverlaySayingCombinedOpensOnTheCombinedEntryWithBothGroups) {
  MakeLineOverlay(false);
  // The document with its overlay, for a look at the dialog in the program itself.
  if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) {
    const QString path = qEnvironmentVariable("PW_SHOT_DIR") + "/legend_overlay.pw7";
    EXPECT_TRUE(doc_->OnSaveDocument(&path));
  }
  OpenLegend([&](CLegendDlg& d) {
    EXPECT_EQ(d.GetKind(), CLegendDlg::Kind::kPlain);
    ASSERT_EQ(ListOf(d)->count(), 4);
    EXPECT_EQ(ListOf(d)->currentText(), QStringLiteral("両方の凡例の組み合わせ"));
    EXPECT_TRUE(d.GetDlgItem(CLegendDlg::kIdFirstGroup)->isVisible());
    EXPECT_TRUE(d.GetDlgItem(CLegendDlg::kIdSecondGroup)->isVisible());
    // A picture of the running dialog when PW_SHOT_DIR names a folder; it stays up a moment for
    // a look at the screen.
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) {
      d.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/legend_dlg.png");
      QTest::qWait(3000);
    }
  });
}

// A stored width beyond the spin's range shows as its end, and Apply writes that; each Apply is
// one step, and Cancel takes both back.
TEST_F(LegendDlgLive, AppliesWriteTheLegendRecordAndCancelUndoesBothSteps) {
  MakeLineOverlay(true);
  LegendSettings s{};
  ASSERT_EQ(Wnd()->GetChartStyle(&s), 1);
  s.baseWidth = 200;
  ASSERT_EQ(Wnd()->SetChartStyle(&s), 0);
  Settle();
  pwtest::PumpUntil([&] { return (LegendWord(56)) == (200u * 256); });
  ASSERT_EQ(LegendWord(56), 200u * 256);
  const int32_t history = HistoryCount();
  OpenLegend([&](CLegendDlg& d) {
    // Both legends shown and drawn apart.
    EXPECT_EQ(ListOf(d)->currentIndex(), 2);
    EXPECT_EQ(d.GetDlgItemText(CLegendDlg::kIdFirstWidth), QStringLiteral("127"));
    // Nothing changed yet: Apply waits. The order box clicked on and off again enables it.
    EXPECT_FALSE(d.GetDlgItem(CLegendDlg::kIdApply)->isEnabled());
    Click(d, CLegendDlg::kIdFirstReverse);
    Click(d, CLegendDlg::kIdFirstReverse);
    Click(d, CLegendDlg::kIdApply);
    EXPECT_FALSE(d.GetDlgItem(CLegendDlg::kIdApply)->isEnabled());
    EXPECT_EQ(LegendWord(56), 0x7F00u);
    Type(d, CLegendDlg::kIdFirstWidth, "40");
    Click(d, CLegendDlg::kIdApply);
    EXPECT_EQ(LegendWord(56), 40u * 256);
    EXPECT_EQ(d.GetAppliedCount(), 2);
    EXPECT_EQ(HistoryCount(), history + 2);
    Click(d, CLegendDlg::kIdCancel);
  });
  Settle();
  pwtest::PumpUntil([&] { return (HistoryCount()) == (history) && (LegendWord(56)) == (200u * 256); });
  EXPECT_EQ(HistoryCount(), history);
  EXPECT_EQ(LegendWord(56), 200u * 256);
}

}  // namespace
