// The menus worked by the keyboard alone in the program started as pw7 starts, from the page
// window and from the data window: Alt and a menu's letter opens it, an item's letter in an open
// menu reaches the item (a window it opens closes with Escape, and the program then takes keys),
// the letters of one menu are all different, and each key a menu item shows does what the item
// does in that window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWhatsThis>

#include "app/child_frame.h"
#include "app/shell_launcher.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/menu_shortcuts.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/window_steps.h"
#include "ui/format/popup_loop.h"

namespace {

// The letter a menu text marks with '&' (upper case), or none.
QChar Mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}
QString Plain(QString text) {
  text = text.section(u'\t', 0, 0);
  text.remove(u'&');
  return text.trimmed();
}
bool OpensAWindow(const QString& text) { return Plain(text).endsWith(QStringLiteral("...")); }
// The items whose text ends in "..." although they open no window: the transposition asks nothing.
bool OpensNoWindowAnyway(UINT id) { return id == 33021; }
Qt::Key KeyOf(QChar letter) { return Qt::Key(letter.toUpper().unicode()); }

// The items a person does not choose in the sweep, and why.
const std::map<UINT, const char*>& Skipped() {
  static const std::map<UINT, const char*> skipped = {
      {57665, "ends the program"},
      {57602, "closes the document the sweep works in"},
      {57607, "prints"},
      {57609, "the print preview takes the frame over"},
      {57616, "opens the document again"},
  };
  return skipped;
}

enum class Where { Page, Data };

struct Finding {
  std::string where, what;
};

class KeyboardSweepLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    oldLauncher_ = SetShellLauncher([this](const QString& target) {
      launched_.push_back(target);
      return kShellSuccess;
    });
    // The file dialogs would walk real folders and a print would print: they are answered, as
    // reached; every other window runs for real.
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      dialogs_.push_back(r.name.toStdString());
      if (r.name == QLatin1String("CFileDialog") || r.name.contains(QLatin1String("Print"))) return IDCANCEL;
      return std::nullopt;
    };
  }
  void TearDown() override {
    steps_.Clear();
    modal_ = nullptr;
    SetShellLauncher(oldLauncher_);
    StartedProgramMenus::TearDown();
  }

  // ---- Where the keys go.

  // The page window, active and with the focus.
  QWidget* PageKeys() {
    QWidget* w = Wnd()->GetWidget();
    pwtest::ActivateWindowOf(w);
    w->setFocus();
    Settle();
    return w;
  }
  PWGridCtl* Grid() {
    DataWind* data = child_ ? child_->GetDataWindow() : nullptr;
    PWGridCtl* g = data ? data->GetGridCtl() : nullptr;
    return g && g->m_CUGGrid && g->m_CUGGrid->GetWidget() && g->m_CUGGrid->GetWidget()->isVisible() ? g : nullptr;
  }
  // The data window shown and made active with a click on the cell.
  QWidget* DataKeys(int col = 3, int32_t row = 3) {
    child_->ShowDataWindow(TRUE);
    pwtest::PumpUntil([&] { return Grid() != nullptr; });
    if (!Grid()) return nullptr;
    QWidget* area = Grid()->m_CUGGrid->GetWidget();
    ClickCell(col, row);
    pwtest::PumpUntil([area] { return area->window()->isActiveWindow(); });
    Settle();
    return area;
  }
  void ClickCell(int col, int32_t row) {
    RECT cell{};
    Grid()->GetCellRect(col, row, &cell);
    QTest::mouseClick(Grid()->m_CUGGrid->GetWidget(), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    pwtest::PumpUntil([&] { return Grid()->GetCurrentCol() == col && Grid()->GetCurrentRow() == row; });
    Settle();
  }
  // Where keys go in the window: the data window keeps its current cell once it was clicked.
  QWidget* Keys(Where where) {
    if (where == Where::Page) return PageKeys();
    if (!Grid()) return DataKeys();
    QWidget* area = Grid()->m_CUGGrid->GetWidget();
    pwtest::ActivateWindowOf(area);
    area->setFocus();
    Settle();
    return area;
  }
  // Where keys go now: the focused widget of the active window.
  static QWidget* Focused(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    return f && window && f->window() == window->window() ? f : window;
  }

  // ---- The menus.

  QMenuBar* Bar() { return app_->GetMainMenuBar(); }
  // Alt and the letter typed into keys; the menu then open, or nil.
  QMenu* OpenByAlt(QWidget* keys, QChar letter) {
    for (QAction* top : Bar()->actions())
      if (top->menu() && Mnemonic(top->text()) == letter) {
        QTest::keyClick(keys, KeyOf(letter), Qt::AltModifier);
        QMenu* menu = top->menu();
        return pwtest::PumpUntil([menu] { return menu->isVisible(); }) ? menu : nullptr;
      }
    return nullptr;
  }
  // The path of letters typed from keys: Alt and the first, then the others into the menus;
  // the last menu opened, or nil.
  QMenu* OpenPath(QWidget* keys, const QString& letters) {
    QMenu* menu = OpenByAlt(keys, letters[0]);
    for (int i = 1; i < letters.size() && menu; ++i) {
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (a->menu() && Mnemonic(a->text()) == letters[i]) item = a;
      // A grey submenu does not open.
      if (!item || !item->isEnabled()) return nullptr;
      QTest::keyClick(menu, KeyOf(letters[i]));
      QMenu* sub = item->menu();
      menu = pwtest::PumpUntil([sub] { return sub->isVisible(); }) ? sub : nullptr;
    }
    return menu;
  }

  // ---- The windows a key opens.

  static QWidget* ShownModal() {
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible() ? m : nullptr;
  }
  std::set<QWidget*> ShownWindows() const {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<QMenu*>(w)) out.insert(w);
    return out;
  }
  struct Opened {
    bool opened = false;
    std::string name;      // the dialog's own name, or the window's class and title
    std::string fault;     // Escape did not close it, or what was left after
  };
  // What press opened: a window with a loop of its own is closed with Escape from inside it; a
  // window without one with Escape once press is back; a dialog the hook answered counts as
  // opened. Afterwards no loop, pop-up or held dispatch is left and a key reaches the focus.
  Opened PressAndEscape(const std::function<void()>& press) {
    Opened out;
    const size_t asked = dialogs_.size();
    const std::set<QWidget*> before = ShownWindows();
    QPointer<QWidget> closing;
    bool escaped = false;
    steps_.Then([] { return (ShownModal() && ShownModal()->isActiveWindow()) || pwpalette::PopupLoop::Depth() > 0; }, [&] {
      out.opened = true;
      closing = ShownModal();
      if (closing) out.name = std::string(closing->metaObject()->className()) + " " + closing->windowTitle().toStdString();
      QTest::keyClick(Focused(closing), Qt::Key_Escape);
      escaped = true;
      // A window Escape leaves open is closed here, or the press would never return.
      QElapsedTimer since;
      since.start();
      steps_.Then([closing, since] { return !closing || !closing->isVisible() || since.elapsed() > 10000; }, [&] {
        if (!closing || !closing->isVisible()) return;
        out.fault = "Escape left it open";
        if (auto* d = qobject_cast<QDialog*>(closing.data())) d->reject();
        else closing->close();
      });
    });
    press();
    const auto added = [&] {
      std::vector<QPointer<QWidget>> out;
      for (QWidget* w : ShownWindows())
        if (!before.count(w)) out.push_back(w);
      return out;
    };
    pwtest::PumpUntil([&] { return escaped || dialogs_.size() != asked || !added().empty(); });
    if (escaped) pwtest::PumpUntil([&] { return steps_.Done() && (!closing || !closing->isVisible()); });
    steps_.Clear();
    Settle();
    if (closing && closing->isVisible()) {
      out.fault = "Escape left it open";
      if (auto* d = qobject_cast<QDialog*>(closing.data())) d->reject();
      Settle();
    }
    if (!out.opened && dialogs_.size() != asked) {
      out.opened = true;
      out.name = dialogs_.back() + " (answered)";
    }
    // A window without a loop of its own; a dialog first, before a window it showed beside it.
    std::vector<QPointer<QWidget>> shown = added();
    std::stable_partition(shown.begin(), shown.end(), [](const QPointer<QWidget>& w) { return qobject_cast<QDialog*>(w.data()); });
    if (!out.opened)
      for (const QPointer<QWidget>& w : shown) {
        if (!w || !w->isVisible() || out.opened) continue;
        out.opened = true;
        out.name = std::string(w->metaObject()->className()) + " " + w->windowTitle().toStdString();
        QTest::keyClick(Focused(w), Qt::Key_Escape);
        Settle();
        if (w && w->isVisible()) {
          out.fault = "Escape left it open";
          w->close();
          Settle();
        }
      }
    if (dialogs_.size() > asked && out.name.find(dialogs_[asked]) == std::string::npos)
      out.name = dialogs_[asked] + " " + out.name;
    CloseMenus();
    if (const std::string left = pwtest::LeftOver(); !left.empty()) out.fault += (out.fault.empty() ? "" : "; ") + left;
    return out;
  }

  // ---- The sweep of the letters.

  // Every menu of the bar opened with Alt and its letter from keys, and within it (and its
  // submenus, opened by their letters) each enabled item's letter typed: a window item's window
  // opens and closes with Escape, a ticked item changes its tick (and is typed again to put it
  // back); the others' letters are only checked for being their menu's own. Items without a
  // letter are reported, and the letters each menu shows twice are faults.
  void SweepLetters(Where where, const std::set<UINT>& alsoSkipped, std::vector<Finding>& faults,
                    std::vector<std::string>& noLetter) {
    QWidget* keys = Keys(where);
    ASSERT_NE(keys, nullptr);
    std::map<QChar, QString> tops;
    for (QAction* top : Bar()->actions()) {
      if (!top->menu()) continue;
      const QChar letter = Mnemonic(top->text());
      const QString title = Plain(top->text());
      if (letter.isNull()) faults.push_back({"the bar", "no letter: " + title.toStdString()});
      else if (tops.count(letter)) faults.push_back({"the bar", "letter twice: " + tops[letter].toStdString() + ", " + title.toStdString()});
      else tops[letter] = title;
    }
    for (const auto& [letter, title] : tops) {
      SCOPED_TRACE(title.toStdString());
      keys = Keys(where);
      QMenu* menu = OpenByAlt(keys, letter);
      if (!menu) {
        faults.push_back({title.toStdString(), "Alt+" + QString(letter).toStdString() + " opened no menu"});
        CloseMenus();
        continue;
      }
      EXPECT_EQ(QApplication::activePopupWidget(), menu);
      CloseMenus();
      SweepMenu(where, QString(letter), title, alsoSkipped, faults, noLetter);
    }
  }
  void SweepMenu(Where where, const QString& path, const QString& name, const std::set<UINT>& alsoSkipped,
                 std::vector<Finding>& faults, std::vector<std::string>& noLetter) {
    struct Row {
      QChar letter;
      QString text;
      UINT id;
      bool enabled, checkable, checked, submenu;
    };
    std::vector<Row> rows;
    {
      QMenu* menu = OpenPath(Keys(where), path);
      if (!menu) {
        faults.push_back({name.toStdString(), "its letters did not open it"});
        CloseMenus();
        return;
      }
      std::map<QChar, QString> seen;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QChar letter = Mnemonic(a->text());
        // The window list's numbers.
        if (!a->menu() && pwmfc::CommandId(a) == 0) continue;
        if (letter.isNull()) {
          noLetter.push_back((name + u'›' + Plain(a->text())).toStdString());
          continue;
        }
        if (seen.count(letter))
          faults.push_back({name.toStdString(), "letter " + QString(letter).toStdString() + " twice: " +
                                                    seen[letter].toStdString() + ", " + Plain(a->text()).toStdString()});
        seen[letter] = Plain(a->text());
        rows.push_back({letter, Plain(a->text()), pwmfc::CommandId(a), a->isEnabled(), a->isCheckable(), a->isChecked(),
                        a->menu() != nullptr});
      }
      CloseMenus();
    }
    for (const Row& row : rows) {
      if (!row.enabled) continue;
      const std::string what = (name + u'›' + row.text).toStdString();
      SCOPED_TRACE(what);
      if (row.submenu) {
        SweepMenu(where, path + row.letter, name + u'›' + row.text, alsoSkipped, faults, noLetter);
        continue;
      }
      if (Skipped().count(row.id) || alsoSkipped.count(row.id)) {
        std::printf("[keys] %s: left alone, %s\n", what.c_str(),
                    Skipped().count(row.id) ? Skipped().at(row.id) : "it would take the keys' window away");
        continue;
      }
      const auto typeLetter = [&] {
        QMenu* menu = OpenPath(Keys(where), path);
        if (!menu) return false;
        QTest::keyClick(menu, KeyOf(row.letter));
        return true;
      };
      if (OpensAWindow(row.text) && !OpensNoWindowAnyway(row.id)) {
        bool typed = false;
        const Opened o = PressAndEscape([&] { typed = typeLetter(); });
        ++reached_;
        if (!typed) faults.push_back({what, "its menu did not open by its letters"});
        else if (!o.opened) faults.push_back({what, "its letter opened no window"});
        else if (!o.fault.empty()) faults.push_back({what, o.fault + " (" + o.name + ")"});
        std::printf("[keys] %s: %s\n", what.c_str(), o.name.c_str());
      } else if (row.checkable) {
        // One of a pair that ticks the one chosen; any other ticked item turns over.
        const bool ofAPair = row.id == 33022 || row.id == 33023;
        const bool before = StateOfPath(where, path, row.id);
        QAction* action = pwmfc::CommandAction(row.id);
        QSignalSpy spy(action, &QAction::triggered);
        ASSERT_TRUE(typeLetter());
        Settle();
        CloseMenus();
        ++reached_;
        if (spy.count() != 1) faults.push_back({what, "its letter did not choose it"});
        const bool after = StateOfPath(where, path, row.id);
        if (ofAPair ? !after : after == before) faults.push_back({what, "its tick did not change"});
        if (!ofAPair && typeLetter()) Settle();  // put back
        CloseMenus();
      }
    }
  }
  // Whether the item of the command under the menu the letters open is ticked.
  bool StateOfPath(Where where, const QString& path, UINT id) {
    QMenu* menu = OpenPath(Keys(where), path);
    QAction* item = ItemOf(menu, id);
    const bool checked = item && item->isChecked();
    CloseMenus();
    return checked;
  }

  // ---- The page.

  int Objects() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) ++n;
    return n;
  }
  int Selected() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot && (r->flags & kObjSelected)) ++n;
    return n;
  }

  // ---- The keys the menus show.

  // The letters that open the menu holding each command, found by opening every menu and
  // submenu by its letters.
  std::map<UINT, QString> PathsOfCommands(Where where) {
    std::map<UINT, QString> paths;
    // A grey submenu's items are grey with it: they keep its path, which opens nothing.
    std::function<void(QMenu*, const QString&)> note = [&](QMenu* menu, const QString& path) {
      for (QAction* a : menu->actions())
        if (a->menu()) note(a->menu(), path + Mnemonic(a->text()));
        else if (const UINT id = pwmfc::CommandId(a); id && !paths.count(id)) paths[id] = path;
    };
    std::function<void(const QString&)> walk = [&](const QString& path) {
      QMenu* menu = OpenPath(Keys(where), path);
      if (!menu) {
        CloseMenus();
        return;
      }
      std::vector<QChar> subs;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
          if (Mnemonic(a->text()).isNull()) continue;
          if (a->isEnabled()) subs.push_back(Mnemonic(a->text()));
          else note(a->menu(), path + Mnemonic(a->text()));
        } else if (const UINT id = pwmfc::CommandId(a); id && !paths.count(id)) {
          paths[id] = path;
        }
      }
      CloseMenus();
      for (QChar sub : subs) walk(path + sub);
    };
    for (QAction* top : Bar()->actions())
      if (top->menu() && !Mnemonic(top->text()).isNull()) walk(QString(Mnemonic(top->text())));
    return paths;
  }
  struct ItemSeen {
    bool found = false;
    bool enabled = false;
    QString text;
  };
  // The command's item as its menu shows it now, opened by the letters.
  ItemSeen ItemNow(Where where, const std::map<UINT, QString>& paths, UINT id) {
    ItemSeen out;
    const auto at = paths.find(id);
    if (at == paths.end()) return out;
    QMenu* menu = OpenPath(Keys(where), at->second);
    if (QAction* item = ItemOf(menu, id)) out = {true, item->isEnabled(), item->text()};
    else if (!menu) out.found = true;  // its submenu is grey, and so is the item
    CloseMenus();
    return out;
  }
  // Every key the window's menus show, with its command.
  std::map<QString, UINT> KeysShown(Where where, const std::map<UINT, QString>& paths) {
    std::map<QString, UINT> keys;
    for (const auto& [id, path] : paths) {
      QMenu* menu = OpenPath(Keys(where), path);
      if (QAction* item = ItemOf(menu, id))
        if (const QKeySequence key = pwmfc::MenuTextKey(item->text()); !key.isEmpty())
          keys[key.toString(QKeySequence::PortableText)] = id;
      CloseMenus();
    }
    return keys;
  }

  struct KeyRow {
    const char* key;  // as the menu shows it
    UINT id;
    bool live;  // whether the item is enabled when the key is typed
    std::function<void()> before;
    // The command's visible effect: empty when it is seen, else what was seen instead.
    std::function<std::string()> seen;
    const char* window = nullptr;  // a part of the name of the window the command opens
    bool throughTheItem = true;    // the key chooses the item itself (Delete is the window's own)
  };
  // Each row's key typed into the window after its before: the item enabled as the row says;
  // a live key does what the item does (the item chosen, its effect or its window seen, the
  // window closed with Escape), a key of a grey item does nothing.
  void TypeKeys(Where where, const std::vector<KeyRow>& rows, const std::set<QString>& shownElsewhere = {}) {
    const std::map<UINT, QString> paths = PathsOfCommands(where);
    std::set<QString> covered;
    for (const KeyRow& row : rows) {
      const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(row.key), QKeySequence::PortableText);
      covered.insert(key.toString(QKeySequence::PortableText));
      SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.id));
      if (row.before) row.before();
      const ItemSeen item = ItemNow(where, paths, row.id);
      QWidget* keys = Keys(where);
      EXPECT_TRUE(item.found) << "no item of the command in the menus";
      EXPECT_EQ(item.enabled, row.live);
      QAction* action = pwmfc::CommandAction(row.id);
      QSignalSpy chosen(action, &QAction::triggered);
      const auto press = [&] { QTest::keyClick(keys, key[0].key(), key[0].keyboardModifiers()); };
      if (row.window) {
        const Opened o = PressAndEscape(press);
        std::printf("[keys] %s: %s\n", row.key, o.name.c_str());
        if (row.live) {
          EXPECT_TRUE(o.opened) << "no window";
          EXPECT_NE(o.name.find(row.window), std::string::npos) << o.name;
          EXPECT_EQ(o.fault, "");
        } else {
          EXPECT_FALSE(o.opened) << o.name;
        }
      } else {
        press();
        Settle();
        if (row.live && row.throughTheItem) pwtest::PumpUntil([&] { return chosen.count() > 0; });
        Settle();
        if (row.live) {
          const std::string seen = row.seen ? row.seen() : std::string();
          EXPECT_EQ(seen, "");
        }
      }
      if (row.throughTheItem) {
        EXPECT_EQ(chosen.count(), row.live ? 1 : 0);
      }
      CloseMenus();
      EXPECT_EQ(pwtest::LeftOver(), "");
    }
    // Every key a menu shows has its row.
    for (const auto& [shown, id] : KeysShown(where, paths)) {
      if (!covered.count(shown) && !shownElsewhere.count(shown))
        ADD_FAILURE() << "the menus show " << shown.toStdString() << " (" << id << ") and no row types it";
    }
  }

  // The selected objects' edges: all the same.
  bool SelectedEdgesEqual(bool left) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    std::set<int32_t> edges;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot && (r->flags & kObjSelected))
        edges.insert(left ? r->bounds.left : r->bounds.right);
    return edges.size() == 1;
  }
  bool SelectedEdgesDiffer(bool left) { return Selected() > 1 && !SelectedEdgesEqual(left); }
  // Nothing but a text the program did not put there.
  static void MarkClipboard() { QApplication::clipboard()->setText(QStringLiteral("-")); }
  static bool ClipboardChanged() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->formats() != QStringList{QStringLiteral("text/plain")} || data->text() != QStringLiteral("-"));
  }
  static std::string Unless(bool seen, const std::string& otherwise) { return seen ? std::string() : otherwise; }
  // The page clicked where nothing is, so that nothing is selected.
  void SelectNothing() {
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
    Settle();
  }
  // A click a little below the top middle of the page's first chart; true when a chart is
  // then the current one.
  bool ClickAChart() {
    SelectNothing();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || at->kind == kKindFreeSlot || !IsChartObjectKind(int16_t(at->kind)) || at->chartId <= 0) continue;
      const LRect b = at->bounds;
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {},
                        At(LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2}));
      Settle();
      CPWCanvas* canvas = Wnd()->GetCanvas();
      return canvas && canvas->GetCurrentChartType(false) > 0;
    }
    return false;
  }
  void SelectAllByKey() {
    QTest::keyClick(PageKeys(), Qt::Key_A, Qt::ControlModifier);
    pwtest::PumpUntil([this] { return Selected() > 1; });
    Settle();
  }

  // The help keys the idle prompt names, typed into the window: F1 opens the user's guide (or
  // says it is missing), Shift+F1 waits for the click to help with.
  void HelpKeys(Where where) {
    boxes_.clear();
    launched_.clear();
    QTest::keyClick(Keys(where), Qt::Key_F1);
    EXPECT_TRUE(WaitFor([this] { return !boxes_.empty() || !launched_.empty(); })) << "F1 did nothing";
    Settle();
    QTest::keyClick(Keys(where), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([] { return QWhatsThis::inWhatsThisMode(); })) << "Shift+F1 did nothing";
    QWhatsThis::leaveWhatsThisMode();
    Settle();
    EXPECT_EQ(pwtest::LeftOver(), "");
  }

  // ---- The sheet.

  // The number typed into the cell as a person types it: the first digit starts the edit.
  void TypeNumber(int col, int32_t row, const QString& digits) {
    DataKeys(col, row);
    QWidget* area = Grid()->m_CUGGrid->GetWidget();
    QTest::keyClick(area, digits[0].toLatin1());
    pwtest::PumpUntil([this] { return bool(Grid()->m_editInProgress); });
    QLineEdit* line = Grid()->m_CUGEdit ? Grid()->m_CUGEdit->GetLineEdit() : nullptr;
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, digits.mid(1));
    QTest::keyClick(line, Qt::Key_Return);
    pwtest::PumpUntil([this] { return !Grid()->m_editInProgress; });
    Settle();
  }
  bool Stored(int col, int32_t row) { return Grid()->IsCellStored(Grid()->GetCurrentSheetIndex(), col, row); }
  // The cell's number, none when it shows nothing.
  std::optional<double> Number(int col, int32_t row) {
    if (!Stored(col, row) || Grid()->GetGridCell(col, row)->CUGCell::GetText().empty()) return std::nullopt;
    return Grid()->GetGridCell(col, row)->GetNumber();
  }
  static std::string Shown(std::optional<double> v) { return v ? std::to_string(*v) : std::string("empty"); }

  pwtest::WindowSteps steps_;
  std::vector<QString> launched_;
  ShellLauncher oldLauncher_;
  int reached_ = 0;
};

void Report(const char* where, const std::vector<Finding>& faults, const std::vector<std::string>& noLetter,
            int reached) {
  std::printf("[keys] %s: %d items reached by their letters\n", where, reached);
  for (const std::string& s : noLetter) std::printf("[keys]   without a letter: %s\n", s.c_str());
  for (const auto& f : faults) std::printf("[keys]   FAULT %s: %s\n", f.where.c_str(), f.what.c_str());
}

TEST_F(KeyboardSweepLive, ThePageWindowsMenusByTheirLetters) {
  ASSERT_TRUE(StartWithSample());
  std::vector<Finding> faults;
  std::vector<std::string> noLetter;
  SweepLetters(Where::Page, {}, faults, noLetter);
  Report("the page window", faults, noLetter, reached_);
  EXPECT_TRUE(faults.empty());
  EXPECT_GT(reached_, 20);
}

TEST_F(KeyboardSweepLive, TheDataWindowsMenusByTheirLetters) {
  ASSERT_TRUE(StartWithSample());
  std::vector<Finding> faults;
  std::vector<std::string> noLetter;
  // Hiding the data window would take the keys' window away.
  SweepLetters(Where::Data, {32858}, faults, noLetter);
  Report("the data window", faults, noLetter, reached_);
  EXPECT_TRUE(faults.empty());
  EXPECT_GT(reached_, 10);
}

}  // namespace


namespace {

// The page window's keys, in an order in which each finds what it works on.
TEST_F(KeyboardSweepLive, ThePageWindowsKeysDoWhatTheirItemsDo) {
  ASSERT_TRUE(StartWithSample());
  int n = 0;
  double zoom = 0;
  const auto count = [&] { n = Objects(); };
  const auto zoomIs = [&](double expected) {
    return [this, expected] {
      return Unless(std::abs(view_->GetCurrentZoom() - expected) < 1e-6, "zoom " + std::to_string(view_->GetCurrentZoom()));
    };
  };
  const std::vector<KeyRow> rows = {
      {"Ctrl+A", 57642, true, [&] { SelectNothing(); }, [&] { return Unless(Selected() > 1 && Selected() == Objects(), "selected " + std::to_string(Selected())); }},
      {"Ctrl+C", 57634, true, [&] { MarkClipboard(); }, [&] { return Unless(ClipboardChanged(), "the clipboard as it was"); }},
      {"Ctrl+D", 32920, true, count, [&] { return Unless(Objects() > n, "objects " + std::to_string(Objects())); }},
      {"Ctrl+Z", 57643, true, nullptr, [&] { return Unless(Objects() == n, "objects " + std::to_string(Objects())); }},
      {"Ctrl+Y", 57644, true, nullptr, [&] { return Unless(Objects() > n, "objects " + std::to_string(Objects())); }},
      {"Del", 32890, true, count, [&] { return Unless(Objects() < n, "objects " + std::to_string(Objects())); }, nullptr, false},
      {"Ctrl+X", 57635, true, [&] { SelectAllByKey(); count(); MarkClipboard(); },
       [&] { return Unless(Objects() < n && ClipboardChanged(), "objects " + std::to_string(Objects())); }},
      {"Ctrl+V", 57637, true, count, [&] { return Unless(Objects() > n, "objects " + std::to_string(Objects())); }},
      {"Ctrl+Shift+G", 32975, true, [&] { SelectAllByKey(); count(); }, [&] { return Unless(Objects() != n, "objects as they were"); }},
      {"Ctrl+Shift+U", 32976, true, nullptr, [&] { return Unless(Objects() == n, "objects " + std::to_string(Objects())); }},
      {"Ctrl+<", 32968, true, [&] { SelectAllByKey(); EXPECT_TRUE(SelectedEdgesDiffer(true)); }, [&] { return Unless(SelectedEdgesEqual(true), "left edges apart"); }},
      {"Ctrl+>", 32970, true, [&] { EXPECT_TRUE(SelectedEdgesDiffer(false)); }, [&] { return Unless(SelectedEdgesEqual(false), "right edges apart"); }},
      // No object of the sample is one that can be reshaped.
      {"Ctrl+E", 32977, false, nullptr, nullptr},
      {"Ctrl+1", 32935, true, nullptr, zoomIs(0.25)},
      {"Ctrl+2", 32936, true, nullptr, zoomIs(0.33)},
      {"Ctrl+3", 32937, true, nullptr, zoomIs(0.5)},
      {"Ctrl+4", 32938, true, nullptr, zoomIs(0.66)},
      {"Ctrl+5", 32939, true, nullptr, zoomIs(0.75)},
      {"Ctrl+6", 32940, true, nullptr, zoomIs(1.0)},
      {"Ctrl+7", 32941, true, nullptr, zoomIs(1.5)},
      {"Ctrl+8", 32942, true, nullptr, zoomIs(2.0)},
      {"Ctrl+9", 32943, true, [&] { zoom = view_->GetCurrentZoom(); }, zoomIs(4.0)},
      {"Ctrl+0", 32944, true, nullptr, [&] { return Unless(view_->GetCurrentZoom() < 4.0, "zoom stayed 4"); }},
      // Grey on the page: no link on the clipboard, no data window the target.
      {"Ctrl+Shift+V", 33086, false, nullptr, nullptr},
      {"Ctrl+M", 33016, false, nullptr, nullptr},
      {"Ctrl+U", 32867, false, nullptr, nullptr},
      // The data of the chart a person clicked read again: nothing a person sees changes.
      {"Ctrl+Shift+R", 32838, true, [&] { EXPECT_TRUE(ClickAChart()); }, nullptr},
      {"Ctrl+F", 32875, true, nullptr, nullptr, "検索"},
      {"Ctrl+H", 32876, true, nullptr, nullptr, "置換"},
      {"Ctrl+R", 32918, true, nullptr, nullptr, "CPrefSheet"},
      {"Ctrl+Shift+C", 32898, true, nullptr, nullptr, "CColorEditDlg"},
      {"Ctrl+B", 33066, true, nullptr, nullptr, "CBkndApplicator"},
      {"Ctrl+Shift+W", 32845, true, nullptr, nullptr, "グラフウィザード"},
      {"Ctrl+G", 32862, true, nullptr, nullptr, ""},
      {"Ctrl+L", 32931, true, nullptr, nullptr, "CFileDialog"},
      {"Ctrl+O", 57601, true, nullptr, nullptr, "CFileDialog"},
      {"Ctrl+P", 57607, true, nullptr, nullptr, "CPrintDialog"},
      {"Ctrl+S", 57603, true, [&] { doc_->SetModifiedFlag(TRUE); }, [&] { return Unless(!doc_->IsModified(), "still changed"); }},
      {"Ctrl+N", 57600, true, [&] { n = DocumentCount(); }, [&] { return Unless(DocumentCount() == n + 1, "documents " + std::to_string(DocumentCount())); }},
  };
  TypeKeys(Where::Page, rows);
  HelpKeys(Where::Page);
}

}  // namespace

namespace {

// The data window's keys: the sheet's cells cut, copied, pasted, cleared and the edits undone,
// its own commands, and the page's commands grey while the sheet is the target.
TEST_F(KeyboardSweepLive, TheDataWindowsKeysDoWhatTheirItemsDo) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DataKeys(), nullptr);
  TypeNumber(3, 3, QStringLiteral("42"));
  ASSERT_EQ(Number(3, 3), 42.0);
  int n = 0;
  const double zoom = view_->GetCurrentZoom();
  const auto cellIs = [this](int col, int32_t row, std::optional<double> v) {
    return [=, this] { return Unless(Number(col, row) == v, "cell " + Shown(Number(col, row))); };
  };
  const auto at = [this](int col, int32_t row) { return [=, this] { DataKeys(col, row); }; };
  const auto grey = [&](const char* key, UINT id) {
    return KeyRow{key, id, false, nullptr, nullptr};
  };
  const std::vector<KeyRow> rows = {
      // Cut, Copy and Paste are the sheet's own keys too, which it takes first.
      {"Ctrl+C", 57634, true, [&] { DataKeys(3, 3); MarkClipboard(); },
       [] { return Unless(QApplication::clipboard()->text().trimmed() == QStringLiteral("42"), "clipboard " + QApplication::clipboard()->text().toStdString()); },
       nullptr, false},
      {"Ctrl+V", 57637, true, at(4, 4), cellIs(4, 4, 42.0), nullptr, false},
      // Delete is the sheet's own key.
      {"Del", 32890, true, at(4, 4), cellIs(4, 4, std::nullopt), nullptr, false},
      {"Ctrl+Z", 57643, true, nullptr, cellIs(4, 4, 42.0)},
      {"Ctrl+Y", 57644, true, nullptr, cellIs(4, 4, std::nullopt)},
      {"Ctrl+X", 57635, true, [&] { DataKeys(3, 3); MarkClipboard(); },
       [&] { return Unless(!Number(3, 3) && QApplication::clipboard()->text().trimmed() == QStringLiteral("42"), "cell " + Shown(Number(3, 3))); },
       nullptr, false},
      {"Ctrl+A", 57642, true, nullptr, [this] {
         int c0 = 0, c1 = 0;
         int32_t r0 = 0, r1 = 0;
         Grid()->GetSelectionRect(&c0, &r0, &c1, &r1);
         return Unless(c0 <= 1 && r0 <= 1 && c1 >= 4 && r1 > 1, "selection to " + std::to_string(c1) + "," + std::to_string(r1));
       }},
      {"Ctrl+M", 33016, true, at(3, 3), nullptr, "セルの書式"},
      // The charts drawn again from the sheet.
      {"Ctrl+U", 32867, true, nullptr, nullptr},
      // The page's commands wait while the sheet is the target.
      {"Ctrl+1", 32935, false, nullptr, nullptr}, grey("Ctrl+2", 32936), grey("Ctrl+3", 32937), grey("Ctrl+4", 32938),
      grey("Ctrl+5", 32939), grey("Ctrl+6", 32940), grey("Ctrl+7", 32941), grey("Ctrl+8", 32942), grey("Ctrl+9", 32943),
      grey("Ctrl+0", 32944), grey("Ctrl+D", 32920), grey("Ctrl+Shift+G", 32975), grey("Ctrl+Shift+U", 32976),
      grey("Ctrl+<", 32968), grey("Ctrl+>", 32970), grey("Ctrl+E", 32977), grey("Ctrl+Shift+R", 32838),
      grey("Ctrl+Shift+V", 33086),
      {"Ctrl+F", 32875, true, nullptr, nullptr, "検索"},
      {"Ctrl+H", 32876, true, nullptr, nullptr, "置換"},
      {"Ctrl+R", 32918, true, nullptr, nullptr, "CPrefSheet"},
      {"Ctrl+Shift+C", 32898, true, nullptr, nullptr, "CColorEditDlg"},
      {"Ctrl+B", 33066, true, nullptr, nullptr, "CBkndApplicator"},
      {"Ctrl+Shift+W", 32845, true, nullptr, nullptr, "グラフウィザード"},
      {"Ctrl+G", 32862, true, nullptr, nullptr, "CChartGallery"},
      {"Ctrl+L", 32931, true, nullptr, nullptr, "CFileDialog"},
      {"Ctrl+O", 57601, true, nullptr, nullptr, "CFileDialog"},
      {"Ctrl+P", 57607, true, nullptr, nullptr, "CPrintDialog"},
      {"Ctrl+S", 57603, true, [&] { EXPECT_TRUE(doc_->IsModified()); }, [&] { return Unless(!doc_->IsModified(), "still changed"); }},
      {"Ctrl+N", 57600, true, [&] { n = DocumentCount(); }, [&] { return Unless(DocumentCount() == n + 1, "documents " + std::to_string(DocumentCount())); }},
  };
  TypeKeys(Where::Data, rows);
  HelpKeys(Where::Data);
  EXPECT_DOUBLE_EQ(view_->GetCurrentZoom(), zoom);
}

}  // namespace
namespace {

// The Alt a person presses to reach the menus, alone or with a letter of a menu or of none, is the
// menu's key: the sheet keeps its selection, so that Ctrl+C after it copies the cell, and no cell
// starts an edit with the letter.
TEST_F(KeyboardSweepLive, TheSheetLeavesAltToTheMenus) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DataKeys(), nullptr);
  TypeNumber(3, 3, QStringLiteral("42"));
  const struct {
    const char* what;
    std::function<void(QWidget*)> keys;
  } cases[] = {
      {"Alt alone", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Alt); }},
      {"Alt+E, then Escape", [this](QWidget* w) {
         QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
         pwtest::PumpUntil([] { return QApplication::activePopupWidget() != nullptr; });
         CloseMenus();
       }},
      {"Alt+Q, a letter of no menu", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* area = DataKeys(3, 3);
    MarkClipboard();
    c.keys(area);
    Settle();
    EXPECT_FALSE(Grid()->m_editInProgress);
    QTest::keyClick(Keys(Where::Data), Qt::Key_C, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("42"));
    EXPECT_EQ(Number(3, 3), 42.0);
  }
}

// The sheet's own Escape, in the started program: the edit a typed digit opened is cancelled and
// the cell keeps its number; a second Escape, with no edit open, leaves the sheet as it is.
TEST_F(KeyboardSweepLive, TheSheetsEscapeCancelsItsEdit) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DataKeys(), nullptr);
  TypeNumber(3, 3, QStringLiteral("42"));
  QWidget* area = DataKeys(3, 3);
  QTest::keyClick(area, Qt::Key_7);
  ASSERT_TRUE(WaitFor([this] { return bool(Grid()->m_editInProgress); }));
  QLineEdit* line = Grid()->m_CUGEdit->GetLineEdit();
  QTest::keyClick(line, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([this] { return !Grid()->m_editInProgress; }));
  Settle();
  EXPECT_EQ(Number(3, 3), 42.0);
  QTest::keyClick(Keys(Where::Data), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(Grid()->m_editInProgress);
  EXPECT_EQ(Number(3, 3), 42.0);
  EXPECT_EQ(pwtest::LeftOver(), "");
}

}  // namespace
