// What a person undoes comes back: in the program started as pw7 starts, a page of objects of
// several kinds (rectangles, an oval, a line, a polygon, a text, a text box, a group, a picture
// inserted from a file, a chart made through the gallery) takes one edit of a table after another,
// each made with the mouse, the keys and the menu bar. After each, 編集 › 元に戻す gives back the
// page as it was before the edit (its picture within a small tolerance, its objects of the same
// kinds in the same places and order), 編集 › やり直し the page as the edit left it (also after a
// click elsewhere took the selection away), and the two items are offered, named and greyed as
// the history stands. The edits the program keeps no undo
// for leave the undo item as it was. With PW_UNDO_SHOTS naming a folder, the screen after each
// undo is kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "bench/support/page_bench.h"
#include "core/command_locks.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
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
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/gallery/gallery_items.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kEditMenu = QStringLiteral("編集");
const QString kChartMenu = QStringLiteral("グラフ");
const QString kFormatMenu = QStringLiteral("書式");
const QString kOrder = QStringLiteral("順序");
const QString kAlign = QStringLiteral("整列");
constexpr UINT kCut = 57635, kCopy = 57634, kPaste = 57637, kDelete = 32890, kDuplicate = 32920;
constexpr UINT kGroup = 32975, kUngroup = 32976, kToFront = 32964, kToBack = 32965, kAlignLeft = 32968;
constexpr UINT kBackward = 32967, kRotateRight = 32961, kFlipVertical = 33031;
// A pixel is apart when a channel differs by more than this.
constexpr int kChannelTolerance = 8;

// One object of the page: its kind and place, in drawing order.
struct Placed {
  uint16_t kind = 0;
  LRect bounds{};
  bool operator==(const Placed& o) const {
    return kind == o.kind && bounds.top == o.bounds.top && bounds.left == o.bounds.left &&
           bounds.bottom == o.bounds.bottom && bounds.right == o.bounds.right;
  }
};

std::string Describe(const Placed& p) {
  return "kind " + std::to_string(p.kind) + " at " + std::to_string(p.bounds.top) + "," + std::to_string(p.bounds.left) +
         "-" + std::to_string(p.bounds.bottom) + "," + std::to_string(p.bounds.right);
}

// The page as a person sees it, and what it holds.
struct PageState {
  QImage image;
  std::vector<Placed> objects;
};

int ApartPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += pwtest::ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > kChannelTolerance;
  return n;
}

// What differs between two states of the page, said for a person; empty when nothing does.
std::string Differences(const PageState& want, const PageState& got) {
  std::string out;
  if (want.image.isNull() || got.image.isNull()) out += "a page did not draw; ";
  else if (const int apart = ApartPixels(want.image, got.image)) out += std::to_string(apart) + " pixels apart; ";
  if (want.objects.size() != got.objects.size())
    out += std::to_string(want.objects.size()) + " objects, not " + std::to_string(got.objects.size()) + "; ";
  for (size_t i = 0; i < std::min(want.objects.size(), got.objects.size()); ++i)
    if (!(want.objects[i] == got.objects[i]))
      out += "object " + std::to_string(i) + " is " + Describe(got.objects[i]) + ", not " + Describe(want.objects[i]) + "; ";
  return out;
}

// One edit of the sweep: how its objects are picked, the edit, and the name its undo goes by
// (nil: the program keeps no undo for it; empty: the object sheet's step, which has no name, so
// the items read the verb alone).
class UndoSweep;
struct EditRow {
  const char* name;
  std::function<void(UndoSweep&)> pick;
  std::function<void(UndoSweep&)> edit;
  const char* undoName;
};

// The page's objects, in drawing order, as the sweep places them.
enum Place { kRect, kOval, kLine, kPolygon, kText, kTextBox, kGroupAt, kPictureAt, kChartAt };

// The steps are public: the table's rows take them.
class UndoSweep : public pwtest::LiveProgramTest {
 public:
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

  // ---- The start.


  // ---- What is compared.

  std::vector<Placed> Objects() {
    std::vector<Placed> out;
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      out.push_back({r->kind, r->bounds});
    }
    return out;
  }
  int Count() { return int(Objects().size()); }
  // The list index of the n-th object in drawing order, -1 past the end.
  int16_t IndexAt(int n) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, k = 0; h && i >= 0 && k < h->capacity; ++k) {
      if (k == n) return i;
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r) break;
      i = r->next;
    }
    return -1;
  }
  // The whole page drawn by the program's page drawing into a picture, as the image export draws
  // it (without the selection's handles).
  QImage PageImage() {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    if (!canvas || !WaitFor([&] { return PagePainted(); })) return QImage();
    canvas->MakeCurrent(0);
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, canvas, 96);
    const QString path = dir_.filePath(QStringLiteral("page.png"));
    if (!png || exporter.ExportRaster(canvas, png, path, nullptr, false) != 0) return QImage();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }
  PageState State() {
    Settle();
    return PageState{PageImage(), Objects()};
  }
  void Shoot(const QString& name) {
    const QString out = qEnvironmentVariable("PW_UNDO_SHOTS");
    if (out.isEmpty() || !QDir().mkpath(out)) return;
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(name + QStringLiteral(".png")));
  }

  // ---- The two items of the 編集 menu, as the menu shows them.

  struct Item {
    bool enabled = false;
    QString text;
  };
  Item EditItem(UINT id) {
    QMenu* menu = OpenMenu(kEditMenu);
    QAction* item = ItemOf(menu, id);
    Item out;
    if (item) out = {item->isEnabled(), item->text()};
    CloseMenus();
    return out;
  }
  static QString Plain(QString text) { return text.left(text.indexOf(QLatin1Char('\t'))).remove(QStringLiteral("(&U)")).remove(QStringLiteral("(&R)")); }

  // ---- The person's steps.

  QPoint Centre(const LRect& b) { return At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}); }
  // Where a person takes hold of the n-th object: its middle, or a group's first member's (the
  // middle of a group can lie between its members).
  QPoint Grip(int n) {
    const ObjectRecord* r = ObjectRecordAt(List(), IndexAt(n));
    if (r && r->kind == kKindGroup) {
      Handle members = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* h = ObjectListHeaderOf(members);
      if (const ObjectRecord* first = h ? ObjectRecordAt(members, h->head) : nullptr) return Centre(first->bounds);
    }
    return r ? Centre(r->bounds) : QPoint();
  }
  // The n-th object (drawing order) selected alone with a click of the selection tool where a
  // person takes hold of it.
  void Pick(int n) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const int16_t index = IndexAt(n);
    ASSERT_GE(index, 0) << "object " << n;
    ASSERT_TRUE(ClickPage(Grip(n)));
    ASSERT_TRUE(WaitFor([&] {
      const ObjectRecord* r = ObjectRecordAt(List(), index);
      return r && (r->flags & kObjSelected) && CountObjects(List(), true) == 1 && !Editing();
    })) << "object " << n << " selected";
  }
  // The objects inside the band between two page points (points) selected with a drag.
  void Band(QPoint from, QPoint to, int selected) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_TRUE(DragPage(from, to));
    ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == selected; })) << selected << " selected by the band";
  }
  // A key pressed on the page.
  void Key(Qt::Key key) {
    QTest::keyClick(Wnd()->GetWidget(), key);
    Settle();
  }
  void Menu(const QString& top, UINT id, const QString& sub = QString()) {
    ASSERT_TRUE(Choose(top, id, sub)) << "menu item " << id;
    WaitFor([&] { return PagePainted(); });
  }
  // 挿入 › イメージ with the file dialog worked by keys and the mouse.
  void InsertPicture(const QString& path) {
    const int before = Count();
    ASSERT_TRUE(InsertImageThroughTheMenu(path));
    ASSERT_TRUE(WaitFor([&] { return Count() == before + 1 && PagePainted(); })) << "the picture is placed";
  }
  QString Picture(QColor top, QColor bottom, const char* name) {
    QImage leaf(60, 40, QImage::Format_RGB32);
    leaf.fill(top);
    QPainter(&leaf).fillRect(0, 20, 60, 20, bottom);
    const QString png = dir_.filePath(QString::fromLatin1(name));
    return leaf.save(png, "PNG") ? png : QString();
  }
  // 書式 › オブジェクト with a line width typed on its 線 page, and OK.
  void FormatLineWidth(const QString& width) {
    bool worked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
      auto* sheet = static_cast<CObjEditSheet*>(r.dialog);
      QTimer::singleShot(0, [&, sheet] {
        ASSERT_TRUE(pwtest::WaitUntil([&] { return sheet->GetDialogWidget() && sheet->GetDialogWidget()->isVisible(); }));
        // The field's focus leaving it takes the width, as in the sheet a person has in front.
        pwtest::ActivateWindowOf(sheet->GetDialogWidget());
        QTabBar* bar = sheet->GetTabControl()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
          if (bar->tabText(i) == QStringLiteral("線")) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        CObjEditLines& page = sheet->m_linesPage;
        ASSERT_TRUE(pwtest::WaitUntil([&] { return page.GetSafeWidget() && page.GetSafeWidget()->isVisible(); }));
        if (!page.CustomWidth()) {
          QWidget* custom = page.GetDlgItem(CObjEditLines::kIdCustomWidth);
          QTest::mouseClick(custom, Qt::LeftButton, {}, QPoint(6, custom->height() / 2));
        }
        QWidget* field = page.GetDlgItem(CObjEditLines::kIdWidthEdit);
        ASSERT_TRUE(pwtest::WaitUntil([&] { return field->isEnabled(); }));
        field->setFocus(Qt::MouseFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        QTest::keyClicks(field, width);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(pwtest::WaitUntil([&] { return sheet->GetObjectAttributes()->lineWidth == int16_t(width.toInt() * 256); }))
            << "the sheet took the width";
        worked = true;
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      });
      return std::nullopt;
    };
    // A sheet left open fails the row rather than hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    watchdog.start(25000);
    const bool chosen = Choose(kFormatMenu, ID_PW_FORMAT_OBJECT);
    modal_ = nullptr;
    ASSERT_TRUE(chosen && worked) << "the object sheet was worked";
    WaitFor([&] { return PagePainted(); });
  }

  // ---- The sheet and the gallery.

  void PutBlock() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int col = 1; col <= 3; ++col) {
      const QString name = QString(QChar(u'A' + col - 1));
      grid->SetCellText(col, 1, reinterpret_cast<const char16_t*>(name.utf16()), 0);
      for (int32_t row = 2; row <= 5; ++row) {
        const QString value = QString::number(1 + (row * 7 + col * 5) % 13 + col);
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(value.utf16()), 0);
      }
    }
  }
  // グラフ › ギャラリー with the type's entry clicked and OK, onto this page; one chart of the type
  // more on the page.
  void MakeChart(int32_t type) {
    PWGridCtl* grid = child_->GetDataGrid();
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 5, FALSE);
    bool chosen = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      auto* g = static_cast<CChartGallery*>(r.dialog);
      EXPECT_TRUE(pwtest::WaitUntil([&] { return g->GetSafeWidget() && g->GetSafeWidget()->isVisible(); }));
      if (auto* flat = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallery2D)); flat && !flat->isChecked())
        QTest::mouseClick(flat, Qt::LeftButton, {}, QPoint(6, flat->height() / 2));
      CChartListCtrl* list = g->List();
      for (int i = 0; i < list->count() && !chosen; ++i) {
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        chosen = g->GetSelectedChartType() == type;
      }
      if (auto* target = qobject_cast<QComboBox*>(g->GetDlgItem(kGalleryTargetBox)); target && chosen)
        for (int k = 0; k < 4 && g->GetTargetCanvas() != int32_t(view_->GetCurrentCanvasIndex()); ++k) {
          target->setFocus();
          QTest::keyClick(target, Qt::Key_Up);
        }
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(chosen ? IDOK : IDCANCEL)), Qt::LeftButton);
      return IDCANCEL;
    };
    const int charts = Charts();
    const bool onMenu = Choose(kChartMenu, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    ASSERT_TRUE(onMenu && chosen) << "the gallery offered type " << type;
    ASSERT_TRUE(WaitFor([&] { return Charts() == charts + 1 && PagePainted(); })) << "the chart is on the page";
  }
  // The page of the sweep: one object of each kind, each in a place of its own below where the
  // gallery puts its chart, placed as a person places them (see Place).
  void PlaceObjects();
  // The edits of the sweep, each made on that page.
  std::vector<EditRow> Rows();
  int Charts() {
    int n = 0;
    for (const Placed& p : Objects()) n += p.kind == kKindChart;
    return n;
  }
};

void UndoSweep::PlaceObjects() {
  ASSERT_NO_FATAL_FAILURE(PutBlock());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(290, 20), AtPoints(330, 80)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(290, 110), AtPoints(330, 170)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolLine, AtPoints(290, 200), AtPoints(330, 260)));
  ASSERT_NO_FATAL_FAILURE(DrawPolygon({AtPoints(350, 20), AtPoints(400, 30), AtPoints(390, 80), AtPoints(355, 70)}));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(360, 110), AtPoints(360, 110), QStringLiteral("Plain text")));
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(350, 200), AtPoints(380, 300), QStringLiteral("Text in a box")));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(420, 20), AtPoints(450, 60)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(420, 70), AtPoints(450, 110)));
  ASSERT_NO_FATAL_FAILURE(Band(AtPoints(412, 12), AtPoints(458, 118), 2));
  ASSERT_NO_FATAL_FAILURE(Menu(kFormatMenu, kGroup));
  ASSERT_EQ(Objects()[kGroupAt].kind, kKindGroup);
  ASSERT_NO_FATAL_FAILURE(Deselect());
  const QString leaf = Picture(QColor(0, 160, 0), QColor(200, 40, 40), "leaf.png");
  ASSERT_FALSE(leaf.isEmpty());
  ASSERT_NO_FATAL_FAILURE(InsertPicture(leaf));
  {
    // Placed in the middle of the view, it is dragged to a free place.
    const LRect b = Objects().back().bounds;
    ASSERT_TRUE(DragPage(Centre(b), AtPoints(440, 200)));
    ASSERT_TRUE(WaitFor([&] { return Objects().back().bounds.top != b.top && PagePainted(); })) << "the picture moved";
  }
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_NO_FATAL_FAILURE(MakeChart(2));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  {
    const std::vector<Placed> placed = Objects();
    const uint16_t kinds[] = {kKindRect, kKindOval,  kKindLine,  kKindPolygon, kKindText,
                              kKindText, kKindGroup, kKindImage, kKindChart};
    ASSERT_GE(placed.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) ASSERT_EQ(placed[i].kind, kinds[i]) << "object " << i;
  }
}

std::vector<EditRow> UndoSweep::Rows() {
  const QString moss = Picture(QColor(40, 40, 200), QColor(230, 200, 0), "moss.png");
  if (moss.isEmpty()) return {};

  const auto pick = [](int n) { return [n](UndoSweep& t) { t.Pick(n); }; };
  const auto drag = [](int n, QPoint by) {
    return [n, by](UndoSweep& t) {
      const QPoint from = t.Grip(n);
      ASSERT_TRUE(t.DragPage(from, from + by));
    };
  };
  // The chart picked as a person picks it: a click on empty page, then one inside it.
  const auto pickChart = [](UndoSweep& t) {
    ASSERT_NO_FATAL_FAILURE(t.Deselect());
    const ObjectRecord r = *ObjectRecordAt(t.List(), t.IndexAt(kChartAt));
    ASSERT_TRUE(t.ClickChartAt(r.chartId, LPoint{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4,
                                                 (r.bounds.left + r.bounds.right) / 2}));
  };
  return {
      {"a rectangle moved by a drag", pick(kRect), drag(kRect, QPoint(30, 24)), "移動"},
      {"a picture moved by a drag", pick(kPictureAt), drag(kPictureAt, QPoint(-40, 20)), "移動"},
      {"a group moved by a drag", pick(kGroupAt), drag(kGroupAt, QPoint(50, 10)), "移動"},
      {"a rectangle resized by its corner handle", pick(kRect),
       [](UndoSweep& t) {
         const LRect b = ObjectRecordAt(t.List(), t.IndexAt(kRect))->bounds;
         const QPoint corner = t.At(LPoint{b.bottom, b.right});
         ASSERT_TRUE(t.DragPage(corner, corner + QPoint(40, 30)));
       },
       "サイズ変更"},
      {"an oval deleted with the Delete key", pick(kOval), [](UndoSweep& t) { t.Key(Qt::Key_Delete); }, "消去"},
      {"a polygon deleted with 編集 › 削除", pick(kPolygon), [](UndoSweep& t) { t.Menu(kEditMenu, kDelete); }, "消去"},
      {"a text box cut with 編集 › 切り取り", pick(kTextBox), [](UndoSweep& t) { t.Menu(kEditMenu, kCut); }, "切り取り"},
      {"a line copied and pasted", pick(kLine),
       [](UndoSweep& t) {
         ASSERT_NO_FATAL_FAILURE(t.Menu(kEditMenu, kCopy));
         ASSERT_NO_FATAL_FAILURE(t.Menu(kEditMenu, kPaste));
       },
       "貼り付け"},
      {"a group duplicated", pick(kGroupAt), [](UndoSweep& t) { t.Menu(kEditMenu, kDuplicate); }, "複製"},
      {"a rectangle and an oval grouped",
       [](UndoSweep& t) { t.Band(t.AtPoints(282, 12), t.AtPoints(338, 178), 2); },
       [](UndoSweep& t) { t.Menu(kFormatMenu, kGroup); }, "オブジェクトのグループ化"},
      {"a group ungrouped", pick(kGroupAt), [](UndoSweep& t) { t.Menu(kFormatMenu, kUngroup); },
       "オブジェクトのグループ解除"},
      {"a rectangle brought to the front", pick(kRect), [](UndoSweep& t) { t.Menu(kFormatMenu, kToFront, kOrder); },
       "最前面へ移動"},
      {"a picture sent to the back", pick(kPictureAt), [](UndoSweep& t) { t.Menu(kFormatMenu, kToBack, kOrder); },
       "最背面へ移動"},
      {"a line sent one step back", pick(kLine), [](UndoSweep& t) { t.Menu(kFormatMenu, kBackward, kOrder); },
       "背面へ移動"},
      {"a polygon turned right", pick(kPolygon),
       [](UndoSweep& t) { t.Menu(kFormatMenu, kRotateRight, QStringLiteral("回転")); }, "右に回転"},
      {"a line flipped upside down", pick(kLine),
       [](UndoSweep& t) { t.Menu(kFormatMenu, kFlipVertical, QStringLiteral("反転")); }, "縦に反転"},
      {"a line and an oval aligned left",
       [](UndoSweep& t) { t.Band(t.AtPoints(282, 102), t.AtPoints(338, 268), 2); },
       [](UndoSweep& t) { t.Menu(kFormatMenu, kAlignLeft, kAlign); }, "左揃え"},
      {"a line given a wider line in the object sheet", pick(kLine),
       [](UndoSweep& t) { t.FormatLineWidth(QStringLiteral("6")); }, ""},
      {"a rectangle given a wider line in the object sheet", pick(kRect),
       [](UndoSweep& t) { t.FormatLineWidth(QStringLiteral("8")); }, ""},
      {"a chart moved by a drag", pickChart,
       [](UndoSweep& t) {
         const LRect b = ObjectRecordAt(t.List(), t.IndexAt(kChartAt))->bounds;
         const QPoint from = t.At(LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2});
         ASSERT_TRUE(t.DragPage(from, from + QPoint(30, 20)));
       },
       "移動"},
      {"a chart deleted with the Delete key", pickChart, [](UndoSweep& t) { t.Key(Qt::Key_Delete); }, "消去"},
      {"a picture inserted", [](UndoSweep& t) { t.Deselect(); },
       [moss](UndoSweep& t) { t.InsertPicture(moss); }, "作成"},
      {"a chart made through the gallery", [](UndoSweep& t) { t.Deselect(); },
       [](UndoSweep& t) { t.MakeChart(1); }, "グラフの作成"},
      {"a text made with the text tool", [](UndoSweep& t) { t.Deselect(); },
       [](UndoSweep& t) { t.TypeText(t.AtPoints(470, 300), t.AtPoints(470, 300), QStringLiteral("New words")); }, "作成"},
      {"a rectangle drawn with its tool", [](UndoSweep& t) { t.Deselect(); },
       [](UndoSweep& t) { t.DrawWith(kToolRectangle, t.AtPoints(470, 20), t.AtPoints(500, 90)); }, "作成"},
      {"an oval moved by the arrow keys", pick(kOval),
       [](UndoSweep& t) {
         for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) t.Key(k);
       },
       "移動"},
      // No undo is kept for this: the undo item goes on naming the edit before it.
      {"words typed into a text", [](UndoSweep& t) { t.Deselect(); },
       [](UndoSweep& t) {
         ASSERT_NO_FATAL_FAILURE(t.Tool(kToolText));
         ASSERT_TRUE(t.ClickPage(t.Grip(kText)));
         ASSERT_TRUE(t.WaitFor([&] { return t.Editing(); })) << "the text is edited";
         QTest::keyClicks(t.Editor(), QStringLiteral(" and more"));
         ASSERT_TRUE(t.WaitFor([&] { return t.Editor()->toPlainText().contains(QStringLiteral("and more")); }));
         t.Deselect();
       },
       nullptr},
  };
}

TEST_F(UndoSweep, EveryEditIsUndoneToThePageBeforeItAndRedoneToThePageAfter) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  {
    // A new document has nothing to undo or redo.
    const Item undo = EditItem(ID_EDIT_UNDO), redo = EditItem(ID_EDIT_REDO);
    EXPECT_FALSE(undo.enabled);
    EXPECT_EQ(Plain(undo.text), QStringLiteral("元に戻せません"));
    EXPECT_FALSE(redo.enabled);
    EXPECT_EQ(Plain(redo.text), QStringLiteral("繰り返せません"));
  }
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  const std::vector<EditRow> rows = Rows();
  ASSERT_FALSE(rows.empty());
  const QString only = qEnvironmentVariable("PW_UNDO_ROWS");
  int done = 0;
  for (const EditRow& row : rows) {
    if (!only.isEmpty() && !QString::fromUtf8(row.name).contains(only)) continue;
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(row.pick(*this));
    const Item undoBefore = EditItem(ID_EDIT_UNDO);
    const PageState before = State();
    ASSERT_NO_FATAL_FAILURE(row.edit(*this));
    const PageState after = State();
    EXPECT_FALSE(Differences(before, after).empty()) << "the edit changed the page";
    const Item undo = EditItem(ID_EDIT_UNDO), redo = EditItem(ID_EDIT_REDO);
    if (!row.undoName) {
      EXPECT_EQ(undo.enabled, undoBefore.enabled);
      EXPECT_EQ(undo.text, undoBefore.text) << "the undo item still names the edit before";
      ++done;
      continue;
    }
    const QString name = QString::fromUtf8(row.undoName);
    EXPECT_TRUE(undo.enabled);
    const auto named = [&name](const QString& text, const QString& verb) {
      return name.isEmpty() ? Plain(text) == verb : Plain(text) == verb + QLatin1Char(' ') + name ||
                                                        Plain(text).startsWith(verb + QLatin1Char(' ') + name + QLatin1Char(' '));
    };
    EXPECT_TRUE(named(undo.text, QStringLiteral("元に戻す"))) << undo.text.toStdString();
    EXPECT_FALSE(redo.enabled) << "a new edit leaves nothing to redo";
    EXPECT_EQ(Plain(redo.text), QStringLiteral("繰り返せません"));

    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << "元に戻す";
    const PageState undone = State();
    Shoot(QStringLiteral("undone-%1").arg(done));
    std::string faults = Differences(before, undone);
    EXPECT_TRUE(faults.empty()) << "undone: " << faults;
    const Item redoNow = EditItem(ID_EDIT_REDO);
    EXPECT_TRUE(redoNow.enabled);
    EXPECT_TRUE(named(redoNow.text, QStringLiteral("繰り返し"))) << redoNow.text.toStdString();

    // A person may click elsewhere before the next step: it still acts on the edit's objects.
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO)) << "やり直し";
    faults = Differences(after, State());
    EXPECT_TRUE(faults.empty()) << "redone: " << faults;
    EXPECT_FALSE(EditItem(ID_EDIT_REDO).enabled) << "all is redone";
    EXPECT_TRUE(named(EditItem(ID_EDIT_UNDO).text, QStringLiteral("元に戻す")));

    // Back to the page before, for the next row.
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << "元に戻す again";
    faults = Differences(before, State());
    EXPECT_TRUE(faults.empty()) << "undone again: " << faults;
    ++done;
  }
  std::cout << "[ undo ] " << done << " edits undone and redone\n";
}

// Edits of the table made one after another, the picks of each still finding its objects: 元に戻す
// chosen as many times gives back each page on the way in turn down to the first, やり直し as many
// times each page again up to the last.
TEST_F(UndoSweep, EditsOneAfterAnotherAreUndoneStepByStepAndRedoneStepByStep) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  // Moves and changes first, the removal and the reordering (which move the places) last.
  const char* const chain[] = {
      "a picture moved by a drag",           "a rectangle resized by its corner handle",
      "a group moved by a drag",             "a line and an oval aligned left",
      "a line given a wider line in the object sheet", "a text box cut with 編集 › 切り取り",
      "a rectangle brought to the front",
  };
  const std::vector<EditRow> rows = Rows();
  std::vector<PageState> pages{State()};
  for (const char* name : chain) {
    SCOPED_TRACE(name);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const EditRow& r) { return std::string(r.name) == name; });
    ASSERT_NE(row, rows.end());
    ASSERT_NO_FATAL_FAILURE(row->pick(*this));
    ASSERT_NO_FATAL_FAILURE(row->edit(*this));
    pages.push_back(State());
    EXPECT_FALSE(Differences(pages[pages.size() - 2], pages.back()).empty()) << "the edit changed the page";
  }
  ASSERT_NO_FATAL_FAILURE(Deselect());
  for (size_t k = std::size(chain); k-- > 0;) {
    SCOPED_TRACE(chain[k]);
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << "元に戻す";
    const std::string faults = Differences(pages[k], State());
    EXPECT_TRUE(faults.empty()) << "undone: " << faults;
  }
  for (size_t k = 1; k <= std::size(chain); ++k) {
    SCOPED_TRACE(chain[k - 1]);
    EXPECT_TRUE(EditItem(ID_EDIT_REDO).enabled);
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO)) << "やり直し";
    const std::string faults = Differences(pages[k], State());
    EXPECT_TRUE(faults.empty()) << "redone: " << faults;
  }
  EXPECT_FALSE(EditItem(ID_EDIT_REDO).enabled) << "all is redone";
}

// The page's twelve placing steps (each object drawn, typed or inserted, the group, the picture's
// move, the chart) outnumber the ten steps a document's history keeps: ten undos leave the first
// two shapes and a grey undo item, ten redos the whole page again.
TEST_F(UndoSweep, TheHistoryKeepsTheLastTenSteps) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  const PageState placed = State();
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << "元に戻す " << k;
  const Item undo = EditItem(ID_EDIT_UNDO);
  EXPECT_FALSE(undo.enabled);
  EXPECT_EQ(Plain(undo.text), QStringLiteral("元に戻せません"));
  const std::vector<Placed> left = Objects();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0] == placed.objects[kRect]) << Describe(left[0]);
  EXPECT_TRUE(left[1] == placed.objects[kOval]) << Describe(left[1]);
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO)) << "やり直し " << k;
  EXPECT_FALSE(EditItem(ID_EDIT_REDO).enabled);
  const std::string faults = Differences(placed, State());
  EXPECT_TRUE(faults.empty()) << "redone: " << faults;
}

}  // namespace
