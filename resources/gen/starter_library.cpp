// Writes the special chart library the program installs (share/pw7/Libraries/Starters.wsl): a
// headless document with a small data sheet and a page of charts (columns, line, pie, scatter,
// area), each chart taken off the page with its data as a library item, as dropping it on the
// library bar takes it. With a folder as well, the document itself goes there as the sample
// document the start-up dialog offers on a first run.
//     build/resources/pw7_starter_library share/pw7/Libraries/Starters.wsl [share/pw7/Examples]
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/program_install.h"
#include "chart/chart_generation.h"
#include "chart/series_fill.h"
#include "core/core_startup.h"
#include "objects/core_init.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "document/doc_windows.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "core/bridges.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "draw/patterns.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "text/styled/styled_text.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "toolbox/graphics_export.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_scrap.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

constexpr int32_t kPageSelection = 20;  // handle
// BuildSelectionScrap's object kinds, as a drop on the library bar passes them; the picture is
// made here.
constexpr uint32_t kScrapLibraryDrop = 5;

// The document's data window: its grid over the document's data manager.
class DataWindow : public PWDocFrameWindow, public PWDocGridWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return grid != nullptr; }
  bool IsDataWindowShown() override { return false; }
  bool IsDataWindowVisible() override { return false; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return grid ? this : nullptr; }
  void DestroyDataWindow() override {}
  int EnableUpdate(bool on) override { return grid->EnableUpdate(on ? TRUE : FALSE); }
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid.get(); }
  std::unique_ptr<PWGridCtl> grid;
};

// The sheet: row 0 the seasons, then the two series of the category charts, their names in
// column 0; rows 3 to 5 the scatter's X row and its two Y rows.
constexpr int kPoints = 4;
const char16_t* const kCategories[kPoints] = {u"春", u"夏", u"秋", u"冬"};
const char16_t* const kRowNames[5] = {u"売上", u"経費", u"X", u"測定 1", u"測定 2"};
constexpr double kValues[5][kPoints] = {
    {40, 55, 70, 50}, {25, 30, 45, 35}, {1, 2.5, 4, 6}, {3, 5, 4.5, 8}, {2, 2.5, 6, 7}};

struct StarterChart {
  int16_t type;
  int firstRow, lastRow;  // the rows of the sheet it draws
  const char16_t* name;
};
const StarterChart kCharts[] = {
    {2, 0, 2, u"四季の売上と経費 (縦棒)"},
    {3, 0, 2, u"売上と経費の推移 (折れ線)"},
    {11, 0, 1, u"季節ごとの売上 (円)"},
    {26, 3, 5, u"二つの測定 (散布図)"},
    {4, 0, 2, u"売上と経費の積み重ね (領域)"},
};

char* PageEntryAt(Handle record, int16_t page) {
  Handle pages = FromSlot<char*>(pwbytes::GetU32LE(*record + kDocPageList));
  return pages ? *pages + page * kPageEntrySize : nullptr;
}

void Fail(const char* what, int code = 0) { std::fprintf(stderr, "starter library: %s (%d)\n", what, code); }

// The document's one page, shown in the canvas's port as a view shows a page it opens.
bool AddPage(Handle record, GrafPtr port) {
  const int16_t page = AppendPageEntry(record);
  Handle list = nullptr;
  if (page < 0 || NewObjectList(&list) != 1) return false;
  char* entry = PageEntryAt(record, page);
  pwbytes::PutU32LE(entry + kPageObjectList, ToSlot(list));
  pwbytes::PutU16LE(entry + kPageId, uint16_t(page + 1));
  Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
  if (!selection) return false;
  entry = PageEntryAt(record, page);
  pwbytes::PutU32LE(entry + kPageSelection, ToSlot(selection));
  pwbytes::PutU32LE(entry + kPagePort, ToSlot(port));
  pwbytes::PutU32LE(entry + kPageWindowRecord, ToSlot(GetPortWindowRecord(port)));
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return false;
  w->objectList = ToSlot(list);
  w->selectionRecord = ToSlot(selection);
  w->docRecord = ToSlot(record);
  NewSelectionRecord(port, false);
  w = WindowRecordOf(GetPortWindowRecord(port));
  w->pageId = int16_t(page + 1);
  w->pageHeight = 792 * 256;
  w->pageWidth = 612 * 256;
  w->zoomNumerator = w->zoomDenominator = 1;
  return true;
}

// The window is the canvas's only for the run: the lists are the document's.
void HidePage(Handle record, GrafPtr port) {
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) w->objectList = w->selectionRecord = w->docRecord = 0;
  if (char* entry = record ? PageEntryAt(record, 0) : nullptr) {
    pwbytes::PutU32LE(entry + kPagePort, 0);
    pwbytes::PutU32LE(entry + kPageWindowRecord, 0);
  }
  if (GetCurrentCanvasPort() == port) SetCurrentCanvasPort(nullptr);
}

bool FillSheet(Handle record, PWGridCtl& grid) {
  if (FirstDataSheetId(record) <= 0 && grid.NewSheet() != 1) return false;
  const int16_t sheetId = FirstDataSheetId(record);
  if (sheetId <= 0) return false;
  SetCurrentSheet(record, sheetId);
  grid.SelectSheet(grid.GetSheetCount() - 1, FALSE);
  for (int p = 0; p < kPoints; ++p) grid.GetGridCell(p + 1, 0)->SetEntryText(kCategories[p]);
  for (int r = 0; r < 5; ++r) {
    const int row = r + 1;
    grid.GetGridCell(0, row)->SetEntryText(kRowNames[r]);
    for (int p = 0; p < kPoints; ++p) {
      const std::u16string text = QString::number(kValues[r][p]).toStdU16String();
      grid.GetGridCell(p + 1, row)->SetEntryText(text.c_str());
    }
  }
  return true;
}

// The sheet's selection the chart is made from; the sheet runs its series along the rows.
bool SelectRows(Handle record, PWGridCtl& grid, int firstRow, int lastRow) {
  grid.SelectRange(0, firstRow, kPoints, lastRow, TRUE);
  SheetEntry* sheet = GetCurrentSheet(record);
  if (!sheet) return false;
  sheet->sheetFlags &= ~kSheetSeriesInColumns;
  const int32_t rect[4] = {firstRow, 0, lastRow, kPoints};
  std::memcpy(sheet->firstSelection, rect, sizeof rect);
  return true;
}

bool Generate(Handle record, int16_t type, const LRect& frame) {
  ChartSpec spec{};
  if (const PWStatus s = InitChartSpec(type, &spec); s != kStatusOK) {
    Fail("InitChartSpec", s);
    return false;
  }
  PendingChart().frame = frame;
  int16_t index = -1;
  if (const PWStatus s = GenerateChart(record, &spec, kGenerateAtPendingFrame, &index); s != kStatusOK || index < 0) {
    Fail("GenerateChart", s);
    return false;
  }
  return true;
}

// Only the chart object of the chart made last is selected; its bounds.
bool SelectLastChart(Handle list, LRect* bounds) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* last = nullptr;
  for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    r->flags &= ~kObjSelected;
    if (IsChartObjectKind(int16_t(r->kind))) last = r;
    i = r->next;
  }
  if (!last) return false;
  last->flags |= kObjSelected;
  *bounds = last->bounds;
  return true;
}

// The item's picture: the chart's area of the page drawn as the page's export draws it, at the
// screen's resolution, imported as a picture.
PicHandle PictureOfChart(CPWCanvasWin* canvas, const LRect& bounds) {
  const Rect points{int16_t(bounds.top / 256), int16_t(bounds.left / 256), int16_t((bounds.bottom + 255) / 256),
                    int16_t((bounds.right + 255) / 256)};
  const int dpi = GetScreenDpiX();
  const int width = (points.right - points.left) * dpi / 72, height = (points.bottom - points.top) * dpi / 72;
  if (width <= 0 || height <= 0) return nullptr;
  const HDC reference = pwmessages::GetDC(0);
  void* made = canvas->RenderToMetafile(reference, &points, 0, 1, int16_t(dpi));
  pwmessages::ReleaseDC(0, reference);
  if (!made) return nullptr;
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), width, height);
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ previous = SelectObject(dc, HGDIOBJ(bitmap));
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  const RECT into{0, 0, width, height};
  PlayEnhMetaFile(dc, HENHMETAFILE(reinterpret_cast<uintptr_t>(made)), &into);
  SelectObject(dc, previous);
  DeleteDC(dc);
  canvas->DeleteMetafile(made);
  const QImage image = pwgdi::BitmapToImage(bitmap);
  DeleteObject(HGDIOBJ(bitmap));
  PicHandle picture = nullptr;
  char16_t path[260];
  if (GetTempFileName(path)) {
    const QString name = QString::fromUtf16(path);
    if (image.convertToFormat(QImage::Format_RGB888).save(name, "BMP"))
      pwml_GraphicsImportBMPImageAsPicture(path, &picture);
    QFile::remove(name);
  }
  return picture;
}

bool AddSelectionToLibrary(CPWCanvasWin* canvas, const LRect& bounds, CPWLibrary* library, const char16_t* name,
                           int16_t withoutData) {
  SelectionScrap scrap;
  int16_t style = 0;
  if (BuildSelectionScrap(canvas->GetPort(), &scrap, withoutData, &style, kScrapLibraryDrop | kScrapNoPicture) != 1) {
    Fail("BuildSelectionScrap");
    return false;
  }
  LibraryItemData item;
  item.charts = scrap.charts;
  item.picture = reinterpret_cast<Handle>(PictureOfChart(canvas, bounds));
  item.elements = scrap.elements;
  item.cellTables = scrap.cellTables;
  item.dataLinks = scrap.dataLinks;
  item.fonts = scrap.fonts;
  char16_t buffer[64] = {};
  for (int i = 0; i < 63 && name[i]; ++i) buffer[i] = name[i];
  item.name = buffer;
  item.itemOptions[0] = 1;  // meant as a chart template
  item.itemOptions[1] = style;
  LibraryTemplate t{};
  bool ok = MakeScrapTemplate(item, &t);
  if (!ok) Fail("no template of the scrap");
  ok = ok && library->AddItem(&t, &item);
  if (!ok && !withoutData) Fail("the item with its data is refused", library->stream() ? library->stream()->GetError() : -1);
  item.DisposeBlocks();
  return ok;
}

constexpr char16_t kSampleName[] = u"グラフの例.pw7";

bool WriteLibrary(const QString& path, const QString& examples) {
  pwmessages::WindowSpec ws;
  ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  const HWND parent = pwmessages::CreateNativeWindow(ws);
  pwmessages::WindowSpec canvasSpec;
  canvasSpec.width = 816;
  canvasSpec.height = 1056;
  canvasSpec.proc = ws.proc;
  const HWND canvasWindow = pwmessages::CreateNativeWindow(canvasSpec);
  bool ok = false;
  {
    CPWDoc doc;
    DataWindow window;
    auto canvas = std::make_unique<CPWCanvasWin>(canvasWindow);
    // Written in the portable layout (its extension chooses it), then named as installed.
    const QString temporary = QFileInfo(path).absolutePath() + QStringLiteral("/_pw_starters.wsl");
    QFile::remove(temporary);
    CPWWinLibrary library;
    int32_t code = 0;
    if (doc.OnNewDocument() && doc.CreateDataMgr()) {
      window.grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
      if (window.grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1)) {
        doc.InPlace().childFrame = &window;
        doc.GetDataMgr()->SetGridCtl(window.grid.get());
        Handle record = doc.GetDocRecord();
        SetCurrentDocRecord(record);
        LoadPatternTable();
        ok = FillSheet(record, *window.grid) && AddPage(record, canvas->GetPort()) &&
             library.Open(temporary, &code, true);
        SetCurrentCanvasPort(canvas->GetPort());
        int placed = 0;
        for (const StarterChart& chart : kCharts) {
          if (!ok) break;
          // Two charts a row down the page, each with room for its legend on its right: the legend
          // stands 36 points right of the frame and takes about 90, so a column of 290 points
          // keeps it off the next chart and the second column's inside the page's 612.
          const int32_t top = (36 + 220 * (placed / 2)) * 256, left = (24 + 290 * (placed % 2)) * 256;
          ++placed;
          const LRect frame{top, left, top + 150 * 256, left + 150 * 256};
          Handle list = FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(canvas->GetPort()))->objectList);
          if (!SelectRows(record, *window.grid, chart.firstRow, chart.lastRow)) {
            ok = false;
            break;
          }
          // A type the chart engine cannot make yet is left out, and the run says so.
          if (!Generate(record, chart.type, frame)) {
            std::fprintf(stderr, "starter library: chart type %d left out\n", chart.type);
            continue;
          }
          LRect bounds{};
          ok = SelectLastChart(list, &bounds);
          // The picture holds what the chart draws, its legend and titles too.
          if (LRect drawn{}; ok && GetSelectionBounds(canvas->GetPort(), list, &drawn, 1, nullptr) >= 0)
            UnionLRect(&drawn, &bounds);
          // Each starter goes in with its data, so that placing it draws the chart it shows.
          if (ok) ok = AddSelectionToLibrary(canvas.get(), bounds, &library, chart.name, 0);
        }
        if (!library.Close(ok)) ok = false;
        if (ok && !examples.isEmpty()) {
          QDir().mkpath(examples);
          try {
            SaveDocumentFile(doc, examples + u'/' + QString::fromUtf16(kSampleName));
          } catch (const CException& e) {
            std::fprintf(stderr, "starter library: the sample document: %s\n", e.what());
            ok = false;
          }
        }
        HidePage(record, canvas->GetPort());
        doc.GetDataMgr()->SetGridCtl(nullptr);
        doc.InPlace().childFrame = nullptr;
        for (int i = window.grid->GetSheetCount() - 1; i >= 0; --i) {
          auto* gi = static_cast<CPWGridInfo*>(window.grid->m_GIList[size_t(i)]);
          if (CPWMem* mem = gi->GetMem()) mem->Empty();
          gi->ReleaseSheetData();
        }
      }
      window.grid.reset();
    }
    canvas.reset();
    // Written whole or not at all.
    if (ok) {
      QFile::remove(path);
      ok = QFile::rename(temporary, path);
    } else {
      QFile::remove(temporary);
    }
  }
  SetCurrentDocRecord(nullptr);
  pwmessages::DestroyWindow(canvasWindow);
  pwmessages::DestroyWindow(parent);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FILE [EXAMPLES]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString path = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    CPWQTML::Initialize();
  } catch (const CUserException&) {
    std::fprintf(stderr, "%s: the Toolbox emulation did not start\n", argv[0]);
    return 1;
  }
  InstallProgramProcedures();
  // Nobody is there to answer a message box: its text goes to the error output.
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
    std::fprintf(stderr, "%s: %s\n", "starter library", r.text.toUtf8().constData());
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  bool ok = CPWQTML::PWCoreInit() == kStatusOK;
  if (ok) {
    InitTextContext();
    // The charts' texts take their font and size from the preferences a start makes.
    Preferences::InitPrefs(1);
    // Series are told apart as a start of the program tells them apart.
    ApplySeriesFillPreference();
    ok = WriteLibrary(path, argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    DisposeTextContext();
  }
  PWCoreExit();
  ToolboxShutdown();
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
  return ok ? 0 : 1;
}
