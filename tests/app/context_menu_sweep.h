#pragma once
// The right-button menus of the program started as pw7 starts, and the chart's stored bytes a
// chart step is checked against: the fixtures of the sweeps of the menus and of the chart's
// dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QTabWidget>
#include <QPushButton>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <QTreeWidgetItemIterator>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pref_sheet.h"
#include "app/slide_prefs_page.h"
#include "chart/series_fill.h"
#include "chart/legend.h"
#include "core/attribute_blocks.h"
#include "core/commands.h"
#include "core/utilities.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_tab.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/chart_bytes_live.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/window_steps.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/format/palette_bar.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd_input.h"

namespace pwtest {

inline constexpr UINT kCmdUndo = ID_EDIT_UNDO;

// One item of an open menu as a person sees it.
struct ItemSeen {
  UINT command = 0;
  QString text;
  bool enabled = false;
  bool separator = false;
  bool submenu = false;
};
struct MenuSeen {
  bool opened = false;
  std::vector<ItemSeen> items;
  std::vector<MenuSeen> subs;  // the submenus, in their order
  bool after = false;          // another menu opened once this one closed
  const ItemSeen* Find(UINT command) const {
    for (const ItemSeen& i : items)
      if (!i.separator && !i.submenu && i.command == command) return &i;
    for (const MenuSeen& sub : subs)
      if (const ItemSeen* i = sub.Find(command)) return i;
    return nullptr;
  }
};

inline UINT CommandOfAction(const QAction* a) {
  if (!a) return 0;
  if (const UINT c = PWContextMenu::CommandOf(a)) return c;
  if (const UINT c = pwmfc::CommandId(a)) return c;
  return a->data().toUInt();
}

inline MenuSeen Read(QMenu* menu) {
  MenuSeen seen;
  seen.opened = true;
  for (QAction* a : menu->actions()) {
    if (!a->isVisible()) continue;
    ItemSeen i;
    i.separator = a->isSeparator();
    i.submenu = a->menu() != nullptr;
    i.text = a->text();
    i.enabled = a->isEnabled();
    i.command = i.separator || i.submenu ? 0 : CommandOfAction(a);
    seen.items.push_back(i);
    if (a->menu()) seen.subs.push_back(Read(a->menu()));
  }
  return seen;
}

// What is wrong with the menu's look: an empty item, English, a separator at an end or doubled.
inline std::string LookFaults(const MenuSeen& m, const QStringList& names = {}) {
  std::string out;
  static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
  static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
  for (size_t i = 0; i < m.items.size(); ++i) {
    const ItemSeen& it = m.items[i];
    if (it.separator) {
      if (i == 0 || i + 1 == m.items.size()) out += "a separator at an end; ";
      else if (m.items[i - 1].separator) out += "a doubled separator; ";
      continue;
    }
    QString text = it.text.section(u'\t', 0, 0);
    text.remove(mnemonic);
    // A name the item shows (a document's, a sheet's) is the user's, in any script.
    for (const QString& name : names) text.remove(name);
    if (text.trimmed().isEmpty()) out += "an empty item " + std::to_string(it.command) + "; ";
    else if (text.contains(english)) out += "English: " + it.text.toStdString() + "; ";
  }
  if (m.opened && m.items.empty()) out += "no items; ";
  for (const MenuSeen& sub : m.subs) {
    MenuSeen opened = sub;
    opened.opened = true;
    out += LookFaults(opened);
  }
  return out;
}

// The command items of the main menu bar as its menus show them now (each opened with a click).
struct Twin {
  QString top;
  bool enabled;
  QString sub;  // the submenu of top that holds it, or empty
};

class ContextMenuSweep : public StartedProgramMenus {
 public:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    RunMenusForReal();
  }
  // The context menus run for real; every dialog an item asks for is noted and cancelled.
  void RunMenusForReal() {
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      return IDCANCEL;
    };
  }
  void TearDown() override {
    CloseMenus();
    StartedProgramMenus::TearDown();
  }

  // The right click at the point of the widget; once a pop-up menu shows, its items are read and
  // act runs on it. Returns when no pop-up is left.
  MenuSeen RightClick(QWidget* widget, QPoint at, const std::function<void(QMenu*)>& act,
                      int waitMs = pwtest::kLiveDeadlineMs) {
    MenuSeen seen;
    bool acted = false;
    QPointer<QMenu> first;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) return;
      if (acted) {
        // A menu the same click opened after the first closed, or the item's own submenu.
        if (menu != first && (!first || !first->isVisible()) && menu->parent() != first) {
          seen.after = true;
          QTest::keyClick(menu, Qt::Key_Escape);
        }
        return;
      }
      acted = true;
      first = menu;
      seen = Read(menu);
      if (qEnvironmentVariableIsSet("PW_CTXMENU_DUMP"))
        for (const ItemSeen& i : seen.items)
          std::cout << "  [" << i.command << (i.enabled ? "" : " grey") << "] " << i.text.toStdString() << "\n";
      // Each submenu as a person sees it: opened, so that its items are brought up to date.
      int k = 0;
      for (QAction* a : readSubmenus_ ? menu->actions() : QList<QAction*>()) {
        if (!a->isVisible() || !a->menu()) continue;
        const int at = k++;
        if (!a->isEnabled()) continue;
        if (QMenu* sub = pwtest::OpenSubmenuOf(menu, a->text())) {
          seen.subs[size_t(at)] = Read(sub);
          QTest::keyClick(sub, Qt::Key_Escape);
          pwtest::WaitUntil([sub] { return !sub->isVisible(); });
        }
      }
      Shoot(menu);
      act(menu);
    });
    poll.start();
    // Through the widget's window, as the platform gives it: the press and release, and the
    // context-menu event the window makes of them.
    QWindow* window = widget->window()->windowHandle();
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, inWindow);
    WaitFor([&] { return acted; }, waitMs);
    WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    Settle();
    poll.stop();
    EXPECT_FALSE(seen.after) << "a second menu opened after the first closed";
    return seen;
  }
  static void Escape(QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }
  static void ClickElsewhere(QMenu* menu) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-30, -30));
  }
  // The item of the command clicked with the mouse.
  static std::function<void(QMenu*)> Choosing(UINT command) {
    return [command](QMenu* menu) {
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu() && CommandOfAction(a) == command) {
          QTest::mouseMove(menu, menu->actionGeometry(a).center());
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
          return;
        }
      ADD_FAILURE() << "no item " << command;
      QTest::keyClick(menu, Qt::Key_Escape);
    };
  }
  // The item of the command in the submenu clicked with the mouse, the submenu opened as the mouse
  // opens it.
  static std::function<void(QMenu*)> ChoosingIn(const QString& sub, UINT command) {
    return [sub, command](QMenu* menu) {
      if (QMenu* inner = pwtest::OpenSubmenuOf(menu, sub)) {
        Choosing(command)(inner);
        return;
      }
      ADD_FAILURE() << "no submenu " << sub.toStdString();
      QTest::keyClick(menu, Qt::Key_Escape);
    };
  }
  // A screenshot of the open menu, kept when PW_CTXMENU_SHOTS names a folder.
  void Shoot(QMenu*) {
    const QByteArray folder = qgetenv("PW_CTXMENU_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(200);  // for a person's look only; no check reads the state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("menu-%1.png").arg(++shots_)));
  }

  std::map<UINT, Twin> Twins() {
    std::map<UINT, Twin> twins;
    QMenuBar* bar = app_->GetMainMenuBar();
    QStringList titles;
    for (QAction* top : bar->actions())
      if (top->menu() && top->isVisible()) titles << top->text();
    for (const QString& title : titles) {
      QMenu* menu = OpenMenu(title);
      if (!menu) continue;
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu())
          if (const UINT c = pwmfc::CommandId(a); c && !twins.count(c)) twins[c] = {title, a->isEnabled(), QString()};
      CloseMenus();
    }
    return twins;
  }
  // The twins of the items of the context menu's submenus: the items of the main menu's submenus
  // of the same titles, each opened.
  void AddSubmenuTwins(const MenuSeen& m, std::map<UINT, Twin>* twins) {
    QStringList wanted;
    for (const ItemSeen& i : m.items)
      if (i.submenu && i.enabled) wanted << i.text;
    if (wanted.isEmpty()) return;
    QStringList tops;
    for (QAction* top : app_->GetMainMenuBar()->actions())
      if (top->menu() && top->isVisible()) tops << top->text();
    for (const QString& top : tops) {
      QMenu* menu = OpenMenu(top);
      QStringList here;
      for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->menu() && a->isEnabled() && wanted.contains(a->text())) here << a->text();
      for (const QString& title : here)
        if (QMenu* sub = OpenSubmenu(menu, title))
          for (QAction* a : sub->actions())
            if (!a->isSeparator() && !a->menu())
              if (const UINT c = pwmfc::CommandId(a); c && !twins->count(c)) (*twins)[c] = {top, a->isEnabled(), title};
      CloseMenus();
    }
  }
  // Each command item that has a twin in the main menu is grey exactly where the twin is.
  std::string StateFaults(const MenuSeen& m, const std::map<UINT, Twin>& twins, const std::set<UINT>& own = {}) {
    std::string out;
    for (const ItemSeen& i : m.items) {
      if (i.separator || i.submenu || own.count(i.command)) continue;
      const auto twin = twins.find(i.command);
      if (twin == twins.end()) continue;
      if (twin->second.enabled != i.enabled)
        out += i.text.toStdString() + (i.enabled ? " enabled" : " grey") + " where " + twin->second.top.toStdString() +
               (twin->second.sub.isEmpty() ? "" : " › " + twin->second.sub.toStdString()) +
               (twin->second.enabled ? " enables it; " : " greys it; ");
    }
    for (const MenuSeen& sub : m.subs) out += StateFaults(sub, twins, own);
    return out;
  }

  // ---- The page.

  int CountObjects() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) ++n;
    return n;
  }
  void DrawWith(int tool, QPoint from, QPoint to) {
    ASSERT_TRUE(ChooseTool(tool)) << tool;
    const int before = CountObjects();
    ASSERT_TRUE(DragPage(from, to));
    ASSERT_TRUE(WaitFor([&] { return CountObjects() == before + 1 && PagePainted(); })) << "tool " << tool;
    ASSERT_TRUE(ChooseTool(kToolSelection));
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  void TypeText(QPoint from, QPoint to, const QString& text) {
    ASSERT_TRUE(ChooseTool(kToolText));
    if (from == to) ASSERT_TRUE(ClickPage(from));
    else ASSERT_TRUE(DragPage(from, to));
    ASSERT_TRUE(WaitFor([&] { return Editing(); })) << "the text editor opened";
    QTest::keyClicks(Editor(), text);
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(text); }));
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(Away()));
    ASSERT_TRUE(WaitFor([&] { return !Editing() && PagePainted(); }));
  }
  // Inside the column chart's frame, away from where the picture lands.
  QPoint ChartPoint() { return AtPoints(80, 30); }
  // Far down the page, where nothing lies: a click there takes the selection away.
  QPoint Away() { return AtPoints(760, 580); }
  // Between the placed objects above the charts, within what the window shows.
  QPoint EmptyPage() { return AtPoints(30, 215); }
  std::set<int16_t> Indexes() {
    std::set<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) out.insert(i);
    return out;
  }
  // The bounds of the object placed since the indexes before were taken.
  void KeepNewest(const char* name, const std::set<int16_t>& before) {
    for (int16_t i : Indexes())
      if (!before.count(i)) placed_[name] = ObjectRecordAt(List(), i)->bounds;
    ASSERT_TRUE(placed_.count(name)) << name << " placed";
  }
  // The page's objects a person places in the free strip above the sample's charts: a rectangle,
  // a line, a text and a text box, and a group of two rectangles.
  void PlaceObjects() {
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    std::set<int16_t> before = Indexes();
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(8, 10), AtPoints(50, 40)));
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a rectangle", before));
    before = Indexes();
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolLine, AtPoints(8, 50), AtPoints(50, 80)));
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a line", before));
    before = Indexes();
    ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(25, 240), AtPoints(25, 240), QStringLiteral("Text")));
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a text", before));
    before = Indexes();
    ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(8, 90), AtPoints(55, 130), QStringLiteral("Boxed")));
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a text box", before));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(8, 140), AtPoints(28, 165)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(34, 170), AtPoints(55, 195)));
    // The two small rectangles taken by a drag of the selection tool, grouped.
    before = Indexes();
    ASSERT_TRUE(DragPage(AtPoints(3, 136), AtPoints(62, 201)));
    ASSERT_TRUE(Choose(QStringLiteral("書式"), 32975)) << "グループ化";
    ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a group", before));
    ASSERT_TRUE(ClickPage(Away()));
    // A picture inserted from a PNG file lands in the middle of the view, over the charts.
    QImage leaf(60, 40, QImage::Format_RGB32);
    leaf.fill(QColor(0, 160, 0));
    const QString png = dir_.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(leaf.save(png, "PNG"));
    before = Indexes();
    ASSERT_TRUE(InsertImageThroughTheMenu(png));
    RunMenusForReal();  // the file dialog's work took the hook's answers over
    ASSERT_TRUE(WaitFor([&] { return Indexes().size() == before.size() + 1 && PagePainted(); })) << "the picture";
    ASSERT_NO_FATAL_FAILURE(KeepNewest("a picture", before));
    ASSERT_TRUE(ClickPage(Away()));
  }
  // A point on the placed object's outline: the middle of its top edge, or for a line its middle.
  QPoint OnPlaced(const char* name, bool middle = false) {
    const LRect b = placed_.at(name);
    return At(LPoint{middle ? (b.top + b.bottom) / 2 : b.top, middle ? (b.left + b.right) / 2 : (3 * b.left + b.right) / 4});
  }
  int SelectedCount() {
    int n = 0;
    for (int16_t i : Indexes())
      if (ObjectRecordAt(List(), i)->flags & kObjSelected) ++n;
    return n;
  }
  std::map<std::string, LRect> placed_;

  // The first chart's part of the element id, flat or 3D, by its bounds' middle; nullopt when it
  // has none.
  std::optional<QPoint> ChartPart(int16_t elementId, int16_t sub, int16_t subsub) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || (r->kind != kKindChart && r->kind != kKindChart3D)) continue;
      Handle parts = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* ph = ObjectListHeaderOf(parts);
      for (int16_t j = 0; ph && j < ph->capacity; ++j)
        if (const ObjectRecord* p = ObjectRecordAt(parts, j); p && p->kind != kKindFreeSlot && p->elementId == elementId &&
                                                               p->chartId == sub && p->chartPart == subsub)
          return At(LPoint{(p->bounds.top + p->bounds.bottom) / 2, (p->bounds.left + p->bounds.right) / 2});
      return std::nullopt;
    }
    return std::nullopt;
  }
  int16_t FirstChartId() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && (r->kind == kKindChart || r->kind == kKindChart3D))
        return r->chartId;
    return 0;
  }

  // What a command did that a person sees: the dialogs and boxes it asked for, the page's pixels.
  struct Effect {
    std::vector<std::string> dialogs;
    std::vector<std::string> boxes;
    QImage page;
  };
  template <class Run>
  Effect Doing(Run&& run) {
    dialogs_.clear();
    boxes_.clear();
    run();
    Settle();
    Effect e;
    for (const std::string& d : dialogs_)
      if (d != "PWContextMenu") e.dialogs.push_back(d);
    e.boxes = boxes_;
    e.page = PageAreaImage();
    return e;
  }

  int shots_ = 0;
  bool readSubmenus_ = true;
};

// 書式 › プロパティのコピー on a series' bar and プロパティの適用 on the column chart's legend: one
// 元に戻す gives the chart's parts back as they were, records and pixels, and やり直し applies it again.
class ChartPartProperties : public ContextMenuSweep {
 public:
  // Each part of the first chart by its element, series and point: its attribute block.
  std::map<std::tuple<int16_t, int16_t, int16_t>, std::string> Parts() {
    std::map<std::tuple<int16_t, int16_t, int16_t>, std::string> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || (r->kind != kKindChart && r->kind != kKindChart3D)) continue;
      Handle parts = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* ph = ObjectListHeaderOf(parts);
      for (int16_t j = 0; ph && j < ph->capacity; ++j)
        if (const ObjectRecord* p = ObjectRecordAt(parts, j); p && p->kind != kKindFreeSlot) {
          std::string block(reinterpret_cast<const char*>(p->attributes), sizeof p->attributes);
          // A chart text names the chart's list, which a rebuild may have put in another block.
          if (pwbytes::GetU32LE(p->attributes + offsetof(TextStyle, owner)) == pwbytes::ToSlot(parts))
            block.replace(offsetof(TextStyle, owner), 4, "list");
          out[{p->elementId, p->chartId, p->chartPart}] = block;
        }
      break;
    }
    return out;
  }
  using PartMap = std::map<std::tuple<int16_t, int16_t, int16_t>, std::string>;
  // The parts whose blocks differ, by element, series and point, with the bytes that differ.
  static std::string Differ(const PartMap& a, const PartMap& b) {
    std::string out;
    for (const auto& [key, block] : a) {
      const auto other = b.find(key);
      std::string bytes;
      if (other == b.end()) bytes = " gone";
      else
        for (size_t i = 0; i < block.size(); ++i)
          if (block[i] != other->second[i])
            bytes += " " + std::to_string(i) + ":" + std::to_string(uint8_t(other->second[i])) + ">" +
                     std::to_string(uint8_t(block[i]));
      if (!bytes.empty())
        out += "(" + std::to_string(std::get<0>(key)) + "," + std::to_string(std::get<1>(key)) + "," +
               std::to_string(std::get<2>(key)) + ")" + bytes + "; ";
    }
    for (const auto& [key, block] : b)
      if (!a.count(key)) out += "(" + std::to_string(std::get<0>(key)) + ") new; ";
    return out;
  }
};

// A format step on a chart's part and its undo, as stored bytes: the chart's record, each slot
// of its parts with what the parts' handles hold, and its settings store. The sample's column
// chart was drawn by another run, under other preferences than this one's: an undo that rebuilt
// it from its settings would give other fills and faces back.
class ChartFormatUndo : public ChartPartProperties {
 public:
  struct Part {
    const char* name;
    int16_t elementId, series, point;
  };
  using ChartBytes = pwtest::ChartBytes;
  static std::string RecordBytes(const ObjectRecord& record, Handle owner) { return pwtest::RecordBytes(record, owner); }
  // The first chart's, or the chart's of the id.
  ChartBytes Bytes(int16_t chartId = 0) { return pwtest::ChartBytesOf(Port(), List(), chartId); }
  static std::string Differ(const ChartBytes& was, const ChartBytes& is) { return pwtest::ChartBytesDiffer(was, is); }
  // The part picked on the picked chart, as a person picks it.
  void Pick(const Part& part) {
    const std::optional<QPoint> at = ChartPart(part.elementId, part.series, part.point);
    ASSERT_TRUE(at) << part.name << " is on the sample's column chart";
    ASSERT_TRUE(ClickPage(Away()));
    ASSERT_TRUE(ClickPage(ChartPoint()));
    ASSERT_TRUE(ClickPage(*at));
    ASSERT_GT(Canvas()->GetCurrentChartId(), 0) << part.name << " is the chart's current part";
  }
  // The format sheet the command opens on the picked part: the first list of its first page
  // stepped on with the arrow key, as a person steps it, and OK. False when no sheet came or it
  // had no list.
  bool FormatWithSheet(UINT command) {
    bool done = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CObjEditSheet") || done) return IDCANCEL;
      auto* sheet = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QTimer::singleShot(0, Main()->Window(), [&, sheet] {
        QWidget* dialog = sheet->GetSafeWidget();
        auto* tabs = dialog ? dialog->findChild<QTabWidget*>() : nullptr;
        QComboBox* list = nullptr;
        for (QComboBox* c : tabs ? tabs->currentWidget()->findChildren<QComboBox*>() : QList<QComboBox*>())
          if (!list && c->isVisibleTo(dialog) && c->isEnabled() && c->count() > 1) list = c;
        QAbstractButton* ok = qobject_cast<QAbstractButton*>(sheet->GetDlgItem(IDOK));
        for (QPushButton* b : dialog ? dialog->findChildren<QPushButton*>() : QList<QPushButton*>())
          if (!ok && b->isVisibleTo(dialog) && b->text().startsWith(QStringLiteral("OK"))) ok = b;
        if (list && ok) {
          list->setFocus();
          QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
          Settle();
          done = true;
          QTest::mouseClick(ok, Qt::LeftButton);
        } else if (auto* d = qobject_cast<QDialog*>(dialog)) {
          d->done(QDialog::Rejected);
        }
      });
      return std::nullopt;
    };
    const bool chosen = Choose(QStringLiteral("書式"), command);
    WaitFor([] { return !QApplication::activeModalWidget(); });
    Settle();
    RunMenusForReal();
    return chosen && done;
  }
};

}  // namespace pwtest
