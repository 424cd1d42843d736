// The canvas size dialog in the program started as pw7 starts: opened from the Insert menu, the
// block of pages chosen with the spin arrows or by dragging over the grid, applied to the canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/pw_app.h"
#include "core/commands.h"
#include "core/current_records.h"
#include "core/user_guide.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/canvas_multiples.h"
#include "views/drawing_wnd.h"

namespace {

const QString kInsert = QStringLiteral("挿入");
constexpr UINT kCmdCanvasSize = 32958;
const std::string kReductionWarning =
    "キャンバスサイズを小さくすると、ドキュメント上にあるオブジェクト要素の一部が隠れてしまう可能性があります。";

class CanvasSizeLive : public pwtest::StartedProgramMenus {
 protected:
  // The window record's pages across and down, as the canvas keeps them.
  SIZE RecordPages() {
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()));
    return w ? SIZE{w->pagesAcross, w->pagesDown} : SIZE{0, 0};
  }
  // Runs the dialog from the Insert menu with the steps, which get the made dialog.
  bool Run(const std::function<void(CCanvasMultiples*)>& steps) {
    bool reached = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CCanvasMultiples")) return IDCANCEL;
      reached = true;
      steps(static_cast<CCanvasMultiples*>(r.dialog));
      return IDCANCEL;
    };
    const bool chosen = Choose(kInsert, kCmdCanvasSize);
    modal_ = nullptr;
    return chosen && reached;
  }
  static QString Text(CCanvasMultiples* d, int id) {
    QWidget* w = d->GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return QStringLiteral("<none>");
  }
  static void Click(CCanvasMultiples* d, int id) {
    if (auto* b = qobject_cast<QPushButton*>(d->GetDlgItem(id))) QTest::mouseClick(b, Qt::LeftButton);
  }
  // One press on the spin's upper (up) or lower (down) arrow.
  static void Spin(CCanvasMultiples* d, int id, bool up) {
    QWidget* spin = d->GetDlgItem(id);
    ASSERT_TRUE(spin);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, up ? 2 : spin->height() - 3));
  }
  // The centre of a cell (column, row from 1) of the dialog's grid.
  static QPoint CellCentre(CCanvasMultiples* d, int column, int row) {
    const RECT& g = d->GetGridRect();
    const RECT& c = d->GetCellRect();
    return QPoint(g.left + (column - 1) * c.right + c.right / 2, g.top + (row - 1) * c.bottom + c.bottom / 2);
  }
  static void SaveShot(CCanvasMultiples* d, const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) d->GetSafeWidget()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
};

// The spin arrows choose 3 by 2 pages of the sample's letter page, shown in its centimetres; Apply gives the canvas window
// and its record that block and marks the document modified; OK after it applies nothing again.
TEST_F(CanvasSizeLive, SpinArrowsAndApplyResizeTheCanvasAndMarkTheDocument) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_EQ(Wnd()->GetUnits(), kUnitsCentimetres);
  const SIZE start = Wnd()->GetPagesAcrossDown();
  ASSERT_EQ(start.cx, 1);
  ASSERT_EQ(start.cy, 1);
  const SIZE pixelsBefore = Wnd()->GetPagePixelSize();
  doc_->SetModifiedFlag(FALSE);

  QString cell, units, width, height, sheets, paper;
  BOOL applyAfter = TRUE, modifiedAfterApply = FALSE, modifiedAfterOk = TRUE;
  SIZE appliedPages{}, recordAfterApply{};
  ASSERT_TRUE(Run([&](CCanvasMultiples* d) {
    cell = Text(d, kCanvasSizeCellText);
    units = Text(d, kCanvasSizeWidthUnits);
    EXPECT_EQ(Text(d, kCanvasSizeHeightUnits), units);
    Spin(d, kCanvasSizeWidthSpin, true);
    Spin(d, kCanvasSizeWidthSpin, true);
    Spin(d, kCanvasSizeHeightSpin, true);
    width = Text(d, kCanvasSizeWidthText);
    height = Text(d, kCanvasSizeHeightText);
    sheets = Text(d, kCanvasSizeSheetsText);
    paper = Text(d, kCanvasSizePaperText);
    SaveShot(d, "canvas_size_3x2.png");
    // The painted grid: the chosen cells black, the others white.
    const QImage shot = d->GetSafeWidget()->grab().toImage();
    EXPECT_EQ(qGray(shot.pixel(CellCentre(d, 3, 2))), 0);
    EXPECT_EQ(qGray(shot.pixel(CellCentre(d, 4, 2))), 255);
    EXPECT_EQ(qGray(shot.pixel(CellCentre(d, 3, 3))), 255);
    Click(d, kCanvasSizeApply);
    appliedPages = Wnd()->GetPagesAcrossDown();
    recordAfterApply = RecordPages();
    applyAfter = d->GetDlgItem(kCanvasSizeApply)->isEnabled();
    modifiedAfterApply = doc_->IsModified();
    doc_->SetModifiedFlag(FALSE);
    Click(d, IDOK);
    modifiedAfterOk = doc_->IsModified();
  }));
  EXPECT_EQ(units, QStringLiteral("センチ"));
  EXPECT_EQ(cell, QStringLiteral("1つのセルが、 21.59 × 27.94 センチ を示します。"));
  EXPECT_EQ(width, QStringLiteral("64.77"));
  EXPECT_EQ(height, QStringLiteral("55.88"));
  // The sample's margins are 0.18 inch on every side: 8.14 by 10.64 inches print on a sheet.
  EXPECT_EQ(sheets, QStringLiteral("4 × 3"));
  EXPECT_EQ(paper, QStringLiteral("21.59 × 27.94 センチ"));
  EXPECT_EQ(appliedPages.cx, 3);
  EXPECT_EQ(appliedPages.cy, 2);
  EXPECT_EQ(recordAfterApply.cx, 3);
  EXPECT_EQ(recordAfterApply.cy, 2);
  EXPECT_FALSE(applyAfter);
  EXPECT_TRUE(modifiedAfterApply);
  EXPECT_FALSE(modifiedAfterOk) << "OK after Apply applied again";
  const RECT at = Wnd()->GetWindowRectInParent();
  EXPECT_EQ(at.right - at.left, 3 * pixelsBefore.cx + kDrawingWndShadow);
  EXPECT_EQ(at.bottom - at.top, 2 * pixelsBefore.cy + kDrawingWndShadow);
  EXPECT_TRUE(boxes_.empty()) << "growing never warns";
}

// The arrows stop at 1 and 10: a press beyond them changes nothing. Help opens topic 366, and
// the focus never stays in the read-only texts.
TEST_F(CanvasSizeLive, SpinArrowsStopAtOneAndTenAndTheTextsPassTheFocusOn) {
  ASSERT_TRUE(StartWithSample());
  int topic = 0;
  auto old = SetUserGuideOpener([&](int t) { topic = t; });
  SIZE low{}, high{};
  bool focusOnOk = false;
  ASSERT_TRUE(Run([&](CCanvasMultiples* d) {
    Spin(d, kCanvasSizeHeightSpin, false);
    low = d->GetBlock();
    for (int i = 0; i < 11; ++i) Spin(d, kCanvasSizeWidthSpin, true);
    high = d->GetBlock();
    EXPECT_EQ(Text(d, kCanvasSizeWidthText), QStringLiteral("215.89"));
    d->GetDlgItem(kCanvasSizeWidthText)->setFocus();
    // The focus the text's check moves on to OK, once its events ran.
    pwtest::WaitUntil([d] { return QApplication::focusWidget() == d->GetDlgItem(IDOK); });
    focusOnOk = QApplication::focusWidget() == d->GetDlgItem(IDOK);
    Click(d, kCanvasSizeHelp);
    Click(d, IDCANCEL);
  }));
  SetUserGuideOpener(old);
  EXPECT_EQ(low.cy, 1);
  EXPECT_EQ(high.cx, 10);
  EXPECT_TRUE(focusOnOk);
  EXPECT_EQ(topic, kCanvasMultiplesHelpTopic);
  EXPECT_EQ(Wnd()->GetPagesAcrossDown().cx, 1) << "Cancel applies nothing";
}

// From a 3 by 3 canvas, dragging to the first cell warns once, at the release, and only then; a
// release on the grid's right edge chooses ten columns. Cancel leaves the canvas as it was.
TEST_F(CanvasSizeLive, DraggingChoosesTheBlockAndWarnsOnceAtTheRelease) {
  ASSERT_TRUE(StartWithSample());
  const SIZE grown = Wnd()->SetPagesAcrossDown(3, 3);
  ASSERT_EQ(grown.cx, 3);
  ASSERT_EQ(grown.cy, 3);
  Settle();
  boxes_.clear();
  SIZE opened{}, dragged{}, released{}, edge{};
  size_t boxesWhileDragging = 99, boxesAtRelease = 0;
  ASSERT_TRUE(Run([&](CCanvasMultiples* d) {
    opened = d->GetBlock();
    QWidget* w = d->GetSafeWidget();
    QTest::mousePress(w, Qt::LeftButton, {}, CellCentre(d, 3, 3));
    QTest::mouseMove(w, CellCentre(d, 2, 2));
    QTest::mouseMove(w, CellCentre(d, 1, 1));
    dragged = d->GetBlock();
    boxesWhileDragging = boxes_.size();
    QTest::mouseRelease(w, Qt::LeftButton, {}, CellCentre(d, 1, 1));
    released = d->GetBlock();
    boxesAtRelease = boxes_.size();
    SaveShot(d, "canvas_size_1x1.png");
    const RECT& g = d->GetGridRect();
    QTest::mousePress(w, Qt::LeftButton, {}, CellCentre(d, 1, 1));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(g.right, g.top + 2));
    edge = d->GetBlock();
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(opened.cx, 3);
  EXPECT_EQ(opened.cy, 3);
  EXPECT_EQ(dragged.cx, 1);
  EXPECT_EQ(dragged.cy, 1);
  EXPECT_EQ(boxesWhileDragging, 0u);
  EXPECT_EQ(released.cx, 1);
  ASSERT_EQ(boxesAtRelease, 1u);
  EXPECT_EQ(boxes_.front(), kReductionWarning);
  EXPECT_EQ(edge.cx, 10);
  EXPECT_EQ(edge.cy, 1);
  EXPECT_EQ(Wnd()->GetPagesAcrossDown().cx, 3) << "Cancel applies nothing";
  EXPECT_EQ(RecordPages().cy, 3);
}

// The grid is ten cells of the page's shape: a tall page fills the free area's height and is
// centred across, a wide page fills its width and is centred down. A 10 cm square page in
// centimetres gets no "n" and shows 10.00.
TEST_F(CanvasSizeLive, TheGridTakesThePagesShapeCentredInTheFreeArea) {
  struct Case {
    int units;
    LONG width, height;  // thousandths of an inch
    bool wide;
    const char* cell;
  };
  const Case cases[] = {
      {kUnitsInches, 8500, 11000, false, "1つのセルが、n 8.50 × 11.00 インチ を示します。"},
      {kUnitsInches, 11000, 8500, true, "1つのセルが、n 11.00 × 8.50 インチ を示します。"},
      {kUnitsCentimetres, 3937, 3937, false, "1つのセルが、 10.00 × 10.00 センチ を示します。"},
  };
  ASSERT_TRUE(StartWithSample());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Wnd()->SetUnits(c.units, FALSE);
    Wnd()->SetPageSize(c.width, c.height, FALSE);
    Settle();
    RECT grid{}, cellRect{};
    QRect area;
    QString cell, units;
    ASSERT_TRUE(Run([&](CCanvasMultiples* d) {
      grid = d->GetGridRect();
      cellRect = d->GetCellRect();
      const QRect above = d->GetDlgItem(kCanvasSizeInstruction)->geometry();
      const QRect right = d->GetDlgItem(kCanvasSizeWidthLabel)->geometry();
      const QRect below = d->GetDlgItem(kCanvasSizeCellText)->geometry();
      area = QRect(QPoint(above.left() + 10, above.top() + above.height() + 10),
                   QPoint(right.left() - 10 - 1, below.top() - 10 - 1));
      cell = Text(d, kCanvasSizeCellText);
      units = Text(d, kCanvasSizeWidthUnits);
      SaveShot(d, c.wide ? "canvas_size_wide.png" : "canvas_size_tall.png");
      Click(d, IDCANCEL);
    }));
    EXPECT_EQ(cell, QString::fromUtf8(c.cell));
    const int gridWidth = grid.right - grid.left, gridHeight = grid.bottom - grid.top;
    EXPECT_EQ(gridWidth, 10 * cellRect.right);
    EXPECT_EQ(gridHeight, 10 * cellRect.bottom);
    if (c.wide) {
      EXPECT_EQ(cellRect.right, area.width() / 10);
      EXPECT_EQ(cellRect.bottom, cellRect.right * c.height / c.width);
      EXPECT_EQ(grid.left, area.left());
      EXPECT_EQ(grid.top - area.top(), (area.height() - gridHeight) / 2);
    } else {
      EXPECT_EQ(cellRect.bottom, area.height() / 10);
      EXPECT_EQ(grid.top, area.top());
      EXPECT_EQ(grid.left - area.left(), (area.width() - gridWidth) / 2);
    }
  }
}

// Sheets of the printable length: the whole part, one more only past a hundredth.
TEST(CanvasSizeSheets, WholeSheetsAndOneMoreBeyondAHundredth) {
  struct Case {
    double extent, printable;
    int sheets;
  };
  const Case cases[] = {{2.0, 1.0, 2}, {2.005, 1.0, 2}, {2.02, 1.0, 3}, {15.0, 7.5, 2},
                        {8.5, 7.5, 2},  {0.5, 1.0, 1},   {3.0, 0.0, 0}, {3.0, -1.0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CCanvasMultiples::SheetsNeeded(c.extent, c.printable), c.sheets) << c.extent << " / " << c.printable;
}

TEST(CanvasSizeSheets, ArticleOfTheCellWidth) {
  for (double w : {8.0, 8.5, 11.0, 11.99, 18.0}) EXPECT_EQ(CCanvasMultiples::CellArticle(w), QStringLiteral("n ")) << w;
  for (double w : {7.99, 9.0, 10.0, 21.59, 0.0}) EXPECT_EQ(CCanvasMultiples::CellArticle(w), QStringLiteral(" ")) << w;
}

}  // namespace

namespace {

// A canvas made two pages wide, saved with the file menu and opened again, comes back two pages
// wide, and unchanged.
TEST_F(CanvasSizeLive, AWiderCanvasIsSavedAndReadBack) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(Run([&](CCanvasMultiples* d) {
    Spin(d, kCanvasSizeWidthSpin, true);
    Click(d, IDOK);
  }));
  Settle();
  pwtest::PumpUntil([&] { return (Wnd()->GetPagesAcrossDown().cx) == (2) && (doc_->IsModified()); });
  ASSERT_EQ(Wnd()->GetPagesAcrossDown().cx, 2);
  ASSERT_TRUE(doc_->IsModified());
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_SAVE));
  Settle();
  pwtest::PumpUntil([&] { return !(doc_->IsModified()); });
  EXPECT_FALSE(doc_->IsModified());
  const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
  pwtest::ExitProgram(app_);
  SetCurrentDocRecord(nullptr);
  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance2")), path));
  Settle();
  doc_ = pwtest::FirstProgramDocument(*app_);
  ASSERT_NE(doc_, nullptr);
  child_ = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
  ASSERT_TRUE(view_ && Wnd());
  EXPECT_EQ(Wnd()->GetPagesAcrossDown().cx, 2);
  EXPECT_EQ(Wnd()->GetPagesAcrossDown().cy, 1);
  EXPECT_EQ(RecordPages().cx, 2);
  EXPECT_FALSE(doc_->IsModified());
  if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty())
    Main()->GetMainWindow()->grab().save(QString::fromUtf8(folder + "/canvas_reopened_2x1.png"));
}

}  // namespace
