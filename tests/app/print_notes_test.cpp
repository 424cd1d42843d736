// Charts with their notes printed over a new document's page windows: which charts give pages
// and in what order, how a note is cut into page boxes, and where the chart is scaled and
// placed on the first page of its note.
#include <map>

#include <QPageSize>
#include <QPrinter>

#include "core/core_vars.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/object_list.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "tests/app/live_page_fixture.h"
#include "views/print_strategies.h"
#include "core/view_messages.h"

namespace pwframetest {
namespace {

struct NotesPrinter {
  explicit NotesPrinter(const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    dc.Attach(pwgdi::CreatePrinterDC(&printer));
  }
  ~NotesPrinter() { DeleteDC(dc.Detach()); }
  QPrinter printer;
  CDC dc;
};

// The notes come from the test; the drawing passes are recorded, not drawn.
class RecordingNotes : public CPrintStrategyChartsAndNotes {
 public:
  using CPrintStrategyChartsAndNotes::CPrintStrategyChartsAndNotes;
  struct Pass {
    RECT rect;
    POINT origin;
    int32_t zoom;
  };
  QString GetNoteText(CPWCanvas*, int16_t noteId) override {
    const auto it = notes.find(noteId);
    return it == notes.end() ? QString() : TrimNoteText(it->second);
  }
  bool HasNote(CPWCanvas*, int16_t noteId) override { return notes.count(noteId) != 0; }
  std::map<int16_t, QString> notes;
  std::vector<Pass> passes;

 protected:
  int16_t DrawCanvasPass(CPWCanvas* canvas, HDC out, HDC, const RECT& rect, bool) override {
    POINT origin{};
    GetViewportOrgEx(out, &origin);
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
    passes.push_back({rect, origin, w ? int32_t(w->zoomNumerator) : 0});
    return 0;
  }
};

class PrintNotesTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    ASSERT_TRUE(OpenNew());
    GetPWApp()->GetMinMargins() = RECT{};
    GetPWApp()->GetMarginsRect() = RECT{};
  }
  QString File() { return dir_.filePath(QStringLiteral("notes.pdf")); }
  // A chart object with a note on the canvas at index, bounds in points; its list index.
  int16_t AddNotedChart(int canvas, int16_t noteId, int top, int left, int bottom, int right, bool noted = true) {
    GrafPtr port = view_->GetCanvasWndAt(canvas)->GetCanvas()->GetPort();
    Handle list = GetPortObjectList(port);
    const int16_t i = ObjectRecordAlloc(port, list);
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) return -1;
    r->kind = kKindChart;
    r->chartId = noteId;
    r->flags = noted ? 0x8000u : 0u;
    r->bounds = LRect{top * 256, left * 256, bottom * 256, right * 256};
    return i;
  }
  void MakeCanvases(int n) {
    for (int i = 1; i < n; ++i) pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
    Settle();
    ASSERT_EQ(view_->GetCanvasCount(), n);
  }
  std::vector<int16_t> PageNotes(RecordingNotes& s) {
    std::vector<int16_t> ids;
    for (int i = 0; i < s.GetPageCount(); ++i) ids.push_back(int16_t(s.GetPage(i)->GetObjectId()));
    return ids;
  }
};

TEST(PrintNotesText, TheFirstTwoLinesAndTrailingSpaceAreDropped) {
  struct Case {
    const char* note;
    const char* printed;
  };
  for (const Case& c : {Case{"a\nb\nbody  ", "body"}, Case{"", ""}, Case{"one line", "one line"},
                        Case{"title\nrest of it", "rest of it"}, Case{"t\nd\nline 1\nline 2\t\n\n", "line 1\nline 2"},
                        Case{"t\nd\n   ", ""}}) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(CPrintStrategyChartsAndNotes::TrimNoteText(QString::fromUtf8(c.note)).toStdString(), c.printed);
  }
}

// Two noted charts and one without a note: a page each for the noted ones, in list order (back
// to front); an empty note still gives its one page, with the chart and an empty box.
TEST_F(PrintNotesTest, EveryNotedChartGivesItsPagesBackToFront) {
  AddNotedChart(0, 7, 20, 20, 120, 220);
  AddNotedChart(0, 8, 150, 20, 250, 220, false);
  AddNotedChart(0, 9, 300, 20, 400, 220);
  NotesPrinter p(File());
  CPrintInfo info;
  RecordingNotes s(view_);
  s.notes[7] = QStringLiteral("t\nd\nThe first chart.");
  s.notes[8] = QStringLiteral("not flagged");
  s.notes[9] = QString();
  s.BeginPrinting(&p.dc, &info);
  EXPECT_EQ(PageNotes(s), (std::vector<int16_t>{7, 9}));
  ASSERT_EQ(s.GetPageCount(), 2);
  EXPECT_TRUE(s.GetPage(0)->IsFirstPage());
  EXPECT_EQ(s.GetPage(0)->GetText().toStdString(), "The first chart.");
  EXPECT_TRUE(s.GetPage(1)->IsFirstPage());
  EXPECT_EQ(s.GetPage(1)->GetText().toStdString(), "");
  // The chart's bounds in canvas pixels, the fraction dropped.
  EXPECT_EQ(s.GetPage(0)->GetRect().right, 220);
  EXPECT_EQ(info.GetMinPage(), 1u);
  EXPECT_EQ(info.GetMaxPage(), 2u);
  EXPECT_EQ(info.GetToPage(), 2u);
}

// Nothing noted: no pages, and the range says so. The flag without a note record is not enough.
TEST_F(PrintNotesTest, NoNotedChartGivesNoPages) {
  AddNotedChart(0, 7, 20, 20, 120, 220, false);
  AddNotedChart(0, 8, 150, 20, 250, 220);
  NotesPrinter p(File());
  CPrintInfo info;
  RecordingNotes s(view_);
  s.BeginPrinting(&p.dc, &info);
  EXPECT_EQ(s.GetPageCount(), 0);
  EXPECT_FALSE(s.IsReadyToPrint());
  EXPECT_EQ(info.GetMaxPage(), 0xFFFFu);
}

// A long note goes on in boxes over the whole content area; the pieces are the note, whole.
TEST_F(PrintNotesTest, ALongNoteContinuesInWholePageBoxes) {
  AddNotedChart(0, 5, 20, 20, 120, 220);
  NotesPrinter p(File());
  CPrintInfo info;
  RecordingNotes s(view_);
  QString body;
  for (int i = 0; i < 300; ++i) body += QStringLiteral("Line %1 of a long note about the chart.\n").arg(i);
  body = body.trimmed();
  s.notes[5] = QStringLiteral("t\nd\n") + body;
  s.BeginPrinting(&p.dc, &info);
  ASSERT_GE(s.GetPageCount(), 3);
  QString joined;
  for (int i = 0; i < s.GetPageCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.GetPage(i)->IsFirstPage(), i == 0);
    EXPECT_FALSE(s.GetPage(i)->GetText().isEmpty());
    joined += s.GetPage(i)->GetText();
  }
  EXPECT_EQ(joined, body);
  const RECT first = s.GetNoteTextRect(&p.dc, true), later = s.GetNoteTextRect(&p.dc, false);
  EXPECT_EQ(first.bottom, later.bottom);
  EXPECT_GT(first.top, later.top + (later.bottom - later.top) / 3);
  // A later page holds more lines than the first.
  EXPECT_GT(s.GetPage(1)->GetText().count(QLatin1Char('\n')), s.GetPage(0)->GetText().count(QLatin1Char('\n')));
}

// A paper so small that the box has no height: every page still takes one character, so the
// job ends with as many pages as the note has characters.
TEST_F(PrintNotesTest, ABoxWithoutRoomStillEndsOneCharacterAPage) {
  SetPageFromPageSetup(doc_->GetDocRecord(), RECT{0, 0, 2000, 2000}, RECT{500, 500, 500, 500});
  AddNotedChart(0, 5, 20, 20, 120, 220);
  NotesPrinter p(File());
  CPrintInfo info;
  RecordingNotes s(view_);
  s.notes[5] = QStringLiteral("t\nd\nabcd");
  s.BeginPrinting(&p.dc, &info);
  ASSERT_EQ(s.GetPageCount(), 4);
  EXPECT_EQ(s.GetPage(3)->GetText().toStdString(), "d");
}

// The chart fits the upper half less the gap and the margin: a wide one by its width, a tall one
// by its height, centred across and on a quarter of the content height. Empty bounds keep 100 %
// and draw no chart.
TEST_F(PrintNotesTest, TheChartIsScaledToTheUpperHalfAndCentredAtAQuarter) {
  NotesPrinter p(File());
  struct Case {
    const char* name;
    RECT bounds;
    bool byWidth;
  };
  for (const Case& c : {Case{"wide", RECT{10, 10, 410, 60}, true}, Case{"tall", RECT{10, 10, 60, 410}, false},
                        Case{"empty", RECT{10, 10, 10, 200}, false}}) {
    SCOPED_TRACE(c.name);
    RecordingNotes s(view_);
    s.AddPage(std::make_unique<CPrintPageInfo>(Wnd()->GetCanvas(), c.bounds, 3, true, QStringLiteral("x")));
    CPrintInfo info;
    info.m_nCurPage = 1;
    RECT a = s.GetContentRect(&p.dc, true);
    a.bottom = a.top + (a.bottom - a.top) / 2 - 300 / 4;
    const int m = s.GetNoteMargin(&p.dc);
    EXPECT_EQ(m, 300 * 3 / 8);
    const LONG aw = a.right - a.left - 2 * m, ah = a.bottom - a.top - 2 * m;
    const LONG bw = c.bounds.right - c.bounds.left, bh = c.bounds.bottom - c.bounds.top;
    const int expected = bw <= 0 || bh <= 0 ? 100 : c.byWidth ? int(aw * 100 / bw) : int(ah * 100 / bh);
    EXPECT_EQ(s.GetChartScale(&p.dc, s.GetPage(0)), expected);
    EXPECT_EQ(s.PrintPage(&p.dc, &info), 0);
    if (bw <= 0 || bh <= 0) {
      ASSERT_EQ(s.passes.size(), 1u) << "only the canvas";
      continue;
    }
    ASSERT_EQ(s.passes.size(), 2u);
    const RecordingNotes::Pass chart = s.passes[1];
    EXPECT_EQ(chart.zoom, expected);
    const RECT q = chart.rect;
    EXPECT_EQ(q.right, c.bounds.right * expected / 100);
    const RECT content = s.GetContentRect(&p.dc, true);
    // Where the scaled chart lands on the page.
    EXPECT_NEAR(chart.origin.x + (q.left + q.right) / 2.0, (content.left + content.right) / 2.0, 1.0);
    EXPECT_NEAR(chart.origin.y + (q.top + q.bottom) / 2.0, content.top + (content.bottom - content.top) / 4.0, 1.0);
    // The canvas pass comes first, at the printer's ratio.
    EXPECT_EQ(s.passes[0].zoom, 300 * 100 / 96);
    EXPECT_EQ(s.passes[0].origin.x, content.left);
  }
}

// "Current canvas" prints the notes of that canvas only.
TEST_F(PrintNotesTest, TheCurrentCanvasChoicePrintsItsNotesOnly) {
  MakeCanvases(2);
  AddNotedChart(0, 4, 20, 20, 120, 220);
  AddNotedChart(1, 6, 20, 20, 120, 220);
  NotesPrinter p(File());
  for (int current : {0, 1}) {
    SCOPED_TRACE(current);
    view_->OnSelectCanvas(current, 0);
    Settle();
    ASSERT_EQ(view_->GetCurrentCanvasIndex(), current);
    CPrintInfo info;
    info.m_pPD->m_pd.Flags |= PD_SELECTION;
    RecordingNotes s(view_);
    s.notes = {{4, QString()}, {6, QString()}};
    s.BeginPrinting(&p.dc, &info);
    EXPECT_EQ(PageNotes(s), (std::vector<int16_t>{int16_t(current == 0 ? 4 : 6)}));
    CPrintInfo all;
    RecordingNotes every(view_);
    every.notes = s.notes;
    every.BeginPrinting(&p.dc, &all);
    EXPECT_EQ(every.GetPageCount(), 2);
  }
}

}  // namespace
}  // namespace pwframetest
