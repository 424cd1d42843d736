// What a person saves comes back: in the program started as pw7 starts, a document of one object
// of each kind a person places on a page (a text, a text box, a rectangle, an oval, a line, a
// polygon, a freehand stroke, a picture inserted from a PNG file, a group, a chart) and a document
// of one chart of each type the gallery lists, each on a page of its own and made from a small
// block selected in the sheet, are saved with 名前を付けて保存, closed and opened again from the
// file. Each page is then drawn as it was, pixel for pixel within a small tolerance, with its
// objects of the same kinds in the same places, each chart of its type, and the sheet holds the
// same cells. A failure names the kind or the type. With PW_SWEEP_SHOTS naming a folder, the
// screen after each reopening, the files saved and the pages that differ are kept there;
// PW_SWEEP_TYPES (types with commas between) makes only those charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "bench/support/page_bench.h"
#include "core/command_locks.h"
#include "core/commands.h"
#include "core/page_scale.h"
#include "core/pwmessages.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "output/win_export.h"
#include "output/win_import.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/picture_compare.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/gallery/gallery_items.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
const QString kChartMenu = QStringLiteral("グラフ");
const QString kFormatMenu = QStringLiteral("書式");
constexpr UINT kCmdGroup = 32975;
// A pixel is apart when a channel differs by more than this; a page differs when more than this
// many pixels are apart (none are, when the same objects are drawn the same way).
constexpr int kChannelTolerance = 8;
constexpr int kApartPixels = 0;

// One object of a page as the sweep compares it: its kind and place, the kinds of a group's
// members, and a chart's type.
struct Shown {
  uint16_t kind = 0;
  LRect bounds{};
  std::vector<uint16_t> members;
  int16_t chartType = -1;
  bool operator==(const Shown& o) const {
    return kind == o.kind && bounds.top == o.bounds.top && bounds.left == o.bounds.left &&
           bounds.bottom == o.bounds.bottom && bounds.right == o.bounds.right && members == o.members &&
           chartType == o.chartType;
  }
};

std::string Describe(const Shown& s) {
  std::string out = "kind " + std::to_string(s.kind) + " at " + std::to_string(s.bounds.top) + "," +
                    std::to_string(s.bounds.left) + "-" + std::to_string(s.bounds.bottom) + "," +
                    std::to_string(s.bounds.right);
  if (!s.members.empty()) {
    out += " members";
    for (uint16_t k : s.members) out += " " + std::to_string(k);
  }
  if (s.chartType >= 0) out += " chart type " + std::to_string(s.chartType);
  return out;
}

// A page as it shows and what it holds.
struct PageSeen {
  QImage image;   // the whole page, as the program draws it into a picture
  QImage window;  // what its window shows of it
  std::vector<Shown> objects;
  int32_t width = 0, height = 0;  // the page's size (1/256 point)
  SIZE shown{};                   // the page's size in its window (pixels)
  SIZE recorded{};                // the record's page size in the window's pixels
};

// The pixels two pictures of a page show apart.
int ApartPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += pwtest::ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > kChannelTolerance;
  return n;
}

class SaveReopenSweep : public pwtest::LiveProgramTest {
 protected:
  // The gallery's and the import dialog's stored choices are the sweep's own.
  static void ForgetStoredChoices() {
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
    pwprofile::DeleteProfileSection(QString::fromLatin1(kImportSection));
  }
  void SetUp() override {
    LiveProgramTest::SetUp();
    ForgetStoredChoices();
  }
  void TearDown() override {
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
    ForgetStoredChoices();
  }

  // ---- The start and the file.

  int NewestDocument() const { return DocumentCount() - 1; }
  // 名前を付けて保存 with the path answered in the file dialog, 閉じる, then 開く with the path: the
  // document that comes back is taken.
  void SaveCloseAndOpen(const QString& path) {
    ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_SAVE_AS, path)) << "名前を付けて保存";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(path) && !doc_->IsModified(); })) << "saved";
    const int open = DocumentCount();
    ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE)) << "閉じる";
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == open - 1; })) << "closed";
    ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_OPEN, path)) << "開く";
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == open && TakeDocument(NewestDocument()); })) << "opened";
    ASSERT_TRUE(WaitFor([&] { return Wnd()->GetWidget()->isVisible() && PagePainted(); })) << "the page is drawn";
    Settle();
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    if (const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS"); !out.isEmpty() && QDir().mkpath(out)) {
      const QString kept = QDir(out).filePath(QFileInfo(path).fileName());
      QFile::remove(kept);
      QFile::copy(path, kept);
    }
  }
  void Shoot(const QString& name) {
    const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(name + QStringLiteral(".png")));
  }
  void KeepPicture(const QImage& image, const QString& name) {
    const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS");
    if (!out.isEmpty() && QDir().mkpath(out)) image.save(QDir(out).filePath(name + QStringLiteral(".png")));
  }

  // ---- What is compared.

  static std::vector<uint16_t> MemberKinds(const ObjectRecord& group) {
    std::vector<uint16_t> out;
    Handle list = pwbytes::FromSlot<char*>(group.data);
    for (int16_t i : DrawingOrderOf(list)) out.push_back(ObjectRecordAt(list, i)->kind);
    return out;
  }
  // The current page's objects in drawing order.
  std::vector<Shown> Objects() {
    std::vector<Shown> out;
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      Shown s;
      s.kind = r.kind;
      s.bounds = r.bounds;
      if (r.kind == kKindGroup) s.members = MemberKinds(r);
      if (r.chartId > 0) s.chartType = Canvas()->GetChartTypeOfChart(r.chartId);
      out.push_back(s);
    }
    return out;
  }
  // The whole page drawn by the program's own page drawing into a picture at the screen's 96 dpi,
  // as the image export draws it.
  QImage PageImage() {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    if (!canvas || !PagePainted()) return QImage();
    canvas->MakeCurrent(0);
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, canvas, 96);
    const QString path = dir_.filePath(QStringLiteral("page.png"));
    if (!png || exporter.ExportRaster(canvas, png, path, nullptr, false) != 0) return QImage();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }
  // The page window painted whole, as it shows.
  QImage WindowImage() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    const QImage* back = WaitFor([&] { return PagePainted(); }) ? pwmessages::WindowBackBuffer(Wnd()->m_hWnd) : nullptr;
    return back ? back->convertToFormat(QImage::Format_RGB32) : QImage();
  }
  // Every page of the document, each made current in turn and drawn afresh; the first page
  // current again after.
  std::vector<PageSeen> Pages() {
    std::vector<PageSeen> out;
    for (int i = 0; i < view_->GetListLength(); ++i) {
      pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, WPARAM(i), 0);
      WaitFor([&] { return view_->GetCurrentCanvasIndex() == i && Wnd()->GetWidget()->isVisible() && PagePainted(); });
      PageSeen seen;
      seen.image = PageImage();
      seen.window = WindowImage();
      seen.objects = Objects();
      // The record read after the drawing, which can move it.
      const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
      seen.width = w ? w->pageWidth : 0;
      seen.height = w ? w->pageHeight : 0;
      seen.shown = Wnd()->GetExtent(TRUE);
      seen.recorded = SIZE{LToPix(Port(), seen.width), LToPix(Port(), seen.height)};
      out.push_back(seen);
    }
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 0, 0);
    Settle();
    return out;
  }
  // The sheet's used cells and its heading row, a text or a number each ("" for an empty one).
  std::vector<QString> Cells() {
    std::vector<QString> out;
    PWGridCtl* grid = child_ ? child_->GetDataGrid() : nullptr;
    if (!grid) return out;
    const int sheet = grid->GetCurrentSheetIndex();
    int32_t rows = 0, columns = 0;
    grid->GetUsedCounts(sheet, &rows, &columns);
    out.push_back(QStringLiteral("%1 x %2").arg(rows).arg(columns));
    for (int32_t row = 0; row <= rows; ++row)
      for (int col = 1; col <= columns; ++col) {
        PWWinCell* cell = grid->IsCellStored(sheet, col, row) ? grid->GetGridCell(col, row) : nullptr;
        const char16_t* text = cell ? cell->GetText() : nullptr;
        out.push_back(!cell ? QString() : text && *text ? QString::fromUtf16(text) : QString::number(cell->GetNumber()));
      }
    return out;
  }
  // What differs between a page before and after, said for a person; empty when nothing does.
  std::string PageFaults(const PageSeen& before, const PageSeen& after, const QString& name) {
    std::string out;
    if (before.image.isNull() || after.image.isNull()) out += "a page did not draw; ";
    else if (const int apart = ApartPixels(before.image, after.image); apart > kApartPixels) {
      out += std::to_string(apart) + " pixels drawn apart; ";
      KeepPicture(before.image, name + QStringLiteral("-before"));
      KeepPicture(after.image, name + QStringLiteral("-after"));
    }
    if (before.window.isNull() || after.window.isNull()) out += "a window did not paint; ";
    else if (const int apart = ApartPixels(before.window, after.window); apart > kApartPixels) {
      out += std::to_string(apart) + " pixels of the window apart (" + std::to_string(before.window.width()) + " x " +
             std::to_string(before.window.height()) + ", then " + std::to_string(after.window.width()) + " x " +
             std::to_string(after.window.height()) + "); ";
      KeepPicture(before.window, name + QStringLiteral("-window-before"));
      KeepPicture(after.window, name + QStringLiteral("-window-after"));
    }
    if (before.width != after.width || before.height != after.height)
      out += "the page of " + std::to_string(before.width) + " x " + std::to_string(before.height) + " came back as " +
             std::to_string(after.width) + " x " + std::to_string(after.height) + "; ";
    if (before.shown.cx != after.shown.cx || before.shown.cy != after.shown.cy)
      out += "the window's page of " + std::to_string(before.shown.cx) + " x " + std::to_string(before.shown.cy) +
             " came back as " + std::to_string(after.shown.cx) + " x " + std::to_string(after.shown.cy) + "; ";
    // The window shows the page its record holds.
    for (const PageSeen* p : {&before, &after})
      if (p->recorded.cx != p->shown.cx || p->recorded.cy != p->shown.cy)
        out += std::string(p == &before ? "before" : "after") + ", the window's page of " + std::to_string(p->shown.cx) +
               " x " + std::to_string(p->shown.cy) + " pixels is not the record's " + std::to_string(p->recorded.cx) +
               " x " + std::to_string(p->recorded.cy) + "; ";
    if (before.objects.size() != after.objects.size())
      out += std::to_string(before.objects.size()) + " objects came back as " + std::to_string(after.objects.size()) + "; ";
    for (size_t i = 0; i < std::min(before.objects.size(), after.objects.size()); ++i)
      if (!(before.objects[i] == after.objects[i]))
        out += "object " + std::to_string(i) + ": " + Describe(before.objects[i]) + " came back as " +
               Describe(after.objects[i]) + "; ";
    return out;
  }

  // ---- The sheet and the gallery.

  // A header row of names over six columns of six rows of numbers, put in the sheet: enough
  // columns for the price charts, and no three points in a line for the XYZ contours.
  static constexpr int kBlockColumns = 6;
  static constexpr int32_t kBlockRows = 7;
  void PutBlock() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int col = 1; col <= kBlockColumns; ++col) {
      const QString name = QString(QChar(u'A' + col - 1));
      grid->SetCellText(col, 1, reinterpret_cast<const char16_t*>(name.utf16()), 0);
      for (int32_t row = 2; row <= kBlockRows; ++row) {
        const QString value = QString::number(1 + (row * 7 + col * 5) % 13 + col);
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(value.utf16()), 0);
      }
    }
  }
  void SelectBlock() {
    PWGridCtl* grid = child_->GetDataGrid();
    grid->ClearSelection();
    grid->SelectRange(1, 1, kBlockColumns, kBlockRows, FALSE);
  }
  // グラフ › ギャラリー with the type's entry clicked in the gallery's list, the target (this page
  // or a new one) chosen by keys in its box, and OK; false when the type was not offered or no
  // chart of it came onto the page.
  bool MakeChart(int32_t type, bool newPage) {
    bool chosen = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      auto* g = static_cast<CChartGallery*>(r.dialog);
      EXPECT_TRUE(pwtest::WaitUntil([&] { return g->GetSafeWidget() && g->GetSafeWidget()->isVisible(); }));
      // The list shows the flat types or the solid ones, in their table's order: the type's
      // kind chosen, then the entry at its place tried first, then every entry.
      int place = 0;
      bool solid = false;
      for (const BuiltInGalleryRow& row : kBuiltInGalleryRows)
        if (row.chartType == type) solid = IsGalleryGroup3D(row.group);
      for (const BuiltInGalleryRow& row : kBuiltInGalleryRows) {
        if (row.chartType == type) break;
        place += IsGalleryGroup3D(row.group) == solid;
      }
      if (auto* kind = qobject_cast<QAbstractButton*>(g->GetDlgItem(solid ? kGallery3D : kGallery2D)); kind && !kind->isChecked()) {
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
        EXPECT_TRUE(pwtest::WaitUntil([&] { return kind->isChecked(); })) << (solid ? "立体" : "平面");
      }
      CChartListCtrl* list = g->List();
      std::vector<int> tries{place};
      for (int i = 0; i < list->count(); ++i) tries.push_back(i);
      for (int i : tries) {
        if (i >= list->count()) continue;
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        if (g->GetSelectedChartType() == type) {
          chosen = true;
          break;
        }
      }
      if (auto* target = qobject_cast<QComboBox*>(g->GetDlgItem(kGalleryTargetBox)); target && chosen) {
        const int32_t wanted = newPage ? kGalleryNewCanvas : int32_t(view_->GetCurrentCanvasIndex());
        for (int k = 0; k < 4 && g->GetTargetCanvas() != wanted; ++k) {
          target->setFocus();
          QTest::keyClick(target, newPage ? Qt::Key_Down : Qt::Key_Up);
        }
        EXPECT_EQ(g->GetTargetCanvas(), wanted) << "the target chosen";
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(chosen ? IDOK : IDCANCEL)), Qt::LeftButton);
      return IDCANCEL;
    };
    const int pages = view_->GetListLength();
    SelectBlock();
    dialogs_.clear();
    const bool onMenu = Choose(kChartMenu, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    if (!onMenu || !chosen) return false;
    if (newPage && !WaitFor([&] { return view_->GetListLength() == pages + 1; })) return false;
    return WaitFor([&] {
      if (!PagePainted()) return false;
      for (const Shown& s : Objects())
        if (s.chartType == type) return true;
      return false;
    });
  }

  // ---- The drawing tools.

  int Count() { return int(Objects().size()); }
  // 挿入 › イメージ with the file dialog worked by keys and the mouse: the path typed, Open.
  void InsertPicture(const QString& path) {
    const int before = Count();
    ASSERT_TRUE(InsertImageThroughTheMenu(path));
    ASSERT_TRUE(WaitFor([&] { return Count() == before + 1 && PagePainted(); })) << "the picture is placed";
  }
};

// The kinds of the first document, in the order they are placed (a freehand stroke is kept as a
// Bézier curve).
struct KindRow {
  const char* name;
  uint16_t kind;
};
const KindRow kKindRows[] = {
    {"group", kKindGroup},   {"text", kKindText},       {"text box", kKindText},  {"rectangle", kKindRect},
    {"oval", kKindOval},     {"line", kKindLine},       {"polygon", kKindPolygon}, {"freehand", kKindBezier},
    {"picture", kKindImage}, {"chart", kKindChart},
};

TEST_F(SaveReopenSweep, EveryKindOfObjectComesBackAsItWasSaved) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(PutBlock());
  // Below where the gallery puts its chart, within what the window shows. A group of a
  // rectangle and an oval, made first so that selecting all takes only them.
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(290, 20), AtPoints(330, 80)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(305, 60), AtPoints(345, 120)));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 2; })) << "both selected";
  ASSERT_TRUE(Choose(kFormatMenu, kCmdGroup)) << "グループ化";
  ASSERT_TRUE(WaitFor([&] { return Count() == 1 && PagePainted(); }));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(290, 150), AtPoints(290, 150), QStringLiteral("Plain text")));
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(320, 150), AtPoints(345, 260), QStringLiteral("Text in a box")));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(370, 20), AtPoints(410, 80)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(370, 100), AtPoints(410, 170)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolLine, AtPoints(370, 190), AtPoints(410, 250)));
  ASSERT_NO_FATAL_FAILURE(DrawPolygon({AtPoints(290, 280), AtPoints(320, 350), AtPoints(350, 330), AtPoints(340, 290)}));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolFreehand, AtPoints(375, 270), AtPoints(375, 350), 40));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  QImage leaf(60, 40, QImage::Format_RGB32);
  leaf.fill(QColor(0, 160, 0));
  QPainter(&leaf).fillRect(0, 20, 60, 20, QColor(200, 40, 40));
  const QString png = dir_.filePath(QStringLiteral("leaf.png"));
  ASSERT_TRUE(leaf.save(png, "PNG"));
  ASSERT_NO_FATAL_FAILURE(InsertPicture(png));
  {
    // Placed in the middle of the view, it is dragged to the free place below the shapes.
    const LRect b = Objects().back().bounds;
    const QPoint centre = At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2});
    const QPoint to = AtPoints(450, 60);
    ASSERT_TRUE(DragPage(centre, to));
    ASSERT_TRUE(WaitFor([&] { return Objects().back().bounds.top != b.top && PagePainted(); })) << "the picture moved";
  }
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_TRUE(MakeChart(2, false)) << "a chart from the gallery";
  ASSERT_NO_FATAL_FAILURE(Deselect());

  const std::vector<PageSeen> before = Pages();
  ASSERT_EQ(before.size(), 1u);
  // Each row's object, by its place on the page (the chart's own objects follow the chart).
  std::vector<Shown> placed = before[0].objects;
  ASSERT_GE(placed.size(), std::size(kKindRows));
  for (size_t i = 0; i < std::size(kKindRows); ++i)
    ASSERT_EQ(placed[i].kind, kKindRows[i].kind) << kKindRows[i].name << " placed as kind " << placed[i].kind;
  const std::vector<QString> cells = Cells();
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen(dir_.filePath(QStringLiteral("every kind.pw7"))));
  Shoot(QStringLiteral("every-kind-reopened"));
  const std::vector<PageSeen> after = Pages();
  ASSERT_EQ(after.size(), before.size()) << "pages";
  EXPECT_EQ(Cells(), cells) << "the sheet's cells";

  // Each kind's own: its object, and the pixels of its bounds.
  const std::vector<Shown>& back = after[0].objects;
  for (size_t i = 0; i < std::size(kKindRows); ++i) {
    SCOPED_TRACE(kKindRows[i].name);
    ASSERT_LT(i, back.size()) << "the object is missing";
    EXPECT_TRUE(back[i] == placed[i]) << Describe(placed[i]) << " came back as " << Describe(back[i]);
    Point a{}, b{};
    LPtToPt(Port(), LPoint{placed[i].bounds.top, placed[i].bounds.left}, &a, Point{0, 0});
    LPtToPt(Port(), LPoint{placed[i].bounds.bottom, placed[i].bounds.right}, &b, Point{0, 0});
    const QRect area = QRect(QPoint(a.h, a.v), QPoint(b.h, b.v)).adjusted(-3, -3, 3, 3).intersected(before[0].image.rect());
    EXPECT_EQ(ApartPixels(before[0].image.copy(area), after[0].image.copy(area)), 0) << "pixels drawn apart in its bounds";
  }
  const std::string faults = PageFaults(before[0], after[0], QStringLiteral("every-kind"));
  EXPECT_TRUE(faults.empty()) << faults;
  std::cout << "[ sweep ] " << std::size(kKindRows) << " kinds, " << back.size() << " objects, "
            << before[0].image.width() * before[0].image.height() << " page pixels and "
            << before[0].window.width() * before[0].window.height() << " window pixels compared\n";
}

TEST_F(SaveReopenSweep, EveryGalleryChartTypeComesBackAsItWasSaved) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(PutBlock());
  std::vector<int32_t> types, unmade;
  // Page 0 stays empty; each chart made is on the page after the last.
  std::map<int, int32_t> typeOfPage;
  const QString only = qEnvironmentVariable("PW_SWEEP_TYPES");
  for (const BuiltInGalleryRow& row : kBuiltInGalleryRows) {
    if (!only.isEmpty() && !only.split(',').contains(QString::number(row.chartType))) continue;
    if (MakeChart(row.chartType, true)) {
      types.push_back(row.chartType);
      typeOfPage[view_->GetCurrentCanvasIndex()] = row.chartType;
    } else {
      unmade.push_back(row.chartType);
      // A type the block is too small for made no page, or an empty one: it is taken away again.
      boxes_.clear();
    }
  }
  EXPECT_TRUE(unmade.empty()) << "types the block made no chart of: " << ::testing::PrintToString(unmade);
  ASSERT_FALSE(types.empty());
  const std::vector<PageSeen> before = Pages();
  const std::vector<QString> cells = Cells();
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen(dir_.filePath(QStringLiteral("every type.pw7"))));
  Shoot(QStringLiteral("every-type-reopened"));
  const std::vector<PageSeen> after = Pages();
  ASSERT_EQ(after.size(), before.size()) << "pages";
  EXPECT_EQ(Cells(), cells) << "the sheet's cells";
  long pixels = 0, windowPixels = 0;
  for (size_t page = 0; page < before.size(); ++page) {
    const auto type = typeOfPage.find(int(page));
    const std::string name = type == typeOfPage.end() ? "page " + std::to_string(page) : "type " + std::to_string(type->second);
    SCOPED_TRACE(name);
    if (type != typeOfPage.end()) {
      int charts = 0;
      for (const Shown& s : before[page].objects) charts += IsChartObjectKind(int16_t(s.kind)) && s.chartType == type->second;
      std::string seen;
      for (const Shown& s : before[page].objects) seen += Describe(s) + "; ";
      EXPECT_EQ(charts, 1) << "the page's chart is of its type: " << seen;
    }
    const std::string faults = PageFaults(before[page], after[page], QString::fromStdString(name).replace(' ', '-'));
    EXPECT_TRUE(faults.empty()) << faults;
    pixels += long(before[page].image.width()) * before[page].image.height();
    windowPixels += long(before[page].window.width()) * before[page].window.height();
  }
  std::cout << "[ sweep ] " << types.size() << " types on " << before.size() << " pages, " << pixels
            << " page pixels and " << windowPixels << " window pixels compared\n";
}

}  // namespace
