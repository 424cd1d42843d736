#include "output/win_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <memory>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/canvas_win.h"
#include "model/canvas_win_seam.h"
#include "model/doc_record.h"
#include "model/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "output/output_flags.h"
#include "output/port_dc.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/metafile/metafile.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/test_support.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// Paints its bounds black, so a drawn object shows in an image.
// Paints its bounds black (one unit a point) on the context the canvas draws on, so a drawn
// object shows in an image.
int gPainted = 0;
int16_t PaintingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  ++gPainted;
  const auto* r = static_cast<const ObjectRecord*>(data);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const RECT fill{r->bounds.left >> 8, r->bounds.top >> 8, r->bounds.right >> 8, r->bounds.bottom >> 8};
  const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(HDC(w->currentDC), &fill, black);
  DeleteObject(black);
  return 1;
}

int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    savedCount_ = pwcore::ToolboxStartCount();
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    ResetCanvasWinSeams();
    savedProcs_ = GetStandardWindowProcs();
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = PageWindowProc;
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
    pwprofile::DeleteProfileSection(kExportSection);
    GetExportFaults() = ExportFaults{};
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    GetExportFaults() = ExportFaults{};
    pwprofile::DeleteProfileSection(kExportSection);
    canvas_.reset();
    if (pwmessages::IsWindow(hwnd_)) pwmessages::DestroyWindow(hwnd_);
    pwml_DisposeHandle(doc_);
    SetCurrentDocRecord(nullptr);
    ResetCanvasWinSeams();
    ResetCanvasState();
    ResetObjectKindProcs();
    SetStandardWindowProcs(savedProcs_);
    pwcore::SetToolboxStartCount(savedCount_);
  }

  WindowRecord* Record() const { return WindowRecordOf(GetPortWindowRecord(port_)); }
  Handle List() const { return FromSlot<char*>(Record()->objectList); }
  int16_t AddObject(LRect bounds) {
    const int16_t i = SetObjectKindAndProc(port_, List(), kKindRect, ObjectProcId(PaintingProc));
    ObjectRecord* r = ObjectRecordAt(List(), i);
    r->bounds = r->geometry = bounds;
    return i;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // The folder's files, to see that no temporary file is left.
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
  void Built(PWWinExport* exporter) {
    exporter->setCanvas(canvas_.get());
    exporter->BuildComponentList();
    QString filter;
    ASSERT_TRUE(exporter->BuildFilterString(&filter));
  }
  ComponentEntry* Entry(PWWinExport* exporter, const char* mime) {
    for (const auto& e : exporter->components())
      if (e->mimeType == QLatin1String(mime)) return e.get();
    return nullptr;
  }

  int32_t savedCount_ = 0;
  StandardWindowProcs savedProcs_{};
  Handle doc_ = nullptr;
  HWND hwnd_ = 0;
  std::unique_ptr<CPWCanvasWin> canvas_;
  GrafPtr port_ = nullptr;
  QTemporaryDir dir_;
};

const QString kSection = QString::fromLatin1(kExportSection);

// ---- profile ----

TEST_F(ExportTest, SettingsComeFromTheProfileWithTheirDefaultsAndAStoredZeroResolution) {
  {
    PWWinExport exporter;
    EXPECT_EQ(exporter.LoadSettings(), 1);
    EXPECT_EQ(exporter.resolution(), Fixed(uint32_t(GetScreenLogPixelsX()) << 16));
    EXPECT_EQ(exporter.selectionKind(), 0);
    EXPECT_TRUE(exporter.exportPath().isEmpty());
  }
  // A stored 0 takes the preferences record's resolution word.
  Handle prefs = pwml_NewHandleClear(872);
  pwbytes::PutU16LE(reinterpret_cast<uint8_t*>(*prefs) + 258, 144);
  Handle saved = SetPrefsHandle(prefs);
  pwprofile::WriteProfileInt(kSection, "DPI_Setting", 0);
  pwprofile::WriteProfileInt(kSection, "Last_Export", 7);
  pwprofile::WriteProfileInt(kSection, "Seln_Type", 2);
  PWWinExport exporter;
  EXPECT_EQ(exporter.LoadSettings(), 7);
  EXPECT_EQ(GetCurrentExportFormat(), 7);
  EXPECT_EQ(exporter.resolution(), Fixed(144u << 16));
  EXPECT_EQ(exporter.selectionKind(), 2);
  SetPrefsHandle(saved);
  pwml_DisposeHandle(prefs);
}

TEST_F(ExportTest, SavingCutsThePathAfterItsLastSlashAndWritesEveryValue) {
  struct Row {
    const char* path;
    const char* stored;
  };
  for (const Row& row : {Row{"/home/u/charts/page.png", "/home/u/charts/"}, Row{"page.png", "page.png"},
                         Row{"/top/", "/top/"}}) {
    PWWinExport exporter;
    exporter.setExportPath(QString::fromLatin1(row.path));
    exporter.setResolution(Fixed(300u << 16));
    exporter.setSelectionKind(1);
    exporter.SaveSettings(9);
    EXPECT_EQ(pwprofile::GetProfileString(kSection, "Export_Path"), QLatin1String(row.stored)) << row.path;
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, "Last_Export", 0), 9);
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, "DPI_Setting", 0), int(300u << 16));
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, "Seln_Type", 0), 1);
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, "EPS_Preview", -1), 0);
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, "TrueType_Paths", -1), 0);
  }
}

TEST_F(ExportTest, AnEncodersSettingsAreNamedByItsPlaceAndOnlyATwentyFourByteValueCounts) {
  PWWinExport exporter;
  Built(&exporter);
  ComponentEntry* png = Entry(&exporter, "image/png");  // the fifth encoder
  ASSERT_NE(png, nullptr);
  png->settings.quality = 77;
  png->settings.depth = 24;
  ASSERT_TRUE(exporter.SaveComponentSettings(png));
  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary(kSection, "Component_4", &stored));
  EXPECT_EQ(stored.size(), 24);
  png->settings = ComponentSettings{};
  png->settings.resolution = 5;
  EXPECT_TRUE(exporter.LoadComponentSettings(png));
  EXPECT_EQ(png->settings.quality, 77u);
  EXPECT_EQ(png->settings.depth, 24u);
  EXPECT_EQ(png->settings.resolution, Fixed(uint32_t(GetScreenLogPixelsX()) << 16));
  pwprofile::WriteProfileBinary(kSection, "Component_4", QByteArray(23, '\1'));
  png->settings.quality = 5;
  EXPECT_FALSE(exporter.LoadComponentSettings(png));
  EXPECT_EQ(png->settings.quality, 5u);
}

TEST_F(ExportTest, FileTypesFindTheirEncodersAndMimeTypesMatchExactly) {
  PWWinExport exporter;
  Built(&exporter);
  const std::pair<int16_t, const char*> rows[] = {{1, "image/tiff"}, {2, "image/bmp"}, {4, "image/jpeg"},
                                                  {5, "image/png"},  {8, "image/gif"}, {3, nullptr}, {12, nullptr}};
  for (const auto& [type, mime] : rows) {
    ComponentEntry* e = exporter.FindComponentForFileType(type);
    if (!mime) {
      EXPECT_EQ(e, nullptr) << type;
      continue;
    }
    ASSERT_NE(e, nullptr) << type;
    EXPECT_EQ(e->mimeType, QLatin1String(mime));
  }
  pwgdiplus::CLSID id{};
  EXPECT_EQ(GetEncoderClsid("image/png", &id), 4);
  EXPECT_EQ(id, pwgdiplus::kPngEncoderClsid);
  EXPECT_EQ(GetEncoderClsid("image/PNG", &id), -1);
  EXPECT_EQ(GetEncoderClsid("image/bmp", &id), 0);
}

// ---- metafiles ----

TEST_F(ExportTest, ThePlaceableHeaderTakesTheOddFactorAndChecksTheFirstTenWords) {
  const QByteArray h = PlaceableMetafileHeader(RECT{0, 0, 21000, 29700}, 96, 96);
  ASSERT_EQ(h.size(), 22);
  const auto* p = reinterpret_cast<const uint8_t*>(h.constData());
  EXPECT_EQ(QByteArray(h.constData(), 4), QByteArray("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(pwbytes::GetU16LE(p + 4), 0);
  EXPECT_EQ(pwbytes::GetU16LE(p + 6), 0);
  EXPECT_EQ(pwbytes::GetU16LE(p + 10), 793);   // 21000 x 96 x 0.00039371744921875 = 793.7
  EXPECT_EQ(pwbytes::GetU16LE(p + 12), 1122);  // 29700: 1122.5
  EXPECT_EQ(pwbytes::GetU16LE(p + 14), 96);
  EXPECT_EQ(pwbytes::GetU32LE(p + 16), 0u);
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= pwbytes::GetU16LE(p + 2 * i);
  EXPECT_EQ(pwbytes::GetU16LE(p + 20), sum);
}

TEST_F(ExportTest, EnhancedAndWindowsMetafilesOfTheBoundsReadBack) {
  AddObject(LRect{256 * 10, 256 * 10, 256 * 60, 256 * 110});
  PWWinExport exporter;
  Built(&exporter);
  exporter.setSelectionKind(1);
  ExportBounds() = LRect{256 * 10, 256 * 10, 256 * 60, 256 * 110};
  ASSERT_TRUE(exporter.ExportVector(exporter.emfFormat(), Path("a.emf"), false));
  QFile emf(Path("a.emf"));
  ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
  const QByteArray emfBytes = emf.readAll();
  const HENHMETAFILE e = SetEnhMetaFileBits(UINT(emfBytes.size()), reinterpret_cast<const BYTE*>(emfBytes.constData()));
  EXPECT_NE(e, 0u);
  pwmetafile::ENHMETAHEADER header{};
  ASSERT_GT(GetEnhMetaFileHeader(e, sizeof header, &header), 0u);
  DeleteEnhMetaFile(e);

  ASSERT_TRUE(exporter.ExportVector(exporter.wmfFormat(), Path("a.wmf"), false));
  QFile wmf(Path("a.wmf"));
  ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
  const QByteArray wmfBytes = wmf.readAll();
  ASSERT_GT(wmfBytes.size(), 22);
  EXPECT_EQ(wmfBytes.left(22), PlaceableMetafileHeader(header.rclFrame, 96, 96));
  const HMETAFILE m = SetMetaFileBitsEx(UINT(wmfBytes.size() - 22), reinterpret_cast<const BYTE*>(wmfBytes.constData() + 22));
  EXPECT_NE(m, 0u);
  DeleteMetaFile(m);
  EXPECT_EQ(Files(), QStringList({"a.emf", "a.wmf"}));
}

// ---- raster ----

TEST_F(ExportTest, APngIsTheBoundsAtTheResolutionWithItInTheFileOnWhite) {
  // Two corners of a 72 x 36 point extent.
  AddObject(LRect{0, 0, 256 * 9, 256 * 9});
  AddObject(LRect{256 * 27, 256 * 63, 256 * 36, 256 * 72});
  for (int dpi : {36, 72, 300, 1200}) {
    PWWinExport exporter;
    Built(&exporter);
    exporter.setSelectionKind(1);
    exporter.setResolution(Fixed(uint32_t(dpi) << 16));
    const QString path = Path("page.png");
    ASSERT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/png"), path, nullptr, false), 0) << dpi;
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << dpi;
    EXPECT_EQ(image.width(), 72 * dpi / 72) << dpi;
    EXPECT_EQ(image.height(), 36 * dpi / 72) << dpi;
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, dpi, 0.5) << dpi;
    EXPECT_EQ(gRasterExporting, 0);
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0) << dpi;
    EXPECT_EQ(qGray(image.pixel(image.width() * 70 / 72, image.height() * 34 / 36)), 0) << dpi;
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255)) << dpi;
  }
}

TEST_F(ExportTest, EveryEncoderOfTheFixedListWritesItsFormat) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  PWWinExport exporter;
  Built(&exporter);
  exporter.setSelectionKind(1);
  exporter.setResolution(Fixed(144u << 16));
  for (const char* format : {"bmp", "jpeg", "gif", "tiff", "png"}) {
    const QString mime = QStringLiteral("image/") + QLatin1String(format);
    ComponentEntry* entry = Entry(&exporter, mime.toLatin1().constData());
    ASSERT_NE(entry, nullptr) << format;
    const QString path = Path(format);
    ASSERT_EQ(exporter.ExportRaster(canvas_.get(), entry, path, nullptr, false), 0) << format;
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(format == QLatin1String("jpeg") ? "jpeg" : format)) << format;
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(60, 40)) << format;
  }
}

TEST_F(ExportTest, RasterExportWithoutATargetIsAParameterErrorAndToDataTakesThePortWithoutASelection) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  PWWinExport exporter;
  Built(&exporter);
  EXPECT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/png"), QString(), nullptr, false), -50);
  EXPECT_EQ(gRasterExporting, 0);

  pwui::RecordingSink sink;
  exporter.setResolution(Fixed(72u << 16));
  Handle out = pwml_NewHandle(0);
  ASSERT_TRUE(exporter.ExportToData(canvas_.get(), 5, out, true, 0));
  ASSERT_EQ(sink.sounds.size(), 1u) << "nothing selected: a beep";
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(*out), int(pwml_GetHandleSize(out)), "PNG");
  const Rect r = port_->portRect;
  LRect page{};
  RectToLRect(port_, &r, &page);
  EXPECT_EQ(image.size(), QSize((page.right - page.left) >> 8, (page.bottom - page.top) >> 8));
  EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
  EXPECT_EQ(qGray(image.pixel(5, 5)), 0);

  // A failed encoding leaves the handle as it was and answers false.
  const QByteArray before(*out, int(pwml_GetHandleSize(out)));
  GetExportFaults().failEncode = true;
  EXPECT_FALSE(exporter.ExportToData(canvas_.get(), 5, out, false, 0));
  EXPECT_EQ(exporter.lastStatus(), 93);
  EXPECT_EQ(QByteArray(*out, int(pwml_GetHandleSize(out))), before);
  pwml_DisposeHandle(out);
}

// ---- the export command ----

TEST_F(ExportTest, ACancelledDialogWritesNothingShowsNothingAndKeepsTheProfile) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  pwprofile::WriteProfileString(kSection, "Export_Path", "/kept/");
  pwui::RecordingSink sink;  // answers cancel
  PWWinExport exporter;
  EXPECT_FALSE(exporter.ExportCanvas(canvas_.get()));
  ASSERT_EQ(sink.modals.size(), 1u);
  EXPECT_EQ(sink.modals[0].name, QLatin1String("CExportDlg"));
  EXPECT_EQ(sink.modals[0].resourceId, 648);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(pwprofile::ProfileEntries(kSection), QStringList({"Export_Path"}));
  EXPECT_EQ(pwprofile::GetProfileString(kSection, "Export_Path"), QLatin1String("/kept/"));
}

// Answers the export dialog with a path, a type and a selection kind.
struct DialogAnswer {
  QString path;
  int32_t filterIndex;
  int32_t kind;
};
pwui::ModalHook Answering(const DialogAnswer& a) {
  return [a](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* d = static_cast<CExportDlg*>(r.dialog);
    d->path = a.path;
    d->filterIndex = a.filterIndex;
    d->selectionKind = a.kind;
    return IDOK;
  };
}

TEST_F(ExportTest, AnExportRemembersTheFolderAndTheType) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  pwui::RecordingSink sink;
  const pwui::ModalHook previous = pwui::SetModalHook(Answering({Path("out.png"), 9, 1}));
  PWWinExport exporter;
  EXPECT_TRUE(exporter.ExportCanvas(canvas_.get()));
  pwui::SetModalHook(previous);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_FALSE(QImage(Path("out.png")).isNull());
  EXPECT_EQ(pwprofile::GetProfileString(kSection, "Export_Path"), dir_.path() + u'/');
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, "Last_Export", 0), 9);
  EXPECT_EQ(exporter.selectionKind(), 0) << "the member goes back to 0";
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, "Seln_Type", -1), 1);
}

TEST_F(ExportTest, InjectedFailuresAreShownAndKeepTheOldFileWithoutATemporaryOne) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  struct Row {
    const char* name;
    int32_t filterIndex;
    bool failWrite;
    bool failEncode;
  };
  for (const Row& row : {Row{"old.png", 9, true, false}, Row{"old.png", 9, false, true},
                         Row{"old.emf", 3, true, false}, Row{"old.wmf", 4, true, false}}) {
    {
      QFile old(Path(row.name));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("kept");
    }
    pwui::RecordingSink sink;
    const pwui::ModalHook previous = pwui::SetModalHook(Answering({Path(row.name), row.filterIndex, 1}));
    GetExportFaults() = ExportFaults{row.failWrite, row.failEncode};
    PWWinExport exporter;
    EXPECT_FALSE(exporter.ExportCanvas(canvas_.get())) << row.name;
    pwui::SetModalHook(previous);
    GetExportFaults() = ExportFaults{};
    ASSERT_EQ(sink.boxes.size(), 1u) << row.name;
    EXPECT_EQ(sink.boxes[0].caption, QStringLiteral("イメージのエクスポート結果"));
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("イメージのエクスポートエラー : ") + exporter.GetErrorText(exporter.lastStatus()));
    EXPECT_EQ(exporter.lastStatus(), row.failWrite ? -36 : 93) << row.name;
    QFile old(Path(row.name));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("kept")) << row.name;
    EXPECT_EQ(Files(), QStringList({row.name})) << row.name;
    QFile::remove(Path(row.name));
  }
}

}  // namespace
