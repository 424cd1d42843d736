#include "output/win_import.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "core/window_record.h"
#include "objects/kinds/epsf.h"
#include "objects/kinds/metafile_object.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "output/picture_conversion.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/wmf_format.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/output/two_page_pdf.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/test_support.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

void Put32(QByteArray* b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = char(v >> (8 * i));
}
void Put16(QByteArray* b, int at, uint16_t v) {
  (*b)[at] = char(v);
  (*b)[at + 1] = char(v >> 8);
}

// A Windows metafile of a window 200 x 100 with one rectangle in it; with undeclaredPen a pen is
// made that the header does not count, which the object converter cannot take.
QByteArray RectangleWmf(bool undeclaredPen) {
  pwmetafile::WmfWriter w;
  w.Add(pwmetafile::META_SETWINDOWORG, {0, 0});
  w.Add(pwmetafile::META_SETWINDOWEXT, {100, 200});
  if (undeclaredPen) w.Add(pwmetafile::META_CREATEPENINDIRECT, {0, 1, 0, 0, 0});
  w.Add(pwmetafile::META_RECTANGLE, {80, 150, 20, 10});
  const std::vector<uint8_t> bytes = w.Finish();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray WithPlaceable(const QByteArray& wmf, int16_t right, int16_t bottom, uint16_t unitsPerInch) {
  const std::vector<uint8_t> head = pwmetafile::MakePlaceableHeader(0, 0, right, bottom, unitsPerInch);
  return QByteArray(reinterpret_cast<const char*>(head.data()), qsizetype(head.size())) + wmf;
}

const char kPostScript[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n0 0 moveto 100 50 lineto stroke\n";

// A DOS EPS file: the header, the PostScript, then the previews asked for.
QByteArray DosEps(const QByteArray& ps, const QByteArray& wmf, const QByteArray& tiff) {
  QByteArray b(32, '\0');
  Put32(&b, 0, 0xC6D3D0C5);
  Put32(&b, 4, 32);
  Put32(&b, 8, uint32_t(ps.size()));
  Put32(&b, 12, wmf.isEmpty() ? 0 : uint32_t(32 + ps.size()));
  Put32(&b, 16, uint32_t(wmf.size()));
  Put32(&b, 20, tiff.isEmpty() ? 0 : uint32_t(32 + ps.size() + wmf.size()));
  Put32(&b, 24, uint32_t(tiff.size()));
  Put16(&b, 28, 0xFFFF);
  return b + ps + wmf + tiff;
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    savedCount_ = pwcore::ToolboxStartCount();
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    ResetCanvasWinServices();
    savedProcs_ = GetStandardWindowProcs();
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = [](int16_t, GrafPtr, void*) -> int32_t { return 0; };
    SetStandardWindowProcs(procs);
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    hwnd_ = pwmessages::CreateNativeWindow(spec);
    canvas_ = std::make_unique<CPWCanvasWin>(hwnd_);
    port_ = canvas_->GetPort();
    ASSERT_NE(port_, nullptr);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = Record();
    w->objectList = ToSlot(list);
    w->selectionRecord = ToSlot(selection);
    w->docRecord = ToSlot(doc_);
    pwprofile::DeleteProfileSection(kImportSection);
    SetImportProgressSuppressed(true);
    SetScreenDpiX(96);
    ASSERT_TRUE(dir_.isValid());
    sink_ = std::make_unique<pwui::RecordingSink>();
    savedModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CImportDlg")) return IDCANCEL;
      auto* request = static_cast<ImportDialogRequest*>(r.dialog);
      shown_ = *request;
      if (choose_.isEmpty()) return IDCANCEL;
      request->path = choose_;
      request->filterIndex = chooseFilter_;
      return IDOK;
    });
  }
  void TearDown() override {
    pwui::SetModalHook(savedModal_);
    sink_.reset();
    SetScreenDpiX(0);
    SetImportProgressSuppressed(false);
    pwprofile::DeleteProfileSection(kImportSection);
    canvas_.reset();
    if (pwmessages::IsWindow(hwnd_)) pwmessages::DestroyWindow(hwnd_);
    pwml_DisposeHandle(doc_);
    SetCurrentDocRecord(nullptr);
    ResetCanvasWinServices();
    ResetCanvasState();
    ResetObjectKindProcs();
    SetStandardWindowProcs(savedProcs_);
    pwcore::SetToolboxStartCount(savedCount_);
  }

  WindowRecord* Record() const { return WindowRecordOf(GetPortWindowRecord(port_)); }
  Handle List() const { return FromSlot<char*>(Record()->objectList); }
  int Objects() const { return CountObjects(List(), false); }
  const ObjectRecord* Last() const {
    const int16_t n = reinterpret_cast<const ObjectListHeader*>(*List())->count;
    for (int16_t i = int16_t(n - 1); i >= 0; --i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) return r;
    return nullptr;
  }
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Import through the dialog that chooses the file under the type.
  int32_t ImportChoosing(PWWinImport* importer, const QString& path, int32_t filterIndex) {
    choose_ = path;
    chooseFilter_ = filterIndex;
    return importer->Import(canvas_.get());
  }
  // An importer ready to import without its dialog.
  void Ready(PWWinImport* importer) {
    importer->setCanvas(canvas_.get());
    importer->BuildComponentList();
    QString filter;
    ASSERT_TRUE(importer->BuildFilterString(&filter));
  }

  int32_t savedCount_ = 0;
  StandardWindowProcs savedProcs_{};
  Handle doc_ = nullptr;
  HWND hwnd_ = 0;
  std::unique_ptr<CPWCanvasWin> canvas_;
  GrafPtr port_ = nullptr;
  QTemporaryDir dir_;
  std::unique_ptr<pwui::RecordingSink> sink_;
  pwui::ModalHook savedModal_;
  ImportDialogRequest shown_;
  QString choose_;
  int32_t chooseFilter_ = 1;
};

// The first bytes decide: EMF from 44 bytes, WMF above 18 bytes, the placeable key with a good
// checksum above 40, the DOS EPS signature above 288, the bounding-box comment and "%PDF" above
// 256; anything else is no format.
TEST(ImportFormat, TheFirstBytesDecide) {
  auto sized = [](int n, const QByteArray& head) {
    QByteArray b(n, ' ');
    b.replace(0, head.size(), head);
    return b;
  };
  QByteArray emf(44, '\0');
  Put32(&emf, 0, 1);
  Put32(&emf, 40, 0x464D4520);
  QByteArray wmf(19, '\0');
  Put16(&wmf, 0, 1);
  Put16(&wmf, 4, 0x0300);
  const QByteArray placeableHead = WithPlaceable(QByteArray(20, '\0'), 100, 100, 96);
  QByteArray badSum = placeableHead;
  badSum[20] = char(badSum[20] ^ 1);
  QByteArray dosEps(289, '\0');
  Put32(&dosEps, 0, 0xC6D3D0C5);
  const QByteArray box = "%!PS\n%%BoundingBox: 0 0 10 10\n";
  struct Row {
    const char* name;
    QByteArray bytes;
    int32_t format;
  } rows[] = {
      {"emf of 44", emf, kImportFormatEMF},
      {"emf of 43", emf.left(43), 0},
      {"wmf of 19", wmf, kImportFormatWMF},
      {"wmf of 18", wmf.left(18), 0},
      {"placeable of 42", placeableHead, kImportFormatWMF},
      {"placeable, bad checksum", badSum, 0},
      {"dos eps of 289", dosEps, kImportFormatEPS},
      {"dos eps of 288", dosEps.left(288), 0},
      {"bounding box in 257", sized(257, box), kImportFormatEPS},
      {"bounding box in 256", sized(256, box), 0},
      {"pdf in 257", sized(257, "%PDF-1.4\n"), kImportFormatPDF},
      {"text", sized(600, "hello"), 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DetectFormatOfBytes(reinterpret_cast<const uint8_t*>(row.bytes.constData()), size_t(row.bytes.size())),
              row.format)
        << row.name;
}

// The first media box's four numbers, each the integer of its leading digits, as left, top,
// right, bottom; page units shifted by 8.
TEST(ImportFormat, TheMediaBoxIsReadAsFourIntegers) {
  struct Row {
    const char* text;
    LRect want;  // top, left, bottom, right
  } rows[] = {
      {"1 0 obj << /Type /Page /MediaBox [0 0 612 792] >>", {0, 0, 792 * 256, 612 * 256}},
      {"/MediaBox [ 0 0 595.276 841.89 ] /MediaBox [0 0 1 1]", {0, 0, 841 * 256, 595 * 256}},
      {"<< /Type /Page >>", {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    const Rect box = ParsePDFMediaBox(row.text, std::strlen(row.text));
    LRect got{};
    ShortRectToLRect(&box, &got);
    EXPECT_EQ(std::memcmp(&got, &row.want, sizeof got), 0)
        << row.text << ": " << got.top << " " << got.left << " " << got.bottom << " " << got.right;
  }
}

// The frame of 21,000 x 29,700 hundredths of a millimetre with bounds of 794 x 1123 pixels.
TEST(ImportFormat, AnEnhancedMetafilesObjectFrame) {
  pwmetafile::ENHMETAHEADER h{};
  h.rclFrame = {0, 0, 21000, 29700};
  h.rclBounds = {0, 0, 794, 1123};
  int32_t x = 0, y = 0;
  const Rect frame = EnhMetafileObjectFrame(h, &x, &y);
  EXPECT_EQ(x, 152623);
  EXPECT_EQ(y, 215853);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.bottom, 843);
  EXPECT_EQ(frame.right, 596);
}

// A header whose frame claims kilometres, either way round, gives the largest frame the object
// can hold, never a size past the integers.
TEST(ImportFormat, AFrameOfKilometresStopsAtTheLargestObject) {
  const struct {
    RECT frame;
    bool wide, high;
    int32_t largest;
  } rows[] = {
      {{0, 0, 2000000000, 100}, true, false, 32767 * 256},
      {{0, 0, 100, 2000000000}, false, true, 32767 * 256},
      {{2000000000, 2000000000, -2000000000, -2000000000}, true, true, -32767 * 256},
  };
  for (const auto& row : rows) {
    pwmetafile::ENHMETAHEADER h{};
    h.rclFrame = row.frame;
    int32_t x = 0, y = 0;
    const Rect frame = EnhMetafileObjectFrame(h, &x, &y);
    if (row.wide) { EXPECT_EQ(x, row.largest); }
    if (row.high) { EXPECT_EQ(y, row.largest); }
    EXPECT_EQ(frame.right, int16_t(x >> 8));
    EXPECT_EQ(frame.bottom, int16_t(y >> 8));
  }
}

// The hook takes the help command and hands everything else on to the hook it replaced.
TEST(ImportFormat, TheDialogHookTakesTheHelpCommand) {
  static int passed = 0;
  passed = 0;
  const ImportHookProc old = SetKeptImportDialogHook([](HWND, UINT, WPARAM, LPARAM) -> uintptr_t {
    ++passed;
    return 7;
  });
  EXPECT_EQ(ImportDlgHook(0, WM_COMMAND, kImportHelpCommand, 0), 1u);
  EXPECT_EQ(passed, 0);
  EXPECT_EQ(ImportDlgHook(0, WM_COMMAND, 1, 0), 7u);
  EXPECT_EQ(ImportDlgHook(0, 0x0110 /* WM_INITDIALOG */, 0, 0), 7u);
  EXPECT_EQ(passed, 2);
  SetKeptImportDialogHook(old);
}

// Five encoders: EPS, PDF, EMF, WMF, the five and all files, id 10. A metafile under all files is
// taken by its header whatever its name, and the filter index chosen is kept.
TEST_F(ImportTest, TheTypeListEndsWithAllFilesAndItsFilesAreTakenByTheirHeaders) {
  PWWinImport importer;
  const QString path = Write("drawing.bin", RectangleWmf(false));
  ASSERT_EQ(ImportChoosing(&importer, path, 10), 1) << ::testing::PrintToString(sink_->boxes.size());
  EXPECT_EQ(shown_.title, QStringLiteral("イメージの挿入"));
  EXPECT_EQ(shown_.templateId, kImportDialogTemplate);
  EXPECT_EQ(importer.allFilesFormat(), 10);
  const QStringList parts = shown_.filter.split(u'|', Qt::SkipEmptyParts);
  ASSERT_EQ(parts.size(), 20) << shown_.filter.toStdString();
  EXPECT_TRUE(parts[0].contains(QStringLiteral("eps")));
  EXPECT_EQ(parts[18], QStringLiteral("全てのファイル(*.*)"));
  EXPECT_EQ(parts[19], QStringLiteral("*.*"));
  EXPECT_TRUE(shown_.filter.endsWith(QStringLiteral("*.*||")));
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindMetafile);
  EXPECT_EQ(pwprofile::GetProfileInt(QString::fromLatin1(kImportSection), "Last_Import", 0), 10);
  EXPECT_EQ(pwprofile::GetProfileString(QString::fromLatin1(kImportSection), "Import_Path", QString()),
            dir_.path() + u'/');
  EXPECT_TRUE(sink_->boxes.empty());

  // The next dialog opens there, on that type.
  PWWinImport again;
  ImportChoosing(&again, QString(), 1);
  EXPECT_EQ(shown_.filterIndex, 10);
  EXPECT_EQ(shown_.initialFolder, dir_.path() + u'/');
}

// Above 20,000,000 bytes the user is asked first; No imports nothing, shows nothing more and
// stores nothing, so the command does not mark the document modified.
TEST_F(ImportTest, ALargeFileIsImportedOnlyWhenTheUserSaysYes) {
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  {
    const QString p = dir_.filePath("red.png");
    ASSERT_TRUE(red.save(p, "PNG"));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    png = f.readAll();
  }
  struct Row {
    int64_t size;
    int answer;  // to the question, when asked
    bool asked;
    int32_t imported;
  } rows[] = {{20000000, IDYES, false, 1}, {20000001, IDNO, true, 0}, {20000001, IDYES, true, 1}};
  int filter = 0;
  for (const Row& row : rows) {
    pwprofile::DeleteProfileSection(kImportSection);
    sink_->boxes.clear();
    const QString path = Write("large.png", png);
    ASSERT_TRUE(QFile::resize(path, row.size));
    PWWinImport importer;
    if (!filter) {
      Ready(&importer);
      for (const auto& e : importer.components())
        if (e->mimeType == QLatin1String("image/png")) filter = e->formatId;
      ASSERT_GT(filter, 4);
    }
    if (row.asked) sink_->QueueAnswer(row.answer);
    const int before = Objects();
    EXPECT_EQ(ImportChoosing(&importer, path, filter), row.imported) << row.size;
    EXPECT_EQ(sink_->boxes.size(), row.asked ? 1u : 0u) << row.size;
    if (row.asked) {
      EXPECT_TRUE(sink_->boxes[0].text.contains(QString::number(row.size))) << row.size;
    }
    EXPECT_EQ(Objects(), before + row.imported) << row.size;
    EXPECT_EQ(pwprofile::GetProfileInt(QString::fromLatin1(kImportSection), "Last_Import", 0),
              row.imported ? filter : 0)
        << row.size;
    if (!row.imported) {
      EXPECT_EQ(importer.lastStatus(), kStatusCancelled);
    }
  }
}

// A PNG carrying a linear-light profile becomes a picture object whose pixels are the sRGB
// colours; a file that cannot be decoded answers false with status 93 and says so.
TEST_F(ImportTest, ARasterImageIsConvertedToSRGBAndABrokenOneFails) {
  QImage grey(8, 6, QImage::Format_RGB32);
  grey.fill(QColor(128, 128, 128));
  grey.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Linear));
  const QString path = dir_.filePath("linear.png");
  ASSERT_TRUE(QImageWriter(path, "png").write(grey));
  {
    QImage back(path);
    ASSERT_FALSE(back.colorSpace().iccProfile().isEmpty()) << "the writer keeps the profile";
  }
  PWWinImport importer;
  Ready(&importer);
  ASSERT_TRUE(importer.ImportBitmapFile(5, path));
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindImage);
  QImage drawn;
  ASSERT_EQ(RenderPictureImage(reinterpret_cast<PicHandle>(FromSlot<char*>(r->data)), 8, 6, &drawn), 0);
  const QColor c = drawn.pixelColor(4, 3);
  // Linear 128 is about 188 in sRGB.
  EXPECT_NEAR(c.red(), 188, 3);
  EXPECT_NEAR(c.green(), 188, 3);

  const int before = Objects();
  const QString broken = Write("broken.png", QByteArray("\x89PNG\r\n\x1a\n not really", 20));
  PWWinImport second;
  int32_t filter = 0;
  Ready(&second);
  for (const auto& e : second.components())
    if (e->mimeType == QLatin1String("image/png")) filter = e->formatId;
  sink_->boxes.clear();
  EXPECT_EQ(ImportChoosing(&second, broken, filter), 0);
  EXPECT_EQ(second.lastStatus(), kStatusCannotConvertImage);
  EXPECT_EQ(Objects(), before);
  ASSERT_EQ(sink_->boxes.size(), 1u);
  EXPECT_EQ(sink_->boxes[0].text, QStringLiteral("イメージのインポートエラー : イメージを変換できません。"));
  EXPECT_EQ(sink_->boxes[0].caption, QStringLiteral("イメージのインポート結果"));
}

// Without the DOS header the whole file is the PostScript and there is no preview; with both
// previews the Windows metafile is kept; an empty PostScript part is status 31.
TEST_F(ImportTest, EPSFilesKeepTheirPostScriptAndTheMetafilePreview) {
  const QByteArray ps(kPostScript);
  const QByteArray wmf = RectangleWmf(false);
  const QByteArray tiff("II*\0fake tiff", 13);
  struct Row {
    const char* name;
    QByteArray file;
    int16_t status;
    int32_t previewLength;
    bool metafilePreview;
  } rows[] = {
      // Without a preview of its own: Ghostscript's drawing when the machine has it (-1), else none.
      {"plain.eps", ps, 0, QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty() ? 0 : -1, false},
      {"both.eps", DosEps(ps, wmf, tiff), 0, int32_t(wmf.size()), true},
      {"empty.eps", DosEps(QByteArray(), wmf, QByteArray()), 31, 0, false},
  };
  for (const Row& row : rows) {
    PWWinImport importer;
    Ready(&importer);
    const int before = Objects();
    EXPECT_EQ(importer.ImportEPSFile(Write(row.name, row.file)), row.status) << row.name;
    if (row.status != 0) {
      EXPECT_EQ(Objects(), before) << row.name;
      continue;
    }
    const ObjectRecord* r = Last();
    ASSERT_NE(r, nullptr) << row.name;
    EXPECT_EQ(r->kind, kKindEPSF) << row.name;
    if (row.previewLength >= 0) EXPECT_EQ(int32_t(r->data2), row.previewLength) << row.name;
    else EXPECT_GT(int32_t(r->data2), 0) << row.name << ": Ghostscript's drawing as the preview";
    EXPECT_EQ((r->flags & kObjMetafilePreview) != 0, row.metafilePreview) << row.name;
    Handle data = FromSlot<char*>(r->data);
    const QByteArray held(*data, qsizetype(pwml_GetHandleSize(data)));
    EXPECT_TRUE(held.contains("%%BoundingBox: 0 0 100 50")) << row.name;
    if (row.metafilePreview) {
      EXPECT_EQ(held.left(wmf.size()), wmf) << row.name;
    }
  }
}

// The import fuzz target starts from files the program writes: EPS with and without a DOS
// header and metafile preview, a recorded enhanced metafile, a Windows metafile with and without
// a placeable header, and a PDF file; each imports as the kind it is.
TEST_F(ImportTest, TheFuzzSeedsImport) {
  const RECT frame{0, 0, 2540, 1270};
  HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  ASSERT_NE(dc, 0u);
  Rectangle(dc, 10, 10, 60, 40);
  Ellipse(dc, 20, 5, 70, 35);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, 0u);
  const QByteArray enhanced = pwmetafile::EnhBytes(emf);
  DeleteEnhMetaFile(emf);
  const QByteArray wmf = RectangleWmf(false);
  const struct {
    const char* name;
    QByteArray bytes;
    int32_t format;
    uint16_t kind;
  } seeds[] = {
      {"plain.eps", QByteArray(kPostScript), kImportFormatEPS, kKindEPSF},
      {"previewed.eps", DosEps(QByteArray(kPostScript), wmf, QByteArray()), kImportFormatEPS, kKindEPSF},
      {"shape.emf", enhanced, kImportFormatEMF, kKindMetafile},
      {"rectangle.wmf", wmf, kImportFormatWMF, kKindMetafile},
      {"placeable.wmf", WithPlaceable(wmf, 200, 100, 96), kImportFormatWMF, kKindMetafile},
      {"two.pdf", pwtest::TwoPagePdf(), kImportFormatPDF, kKindPlacedPDF},
  };
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    ASSERT_FALSE(seed.bytes.isEmpty());
    QByteArray stored;
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(
        QString(PW_TEST_FIXTURES_DIR) + "/import-seeds/" + seed.name, seed.bytes, &stored));
    const QString path = Write(seed.name, stored);
    PWWinImport importer;
    Ready(&importer);
    importer.setCurrentFile(path);
    if (seed.format == kImportFormatEPS) {
      EXPECT_EQ(importer.ImportEPSFile(path), 0);
    } else {
      EXPECT_TRUE(importer.ImportVectorFile(seed.format, path));
    }
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->kind, seed.kind);
  }
}

// Inputs the fuzzing found. A file that is no EPS (a placeable metafile) imported as EPS fails on
// its missing bounding box, places nothing and leaves no handle behind; an enhanced metafile
// whose header claims a frame kilometres wide or high is one object of the largest frame.
TEST_F(ImportTest, TheFoundCasesImportSafely) {
  const QDir dir(QString(PW_TEST_FIXTURES_DIR) + "/import-cases");
  const QStringList eps = dir.entryList({QStringLiteral("eps-*")}, QDir::Files, QDir::Name);
  const QStringList emf = dir.entryList({QStringLiteral("emf-*")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(eps.isEmpty());
  ASSERT_FALSE(emf.isEmpty());
  for (const QString& name : eps) {
    SCOPED_TRACE(name.toStdString());
    PWWinImport importer;
    Ready(&importer);
    const int before = Objects();
    const int32_t handles = pwml_AllocatedHandleCount();
    EXPECT_EQ(importer.ImportEPSFile(dir.filePath(name)), 0);
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  }
  for (const QString& name : emf) {
    SCOPED_TRACE(name.toStdString());
    PWWinImport importer;
    Ready(&importer);
    ASSERT_TRUE(importer.ImportVectorFile(kImportFormatEMF, dir.filePath(name)));
    const ObjectRecord* r = Last();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, kKindMetafile);
    EXPECT_LE(std::abs(r->bounds.right - r->bounds.left) >> 8, 32767);
    EXPECT_LE(std::abs(r->bounds.bottom - r->bounds.top) >> 8, 32767);
  }
}

// With the decompose preference a metafile becomes drawing objects; one the converter cannot take
// is reported once (3705) and imported whole as one metafile object.
TEST_F(ImportTest, AMetafileDecomposesOrFallsBackToOneObject) {
  struct Row {
    const char* name;
    QByteArray file;
    bool decomposes;
  } rows[] = {
      {"plain.wmf", RectangleWmf(false), true},
      {"placeable.wmf", WithPlaceable(RectangleWmf(false), 200, 100, 96), true},
      {"undeclared.wmf", RectangleWmf(true), false},
  };
  for (const Row& row : rows) {
    DeselectAllObjects(port_, List());
    sink_->boxes.clear();
    PWWinImport importer;
    Ready(&importer);
    importer.setPrefsFlags(kPrefsDecomposeMetafiles);
    ASSERT_TRUE(importer.ImportVectorFile(kImportFormatWMF, Write(row.name, row.file))) << row.name;
    const ObjectRecord* r = Last();
    ASSERT_NE(r, nullptr) << row.name;
    if (row.decomposes) {
      EXPECT_NE(r->kind, kKindMetafile) << row.name;
      EXPECT_TRUE(sink_->boxes.empty()) << row.name;
    } else {
      EXPECT_EQ(r->kind, kKindMetafile) << row.name;
      ASSERT_EQ(sink_->boxes.size(), 1u) << row.name;
      EXPECT_EQ(sink_->boxes[0].text, QStringLiteral("メタファイルオブジェクトを分解できません。通常のメタファイルオブジェクトを作成します。"));
    }
  }
}

// Without the preference a Windows metafile is one object: its rectangle the window extent, or
// the placeable frame at the screen's resolution.
TEST_F(ImportTest, AMetafileIsOneObjectOfItsFramesSize) {
  RECT r{};
  HMETAFILE mf = ReadWindowsMetafile(Write("plain.wmf", RectangleWmf(false)), &r);
  ASSERT_NE(mf, 0u);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
  DeleteMetaFile(mf);
  mf = ReadWindowsMetafile(Write("inch.wmf", WithPlaceable(RectangleWmf(false), 1440, 720, 1440)), &r);
  ASSERT_NE(mf, 0u);
  EXPECT_EQ(r.right, 96);
  EXPECT_EQ(r.bottom, 48);
  DeleteMetaFile(mf);
  EXPECT_EQ(ReadWindowsMetafile(dir_.filePath("missing.wmf"), &r), 0u);

  PWWinImport importer;
  Ready(&importer);
  ASSERT_TRUE(importer.ImportVectorFile(kImportFormatWMF, dir_.filePath("inch.wmf")));
  const ObjectRecord* o = Last();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, kKindMetafile);
  // The metafile object takes the pixels' numbers as its size.
  EXPECT_EQ((o->bounds.right - o->bounds.left) >> 8, 96);
  EXPECT_EQ((o->bounds.bottom - o->bounds.top) >> 8, 48);
}

// A PDF file becomes one placed PDF object of the whole file, the size of its first media box,
// centred in the window; a file that cannot be opened answers false.
TEST_F(ImportTest, APdfFileIsPlacedWithItsFirstMediaBox) {
  const QByteArray pdf = pwtest::TwoPagePdf();
  ASSERT_FALSE(pdf.isEmpty());
  const QString path = Write("two.pdf", pdf);
  PWWinImport importer;
  Ready(&importer);
  importer.setCurrentFile(path);
  ASSERT_TRUE(importer.ImportVectorFile(kImportFormatPDF, path));
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindPlacedPDF);
  EXPECT_EQ(r->bounds.right - r->bounds.left, 200 * 256);
  EXPECT_EQ(r->bounds.bottom - r->bounds.top, 100 * 256);
  EXPECT_EQ(r->flags, kObjSelected);
  Handle data = FromSlot<char*>(r->data);
  EXPECT_EQ(QByteArray(*data, qsizetype(pwml_GetHandleSize(data))), pdf);

  PWWinImport missing;
  Ready(&missing);
  missing.setCurrentFile(dir_.filePath("none.pdf"));
  const int before = Objects();
  EXPECT_FALSE(missing.ImportVectorFile(kImportFormatPDF, dir_.filePath("none.pdf")));
  EXPECT_EQ(Objects(), before);
}

// An enhanced metafile is one metafile object of the size its header gives, or with the
// preference its drawing objects; a file of other bytes answers false.
TEST_F(ImportTest, AnEnhancedMetafileIsOneObjectOrItsDrawing) {
  const RECT frame{0, 0, 2540, 1270};  // one inch by half an inch
  HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  ASSERT_NE(dc, 0u);
  Rectangle(dc, 10, 10, 60, 40);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, 0u);
  pwmetafile::ENHMETAHEADER header{};
  ASSERT_NE(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  const QString path = Write("shape.emf", pwmetafile::EnhBytes(emf));
  DeleteEnhMetaFile(emf);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(4096);
    EXPECT_EQ(DetectFormatOfBytes(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size())),
              kImportFormatEMF);
  }

  PWWinImport importer;
  Ready(&importer);
  ASSERT_TRUE(importer.ImportVectorFile(kImportFormatEMF, path));
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindMetafile);
  EXPECT_TRUE(r->flags & kObjEnhancedMetafile);
  const Rect want = EnhMetafileObjectFrame(header, nullptr, nullptr);
  EXPECT_EQ((r->bounds.right - r->bounds.left) >> 8, want.right);
  EXPECT_EQ((r->bounds.bottom - r->bounds.top) >> 8, want.bottom);

  PWWinImport decomposing;
  Ready(&decomposing);
  decomposing.setPrefsFlags(kPrefsDecomposeMetafiles);
  sink_->boxes.clear();
  ASSERT_TRUE(decomposing.ImportVectorFile(kImportFormatEMF, path));
  EXPECT_NE(Last()->kind, kKindMetafile);
  EXPECT_TRUE(sink_->boxes.empty());

  PWWinImport damaged;
  Ready(&damaged);
  const int before = Objects();
  EXPECT_FALSE(damaged.ImportVectorFile(kImportFormatEMF, Write("junk.emf", QByteArray(100, 'x'))));
  EXPECT_NE(damaged.lastStatus(), 0);
  EXPECT_EQ(Objects(), before);
}

}  // namespace
