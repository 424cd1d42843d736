// The page's commands by what is selected, in the program started as pw7 starts: for each state
// of the selection a person makes with the mouse and the menus (nothing, a chart, a chart's
// legend, a text, a text being edited, a picture just inserted, a shape, a polygon, two objects,
// a group, a locked object), every item of 編集, 書式, グラフ and 挿入 that the selection decides,
// and of the page's right-button menu, is grey or not as the command's rule gives it for what the
// page's objects hold; and each item that is not grey, chosen with the mouse, acts: it changes
// the page, the clipboard or the text being edited, or opens a dialog or a message box. What the
// rules need is read from the objects' own flags, not from the selection record the commands read.
// With PW_SELCMD_LIST set each chosen item's outcome is printed; with PW_SELCMD_SHOTS naming a
// folder, the screen of each state and of its page menu is kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/command_actions.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/placed_objects_live.h"
#include "ui/controls/pw_context_menu.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kEdit = QStringLiteral("編集"), kFormat = QStringLiteral("書式"), kChart = QStringLiteral("グラフ"),
              kInsert = QStringLiteral("挿入");
const QString kAlign = QStringLiteral("整列"), kOrder = QStringLiteral("順序"), kRotate = QStringLiteral("回転"),
              kFlip = QStringLiteral("反転"), kAxis = QStringLiteral("軸");
constexpr UINT kUndo = ID_EDIT_UNDO;
constexpr int16_t kColumnChart = 2;

// What the page's objects hold of the selection.
struct Facts {
  int selected = 0;  // top-level objects flagged selected
  bool editing = false;
  bool chart = false;  // the one selected object is a chart
  int16_t chartType = 0;
  bool text = false;     // every selected object is a text
  bool picture = false;  // the first selected object is a picture
  bool locked = false;   // a selected object is locked
  bool reshapable = false;
  bool clipboard = false;  // the clipboard offers something
  bool Any() const { return selected > 0; }
};

// One command of the page: where the menu bar holds it, and whether its rule enables it for the
// facts (nullopt: the rule asks what the facts do not tell, and the item is not judged).
struct Command {
  UINT id;
  const QString* top;
  const QString* sub;
  const char* name;
  std::function<std::optional<bool>(const Facts&)> rule;
};

std::optional<bool> Is(bool b) { return b; }

// The rules, as the command's update handler has them.
const std::vector<Command>& Commands() {
  const auto always = [](const Facts&) { return Is(true); };
  const auto selection = [](const Facts& f) { return Is(f.Any()); };
  // The selection rule: a selection, none of it locked.
  const auto unlocked = [](const Facts& f) { return Is(f.Any() && !f.locked); };
  // Turning and flipping: a selection that is no chart and whose first object is no picture.
  const auto transform = [](const Facts& f) { return Is(f.Any() && !f.chart && !f.picture); };
  const auto chart = [](const Facts& f) { return Is(f.chart); };
  const auto orNotChart = [](const Facts& f) -> std::optional<bool> {
    if (f.chart) return std::nullopt;
    return false;
  };
  const auto chartOf = [](std::set<int16_t> types) {
    return [types](const Facts& f) { return Is(f.chart && types.count(f.chartType) > 0); };
  };
  const auto chartNotOf = [](std::set<int16_t> types) {
    return [types](const Facts& f) { return Is(f.chart && f.chartType > 0 && !types.count(f.chartType)); };
  };
  // Turning by an angle: whether the selection can turn, which charts and pictures answer
  // themselves.
  const auto turnable = [](const Facts& f) -> std::optional<bool> {
    if (!f.Any()) return false;
    if (f.chart || f.picture) return std::nullopt;
    return true;
  };
  static const std::vector<Command> commands = {
      {57635, &kEdit, nullptr, "切り取り", selection},
      {57634, &kEdit, nullptr, "コピー", selection},
      {57637, &kEdit, nullptr, "貼り付け", [](const Facts& f) { return Is(f.clipboard); }},
      {57639, &kEdit, nullptr, "形式を選択して貼り付け", [](const Facts& f) { return Is(f.clipboard); }},
      {32999, &kEdit, nullptr, "絵柄として貼り付け", [](const Facts& f) { return Is(f.clipboard && f.Any()); }},
      {33086, &kEdit, nullptr, "リンクの貼り付け", [](const Facts&) { return Is(false); }},
      {32890, &kEdit, nullptr, "削除", selection},
      {32920, &kEdit, nullptr, "複製", unlocked},
      {57642, &kEdit, nullptr, "すべてを選択", always},
      {32955, &kFormat, nullptr, "書式 › テキスト",
       [](const Facts& f) -> std::optional<bool> {
         if (f.editing || (f.Any() && f.text)) return true;
         if (f.chart) return std::nullopt;  // a chart's texts: the canvas's own query
         return false;
       }},
      {32985, &kFormat, nullptr, "オブジェクト", selection},
      {33034, &kFormat, nullptr, "オブジェクトプロパティの設定", always},
      {33069, &kFormat, nullptr, "プロパティのコピー", always},
      {33070, &kFormat, nullptr, "プロパティの適用", always},
      {32968, &kFormat, &kAlign, "左揃え", unlocked},
      {32969, &kFormat, &kAlign, "左右中央", unlocked},
      {32970, &kFormat, &kAlign, "右揃え", unlocked},
      {32971, &kFormat, &kAlign, "上揃え", unlocked},
      {32972, &kFormat, &kAlign, "上下中央", unlocked},
      {32973, &kFormat, &kAlign, "下揃え", unlocked},
      {32974, &kFormat, &kAlign, "グリッドに合わせる", unlocked},
      {32964, &kFormat, &kOrder, "最前面へ移動", unlocked},
      {32966, &kFormat, &kOrder, "前面へ移動", unlocked},
      {32965, &kFormat, &kOrder, "最背面へ移動", unlocked},
      {32967, &kFormat, &kOrder, "背面へ移動", unlocked},
      {32975, &kFormat, nullptr, "グループ化", unlocked},
      {32976, &kFormat, nullptr, "グループ解除", unlocked},
      {33029, &kFormat, nullptr, "ロック", selection},
      {33030, &kFormat, nullptr, "ロック解除", selection},
      {32962, &kFormat, &kRotate, "左に回転", transform},
      {32961, &kFormat, &kRotate, "右に回転", transform},
      {32963, &kFormat, &kRotate, "角度指定", turnable},
      {33031, &kFormat, &kFlip, "縦に反転", transform},
      {33032, &kFormat, &kFlip, "横に反転", transform},
      {32977, &kFormat, nullptr, "オブジェクトの変形", [](const Facts& f) { return Is(f.selected == 1 && f.reshapable); }},
      {32841, &kChart, nullptr, "オプション", chart},
      // The axis submenu is a chart's, rebuilt for it; its items are enabled whenever it opens.
      {33037, &kChart, &kAxis, "値軸", chart},
      {33038, &kChart, &kAxis, "カテゴリ軸", chart},
      // Whether a chart shows values or takes a pictograph is the canvas's own answer.
      {32993, &kChart, nullptr, "値の表示", orNotChart},
      {33057, &kChart, nullptr, "絵柄", orNotChart},
      {32991, &kChart, nullptr, "オーバーレイ",
       chartOf({1, 2, 3, 4, 9, 10, 14, 17, 18, 20, 26, 27, 28, 61, 62, 68, 70, 71, 72, 73})},
      {32992, &kChart, nullptr, "凡例", chartOf({1, 2, 3, 4, 9, 10, 14, 17, 18, 26, 27, 28})},
      {33028, &kChart, nullptr, "記号", chartOf({3, 9, 14, 26, 27, 28})},
      {32995, &kChart, nullptr, "誤差線",
       chartOf({1, 2, 3, 9, 14, 17, 18, 26, 27, 28, 62, 63, 64, 65, 66, 70, 71, 72, 73, 75, 76})},
      {32996, &kChart, nullptr, "曲線のあてはめ", chartOf({3, 9, 14, 26, 27, 28})},
      {32994, &kChart, nullptr, "奥行き",
       chartOf({1, 2, 3, 4, 11, 14, 17, 18, 38, 49, 54, 55, 57, 58, 59, 60, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73})},
      {32997, &kChart, nullptr, "立体表示", chartOf({5, 6, 7, 8, 16, 23, 25, 29, 34, 35})},
      {32947, &kChart, nullptr, "コメント", chartNotOf({12, 13, 15, 37, 48, 51, 52, 67})},
      {32998, &kChart, nullptr, "表の追加", chartOf({1, 2, 3, 4, 14, 17, 18, 68, 69, 72, 73})},
      {32989, &kChart, nullptr, "グラフのリセット", chartNotOf({})},
      {32838, &kChart, nullptr, "データの更新", chart},
      {32953, &kInsert, nullptr, "挿入 › テキスト", always},
      {33002, &kInsert, nullptr, "挿入 › イメージ", always},
      // No equation editor is installed here.
      {32933, &kInsert, nullptr, "挿入 › 数式", [](const Facts&) { return Is(false); }},
  };
  return commands;
}

const Command* CommandWithId(UINT id) {
  for (const Command& c : Commands())
    if (c.id == id) return &c;
  return nullptr;
}

// One item of an open menu.
struct ItemSeen {
  UINT id = 0;
  bool enabled = false;
};

UINT CommandOfAction(const QAction* a) {
  if (!a) return 0;
  if (const UINT c = PWContextMenu::CommandOf(a)) return c;
  return pwmfc::CommandId(a);
}

// Items that act, but on nothing a person sees at once, or on nothing in this selection as the
// rule has it: (state, command) with the reason. Not a fault of the command.
struct Inert {
  const char* state;  // nullptr: every state
  UINT id;
  const char* why;
};
const std::vector<Inert>& InertItems() {
  static const std::vector<Inert> inert = [] {
    std::vector<Inert> out = {
        {nullptr, 33069, "the copied properties wait for プロパティの適用"},
        {nullptr, 33070, "with nothing copied before, no property to give"},
        {"one rectangle, a rectangle copied", 57634, "copying what the clipboard holds already"},
        {"a locked rectangle", 33029, "locking what is locked"},
        // The turning rule asks no lock, and the edits pass over a locked object.
        {"a locked rectangle", 32890, "a locked object is not deleted"},
        {"a locked rectangle", 32962, "a locked object is not turned"},
        {"a locked rectangle", 32961, "a locked object is not turned"},
        {"a locked rectangle", 33031, "a locked object is not flipped"},
        {"a locked rectangle", 33032, "a locked object is not flipped"},
        // The turning rule enables a text's flips; a text turns by quarters and angles only.
        {"one text", 33031, "a text takes no flip"},
        {"one text", 33032, "a text takes no flip"},
        {"a text being edited", 33031, "a text takes no flip"},
        {"a text being edited", 33032, "a text takes no flip"},
        // The state selects all its words already: すべてを選択 selects the same characters.
        {"a text being edited", 57642, "its words are all selected already"},
        // The picture is inserted last, in front; the column chart was drawn first, at the back.
        {"a picture inserted with the chart selected", 32964, "to the front of what is in front"},
        {"a picture inserted with the chart selected", 32966, "forward of what is in front"},
        {"the column chart", 32965, "to the back of what is at the back"},
        {"the column chart", 32967, "backward of what is at the back"},
        {"the column chart's legend", 32965, "to the back of what is at the back"},
        {"the column chart's legend", 32967, "backward of what is at the back"},
        // The sheet is as the chart last read it: the chart is made again as it stands.
        {"the column chart", 32838, "updating a chart whose data did not change"},
        {"the column chart's legend", 32838, "updating a chart whose data did not change"},
    };
    // Ungrouping what is no group, unlocking what is not locked.
    for (const char* state : {"the column chart", "the column chart's legend", "a picture inserted with the chart selected",
                              "one text", "a text being edited", "one rectangle", "one polygon", "two objects",
                              "one rectangle, a rectangle copied"}) {
      out.push_back({state, 32976, "ungrouping what is no group"});
      out.push_back({state, 33030, "unlocking what is not locked"});
    }
    out.push_back({"a group", 33030, "unlocking what is not locked"});
    return out;
  }();
  return inert;
}
const char* InertWhy(const std::string& state, UINT id) {
  for (const Inert& i : InertItems())
    if (i.id == id && (!i.state || state == i.state)) return i.why;
  return nullptr;
}

// Faults the sweep knows and leaves: (state, command, what is wrong). Kept empty.
struct KnownFault {
  const char* state;
  UINT id;
  const char* what;
};
const std::vector<KnownFault>& KnownFaults() {
  static const std::vector<KnownFault> faults = {};
  return faults;
}
bool Known(const std::string& state, UINT id) {
  for (const KnownFault& k : KnownFaults())
    if (k.id == id && state == k.state) return true;
  return false;
}

// What a command did that a person sees.
struct Snapshot {
  std::vector<std::string> objects;  // kind, bounds and flags of each object, in drawing order
  QStringList clipboard;
  bool editing = false;
  QString edited;
  bool operator==(const Snapshot& o) const {
    return objects == o.objects && clipboard == o.clipboard && editing == o.editing && edited == o.edited;
  }
};

class SelectionCommandsSweep;
struct SelectionState {
  const char* name;
  std::function<void(SelectionCommandsSweep&)> select;
  // Where the right-button click goes, on the selection; nil: the page menu is not read (the
  // text editor has its own).
  std::function<QPoint(SelectionCommandsSweep&)> menuAt;
  // The words' edits keep no undo: each change is followed by a fresh start.
  bool freshAfterChange = false;
};

class SelectionCommandsSweep : public pwtest::PlacedObjects<pwtest::LiveProgramTest>,
                               public ::testing::WithParamInterface<int> {
 public:
  void TearDown() override {
    CloseMenus();
    if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
    ResetDrawingWndInputState();
    PlacedObjects::TearDown();
  }

  // ---- The page.

  QPoint Centre(const LRect& b) { return At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}); }
  const ObjectRecord* Record(int16_t index) { return ObjectRecordAt(List(), index); }
  // The list index of the placed object of the name.
  int16_t Placed(const char* name) { return placed_.at(name); }
  QPoint Grip(const char* name) {
    const ObjectRecord* r = Record(Placed(name));
    if (r && r->kind == kKindGroup) {
      Handle members = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* h = ObjectListHeaderOf(members);
      if (const ObjectRecord* first = h ? ObjectRecordAt(members, h->head) : nullptr) return Centre(first->bounds);
    }
    if (r && r->kind == kKindText) return At(LPoint{(r->bounds.top + r->bounds.bottom) / 2, r->bounds.left + 6 * 256});
    return r ? Centre(r->bounds) : QPoint();
  }
  // The objects of the sweep above the sample's charts, as a person places them: a rectangle, a
  // polygon, a text, a group of two rectangles and a locked rectangle.
  void PlaceObjects() {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("rectangle", [&] { DrawWith(kToolRectangle, AtPoints(10, 20), AtPoints(50, 70)); }));
    ASSERT_NO_FATAL_FAILURE(KeepPlaced(
        "polygon", [&] { DrawPolygon({AtPoints(10, 90), AtPoints(18, 140), AtPoints(52, 132), AtPoints(48, 95)}); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("text", [&] { TypeText(AtPoints(30, 165), AtPoints(30, 165), QStringLiteral("Words")); }));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(10, 225), AtPoints(30, 255)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(35, 262), AtPoints(55, 292)));
    ASSERT_NO_FATAL_FAILURE(GroupInBand("group", AtPoints(4, 215), AtPoints(60, 300)));
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("locked", [&] { DrawWith(kToolRectangle, AtPoints(10, 320), AtPoints(50, 370)); }));
    ASSERT_NO_FATAL_FAILURE(Pick("locked"));
    ASSERT_TRUE(Choose(kFormat, 33029)) << "ロック";
    ASSERT_TRUE(WaitFor([&] { return Record(Placed("locked"))->flags & kObjLocked; }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    QImage leaf(60, 40, QImage::Format_RGB32);
    leaf.fill(QColor(0, 160, 0));
    png_ = dir_.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(leaf.save(png_, "PNG"));
  }
  void Pick(const char* name) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const int16_t index = Placed(name);
    ASSERT_TRUE(ClickPage(Grip(name)));
    ASSERT_TRUE(WaitFor([&] { return (Record(index)->flags & kObjSelected) && CountObjects(List(), true) == 1; }))
        << name << " selected";
  }
  void PickColumnChart() {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_GT(ClickChartOfType(kColumnChart), 0) << "the column chart";
  }
  // The column chart's legend, inside the chart's frame.
  QPoint Legend() { return AtPoints(102, 264); }
  QPoint Away() { return AtPoints(760, 580); }
  // Between the placed objects and the charts, within what the window shows.
  QPoint EmptyPage() { return AtPoints(60, 200); }
  // 挿入 › イメージ with the file dialog cancelled.
  void CancelInsertImage() {
    modal_ = [](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; };
    ASSERT_TRUE(Choose(kInsert, kInsertImageCommand));
    modal_ = nullptr;
    ASSERT_FALSE(dialogs_.empty()) << "the file dialog was asked";
  }
  void InsertPicture() {
    const size_t before = DrawingOrder().size();
    ASSERT_TRUE(InsertImageThroughTheMenu(png_));
    ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == before + 1 && PagePainted(); })) << "the picture";
    placed_["picture"] = DrawingOrder().back();
  }

  // ---- What the rules read.

  Facts Read() {
    Facts f;
    f.editing = Editing();
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord* r = Record(i);
      if (!(r->flags & kObjSelected)) continue;
      if (f.selected++ == 0) {
        f.picture = r->kind == kKindImage;
        f.text = true;
        f.reshapable = r->kind == kKindArc || r->kind == kKindRoundRect || r->kind == kKindBezier ||
                       r->kind == kKindPolygon || r->kind == kKindFreehand;
      }
      f.text = f.text && (r->kind == kKindText || r->kind == kKindBulletText);
      f.locked = f.locked || (r->flags & kObjLocked);
      if (r->kind == kKindChart || r->kind == kKindChart3D) {
        f.chart = true;
        f.chartType = Canvas()->GetChartTypeOfChart(r->chartId);
      }
    }
    if (f.selected != 1) f.chart = false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    f.clipboard = data && !data->formats().isEmpty();
    return f;
  }
  Snapshot Take() {
    Settle();
    Snapshot s;
    std::vector<std::pair<Handle, int16_t>> all;
    for (int16_t i : DrawingOrder()) {
      all.push_back({List(), i});
      // A group's members move inside its bounds.
      if (const ObjectRecord* g = Record(i); g->kind == kKindGroup) {
        Handle members = pwbytes::FromSlot<char*>(g->data);
        for (int16_t m : DrawingOrderOf(members)) all.push_back({members, m});
      }
    }
    for (const auto& [list, i] : all) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      s.objects.push_back(std::to_string(r->kind) + " " + std::to_string(r->bounds.top) + "," +
                          std::to_string(r->bounds.left) + "," + std::to_string(r->bounds.bottom) + "," +
                          std::to_string(r->bounds.right) + " " + std::to_string(r->flags) + " " +
                          std::to_string(r->rotation));
    }
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) s.clipboard = data->formats();
    s.editing = Editing();
    if (s.editing) s.edited = Editor()->toPlainText() + QString::number(Editor()->textCursor().selectionStart()) +
                              QString::number(Editor()->textCursor().selectionEnd());
    return s;
  }
  static std::vector<std::string> Unselected(std::vector<std::string> objects) {
    // The flags' selection bit aside: an undo may leave the objects selected or not.
    for (std::string& o : objects) {
      const size_t space = o.find(' ', o.find(' ') + 1);
      const size_t end = o.find(' ', space + 1);
      const uint32_t flags = uint32_t(std::stoul(o.substr(space + 1, end - space - 1)));
      o = o.substr(0, space + 1) + std::to_string(flags & ~kObjSelected) + o.substr(end);
    }
    return objects;
  }

  // ---- The menus.

  // The bar's item of the command as its menu shows it.
  std::optional<bool> BarState(const Command& c) {
    if (c.sub) {
      // A grey submenu greys its items.
      QMenu* menu = OpenMenu(*c.top);
      bool grey = false;
      for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->menu() && a->text().startsWith(*c.sub)) grey = !a->isEnabled();
      CloseMenus();
      if (grey) return false;
    }
    const ItemState s = StateOf(*c.top, c.id, c.sub ? *c.sub : QString());
    if (!s.present) return std::nullopt;
    return s.enabled;
  }
  // The right click at the point; the page's menu read (its submenus opened) and left with Escape.
  std::vector<ItemSeen> RightClickMenu(QPoint at) {
    std::vector<ItemSeen> seen;
    bool read = false;
    // The right-button menu runs for real; what its items would ask is cancelled.
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      return IDCANCEL;
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible() || read) return;
      read = true;
      for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        if (!a->menu()) {
          seen.push_back({CommandOfAction(a), a->isEnabled()});
          continue;
        }
        if (!a->isEnabled()) {
          for (QAction* s : a->menu()->actions())
            if (!s->isSeparator() && !s->menu()) seen.push_back({CommandOfAction(s), false});
          continue;
        }
        if (QMenu* sub = pwtest::OpenSubmenuOf(menu, a->text())) {
          for (QAction* s : sub->actions())
            if (s->isVisible() && !s->isSeparator() && !s->menu()) seen.push_back({CommandOfAction(s), s->isEnabled()});
          QTest::keyClick(sub, Qt::Key_Escape);
          pwtest::WaitUntil([sub] { return !sub->isVisible(); });
        }
      }
      if (!shots_.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots_).filePath(QStringLiteral("menu-%1.png").arg(GetParam())));
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll.start();
    // Through the widget's window, as the platform gives it: the press and release, and the
    // context-menu event the window makes of them.
    QWindow* window = Wnd()->GetWidget()->window()->windowHandle();
    const QPoint inWindow = Wnd()->GetWidget()->mapTo(Wnd()->GetWidget()->window(), at);
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, inWindow);
    WaitFor([&] { return read; });
    WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    Settle();
    poll.stop();
    modal_ = nullptr;
    EXPECT_TRUE(read) << "no page menu";
    return seen;
  }

  // ---- The sweep of one state.

  bool Begin() {
    if (!StartWithSampleFile()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    // Every question is answered No or Cancel: a command's own question is what it did.
    boxAnswer_ = IDCANCEL;
    if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
    return true;
  }
  // A fresh start of the state after an item whose change the undo did not take back.
  void Restart(const SelectionState& state) {
    pwtest::ExitProgram(app_);
    placed_.clear();
    ASSERT_TRUE(Begin());
    ASSERT_NO_FATAL_FAILURE(PlaceObjects());
    ASSERT_NO_FATAL_FAILURE(state.select(*this));
  }
  void Sweep(const SelectionState& state);

  QString png_;
  QString shots_ = qEnvironmentVariable("PW_SELCMD_SHOTS");
};

const std::vector<SelectionState>& States() {
  using T = SelectionCommandsSweep;
  const auto pick = [](const char* name) { return [name](T& t) { t.Pick(name); }; };
  const auto grip = [](const char* name) { return [name](T& t) { return t.Grip(name); }; };
  static const std::vector<SelectionState> states = {
      {"nothing selected", [](T& t) { t.Deselect(); }, [](T& t) { return t.EmptyPage(); }},
      {"the column chart", [](T& t) { t.PickColumnChart(); }, [](T& t) { return t.AtPoints(80, 30); }},
      {"the column chart's legend",
       [](T& t) {
         ASSERT_NO_FATAL_FAILURE(t.PickColumnChart());
         ASSERT_TRUE(t.ClickPage(t.Legend()));
       },
       [](T& t) { return t.Legend(); }},
      {"nothing, after an image insertion cancelled on the chart",
       [](T& t) {
         ASSERT_NO_FATAL_FAILURE(t.PickColumnChart());
         ASSERT_NO_FATAL_FAILURE(t.CancelInsertImage());
       },
       [](T& t) { return t.EmptyPage(); }},
      {"a picture inserted with the chart selected",
       [](T& t) {
         ASSERT_NO_FATAL_FAILURE(t.PickColumnChart());
         ASSERT_NO_FATAL_FAILURE(t.InsertPicture());
       },
       grip("picture")},
      {"one text", pick("text"), grip("text")},
      {"a text being edited",
       [](T& t) {
         // The last item may have left the editor open: a click away ends it first.
         ASSERT_NO_FATAL_FAILURE(t.Tool(kToolSelection));
         for (int i = 0; i < 2 && (t.Editing() || CountObjects(t.List(), true) > 0); ++i) {
           t.ClickPage(t.Away());
           t.WaitFor([&] { return !t.Editing(); });
         }
         ASSERT_NO_FATAL_FAILURE(t.Tool(kToolText));
         ASSERT_TRUE(t.ClickPage(t.Grip("text")));
         ASSERT_TRUE(t.WaitFor([&] { return t.Editing(); })) << "the text is edited";
         // Its words selected by keys, for the editor's own cut and copy.
         QTest::keyClick(t.Editor(), Qt::Key_Home);
         QTest::keyClick(t.Editor(), Qt::Key_End, Qt::ShiftModifier);
         ASSERT_TRUE(t.WaitFor([&] { return t.Editor()->textCursor().hasSelection(); }));
       },
       nullptr, true},
      {"one rectangle", pick("rectangle"), grip("rectangle")},
      {"one polygon", pick("polygon"), grip("polygon")},
      {"two objects",
       [](T& t) {
         ASSERT_NO_FATAL_FAILURE(t.Deselect());
         ASSERT_TRUE(t.DragPage(t.AtPoints(4, 12), t.AtPoints(60, 148)));
         ASSERT_TRUE(t.WaitFor([&] { return CountObjects(t.List(), true) == 2; })) << "the band took two";
       },
       grip("rectangle")},
      {"one rectangle, a rectangle copied",
       [](T& t) {
         ASSERT_NO_FATAL_FAILURE(t.Pick("rectangle"));
         ASSERT_TRUE(t.Choose(kEdit, 57634)) << "コピー";
         ASSERT_TRUE(t.WaitFor([] {
           const QMimeData* data = QGuiApplication::clipboard()->mimeData();
           return data && !data->formats().isEmpty();
         })) << "the clipboard holds the copy";
       },
       grip("rectangle")},
      {"a group", pick("group"), grip("group")},
      {"a locked rectangle", pick("locked"), grip("locked")},
  };
  return states;
}

void SelectionCommandsSweep::Sweep(const SelectionState& state) {
  ASSERT_NO_FATAL_FAILURE(state.select(*this));
  if (!shots_.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots_).filePath(QStringLiteral("state-%1.png").arg(GetParam())));
  const Facts facts = Read();
  const std::string name = state.name;
  // (a) Each item grey as its rule has it.
  std::map<UINT, bool> shown;
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> bar = BarState(c);
    ASSERT_TRUE(bar) << "the item is in its menu";
    shown[c.id] = *bar;
    const std::optional<bool> want = c.rule(facts);
    if (!want || Known(name, c.id)) continue;
    EXPECT_EQ(*bar, *want) << c.name << (*bar ? " enabled" : " grey") << " for " << name;
  }
  // The page's own menu, opened on the selection: each of its items as the rule has it for what
  // is selected when it shows.
  if (state.menuAt) {
    const std::vector<ItemSeen> items = RightClickMenu(state.menuAt(*this));
    const Facts now = Read();
    EXPECT_EQ(now.selected, facts.selected) << "the right click on the selection keeps it";
    int judged = 0;
    for (const ItemSeen& item : items) {
      const Command* c = CommandWithId(item.id);
      if (!c) continue;
      SCOPED_TRACE(std::string("the page menu's ") + c->name);
      const std::optional<bool> want = c->rule(now);
      if (!want || Known(name, c->id)) continue;
      ++judged;
      EXPECT_EQ(item.enabled, *want) << c->name << (item.enabled ? " enabled" : " grey") << " in the page menu for " << name;
    }
    EXPECT_GE(judged, 10) << "the page menu's items";
    ASSERT_NO_FATAL_FAILURE(state.select(*this));
  }
  // (b) Each item not grey acts.
  for (const Command& c : Commands()) {
    if (!shown[c.id]) continue;
    SCOPED_TRACE(c.name);
    const Snapshot before = Take();
    dialogs_.clear();
    boxes_.clear();
    ASSERT_TRUE(Choose(*c.top, c.id, c.sub ? *c.sub : QString())) << "chosen";
    const Snapshot after = Take();
    const bool asked = !dialogs_.empty() || !boxes_.empty();
    const bool changed = !(after == before);
    if (qEnvironmentVariableIsSet("PW_SELCMD_LIST"))
      std::cout << "SELCMD " << name << " | " << c.name << " | " << (asked ? "asked" : changed ? "changed" : "inert") << "\n";
    if (!asked && !changed && !InertWhy(name, c.id) && !Known(name, c.id))
      ADD_FAILURE() << c.name << " is enabled for " << name << " and does nothing";
    if (!changed) continue;
    // Back to the state: the edit undone, or a fresh start.
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->clear();
    if (Editing()) {
      ClickPage(Away());
      WaitFor([&] { return !Editing(); });
    }
    if (!state.freshAfterChange && Unselected(Take().objects) != Unselected(before.objects) &&
        StateOf(kEdit, kUndo).enabled) {
      ASSERT_TRUE(Choose(kEdit, kUndo));
      WaitFor([&] { return PagePainted(); });
    }
    if (state.freshAfterChange || Unselected(Take().objects) != Unselected(before.objects)) {
      ASSERT_NO_FATAL_FAILURE(Restart(state));
    } else {
      ASSERT_NO_FATAL_FAILURE(state.select(*this));
    }
    Settle();
  }
}

TEST_P(SelectionCommandsSweep, EachItemIsGreyAsItsRuleAndActsWhenNot) {
  const SelectionState& state = States().at(size_t(GetParam()));
  SCOPED_TRACE(state.name);
  ASSERT_TRUE(Begin());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  ASSERT_NO_FATAL_FAILURE(Sweep(state));
}

INSTANTIATE_TEST_SUITE_P(States, SelectionCommandsSweep, ::testing::Range(0, int(States().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string n = States().at(size_t(info.param)).name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return std::to_string(info.param) + "_" + n;
                         });

}  // namespace
namespace {

// 書式 › プロパティのコピー on a picture and プロパティの適用 on a rectangle, chosen on the menu bar:
// the rectangle takes the picture's fill and frame patterns.
class ObjectPropertiesItems : public SelectionCommandsSweep {};

TEST_F(ObjectPropertiesItems, CopiedFromAPictureTheyAreGivenToARectangle) {
  ASSERT_TRUE(Begin());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_NO_FATAL_FAILURE(InsertPicture());
  const ObjectRecord picture = *Record(Placed("picture"));
  const ObjectRecord rectangle = *Record(Placed("rectangle"));
  ASSERT_NE(std::memcmp(picture.attributes, rectangle.attributes, 2), 0) << "the two start with other patterns";
  ASSERT_TRUE(Choose(kFormat, 33069)) << "プロパティのコピー";
  ASSERT_NO_FATAL_FAILURE(Pick("rectangle"));
  ASSERT_TRUE(Choose(kFormat, 33070)) << "プロパティの適用";
  EXPECT_TRUE(WaitFor([&] { return std::memcmp(Record(Placed("rectangle"))->attributes, picture.attributes, 2) == 0; }))
      << "the rectangle took the picture's patterns";
  EXPECT_EQ(std::memcmp(Record(Placed("picture"))->attributes, picture.attributes, sizeof picture.attributes), 0)
      << "the picture kept its own";
}

}  // namespace
