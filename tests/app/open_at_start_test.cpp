// Files given to the program on its command line, opened by its own start: the translation
// library's seed files open with the pages the library reads from them, a damaged one shows one
// message, a chart's stored texts show in its window, and an old flat document draws as the
// document it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/current_records.h"
#include "data/data_mgr.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/storage/compound_file.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_sample_file.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/fakes/grid/quiet_data_owner.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"
#include "translate/document/document_bytes.h"
#include "translate/streams/io_mem_manager.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

constexpr int32_t kOldDocumentNotice = 3592;
constexpr uint16_t kChartTextKind = 17;

Handle Slot(const char* at) { return pwbytes::FromSlot<char*>(pwbytes::GetU32LE(at)); }

// The live records of a list in drawing order, by index.
std::vector<int16_t> RecordsOf(Handle list) {
  std::vector<int16_t> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return out;
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    out.push_back(i);
    i = r->next;
  }
  return out;
}

// The dump of each page's object list of a document record, in page order.
// The object lists of the pages, without the background pages (an opened document's view adds
// its common background when the file has none).
std::vector<std::string> PageDumps(Handle record) {
  std::vector<std::string> dumps;
  if (!record || !*record) return dumps;
  const int16_t count = pwbytes::GetI16LE(*record + kDocPageCount);
  Handle pages = Slot(*record + kDocPageList);
  for (int16_t i = 0; i < count && pages; ++i) {
    if (pwbytes::GetI16LE(*pages + i * kPageEntrySize) & kPageBackground) continue;
    dumps.push_back(pwtest::DumpObjectList(Slot(*pages + i * kPageEntrySize + kPageObjectList)));
  }
  return dumps;
}

// The pages with the background flag.
int BackgroundPageCount(Handle record) {
  if (!record || !*record) return 0;
  const int16_t count = pwbytes::GetI16LE(*record + kDocPageCount);
  Handle pages = Slot(*record + kDocPageList);
  int n = 0;
  for (int16_t i = 0; i < count && pages; ++i)
    if (pwbytes::GetI16LE(*pages + i * kPageEntrySize) & kPageBackground) ++n;
  return n;
}

// The live records of one page of a document record.
std::vector<int16_t> PageRecords(Handle record, int16_t page) {
  if (!record || !*record || page >= pwbytes::GetI16LE(*record + kDocPageCount)) return {};
  Handle pages = Slot(*record + kDocPageList);
  return pages ? RecordsOf(Slot(*pages + page * kPageEntrySize + kPageObjectList)) : std::vector<int16_t>();
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OpenAtStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }

  // The program started with the file; the messages of the start other than its printer
  // notice, which every start without a printer shows.
  CPWDoc* Start(const QString& file, bool* started = nullptr) {
    const bool ok = pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), file);
    if (started) *started = ok;
    const QString printer = pwresources::LoadStringResource(kNoPrinterNotice).value_or(QString());
    std::erase_if(boxes_, [&](const QString& text) { return !printer.isEmpty() && text == printer; });
    return ok ? pwtest::FirstProgramDocument(*app_) : nullptr;
  }
  CPWView* ViewOf(CPWDoc* doc) {
    auto* child = doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
    return child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
  }
  // The window painted whole, as it shows.
  static QImage Paint(CDrawingWnd* wnd) {
    QImage* image = pwmessages::WindowBackBuffer(wnd->m_hWnd);
    if (!image) return QImage();
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd->m_hWnd);
    return image->copy();
  }
  // A page rectangle (1/256 point) in the window's pixels.
  static QRect Pixels(CDrawingWnd* wnd, const LRect& r) {
    Point a{}, b{};
    LPtToPt(wnd->GetCanvas()->GetPort(), LPoint{r.top, r.left}, &a, Point{0, 0});
    LPtToPt(wnd->GetCanvas()->GetPort(), LPoint{r.bottom, r.right}, &b, Point{0, 0});
    return QRect(QPoint(a.h, a.v), QPoint(b.h - 1, b.v - 1));
  }

  static constexpr int32_t kNoPrinterNotice = 3489;
  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<QString> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
};

// The seed files of the document fuzzer are flat files of the translation library, not compound
// files: versions 700 and 600 of a document with one page of two lines, a chart, two sheets and
// OLE-item and window-state blocks that hold no archive; a PC and a Mac version-5 file without
// pages. Each opens read-only (its name does not end in .pw6 or .pw7) with the old-document
// notice, and with the pages the library reads from its bytes (one empty page when it reads none).
TEST_F(OpenAtStart, EachFuzzSeedOpensWithThePagesTheLibraryReads) {
  const QString seeds = QStringLiteral(PW_TEST_FIXTURES_DIR "/document-seeds/");
  const struct {
    const char* file;
    size_t pages;
  } cases[] = {{"v700.pwd", 1}, {"v600.pwd", 1}, {"pc5.pwd", 0}, {"mac5.pwd", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = seeds + QString::fromLatin1(c.file);
    const QByteArray bytes = ReadAll(path);
    ASSERT_FALSE(bytes.isEmpty());
    std::vector<std::string> read;
    {
      pwfake::QuietDataOwner owner;
      PWDataMgr dataMgr(&owner);
      const PWIO::DocumentBytesResult r =
          PWIO::LoadDocumentBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &dataMgr);
      ASSERT_EQ(r.status, 0);
      read = PageDumps(r.image);
      PWIO::IOMemManager().DisposeAll();
      SetCurrentDocRecord(nullptr);
    }
    ASSERT_EQ(read.size(), c.pages);

    boxes_.clear();
    CPWDoc* doc = Start(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(boxes_.size(), 1u) << boxes_.front().toStdString();
    EXPECT_EQ(boxes_[0], pwresources::LoadStringResource(kOldDocumentNotice).value_or(QString()));
    EXPECT_TRUE(doc->readOnly);
    EXPECT_FALSE(doc->IsModified());
    // A file without pages leaves the shown canvas none to draw into: it gets one empty page of
    // its own, as a new document's canvas does.
    const std::vector<std::string> opened = PageDumps(doc->GetDocRecord());
    ASSERT_EQ(opened.size(), std::max<size_t>(read.size(), 1));
    // The view's common background and the blank background the layout document makes.
    EXPECT_EQ(BackgroundPageCount(doc->GetDocRecord()), 2) << "the common and the blank background";
    for (size_t i = 0; i < read.size(); ++i) pwtest::ExpectDump(opened[i], read[i]);
    if (read.empty()) { EXPECT_TRUE(PageRecords(doc->GetDocRecord(), 0).empty()); }
    CPWView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->GetListLength(), int(c.pages));
    pwtest::ExitProgram(app_);
  }
}

// A seed cut short, one of a version the library does not know, and an empty file are no
// document: the start says so once and ends with nothing open.
TEST_F(OpenAtStart, ADamagedSeedIsToldOnceAndOpensNothing) {
  const QByteArray seed = ReadAll(QStringLiteral(PW_TEST_FIXTURES_DIR "/document-seeds/v700.pwd"));
  ASSERT_GT(seed.size(), 400);
  QByteArray version = seed;
  pwbytes::PutU32LE(version.data() + 8, 1234);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"cut.pwd", seed.left(seed.size() / 2)}, {"version.pwd", version}, {"empty.pwd", QByteArray()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      pwfake::QuietDataOwner owner;
      PWDataMgr dataMgr(&owner);
      const PWIO::DocumentBytesResult r =
          PWIO::LoadDocumentBytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), &dataMgr);
      ASSERT_NE(r.status, 0) << "the library reads no document from it";
      PWIO::IOMemManager().DisposeAll();
      SetCurrentDocRecord(nullptr);
    }
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.bytes);
    }
    boxes_.clear();
    bool started = true;
    EXPECT_EQ(Start(path, &started), nullptr);
    EXPECT_FALSE(started);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], AfxFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC).replace(QStringLiteral("%1"), path));
    EXPECT_EQ(ReadAll(path), c.bytes);
    pwtest::ExitProgram(app_);
  }
}

// A column chart saved by a program with its preferences: its window shows the bars, every
// axis number and category, and both legend texts, each inked where its object stands.
TEST_F(OpenAtStart, AChartsStoredTextsShowInItsWindow) {
  const QString path = dir_.filePath(QStringLiteral("texts.pw7"));
  pwtest::SampleOptions options;
  options.lineChart = options.pieChart = options.titles = false;
  ASSERT_TRUE(pwtest::MakeProgramSampleFile(path, options));
  CPWDoc* doc = Start(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front().toStdString();
  CPWView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  CDrawingWnd* wnd = view->GetCanvasWndAt(0);
  ASSERT_NE(wnd, nullptr);
  pwtest::PumpUntilIdle();
  const QImage image = Paint(wnd);
  ASSERT_FALSE(image.isNull());

  Handle record = doc->GetDocRecord();
  Handle pages = Slot(*record + kDocPageList);
  ASSERT_NE(pages, nullptr);
  Handle page = Slot(*pages + kPageObjectList);
  ASSERT_NE(page, nullptr);
  const std::vector<int16_t> objects = RecordsOf(page);
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_TRUE(IsChartObjectKind(int16_t(ObjectRecordAt(page, objects[0])->kind)));
  Handle chart = pwbytes::FromSlot<char*>(ObjectRecordAt(page, objects[0])->data);
  ASSERT_NE(chart, nullptr);
  std::vector<std::string> texts;
  for (int16_t i : RecordsOf(chart)) {
    if (ObjectRecordAt(chart, i)->kind != kChartTextKind) continue;
    const LRect bounds = ObjectRecordAt(chart, i)->bounds;
    const std::string line = pwtest::DumpObjectLine(chart, i, 0);
    texts.push_back(line.substr(line.find("text=")));
    const QRect box = Pixels(wnd, bounds).intersected(image.rect());
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ink += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 3) << texts.back() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
                      << box.height();
  }
  // The four categories, the eight axis numbers and the two series names.
  EXPECT_EQ(texts.size(), 14u);
  for (const char* label : {"text=\"Q1\"", "text=\"Q4\"", "text=\"0\"", "text=\"70\"", "text=\"Sales\"",
                            "text=\"Costs\""})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
}

}  // namespace

namespace {

// The flat file the library reads, as an older program left it beside its compound files: the
// bytes of the document stream of a file saved under the name given.
QByteArray FlatDocumentBytes(const QString& saved) {
  const auto storage = pwstorage::CompoundFile::Open(saved, pwstorage::CompoundFile::kRead);
  const QByteArray* stream =
      storage ? storage->Root().FindStream(QString::fromLatin1(pwstorage::kDocumentStreamName)) : nullptr;
  return stream ? *stream : QByteArray();
}

// The share of a picture's pixels that differ from white.
double InkShare(const QImage& image) {
  qint64 ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
  return double(ink) / double(std::max<qint64>(1, qint64(image.width()) * image.height()));
}

// An old flat document of each version the library writes, holding a page of charts, titles and
// legends: opened read-only with the old-document notice, its window draws the same picture as
// the window of the document it was made from.
TEST_F(OpenAtStart, AnOldFlatDocumentDrawsItsPageAsTheDocumentItCameFrom) {
  const struct {
    const char* saved;
    uint32_t version;
  } cases[] = {{"made.pw7", 700}, {"made.pw6", 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    const QString saved = dir_.filePath(QString::fromLatin1(c.saved));
    ASSERT_TRUE(pwtest::MakeProgramSampleFile(saved));
    const QByteArray flat = FlatDocumentBytes(saved);
    ASSERT_GT(flat.size(), 16);
    EXPECT_EQ(pwbytes::GetU32LE(flat.constData() + 8), c.version);
    const QString old = dir_.filePath(QStringLiteral("old.pwd"));
    {
      QFile file(old);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(flat);
    }

    QImage pictures[2];
    const QString paths[2] = {saved, old};
    for (int i = 0; i < 2; ++i) {
      boxes_.clear();
      CPWDoc* doc = Start(paths[i]);
      ASSERT_NE(doc, nullptr);
      pwtest::PumpUntilIdle();
      EXPECT_EQ(doc->readOnly != 0, i == 1);
      if (i == 1) {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], pwresources::LoadStringResource(kOldDocumentNotice).value_or(QString()));
      }
      CPWView* view = ViewOf(doc);
      ASSERT_NE(view, nullptr);
      CDrawingWnd* wnd = view->GetCanvasWndAt(0);
      ASSERT_NE(wnd, nullptr);
      ASSERT_EQ(RecordsOf(Slot(*Slot(*doc->GetDocRecord() + kDocPageList) + kPageObjectList)).size(), 3u)
          << "the column, line and pie charts";
      pictures[i] = Paint(wnd);
      ASSERT_FALSE(pictures[i].isNull());
      pwtest::ExitProgram(app_);
    }
    EXPECT_GT(InkShare(pictures[0]), 0.02) << "the page holds charts";
    ASSERT_EQ(pictures[1].size(), pictures[0].size());
    EXPECT_EQ(pictures[1], pictures[0]) << "the old document's window draws what the saved one's does";
  }
}

}  // namespace
