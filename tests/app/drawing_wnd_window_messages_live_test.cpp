// The drawing window in the program started as pw7 starts: the chart options command opens the
// sheet of the clicked chart's type under its name, typing into a page shows the text edit bar
// and closing the text hides it, the page takes a size the core gives in page units, and the
// equation editor's command stays grey.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "app/child_frame.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/win_data_bridge.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/property_sheet.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "views/chart_dialogs_seam.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

const QString kChart = QStringLiteral("グラフ");

class DrawingWndWindowLive : public pwtest::StartedProgramMenus {
 protected:
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  void Click(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::ClickWithTimedRelease(widget, at);
  }
  // Clicks empty page, then the first chart of the type a little below its top middle; its id.
  int16_t ClickChartOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;  // the type's lookup may move the list
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(canvas->GetPort(), middle, &p, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, AtPoints(700, 300));
      Settle();
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Settle();
      return r.chartId;
    }
    return 0;
  }
  bool TextEditBarShown() {
    CTextEditBar* bar = Main() ? Main()->GetTextEditBar() : nullptr;
    return bar && bar->IsWindow() && bar->IsWindowVisible();
  }
};

// Each chart of the sample opens the 2D sheet of its type's kind, captioned with the type's name;
// a 3D type goes to its sheet with the kind of the table.
TEST_F(DrawingWndWindowLive, ChartOptionsOpenTheSheetOfTheClickedChartsType) {
  ASSERT_TRUE(StartWithSample());
  QString caption;
  QStringList tabs;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (auto* sheet = static_cast<CPropertySheet*>(r.dialog); sheet && r.name == QLatin1String("C2DOptSheet")) {
      caption = sheet->GetWindowText();
      if (QTabWidget* t = sheet->GetTabControl())
        for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
    }
    return IDCANCEL;
  };
  const struct {
    int type;
    const char* caption;
    const char* tabs;  // the pages of the type's kind
  } rows[] = {
      {2, "縦棒グラフ オプション", "全般,要素,間隔"},
      {3, "折れ線グラフ オプション", "全般,要素,方向"},
      {11, "円グラフ オプション", "要素"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    ASSERT_GT(ClickChartOfType(row.type), 0);
    caption.clear();
    tabs.clear();
    dialogs_.clear();
    ASSERT_TRUE(Choose(kChart, kCmdChartOptions));
    EXPECT_EQ(dialogs_, (std::vector<std::string>{"C2DOptSheet"}));
    EXPECT_EQ(caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(tabs.join(u','), QString::fromUtf8(row.tabs));
  }
  // The window's own command runs the same dispatch.
  dialogs_.clear();
  pwmessages::SendMessage(Wnd()->m_hWnd, WM_COMMAND, kCmdChartOptions, 0);
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"C2DOptSheet"}));
  EXPECT_EQ(caption, QStringLiteral("円グラフ オプション"));
}

// Typing into the page shows the text edit bar; the text closed, it goes again.
TEST_F(DrawingWndWindowLive, TheTextEditBarShowsWhileATextIsTyped) {
  ASSERT_TRUE(StartWithSample());
  CPaletteBar* palette = Main()->GetPaletteBar();
  ASSERT_NE(palette, nullptr);
  EXPECT_FALSE(TextEditBarShown());
  palette->SetCurrentTool(3);  // the text tool
  Settle();
  Click(AtPoints(600, 100));
  auto* editor = pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd());
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_TRUE(TextEditBarShown());
  Settle();
  pwtest::PumpUntil([&] { return (editor->hasFocus() || QApplication::focusWidget() == editor); });
  EXPECT_TRUE(editor->hasFocus() || QApplication::focusWidget() == editor) << "the typing keeps the keyboard";
  if (const QString shot = qEnvironmentVariable("PW_TEXT_BAR_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    QTest::keyClick(editor, Qt::Key_A);
    // Time for the screen to be drawn for a person to look at; nothing reads state after it.
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
  // A resize of the editor leaves the bar as it is.
  pwmessages::SendMessage(Wnd()->m_hWnd, PWM_VIEWRULERTEXTMODE, 2, 0);
  EXPECT_TRUE(TextEditBarShown());
  palette->SetCurrentTool(1);  // the selection tool
  Settle();
  Click(AtPoints(700, 500));
  EXPECT_FALSE(editor->isVisible());
  EXPECT_FALSE(TextEditBarShown());
}

// A size in page units becomes the page size in thousandths of an inch; with the preferences
// saying so, the window takes the ruler block's units first.
TEST_F(DrawingWndWindowLive, ThePageTakesASizeGivenInPageUnits) {
  ASSERT_TRUE(StartWithSample());
  CDrawingWnd* wnd = Wnd();
  const int unitsBefore = wnd->GetUnits();
  const int32_t size[2] = {6 * 72 * 256, 4 * 72 * 256};
  EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, PWM_WINDOWCOMMAND, 0, LPARAM(size)), 1);
  EXPECT_EQ(wnd->GetPageSize().cx, 6000);
  EXPECT_EQ(wnd->GetPageSize().cy, 4000);
  EXPECT_EQ(wnd->GetUnits(), unitsBefore);

  Handle prefs = GetPrefsHandle();
  ASSERT_TRUE(prefs && *prefs && pwml_GetHandleSize(prefs) > 752);
  const uint32_t flag = pwbytes::GetU32LE(*prefs + 284);
  const uint8_t units = uint8_t((*prefs)[752]);
  pwbytes::PutU32LE(*prefs + 284, 1);
  (*prefs)[752] = char(kUnitsPoints);
  const int32_t wide[2] = {9 * 72 * 256, 5 * 72 * 256};
  EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, PWM_WINDOWCOMMAND, 0, LPARAM(wide)), 1);
  EXPECT_EQ(wnd->GetUnits(), kUnitsPoints);
  EXPECT_EQ(WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()))->displayUnit, kUnitsPoints);
  EXPECT_EQ(wnd->GetPageSize().cx, 9000) << "still inches, whatever the units shown";
  EXPECT_EQ(wnd->GetPageSize().cy, 5000);
  prefs = GetPrefsHandle();
  pwbytes::PutU32LE(*prefs + 284, flag);
  (*prefs)[752] = char(units);
}

// The data sheet's selection against the least count of rows a type takes: the heading row
// counts no row, but for the schedule chart (type 21), which reads its heading as data.
TEST_F(DrawingWndWindowLive, AHeadingOnlySelectionCountsNoRowButForTheScheduleChart) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  auto* bridge = dynamic_cast<PWWinDataBridge*>(doc_->GetDataBridge());
  ASSERT_NE(bridge, nullptr);
  // Series in columns: the rows are counted.
  const SheetEntry* sheet = GetCurrentSheet(doc_->GetDocRecord());
  ASSERT_NE(sheet, nullptr);
  const int16_t sheetId = sheet->sheetId;
  ASSERT_NE(bridge->SetSeriesInColumns(sheetId, true), nullptr);
  ASSERT_TRUE(bridge->GetSeriesInColumns());
  CDrawingWnd* wnd = Wnd();
  ASSERT_EQ(wnd->GetMinimumDataCount(2), 1);
  ASSERT_EQ(wnd->GetMinimumDataCount(21), 1);
  const struct {
    const char* name;
    int32_t left, top, right, bottom;
    int type;
    int32_t enough;
  } rows[] = {
      {"the heading row", 1, 0, 2, 0, 2, 0},
      {"the heading row, schedule", 1, 0, 2, 0, 21, 1},
      {"heading and one row", 1, 0, 2, 1, 2, 1},
      {"past the used cells", 40, 400, 41, 401, 2, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    grid->ClearSelection();
    grid->SelectRange(r.left, r.top, r.right, r.bottom, FALSE);
    EXPECT_EQ(wnd->HasEnoughData(r.type), r.enough);
  }
  EXPECT_EQ(wnd->HasEnoughData(0), 0) << "no type, no minimum";
}

// No equation editor can be installed here: its Insert menu item stays grey.
TEST_F(DrawingWndWindowLive, TheEquationEditorCommandIsGrey) {
  ASSERT_TRUE(StartWithSample());
  const ItemState state = StateOf(QStringLiteral("挿入"), kCmdEquationEditor);
  EXPECT_TRUE(state.present);
  EXPECT_FALSE(state.enabled);
}

}  // namespace
