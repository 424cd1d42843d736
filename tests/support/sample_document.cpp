#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "chart/axis_titles.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "objects/doc_chart_list.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_data_bridge.h"
#include "data/data_mgr.h"
#include "grid/win_cell.h"
#include "tests/support/doc_grid_window.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "toolbox/memory.h"

namespace pwtest {

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// The least frame the document can work with: it claims a data window that is never shown, has no
// active view, and hands out the grid window that leads to the sample's grid.
class SampleFrame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return true; }
  bool IsDataWindowShown() override { return false; }
  bool IsDataWindowVisible() override { return false; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return &window; }
  void DestroyDataWindow() override {}
  DocGridWindow window;
};

}  // namespace

namespace {

constexpr int32_t kPageSelection = 20;  // handle
constexpr int32_t kDocPaperCode = 1986, kDocPaperCodeCopy = 2006;
constexpr uint16_t kPaperLetter = 1;

// Gives a pointer into the page list's block, so it has to be fetched again after anything that
// may move that block. The page is not range-checked here; only a document without a page list
// gives null.
char* PageEntryAt(Handle record, int16_t page) {
  Handle pages = FromSlot<char*>(pwbytes::GetU32LE(*record + kDocPageList));
  return pages ? *pages + page * kPageEntrySize : nullptr;
}
}  // namespace

// The document and the frame hold plain pointers to the grid and to each other's parts, so the
// destructor unlinks them by hand before these members go.
struct SampleDocument::Parts {
  HWND parent = 0;
  CPWDoc doc;
  SampleFrame frame;
  std::unique_ptr<PWGridCtl> grid;
  std::map<int16_t, std::unique_ptr<CPWCanvasWin>> canvases;
  std::map<int16_t, HWND> canvasWindows;
};

// The order matters: the grid is built on the document's data manager, which must exist first, and
// its window needs the parent window. The document learns of the frame and the grid last, when
// both are complete.
SampleDocument::SampleDocument() : parts_(std::make_unique<Parts>()) {
  pwmessages::WindowSpec ws;
  ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  parts_->parent = pwmessages::CreateNativeWindow(ws);
  // The program installs these at start-up; a test binary that has not gets them here.
  InstallWinDataBridge();
  InstallPWMemSourceMaker();
  CPWDoc& doc = parts_->doc;
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.CreateDataMgr());
  parts_->grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
  EXPECT_TRUE(parts_->grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parts_->parent, 1));
  parts_->frame.window.grid = parts_->grid.get();
  doc.InPlace().childFrame = &parts_->frame;
  doc.GetDataMgr()->SetGridCtl(parts_->grid.get());
}

// Takes things down in the reverse of their dependence: pages are detached while the document
// still has its records, canvases go before their windows, and the grid is unlinked from the
// document before it is destroyed.
SampleDocument::~SampleDocument() {
  for (auto& [page, canvas] : parts_->canvases) {
    HidePage(page, canvas->GetPort());
    canvas.reset();
  }
  for (auto& [page, window] : parts_->canvasWindows)
    if (pwmessages::IsWindow(window)) pwmessages::DestroyWindow(window);
  if (GetCurrentCanvasPort()) SetCurrentCanvasPort(nullptr);
  CPWDoc& doc = parts_->doc;
  doc.GetDataMgr()->SetGridCtl(nullptr);
  doc.InPlace().childFrame = nullptr;
  // The cells are emptied and the sheet data released while the grid still exists, since both are
  // reached through its list of sheets.
  for (int i = parts_->grid->GetSheetCount() - 1; i >= 0; --i) {
    auto* gi = static_cast<CPWGridInfo*>(parts_->grid->m_GIList[size_t(i)]);
    if (CPWMem* mem = gi->GetMem()) mem->Empty();
    gi->ReleaseSheetData();
  }
  parts_->grid.reset();
  if (pwmessages::IsWindow(parts_->parent)) pwmessages::DestroyWindow(parts_->parent);
  // Another document may be the current one by now.
  if (GetCurrentDocRecord() == doc.GetDocRecord()) SetCurrentDocRecord(nullptr);
}

CPWDoc& SampleDocument::doc() { return parts_->doc; }
PWGridCtl& SampleDocument::grid() { return *parts_->grid; }
Handle SampleDocument::docRecord() { return parts_->doc.GetDocRecord(); }

int16_t SampleDocument::pageCount() {
  Handle record = docRecord();
  return record ? pwbytes::GetI16LE(*record + kDocPageCount) : int16_t(0);
}


// Null for a page out of range or a document without a record. The handle belongs to the document,
// so callers must not dispose of it.
Handle SampleDocument::pageList(int16_t page) {
  Handle record = docRecord();
  if (!record || page < 0 || page >= pageCount()) return nullptr;
  char* entry = PageEntryAt(record, page);
  return entry ? FromSlot<char*>(pwbytes::GetU32LE(entry + kPageObjectList)) : nullptr;
}

int16_t SampleDocument::pageId(int16_t page) {
  Handle record = docRecord();
  if (!record || page < 0 || page >= pageCount()) return 0;
  char* entry = PageEntryAt(record, page);
  return entry ? pwbytes::GetI16LE(entry + kPageId) : int16_t(0);
}

// Collects the object lists of the charts on page 0, in chain order. The pie's title depends on
// this order, taking the last entry as the pie.
std::vector<Handle> SampleDocument::chartLists() {
  std::vector<Handle> lists;
  Handle list = pageList(0);
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return lists;
  // The count n stops the walk after as many steps as the list has capacity, so a damaged chain
  // that loops still ends.
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (IsChartObjectKind(int16_t(r->kind))) lists.push_back(FromSlot<char*>(r->data));
    i = r->next;
  }
  return lists;
}

// Creates the page's canvas on the first call and returns the same one afterwards. The page must
// already have its object list, otherwise the result is null. The sample keeps ownership of the
// canvas and its window.
CPWCanvasWin* SampleDocument::canvas(int16_t page) {
  auto found = parts_->canvases.find(page);
  if (found != parts_->canvases.end()) return found->second.get();
  Handle list = pageList(page);
  if (!list) return nullptr;
  pwmessages::WindowSpec spec;
  // A page of 612 by 792 points at 96 dots per inch: 612 * 96 / 72 = 816 and 792 * 96 / 72 = 1056.
  spec.width = 816;
  spec.height = 1056;
  spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
  const HWND window = pwmessages::CreateNativeWindow(spec);
  auto canvas = std::make_unique<CPWCanvasWin>(window);
  if (!ShowPage(page, canvas->GetPort())) return nullptr;
  CPWCanvasWin* made = canvas.get();
  parts_->canvasWindows[page] = window;
  parts_->canvases[page] = std::move(canvas);
  return made;
}

// Links a page and a port in both directions: the page entry records the port and its window
// record, and the window record gets the page's object list, selection and document. Nothing is
// changed when the page has no list or the port no window record.
bool SampleDocument::ShowPage(int16_t page, GrafPtr port) {
  Handle list = pageList(page);
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!list || !w) return false;
  Handle record = docRecord();
  char* entry = PageEntryAt(record, page);
  Handle selection = FromSlot<char*>(pwbytes::GetU32LE(entry + kPageSelection));
  const bool fresh = !selection;
  if (fresh) {
    selection = pwml_NewHandleClear(kSelectionRecordSize);
    // Looked up again because the allocation may have moved the page list's block.
    entry = PageEntryAt(record, page);
    pwbytes::PutU32LE(entry + kPageSelection, ToSlot(selection));
  }
  // The page is shown in the port's window, as a page open in a view is.
  entry = PageEntryAt(record, page);
  pwbytes::PutU32LE(entry + kPagePort, ToSlot(port));
  // Replaced only when it is empty or marks a closed window; a record already held by the page
  // stays.
  const uint32_t held = pwbytes::GetU32LE(entry + kPageWindowRecord);
  if (held == 0 || held == kClosedWindowRecord)
    pwbytes::PutU32LE(entry + kPageWindowRecord, ToSlot(GetPortWindowRecord(port)));
  w = WindowRecordOf(GetPortWindowRecord(port));
  w->objectList = ToSlot(list);
  w->selectionRecord = ToSlot(selection);
  w->docRecord = ToSlot(record);
  // A new page's selection starts as the program's own does: nothing current, the default
  // attributes for new objects.
  if (fresh) NewSelectionRecord(port, false);
  // Fetched once more, since setting up the selection may have moved the window record.
  w = WindowRecordOf(GetPortWindowRecord(port));
  w->pageId = pageId(page);
  // Page sizes are points with 8 fraction bits, so 792 points are stored as 202752 and 612 as
  // 156672.
  w->pageHeight = 792 * 256;
  w->pageWidth = 612 * 256;
  // Shown at 100 %, as a view shows a page it opens.
  if (w->zoomNumerator == 0 || w->zoomDenominator == 0) w->zoomNumerator = w->zoomDenominator = 1;
  return true;
}

// Undoes the links made by ShowPage. The window's side is cleared first and in any case, even when
// the page entry can no longer be reached.
void SampleDocument::HidePage(int16_t page, GrafPtr port) {
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) {
    // The lists are the document's: the window only shows them.
    w->objectList = 0;
    w->selectionRecord = 0;
    w->docRecord = 0;
  }
  Handle record = docRecord();
  if (!record || page >= pageCount()) return;
  char* entry = PageEntryAt(record, page);
  // The entry is cleared only if it still names this port, so a page that has since been shown
  // elsewhere keeps its newer link.
  if (!entry || pwbytes::GetU32LE(entry + kPagePort) != ToSlot(port)) return;
  pwbytes::PutU32LE(entry + kPagePort, 0);
  if (pwbytes::GetU32LE(entry + kPageWindowRecord) == ToSlot(GetPortWindowRecord(port)))
    pwbytes::PutU32LE(entry + kPageWindowRecord, 0);
  if (GetCurrentCanvasPort() == port) SetCurrentCanvasPort(nullptr);
}

namespace {

// Appends a page entry and gives it an empty object list. The id is one more than the index: page
// 0 gets id 1.
bool AddPageTo(SampleDocument& sample) {
  Handle record = sample.docRecord();
  const int16_t page = AppendPageEntry(record);
  if (page < 0) {
    ADD_FAILURE() << "AppendPageEntry: " << page;
    return false;
  }
  Handle list = nullptr;
  if (NewObjectList(&list) != 1) {
    ADD_FAILURE() << "NewObjectList";
    return false;
  }
  char* entry = PageEntryAt(record, page);
  pwbytes::PutU32LE(entry + kPageObjectList, ToSlot(list));
  pwbytes::PutU16LE(entry + kPageId, uint16_t(page + 1));
  return true;
}

bool FillSheet(SampleDocument& sample) {
  PWGridCtl& grid = sample.grid();
  // A sheet is made only when the document has none, so a document that already has one is filled
  // in place.
  if (FirstDataSheetId(sample.docRecord()) <= 0 && grid.NewSheet() != 1) {
    ADD_FAILURE() << "no data sheet";
    return false;
  }
  const int16_t sheetId = FirstDataSheetId(sample.docRecord());
  if (sheetId <= 0) {
    ADD_FAILURE() << "the data sheet has no entry in the document";
    return false;
  }
  SetCurrentSheet(sample.docRecord(), sheetId);
  // Selects the last sheet of the grid, the one just added when a new sheet was needed.
  grid.SelectSheet(grid.GetSheetCount() - 1, FALSE);
  const SampleData data;
  // Row 0 the categories, then a series a row, its name in column 0.
  for (int s = 0; s < 2; ++s) grid.GetGridCell(0, s + 1)->SetEntryText(data.seriesNames[s]);
  // The cell arguments are column, then row. Point 0 of series 1 goes to column 1, row 2, because
  // column 0 holds the names and row 0 the categories.
  for (int p = 0; p < SampleData::kPoints; ++p) {
    grid.GetGridCell(p + 1, 0)->SetEntryText(data.categories[p]);
    for (int s = 0; s < 2; ++s) {
      const std::u16string text = QString::number(data.values[s][p]).toStdU16String();
      grid.GetGridCell(p + 1, s + 1)->SetEntryText(text.c_str());
    }
  }
  return true;
}

// The sheet's selection, which the chart's data ranges are made from: row 0 (the categories) and
// the series rows 1 to lastRow, their names in column 0, columns 0 to the last point. The sheet
// runs its series along the rows.
bool SelectRows(SampleDocument& sample, int lastRow) {
  // The grid takes the column before the row, while the rectangle stored below has the row first.
  // For lastRow 2 the grid gets (0, 0, kPoints, 2) and the sheet gets {0, 0, 2, kPoints}.
  sample.grid().SelectRange(0, 0, SampleData::kPoints, lastRow, TRUE);
  SheetEntry* sheet = GetCurrentSheet(sample.docRecord());
  if (!sheet) {
    ADD_FAILURE() << "no current sheet";
    return false;
  }
  sheet->sheetFlags &= ~kSheetSeriesInColumns;
  const int32_t rect[4] = {0, 0, lastRow, SampleData::kPoints};
  std::memcpy(sheet->firstSelection, rect, sizeof rect);
  return true;
}

// Makes a chart from the sheet's current selection, so SelectRows has to run first. The id is
// written to chartId only on success.
bool Generate(SampleDocument& sample, int16_t chartType, const LRect& frame, int16_t* chartId) {
  ChartSpec spec{};
  if (InitChartSpec(chartType, &spec) != kStatusOK) {
    ADD_FAILURE() << "InitChartSpec " << chartType;
    return false;
  }
  // The frame travels through the pending chart, not through an argument, so it must be set before
  // GenerateChart; the new chart's id is read back from the same place.
  PendingChart().frame = frame;
  int16_t index = -1;
  const PWStatus s = GenerateChart(sample.docRecord(), &spec, kGenerateAtPendingFrame, &index);
  if (s != kStatusOK || index < 0) {
    ADD_FAILURE() << "GenerateChart " << chartType << ": " << s;
    return false;
  }
  *chartId = PendingChart().chartId;
  return true;
}

// The face of the titles' text format: bold.
constexpr uint8_t kTitleFace = 1;

// Clears the old text first, so a shorter title leaves no tail of a longer one, and copies at most
// 63 units. The format bytes are the font number in 0 and 1, the size in 2 and the face in 3; a
// size must therefore fit in one byte.
void SetTitleFormat(AxisTitleRecord* title, const char16_t* text, const char16_t* font, int16_t size) {
  std::memset(title->text, 0, sizeof title->text);
  for (size_t n = 0; n < 63 && text[n]; ++n) title->text[n] = text[n];
  pwbytes::PutU16LE(title->textFormat, uint16_t(GetFontNumberForName(font)));
  title->textFormat[2] = uint8_t(size);
  title->textFormat[3] = kTitleFace;
}

// The title of the chart's category axis, written into its settings as the axis titles dialog
// writes it, and the chart built again from them: the engine makes the title.
bool AddCategoryAxisTitle(SampleDocument& sample, int16_t chartId, const char16_t* text, const char16_t* font,
                          int16_t size) {
  // The calls that read and write the title record take no chart id, so the chart has to be made
  // current first.
  if (SetCurrentChartOfCanvas(sample.docRecord(), chartId) != kStatusOK) {
    ADD_FAILURE() << "SetCurrentChartOfCanvas " << chartId;
    return false;
  }
  uint8_t block[kChartAndAxisBlockSize] = {};
  if (!GetChartAndAxisRecords(block, chartId)) {
    ADD_FAILURE() << "GetChartAndAxisRecords " << chartId;
    return false;
  }
  const int16_t axis = GetTitleAxis(block, 0);
  AxisTitleRecord title{};
  const PWStatus read = GetChartRecord(kAxisTitleRecordId, axis, 0, &title, sizeof title);
  // Only a positive status counts as a failure. On zero or a negative one the work goes on with
  // title, which started zeroed.
  if (read > 0) {
    ADD_FAILURE() << "GetChartRecord -42: " << read;
    return false;
  }
  SetTitleFormat(&title, text, font, size);
  if (const PWStatus s = SetChartRecord(kAxisTitleRecordId, axis, 0, &title, sizeof title); s > 0) {
    ADD_FAILURE() << "SetChartRecord -42: " << s;
    return false;
  }
  // Regeneration draws through page 0's port, so that page must exist by now; canvas would
  // otherwise return null.
  if (!RegenerateChart(sample.canvas(0)->GetPort(), chartId, 0)) {
    ADD_FAILURE() << "RegenerateChart " << chartId;
    return false;
  }
  return true;
}

// A pie has no axis to title: its title is a chart text made as the engine makes an axis title,
// in the pie's own list, placed above the pie and tagged as a title.
bool AddPieTitle(SampleDocument& sample, int16_t chartId, Handle pieList, const LRect& frame, const char16_t* text,
                 const char16_t* font, int16_t size) {
  if (SetCurrentChartOfCanvas(sample.docRecord(), chartId) != kStatusOK) {
    ADD_FAILURE() << "SetCurrentChartOfCanvas " << chartId;
    return false;
  }
  AxisTitleRecord title{};
  if (const PWStatus s = GetChartRecord(kAxisTitleRecordId, 1, 0, &title, sizeof title); s > 0) {
    ADD_FAILURE() << "GetChartRecord -42: " << s;
    return false;
  }
  SetTitleFormat(&title, text, font, size);
  AxisLabelInfo info{};
  info.titleOrientation = 1;
  CurrentChartState& chart = CurrentChart();
  const Handle saved = chart.objectList;
  // Objects are made in the current chart's list, so the pie's list is put there while the title
  // is created and labelled.
  chart.objectList = pieList;
  int16_t index = -1;
  PWStatus s = CreateAxisTitleObject(&title, 0, &info, &index);
  if (s == kStatusOK) {
    LabelRecord label{};
    TitleLabelRecord(&title, 0, &info, &label);
    s = MakeElementLabel(index, &frame, kElementEndTop, &label);
  }
  // Restored before the status is looked at, so a failed title also leaves the chart state as it
  // was.
  CurrentChart().objectList = saved;
  if (s != kStatusOK) {
    ADD_FAILURE() << "the pie's title: " << s;
    return false;
  }
  // The chart object holds its list, as its creation makes it hold what the engine made: the
  // outputs send it only what lies within.
  LRect bounds{};
  if (GetSelectionBounds(sample.canvas(0)->GetPort(), pieList, &bounds, 0, nullptr) < 0) bounds = frame;
  // Grows bounds to take in the frame as well, so the chart object never becomes smaller than the
  // frame it was given.
  UnionLRect(&frame, &bounds);
  Handle page = sample.pageList(0);
  const ObjectListHeader* h = ObjectListHeaderOf(page);
  for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
    ObjectRecord* r = ObjectRecordAt(page, i);
    if (!r) break;
    // The pie is recognised by the list its record holds, not by its position on the page.
    if (IsChartObjectKind(int16_t(r->kind)) && FromSlot<char*>(r->data) == pieList) {
      r->bounds = r->geometry = bounds;
      return true;
    }
    i = r->next;
  }
  ADD_FAILURE() << "no pie chart object";
  return false;
}

}  // namespace

// Stops at the first step that fails and returns false, leaving what was built so far in the
// sample. The order is needed: charts read the filled sheet, the canvas needs a page, and titles
// need their charts.
bool MakeSampleDocument(SampleDocument& sample, const SampleOptions& options) {
  Handle record = sample.docRecord();
  if (!record) {
    ADD_FAILURE() << "no document record";
    return false;
  }
  SetCurrentDocRecord(record);
  // A new document's paper code is 0, which reading a file gives the code of its paper (letter,
  // 1): the sample starts with that code, so that a reopened copy saves the same bytes.
  for (int32_t at : {kDocPaperCode, kDocPaperCodeCopy})
    if (pwbytes::GetI16LE(*record + at) == 0) pwbytes::PutU16LE(*record + at, kPaperLetter);
  LoadPatternTable();
  if (!FillSheet(sample)) return false;
  if (!AddPageTo(sample)) return false;
  CPWCanvasWin* canvas = sample.canvas(0);
  if (!canvas) {
    ADD_FAILURE() << "no canvas";
    return false;
  }
  SetCurrentCanvasPort(canvas->GetPort());
  const SampleLayout layout;
  int16_t barId = 0, lineId = 0, pieId = 0;
  // Rows up to 2 select both series for the first chart. The line chart selects them again, while
  // the pie stops at row 1 and so gets the first series alone.
  if (!SelectRows(sample, 2) || !Generate(sample, options.firstChartType, layout.barFrame, &barId)) return false;
  if (options.lineChart &&
      (!SelectRows(sample, 2) || !Generate(sample, kSampleLineType, layout.lineFrame, &lineId)))
    return false;
  if (options.pieChart && (!SelectRows(sample, 1) || !Generate(sample, kSamplePieType, layout.pieFrame, &pieId)))
    return false;
  // A stored selection does not come back the same from the file yet: the sample keeps none.
  if (SheetEntry* sheet = GetCurrentSheet(sample.docRecord()))
    std::memset(sheet->firstSelection, 0, sizeof sheet->firstSelection);
  if (options.titles) {
    if (!AddCategoryAxisTitle(sample, barId, kSampleBarTitle, kSampleTitleFont, kSampleTitleSize)) return false;
    if (options.lineChart &&
        !AddCategoryAxisTitle(sample, lineId, kSampleLineTitle, kSampleTitleFont, kSampleTitleSize))
      return false;
    if (options.pieChart) {
      // The pie is generated after the other charts, which is why the last list is taken as its
      // own.
      const std::vector<Handle> charts = sample.chartLists();
      if (charts.empty() ||
          !AddPieTitle(sample, pieId, charts.back(), layout.pieFrame, kSamplePieTitle, kSamplePieTitleFont,
                       kSamplePieTitleSize))
        return false;
    }
  }
  if (options.rectanglePage) {
    if (!AddPageTo(sample)) return false;
    CPWCanvasWin* second = sample.canvas(1);
    if (!second) {
      ADD_FAILURE() << "no canvas of page 2";
      return false;
    }
    Handle list = sample.pageList(1);
    // Returns the index of the new object, negative on failure; the record is then looked up from
    // the list by that index.
    const int16_t i = SetObjectKindAndProc(second->GetPort(), list, kKindRect, ObjectProcId(RectObjectProc));
    if (i < 0) {
      ADD_FAILURE() << "no rectangle";
      return false;
    }
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = layout.rectangle;
    // Starts from the program's default attributes and changes the fill alone, so the other
    // attributes match those of a new object.
    ObjectAttributes a{};
    TextStyle style{};
    InitDefaultObjectAttributes(&a, &style);
    a.fillColor = 4;  // blue
    std::memcpy(r->attributes, &a, sizeof a);
  }
  // Page 0's canvas is the current one on return, with or without a second page.
  SetCurrentCanvasPort(canvas->GetPort());
  return true;
}

// Saves through the document's own handler, so the file passes through the same code as a save in
// the program.
bool SaveSampleDocument(SampleDocument& sample, const QString& path) {
  const QString target = path;
  if (!sample.doc().OnSaveDocument(&target)) {
    ADD_FAILURE() << "saving " << path.toStdString();
    return false;
  }
  return true;
}

// Loads the file into the document the sample already holds; its grid and frame stay linked to it.
bool OpenSampleDocument(SampleDocument& sample, const QString& path) {
  const QString source = path;
  if (!sample.doc().OnOpenDocument(&source)) {
    ADD_FAILURE() << "opening " << path.toStdString();
    return false;
  }
  return true;
}

}  // namespace pwtest
