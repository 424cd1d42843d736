// The pop-up palettes of the object property sheet in the started program, the sheet run as the
// program runs it (its own modal loop), worked with real clicks and keys: each way a pop-up
// closes leaves no loop behind, and the keys a person presses after reach the program at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QPointer>
#include <QWindow>

#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "objects/object_attributes.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/window_steps.h"
#include "ui/format/line_width_palette.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/format/palette_window.h"

namespace {

constexpr UINT kObjectProperties = 33034;  // 書式 › オブジェクトプロパティの設定

class PopupLoopsLiveTest : public pwtest::StartedProgramMenus {
 public:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    // The sheet runs its own loop; every other dialog is cancelled.
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
      sheet_ = static_cast<CObjEditSheet*>(r.dialog);
      sheetWidget_ = sheet_->GetDialogWidget();
      return std::nullopt;
    };
  }
  // The sheet is gone once its loop has ended: its widget says whether it is still there.
  bool SheetShown() const { return sheetWidget_ && sheetWidget_->isVisible(); }
  void ClickTab(int index) {
    QTabBar* bar = sheet_->GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  CLineWidthButton& Width() { return sheet_->m_linesPage.WidthButton(); }
  bool Tracking() { return sheetWidget_ && Width().Palette().IsTracking(); }
  // The palette window's point of a cell's middle.
  QPoint CellPoint(int index) {
    const RECT r = Width().Palette().Items()[size_t(index)].rect;
    const pwpalette::FrameInsets in = Width().Palette().Window().Insets();
    return QPoint((r.left + r.right) / 2 + in.left, (r.top + r.bottom) / 2 + in.top);
  }
  QWindow* PaletteWindow() { return Width().Palette().Window().Frame()->windowHandle(); }
  void Shoot(const char* name) {
    const QByteArray shots = qgetenv("PW_POPUP_SHOTS");
    if (shots.isEmpty()) return;
    QTest::qWait(300);  // for the screenshot a person looks at; nothing reads the state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
  }
  // The sheet opened from the menu, its lines page shown and the width picker pressed open; the
  // steps of close run once the pop-up is open, then the sheet is left with OK. Blocks until the
  // sheet's loop has ended; what the steps saw is in seen.
  void OpenWidthPicker(const std::function<void()>& close, bool thenOk = true) {
    steps_.Then([this] { return SheetShown(); }, [this] { ClickTab(1); }, "the sheet shown")
        .Then([this] {
          // The press opens the pop-up and its loop: the next steps run inside it.
          QWidget* face = Width().GetWidget();
          QTest::mousePress(face, Qt::LeftButton, {}, face->rect().center());
        }, "the lines page")
        .Then([this] { return Tracking(); }, [this, &close] {
          QWidget* face = Width().GetWidget();
          QTest::mouseRelease(face, Qt::LeftButton, {}, face->rect().center());
          Shoot("popup-open.png");
          close();
        }, "the pop-up open")
        .Then([this] { return !Tracking(); }, [this, thenOk] {
          trackingEnded_ = true;
          Shoot("popup-closed.png");
          if (!thenOk) return;
          ClickTab(2);
          steps_.Then([this] { QTest::mouseClick(sheet_->GetButton(IDOK), Qt::LeftButton); }, "the shadows page");
        }, "the pop-up closed");
    ASSERT_TRUE(Choose(QStringLiteral("書式"), kObjectProperties));
    pwtest::PumpUntil([this] { return steps_.Done(); });
    EXPECT_EQ(steps_.Failed(), "");
    EXPECT_TRUE(trackingEnded_);
  }
  ObjectAttributes Defaults() {
    ObjectAttributes a{};
    TextStyle style{};
    Wnd()->GetDefaultObjectAttributes(&a, &style);
    return a;
  }

  CObjEditSheet* sheet_ = nullptr;
  QPointer<QWidget> sheetWidget_;
  pwtest::WindowSteps steps_;
  bool trackingEnded_ = false;
};

// Each way out of the width picker: a click on a cell chooses and closes it; a click on another
// tab, Escape and a shortcut close it without a choice. After each the sheet's OK ends its loop,
// no loop is left and a key reaches the program at once.
TEST_F(PopupLoopsLiveTest, EachWayOutOfTheWidthPickerClosesItAndLeavesNoLoop) {
  ASSERT_TRUE(StartWithSample());
  const int32_t before = Defaults().lineWidth;
  struct Case {
    const char* name;
    std::function<void(PopupLoopsLiveTest&)> close;
    bool chooses;
  } cases[] = {
      {"a click on 4 points",
       [](PopupLoopsLiveTest& t) {
         QTest::mousePress(t.PaletteWindow(), Qt::LeftButton, {}, t.CellPoint(6));
         QTest::mouseRelease(t.PaletteWindow(), Qt::LeftButton, {}, t.CellPoint(6));
       },
       true},
      {"a click on the shadows tab",
       [](PopupLoopsLiveTest& t) { t.ClickTab(2); },
       false},
      {"Escape", [](PopupLoopsLiveTest& t) { QTest::keyClick(t.sheet_->GetDialogWidget(), Qt::Key_Escape); }, false},
      {"Ctrl+S", [](PopupLoopsLiveTest& t) { QTest::keyClick(t.sheet_->GetDialogWidget(), Qt::Key_S, Qt::ControlModifier); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_ = nullptr;
    trackingEnded_ = false;
    OpenWidthPicker([&] { c.close(*this); });
    pwtest::PumpUntil([this] { return !SheetShown(); });
    EXPECT_FALSE(SheetShown()) << "OK ended the sheet's loop";
    EXPECT_EQ(pwtest::LeftOver(), "");
    const int32_t width = Defaults().lineWidth;
    if (c.chooses)
      EXPECT_EQ(width, 4 * 256) << "4 points, kept by OK";
    else
      EXPECT_EQ(width, before);
    if (c.chooses) {
      // The next cases start from the chosen width.
      ObjectAttributes a{};
      TextStyle style{};
      Wnd()->GetDefaultObjectAttributes(&a, &style);
      a.lineWidth = before;
      Wnd()->SetDefaultObjectAttributes(&a, &style);
    }
  }
  EXPECT_FALSE(doc_->IsModified()) << "the new objects' properties are no change of the document";
}

// The sheet closed under an open pop-up (its owner gone): the pop-up closes with it and the loops
// of both end.
TEST_F(PopupLoopsLiveTest, ThePickerClosesWithTheSheetThatOwnsIt) {
  ASSERT_TRUE(StartWithSample());
  OpenWidthPicker([this] { sheetWidget_->hide(); }, false);
  pwtest::PumpUntil([this] { return !SheetShown(); });
  EXPECT_FALSE(SheetShown());
  EXPECT_EQ(pwtest::LeftOver(), "");
}

}  // namespace

namespace {

// The cell format dialog, opened from the data menu and cancelled, stays closed through later
// clicks on the sheet and through the data window shown again (as an import shows it).
TEST_F(PopupLoopsLiveTest, ACancelledCellFormatDialogStaysClosed) {
  ASSERT_TRUE(StartWithSample());
  child_->ShowDataWindow(TRUE);
  pwtest::PumpUntil([this] {
    DataWind* d = child_->GetDataWindow();
    PWGridCtl* g = d ? d->GetGridCtl() : nullptr;
    return g && g->m_CUGGrid && g->m_CUGGrid->GetWidget() && g->m_CUGGrid->GetWidget()->isVisible();
  });
  DataWind* data = child_->GetDataWindow();
  ASSERT_NE(data, nullptr);
  PWGridCtl* grid = data->GetGridCtl();
  ASSERT_TRUE(grid && grid->m_CUGGrid && grid->m_CUGGrid->GetWidget());
  QWidget* area = grid->m_CUGGrid->GetWidget();
  auto clickCell = [&](int col, int32_t row) {
    RECT cell{};
    grid->GetCellRect(col, row, &cell);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    // The click arrives at once; what it posted run, for the checks that it brings no dialog back.
    Settle();
  };
  clickCell(1, 1);
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_CELL_FORMAT));
  CDlgCellProps* dialog = grid->GetFormatDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsVisible());
  QWidget* widget = dialog->GetSafeWidget();
  QAbstractButton* cancel = nullptr;
  for (QAbstractButton* b : widget->findChildren<QAbstractButton*>())
    if (b->text().startsWith(QStringLiteral("キャンセル"))) cancel = b;
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  pwtest::PumpUntil([dialog] { return !dialog->IsVisible(); });
  EXPECT_FALSE(dialog->IsVisible());
  clickCell(2, 3);
  EXPECT_FALSE(dialog->IsVisible()) << "a click on a cell";
  child_->ShowDataWindow(TRUE);
  Settle();  // the window is shown already: what is posted run, for the check that the dialog stays away
  EXPECT_FALSE(dialog->IsVisible()) << "the data window shown again";
  Shoot("cell-format-closed.png");
  clickCell(1, 2);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(pwtest::LeftOver(), "");
  // Hidden with the data window while open, it comes back with it.
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_CELL_FORMAT));
  EXPECT_TRUE(dialog->IsVisible());
  child_->ShowDataWindow(FALSE);
  pwtest::PumpUntil([dialog] { return !dialog->IsVisible(); });
  EXPECT_FALSE(dialog->IsVisible());
  child_->ShowDataWindow(TRUE);
  pwtest::PumpUntil([dialog] { return dialog->IsVisible(); });
  EXPECT_TRUE(dialog->IsVisible());
}

}  // namespace
