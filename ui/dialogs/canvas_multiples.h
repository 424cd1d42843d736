#pragma once
// The canvas size dialog: the pages across and down of the view's current canvas, chosen with the
// two spin buttons or by clicking and dragging over a 10 by 10 grid of page cells, with the canvas
// size, one cell's size, the printer sheets it takes and the paper size shown beside. Nothing
// changes until Apply or OK hands the block to the drawing window.
#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/types.h"

class QPainter;
class QObject;
class PWDrawingWindow;
class PWChartViewWindow;

inline constexpr UINT kCanvasMultiplesTemplate = 366;
inline constexpr int kCanvasMultiplesHelpTopic = 366;
inline constexpr int kCanvasSizeInstruction = 2537;
inline constexpr int kCanvasSizeWidthLabel = 2538;
inline constexpr int kCanvasSizeWidthText = 914;
inline constexpr int kCanvasSizeWidthSpin = 916;
inline constexpr int kCanvasSizeWidthUnits = 918;
inline constexpr int kCanvasSizeHeightText = 920;
inline constexpr int kCanvasSizeHeightSpin = 922;
inline constexpr int kCanvasSizeHeightUnits = 924;
inline constexpr int kCanvasSizeCellText = 683;
inline constexpr int kCanvasSizeSheetsText = 2535;
inline constexpr int kCanvasSizePaperText = 2536;
inline constexpr int kCanvasSizeApply = 133;
inline constexpr int kCanvasSizeHelp = 149;
inline constexpr int kGridCellsPerSide = 10;

class CCanvasMultiples : public CDialog {
 public:
  DECLARE_DYNAMIC(CCanvasMultiples)
  explicit CCanvasMultiples(PWChartViewWindow* view);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The texts and the display from the block; before is the block the change left (1 by 1 when
  // there was none).
  void UpdateDisplay(SIZE before = SIZE{1, 1});
  // The cell (column, row, each 1 to 10) under a client point.
  SIZE CellAt(POINT point) const;
  void OnApply();
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp(POINT point);
  void OnPaint(QPainter& painter);

  // Sheets of printable length that extent takes: the whole part, and one more for a rest of more
  // than a hundredth; 0 without a printable length.
  static int SheetsNeeded(double extent, double printable);
  // The article before the cell's width: "n " for widths of 8, 11 and 18 whole units, else " ".
  static QString CellArticle(double pageWidth);

  SIZE GetBlock() const { return m_pages; }
  const RECT& GetGridRect() const { return m_gridRect; }
  const RECT& GetCellRect() const { return m_cellRect; }
  BOOL IsDragging() const { return m_bDragging; }
  PWDrawingWindow* GetDrawingWnd() const { return m_pDrawingWnd; }
  const QString& GetCellText() const { return m_strCell; }
  const QString& GetSheetsText() const { return m_strSheets; }
  const QString& GetPaperText() const { return m_strPaper; }
  const QString& GetWidthText() const { return m_strWidth; }
  const QString& GetHeightText() const { return m_strHeight; }
  const QString& GetUnitsText() const { return m_strWidthUnits; }

 protected:
  void BuildWindow() override;

 private:
  // Column or row of a coordinate along one side of the grid.
  static int CellAlong(int at, int first, int last, int cellSize);
  void TakeBlock(SIZE block, bool warn);
  void LayOutGrid();
  QRect ChosenRect(SIZE block) const;
  void OnSpin(int id, const NMUPDOWN& change, LRESULT* result);

  CButton m_btnCancel;
  CButton m_btnApply;
  CButton m_btnOK;
  CSpinButtonCtrl m_spinWidth;
  CSpinButtonCtrl m_spinHeight;
  QString m_strHeight;
  QString m_strWidth;
  QString m_strHeightUnits;
  QString m_strWidthUnits;
  QString m_strCell;
  QString m_strPaper;
  QString m_strSheets;
  PWChartViewWindow* m_pOwner;
  PWDrawingWindow* m_pDrawingWnd = nullptr;
  SIZE m_pages{0, 0};
  double m_pageWidth = 0.0, m_pageHeight = 0.0;
  double m_canvasWidth = 0.0, m_canvasHeight = 0.0;
  RECT m_gridRect{};
  RECT m_cellRect{};
  BOOL m_bDragging = FALSE;
  BOOL m_bNoWarning = FALSE;
  QObject* m_pInput = nullptr;  // the grid's mouse and paint filter, owned by the dialog's widget
};
