// One document through the whole program: made from a data sheet by the chart engine, saved,
// opened again, drawn, and exported as PDF and EPS, whose renders must show what the program
// draws.
#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "core/symbol_table.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_records.h"
#include "objects/canvas_window.h"
#include "document/file_command.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "chart/series_fill.h"
#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "document/pw_doc.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "platform/messages/queue.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "core/command_locks.h"
#include "core/core_startup.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "document/doc_windows.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/slice_images.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

using pwbytes::FromSlot;

// The page at 100 % on the 96 dpi screen.
constexpr int kPageWidthPx = 816, kPageHeightPx = 1056;
constexpr uint16_t kChartTextKind = 17;
constexpr double kPxPerUnit = 96.0 / 72.0 / 256.0;

std::vector<std::string> ChartDumps(pwtest::SampleDocument& sample) {
  std::vector<std::string> dumps;
  for (Handle list : sample.chartLists()) dumps.push_back(pwtest::DumpObjectList(list));
  return dumps;
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The offsets at which two streams of the same size differ, or "size" when the sizes differ.
std::vector<qsizetype> Differences(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return {-1};
  std::vector<qsizetype> at;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

// The streams of two compound files that differ, each with the offsets where it does.
std::map<QString, std::vector<qsizetype>> StreamDifferences(const QString& a, const QString& b) {
  std::map<QString, std::vector<qsizetype>> out;
  auto fa = pwstorage::CompoundFile::Open(a, pwstorage::CompoundFile::kRead);
  auto fb = pwstorage::CompoundFile::Open(b, pwstorage::CompoundFile::kRead);
  for (const QString& name : fa->Root().StreamNames()) {
    const QByteArray* y = fb->Root().FindStream(name);
    if (!y) {
      out[name] = {-1};
      continue;
    }
    if (auto d = Differences(*fa->Root().FindStream(name), *y); !d.empty()) out[name] = d;
  }
  for (const QString& name : fb->Root().StreamNames())
    if (!fa->Root().FindStream(name)) out[name] = {-1};
  return out;
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

struct ToolRun {
  int exitCode = -1;
  QString output;          // both streams
  QString standardOutput;  // the standard output alone
};
ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(60000);
  ToolRun r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  const QByteArray out = p.readAllStandardOutput();
  r.standardOutput = QString::fromUtf8(out);
  r.output = QString::fromUtf8(out + p.readAllStandardError());
  return r;
}

// The profile of an EPS's "%%BeginICCProfile" section: hexadecimal comment lines up to its end.
QByteArray EmbeddedProfile(const QByteArray& eps) {
  QByteArray hex;
  bool inside = false;
  for (const QByteArray& raw : eps.split('\r')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("%%BeginICCProfile:")) {
      inside = true;
    } else if (line.startsWith("%%EndICCProfile")) {
      break;
    } else if (inside && line.startsWith('%')) {
      hex += line.mid(1).trimmed();
    }
  }
  return QByteArray::fromHex(hex);
}

// The preference flag "embed the colour profile in EPS files" set while it lives.
class EmbeddedProfileOption {
 public:
  EmbeddedProfileOption() {
    GetPrefsFlags(&flags_, &options_, &more_);
    SetPrefsFlags(flags_ | kEmbedProfile, options_, more_);
  }
  ~EmbeddedProfileOption() { SetPrefsFlags(flags_, options_, more_); }

 private:
  static constexpr uint32_t kEmbedProfile = 0x100000;
  uint32_t flags_ = 0, options_ = 0, more_ = 0;
};

// ---- pictures ----

QPoint ToPixel(int32_t v, int32_t h) {
  return QPoint(int(std::lround(h * kPxPerUnit)), int(std::lround(v * kPxPerUnit)));
}
QRect ToPixels(const LRect& r) {
  const QPoint tl = ToPixel(r.top, r.left), br = ToPixel(r.bottom, r.right);
  return QRect(tl, br - QPoint(1, 1)).normalized();
}

bool IsWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }



bool HasInk(const QImage& image, const QRect& area) {
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!IsWhite(image.pixel(x, y))) return true;
  return false;
}


// ---- what the page holds ----

struct Sample {
  std::string what;
  QPoint at;
};

// The object records of a list in drawing order.
std::vector<ObjectRecord> Records(Handle list) {
  std::vector<ObjectRecord> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return out;
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    out.push_back(*r);
    i = r->next;
  }
  return out;
}

// Where the charts show their data, from their object lists: each bar's centre, each line
// point's marker, a point inside each pie wedge (half way out along its middle), and the middle
// of each axis line.
std::vector<Sample> DataSamples(pwtest::SampleDocument& sample) {
  std::vector<Sample> out;
  const std::vector<Handle> charts = sample.chartLists();
  for (size_t c = 0; c < charts.size(); ++c) {
    for (const ObjectRecord& r : Records(charts[c])) {
      const std::string key = std::to_string(r.elementId) + "," + std::to_string(r.chartId) + "," +
                              std::to_string(r.chartPart);
      const QRect box = ToPixels(r.bounds);
      if (r.elementId == -11 && r.kind == kKindRect) {
        out.push_back({"bar " + key, box.center()});
      } else if (r.elementId == -21) {
        out.push_back({"line marker " + key, ToPixel(r.origin.v, r.origin.h)});
      } else if (r.elementId == -2 && r.kind == 3) {
        out.push_back({"axis " + key, box.center()});
      }
    }
  }
  return out;
}

struct Wedge {
  std::string what;
  QPoint at;
};

// A point in each pie wedge, from the wedges' arcs: the pie's centre is the origin of the
// arcs; the angles are the arcs' own (start and sweep in tenths of a degree are not needed: the
// wedges' bounds each hold most of their wedge, so the middle between the centre and the far
// corner of a wedge's bounds lies inside it).
std::vector<Wedge> WedgeSamples(pwtest::SampleDocument& sample) {
  std::vector<Wedge> out;
  const std::vector<Handle> charts = sample.chartLists();
  if (charts.size() < 3) return out;
  for (const ObjectRecord& r : Records(charts[2])) {
    if (r.elementId != -33 || r.kind != kKindArc) continue;
    const QPoint centre = ToPixel(r.origin.v, r.origin.h);
    const QRect box = ToPixels(r.bounds);
    // The corner of the bounds farthest from the centre.
    QPoint far = box.topLeft();
    for (QPoint p : {box.topRight(), box.bottomLeft(), box.bottomRight()})
      if ((p - centre).manhattanLength() > (far - centre).manhattanLength()) far = p;
    const QPoint towards = box.center();
    out.push_back({"wedge " + std::to_string(r.chartId) + "," + std::to_string(r.chartPart) +
                       " of element " + std::to_string(r.elementId),
                   centre + (towards - centre) * 0.8});
    (void)far;
  }
  return out;
}

// The areas of the charts' titles (chart texts tagged as axis titles), in chart order: the
// column chart's, the line chart's, then the pie's.
constexpr int16_t kTitleTag = -42;
std::vector<QRect> TitleAreas(pwtest::SampleDocument& sample) {
  std::vector<QRect> out;
  for (Handle list : sample.chartLists())
    for (const ObjectRecord& r : Records(list))
      if (r.kind == kChartTextKind && r.elementId == kTitleTag) out.push_back(ToPixels(r.bounds));
  return out;
}

QRgb At(const QImage& image, QPoint p) { return image.rect().contains(p) ? image.pixel(p) : qRgb(255, 255, 255); }


// The font manager, as the program's start installs it: text lays its lines out with the fonts'
// ascents, which the exports place their baselines by.
struct ProgramFonts {
  ProgramFonts() : ops(GetFontManagerOps()), styleKeys(SetFontStyleKeyProvider(nullptr)) { InstallFontManager(); }
  ~ProgramFonts() {
    SetFontManagerOps(ops);
    SetFontStyleKeyProvider(styleKeys);
  }
  ProgramFonts(const ProgramFonts&) = delete;
  ProgramFonts& operator=(const ProgramFonts&) = delete;
  FontManagerOps ops;
  FontStyleKeyProvider styleKeys;
};

// ---- the export command ----

pwui::ModalHook Answering(const QString& path, int32_t filterIndex, int32_t kind) {
  return [=](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CExportDlg")) return IDOK;
    auto* d = static_cast<CExportDlg*>(r.dialog);
    d->path = path;
    d->filterIndex = filterIndex;
    d->selectionKind = kind;
    return IDOK;
  };
}

class Slice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The page windows' procedures, as the core's start installs them.
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    clock_.SetStepPerRead(1);
    pwclock::InstallClock(&clock_);
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    main_ = pwmessages::CreateNativeWindow(spec);
    savedMain_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(main_);
    // The program's own preferences, as its start makes them: the chart texts take their font,
    // size and colour from them.
    savedPrefs_ = SetPrefsHandle(nullptr);
    InitSymbolTable();  // the default series symbols come from it
    Preferences::InitPrefs(1);
    prefs_ = GetPrefsHandle();
    // And the series fills they ask for, as the start sets them.
    savedSeriesFill_ = GetSeriesFillPreference();
    ApplySeriesFillPreference();
    out_ = qEnvironmentVariable("PW_SLICE_OUT");
    if (!out_.isEmpty()) QDir().mkpath(out_);
  }
  void TearDown() override {
    SetFileCommandFault(0, 0);
    SetSeriesFillPreference(savedSeriesFill_);
    if (Handle current = SetPrefsHandle(savedPrefs_); current && current != savedPrefs_) pwml_DisposeHandle(current);
    pwmessages::SetMainFrameWindow(savedMain_);
    if (pwmessages::IsWindow(main_)) pwmessages::DestroyWindow(main_);
    pwclock::InstallClock(nullptr);
    SetStandardWindowProcs(savedProcs_);
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // The temporary files of a write are hidden ones.
  QStringList Files(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  // A copy for a person to look at, with PW_SLICE_OUT set.
  void Keep(const QString& path, const char* name) const {
    if (out_.isEmpty()) return;
    QFile::remove(QDir(out_).filePath(name));
    QFile::copy(path, QDir(out_).filePath(name));
  }
  void Keep(const QImage& image, const char* name) const {
    if (!out_.isEmpty()) image.save(QDir(out_).filePath(name));
  }
  bool Export(CPWCanvasWin* canvas, const QString& path, int32_t filterIndex, pwui::RecordingSink& sink,
              int32_t* status) {
    const pwui::ModalHook previous = pwui::SetModalHook(Answering(path, filterIndex, 2));
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(canvas);
    pwui::SetModalHook(previous);
    (void)sink;
    if (status) *status = exporter.lastStatus();
    return done;
  }

  // The sample page exported as a PDF under the name, and Poppler's text of its page; with
  // labels, its render at 96 dpi and the areas of the chart texts.
  QString ExportedText(const char* name, QImage* render = nullptr, std::vector<QRect>* labels = nullptr) {
    pwtest::SampleDocument doc;
    if (!pwtest::MakeSampleDocument(doc)) return {};
    if (labels)
      for (Handle list : doc.chartLists())
        for (const ObjectRecord& r : Records(list))
          if (r.kind == kChartTextKind) labels->push_back(ToPixels(r.bounds));
    CPWCanvasWin* canvas = doc.canvas(0);
    if (!canvas) return {};
    canvas->MakeCurrent(0);
    pwui::RecordingSink sink;
    for (int i = 0; i < 8; ++i) sink.QueueAnswer(IDOK);
    const QString pdf = Path(name);
    int32_t status = 0;
    EXPECT_TRUE(Export(canvas, pdf, 2, sink, &status)) << status;
    Keep(pdf, name);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    EXPECT_TRUE(page) << "no page in " << name;
    if (page && render) *render = page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32);
    return page ? page->text(QRectF()) : QString();
  }

  ProgramFonts fonts_;
  QTemporaryDir dir_;
  StandardWindowProcs savedProcs_{};
  pwclock::ScriptedClock clock_;
  HWND main_ = 0, savedMain_ = 0;
  Handle prefs_ = nullptr, savedPrefs_ = nullptr;
  int16_t savedSeriesFill_ = 0;
  QString out_;
};

// The average colour of the 7 x 7 pixels around p: a patterned fill (the window draws some
// series in patterns where the exports tint) shows as its mean.
QRgb Mean(const QImage& image, QPoint p) {
  int sum[3] = {}, n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const QRgb c = At(image, p + QPoint(dx, dy));
      sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c), ++n;
    }
  return qRgb(sum[0] / n, sum[1] / n, sum[2] / n);
}

int ChannelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// What a render of the page must show, from the page's own objects: each bar, line marker and
// axis line drawn where its object is, the bars of a series in one colour and the series apart,
// each pie wedge its own colour, and ink in the given title areas.
void ExpectThePage(const QImage& render, const std::vector<Sample>& samples, const std::vector<Wedge>& wedges,
                   const std::vector<QRect>& titles, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(pwtest::IsThePageArea(render, QSize(kPageWidthPx, kPageHeightPx)));
  std::map<std::string, std::vector<QRgb>> seriesColours;
  for (const Sample& s : samples) {
    const bool bar = s.what.rfind("bar ", 0) == 0;
    // Bars are sampled in their middle; lines and markers are thin: any ink near the point.
    const QRgb c = bar ? Mean(render, s.at) : At(render, s.at);
    EXPECT_TRUE(bar ? !IsWhite(c) : HasInk(render, QRect(s.at - QPoint(2, 2), QSize(5, 5))))
        << s.what << " at " << s.at.x() << "," << s.at.y();
    if (bar) seriesColours[s.what.substr(0, s.what.rfind(','))].push_back(c);
  }
  ASSERT_EQ(seriesColours.size(), 2u);
  std::vector<QRgb> firsts;
  for (const auto& [series, colours] : seriesColours) {
    for (QRgb c : colours) EXPECT_LE(ChannelDistance(c, colours.front()), 8) << series << ": one colour";
    firsts.push_back(colours.front());
  }
  EXPECT_GT(ChannelDistance(firsts[0], firsts[1]), 16) << "the two series apart";
  std::vector<QRgb> wedgeColours;
  for (const Wedge& w : wedges) {
    const QRgb c = Mean(render, w.at);
    EXPECT_FALSE(IsWhite(c)) << w.what;
    for (QRgb other : wedgeColours) EXPECT_GT(ChannelDistance(c, other), 16) << w.what << ": its own colour";
    wedgeColours.push_back(c);
  }
  for (const QRect& t : titles) EXPECT_TRUE(HasInk(render, t)) << "the title at " << t.x() << "," << t.y();
}

TEST_F(Slice, ADocumentGoesFromItsSheetThroughItsFileToAPdfAndAnEps) {
  // 1 and 2. Made, dumped, saved, closed.
  const QString first = Path("sample.pw7");
  std::vector<std::string> dumps;
  {
    pwtest::SampleDocument made;
    ASSERT_TRUE(pwtest::MakeSampleDocument(made));
    dumps = ChartDumps(made);
    ASSERT_EQ(dumps.size(), 3u);
    for (const char* label : {"text=\"Q1\"", "text=\"Q4\"", "text=\"Sales\"", "text=\"Costs\""})
      EXPECT_NE(dumps[0].find(label), std::string::npos) << label;
    ASSERT_TRUE(pwtest::SaveSampleDocument(made, first));
  }
  Keep(first, "sample.pw7");

  // 3. Opened again: the same objects, and charts that can be copied.
  pwtest::SampleDocument doc;
  ASSERT_TRUE(pwtest::OpenSampleDocument(doc, first));
  const std::vector<std::string> again = ChartDumps(doc);
  ASSERT_EQ(again.size(), dumps.size());
  for (size_t i = 0; i < dumps.size(); ++i) pwtest::ExpectDump(again[i], dumps[i]);
  for (Handle list : doc.chartLists()) {
    Handle copy = nullptr;
    EXPECT_GT(CopyObjectList(nullptr, list, &copy, false, 0), 0) << "a chart read back can be copied";
    if (copy) DisposeObjectList(copy, nullptr);
  }
  CPWCanvasWin* canvas = doc.canvas(0);
  ASSERT_NE(canvas, nullptr);
  canvas->MakeCurrent(0);

  const std::vector<Sample> samples = DataSamples(doc);
  const std::vector<Wedge> wedges = WedgeSamples(doc);
  ASSERT_EQ(wedges.size(), 4u);
  const std::vector<QRect> titles = TitleAreas(doc);
  ASSERT_EQ(titles.size(), 3u);
  {
    // The category axes' titles under their charts, the pie's just above the pie.
    const pwtest::SampleLayout layout;
    EXPECT_GE(titles[0].top(), ToPixels(layout.barFrame).bottom());
    EXPECT_GE(titles[1].top(), ToPixels(layout.lineFrame).bottom());
    const QRect pie = ToPixels(layout.pieFrame);
    EXPECT_LE(titles[2].bottom(), pie.top());
    EXPECT_GE(titles[2].top(), pie.top() - int(layout.titleHeight * kPxPerUnit));
    EXPECT_TRUE(pie.left() <= titles[2].left() && titles[2].right() <= pie.right());
  }

  // 5. The page exported whole, as PDF and as EPS.
  pwui::RecordingSink sink;
  for (int i = 0; i < 8; ++i) sink.QueueAnswer(IDOK);
  const QString pdf = Path("slice.pdf"), eps = Path("slice.eps");
  int32_t status = 0;
  ASSERT_TRUE(Export(canvas, pdf, 2, sink, &status)) << status;
  ASSERT_TRUE(Export(canvas, eps, 1, sink, &status)) << status;
  Keep(pdf, "slice.pdf");
  Keep(eps, "slice.eps");

  // PDF structure, text and fonts.
  const ToolRun check = RunTool(Tool("qpdf"), {"--check", pdf});
  EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
  EXPECT_FALSE(check.output.contains("WARNING", Qt::CaseInsensitive)) << check.output.toStdString();
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  ASSERT_TRUE(document) << "poppler reads the PDF";
  std::unique_ptr<Poppler::Page> page = document->page(0);
  ASSERT_TRUE(page);
  // PDF pixels.
  const QImage pdfImage = page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32);
  Keep(pdfImage, "pdf.png");
  ExpectThePage(pdfImage, samples, wedges, titles, "the PDF");
  // Chart texts are no old-style text, and their fonts lose nothing: no message.
  EXPECT_EQ(sink.boxes.size(), 0u);
  // "売上", which its own font cannot show, is text in the Japanese default face, as the window
  // draws it.
  const QString pieTitle = QString::fromUtf16(pwtest::kSamplePieTitle);
  const QRect pieTitleArea = titles.back();
  EXPECT_TRUE(HasInk(pdfImage, pieTitleArea)) << "the pie's title in the PDF";
  EXPECT_TRUE(page->text(QRectF()).contains(pieTitle)) << page->text(QRectF()).toStdString();

  // EPS structure.
  const QByteArray epsBytes = Contents(eps);
  const QList<QByteArray> epsLines = epsBytes.trimmed().split('\r');
  ASSERT_GT(epsLines.size(), 2);
  EXPECT_EQ(epsLines.front().trimmed(), "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(epsLines.back().trimmed(), "%%EOF");
  const QRegularExpression boxLine("^%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\\s*$",
                                   QRegularExpression::MultilineOption);
  const QRegularExpressionMatch box = boxLine.match(QString::fromLatin1(epsBytes).replace('\r', '\n'));
  ASSERT_TRUE(box.hasMatch()) << "an integer bounding box";
  const int llx = box.captured(1).toInt(), lly = box.captured(2).toInt(), urx = box.captured(3).toInt(),
            ury = box.captured(4).toInt();
  // The box holds the drawing: every chart and title. The EPS turns the page over its height H
  // (the window record's page height x 72 / the screen's resolution), and the whole canvas starts
  // at the page's top: ury is H.
  QRect drawing;
  for (const ObjectRecord& r : Records(doc.pageList(0))) drawing |= ToPixels(r.bounds);
  EXPECT_LE(llx, int(std::floor(drawing.left() * 0.75)));
  EXPECT_GE(urx, int(std::ceil((drawing.right() + 1) * 0.75)));
  EXPECT_LE(lly, ury - int(std::ceil((drawing.bottom() + 1) * 0.75)));
  // The Latin titles are shown as text; "売上" goes as glyph outlines.
  for (const char* shown : {"(Quarterly Sales) show", "(Trend) show"})
    EXPECT_TRUE(epsBytes.contains(shown)) << shown;
  EXPECT_FALSE(epsBytes.contains(pieTitle.toUtf8())) << "the pie's title as a string";
  if (const QString epstool = Tool("epstool"); epstool.isEmpty()) {
    std::printf("epstool is not installed: the EPS is not tested by it\n");
  } else {
    const ToolRun test = RunTool(epstool, {"--test-eps", eps});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains("PASS")) << test.output.toStdString();
  }

  // EPS pixels: Ghostscript crops to the bounding box; the render goes back on its page.
  if (const QString gs = Tool("gs"); gs.isEmpty()) {
    std::printf("gs (Ghostscript) is not installed: the EPS is not rendered\n");
  } else {
    const QString png = Path("eps.png");
    const ToolRun render = RunTool(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96",
                                        "-sDEVICE=png16m", "-sOutputFile=" + png, eps});
    ASSERT_EQ(render.exitCode, 0) << render.output.toStdString();
    const QImage cropped(png);
    ASSERT_FALSE(cropped.isNull());
    // The box is the whole page: cropped to it, the render is the page area.
    EXPECT_TRUE(pwtest::IsThePageArea(cropped));
    QImage epsImage(QSize(kPageWidthPx, kPageHeightPx), QImage::Format_RGB32);
    epsImage.fill(Qt::white);
    {
      QPainter p(&epsImage);
      p.drawImage(QPoint(int(std::lround(llx / 0.75)), 0), cropped);
    }
    Keep(epsImage, "eps.png");
    ExpectThePage(epsImage, samples, wedges, titles, "the EPS");
    EXPECT_TRUE(HasInk(epsImage, pieTitleArea)) << "the pie's title in the EPS";
  }

  // A write that fails in the file layer: the status's message, no file and no temporary file.
  QDir(dir_.path()).mkdir("failed");
  const QString folder = Path("failed");
  for (const auto& [name, filterIndex] : {std::pair<const char*, int32_t>{"slice.pdf", 2}, {"slice.eps", 1}}) {
    SCOPED_TRACE(name);
    pwui::RecordingSink failing;
    SetFileCommandFault(kFileWrite, -36);
    int32_t failure = 0;
    EXPECT_FALSE(Export(canvas, folder + "/" + name, filterIndex, failing, &failure));
    SetFileCommandFault(0, 0);
    // The entry shows the write's status once, after the PDF's notices about its fonts and
    // texts; the command then reports nothing more.
    ASSERT_FALSE(failing.boxes.empty());
    EXPECT_EQ(std::count_if(failing.boxes.begin(), failing.boxes.end(),
                            [](const pwui::MessageBoxRequest& b) { return b.text.contains("[-36]"); }),
              1);
    EXPECT_TRUE(failing.boxes.back().text.contains("[-36]")) << failing.boxes.back().text.toStdString();
    EXPECT_TRUE(Files(folder).isEmpty()) << Files(folder).join(' ').toStdString();
  }
}

// 4. The program started as "pw7 <file>": its own start-up with the command line opens the file
// into a child frame, its view and drawing window, and the posted attach and finish run; the
// drawing window's image of the page at 100 % against the page's objects and against the PDF's
// render; then the program exits as its frame's close box ends it.
constexpr int kStringNoPrinter = 3489;

class SliceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    out_ = qEnvironmentVariable("PW_SLICE_OUT");
  }
  // What the start leaves is undone by start_ after this.
  void TearDown() override {
    Exit();
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  // The document made by the program's code under preferences of its own, and saved.
  void MakeFile(const QString& path, const std::function<void(pwtest::SampleDocument&)>& look) {
    Handle saved = SetPrefsHandle(nullptr);
    InitSymbolTable();
    Preferences::InitPrefs(1);
    const int16_t savedSeriesFill = GetSeriesFillPreference();
    ApplySeriesFillPreference();
    {
      pwtest::SampleDocument made;
      ASSERT_TRUE(pwtest::MakeSampleDocument(made));
      look(made);
      ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
    }
    SetSeriesFillPreference(savedSeriesFill);
    if (Handle current = SetPrefsHandle(saved); current && current != saved) pwml_DisposeHandle(current);
    SetCurrentDocRecord(nullptr);
  }
  // main() with the arguments {program, file}: the start-up, then the loop's first turns.
  bool Start(const QString& file) {
    return pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), file);
  }
  // The main frame closed as its close box closes it, then the exit.
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  ProgramFonts fonts_;
  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  QString out_;
  std::unique_ptr<CPWApp> app_;
  std::vector<pwui::MessageBoxRequest> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(SliceWindow, TheDrawingWindowShowsThePageAsThePdfDoes) {
  const QString path = dir_.filePath("sample.pw7");
  std::vector<Sample> samples;
  std::vector<Wedge> wedges;
  std::vector<QRect> titles;
  MakeFile(path, [&](pwtest::SampleDocument& made) {
    samples = DataSamples(made);
    wedges = WedgeSamples(made);
    // The chart texts show as the titles do.
    for (Handle list : made.chartLists())
      for (const ObjectRecord& r : Records(list))
        if (r.kind == kChartTextKind) titles.push_back(ToPixels(r.bounds));
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Start(path)) << "the start with the file on its command line";
  // The one message a machine without a printer shows at every start.
  const QString noPrinter = pwresources::LoadStringResource(kStringNoPrinter).value_or(QString());
  for (const pwui::MessageBoxRequest& box : boxes_)
    if (box.text != noPrinter) ADD_FAILURE() << box.text.toStdString();
  ASSERT_EQ(app_->CountDocuments(), 1);
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  auto* view = dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(app_->GetMainFrame()->Window()->isVisible());
  Pump();
  EXPECT_FALSE(GetDocReadFlag());
  EXPECT_FALSE(GetCanvasReadFlag());
  CDrawingWnd* wnd = view->GetCanvasWndAt(0);
  ASSERT_NE(wnd, nullptr);
  ASSERT_NE(wnd->GetCanvas(), nullptr);
  wnd->GetCanvas()->MakeCurrent(0);
  QImage* back = pwmessages::WindowBackBuffer(wnd->m_hWnd);
  ASSERT_NE(back, nullptr);
  pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(wnd->m_hWnd);
  ASSERT_GE(back->width(), kPageWidthPx);
  ASSERT_GE(back->height(), kPageHeightPx);
  QImage window = back->copy(0, 0, kPageWidthPx, kPageHeightPx).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(pwtest::IsThePageArea(window));
  if (!out_.isEmpty()) window.save(QDir(out_).filePath("window.png"));
  {
    // The page's frame is the window's own: it is not part of the page.
    QPainter p(&window);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, window.width() - 1, window.height() - 1));
  }
  ExpectThePage(window, samples, wedges, titles, "the window");

  // The PDF of the same canvas shows the same colours where the data are.
  const QString pdf = dir_.filePath("window.pdf");
  {
    pwui::RecordingSink sink;
    for (int i = 0; i < 8; ++i) sink.QueueAnswer(IDOK);
    const pwui::ModalHook previous = pwui::SetModalHook(Answering(pdf, 2, 2));
    PWWinExport exporter;
    EXPECT_TRUE(exporter.ExportCanvas(wnd->GetCanvas())) << exporter.lastStatus();
    pwui::SetModalHook(previous);
  }
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  ASSERT_TRUE(document);
  std::unique_ptr<Poppler::Page> page = document->page(0);
  ASSERT_TRUE(page);
  // Smoothed as the window draws: a line a pixel and a half wide is not a whole pixel or two.
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  const QImage pdfImage = page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32);
  // Where the window fills solidly, a render has the same colour within 8 a channel. Under the
  // program's preferences every series fills solidly, so every bar and wedge is compared.
  auto solid = [&](QPoint p) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (At(window, p + QPoint(dx, dy)) != At(window, p)) return false;
    return true;
  };
  std::vector<std::pair<std::string, QPoint>> points;
  for (const Sample& s : samples)
    if (s.what.rfind("bar ", 0) == 0) points.push_back({s.what, s.at});
  for (const Wedge& w : wedges) points.push_back({w.what, w.at});
  auto expectLikeTheWindow = [&](const QImage& render, const char* what) {
    SCOPED_TRACE(what);
    const pwtest::Likeness likeness = pwtest::ExpectLikeTheWindow(window, render, what);
    EXPECT_LE(likeness.averaged.share(), 0.02) << "the share of averaged pixels apart from the window's";
    int compared = 0;
    for (const auto& [name, at] : points) {
      if (!solid(at)) continue;
      ++compared;
      EXPECT_LE(ChannelDistance(At(window, at), Mean(render, at)), 8) << name;
    }
    EXPECT_EQ(compared, int(points.size())) << "every bar and wedge filled solidly";
  };
  expectLikeTheWindow(pdfImage, "the PDF");

  // The EPS of the same canvas, cropped to its box by Ghostscript, looks the same.
  if (const QString gs = Tool("gs"); gs.isEmpty()) {
    std::printf("gs (Ghostscript) is not installed: the EPS is not rendered\n");
  } else {
    const QString eps = dir_.filePath("window.eps"), png = dir_.filePath("window-eps.png");
    {
      // The EPS carries the CMYK profile its colours are meant in, as the user's option asks.
      const EmbeddedProfileOption embed;
      pwui::RecordingSink sink;
      for (int i = 0; i < 8; ++i) sink.QueueAnswer(IDOK);
      const pwui::ModalHook previous = pwui::SetModalHook(Answering(eps, 1, 2));
      PWWinExport exporter;
      EXPECT_TRUE(exporter.ExportCanvas(wnd->GetCanvas())) << exporter.lastStatus();
      pwui::SetModalHook(previous);
    }
    // Ghostscript reads no profile from a DSC comment; told the file's own, it renders the
    // colours as the file means them, where its default press profile shifts them. Anti-aliased,
    // as the window and the PDF's render are.
    const QByteArray profile = EmbeddedProfile(Contents(eps));
    ASSERT_FALSE(profile.isEmpty()) << "the EPS holds its CMYK profile";
    const QString profileFile = dir_.filePath("window-eps.icc");
    {
      QFile f(profileFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(profile) == profile.size());
    }
    const ToolRun render =
        RunTool(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                     "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4",
                     "-sDefaultCMYKProfile=" + profileFile, "-sOutputFile=" + png, eps});
    ASSERT_EQ(render.exitCode, 0) << render.output.toStdString();
    if (!out_.isEmpty())
      for (const QString& kept : {eps, png}) {
        const QString to = QDir(out_).filePath(QFileInfo(kept).fileName());
        QFile::remove(to);
        QFile::copy(kept, to);
      }
    expectLikeTheWindow(QImage(png).convertToFormat(QImage::Format_RGB32), "the EPS");
    // Under Ghostscript's own default profile and without anti-aliasing the figures are printed
    // only: that profile is a press's, not the one the colours were written for.
    const QString plain = dir_.filePath("window-eps-default.png");
    const ToolRun byDefault = RunTool(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96",
                                           "-sDEVICE=png16m", "-sOutputFile=" + plain, eps});
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.output.toStdString();
    pwtest::ExpectLikeTheWindow(window, QImage(plain).convertToFormat(QImage::Format_RGB32),
                                "the EPS under the default profile");
  }

  // The program ends as its close box ends it: the document and its frame closed, then the exit.
  const HWND main = app_->m_pMainWnd->m_hWnd;
  pwmessages::SendMessage(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(pwtest::PumpUntil([main] { return !pwmessages::IsWindow(main); }));
  Pump();
  EXPECT_EQ(app_->CountDocuments(), 0);
  EXPECT_EQ(app_->ExitInstance(), 0);
  EXPECT_EQ(GetPWVars(), nullptr);
  app_.reset();
}

// The PDF carries the chart labels as text in an embedded font.
TEST_F(Slice, ThePdfCarriesTheLabelsAsTextInAnEmbeddedFont) {
  QImage render;
  std::vector<QRect> labels;
  const QString text = ExportedText("labels.pdf", &render, &labels);
  for (const char* word : {"Q1", "Q2", "Q3", "Q4", "Sales", "Costs", "70"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word << " in " << text.toStdString();
  // Drawn where they stand, in ink that shows on their background.
  EXPECT_GE(labels.size(), 20u);
  for (const QRect& r : labels) EXPECT_TRUE(HasInk(render, r)) << "the label at " << r.x() << "," << r.y();
  if (const QString pdffonts = Tool("pdffonts"); pdffonts.isEmpty()) {
    std::printf("pdffonts is not installed: the PDF's fonts are not listed\n");
  } else {
    const ToolRun fonts = RunTool(pdffonts, {Path("labels.pdf")});
    EXPECT_EQ(fonts.exitCode, 0) << fonts.output.toStdString();
    // Its warnings go to the error stream: the table is the standard output.
    const QStringList lines = fonts.standardOutput.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(lines.isEmpty()) << fonts.output.toStdString();
    for (const QString& line : lines) {
      // name, type (one or two words), encoding, emb, sub, uni, object, id
      const QStringList columns = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
      ASSERT_GE(columns.size(), 7) << line.toStdString();
      EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
  }
}

// The Latin titles reach the PDF as text.
TEST_F(Slice, ThePdfCarriesTheLatinTitlesAsText) {
  const QString text = ExportedText("titles.pdf");
  for (const char* word : {"Quarterly Sales", "Trend"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word << " in " << text.toStdString();
}

// Saved again after opening, a document gives the same bytes, and so does its copy saved again.
TEST_F(Slice, ADocumentSavedAgainAfterOpeningKeepsItsBytes) {
  const QString first = Path("sample.pw7");
  {
    pwtest::SampleDocument made;
    ASSERT_TRUE(pwtest::MakeSampleDocument(made));
    ASSERT_TRUE(pwtest::SaveSampleDocument(made, first));
  }
  Keep(first, "saved.pw7");
  // The file keeps its own name: each copy has the same one in another folder.
  QString from = first;
  for (const char* folder : {"again", "third"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
    const QString to = Path(folder) + "/sample.pw7";
    pwtest::SampleDocument doc;
    ASSERT_TRUE(pwtest::OpenSampleDocument(doc, from));
    ASSERT_NE(doc.canvas(0), nullptr);
    ASSERT_TRUE(pwtest::SaveSampleDocument(doc, to));
    for (const auto& [name, at] : StreamDifferences(from, to)) {
      std::string where;
      for (size_t i = 0; i < at.size() && i < 12; ++i) where += " " + std::to_string(at[i]);
      ADD_FAILURE() << name.toStdString() << " differs at" << where << (at.size() > 12 ? " ..." : "");
    }
    from = to;
  }
}

}  // namespace
