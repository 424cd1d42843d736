/*
 * Exercises the export of a canvas as vector, raster, EPS and PDF files, from single calls on
 * PWWinExport up to the whole command with its dialog. The fixtures build on one another: the
 * first makes a canvas over a real window with an empty object list, the next adds recording
 * drivers, a main frame and preferences, and from there one goes back to the real drivers and
 * another holds the dialog open. Profile, fault switches, hooks, drivers and preferences are
 * process-wide, so the fixtures save what was there and put it back.
 */
#include "output/win_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <QTest>
#include <QRadioButton>
#include <QPushButton>
#include <QLineEdit>
#include <QLabel>
#include <QFileDialog>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <algorithm>
#include <cstdio>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/file_command.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "output/eps_pdf_export.h"
#include "output/export_flags.h"
#include "output/picture_conversion.h"
#include "core/font_services.h"
#include "core/render_flags.h"
#include "output/port_dc.h"
#include "output/ps_font_names.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/metafile/metafile.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/test_support.h"
#include "output/ps_styled_text.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/rtf/rich_text_object.h"
#include "text/styled/text_element.h"
#include "tests/support/wait_until.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// Paints its bounds black, so a drawn object shows in an image.
// Paints its bounds black (one unit a point) on the context the canvas draws on, so a drawn
// object shows in an image.
int gPainted = 0;
int16_t PaintingProc(int16_t message, GrafPtr port, void* data) {
  // Only drawing is replaced; the other messages go to the base proc, so the object otherwise
  // behaves as an ordinary one in the list.
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  ++gPainted;
  const auto* r = static_cast<const ObjectRecord*>(data);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // LRect is top, left, bottom, right in 1/256 of a point, while RECT is left, top, right, bottom;
  // bounds of {0, 0, 256 * 20, 256 * 30} fill 30 across and 20 down.
  const RECT fill{r->bounds.left >> 8, r->bounds.top >> 8, r->bounds.right >> 8, r->bounds.bottom >> 8};
  const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(HDC(w->currentDC), &fill, black);
  DeleteObject(black);
  return 1;
}

// Paints its bounds black through the port's page mapping, as the object renderers map them.
int16_t MappedPaintingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // LRectToRect takes the bounds by address, so a local copy is passed and the record's own stays
  // untouched. Unlike the plain shift above, the result follows the port's zoom, which is what a
  // resolution test has to see.
  LRect bounds = r->bounds;
  Rect mapped{};
  LRectToRect(port, &bounds, &mapped, Point{0, 0});
  const RECT fill{mapped.left, mapped.top, mapped.right, mapped.bottom};
  const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(HDC(w->currentDC), &fill, black);
  DeleteObject(black);
  return 1;
}

// Paints its bounds pixel by pixel in a blend of many more colours than a GIF holds.
int16_t BlendPaintingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  LRect bounds = r->bounds;
  Rect mapped{};
  LRectToRect(port, &bounds, &mapped, Point{0, 0});
  for (int y = mapped.top; y < mapped.bottom; ++y)
    for (int x = mapped.left; x < mapped.right; ++x) {
      const RECT pixel{x, y, x + 1, y + 1};
      // Red falls by 2 a column and green rises by 3 a row, so the pixel 10 across and 20 down is
      // (235, 100, 160) and neighbours differ in colour.
      const HBRUSH brush = CreateSolidBrush(RGB(255 - (x - mapped.left) * 2, 40 + (y - mapped.top) * 3, 160));
      FillRect(HDC(w->currentDC), &pixel, brush);
      DeleteObject(brush);
    }
  return 1;
}

// Answers 0 to whatever it is sent; it takes the place of the standard drawing window proc for the
// length of a test.
int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

// Base fixture: a canvas on a window of 400 x 300 pixels with a document record, an empty object
// list and an export section with no entries. Tests reach the window record through Record() and
// List(), which look it up afresh at each call.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    savedCount_ = pwcore::ToolboxStartCount();
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    ResetCanvasWinServices();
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
    // The window record holds handles as slots; the list and the selection must be in it before an
    // object is added or an export asks for a selection.
    ASSERT_EQ(NewObjectList(&list), 1);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = Record();
    w->objectList = ToSlot(list);
    w->selectionRecord = ToSlot(selection);
    w->docRecord = ToSlot(doc_);
    // Settings left in the profile and fault switches left on would steer the next export, so both
    // are cleared before the test as well as after it.
    pwprofile::DeleteProfileSection(kExportSection);
    GetExportFaults() = ExportFaults{};
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    GetExportFaults() = ExportFaults{};
    pwprofile::DeleteProfileSection(kExportSection);
    // The canvas goes before the window it was made on. The IsWindow check is needed because one
    // test destroys the window itself.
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
  // Adds a rectangle object drawn by the given test proc and returns its index. Bounds are top,
  // left, bottom, right in 1/256 of a point and serve as geometry too.
  int16_t AddObject(LRect bounds, ObjectProc proc = PaintingProc) {
    const int16_t i = SetObjectKindAndProc(port_, List(), kKindRect, ObjectProcId(proc));
    ObjectRecord* r = ObjectRecordAt(List(), i);
    r->bounds = r->geometry = bounds;
    return i;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // The folder's files, to see that no temporary file is left.
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
  // Readies an exporter that is used without the export command: the canvas first, then the
  // encoder list, then the filter string. Entry() searches that list, so it comes after this.
  void Built(PWWinExport* exporter) {
    exporter->setCanvas(canvas_.get());
    exporter->BuildComponentList();
    QString filter;
    ASSERT_TRUE(exporter->BuildFilterString(&filter));
  }
  // The pointer belongs to the exporter and lasts no longer than it; null means that no encoder
  // has this exact type.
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
    // Resolutions are 16.16 fixed point: a 96 dpi screen gives 96 << 16, which is 6291456. With no
    // entry in the profile the screen's value is the default, and the format is 1.
    EXPECT_EQ(exporter.resolution(), Fixed(uint32_t(GetScreenLogPixelsX()) << 16));
    EXPECT_EQ(exporter.selectionKind(), 0);
    EXPECT_TRUE(exporter.exportPath().isEmpty());
  }
  // A stored 0 takes the preferences record's resolution word.
  Handle prefs = pwml_NewHandleClear(872);
  // The resolution word sits at byte 258 of the preferences, little-endian. A stored 0 differs
  // from a missing entry: it leads here and gives 144, not the screen's value.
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
  // The earlier handle goes back before this one is freed, so the global does not point at freed
  // memory.
  SetPrefsHandle(saved);
  pwml_DisposeHandle(prefs);
}

TEST_F(ExportTest, SavingCutsThePathAfterItsLastSlashAndWritesEveryValue) {
  struct Row {
    const char* path;
    const char* stored;
  };
  // The cut is after the last slash: the first path keeps its folder, a path that ends in a slash
  // stays whole, and one without a slash is stored as it is.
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
    // A default of -1 tells a written 0 from an entry that was not written.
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
  // The name carries the encoder's place counted from 0, so the fifth is Component_4.
  ASSERT_TRUE(pwprofile::GetProfileBinary(kSection, "Component_4", &stored));
  EXPECT_EQ(stored.size(), 24);
  png->settings = ComponentSettings{};
  png->settings.resolution = 5;
  EXPECT_TRUE(exporter.LoadComponentSettings(png));
  EXPECT_EQ(png->settings.quality, 77u);
  EXPECT_EQ(png->settings.depth, 24u);
  EXPECT_EQ(png->settings.resolution, Fixed(uint32_t(GetScreenLogPixelsX()) << 16));
  // One byte short of 24. The value is refused and the 5 set on the entry stays, so a bad record
  // does not half overwrite the settings.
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
  // The answer is the encoder's index, 4 for PNG and 0 for BMP, so 0 is a find and -1 is the miss.
  // The comparison is case-sensitive.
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
  // The checksum at byte 20 is the exclusive-or of the ten 16-bit words in bytes 0 to 19. The
  // sizes among them are cut, not rounded, so 793.7 counts as 793.
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= pwbytes::GetU16LE(p + 2 * i);
  EXPECT_EQ(pwbytes::GetU16LE(p + 20), sum);
}

TEST_F(ExportTest, EnhancedAndWindowsMetafilesOfTheBoundsReadBack) {
  AddObject(LRect{256 * 10, 256 * 10, 256 * 60, 256 * 110});
  PWWinExport exporter;
  Built(&exporter);
  exporter.setSelectionKind(1);
  // ExportVector is called directly here, so the bounds are set by hand instead of by the command:
  // 50 points high and 100 wide, the object's own.
  ExportBounds() = LRect{256 * 10, 256 * 10, 256 * 60, 256 * 110};
  ASSERT_TRUE(exporter.ExportVector(exporter.emfFormat(), Path("a.emf"), false));
  QFile emf(Path("a.emf"));
  ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
  const QByteArray emfBytes = emf.readAll();
  // Giving the bytes back to the metafile calls proves that the file is a whole metafile; a handle
  // of 0 would mean they were refused.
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
  // The Windows metafile's header is computed from the frame of the enhanced one, so both files
  // describe the same extent. Those 22 bytes are not part of the metafile proper and are skipped
  // before the bits are handed over.
  EXPECT_EQ(wmfBytes.left(22), PlaceableMetafileHeader(header.rclFrame, 96, 96));
  const HMETAFILE m = SetMetaFileBitsEx(UINT(wmfBytes.size() - 22), reinterpret_cast<const BYTE*>(wmfBytes.constData() + 22));
  EXPECT_NE(m, 0u);
  DeleteMetaFile(m);
  EXPECT_EQ(Files(), QStringList({"a.emf", "a.wmf"}));
}

// ---- raster ----

TEST_F(ExportTest, APngIsTheBoundsAtTheResolutionWithItInTheFileOnWhite) {
  // Two corners of a 72 x 36 point extent, drawn through the port's mapping as the renderers draw.
  AddObject(LRect{0, 0, 256 * 9, 256 * 9}, MappedPaintingProc);
  // The first square covers points 0 to 9 each way, the second 63 to 72 across and 27 to 36 down,
  // so together they span the full extent and a shift or a wrong scale moves one off its probe.
  AddObject(LRect{256 * 27, 256 * 63, 256 * 36, 256 * 72}, MappedPaintingProc);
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
    // PNG stores whole dots per metre, so the value read back is a little off: 300 dpi is 11811 a
    // metre, which gives 299.999.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, dpi, 0.5) << dpi;
    EXPECT_EQ(gRasterExporting, 0);
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0) << dpi;
    // The probe at 70/72 across and 34/36 down falls in the second square at each resolution; at
    // 300 dpi that is pixel (291, 141), and the square starts near (262, 112).
    EXPECT_EQ(qGray(image.pixel(image.width() * 70 / 72, image.height() * 34 / 36)), 0) << dpi;
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255)) << dpi;
  }
}

// A GIF of a page of thousands of colours holds the page's own colours, as the octree quantizer
// picks them, not a fixed cube of colours: read back by Qt's own GIF reader it is the PNG of the
// same page within a few levels, where the cube's steps of 51 put colours up to 25 off.
TEST_F(ExportTest, AGifTakesThePicturesOwnColoursThroughTheOctree) {
  AddObject(LRect{0, 0, 256 * 60, 256 * 40}, BlendPaintingProc);
  PWWinExport exporter;
  Built(&exporter);
  exporter.setSelectionKind(1);
  exporter.setResolution(Fixed(144u << 16));
  ASSERT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/png"), Path("page.png"), nullptr, false), 0);
  ASSERT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/gif"), Path("page.gif"), nullptr, false), 0);
  const QImage png = QImage(Path("page.png")).convertToFormat(QImage::Format_RGB32);
  QImageReader reader(Path("page.gif"), "gif");
  const QImage gif = reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(gif.isNull()) << reader.errorString().toStdString();
  ASSERT_EQ(gif.size(), png.size());
  // PNG keeps the page's colours exactly, so it is the reference: colours holds what the page has
  // and shown what the GIF is left with.
  std::set<QRgb> colours, shown;
  int worst = 0;
  double total = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QRgb a = png.pixel(x, y), b = gif.pixel(x, y);
      colours.insert(a);
      shown.insert(b);
      // The error of a pixel is its worst channel: (100, 50, 160) against (96, 55, 160) counts as
      // 5.
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      worst = std::max(worst, d);
      total += d;
    }
  // The encoder's own answer to too many colours, the fixed cube, for comparison.
  QByteArray cubeBytes;
  ASSERT_EQ(pwgdiplus::EncodeImage(png, pwgdiplus::kGifEncoderClsid, nullptr, &cubeBytes), pwgdiplus::Ok);
  QBuffer cubeBuffer(&cubeBytes);
  QImageReader cubeReader(&cubeBuffer, "gif");
  const QImage cube = cubeReader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(cube.size(), png.size());
  double cubeTotal = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QRgb a = png.pixel(x, y), b = cube.pixel(x, y);
      cubeTotal += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  const double pixels = png.width() * png.height();
  std::printf("GIF of %zu colours: %zu colours, at most %d and on average %.2f levels off (the cube: %.2f)\n",
              colours.size(), shown.size(), worst, total / pixels, cubeTotal / pixels);
  ASSERT_GT(colours.size(), 1000u) << "more colours than a GIF holds";
  EXPECT_LE(shown.size(), 256u);
  EXPECT_GT(shown.size(), 200u) << "the palette is spent on the picture";
  EXPECT_LE(worst, 12);
  EXPECT_LE(total / pixels, 6.0);
  // The sum is compared with the cube's over the same pixels, so the test also fails if the export
  // falls back to the encoder's own palette.
  EXPECT_LT(total, cubeTotal / 2);
}

// A picture of few colours keeps them exactly, and clear pixels stay clear with an entry of their own.
TEST_F(ExportTest, AGifsPaletteKeepsFewColoursExactlyAndClearPixelsClear) {
  QImage image(16, 8, QImage::Format_ARGB32);
  image.fill(qRgb(10, 200, 30));
  for (int x = 0; x < 16; ++x) image.setPixel(x, 2, qRgb(250, 5, 128));
  image.setPixel(3, 5, qRgba(0, 0, 0, 0));
  const QImage indexed = QuantizeForGif(image);
  ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
  // Two opaque colours and one entry for the clear pixel make 3. The clear pixel is black without
  // alpha, so an entry that lost its alpha would show up as black.
  EXPECT_EQ(indexed.colorCount(), 3);
  EXPECT_EQ(indexed.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(indexed.pixel(7, 2), qRgb(250, 5, 128));
  EXPECT_EQ(qAlpha(indexed.pixel(3, 5)), 0);
  QByteArray bytes;
  ASSERT_EQ(pwgdiplus::EncodeImage(indexed, pwgdiplus::kGifEncoderClsid, nullptr, &bytes), pwgdiplus::Ok);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "gif");
  const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(back.size(), image.size());
  EXPECT_EQ(back.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(back.pixel(7, 2), qRgb(250, 5, 128));
  EXPECT_EQ(qAlpha(back.pixel(3, 5)), 0);
  EXPECT_TRUE(QuantizeForGif(QImage()).isNull());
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
    // The file is named without an extension, so QImageReader has to tell the format from the
    // contents.
    const QString path = Path(format);
    ASSERT_EQ(exporter.ExportRaster(canvas_.get(), entry, path, nullptr, false), 0) << format;
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(format == QLatin1String("jpeg") ? "jpeg" : format)) << format;
    const QImage image = reader.read();
    // 20 points down and 30 across at 144 dpi are 40 and 60 pixels; QSize takes the width first.
    EXPECT_EQ(image.size(), QSize(60, 40)) << format;
  }
}

TEST_F(ExportTest, RasterExportWithoutATargetIsAParameterErrorAndToDataTakesThePortWithoutASelection) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  PWWinExport exporter;
  Built(&exporter);
  // With neither a path nor a handle to write to, the call answers -50, and the exporting flag
  // must be 0 afterwards.
  EXPECT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/png"), QString(), nullptr, false), -50);
  EXPECT_EQ(gRasterExporting, 0);

  pwui::RecordingSink sink;
  exporter.setResolution(Fixed(72u << 16));
  Handle out = pwml_NewHandle(0);
  // The selection kind is still 0, selected objects, but none is selected, so the export beeps and
  // takes the port's rectangle. At 72 dpi a point is a pixel, so the expected size is the port's
  // in points.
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

TEST_F(ExportTest, ACanvasDrawnIntoABitmapFitsThePortIntoTheTarget) {
  PWWinExport exporter;
  EXPECT_FALSE(exporter.DrawCanvasToBitmap(canvas_.get(), 0, nullptr));
  // The port is 400 x 300 pixels, 300 x 225 points; the object fills its top-left quarter.
  AddObject(LRect{0, 0, 256 * 112, 256 * 150});
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), 200, 200);
  ASSERT_NE(bitmap, 0u);
  const Rect target{0, 0, 200, 200};
  ASSERT_TRUE(exporter.DrawCanvasToBitmap(canvas_.get(), bitmap, &target));
  const QImage image = pwgdi::BitmapToImage(bitmap);
  // The smaller scale fits the width: the port is 200 x 150 in the bitmap, the object its quarter.
  EXPECT_EQ(qGray(image.pixel(90, 65)), 0);
  // The object is 150 of 300 points wide and 112 of 225 high, so in the bitmap it ends at column
  // 100 and row 74.7. These points lie to its right, beneath it and near the port's far corner.
  EXPECT_EQ(qGray(image.pixel(110, 30)), 255);
  EXPECT_EQ(qGray(image.pixel(50, 85)), 255);
  EXPECT_EQ(qGray(image.pixel(190, 140)), 255);
  DeleteObject(bitmap);
}

// A thumbnail keeps the page's scale: on a 96 dpi screen a page of 8 x 6 inches fitted into half
// its pixels shows an object of its top-left quarter as the bitmap's top-left quarter.
TEST_F(ExportTest, ACanvasDrawnIntoABitmapOnAScreenOf96DpiKeepsItsScale) {
  SetScreenDpiX(96);
  const int16_t savedResolution = Record()->resolution;
  Record()->resolution = 72;
  // 576 x 768 pixels at 96 dpi are 6 x 8 inches, and the object's 216 x 288 points are 3 x 4
  // inches, a quarter of the page. In the bitmap it ends at column 192 and row 144, between the
  // probes 186 and 198 across and 138 and 150 down.
  port_->portRect = Rect{0, 0, 576, 768};
  const int16_t i = SetObjectKindAndProc(port_, List(), kKindRect, ObjectProcId(MappedPaintingProc));
  ObjectRecord* r = ObjectRecordAt(List(), i);
  r->bounds = r->geometry = LRect{0, 0, 256 * 216, 256 * 288};
  PWWinExport exporter;
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), 384, 288);
  ASSERT_NE(bitmap, 0u);
  const Rect target{0, 0, 288, 384};
  const bool drawn = exporter.DrawCanvasToBitmap(canvas_.get(), bitmap, &target);
  const QImage image = pwgdi::BitmapToImage(bitmap);
  DeleteObject(bitmap);
  // Put back before the result is asserted, so a failed drawing does not carry the forced 96 dpi
  // into later tests.
  Record()->resolution = savedResolution;
  SetScreenDpiX(0);
  ASSERT_TRUE(drawn);
  for (const QPoint& inside : {QPoint(4, 4), QPoint(186, 4), QPoint(4, 138), QPoint(186, 138)})
    EXPECT_EQ(qGray(image.pixel(inside)), 0) << inside.x() << "," << inside.y();
  for (const QPoint& outside : {QPoint(198, 70), QPoint(90, 150), QPoint(250, 200)})
    EXPECT_EQ(qGray(image.pixel(outside)), 255) << outside.x() << "," << outside.y();
}

// ---- the port copy ----

QImage WorldPixels(GWorldPtr world) {
  // GDI may hold drawing calls back in a batch; they have to reach the bitmap before its pixels
  // are read.
  GdiFlush();
  return pwgdi::BitmapToImage(HBITMAP(reinterpret_cast<uintptr_t>(pwml_GetPortHBITMAP(reinterpret_cast<GrafPtr>(world)))));
}

TEST_F(ExportTest, ThePortCopyDrawsIntoItsWorldAndNamesTheCanvasRecord) {
  PWWinExport exporter;
  const Rect r{0, 0, 30, 40};
  ASSERT_EQ(exporter.NewExportPort(canvas_.get(), r), 0);
  GWorldPtr world = exporter.exportWorld();
  Handle copy = exporter.exportPort();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(copy, nullptr);
  // The copy is a block of 156 bytes: the first 108 come from the world, so drawing lands there,
  // and the last 48 from the canvas's port, so it still leads to the canvas's window record.
  ASSERT_EQ(pwml_GetHandleSize(copy), 156);
  EXPECT_EQ(std::memcmp(*copy, world, 108), 0);
  EXPECT_EQ(std::memcmp(*copy + 108, reinterpret_cast<const char*>(port_) + 108, 48), 0);
  auto* copyPort = reinterpret_cast<GrafPtr>(*copy);
  EXPECT_EQ(GetPortWindowRecord(copyPort), GetPortWindowRecord(port_));
  PixMapHandle pm = pwml_GetGWorldPixMap(world);
  ASSERT_NE(pm, nullptr);
  const int16_t pixelSize = (*pm)->pixelSize;
  const Fixed hRes = (*pm)->hRes;
  EXPECT_EQ(pixelSize, 32);
  EXPECT_EQ(hRes, Fixed(GetScreenLogPixelsX()) << 16);
  EXPECT_EQ(WorldPixels(world).size(), QSize(40, 30));

  // A second world is refused and the first one kept.
  EXPECT_EQ(exporter.NewExportPort(canvas_.get(), r), -227);
  EXPECT_EQ(exporter.exportWorld(), world);

  // Drawing through the copy lands in the world.
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(copyPort);
  const RGBColor black{0, 0, 0};
  pwml_RGBForeColor(&black);
  const Rect square{5, 5, 15, 15};
  pwml_PaintRect(&square);
  const QImage pixels = WorldPixels(world);
  EXPECT_EQ(qGray(pixels.pixel(10, 10)), 0);
  EXPECT_EQ(pixels.pixel(30, 25), qRgb(255, 255, 255));

  // Only the copy itself disposes it, also while it is the current port.
  EXPECT_EQ(exporter.DisposeExportPort(port_), -229);
  // -229 is the answer when the port is not the copy that is held: the canvas's own port above,
  // and below the same pointer once the copy is gone.
  EXPECT_EQ(exporter.DisposeExportPort(copyPort), 0);
  EXPECT_EQ(exporter.exportPort(), nullptr);
  EXPECT_EQ(exporter.DisposeExportPort(copyPort), -229);
  pwml_MacSetPort(saved);
  pwml_PaintRect(&square);  // the manager is left with no stale port

  // Without memory for the copy the world goes as well.
  GetExportFaults().failPortCopy = true;
  EXPECT_EQ(exporter.NewExportPort(canvas_.get(), r), -108);
  // When the copy fails the world made for it has to be given back; a world left behind would make
  // the next call fail with -227.
  EXPECT_EQ(exporter.exportWorld(), nullptr);
  GetExportFaults().failPortCopy = false;
  EXPECT_EQ(exporter.NewExportPort(canvas_.get(), r), 0);  // the destructor disposes this one
}

TEST_F(ExportTest, TheScalePairFollowsTheResolutionAndARasterExportRestoresThePort) {
  struct Row {
    int dpi;
    int16_t denominator;
  };
  // The pair is 100 over dpi * 100 / 72 with the fraction dropped: 300 dpi gives 416 from 416.7
  // and 1200 gives 1666.
  for (const Row& row : {Row{36, 50}, Row{72, 100}, Row{300, 416}, Row{1200, 1666}}) {
    PWWinExport exporter;
    exporter.setResolution(Fixed(uint32_t(row.dpi) << 16));
    Record()->zoomNumerator = 3;
    Record()->zoomDenominator = 4;
    LRect b{256 * 72, 0, 256 * 144, 256 * 36};
    // The call returns the page's earlier pair, 3 over 4, packed in one value, so the caller can
    // set it back.
    EXPECT_EQ(exporter.ScaleBoundsToResolution(port_, &b), MakeZoom(3, 4)) << row.dpi;
    EXPECT_EQ(Record()->zoomNumerator, 100) << row.dpi;
    EXPECT_EQ(Record()->zoomDenominator, row.denominator) << row.dpi;
    // The bounds are scaled by the resolution, not by the cut pair: 72 points at 300 dpi are
    // exactly 300 pixels, where 416 over 100 would give 299.5.
    EXPECT_EQ(b.top, 256 * row.dpi) << row.dpi;
    EXPECT_EQ(b.right, 256 * row.dpi / 2) << row.dpi;
  }
  // Off one to one the bounds move one point down.
  PWWinExport exporter;
  const LRect b{0, 0, 256 * 10, 256 * 20};
  Record()->zoomNumerator = Record()->zoomDenominator = 100;
  EXPECT_EQ(exporter.BoundsToPort(port_, b).top, 0);
  Record()->zoomNumerator = 150;
  // Only top and bottom move, and by a fixed 256: top 0 becomes 256 and a bottom of 10 points
  // becomes 11, while the right stays at 20. The zoom itself is not applied here.
  const LRect moved = exporter.BoundsToPort(port_, b);
  EXPECT_EQ(moved.top, 256);
  EXPECT_EQ(moved.bottom, 256 * 11);
  EXPECT_EQ(moved.right, 256 * 20);

  // The export puts back the pair, the resolution word, the drawing flag and the current port.
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  Built(&exporter);
  exporter.setSelectionKind(1);
  exporter.setResolution(Fixed(300u << 16));
  Record()->resolution = 0;
  gDrawEveryObject = 0;
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  ASSERT_EQ(exporter.ExportRaster(canvas_.get(), Entry(&exporter, "image/png"), Path("z.png"), nullptr, false), 0);
  EXPECT_EQ(MakeZoom(Record()->zoomNumerator, Record()->zoomDenominator), MakeZoom(150, 100));
  EXPECT_EQ(Record()->resolution, 0);
  EXPECT_EQ(gDrawEveryObject, 0);
  GrafPtr after = nullptr;
  pwml_GetPort(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(exporter.exportWorld(), nullptr);
}

TEST_F(ExportTest, ImageDataIsDrawnIntoABitmapThroughAGraphicsExporter) {
  QImage source(6, 4, QImage::Format_RGB32);
  source.fill(qRgb(200, 0, 0));
  QByteArray bmp;
  {
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "BMP"));
  }
  Handle data = pwml_NewHandle(Size(bmp.size()));
  ASSERT_NE(data, nullptr);
  std::memcpy(*data, bmp.constData(), size_t(bmp.size()));
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), 6, 4);
  ASSERT_NE(bitmap, 0u);
  PWWinExport exporter;
  const Rect r{0, 0, 4, 6};
  EXPECT_EQ(exporter.DrawImageToBitmap(data, 2, 0, &r), 0);
  EXPECT_EQ(exporter.DrawImageToBitmap(data, 3, bitmap, &r), 0) << "the picture exporter draws nothing";
  // The description of the last image outlasts a call; it is cleared so that the call without a
  // rectangle has no earlier size to fall back on.
  ResetLastImageDescription();
  EXPECT_EQ(exporter.DrawImageToBitmap(data, 2, bitmap, nullptr), 0) << "no rectangle, no size described";
  // Here 0 means that nothing was drawn; this call, with image data of type 2, a bitmap and a
  // rectangle, is the one that answers non-zero.
  EXPECT_NE(exporter.DrawImageToBitmap(data, 2, bitmap, &r), 0);
  const QImage drawn = pwgdi::BitmapToImage(bitmap);
  EXPECT_EQ(drawn.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(drawn.pixel(5, 3), qRgb(200, 0, 0));
  DeleteObject(bitmap);
  pwml_DisposeHandle(data);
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
  // Export_Path is the one entry, so the cancelled command did not save its settings; a save would
  // have added Last_Export and the others.
  EXPECT_EQ(pwprofile::ProfileEntries(kSection), QStringList({"Export_Path"}));
  EXPECT_EQ(pwprofile::GetProfileString(kSection, "Export_Path"), QLatin1String("/kept/"));
}

// Answers the export dialog with a path, a type and a selection kind.
struct DialogAnswer {
  QString path;
  // Counts from 1 in the order of the type list: 1 EPS, 2 PDF, 3 EMF, 4 WMF, 5 BMP, 9 PNG.
  int32_t filterIndex;
  int32_t kind;
};
// Builds a hook that fills the dialog's result fields as a user's choice would and answers OK. The
// answer is captured by value because callers pass a temporary and the hook runs later.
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
  // The choice outlives the command in the profile only: 1 is stored there, while the member
  // starts again from 0.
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
      // The old contents are a marker: an export that wrote straight to its target would have
      // destroyed them by the time the fault strikes.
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
    // A write that fails ends as -36 and an encoder that fails as 93. For the two metafile types
    // only the write is made to fail.
    EXPECT_EQ(exporter.lastStatus(), row.failWrite ? -36 : 93) << row.name;
    QFile old(Path(row.name));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("kept")) << row.name;
    EXPECT_EQ(Files(), QStringList({row.name})) << row.name;
    QFile::remove(Path(row.name));
  }
}


// ---- the EPS and PDF entries ----

namespace entries {

// A driver is a plain function pointer and cannot capture, so what the recording driver sees and
// what it should answer pass through these globals. The fixture clears the messages, the flags,
// the font list and the write status for each test.
std::vector<int16_t> gMessages;
std::vector<int16_t> gSelectedOnlyAtDraw;
Handle gFontList = nullptr;  // what message 8 leaves (a copy), none when nil
int16_t gWriteStatus = 0;
int gCursorAtDraw = -1;

// Stands in for both writers: notes each message, and at the draw message also the selection flag
// and the cursor shape of that moment, which cannot be seen once the export is over. It answers 1
// throughout; a failed write is told through the context's status alone.
int16_t RecordingDriver(int16_t operation, GrafPtr, pwoutput::PSContext* context) {
  gMessages.push_back(operation);
  if (operation == pwoutput::kDriverDrawPage) {
    gSelectedOnlyAtDraw.push_back(context->selectedOnly);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    gCursorAtDraw = cursor ? int(cursor->shape()) : -1;
  }
  if (operation == pwoutput::kDriverCollectFonts && gFontList) {
    Handle copy = gFontList;
    // The context gets a copy, because the close message disposes the context's list while the
    // test's own has to last for several exports.
    pwml_HandToHand(&copy);
    context->fontList = copy;
  }
  if (operation == pwoutput::kDriverWrite) context->status = gWriteStatus;
  if (operation == pwoutput::kDriverClose && context->fontList) {
    pwml_DisposeHandle(context->fontList);
    context->fontList = nullptr;
  }
  return 1;
}

HWND gMain = 0;

}  // namespace entries

class ExportEntryTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    entries::gMessages.clear();
    entries::gSelectedOnlyAtDraw.clear();
    entries::gFontList = nullptr;
    entries::gWriteStatus = 0;
    savedEPS_ = pwoutput::SetEPSExportDriver(entries::RecordingDriver);
    savedPDF_ = pwoutput::SetPDFExportDriver(entries::RecordingDriver);
    pwmessages::WindowSpec spec;
    spec.width = 200;
    spec.height = 100;
    spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    entries::gMain = pwmessages::CreateNativeWindow(spec);
    savedMain_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(entries::gMain);
    prefs_ = pwml_NewHandleClear(872);
    savedPrefs_ = SetPrefsHandle(prefs_);
  }
  void TearDown() override {
    SetPrefsHandle(savedPrefs_);
    pwml_DisposeHandle(prefs_);
    pwmessages::SetMainFrameWindow(savedMain_);
    if (pwmessages::IsWindow(entries::gMain)) pwmessages::DestroyWindow(entries::gMain);
    entries::gMain = 0;
    pwoutput::SetEPSExportDriver(savedEPS_);
    pwoutput::SetPDFExportDriver(savedPDF_);
    if (entries::gFontList) pwml_DisposeHandle(entries::gFontList);
    entries::gFontList = nullptr;
    ExportTest::TearDown();
  }
  // The flag word is the 32-bit little-endian value at byte 4 of the preferences.
  uint32_t PrefsFlags() const { return pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(*prefs_) + 4); }
  // Exports through the command with the dialog answered.
  bool Export(const char* name, int32_t filterIndex, int32_t kind, pwui::RecordingSink* sink = nullptr) {
    // Without a sink from the caller one is made for this call, so that a message box is recorded
    // instead of shown; a caller passes its own when it wants to look at the boxes or queue
    // answers.
    std::unique_ptr<pwui::RecordingSink> own;
    if (!sink) {
      own = std::make_unique<pwui::RecordingSink>();
      sink = own.get();
    }
    const pwui::ModalHook previous = pwui::SetModalHook(Answering({Path(name), filterIndex, kind}));
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(canvas_.get());
    pwui::SetModalHook(previous);
    lastStatus_ = exporter.lastStatus();
    return done;
  }

  pwoutput::DriverProc savedEPS_ = nullptr, savedPDF_ = nullptr;
  HWND savedMain_ = 0;
  Handle prefs_ = nullptr, savedPrefs_ = nullptr;
  int32_t lastStatus_ = 0;
};

TEST_F(ExportEntryTest, TheDriversGetTheirMessagesInOrderAndTheFlagsComeBack) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  Record()->zoomNumerator = 3;
  Record()->zoomDenominator = 4;
  Record()->resolution = 96;
  struct Row {
    int32_t filterIndex;
    std::vector<int16_t> messages;
  };
  // The PDF run differs from the EPS run by the extra message 2. In both, message 8 collects the
  // fonts right after message 0, and 6, the close, comes last.
  for (const Row& row : {Row{1, {0, 8, 1, 3, 5, 7, 6}}, Row{2, {0, 8, 1, 2, 3, 5, 7, 6}}}) {
    entries::gMessages.clear();
    EXPECT_TRUE(Export(row.filterIndex == 1 ? "a.eps" : "a.pdf", row.filterIndex, 1)) << row.filterIndex;
    EXPECT_EQ(entries::gMessages, row.messages) << row.filterIndex;
    EXPECT_EQ(Record()->zoomNumerator, 3);
    EXPECT_EQ(Record()->zoomDenominator, 4);
    EXPECT_EQ(Record()->resolution, 96);
    EXPECT_EQ(pwoutput::gPSExportingEPS, 0);
    EXPECT_EQ(gPDFExporting, 0);
    EXPECT_FALSE(GetRenderFlags().canvasOutput);
  }
  // A write status ends before nothing but the close, and is the entry's failure.
  entries::gMessages.clear();
  entries::gWriteStatus = -36;
  EXPECT_FALSE(Export("b.pdf", 2, 1));
  // The failed write leaves the order of messages as it was: the close still comes, so the driver
  // can free what the context holds.
  EXPECT_EQ(entries::gMessages, (std::vector<int16_t>{0, 8, 1, 2, 3, 5, 7, 6}));
}

TEST_F(ExportEntryTest, TheDocumentsPreferenceFlagsAreTakenAndTheWaitCursorShowsWhileTheFileIsMade) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs_) + 4, 0x100010u);
  struct Row {
    bool withDocument;
    uint32_t flags;
  };
  for (const Row& row : {Row{true, 0x100010u}, Row{false, 0u}}) {
    // With no document record in the window the exporter reports flags of 0, though the global
    // preferences still have the bits set.
    Record()->docRecord = row.withDocument ? ToSlot(doc_) : 0;
    pwui::RecordingSink sink;
    // A value neither row expects, so a hook that did not run cannot pass.
    uint32_t seen = 0xDEAD;
    const pwui::ModalHook previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* d = static_cast<CExportDlg*>(r.dialog);
      seen = d->exporter->prefsFlags();
      d->path = Path("cursor.eps");
      d->filterIndex = 1;
      d->selectionKind = 1;
      return IDOK;
    });
    entries::gCursorAtDraw = -1;
    PWWinExport exporter;
    EXPECT_TRUE(exporter.ExportCanvas(canvas_.get())) << row.withDocument;
    pwui::SetModalHook(previous);
    EXPECT_EQ(seen, row.flags) << row.withDocument;
    // The override cursor is up while the page is drawn and taken off again by the end; one left
    // on the stack would keep the whole application on the wait cursor.
    EXPECT_EQ(entries::gCursorAtDraw, int(Qt::WaitCursor)) << row.withDocument;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << row.withDocument;
  }
}

TEST_F(ExportEntryTest, WithoutTheMainFrameAnEpsIsNotBegunAndAPdfStillIs) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  pwmessages::SetMainFrameWindow(0);
  EXPECT_FALSE(Export("none.eps", 1, 1));
  EXPECT_TRUE(entries::gMessages.empty());
  EXPECT_EQ(pwoutput::gPSExportingEPS, 0);
  // The PDF is written without a main frame, so the refusal belongs to the EPS entry and not to
  // the command as a whole.
  EXPECT_TRUE(Export("none.pdf", 2, 1));
  EXPECT_FALSE(entries::gMessages.empty());
  EXPECT_EQ(gPDFExporting, 0);
}

TEST_F(ExportEntryTest, AnEpsWithoutTheMainFrameFailsWithAStatusTheUserIsShown) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  pwmessages::SetMainFrameWindow(0);
  pwui::RecordingSink sink;
  EXPECT_FALSE(Export("none.eps", 1, 1, &sink));
  EXPECT_TRUE(entries::gMessages.empty());
  EXPECT_NE(lastStatus_, 0);
  EXPECT_NE(lastStatus_, kStatusCancelled);
  ASSERT_EQ(sink.boxes.size(), 1u);
  // Used only to turn the status into its text, so the expected message comes from the same
  // routine as the one shown.
  PWWinExport exporter;
  EXPECT_EQ(sink.boxes[0].text, QStringLiteral("イメージのエクスポートエラー : ") + exporter.GetErrorText(lastStatus_));
  EXPECT_FALSE(QFile::exists(Path("none.eps")));
}

TEST_F(ExportEntryTest, AVectorExportWithoutTheCanvasWindowFailsWithAStatusTheUserIsShown) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  // The window goes while the canvas that was made on it stays, so the four types have to notice
  // the loss before a writer or a file is begun.
  pwmessages::DestroyWindow(hwnd_);
  for (const auto& [name, filterIndex] : {std::pair<const char*, int32_t>{"gone.eps", 1}, {"gone.pdf", 2},
                                          {"gone.emf", 3}, {"gone.wmf", 4}}) {
    SCOPED_TRACE(name);
    entries::gMessages.clear();
    pwui::RecordingSink sink;
    EXPECT_FALSE(Export(name, filterIndex, 1, &sink));
    EXPECT_TRUE(entries::gMessages.empty()) << "no writer is begun";
    EXPECT_NE(lastStatus_, 0);
    EXPECT_NE(lastStatus_, kStatusCancelled);
    ASSERT_EQ(sink.boxes.size(), 1u);
    PWWinExport exporter;
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("イメージのエクスポートエラー : ") + exporter.GetErrorText(lastStatus_));
    EXPECT_FALSE(QFile::exists(Path(name)));
  }
}

TEST_F(ExportEntryTest, AnEmptySelectionExportsAllAndNoObjectsNothing) {
  for (int32_t filterIndex : {1, 2}) {
    entries::gMessages.clear();
    pwui::RecordingSink sink;
    // With no objects the command answers false but shows no box: there is nothing to write, which
    // is not treated as an error.
    EXPECT_FALSE(Export("none.eps", filterIndex, 1, &sink)) << filterIndex;
    EXPECT_TRUE(entries::gMessages.empty()) << filterIndex;
    EXPECT_TRUE(sink.boxes.empty()) << filterIndex;
  }
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  for (int32_t filterIndex : {1, 2}) {
    entries::gSelectedOnlyAtDraw.clear();
    // Kind 0 asks for the selected objects; as none is selected, the context's selectedOnly flag
    // is 0 at the draw message and the whole list goes out.
    EXPECT_TRUE(Export("all.eps", filterIndex, 0)) << filterIndex;
    EXPECT_EQ(entries::gSelectedOnlyAtDraw, std::vector<int16_t>{0}) << filterIndex;
  }
}

TEST_F(ExportEntryTest, OnlyTheWholeCanvasSetsTheBackgroundPreference) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  for (int32_t filterIndex : {1, 2}) {
    // The order matters: each other kind follows a 2, so bit 0x200 is seen to be cleared again and
    // not just to be absent.
    for (int32_t kind : {2, 1, 2, 0}) {
      EXPECT_TRUE(Export("k.eps", filterIndex, kind)) << filterIndex << " " << kind;
      EXPECT_EQ((PrefsFlags() & 0x200) != 0, kind == 2) << filterIndex << " " << kind;
    }
  }
}

TEST_F(ExportEntryTest, TheFontCheckListsEachFaceOnceSortedAndACancelWritesNothing) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  const int16_t arial = GetFontNumberForName(u"Arial");
  const int16_t symbol = GetFontNumberForName(u"VexaSymbol");
  const int16_t times = GetFontNumberForName(u"Times New Roman");
  if (arial == 0 || times == 0) GTEST_SKIP() << "the font list has no Arial or Times New Roman";
  // number, style: the same bold italic face three times, the symbol font, a plain and a bold one.
  const std::pair<int16_t, uint16_t> rows[] = {{times, 3}, {arial, 3}, {times, 3}, {symbol, 0},
                                               {times, 0}, {times, 3}, {arial, 1}};
  std::vector<std::pair<int16_t, uint16_t>> kept;
  for (const auto& row : rows)
    if (row.first != 0) kept.push_back(row);  // the symbol font only when the list knows it
  entries::gFontList = pwml_NewHandleClear(Size(8 * kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    auto* e = reinterpret_cast<uint8_t*>(*entries::gFontList) + 8 * i;
    // An entry is 8 bytes: the font number at 0 and the style at 2, where 1 is bold, 2 italic and
    // 3 both; the rest stays 0.
    pwbytes::PutU16LE(e, uint16_t(kept[i].first));
    pwbytes::PutU16LE(e + 2, kept[i].second);
  }
  const QString expected = QStringLiteral("Arial Bold\rArial Bold Italic\rTimes New Roman\rTimes New Roman Bold Italic\r");
  // Seven rows give four lines: the bold italic Times face comes three times and is listed once,
  // the symbol font is left out, and the lines are sorted by name and each end in a carriage
  // return.
  EXPECT_EQ(pwoutput::PdfFontListText(entries::gFontList), expected);

  // Faces the PDF carries lose nothing: no box.
  {
    pwui::RecordingSink sink;
    EXPECT_TRUE(Export("carried.pdf", 2, 1, &sink));
    EXPECT_EQ(sink.boxes.size(), 0u);
  }
  // Faces whose texts would be lost are named, each once: on a system whose version the font
  // lookups do not know, no face has a file, the Japanese default face neither.
  pwoutput::SetWindowsVersionInfo(pwoutput::WindowsVersionInfo{2, 10, 0, 0});
  {
    pwui::RecordingSink sink;
    // The sink answers cancel by itself, so the OK has to be queued before the export asks.
    sink.QueueAnswer(IDOK);
    EXPECT_TRUE(Export("ok.pdf", 2, 1, &sink));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("\r\r ") + expected + QStringLiteral(" \r")));
    EXPECT_EQ(sink.boxes[0].type, UINT(MB_OKCANCEL | MB_ICONINFORMATION));
    EXPECT_EQ(sink.boxes[0].owner, entries::gMain);
  }
  // Cancel: the driver closes at once, nothing is reported and no file counts as written.
  entries::gMessages.clear();
  pwui::RecordingSink sink;
  sink.QueueAnswer(IDCANCEL);
  EXPECT_FALSE(Export("cancel.pdf", 2, 1, &sink));
  // The font check comes after message 8 has collected the list and before the document is begun:
  // 0 and 8 run, then only the close.
  EXPECT_EQ(entries::gMessages, (std::vector<int16_t>{0, 8, 6}));
  EXPECT_EQ(sink.boxes.size(), 1u) << "the font check only";
  EXPECT_EQ(lastStatus_, -128);
  EXPECT_EQ(pwoutput::LastExportJobStatus(), -128);
  pwoutput::SetWindowsVersionInfo(pwoutput::WindowsVersionInfo{});
}

TEST_F(ExportEntryTest, CopyAsAPostScriptPictureMakesNothing) {
  pwoutput::ExportRequest request{};
  request.picture = pwml_NewHandle(4);
  // The call clears the field in the request but leaves the block alone, so the test keeps its own
  // handle and disposes it at the end.
  Handle picture = request.picture;
  EXPECT_EQ(pwoutput::CopyAsPostScriptPicture(0, &request), 1);
  EXPECT_EQ(request.picture, nullptr);
  EXPECT_EQ(request.psPicture, 0);
  // Bit 0x10 of the preference flags is what turns psPicture on.
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs_) + 4, 0x10);
  EXPECT_EQ(pwoutput::CopyAsPostScriptPicture(0, &request), 1);
  EXPECT_EQ(request.psPicture, 1);
  pwml_DisposeHandle(picture);
}

TEST_F(ExportEntryTest, TheRequestNamesTheFileAfterTheLastSlash) {
  pwoutput::ExportRequest request;
  ASSERT_TRUE(pwoutput::FillExportRequest(&request, port_, Path("chart one.eps"), LRect{1, 2, 3, 4}, true, false));
  // The name is a Pascal string: its length, 13 here, is in the first byte and the characters
  // follow, so the text is read by that length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.file.name + 1), request.file.name[0]), "chart one.eps");
  EXPECT_EQ(request.file.flags & 1, 1);
  EXPECT_EQ(request.useGivenBounds, 1);
  EXPECT_EQ(int32_t{request.bounds.right}, 4);  // a copy: the record is packed
  ASSERT_TRUE(pwoutput::FillExportRequest(&request, port_, Path("b.eps"), LRect{1, 2, 3, 4}, false, false));
  EXPECT_EQ(request.useGivenBounds, 0);
  EXPECT_EQ(request.selectedOnly, 0);
}

// ---- a fixture canvas through the real drivers ----

class RealExportTest : public ExportEntryTest {
 protected:
  void SetUp() override {
    ExportEntryTest::SetUp();
    // A null driver puts the real writer in place of the recording one; the base still restores
    // what was there before the test.
    pwoutput::SetEPSExportDriver(nullptr);
    pwoutput::SetPDFExportDriver(nullptr);
  }
};

// Empty when the program is not installed, and the callers then skip that check instead of
// failing.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }
int RunTool(const QString& program, const QStringList& args, QString* output = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  // A crash gives -1, so it cannot pass for an exit code of 0. Both output channels go into one
  // text, to be shown when a check fails.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A write that fails in the file layer: the status's message, the old file kept, no temporary file.
TEST_F(RealExportTest, AFailedWriteOfAnEpsOrPdfShowsItsStatusAndKeepsTheOldFile) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  for (const char* name : {"old.eps", "old.pdf"}) {
    SCOPED_TRACE(name);
    {
      QFile old(Path(name));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("kept");
    }
    pwui::RecordingSink sink;
    // The fault is set in the file layer, beneath the export's own switches, so the real drivers
    // meet it as they would a failing disk. It is lifted as soon as the export returns.
    SetFileCommandFault(kFileWrite, -36);
    EXPECT_FALSE(Export(name, QByteArray(name).endsWith(".eps") ? 1 : 2, 1, &sink));
    SetFileCommandFault(0, 0);
    // The entry reports the job's status with the export's message for it, an input/output
    // error, not the unknown error; the command then ends as cancelled, showing nothing more.
    EXPECT_EQ(pwoutput::LastExportJobStatus(), -36);
    EXPECT_EQ(lastStatus_, kStatusCancelled);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("入出力エラー。ファイルが使用中の可能性があります。\n\n[-36]"));
    EXPECT_EQ(sink.boxes[0].type & MB_ICONWARNING, UINT(MB_ICONWARNING));
    QFile old(Path(name));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("kept"));
    // The temporary files are hidden ones.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name}));
    QFile::remove(Path(name));
  }
}

TEST_F(RealExportTest, TheEpsAndPdfOfAFixtureCanvasPassTheirCheckersAndRender) {
  // Page sizes are in 1/256 of a point: 612 x 792 points, 8.5 x 11 inches.
  Record()->pageHeight = 792 * 256;
  Record()->pageWidth = 612 * 256;
  const int16_t i = SetObjectKindAndProc(port_, List(), kKindRect, ObjectProcId(RectObjectProc));
  ObjectRecord* r = ObjectRecordAt(List(), i);
  r->bounds = r->geometry = LRect{256 * 10, 256 * 10, 256 * 60, 256 * 110};
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 3;  // solid, in colour 0 (black)
  a->fillColor = 0;
  ASSERT_TRUE(Export("fixture.eps", 1, 1)) << lastStatus_;
  ASSERT_TRUE(Export("fixture.pdf", 2, 1)) << lastStatus_;
  struct Check {
    const char* tool;
    QStringList args;
  };
  const Check checks[] = {
      {"epstool", {"--test-eps", Path("fixture.eps")}},
      {"gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-sOutputFile=" + Path("eps.png"),
              Path("fixture.eps")}},
      {"qpdf", {"--check", Path("fixture.pdf")}},
      {"pdftoppm", {"-png", "-r", "72", Path("fixture.pdf"), Path("pdf")}},
  };
  // Each tool judges the files by itself, so one that is not installed drops only its own check.
  for (const Check& c : checks) {
    const QString program = Tool(c.tool);
    if (program.isEmpty()) continue;
    QString out;
    EXPECT_EQ(RunTool(program, c.args, &out), 0) << c.tool << ": " << out.toStdString();
  }
}

// A rich text object goes out as text: PostScript ktx lines in the EPS, text with its embedded
// font in the PDF, and both render.
TEST_F(RealExportTest, ARichTextIsWrittenAsTextInTheEpsAndThePdf) {
  Record()->pageHeight = 792 * 256;
  Record()->pageWidth = 612 * 256;
  // The text proc, the styled text output and the rich text objects are registered for the whole
  // process, before the object's data is made from the RTF. After the exports the text routine and
  // the renderer are taken out again.
  InstallTextElementProc();
  pwoutput::InstallStyledTextOutput();
  InstallRichTextObjects();
  const LRect box{256 * 40, 256 * 30, 256 * 100, 256 * 300};
  Handle flat = NewObjectTextData(
      port_, box, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Hello rich \\ul under\\ulnone\\par}");
  ASSERT_NE(flat, nullptr);
  const int16_t i = SetObjectKindAndProc(port_, List(), 77, ObjectProcId(TextElementProc));
  ObjectRecord* r = ObjectRecordAt(List(), i);
  r->bounds = r->geometry = box;
  // The text reaches the proc through the data slot, and the flag says that there is some; the two
  // are set together.
  r->data = ToSlot(flat);
  r->flags |= kObjHasText;
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = a->linePattern = 1;  // a text box without fill or frame
  ASSERT_TRUE(Export("rich.eps", 1, 1)) << lastStatus_;
  ASSERT_TRUE(Export("rich.pdf", 2, 1)) << lastStatus_;
  SetRichTextRoutine(nullptr);
  RemoveRTFTextRenderer();
  QFile eps(Path("rich.eps"));
  ASSERT_TRUE(eps.open(QIODevice::ReadOnly));
  const QByteArray epsText = eps.readAll();
  // The underlined word is a run of its own, so the sentence comes out as two strings, and the
  // stroked line checked below goes with the underline.
  EXPECT_TRUE(epsText.contains("(Hello rich ) ")) << epsText.right(2000).constData();
  EXPECT_TRUE(epsText.contains("(under) ")) << epsText.right(2000).constData();
  EXPECT_TRUE(epsText.contains("L stroke grestore\r"));
  // The font pass registered the text's font for the document's font list.
  EXPECT_TRUE(epsText.contains("/DejaVuSans true buildfont")) << epsText.left(3000).constData();
  QString out;
  if (const QString program = Tool("pdftotext"); !program.isEmpty()) {
    // The dash sends the text to standard output, where RunTool picks it up. In the PDF the runs
    // read as one sentence again.
    ASSERT_EQ(RunTool(program, {Path("rich.pdf"), "-"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Hello rich under"))) << out.toStdString();
  }
  if (const QString program = Tool("pdffonts"); !program.isEmpty()) {
    ASSERT_EQ(RunTool(program, {Path("rich.pdf")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("DejaVu"))) << out.toStdString();
  }
  if (const QString program = Tool("gs"); !program.isEmpty()) {
    EXPECT_EQ(RunTool(program, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r144", "-sDEVICE=png16m",
                                "-sOutputFile=" + Path("rich-eps.png"), Path("rich.eps")},
                      &out),
              0)
        << out.toStdString();
  }
  if (const QString program = Tool("pdftoppm"); !program.isEmpty()) {
    EXPECT_EQ(RunTool(program, {"-png", "-r", "144", Path("rich.pdf"), Path("rich-pdf")}, &out), 0) << out.toStdString();
  }
  // The temporary folder goes with the fixture, so this variable names a folder where the files
  // are kept for a look by eye. QFile::copy does not replace a file that is already there.
  if (qEnvironmentVariableIsSet("PW_KEEP_EXPORTS"))
    for (const char* name : {"rich.eps", "rich.pdf", "rich-eps.png", "rich-pdf-1.png"})
      QFile::copy(Path(name), QString::fromLocal8Bit(qgetenv("PW_KEEP_EXPORTS")) + "/" + name);
}


// ---- the export dialog ----

TEST(ExportSizeText, BytesThenKilobytesThenMegabytesWithOneDecimal) {
  struct Row {
    int64_t bytes;
    const char* text;
  };
  // Fractions of a kilobyte are dropped: 1023999 bytes are 999.999 KB and show as 999. Megabytes
  // start at 1000 KB and are counted in units of 1024000 bytes, so 5632000 shows as 5.5; units of
  // 1048576 would give 5.4.
  for (const Row& row : {Row{0, "0 バイト"}, Row{1023, "1023 バイト"}, Row{1024, "1 KB"}, Row{1023999, "999 KB"},
                         Row{1024000, "1.0 MB"}, Row{5632000, "5.5 MB"}})
    EXPECT_EQ(FormatExportSize(row.bytes), QString::fromUtf8(row.text)) << row.bytes;
}

// The dialog opened by the export command and held open while the test works its controls.
class ExportDialogTest : public ExportEntryTest {
 protected:
  // Runs the command; the work gets the live dialog, then the dialog is answered.
  bool Open(const std::function<void(CExportDlg*)>& work, int answer = IDCANCEL) {
    // The work runs inside the modal hook, while the command is waiting for its dialog, so it sees
    // live controls and the exporter's state; after it the hook's answer ends the dialog. IDCANCEL
    // is the default, so a test that only looks writes no file.
    const pwui::ModalHook previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDCANCEL;
      auto* d = static_cast<CExportDlg*>(r.dialog);
      if (!d->fileDialog()) return IDCANCEL;
      QFileDialog* dialog = d->fileDialog();
      dialog->activateWindow();
      QApplication::setActiveWindow(dialog);
      // Key presses and focus changes depend on the dialog being active, so the work waits for
      // that.
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, pwtest::kLiveDeadlineMs)) << "the file dialog is active";
      work(d);
      return answer;
    });
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(canvas_.get());
    pwui::SetModalHook(previous);
    return done;
  }
  static QStringList Summary(CExportDlg* d) {
    // One string for each line of the panel, its label and value parted by a tab. A missing
    // control gives an empty list, which fails a comparison instead of crashing.
    auto* label = qobject_cast<QLabel*>(d->Control(kExportSummaryText));
    return label ? label->text().split(u'\n') : QStringList();
  }
  static bool Checked(CExportDlg* d, int id) {
    auto* radio = qobject_cast<QRadioButton*>(d->Control(id));
    return radio && radio->isChecked();
  }
  static bool Enabled(CExportDlg* d, int id) { return d->Control(id) && d->Control(id)->isEnabled(); }
  // Moves the type list by keys, as the user does, to the type at the index (1 the first).
  static void ChooseType(CExportDlg* d, int filterIndex) {
    // The list counts from 0 and the file types from 1. Each key press is one step, so a move from
    // 1 to 4 also passes 2 and 3, and the dialog can react to each.
    QComboBox* types = d->TypeCombo();
    while (types->currentIndex() + 1 < filterIndex) QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() + 1 > filterIndex) QTest::keyClick(types, Qt::Key_Up);
  }
};

TEST_F(ExportDialogTest, TheTargetRadiosFollowWhatTheCanvasHas) {
  struct Row {
    const char* name;
    int objects;
    bool select;
    int kindBefore;
    int checked;
    bool selectedOn, allOn;
  };
  for (const Row& row : {Row{"objects, a selection", 1, true, 0, kExportSelectedRadio, true, true},
                         Row{"objects, no selection", 2, false, 0, kExportAllRadio, false, true},
                         Row{"an empty canvas", 0, false, 0, kExportCanvasRadio, false, false},
                         Row{"an empty canvas, all asked", 0, false, 1, kExportCanvasRadio, false, false}}) {
    // Each row needs an untouched canvas and profile, so the fixture is taken down and set up
    // again inside the test. This order keeps the calls paired with the ones the framework makes
    // before and after.
    TearDown();
    SetUp();
    for (int i = 0; i < row.objects; ++i) {
      const int16_t index = AddObject(LRect{256 * 10 * i, 0, 256 * (10 * i + 20), 256 * 30});
      if (row.select) ObjectRecordAt(List(), index)->flags |= kObjSelected;
    }
    pwprofile::WriteProfileInt(kSection, "Seln_Type", row.kindBefore);
    pwui::RecordingSink sink;
    int kind = -1;
    Open([&](CExportDlg* d) {
      EXPECT_TRUE(Checked(d, row.checked)) << row.name;
      EXPECT_EQ(Enabled(d, kExportSelectedRadio), row.selectedOn) << row.name;
      EXPECT_EQ(Enabled(d, kExportAllRadio), row.allOn) << row.name;
      EXPECT_TRUE(Enabled(d, kExportCanvasRadio)) << row.name;
      kind = d->exporter->selectionKind();
    });
    // The exporter's kind has to match the radio: 0 selected, 1 all, 2 canvas. In the last row 1
    // was stored, but with no objects that choice is off and 2 takes its place.
    EXPECT_EQ(kind, row.checked == kExportSelectedRadio ? 0 : row.checked == kExportAllRadio ? 1 : 2) << row.name;
    EXPECT_TRUE(sink.sounds.empty()) << row.name << ": a disabled choice is never tried";
  }
}

TEST_F(ExportDialogTest, ATypedResolutionOutsideItsBoundsBeepsAndComesBackAndAGoodOneResizesTheImage) {
  AddObject(LRect{0, 0, 256 * 72, 256 * 144});  // 2 by 1 inches
  pwprofile::WriteProfileInt(kSection, "Last_Export", 9);  // PNG
  pwprofile::WriteProfileInt(kSection, "DPI_Setting", 96 << 16);
  pwui::RecordingSink sink;
  Open([&](CExportDlg* d) {
    auto* combo = qobject_cast<QComboBox*>(d->Control(kExportResolutionCombo));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEnabled()) << "a raster type takes a resolution";
    EXPECT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->itemText(7), QStringLiteral("1200"));
    EXPECT_EQ(combo->itemData(0).toInt(), 72);
    const QStringList before = Summary(d);
    ASSERT_EQ(before.size(), 2) << before.join(u'|').toStdString();
    EXPECT_TRUE(before[0].startsWith(QStringLiteral("ファイルのサイズ :"))) << before[0].toStdString();
    // 144 points across and 72 down at 96 dpi are 192 x 96 pixels.
    EXPECT_EQ(before[1], QStringLiteral("イメージのサイズ :\t192 × 96"));
    struct Row {
      const char* typed;
      Fixed resolution;
      size_t beeps;
      const char* shown;
    };
    // 35 and 1201 are refused. The beeps are a running count, so the good values leave it at 2,
    // and a refused number gives way to the last good one, 96.
    for (const Row& row : {Row{"35", 96 << 16, 1, "96"}, Row{"1201", 96 << 16, 2, "96"},
                           Row{"96", 96 << 16, 2, "96"}, Row{"300", 300 << 16, 2, "300"}}) {
      combo->lineEdit()->setFocus();
      combo->lineEdit()->selectAll();
      QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(row.typed));
      // The typed text is taken up when the box loses the focus, so the focus is moved to the
      // name.
      d->FileNameEdit()->setFocus();  // leaving the combo
      EXPECT_EQ(d->exporter->resolution(), row.resolution) << row.typed;
      EXPECT_EQ(sink.sounds.size(), row.beeps) << row.typed;
      EXPECT_EQ(combo->currentText(), QString::fromLatin1(row.shown)) << row.typed;
    }
    EXPECT_EQ(Summary(d).value(1), QStringLiteral("イメージのサイズ :\t600 × 300"));
    // A choice of the list takes the same road.
    QTest::keyClick(combo, Qt::Key_Up);
    // One step up from 300 is 288, which makes the 2 x 1 inches 576 x 288 pixels.
    EXPECT_EQ(d->exporter->resolution(), Fixed(288 << 16));
    EXPECT_EQ(Summary(d).value(1), QStringLiteral("イメージのサイズ :\t576 × 288"));
  });
}

TEST_F(ExportDialogTest, TheSummaryListsWhatEachTypeWrites) {
  AddObject(LRect{0, 0, 256 * 72, 256 * 72});
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs_) + 4, 0x100000u);  // colour management on
  pwprofile::WriteProfileInt(kSection, "Last_Export", 1);
  pwprofile::WriteProfileInt(kSection, "DPI_Setting", 144 << 16);
  pwprofile::WriteProfileInt(kSection, "EPS_Preview", 2);
  pwui::RecordingSink sink;
  Open([&](CExportDlg* d) {
    QString cmyk;
    d->exporter->colorManager().GetCMYKProfileName(&cmyk);
    EXPECT_EQ(Summary(d), QStringList({QStringLiteral("イメージのサイズ :\t144 × 144"),
                                       QStringLiteral("プレビューする形式 :\tWMF"),
                                       QStringLiteral("CMYKプロファイル :\t") + cmyk}));
    EXPECT_FALSE(Enabled(d, kExportResolutionCombo)) << "a vector type has no resolution";
    EXPECT_FALSE(d->Control(kExportOptionsButton)->isVisible());
    ChooseType(d, 2);  // PDF: the size alone
    EXPECT_EQ(Summary(d), QStringList({QStringLiteral("イメージのサイズ :\t144 × 144")}));
    ChooseType(d, 5);  // BMP: the estimate first, the bytes the export writes
    EXPECT_TRUE(Enabled(d, kExportResolutionCombo));
    const QStringList raster = Summary(d);
    ASSERT_EQ(raster.size(), 2);
    Handle data = pwml_NewHandle(0);
    // The estimate is checked against a real export to memory with the same settings, type 2 being
    // BMP, so the two must agree as far as the size text shows it.
    ASSERT_TRUE(d->exporter->ExportToData(canvas_.get(), 2, data, false, 0));
    EXPECT_EQ(raster[0], QStringLiteral("ファイルのサイズ :     \t") + FormatExportSize(pwml_GetHandleSize(data)));
    pwml_DisposeHandle(data);
    EXPECT_EQ(raster[1], QStringLiteral("イメージのサイズ :\t144 × 144"));
    ChooseType(d, 1);  // back to EPS, though the current format stayed EPS all along
    EXPECT_EQ(Summary(d).size(), 3);
    EXPECT_FALSE(Enabled(d, kExportResolutionCombo));
  });
}

TEST_F(ExportDialogTest, ATypeChangePutsItsExtensionOnTheName) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  struct Row {
    const char* name;
    int to;
    const char* after;
  };
  // PDF has no extension of the exporter's own: the name takes its pattern's, so that it never
  // keeps another type's.
  for (const Row& row : {Row{"pic.eps", 4, "pic.wmf"}, Row{"a.b.eps", 4, "a.wmf"}, Row{"pic.eps", 2, "pic.pdf"},
                         Row{"pic.eps", 9, "pic.png"}, Row{"pic.EPS", 1, "pic.EPS"}, Row{"plain", 4, "plain"}}) {
    // EPS is chosen from the type next to it, so that no other type's extension comes between.
    pwprofile::WriteProfileInt(kSection, "Last_Export", row.to == 1 ? 2 : 1);
    Open([&](CExportDlg* d) {
      d->FileNameEdit()->setText(QString::fromLatin1(row.name));
      ChooseType(d, row.to);
      // The name is cut at its first dot, so a.b.eps becomes a.wmf. A name without a dot gets no
      // extension, and pic.EPS keeps its capitals when the type is already right.
      EXPECT_EQ(d->FileNameEdit()->text(), QString::fromLatin1(row.after)) << row.name << " to " << row.to;
      EXPECT_EQ(d->filterIndex, row.to);
    });
  }
}

TEST_F(ExportDialogTest, TheNameTypedInTheDialogIsTheFileWritten) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  // The stored folder is where the dialog starts, so the bare name typed below lands in the test's
  // own folder.
  pwprofile::WriteProfileString(kSection, "Export_Path", dir_.path() + u'/');
  pwprofile::WriteProfileInt(kSection, "Last_Export", 1);
  pwui::RecordingSink sink;
  EXPECT_TRUE(Open(
      [&](CExportDlg* d) {
        // The type is chosen before the name is typed, since a change of type can rewrite the
        // name.
        ChooseType(d, 9);
        QTest::keyClicks(d->FileNameEdit(), QStringLiteral("typed.png"));
      },
      IDOK));
  EXPECT_FALSE(QImage(Path("typed.png")).isNull());
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, "Last_Export", 0), 9);
}

TEST_F(ExportDialogTest, ThePanelLiesUnderTheTypeRowByItsRulesAndHelpOpensItsTopic) {
  AddObject(LRect{0, 0, 256 * 20, 256 * 30});
  // SetExportHelpProc is given a lambda without captures, so the topic has to be static to be
  // reached from it.
  static int topic = 0;
  const ExportHelpProc previous = SetExportHelpProc([](int t) { topic = t; });
  Open([&](CExportDlg* d) {
    QFileDialog* dialog = d->fileDialog();
    // The controls can have different parents, so their places are brought into the dialog's own
    // coordinates before they are compared.
    auto at = [dialog](QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); };
    const QRect prompt = at(dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel")));
    const QRect types = at(d->TypeCombo()), help = at(d->HelpButton());
    const QRect target = at(d->Control(kExportTargetGroup)), res = at(d->Control(kExportResolutionGroup));
    const QRect r504 = at(d->Control(kExportSelectedRadio)), r509 = at(d->Control(kExportAllRadio));
    const QRect r515 = at(d->Control(kExportCanvasRadio)), combo = at(d->Control(kExportResolutionCombo));
    const QRect summary = at(d->Control(kExportSummaryText));
    EXPECT_EQ(target.left(), prompt.left());
    EXPECT_EQ(target.top(), help.top());
    EXPECT_GE(target.top(), types.bottom()) << "the panel lies under the type row";
    // QRect's bottom() and right() name the last pixel inside, hence the + 1: the frame ends 14
    // pixels above the dialog's lower edge, and the gap to the next frame is 8.
    EXPECT_EQ(target.bottom() + 1, dialog->height() - 14);
    EXPECT_EQ(r504.topLeft(), target.topLeft() + QPoint(16, 24));
    EXPECT_EQ(r509, r504.translated(0, 30));
    EXPECT_EQ(r515.center().y(), r509.translated(0, 30).center().y());
    EXPECT_EQ(res.left(), target.right() + 1 + 8);
    EXPECT_EQ(res.right(), types.right());
    EXPECT_TRUE(res.contains(combo));
    EXPECT_EQ(summary.top(), res.bottom() + 1 + 6);
    EXPECT_EQ(summary.right(), at(d->Control(kExportOptionsButton)).right());
    EXPECT_EQ(at(d->Control(kExportOptionsButton)).topLeft(), help.bottomLeft() + QPoint(0, 1 + 6));
    // The rules hold at every size.
    dialog->resize(dialog->width() + 120, dialog->height() + 40);
    // The places are asked for again after the resize; the rectangles taken above still hold the
    // old layout.
    EXPECT_EQ(at(d->Control(kExportTargetGroup)).bottom() + 1, dialog->height() - 14);
    EXPECT_EQ(at(d->Control(kExportResolutionGroup)).right(), at(d->TypeCombo()).right());
    QTest::mouseClick(d->HelpButton(), Qt::LeftButton);
  });
  SetExportHelpProc(previous);
  EXPECT_EQ(topic, kExportDialogTemplate);
}

}  // namespace
