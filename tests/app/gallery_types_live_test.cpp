// Every chart type the gallery lists, made as the gallery makes it in the program started as pw7
// starts: the type's own sample data pasted into the sheet, the used cells selected and the chart
// asked of a new canvas with the gallery's default settings. Each must build, lie on its page with
// its objects inside its frame, and show what its kind is about. With PW_GALLERY_TYPES_OUT set,
// each page is kept there as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/support/page_bench.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "objects/canvas_win.h"
#include "model/data_link.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/chart_text_reader.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/gallery_items.h"
#include "views/pw_view_chart_gallery.h"
#include "chart/chart_type_change.h"
#include "chart/chart_regeneration.h"
#include "chart/current_chart.h"
#include "chart/chart_list.h"
#include "model/canvas.h"
#include "tests/support/wait_until.h"
#include "platform/messages/window.h"

namespace {

const QString kChartMenu = QStringLiteral("グラフ");
constexpr uint32_t kDpi = 72;

class GalleryTypes : public pwtest::StartedProgramMenus {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    StartedProgramMenus::TearDown();
  }
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // The gallery's answer with its default settings: sample data, auto plot, on a new canvas.
  void MakeFromGallery(int32_t type) {
    ChartGalleryResult given;
    given.chartType = type;
    given.mode = true;
    given.keepChart = true;
    given.target = kGalleryNewCanvas;
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
    CDrawingWnd* before = Wnd();
    ASSERT_TRUE(Choose(kChartMenu, ID_PW_CHART_GALLERY));
    // The new canvas made and drawn.
    ASSERT_TRUE(pwtest::PumpUntil(
        [&] { return Wnd() != before && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }))
        << "the chart's new canvas is drawn";
  }
  QImage ExportPage() {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    if (!canvas) return QImage();
    canvas->MakeCurrent(0);
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, canvas, kDpi);
    if (!png) return QImage();
    const QString path = dir_.filePath(QStringLiteral("page.png"));
    if (exporter.ExportRaster(canvas, png, path, nullptr, false) != 0) return QImage();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }
};

// What the page shows of one chart made from the gallery.
struct Measured {
  std::string messages;
  int16_t chartId = 0;
  uint16_t chartKind = 0;
  LRect bounds{};  // the chart's frame on the page
  LRect plot{};    // its plot frame, the frame when it has none
  LRect page{};
  int objects = 0, outside = 0;  // the chart's own objects, and those reaching out of its frame
  int coloured = 0;              // coloured pixels within the plot frame
  int inked = 0;                 // dark pixels within the plot frame
  int texts = 0, blankTexts = 0;  // cell and chart texts, and those the page shows no ink for
  int bars = 0, barsOutsidePlot = 0;
  int parts = 0, blankParts = 0;  // the objects of the row's parts, and those not drawn
  int boxed = 0, outsideBox = 0;  // a 3D chart's objects that belong in its box, and those not in it
  int marks = 0, marksOutsidePlot = 0;  // the row's marks, and those reaching out of the plot frame
  std::vector<int32_t> categoryLabels;  // the centres across of the category axis's labels
  std::vector<LRect> lines, lineLabels;  // series lines, and the labels of the control lines
  std::vector<LRect> barBounds, categoryLabelBounds;
  int shades = 0;  // the colours of filled marks (3 x 3 pixels of one colour, no line) in the plot
  int frameShades = 0;  // and in the whole frame, its colour key included
  struct Label {
    int16_t kind, axis;  // the label record (2D or 3D tick labels) and the axis or box edge
    LRect bounds;
    std::u16string text;
  };
  std::vector<Label> tickLabels;
  std::vector<std::u16string> offPage, covered;  // texts reaching off the page, and those a fill covers
  std::u16string sheet;  // the cells the chart was made of, as the sheet copies them
};

// The tick and category labels of 2D axes and of 3D box edges.
bool IsTickLabel(int16_t elementId) {
  switch (elementId) {
    case -43: case -44: case -69: case -269: case -270: case -271: case 269: case 270: case 271: return true;
    default: return false;
  }
}

bool Within(const LRect& inner, const LRect& outer, int32_t slack) {
  return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
         inner.bottom <= outer.bottom + slack;
}

QRect Pixels(const LRect& r) {
  return QRect(QPoint(r.left / 256, r.top / 256), QPoint(r.right / 256 - 1, r.bottom / 256 - 1));
}
// A thin line's bounds may round to no pixel at all: a pixel more on each side.
QRect Around(const LRect& r) {
  return QRect(QPoint(r.left / 256 - 1, r.top / 256 - 1), QPoint(r.right / 256 + 1, r.bottom / 256 + 1));
}

// An empty cell's text (a table's corner without a label) has no ink to show.
bool HasCharacters(const ObjectRecord& o) {
  if (o.kind != kKindText) return true;
  Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(o.data));
  if (!record) return true;
  // The engine keeps a blank after the text.
  const StyledTextRecord* r = RecordOf(record);
  Handle text = SlotHandle(r->text);
  bool any = false;
  for (int32_t i = 0; text && *text && i < r->textLength; ++i) any = any || ((*text)[i] != ' ' && (*text)[i] != '\r');
  DisposeStyledText(record);
  return any;
}

bool Coloured(QRgb c) { return QColor(c).hsvSaturation() > 80 && QColor(c).value() > 60; }
bool Dark(QRgb c) { return qGray(c) < 200; }

int Count(const QImage& image, const QRect& area, bool (*pick)(QRgb)) {
  const QRect r = area.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += pick(image.pixel(x, y)) ? 1 : 0;
  return n;
}

// The pixels of an area that two pictures show differently.
int Differing(const QImage& a, const QImage& b, const QRect& area) {
  const QRect r = area.intersected(a.rect()).intersected(b.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}
// A text that differs in more pixels than this when drawn last is covered (a glyph or two).
constexpr int kCoveredPixels = 6;

// The colours of the filled marks in an area: a colour counts where a 3 x 3 block of pixels has it,
// which no hairline of the grid or the frame gives.
int Shades(const QImage& image, const QRect& area) {
  const QRect r = area.intersected(image.rect()).adjusted(1, 1, -1, -1);
  std::vector<QRgb> seen;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qGray(c) > 250 || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
      bool block = true;
      for (int dy = -1; dy <= 1 && block; ++dy)
        for (int dx = -1; dx <= 1 && block; ++dx) block = image.pixel(x + dx, y + dy) == c;
      if (block) seen.push_back(c);
    }
  return int(seen.size());
}

class GalleryTypeCases : public GalleryTypes, public ::testing::WithParamInterface<int32_t> {
 protected:
  Measured Measure(int32_t type) {
    Measured m;
    for (const std::string& b : boxes_) m.messages += b + "; ";
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()));
    m.page = LRect{0, 0, w->pageHeight, w->pageWidth};
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    // A copy: the export below may move the page's list.
    ObjectRecord chart{};
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (r->chartId > 0 && (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples))
        chart = *r;
      i = r->next;
    }
    if (chart.chartId <= 0) return m;
    m.chartId = chart.chartId;
    m.chartKind = chart.kind;
    m.bounds = m.plot = chart.bounds;
    const QImage shown = ExportPage();
    if (const QString out = qEnvironmentVariable("PW_GALLERY_TYPES_OUT"); !out.isEmpty())
      shown.save(QDir(out).filePath(QStringLiteral("type-%1%2.png").arg(type, 2, 10, QLatin1Char('0')).arg(pageSuffix_)));
    // A 3D chart keeps its objects in a sub-list as a 2D one does; a pair of charts (the X-R
    // chart) keeps its two charts there, each with its own.
    std::vector<ObjectRecord> own;
    std::vector<std::pair<Handle, int16_t>> where;  // the list and index of each
    std::vector<Handle> lists, sublists;
    if (chart.kind == kKindChart || chart.kind == kKindChart3D || chart.kind == kKindChartMultiples)
      lists.push_back(pwbytes::FromSlot<char*>(chart.data));
    while (!lists.empty()) {
      Handle sub = lists.back();
      lists.pop_back();
      sublists.push_back(sub);
      const ObjectListHeader* sh = ObjectListHeaderOf(sub);
      for (int16_t k = sh ? sh->head : -1, n = 0; sh && k >= 0 && n < sh->capacity; ++n) {
        own.push_back(*ObjectRecordAt(sub, k));
        where.push_back({sub, k});
        if (chart.kind == kKindChartMultiples && own.back().kind == kKindChart)
          lists.push_back(pwbytes::FromSlot<char*>(own.back().data));
        k = own.back().next;
      }
    }
    // The same page with every text drawn last: a text that a filled part covers shows more of
    // itself there than on the page as made.
    for (Handle sub : sublists) {
      std::vector<int16_t> texts;
      const ObjectListHeader* sh = ObjectListHeaderOf(sub);
      for (int16_t k = sh->head, n = 0; k >= 0 && n < sh->capacity; ++n, k = ObjectRecordAt(sub, k)->next)
        if (ObjectRecordAt(sub, k)->kind == kKindChartText || ObjectRecordAt(sub, k)->kind == kKindText)
          texts.push_back(k);
      for (int16_t k : texts) {
        UnlinkObject(sub, k);
        InsertObjectAfter(sub, k, ObjectListHeaderOf(sub)->tail);
      }
    }
    const QImage textsOnTop = ExportPage();
    if (PWGridCtl* grid = child_->GetDataGrid()) grid->BuildSelectionText(&m.sheet);
    bool plotSeen = false;
    for (const ObjectRecord& o : own)
      if (o.elementId == kPlotFrameId) {
        m.plot = plotSeen ? LRect{std::min(m.plot.top, o.bounds.top), std::min(m.plot.left, o.bounds.left),
                                  std::max(m.plot.bottom, o.bounds.bottom), std::max(m.plot.right, o.bounds.right)}
                          : o.bounds;
        plotSeen = true;
      }
    // A 3D chart's box: its back walls and floor cover the box's whole outline on the page.
    LRect box{};
    bool boxSeen = false;
    for (const ObjectRecord& o : own)
      if (o.elementId == kBoxWallId) {
        box = boxSeen ? LRect{std::min(box.top, o.bounds.top), std::min(box.left, o.bounds.left),
                              std::max(box.bottom, o.bounds.bottom), std::max(box.right, o.bounds.right)}
                      : o.bounds;
        boxSeen = true;
      }
    for (const ObjectRecord& o : own) {
      ++m.objects;
      if (std::find(inBox_.begin(), inBox_.end(), o.elementId) != inBox_.end()) {
        ++m.boxed;
        if (!boxSeen || !Within(o.bounds, box, kSlack)) ++m.outsideBox;
      }
      if (!Within(o.bounds, m.bounds, kSlack)) ++m.outside;
      if (std::find(inPlot_.begin(), inPlot_.end(), o.elementId) != inPlot_.end()) {
        ++m.marks;
        if (!Within(o.bounds, m.plot, kSlack)) ++m.marksOutsidePlot;
      }
      // A label set aside where it would collide is kept but not drawn.
      if ((o.kind == kKindText || o.kind == kKindChartText) && HasCharacters(o) && !(o.flags & kObjHidden)) {
        ++m.texts;
        if (Count(shown, Pixels(o.bounds), Dark) == 0) ++m.blankTexts;
        const size_t at = size_t(&o - own.data());
        std::u16string text =
            o.kind == kKindChartText ? pwtest::ReadChartObjectText(where[at].first, where[at].second).value_or(u"") : u"";
        while (!text.empty() && (text.back() == u' ' || text.back() == u'\r')) text.pop_back();
        if (!Within(o.bounds, m.page, 0)) m.offPage.push_back(text);
        if (Differing(shown, textsOnTop, Pixels(o.bounds)) > kCoveredPixels) m.covered.push_back(text);
        if (o.kind == kKindChartText && IsTickLabel(o.elementId))
          m.tickLabels.push_back({o.elementId, o.chartId, o.bounds, text});
      }
      if (std::find(parts_.begin(), parts_.end(), o.elementId) != parts_.end()) {
        ++m.parts;
        if (Count(shown, Around(o.bounds), Dark) == 0) ++m.blankParts;
      }
      if (o.elementId == kSeriesLineId && o.kind == kKindPolyline) m.lines.push_back(o.bounds);
      if (o.elementId == kLineLabelId && o.kind == kKindChartText) m.lineLabels.push_back(o.bounds);
      if (o.elementId == kCategoryLabelId && o.kind == kKindChartText) {
        m.categoryLabels.push_back((o.bounds.left + o.bounds.right) / 2);
        m.categoryLabelBounds.push_back(o.bounds);
      }
      if (o.elementId == kBarId && o.kind == kKindRect) {
        ++m.bars;
        m.barBounds.push_back(o.bounds);
        if (!Within(o.bounds, m.plot, kSlack)) ++m.barsOutsidePlot;
      }
    }
    m.coloured = Count(shown, Pixels(m.plot), Coloured);
    m.shades = Shades(shown, Pixels(m.plot));
    m.frameShades = Shades(shown, Pixels(m.bounds));
    m.inked = Count(shown, Pixels(m.plot), Dark);
    return m;
  }
  static constexpr int16_t kPlotFrameId = -73;
  static constexpr int16_t kBarId = -11;
  static constexpr int16_t kBoxWallId = -253;
  static constexpr int16_t kCategoryLabelId = -43;
  static constexpr int16_t kSeriesLineId = -22;
  static constexpr int16_t kLineLabelId = -317;
  static constexpr uint16_t kKindPolyline = 24;
  static constexpr int32_t kSlack = 2 * 256;
  std::vector<int16_t> parts_;
  QString pageSuffix_;  // of the kept page's name
  std::vector<int16_t> inBox_;
  std::vector<int16_t> inPlot_;
};

constexpr int kMarkPixels = 40;

// What a row asks beyond building on its page: coloured marks in the plot frame, its texts drawn,
// its bars within the plot frame (the value scale takes them), the objects of its parts drawn, or
// coloured marks with the category labels standing at the ticks (bin boundaries), not between, or
// the control lines, each label at the end of its line, or one row of category labels, one under
// each bar, bars falling from left to right under their cumulative line, which rises to the top,
// stacks of bars whose widths differ from category to category, or points of differing shades.
enum class Shows {
  Colour, Texts, Scale, Parts, LabelsOnTicks, LabelledLines, LabelsUnderBars, CumulativeOverBars, WideStacks, Shades
};

struct TypeRow {
  int32_t type;
  Shows shows;
  std::vector<int16_t> parts = {};  // Shows::Parts: the element ids of the objects to be drawn
  int leastParts = 1;               // and how many of them at least
  std::vector<int16_t> inBox = {};  // 3D: the element ids of the objects that lie in the box
  bool bands = false;               // value bands, each of one colour
  std::vector<int16_t> inPlot = {};  // the element ids of the marks the plot frame holds
};

// Bands of one colour each fill blocks of their shade, one a level (a dozen here); a band that
// paints the whole ramp changes shade every row or two and fills almost none.
constexpr int kLeastBandShades = 8;

const std::vector<TypeRow>& Rows() {
  static const std::vector<TypeRow> rows = [] {
    std::vector<TypeRow> out;
    for (const BuiltInGalleryRow& r : kBuiltInGalleryRows) {
      TypeRow row{r.chartType, Shows::Colour};
      switch (r.chartType) {
        case 21:  // the event labels
        case 40: row.shows = Shows::Texts; break;
        case 17: row.shows = Shows::Scale; break;
        case 55: row.shows = Shows::LabelsOnTicks; break;
        case 49: row.shows = Shows::LabelsUnderBars; break;
        case 54: row.shows = Shows::CumulativeOverBars; break;
        case 65:
        case 66: row.shows = Shows::WideStacks; break;
        case 75:  // the density of each point by its shade
        case 76: row.shows = Shows::Shades, row.bands = true; break;
        case 59:  // the centre, warning and control limits
        case 60: row = {r.chartType, Shows::LabelledLines, {}, 5}; break;
        // The X-R pair: the five limits of the mean's chart, the upper three of the ranges' (its
        // lower limits lie below zero, where a limit has no label).
        case 56: row = {r.chartType, Shows::LabelledLines, {}, 8}; break;
        case 24:
        case 33: row = {r.chartType, Shows::Parts, {-122}}; break;  // the contour lines
        case 32:
        case 36: row = {r.chartType, Shows::Parts, {-68}, 1, {}, true}; break;   // the colour bands
        case 19: row = {r.chartType, Shows::Parts, {-33}, 12}; break;  // a ring of 4 slices a series
        case 39: row.inPlot = {-152}; break;  // the spheres, cut where they cross the plot frame
        // 3D: the symbols (coloured) and drop lines; the net's lines, one a series and one a
        // point; the contour lines of a line surface over its faces; a filled one's colour bands.
        case 16: row = {r.chartType, Shows::Colour, {}, 1, {-21, -67}}; break;
        case 8: row = {r.chartType, Shows::Parts, {63}, 12, {63}}; break;
        case 25:
        case 34: row = {r.chartType, Shows::Parts, {-122, -123}, 8, {-134, -122, -123}}; break;
        case 29:
        case 35: row = {r.chartType, Shows::Parts, {-68}, 6, {-68}, true}; break;
        default: break;
      }
      out.push_back(row);
    }
    return out;
  }();
  return rows;
}

// The types that still fail their row, and why. The test fails for a type on this list that
// passes, so that a mended type leaves it.
const std::map<int32_t, const char*>& KnownFaults() {
  static const std::map<int32_t, const char*> faults = {
  };
  return faults;
}

class GalleryTypeRows : public GalleryTypeCases {};

std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

// The cells of the sheet's copy text (tab between cells, a line a row) that start with the prefix.
std::vector<std::u16string> SheetNames(const std::u16string& sheet, const std::u16string& prefix) {
  std::vector<std::u16string> out;
  std::u16string cell;
  for (size_t i = 0; i <= sheet.size(); ++i) {
    const char16_t c = i < sheet.size() ? sheet[i] : u'\t';
    if (c != u'\t' && c != u'\r' && c != u'\n') {
      cell += c;
      continue;
    }
    if (cell.rfind(prefix, 0) == 0 && std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    cell.clear();
  }
  return out;
}

// What any chart's texts must be: tick and category labels clear of each other, every category
// and series of the sheet labelled where the chart labels them by name, every text on the page
// and none under a filled part.
std::vector<std::string> LabelFaults(const Measured& m, const std::u16string& categories = u"カテゴリ",
                                     const std::u16string& series = u"シリーズ") {
  std::vector<std::string> out;
  const auto& labels = m.tickLabels;
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const LRect& a = labels[i].bounds;
      const LRect& b = labels[j].bounds;
      // A point of overlap either way is left to the glyphs' own blank edges.
      const int32_t across = std::min(a.right, b.right) - std::max(a.left, b.left);
      const int32_t down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      if (across > 256 && down > 256)
        out.push_back("labels \"" + Utf8(labels[i].text) + "\" and \"" + Utf8(labels[j].text) + "\" overlap");
    }
  // A 3D box's series axis names its series as a category axis its categories; a 2D series axis
  // may name a pair of columns by its first (the R/A vector chart).
  for (const std::u16string& prefix : {categories, series}) {
    if (prefix.empty()) continue;  // a sheet of numbers names nothing
    const bool named = std::any_of(labels.begin(), labels.end(), [&](const Measured::Label& l) {
      return l.text.rfind(prefix, 0) == 0 && (&prefix == &categories || std::abs(l.kind) >= 269);
    });
    if (!named) continue;
    for (const std::u16string& name : SheetNames(m.sheet, prefix))
      if (std::none_of(labels.begin(), labels.end(), [&](const Measured::Label& l) { return l.text == name; }))
        out.push_back("\"" + Utf8(name) + "\" has no label");
  }
  for (const std::u16string& t : m.offPage) out.push_back("text \"" + Utf8(t) + "\" reaches off the page");
  for (const std::u16string& t : m.covered) out.push_back("text \"" + Utf8(t) + "\" covered");
  return out;
}

// What fails of the row; empty when it passes.
std::vector<std::string> Faults(const TypeRow& row, const Measured& m, const std::u16string& categories = u"カテゴリ",
                                const std::u16string& series = u"シリーズ") {
  std::vector<std::string> out;
  auto add = [&](const std::string& s) { out.push_back(s); };
  if (!m.messages.empty()) add("message: " + m.messages);
  if (m.chartId == 0) {
    add("no chart on the page");
    return out;
  }
  if (!Within(m.bounds, m.page, 0))
    add("frame off the page: " + std::to_string(m.bounds.left / 256) + "," + std::to_string(m.bounds.top / 256) +
        " to " + std::to_string(m.bounds.right / 256) + "," + std::to_string(m.bounds.bottom / 256) + " pt");
  if (m.outside) add(std::to_string(m.outside) + " objects reach out of the frame");
  if (!row.inBox.empty() && (m.boxed == 0 || m.outsideBox))
    add(std::to_string(m.outsideBox) + " of " + std::to_string(m.boxed) + " objects outside the 3D box");
  if (!row.inPlot.empty() && (m.marks == 0 || m.marksOutsidePlot))
    add(std::to_string(m.marksOutsidePlot) + " of " + std::to_string(m.marks) + " marks reach out of the plot frame");
  for (const std::string& f : LabelFaults(m, categories, series)) add(f);
  if (row.bands && m.frameShades < kLeastBandShades)
    add(std::to_string(m.frameShades) + " shades of filled blocks: the bands drawn as ramps");
  switch (row.shows) {
    case Shows::Colour:
      if (m.coloured < kMarkPixels) add("no marks drawn: " + std::to_string(m.coloured) + " coloured pixels");
      break;
    case Shows::Texts:
      if (m.texts == 0 || m.blankTexts) add(std::to_string(m.blankTexts) + " of " + std::to_string(m.texts) + " texts not drawn");
      break;
    case Shows::Scale:
      if (m.bars == 0 || m.barsOutsidePlot)
        add(std::to_string(m.barsOutsidePlot) + " of " + std::to_string(m.bars) + " bars beyond the plot frame");
      if (m.coloured < kMarkPixels) add("no marks drawn");
      break;
    case Shows::Parts:
      if (m.parts < row.leastParts || m.blankParts)
        add(std::to_string(m.blankParts) + " of " + std::to_string(m.parts) + " parts not drawn");
      break;
    case Shows::LabelledLines: {
      if (int(m.lineLabels.size()) < row.leastParts)
        add(std::to_string(m.lineLabels.size()) + " line labels, " + std::to_string(row.leastParts) + " wanted");
      int loose = 0;
      for (const LRect& label : m.lineLabels) {
        const int32_t middle = (label.top + label.bottom) / 2;
        // A line ends at the plot's right edge, just left of its label, and reaches its height.
        const bool at = std::any_of(m.lines.begin(), m.lines.end(), [&](const LRect& line) {
          return middle >= line.top - 3 * 256 && middle <= line.bottom + 3 * 256 &&
                 std::abs(label.left - line.right) <= 8 * 256;
        });
        loose += at ? 0 : 1;
      }
      if (loose) add(std::to_string(loose) + " line labels at no line");
      const int outside = int(std::count_if(m.lineLabels.begin(), m.lineLabels.end(),
                                            [&](const LRect& label) { return !Within(label, m.bounds, 0); }));
      if (outside) add(std::to_string(outside) + " line labels outside the chart's frame");
      // The plot frame's edge is a line of its own: a label on it is struck through.
      const int onFrame = int(std::count_if(m.lineLabels.begin(), m.lineLabels.end(), [&](const LRect& label) {
        return label.left < m.plot.right + 256 && label.right > m.plot.right;
      }));
      if (onFrame) add(std::to_string(onFrame) + " line labels on the plot frame's edge");
      break;
    }
    case Shows::Shades:
      if (m.shades < 2) add("the points in " + std::to_string(m.shades) + " shade");
      break;
    case Shows::WideStacks: {
      // The bars of one category share their extent across the category axis: upright columns
      // their left and right, horizontal bars their top and bottom.
      const bool across = row.type == 66;
      std::map<std::pair<int32_t, int32_t>, int> stacks;
      for (const LRect& b : m.barBounds)
        ++stacks[across ? std::make_pair(b.top / 256, b.bottom / 256) : std::make_pair(b.left / 256, b.right / 256)];
      int stacked = 0, thinnest = INT32_MAX, widest = 0;
      for (const auto& [extent, count] : stacks) {
        stacked += count >= 2 ? 1 : 0;
        thinnest = std::min(thinnest, extent.second - extent.first);
        widest = std::max(widest, extent.second - extent.first);
      }
      if (stacked < 2) add(std::to_string(stacked) + " categories with stacked bars");
      if (stacks.empty() || widest - thinnest < 3) add("every stack as wide as the others");
      break;
    }
    case Shows::CumulativeOverBars: {
      std::vector<LRect> bars = m.barBounds;
      std::sort(bars.begin(), bars.end(), [](const LRect& a, const LRect& b) { return a.left < b.left; });
      for (size_t i = 1; i < bars.size(); ++i)
        if (bars[i].top < bars[i - 1].top - 256) {
          add("bar " + std::to_string(i + 1) + " taller than the one before it");
          break;
        }
      if (bars.empty()) add("no bars");
      // The cumulative total is the value scale's top; the line starts at the first bar's height.
      const bool line = !bars.empty() && std::any_of(m.lines.begin(), m.lines.end(), [&](const LRect& l) {
        return std::abs(l.top - m.plot.top) <= 3 * 256 && l.bottom >= bars.front().top - 2 * 256 &&
               l.right - l.left > (m.plot.right - m.plot.left) / 2;
      });
      if (!line) add("no cumulative line rising to the top of the scale");
      // One label a bar: an empty bin, which draws none, has no label either.
      const int strays = int(std::count_if(m.categoryLabelBounds.begin(), m.categoryLabelBounds.end(), [&](const LRect& l) {
        const int32_t middle = (l.left + l.right) / 2;
        return std::none_of(bars.begin(), bars.end(), [&](const LRect& b) {
          return b.bottom - b.top > 256 && middle >= b.left && middle <= b.right;
        });
      }));
      if (strays) add(std::to_string(strays) + " category labels under no bar");
      break;
    }
    case Shows::LabelsUnderBars: {
      const std::vector<LRect>& labels = m.categoryLabelBounds;
      if (m.bars == 0 || labels.empty()) {
        add(std::to_string(m.bars) + " bars, " + std::to_string(labels.size()) + " category labels");
        break;
      }
      const auto [low, high] = std::minmax_element(labels.begin(), labels.end(),
                                                   [](const LRect& a, const LRect& b) { return a.top < b.top; });
      if (high->top - low->top > 2 * 256)
        add("category labels in rows " + std::to_string((high->top - low->top) / 256) + " pt apart");
      int unlabelled = 0;
      for (const LRect& bar : m.barBounds) {
        const int32_t middle = (bar.left + bar.right) / 2;
        const bool under = std::any_of(labels.begin(), labels.end(), [&](const LRect& l) {
          return l.top >= bar.bottom - 256 && std::abs((l.left + l.right) / 2 - middle) <= 2 * 256;
        });
        unlabelled += under ? 0 : 1;
      }
      if (unlabelled) add(std::to_string(unlabelled) + " bars with no label under them");
      break;
    }
    case Shows::LabelsOnTicks: {
      if (m.coloured < kMarkPixels) add("no marks drawn");
      std::vector<int32_t> at = m.categoryLabels;
      std::sort(at.begin(), at.end());
      if (at.size() < 2) {
        add(std::to_string(at.size()) + " category labels");
        break;
      }
      // Evenly spaced ticks from the plot's left edge: a label at a tick is a whole number of
      // spacings from it, one between ticks half a spacing off.
      const double spacing = double(at.back() - at.front()) / double(at.size() - 1);
      const double rest = std::fmod(double(at.front() - m.plot.left), spacing);
      const double off = std::min(rest, spacing - rest);
      if (off > 2 * 256) add("category labels " + std::to_string(int(off / 256)) + " pt off their ticks");
      break;
    }
  }
  return out;
}

TEST_P(GalleryTypeRows, TheTypeBuildsFromItsSampleDataOnItsPageAndShowsItsKind) {
  const TypeRow& row = *std::find_if(Rows().begin(), Rows().end(), [](const TypeRow& r) { return r.type == GetParam(); });
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(row.type);
  parts_ = row.parts;
  inBox_ = row.inBox;
  inPlot_ = row.inPlot;
  const Measured m = Measure(row.type);
  const std::vector<std::string> faults = Faults(row, m);
  std::string said;
  for (const std::string& f : faults) said += f + "; ";
  const auto known = KnownFaults().find(row.type);
  if (known == KnownFaults().end()) {
    EXPECT_TRUE(faults.empty()) << said;
    return;
  }
  ASSERT_FALSE(faults.empty()) << "type " << row.type << " now passes: take it off the known faults";
  GTEST_SKIP() << known->second << " (" << said << ")";
}

std::vector<int32_t> GalleryTypeList() {
  std::vector<int32_t> out;
  for (const BuiltInGalleryRow& row : kBuiltInGalleryRows) out.push_back(row.chartType);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryTypeRows, ::testing::ValuesIn(GalleryTypeList()),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "Type" + std::to_string(i.param); });

}  // namespace

namespace {

// A type made from a sheet of the layout its gallery help describes (the data of a file the user
// reads in), not from the gallery's sample: the same row of checks, with the sheet's own category
// and series names.
struct FileCase {
  int32_t type;
  std::vector<std::vector<std::u16string>> cells;  // rows of the sheet from its first cell
  std::u16string categories, series;                // how the sheet names them
};

std::u16string Number(double v) { return QString::number(v, 'g', 6).toStdU16String(); }

std::vector<FileCase> FileCases() {
  std::vector<FileCase> out;
  // 14075: X in the first column, then a series in each pair of Y and density columns.
  FileCase density{75, {{u"X", u"Y", u"密度"}}, u"", u""};
  for (int i = 0; i < 40; ++i) {
    const double x = (i * 37 % 40) / 4.0;
    density.cells.push_back({Number(x), Number(5 + std::sin(x) * 3 + (i % 7) / 3.0), Number(x * 0.8 + (i % 5))});
  }
  out.push_back(density);
  // 14034: a series a column and a category a row, values from 15 to 31 rising to a peak.
  FileCase surface{34, {{u""}}, u"R", u"C"};
  for (int c = 1; c <= 6; ++c) surface.cells[0].push_back(u"C" + Number(c));
  for (int r = 1; r <= 7; ++r) {
    std::vector<std::u16string> row{u"R" + Number(r)};
    for (int c = 1; c <= 6; ++c) row.push_back(Number(std::round(31 - 16 * (std::abs(r - 4) / 3.0 + std::abs(c - 3.5) / 2.5) / 2)));
    surface.cells.push_back(row);
  }
  out.push_back(surface);
  for (int32_t type : {8, 35, 6}) out.push_back({type, surface.cells, u"R", u"C"});
  // 14049: a sample a column; 14054: the values of every column one sample.
  FileCase histogram{49, {{u"標本"}}, u"", u""};
  for (int i = 0; i < 30; ++i) histogram.cells.push_back({Number((i * 17) % 46)});
  out.push_back(histogram);
  FileCase pareto{54, {{u"標本1", u"標本2"}}, u"", u""};
  for (int i = 0; i < 10; ++i) pareto.cells.push_back({Number((i * 7) % 23 + 10), Number((i * i) % 17 + 12)});
  out.push_back(pareto);
  // 14062: the X values first, then the heights of the columns.
  FileCase columns{62, {{u"X", u"Y"}}, u"", u""};
  for (int i = 0; i < 5; ++i) columns.cells.push_back({Number(2 + i * 3), Number(10 + (i * 7) % 5)});
  out.push_back(columns);
  // 14061: X and Y columns a series, the points in the sheet's order.
  FileCase survival{61, {{u"X", u"Y"}}, u"", u""};
  for (int i = 0; i < 8; ++i) survival.cells.push_back({Number(3 + i * 4), Number(100 - i * i)});
  out.push_back(survival);
  // 14016 to 14029: X, Y and Z columns a series, over a range whose ticks come at halves. The
  // points lie on no one plane: a surface through points on a plane seen near its edge shows as a
  // strip.
  FileCase xyz{16, {{u"X", u"Y", u"Z"}}, u"", u""};
  for (int i = 0; i < 10; ++i) xyz.cells.push_back({Number(i * 0.5), Number(4.5 - (i * 3 % 10) * 0.5), Number(1 + (i * i % 10) * 0.4)});
  for (int32_t type : {16, 23, 25, 29}) {
    xyz.type = type;
    out.push_back(xyz);
  }
  // 14076: X, Y and density columns a series.
  FileCase paired{76, {{u"X", u"Y", u"密度"}}, u"", u""};
  for (int i = 0; i < 40; ++i)
    paired.cells.push_back({Number((i * 13) % 20), Number(5 + (i * 7) % 9 + (i % 3)), Number((i * 11) % 31)});
  out.push_back(paired);
  return out;
}

class GalleryTypeFiles : public GalleryTypeCases {
 protected:
  // The sheet's cells put in and selected, then the gallery's type made from the selection.
  void MakeFromSheet(const FileCase& c) {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    int32_t rows = 0, columns = 0;
    grid->GetUsedCounts(grid->GetCurrentSheetIndex(), &rows, &columns);
    for (int32_t r = 1; r <= rows; ++r)
      for (int col = 1; col <= columns; ++col) grid->SetCellText(col, r, u"", 0);
    int width = 0;
    for (size_t r = 0; r < c.cells.size(); ++r) {
      width = std::max(width, int(c.cells[r].size()));
      for (size_t col = 0; col < c.cells[r].size(); ++col)
        grid->SetCellText(int(col + 1), int32_t(r + 1), c.cells[r][col].c_str(), 0);
    }
    // The helps speak of columns: the sheet's series run down its columns.
    if (PWDataBridge* bridge = doc_->GetDataBridge())
      bridge->SetSeriesInColumns(int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex())), true);
    grid->ClearSelection();
    grid->SelectRange(1, 1, width, int32_t(c.cells.size()), FALSE);
    ChartGalleryResult given;
    given.chartType = c.type;
    given.keepChart = true;
    given.target = kGalleryNewCanvas;
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
    CDrawingWnd* before = Wnd();
    ASSERT_TRUE(Choose(kChartMenu, ID_PW_CHART_GALLERY));
    // The new canvas made and drawn.
    ASSERT_TRUE(pwtest::PumpUntil(
        [&] { return Wnd() != before && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }))
        << "the chart's new canvas is drawn";
  }
};

TEST_P(GalleryTypeFiles, TheTypeBuildsFromASheetOfItsHelpsLayout) {
  const FileCase c = FileCases()[size_t(GetParam())];
  const TypeRow& row = *std::find_if(Rows().begin(), Rows().end(), [&](const TypeRow& r) { return r.type == c.type; });
  ASSERT_TRUE(StartWithSample());
  MakeFromSheet(c);
  pageSuffix_ = QStringLiteral("-sheet");
  parts_ = row.parts;
  inBox_ = row.inBox;
  inPlot_ = row.inPlot;
  const Measured m = Measure(row.type);
  std::string said;
  for (const std::string& f : Faults(row, m, c.categories, c.series)) said += f + "; ";
  EXPECT_TRUE(said.empty()) << said;
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryTypeFiles, ::testing::Range(0, int(FileCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Type" + std::to_string(FileCases()[size_t(i.param)].type);
                         });

}  // namespace

namespace {

// Types 12, 13, 15 and 37 have no operations: they are met only in a chart that an old document or
// a library brings. Such a chart (a column chart given the type, as such a document holds it)
// keeps the picture it came with, and a rebuild says with its status why it cannot be made.
class GalleryUnlistedTypes : public GalleryTypeCases {};

TEST_P(GalleryUnlistedTypes, AChartOfTheTypeKeepsItsPictureAndARebuildSaysWhyItFails) {
  const int16_t type = int16_t(GetParam());
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(2);
  const Measured before = Measure(type);
  ASSERT_GT(before.chartId, 0);
  boxes_.clear();
  GrafPtr port = Wnd()->GetCanvas()->GetPort();
  SetCurrentChartOfCanvas(GetCanvasDocRecord(Wnd()->GetCanvas()), before.chartId);
  (void)ChangeChartType(before.chartId, type);
  EXPECT_FALSE(RegenerateChart(port, before.chartId, 0));
  pwtest::PumpUntil([&] { return !boxes_.empty() && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
  const Measured m = Measure(type);
  EXPECT_EQ(m.chartId, before.chartId);
  EXPECT_EQ(m.objects, before.objects) << "the old objects stay";
  EXPECT_GE(m.coloured, kMarkPixels);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_.front().find('['), std::string::npos) << boxes_.front();
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryUnlistedTypes, ::testing::Values(12, 13, 15, 37),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "Type" + std::to_string(i.param); });

}  // namespace
