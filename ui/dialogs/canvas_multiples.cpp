/*
 * Lets the user pick how many pages a canvas spans, and hands the choice to the drawing window on
 * Apply or OK. m_pages holds the chosen block, and the spin buttons and the grid both change it
 * through TakeBlock, which calls UpdateDisplay to refresh the texts, the grid and the Apply
 * button. The grid is no control of its own: an event filter on the dialog's widget passes in the
 * mouse and paint events, and LayOutGrid fits the grid between the controls. OnInitDialog must
 * read the page size before it lays out the grid, and lay out the grid before the first
 * UpdateDisplay. The enabled Apply button doubles as the mark of a change not yet applied.
 */
#include "ui/dialogs/canvas_multiples.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "core/user_guide.h"
#include "document/pw_doc.h"
#include "platform/messages/window.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CCanvasMultiples, CDialog)

namespace {

constexpr int kGridGap = 10;  // pixels between the grid's free area and the texts around it
constexpr int kStrPaperFormat = 3664;
constexpr int kStrSheetsFormat = 3665;
constexpr int kStrUnitLabels = 3666;  // 3666 to 3670 by the units number
constexpr int kStrCellFormat = 3671;
constexpr int kStrReductionWarning = 5101;
// Indexed by the units number like the labels above, so the two must keep the same order; these
// words go into the sentence about the cell.
constexpr int kUnitWords[] = {3653, 3657, 3661, 3662, 3663};
// The margins rectangle ends its right and bottom edges one point inside the printable area.
constexpr LONG kOnePointInThousandths = 1000 / 72;

// The fallback serves only when nothing could be loaded; a string that loads empty is kept as it
// is.
QString LoadTextOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

void RegisterTemplate() {
  // Each dialog object comes through here, so a template that is already registered is left alone.
  if (FindDialogTemplate(kCanvasMultiplesTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 244;
  t.cy = 191;
  t.caption = QStringLiteral("キャンバスのサイズ");
  // No item stands for the grid. It is painted in the space between the instruction, the width
  // label and the cell text, so moving any of these three moves or resizes it.
  t.items = {
      {C::Static, kCanvasSizeInstruction, QStringLiteral("下の図のセルをクリックしてキャンバスのサイズを設定してください。"), 7,
       7, 230, 9, SS_LEFT},
      {C::Static, kCanvasSizeWidthLabel, QStringLiteral("幅(&W):"), 152, 22, 40, 9, SS_LEFT},
      {C::Edit, kCanvasSizeWidthText, QString(), 152, 32, 46, 13, WS_TABSTOP},
      {C::UpDown, kCanvasSizeWidthSpin, QString(), 198, 32, 10, 13, 0},
      {C::Static, kCanvasSizeWidthUnits, QStringLiteral("inches"), 211, 34, 30, 9, SS_LEFT},
      {C::Static, -1, QStringLiteral("高さ(&H): "), 152, 50, 40, 9, SS_LEFT},
      {C::Edit, kCanvasSizeHeightText, QString(), 152, 60, 46, 13, WS_TABSTOP},
      {C::UpDown, kCanvasSizeHeightSpin, QString(), 198, 60, 10, 13, 0},
      {C::Static, kCanvasSizeHeightUnits, QStringLiteral("inches"), 211, 62, 30, 9, SS_LEFT},
      {C::Button, -1, QStringLiteral(" 印刷 "), 148, 80, 92, 52, BS_GROUPBOX},
      {C::Static, -1, QStringLiteral("ページ :  "), 154, 91, 80, 9, SS_LEFT},
      {C::Static, kCanvasSizeSheetsText, QString(), 162, 100, 76, 9, SS_LEFT | SS_NOPREFIX},
      {C::Static, -1, QStringLiteral("用紙サイズ :  "), 154, 111, 80, 9, SS_LEFT},
      {C::Static, kCanvasSizePaperText, QString(), 162, 120, 76, 9, SS_LEFT | SS_NOPREFIX},
      {C::Static, kCanvasSizeCellText, QString(), 7, 142, 230, 18, SS_LEFT | SS_NOPREFIX},
      {C::Button, IDOK, QStringLiteral("OK"), 22, 170, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 77, 170, 50, 14, WS_TABSTOP},
      {C::Button, kCanvasSizeApply, QStringLiteral("適用(&A)"), 132, 170, 50, 14, WS_TABSTOP},
      {C::Button, kCanvasSizeHelp, QStringLiteral("ヘルプ"), 187, 170, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kCanvasMultiplesTemplate, std::move(t));
}

// QRect::right() is the last pixel inside, while a RECT ends one past it: left 7 and width 230
// give 237 here, where right() would give 236.
RECT RectOf(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The grid's presses, moves, releases and painting, handed to the dialog as its own.
class GridInput : public QObject {
 public:
  GridInput(CCanvasMultiples* dialog, QWidget* widget) : QObject(widget), dialog_(dialog), widget_(widget) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        const POINT at{p.x(), p.y()};
        if (event->type() == QEvent::MouseMove) {
          // Moves are passed on whatever button is down; the dialog drops those outside a drag.
          dialog_->OnMouseMove(at);
        } else if (mouse->button() == Qt::LeftButton) {
          if (event->type() == QEvent::MouseButtonPress) dialog_->OnLButtonDown(at);
          else dialog_->OnLButtonUp(at);
        }
        // The widget still gets the mouse event after the dialog has seen it.
        return false;
      }
      case QEvent::Paint: {
        QPainter painter(widget_);
        dialog_->OnPaint(painter);
        // True ends the paint event here, so the widget's own painting does not run over the grid.
        return true;
      }
      default: return false;
    }
  }

 private:
  CCanvasMultiples* dialog_;
  QWidget* widget_;
};

}  // namespace

// view may be null: the dialog then has no parent and no drawing window, and shows a block of one
// page.
CCanvasMultiples::CCanvasMultiples(PWChartViewWindow* view) : CDialog(kCanvasMultiplesTemplate, nullptr), m_pOwner(view) {
  RegisterTemplate();
  if (view)
    if (QWidget* widget = view->GetWidget()) SetParentWidget(widget->window());
}

void CCanvasMultiples::BuildWindow() {
  CDialog::BuildWindow();
  QWidget* widget = GetSafeWidget();
  if (!widget) return;
  // The sizes are results of the block, not input, so they can't be typed.
  for (int id : {kCanvasSizeWidthText, kCanvasSizeHeightText})
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setReadOnly(true);
  // The filter needs the widget that the base call has just built, and as its child it is deleted
  // with it.
  m_pInput = new GridInput(this, widget);
  widget->installEventFilter(m_pInput);
}

void CCanvasMultiples::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The buttons and spins must be bound before OnInitDialog sets ranges, positions and focus
  // through them.
  DDX_Control(dx, IDCANCEL, m_btnCancel);
  DDX_Control(dx, kCanvasSizeApply, m_btnApply);
  DDX_Control(dx, IDOK, m_btnOK);
  DDX_Control(dx, kCanvasSizeWidthSpin, m_spinWidth);
  DDX_Control(dx, kCanvasSizeHeightSpin, m_spinHeight);
  DDX_Text(dx, kCanvasSizeHeightText, m_strHeight);
  DDX_Text(dx, kCanvasSizeWidthText, m_strWidth);
  DDX_Text(dx, kCanvasSizeHeightUnits, m_strHeightUnits);
  DDX_Text(dx, kCanvasSizeWidthUnits, m_strWidthUnits);
  DDX_Text(dx, kCanvasSizeCellText, m_strCell);
  DDX_Text(dx, kCanvasSizePaperText, m_strPaper);
  DDX_Text(dx, kCanvasSizeSheetsText, m_strSheets);
}

QString CCanvasMultiples::CellArticle(double pageWidth) {
  const int whole = int(pageWidth);
  // The format already has the "a" in front: a width of 8.5 reads "an 8.50", a width of 10 reads
  // "a 10.00".
  return whole == 8 || whole == 11 || whole == 18 ? QStringLiteral("n ") : QStringLiteral(" ");
}

int CCanvasMultiples::SheetsNeeded(double extent, double printable) {
  // A page no wider than its margins prints on no sheet at all.
  if (!(printable > 0)) return 0;
  // With a printable length of 8, an extent of 17 gives 2.125 and so 3 sheets, while 16.04 gives
  // 2.005 and stays at 2. The hundredth is one of a sheet, not of a unit, and keeps rounding
  // errors from adding an empty sheet.
  const double x = extent / printable;
  // The cap keeps the conversion to int in range when the printable length is tiny.
  const int whole = int(std::min(x, 1.0e9));
  return double(whole) < x - 0.01 ? whole + 1 : whole;
}

BOOL CCanvasMultiples::OnInitDialog() {
  CDialog::OnInitDialog();
  // 1.
  m_pDrawingWnd = m_pOwner ? m_pOwner->GetCurrentDrawingWindow(FALSE) : nullptr;
  int units = kUnitsInches;
  if (m_pDrawingWnd) {
    m_pages = m_pDrawingWnd->GetPagesAcrossDown();
    const DrawingWndUnitsSize page = m_pDrawingWnd->GetSinglePageSize();
    m_pageWidth = page.width;
    m_pageHeight = page.height;
    // The window's page size in units is one page: the canvas is that many of them.
    const DrawingWndUnitsSize one = m_pDrawingWnd->GetPageSizeInUnits();
    // The size at opening is what UpdateDisplay compares with for its warning; nothing sets it
    // again later, an Apply included.
    m_canvasWidth = one.width * m_pages.cx;
    m_canvasHeight = one.height * m_pages.cy;
    units = m_pDrawingWnd->GetUnits();
  } else {
    // The page size stays 0 here, so the grid gets square cells and the reduction warning can't
    // come up.
    m_pages = SIZE{1, 1};
  }
  // 2.
  m_spinWidth.SetRange32(1, kGridCellsPerSide);
  m_spinHeight.SetRange32(1, kGridCellsPerSide);
  // The positions follow the ranges because an up-down control keeps its position within its
  // range.
  m_spinWidth.SetPos32(int(m_pages.cx));
  m_spinHeight.SetPos32(int(m_pages.cy));
  // 3.
  QString label;
  // Units outside 0 to 4 have no string and end up as "inches", as does a label that is missing or
  // empty.
  if (units >= 0 && units <= 4) label = pwresources::LoadStringResource(kStrUnitLabels + units).value_or(QString());
  if (label.isEmpty()) label = QStringLiteral("inches");
  m_strWidthUnits = label;
  m_strHeightUnits = label;
  QString word;
  if (units >= 0 && units <= 4) word = pwresources::LoadStringResource(kUnitWords[units]).value_or(QString());
  if (word.isEmpty()) word = label;
  // 4.
  const QString format = LoadTextOr(kStrCellFormat, "Each cell represents a%s%.2f by %.2f %s area");
  // A loaded format must take a string, two doubles and a string in this order. asprintf reads %s
  // as UTF-8 bytes, which is why the texts are converted first.
  m_strCell = QString::asprintf(format.toUtf8().constData(), CellArticle(m_pageWidth).toUtf8().constData(), m_pageWidth,
                                m_pageHeight, word.toUtf8().constData());
  // 5.
  LayOutGrid();
  // 6.
  m_bNoWarning = FALSE;
  // Needs the page size and the grid from the steps above, since it works out the chosen rectangle
  // from the cell size.
  UpdateDisplay(SIZE{1, 1});
  m_btnOK.SetFocus();
  // FALSE tells the dialog code that the focus has been set here; TRUE would let it choose the
  // first control.
  return FALSE;
}

void CCanvasMultiples::LayOutGrid() {
  const QWidget* instruction = GetDlgItem(kCanvasSizeInstruction);
  const QWidget* widthLabel = GetDlgItem(kCanvasSizeWidthLabel);
  const QWidget* cellText = GetDlgItem(kCanvasSizeCellText);
  // Both rectangles then stay empty, so OnPaint draws nothing and no press counts as inside the
  // grid.
  if (!instruction || !widthLabel || !cellText) return;
  const RECT above = RectOf(instruction->geometry());
  const RECT right = RectOf(widthLabel->geometry());
  const RECT below = RectOf(cellText->geometry());
  const RECT area{above.left + kGridGap, above.bottom + kGridGap, right.left - kGridGap, below.top - kGridGap};
  const LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  // The longer side of the page sets the scale and the cell keeps the page's shape. A page of 11
  // by 8.5 in an area 125 wide gives cells 12 wide and 12 * 8.5 / 11 = 9 high; one of 8.5 by 11 in
  // an area 110 high gives cells 11 high and 8 wide. Square pages take the second way.
  const bool wide = m_pageWidth > m_pageHeight;
  LONG cellWidth = 0, cellHeight = 0;
  if (wide) {
    cellWidth = areaWidth / kGridCellsPerSide;
    cellHeight = LONG(cellWidth * m_pageHeight / m_pageWidth);
  } else {
    cellHeight = areaHeight / kGridCellsPerSide;
    cellWidth = m_pageHeight > 0 ? LONG(cellHeight * m_pageWidth / m_pageHeight) : cellHeight;
  }
  // The cell rectangle starts at 0, so its right and bottom serve elsewhere as the cell's width
  // and height.
  m_cellRect = RECT{0, 0, cellWidth, cellHeight};
  // The grid is made of whole cells, not of the whole area; otherwise the pixels lost in the
  // divisions would put the last line off the border.
  m_gridRect = RECT{area.left, area.top, area.left + kGridCellsPerSide * cellWidth,
                    area.top + kGridCellsPerSide * cellHeight};
  if (wide) {
    // The free space in the other direction is split evenly, so the grid sits in the middle of it.
    const LONG down = (areaHeight - (m_gridRect.bottom - m_gridRect.top)) / 2;
    m_gridRect.top += down;
    m_gridRect.bottom += down;
  } else {
    const LONG across = (areaWidth - (m_gridRect.right - m_gridRect.left)) / 2;
    m_gridRect.left += across;
    m_gridRect.right += across;
  }
}

// Points off the grid count as the nearest end, so a drag can leave the grid and still give a
// valid block.
int CCanvasMultiples::CellAlong(int at, int first, int last, int cellSize) {
  if (at < first) return 1;
  if (at > last || cellSize <= 0) return kGridCellsPerSide;
  // With first 20 and cells of 12, a point at 45 is in cell 25 / 12 + 1 = 3. At last itself, 140,
  // the sum is 11, which the min brings back to 10.
  return std::min((at - first) / cellSize + 1, kGridCellsPerSide);
}

SIZE CCanvasMultiples::CellAt(POINT point) const {
  return SIZE{CellAlong(point.x, m_gridRect.left, m_gridRect.right, m_cellRect.right),
              CellAlong(point.y, m_gridRect.top, m_gridRect.bottom, m_cellRect.bottom)};
}

QRect CCanvasMultiples::ChosenRect(SIZE block) const {
  // A block always starts at the top left cell: 2 by 3 with cells of 12 by 9 is 24 by 27 pixels.
  return QRect(m_gridRect.left, m_gridRect.top, block.cx * m_cellRect.right, block.cy * m_cellRect.bottom);
}

void CCanvasMultiples::UpdateDisplay(SIZE before) {
  // 1.
  m_strWidth = QString::asprintf("%.2f", m_pages.cx * m_pageWidth);
  m_strHeight = QString::asprintf("%.2f", m_pages.cy * m_pageHeight);
  // 2.
  const int units = m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : kUnitsInches;
  CPWDoc* doc = m_pDrawingWnd ? m_pDrawingWnd->GetDocument() : nullptr;
  // Without a drawing window, or with one that has no document, the view's document supplies the
  // paper; without either, both rectangles stay zero.
  if (!doc && m_pOwner) doc = dynamic_cast<CPWDoc*>(m_pOwner->GetDocument());
  RECT paper{}, margins{};
  if (doc) {
    doc->GetPaperRect(paper);
    doc->GetMarginsRect(margins);
  }
  // The rectangle's right and bottom are the printable edges, not margins: the margins beyond
  // them are the paper left over.
  const LONG rightMargin = std::max<LONG>(0, paper.right - margins.right - kOnePointInThousandths);
  // For paper ending at 11000 and a printable edge stored as 10487, the margin is 11000 - 10487 -
  // 13 = 500. An edge at or beyond the paper's end gives 0, not a negative margin.
  const LONG bottomMargin = std::max<LONG>(0, paper.bottom - margins.bottom - kOnePointInThousandths);
  // Paper and margins are converted to the window's units because the page sizes they are divided
  // into are in those units too.
  const double paperWidth = ThousandthsToUnits(paper.right - paper.left, units);
  const double paperHeight = ThousandthsToUnits(paper.bottom - paper.top, units);
  const double marginsAcross = ThousandthsToUnits(margins.left + rightMargin, units);
  const double marginsDown = ThousandthsToUnits(margins.top + bottomMargin, units);
  // 3.
  const double printableWidth = paperWidth - marginsAcross;
  const double printableHeight = paperHeight - marginsDown;
  // 4.
  const int across = SheetsNeeded(m_pages.cx * m_pageWidth, printableWidth);
  const int down = SheetsNeeded(m_pages.cy * m_pageHeight, printableHeight);
  // 5.
  m_strSheets = LoadTextOr(kStrSheetsFormat, "%d × %d");
  // The member holds the format until this line replaces it with the finished text.
  m_strSheets = QString::asprintf(m_strSheets.toUtf8().constData(), across, down);
  const QString paperFormat = LoadTextOr(kStrPaperFormat, "%.2f × %.2f %s");
  m_strPaper = QString::asprintf(paperFormat.toUtf8().constData(), paperWidth, paperHeight,
                                 m_strWidthUnits.toUtf8().constData());
  // 6.
  UpdateData(FALSE);
  // 7.
  const QRect now = ChosenRect(m_pages), was = ChosenRect(before);
  if (now != was) {
    // Going back to the earlier block does not disable the button again; only OnApply does.
    m_btnApply.EnableWindow(TRUE);
    if (QWidget* widget = GetSafeWidget()) {
      // Both blocks start at the same corner, so the larger extent each way covers the cells that
      // turn black and those that turn white: from 5 by 2 to 3 by 4, an area of 5 by 4 is
      // repainted.
      const int right = std::max(now.left() + now.width(), was.left() + was.width());
      const int bottom = std::max(now.top() + now.height(), was.top() + was.height());
      widget->update(QRect(m_gridRect.left, m_gridRect.top, right - m_gridRect.left, bottom - m_gridRect.top));
    }
  }
  // 8.
  if (!m_bNoWarning && (m_pages.cx * m_pageWidth < m_canvasWidth || m_pages.cy * m_pageHeight < m_canvasHeight)) {
    // Either side being smaller is enough: a canvas opened at 3 by 3 warns at 5 by 2. The flag
    // stays set while the box is up, so an update during that time can't open a second one.
    m_bNoWarning = TRUE;
    CWnd* main = AfxGetMainWnd();
    pwui::MessageBox(main ? main->m_hWnd : 0,
                     LoadTextOr(kStrReductionWarning, "Reducing the canvas size may hide some elements."), QString(),
                     MB_OK | MB_ICONINFORMATION);
    m_bNoWarning = FALSE;
  }
}

// The new block must be in m_pages before UpdateDisplay runs, and the old one is passed along so
// that its cells are repainted. warn is false during a drag, where a box at each move would break
// it off.
void CCanvasMultiples::TakeBlock(SIZE block, bool warn) {
  const SIZE before = m_pages;
  m_pages = block;
  const BOOL held = m_bNoWarning;
  if (!warn) m_bNoWarning = TRUE;
  UpdateDisplay(before);
  // UpdateDisplay may have cleared the flag after a warning, so the caller's value is put back
  // here.
  m_bNoWarning = held;
}

void CCanvasMultiples::OnSpin(int id, const NMUPDOWN& change, LRESULT* result) {
  const bool width = id == kCanvasSizeWidthSpin;
  // The new value is worked out from the block, not from the control's position, so cells chosen
  // with the mouse count as the starting point.
  const int value = int(width ? m_pages.cx : m_pages.cy) + change.iDelta;
  // A result of 1 makes the control refuse the step: at 10 a delta of 1 would give 11, so block
  // and spin both stay at 10.
  if (value < 1 || value > kGridCellsPerSide) {
    *result = 1;
    return;
  }
  *result = 0;
  if (value == int(width ? m_pages.cx : m_pages.cy)) return;
  SIZE block = m_pages;
  (width ? block.cx : block.cy) = value;
  // Each spin step is a finished change, so it may warn at once.
  TakeBlock(block, true);
}

void CCanvasMultiples::OnLButtonDown(POINT point) {
  // The right and bottom edges are outside, as in any RECT.
  const bool inside = point.x >= m_gridRect.left && point.x < m_gridRect.right && point.y >= m_gridRect.top &&
                      point.y < m_gridRect.bottom;
  if (!inside) return;
  // The grab keeps moves and the release coming when the pointer leaves the dialog; without it a
  // drag could miss its end.
  if (QWidget* widget = GetSafeWidget()) widget->grabMouse();
  m_bDragging = TRUE;
  TakeBlock(CellAt(point), false);
}

void CCanvasMultiples::OnMouseMove(POINT point) {
  if (!m_bDragging) return;
  TakeBlock(CellAt(point), false);
}

void CCanvasMultiples::OnLButtonUp(POINT point) {
  if (!m_bDragging) return;
  // The mouse is let go and the drag ended before the block is taken, because that step may open
  // the warning box, which needs the mouse itself.
  if (QWidget* widget = GetSafeWidget()) widget->releaseMouse();
  m_bDragging = FALSE;
  TakeBlock(CellAt(point), true);
}

void CCanvasMultiples::OnPaint(QPainter& painter) {
  const int cellWidth = m_cellRect.right, cellHeight = m_cellRect.bottom;
  const QRect grid(m_gridRect.left, m_gridRect.top, m_gridRect.right - m_gridRect.left,
                   m_gridRect.bottom - m_gridRect.top);
  if (grid.isEmpty()) return;
  // The system's rectangle: its outline inside the right and bottom edges.
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  painter.drawRect(grid.adjusted(0, 0, -1, -1));
  for (int i = 1; i < kGridCellsPerSide; ++i) {
    const int x = grid.left() + i * cellWidth, y = grid.top() + i * cellHeight;
    painter.drawLine(x, grid.top(), x, grid.top() + grid.height() - 1);
    painter.drawLine(grid.left(), y, grid.left() + grid.width() - 1, y);
  }
  const QRect chosen = ChosenRect(m_pages);
  // The fill covers the grid lines beneath it, so the lines between the chosen cells are drawn
  // again in white; a side of one cell has none.
  painter.fillRect(chosen, Qt::black);
  painter.setPen(QPen(Qt::white, 0));
  for (int i = 1; i < m_pages.cx; ++i) {
    const int x = chosen.left() + i * cellWidth;
    painter.drawLine(x, chosen.top(), x, chosen.top() + chosen.height() - 1);
  }
  for (int i = 1; i < m_pages.cy; ++i) {
    const int y = chosen.top() + i * cellHeight;
    painter.drawLine(chosen.left(), y, chosen.left() + chosen.width() - 1, y);
  }
}

void CCanvasMultiples::OnApply() {
  if (m_pDrawingWnd) m_pDrawingWnd->SetPagesAcrossDown(int(m_pages.cx), int(m_pages.cy));
  // Disabled even without a drawing window, so a following OK does not apply a second time.
  m_btnApply.EnableWindow(FALSE);
  CPWDoc* doc = m_pDrawingWnd ? m_pDrawingWnd->GetDocument() : nullptr;
  if (!doc && m_pOwner) doc = dynamic_cast<CPWDoc*>(m_pOwner->GetDocument());
  if (doc) doc->SetModifiedFlag(TRUE);
  // A null rectangle marks the whole view for repainting, since a new page count can change all of
  // it.
  if (m_pOwner && pwmessages::IsWindow(m_pOwner->m_hWnd)) pwmessages::InvalidateRect(m_pOwner->m_hWnd, nullptr, true);
}

void CCanvasMultiples::OnOK() {
  // After an Apply with no further change the button is disabled, and OK only closes the dialog.
  if (m_btnApply.IsWindowEnabled()) OnApply();
  CDialog::OnOK();
}

BOOL CCanvasMultiples::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kCanvasSizeApply && code == BN_CLICKED) {
    OnApply();
    return TRUE;
  }
  if (id == kCanvasSizeHelp && code == BN_CLICKED) {
    OpenUserGuide(kCanvasMultiplesHelpTopic);
    return TRUE;
  }
  // The size boxes pass the focus on to OK, so no caret shows in a text that can't be edited.
  if ((id == kCanvasSizeWidthText || id == kCanvasSizeHeightText) && code == EN_SETFOCUS) {
    m_btnOK.SetFocus();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CCanvasMultiples::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  const int id = int(wParam);
  // Other notifications carry other structures, but all begin with the header, so only hdr may be
  // read until the code is known to be UDN_DELTAPOS.
  if (change && change->hdr.code == UDN_DELTAPOS && (id == kCanvasSizeWidthSpin || id == kCanvasSizeHeightSpin)) {
    OnSpin(id, *change, result);
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}
