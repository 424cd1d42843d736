#pragma once
// What the dialogs, bars, sheets and frames below the views need of a chart view and of its
// drawing windows (one page each): interfaces that the views' CPWView and CDrawingWnd implement,
// so that code below them reaches them without including them.
#include <cstdint>
#include <unordered_map>

#include <QString>

#include "document/doc_windows.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

class CBkDrawingWnd;
class CDrawingWnd;
class CPWCanvas;
class CPWDoc;
class PWChartViewWindow;
struct tagPWCanvasBag;
class QWidget;

// Display units of a drawing window.
inline constexpr int kUnitsInches = 0;
inline constexpr int kUnitsCentimetres = 1;
inline constexpr int kUnitsPoints = 2;
inline constexpr int kUnitsPicas = 3;
inline constexpr int kUnitsCiceros = 4;

// A length in thousandths of an inch in display units (through internal units: value / 1000 x
// 18432, then the unit's divisor); 0 for another unit.
inline double ThousandthsToUnits(double value, int units) {
  constexpr double kDivisors[] = {18432.0, 7257.0, 256.0, 3072.0, 3273.5};
  if (units < kUnitsInches || units > kUnitsCiceros) return 0;
  return value / 1000.0 * 18432.0 / kDivisors[units];
}

// The canvas paint switch: while it is off the drawing windows' paint does not let the canvas
// draw.
bool GetCanvasPaintSwitch();
bool SetCanvasPaintSwitch(bool on);  // the switch before

// A size in display units.
struct DrawingWndUnitsSize {
  double width = 0;
  double height = 0;
};

// A drawing window: the child window of a chart view that shows one canvas.
class PWDrawingWindow : public CWnd {
 public:
  virtual CPWCanvas* GetCanvas() const = 0;
  virtual QWidget* GetWidget() const = 0;
  virtual CPWDoc* GetDocument() const = 0;
  virtual BOOL IsWindow() const = 0;
  // The chart view whose client the window lives in, or null.
  virtual PWChartViewWindow* GetParentChartView() const = 0;
  virtual BOOL IsChartSelected() = 0;
  // The page size in thousandths of an inch, and the pages across (cx) and down (cy).
  virtual SIZE GetPageSize() const = 0;
  virtual SIZE GetPagesAcrossDown() const = 0;
  // Both 1 to 10: the pages in force after it.
  virtual SIZE SetPagesAcrossDown(int across, int down) = 0;
  virtual DrawingWndUnitsSize GetPageSizeInUnits() = 0;
  virtual DrawingWndUnitsSize GetSinglePageSize() const = 0;
  virtual int GetUnits() const = 0;
  // Lengths between 1/256 point and the window's unit.
  virtual double ToUserUnits(double internal) const = 0;
  virtual double FromUserUnits(double length) const = 0;
  // The current chart's data suffices for a chart of that type.
  virtual int32_t HasEnoughData(int32_t type) = 0;
  virtual int32_t FillAxisMenu(int32_t a, void* menu) = 0;
  // The series of the current chart: their number and the name of series n from 1.
  virtual int32_t GetSeriesCount() = 0;
  virtual int32_t GetSeriesName(int32_t series, char16_t* buffer, int32_t length) = 0;
  virtual int32_t GetChartStyle(void* record) = 0;
  virtual int32_t SetChartStyle(const void* record) = 0;
  // The legend dialog's end, with the chart rebuilt (regenerate) or the tool tracking cleared.
  virtual int32_t EndLegendEdit(const void* legend, BOOL regenerate) = 0;
  // The 1588-byte axis title block for the chart about to be made; 0 without a canvas.
  virtual int32_t SetPendingAxisTitles(const void* block) = 0;
  // The selected chart's note in the notes dialog; 1 when OK stored it.
  virtual int32_t OnChartNotes() = 0;
};

// A chart view: the document's view that holds its pages' drawing windows.
class PWChartViewWindow : public PWDocViewWindow {
 public:
  virtual QWidget* GetWidget() const = 0;
  virtual BOOL IsWindow() const = 0;
  // Unless listOnly, the background window while backgrounds are edited; else the window of the
  // current page (null past the list).
  virtual PWDrawingWindow* GetCurrentDrawingWindow(BOOL listOnly = FALSE) = 0;
  virtual PWDrawingWindow* GetDrawingWindowAt(int index) = 0;
  virtual void SetCurrentCanvas(short index) = 0;
  // The list of drawing windows: its length, a bag of it and the bag's window; null past the list.
  virtual int GetListLength() const = 0;
  virtual tagPWCanvasBag* GetCanvasBag(int index) const = 0;
  virtual PWDrawingWindow* GetListWindow(int index) const = 0;
  // The current drawing window's display units (inches without one).
  virtual int GetCurrentUnits() = 0;
  // The DocRecord of the current canvas's window record; null without a current canvas.
  virtual Handle GetCurrentCanvasDocRecord() = 0;
  // The background drawing window, null when it was not made.
  virtual CBkDrawingWnd* GetBackgroundWnd() const = 0;
  // The main frame's bars context menu at a screen point.
  virtual void ShowBarsContextMenu(int x, int y) = 0;
  virtual BOOL OpenAxisTitles(int chartType) = 0;
  virtual void ReportChartError(short code) = 0;
  // The chart gallery in that mode (1: for the current chart).
  virtual void OpenChartGallery(int mode) = 0;
  // Every page zoomed from oldPercent to newPercent, the visible part of the page kept in place.
  virtual int ApplyZoomChange(int newPercent, int oldPercent) = 0;
};

// One drawing window of a chart view's list, which the view owns.
struct tagPWCanvasBag {
  CDrawingWnd* window = nullptr;  // owned
  QString name;                   // empty until named
  int32_t top = 0;                // always 0: one canvas is shown at a time
  int32_t pageId = 0;             // the page number of the canvas in the document record
};

// The live chart views by their client window; the views enter and leave it themselves.
std::unordered_map<HWND, PWChartViewWindow*>& ChartViews();
// The chart view whose client window is hwnd; null when it is none or no longer a window.
PWChartViewWindow* ChartViewFromHandle(HWND hwnd);
