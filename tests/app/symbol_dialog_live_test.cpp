// The symbol dialog in the program started as pw7 starts: opened from the Chart menu on the
// sample's line chart, its series list and its symbol palette of 224 characters as a person sees
// them, and a symbol chosen in the palette with clicks that the chart keeps after OK.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "chart/chart_settings_store.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/series_symbol.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/symbol_dlg.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdSymbols = 33028;
constexpr int kLineType = 3;

class SymbolDialogLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Clicks the first chart of the type a little below its top middle; its chart id, or 0.
  int16_t ClickChartOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(canvas->GetPort(), middle, &p, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Pump();
      return r.chartId;
    }
    return 0;
  }
  SymbolFormat ReadSymbol(int16_t chartId, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    SymbolFormat f{};
    EXPECT_TRUE(MakeSymbolChartCurrent(canvas, chartId));
    EXPECT_NE(GetSeriesSymbol(canvas, 21, &f, int16_t(series - 1)), 0);
    return f;
  }
};

TEST_F(SymbolDialogLive, TheChartMenuOpensTheDialogAndASymbolChosenInThePaletteReachesTheChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  const SymbolFormat before = ReadSymbol(line, 1);
  bool seen = false;
  int chosenCode = -1;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kSymbolTemplate)) return IDCANCEL;
    seen = true;
    auto& d = *static_cast<CSymbolDlg*>(static_cast<CDialog*>(r.dialog));
    QWidget* top = d.GetSafeWidget();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("記号"));
    QListWidget* list = d.SeriesList();
    EXPECT_GE(list->count(), 1);
    EXPECT_TRUE(list->count() > 0 && list->item(0)->isSelected()) << "the first series is chosen";
    EXPECT_TRUE(d.IsControlEnabled(CSymbolDlg::kIdSymbolButton));
    // The symbol button drops its palette; a click on a cell chooses that cell's character.
    CSymbolButton& button = d.SymbolButton();
    CSymbolPalette* palette = button.Palette();
    EXPECT_EQ(palette->GetItemCount(), 224);
    const int cell = (before.symbol == 'X' ? 'O' : 'X') - 32;
    // Pressed on the button, held down into the palette and let go on the cell: the road of a
    // person who drags to the character.
    QTimer poll;
    poll.setInterval(5);
    int ticks = 0;
    bool released = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (++ticks > 800) {
        palette->Cancel();
        return;
      }
      if (released || !palette->IsTracking() || !palette->Window().Exists()) return;
      if (const QString shot = qEnvironmentVariable("PW_SYMBOLS_SHOT"); !shot.isEmpty()) {
        QTest::qWait(100);
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
      }
      const RECT rc = palette->Items()[size_t(cell)].rect;
      const pwpalette::FrameInsets in = palette->Window().Insets();
      const QPoint at((rc.left + rc.right) / 2 + in.left, (rc.top + rc.bottom) / 2 + in.top);
      QWindow* w = palette->Window().Frame()->windowHandle();
      QTest::mouseMove(w, at);
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
      released = true;
    });
    poll.start();
    QWidget* face = button.GetWidget();
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(face->width() / 2, face->height() / 2));
    // The press reaches the button through the queue; the palette's loop runs inside it.
    for (int i = 0; i < 400 && (!released || palette->IsTracking()); ++i) QTest::qWait(5);
    poll.stop();
    EXPECT_TRUE(released) << "the palette opened";
    for (int i = 0; i < 10; ++i) QTest::qWait(5);
    chosenCode = button.GetSelection();
    EXPECT_EQ(chosenCode, cell + 32);
    EXPECT_TRUE(d.IsDlgItemEnabled(CSymbolDlg::kIdApply)) << "the choice waits for Apply or OK";
    if (const QString shot = qEnvironmentVariable("PW_SYMBOLS_DIALOG_SHOT"); !shot.isEmpty()) {
      QTest::qWait(50);
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    }
    QWidget* ok = d.GetDlgItem(CSymbolDlg::kIdOK);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdSymbols));
  EXPECT_TRUE(seen);
  Pump();
  const SymbolFormat after = ReadSymbol(line, 1);
  EXPECT_EQ(after.symbol, chosenCode);
  EXPECT_EQ(after.font, before.font) << "only the symbol changed";
  EXPECT_TRUE(doc_->CanUndo());
}

}  // namespace
