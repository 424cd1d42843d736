#pragma once
// The print strategies: the object that carries out one print job of a document view. The view
// makes one after its print dialog, starts it before the first page, has it print every page
// (also in preview) and ends and deletes it. A canvas job tiles each chosen canvas over as many
// pages as its area needs; every page gets the document's header or footer, and in preview a
// dotted frame of the margins.
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CDC;
class CPrintInfo;
class CPWCanvas;
class CPWDoc;
class CPWView;
class DataWind;
struct WindowRecord;

// The process-wide printing flag the canvases read while they draw: set around every printed
// tile.
void SetCanvasPrinting(bool printing);
bool IsCanvasPrinting();

// The document's paper and its four margins (each a width), in thousandths of an inch,
// orientation applied; empty without a document record.
void GetDocumentPageRects(CPWDoc* doc, RECT* paper, RECT* margins);

// The header/footer record's flags.
inline constexpr uint32_t kHFPageNumberPlain = 0x1;    // "%d"
inline constexpr uint32_t kHFPageNumberPages = 0x2;    // "%d ページ"
inline constexpr uint32_t kHFPageNumberPg = 0x4;       // "Pg %d"
inline constexpr uint32_t kHFPageNumberOfCount = 0x8;  // "%d / %d ページ"
inline constexpr uint32_t kHFNoPageNumber = 0x10;
inline constexpr uint32_t kHFPageNumberLast = 0x20;
inline constexpr uint32_t kHFOnFirstPage = 0x40;
inline constexpr uint32_t kHFFileTitle = 0x100;
inline constexpr uint32_t kHFFilePath = 0x200;
inline constexpr uint32_t kHFNoFile = 0x400;
inline constexpr uint32_t kHFHeaderPositions = 0x7000;
inline constexpr uint32_t kHFDatePrinted = 0x100000;
inline constexpr uint32_t kHFDateSaved = 0x200000;
inline constexpr uint32_t kHFDateCreated = 0x400000;
inline constexpr uint32_t kHFNoDate = 0x800000;
// Byte positions in the record.
inline constexpr int kHFJustification = 9;
inline constexpr int kHFDateTimeCodes = 26;
inline constexpr int kHFTextStyle = 528;  // font number, size, style, ..., colour index at 533
inline constexpr int kHFRecordMinSize = 534;
// The document record's header/footer switch: bit 0x4 of byte 266.
inline constexpr int kDocHFSwitchByte = 266;
inline constexpr uint8_t kDocHFSwitch = 0x4;
// The strings of the page number formats.
inline constexpr int kStrPageNumberPlain = 1773;
inline constexpr int kStrPageNumberOfCount = 1776;

class CPrintStrategy : public CObject {
 public:
  explicit CPrintStrategy(CPWView* view) : view_(view) {}
  ~CPrintStrategy() override = default;
  CPrintStrategy(const CPrintStrategy&) = delete;
  CPrintStrategy& operator=(const CPrintStrategy&) = delete;

  virtual void BeginPrinting(CDC*, CPrintInfo*) {}
  virtual void EndPrinting(CDC*, CPrintInfo*) {}
  virtual int GetPageCount() { return 1; }
  virtual int16_t PrintPage(CDC*, CPrintInfo*) { return 0; }
  bool IsReadyToPrint() { return GetPageCount() > 0; }

  CPWView* GetView() const { return view_; }
  CPWDoc* GetDocument() const;

  // Every page: the page, then in preview the frame, then the header or footer; the page's
  // status in the low 16 bits.
  int32_t Print(CDC* dc, CPrintInfo* info);
  // The margin box in device pixels of dc (its origin the printable corner).
  RECT GetPageRect(CDC* dc);
  // The page less the header/footer band when excludeBand.
  RECT GetContentRect(CDC* dc, bool excludeBand);
  // The document's own margins, where the first tile starts on the canvas (thousandths of an
  // inch, each a width).
  RECT PrintedMargins() const;
  void DrawPreviewFrame(CDC* dc);

  // --- Header and footer ---
  // The band in device pixels; 0 without a document record or with the switch off.
  int GetHeaderFooterHeight(CDC* dc);
  bool IsHeader();
  // A new font the caller deletes.
  HFONT CreateHeaderFooterFont(CDC* dc);
  int32_t DrawHeaderFooter(CDC* dc, CPrintInfo* info);
  // The lines of the band of that page in the order they are drawn; empty when it has none.
  QStringList HeaderFooterLines(CPrintInfo* info);

  static double GetPrinterRatioX(CDC* dc);
  static double GetPrinterRatioY(CDC* dc);

 private:
  CPWView* view_;
};

class CPrintPageInfo {
 public:
  CPrintPageInfo(CPWCanvas* canvas, const RECT& rect, int32_t objectId, bool firstPage, const QString& text)
      : canvas_(canvas), rect_(rect), objectId_(objectId), firstPage_(firstPage), text_(text) {}
  virtual ~CPrintPageInfo() = default;
  CPWCanvas* GetCanvas() const { return canvas_; }
  RECT GetRect() const { return rect_; }
  int32_t GetObjectId() const { return objectId_; }
  bool IsFirstPage() const { return firstPage_; }
  QString GetText() const { return text_; }

 private:
  CPWCanvas* canvas_;
  RECT rect_;
  int32_t objectId_;
  bool firstPage_;
  QString text_;
};

class CPrintStrategyCanvas : public CPrintStrategy {
 public:
  using CPrintStrategy::CPrintStrategy;
  void EndPrinting(CDC* dc, CPrintInfo* info) override;
  int GetPageCount() override { return int(pages_.size()); }
  CPrintPageInfo* GetPage(int index) const;
  void AddPage(std::unique_ptr<CPrintPageInfo> page) { pages_.push_back(std::move(page)); }
  bool IsCanvasSelected(CPrintInfo* info, int canvasIndex);

  static WindowRecord* GetCanvasWindowRecord(const CPrintPageInfo* page);
  static int32_t GetCanvasZoom(const WindowRecord* record);
  static void SetCanvasZoom(WindowRecord* record, int16_t numerator, int16_t denominator);
  static void RestoreCanvasZoom(WindowRecord* record, int32_t word);

 private:
  std::vector<std::unique_ptr<CPrintPageInfo>> pages_;
};

class CPrintStrategyNormal : public CPrintStrategyCanvas {
 public:
  using CPrintStrategyCanvas::CPrintStrategyCanvas;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrinting(CDC* dc, CPrintInfo* info) override;
  int16_t PrintPage(CDC* dc, CPrintInfo* info) override;
  // The part of the canvas a page shows (printer pixels, origin at the canvas's top-left): its
  // tile, and on a side where no tile follows, the canvas up to its edge there.
  RECT GetPrintedArea(CDC* dc, int index) const;

 private:
  bool psJobOpen_ = false;
};

// Every chart that carries a note on the chosen canvases: the first page of a note shows the
// chart over the upper half and the start of the note in a framed box below; further pages go on
// with the note in a box over the whole content area.
class CPrintStrategyChartsAndNotes : public CPrintStrategyCanvas {
 public:
  using CPrintStrategyCanvas::CPrintStrategyCanvas;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  int16_t PrintPage(CDC* dc, CPrintInfo* info) override;

  // Pages of one note, each holding as much of the text as its box shows (at least one whole
  // character, so a box too small for a line still ends).
  void AddNotePages(CDC* dc, CPrintInfo* info, CPWCanvas* canvas, const RECT& bounds, int16_t noteId);
  // The chart's note without its first two lines and trailing white space; empty without one.
  virtual QString GetNoteText(CPWCanvas* canvas, int16_t noteId);
  // Whether the chart has a note record at all (an empty note counts).
  virtual bool HasNote(CPWCanvas* canvas, int16_t noteId);
  static QString TrimNoteText(const QString& note);
  int GetNoteMargin(CDC* dc);
  RECT GetNoteTextRect(CDC* dc, bool firstPage);
  void DrawNoteText(CDC* dc, CPrintInfo* info);
  // Percent; 100 for empty chart bounds.
  int GetChartScale(CDC* dc, const CPrintPageInfo* page);
  int GetChartBaseScale() const { return 100; }
  RECT GetScaledChartRect(CDC* dc, const CPrintPageInfo* page);
  void DrawNoteChart(CDC* dc, CPrintInfo* info);
  void DrawNoteCanvas(CDC* dc, CPrintInfo* info);
  void SelectNoteChart(int16_t noteId, bool select);

 protected:
  // One drawing pass of a canvas onto the page at the canvas's zoom from the viewport origin:
  // rect in canvas pixels, or in zoomed pixels when zoomed (tests record it).
  virtual int16_t DrawCanvasPass(CPWCanvas* canvas, HDC out, HDC attrib, const RECT& rect, bool zoomed);
};

// The data sheets, which the data window lays out and prints; without one, no pages.
class CPrintStrategyData : public CPrintStrategy {
 public:
  using CPrintStrategy::CPrintStrategy;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrinting(CDC* dc, CPrintInfo* info) override;
  int GetPageCount() override { return pageCount_; }
  int16_t PrintPage(CDC* dc, CPrintInfo* info) override;
  // The data window of the view's chart frame; null without one.
  DataWind* GetDataWind() const;

 private:
  int pageCount_ = 0;
};
