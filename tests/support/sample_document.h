#pragma once
// A small document made through the program's own code, shared by the tests that need a real
// one: a data sheet with the categories "Q1" to "Q4" in row 0 and two numeric series in the rows
// below, their names in column 0; a page with a column chart (both series), a line chart and a
// pie chart (the first series) built from that sheet by the chart engine, each with a title, and
// optionally a second page with a filled rectangle.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"

class CPWDoc;
class CPWCanvasWin;
class PWGridCtl;

namespace pwtest {

struct SampleOptions {
  bool lineChart = true;
  bool pieChart = true;
  bool titles = true;
  bool rectanglePage = false;  // a second page holding one rectangle
  int16_t firstChartType = 2;  // the type of the first chart (kSampleBarType)
};

// The values of the sheet, for tests that check what was drawn.
struct SampleData {
  static constexpr int kPoints = 4;
  const char16_t* categories[kPoints] = {u"Q1", u"Q2", u"Q3", u"Q4"};
  const char16_t* seriesNames[2] = {u"Sales", u"Costs"};
  double values[2][kPoints] = {{40, 55, 70, 50}, {25, 30, 45, 35}};
};

// Where the sample page puts its pieces, in 1/256 point.
struct SampleLayout {
  // Each legend stands 36 points right of its chart: both fit between the charts and the page's edge.
  LRect barFrame{72 * 256, 36 * 256, 300 * 256, 186 * 256};
  LRect lineFrame{72 * 256, 336 * 256, 300 * 256, 466 * 256};
  LRect pieFrame{372 * 256, 156 * 256, 600 * 256, 456 * 256};
  LRect rectangle{144 * 256, 144 * 256, 288 * 256, 360 * 256};  // on page 2
  // The column and line charts' titles stand under their category axes; the pie's stands within
  // this height above the pie's frame.
  int32_t titleHeight = 28 * 256;
};

inline constexpr int16_t kSampleBarType = 2;   // columns
inline constexpr int16_t kSampleLineType = 3;
inline constexpr int16_t kSamplePieType = 11;

inline const char16_t kSampleBarTitle[] = u"Quarterly Sales";
inline const char16_t kSampleLineTitle[] = u"Trend";
inline const char16_t kSamplePieTitle[] = u"売上";
inline const char16_t kSampleTitleFont[] = u"Arial";
inline const char16_t kSamplePieTitleFont[] = u"ＭＳ Ｐゴシック";
inline constexpr int16_t kSampleTitleSize = 14;  // bold
inline constexpr int16_t kSamplePieTitleSize = 16;

// A document with a live data grid (so that its sheets save and load) over a hidden parent
// window. Made empty; MakeSampleDocument fills it.
class SampleDocument {
 public:
  SampleDocument();
  ~SampleDocument();
  SampleDocument(const SampleDocument&) = delete;
  SampleDocument& operator=(const SampleDocument&) = delete;

  CPWDoc& doc();
  PWGridCtl& grid();
  Handle docRecord();
  int16_t pageCount();
  // The object list of page number (0-based) in the document's page list, or nil.
  Handle pageList(int16_t page);
  int16_t pageId(int16_t page);
  // The object lists of the charts on page 0 in page order (bar, line, pie when made).
  std::vector<Handle> chartLists();
  // A canvas over page (0-based), made on first use; its port draws into its window.
  CPWCanvasWin* canvas(int16_t page);
  // Shows page (0-based) in a port's window, or takes it out again: the window record gets the
  // page's lists and the page entry the port. Hide before the port goes.
  bool ShowPage(int16_t page, GrafPtr port);
  void HidePage(int16_t page, GrafPtr port);

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

// The sheet filled, the charts generated and the titles placed; false (with a gtest failure
// naming the step) when a step fails.
bool MakeSampleDocument(SampleDocument& sample, const SampleOptions& options = {});
// The document saved as a version 700 file through the document's own save.
bool SaveSampleDocument(SampleDocument& sample, const QString& path);
// A file read into an empty sample document through the document's own open.
bool OpenSampleDocument(SampleDocument& sample, const QString& path);

}  // namespace pwtest
