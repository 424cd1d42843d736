// The menus worked by the keyboard alone in the program started as pw7 starts, from the page
// window and from the data window: Alt and a menu's letter opens it, an item's letter in an open
// menu reaches the item (a window it opens closes with Escape, and the program then takes keys),
// the letters of one menu are all different, and each key a menu item shows does what the item
// does in that window.
#include <gtest/gtest.h>

#include <algorithm>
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
#include <QTimer>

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
  QWidget* Keys(Where where) { return where == Where::Page ? PageKeys() : DataKeys(); }
  // Where keys go now: the focused widget of the active window.
  static QWidget* Focused(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    return f && window && f->window() == window->window() ? f : window;
  }

  // ---- The menus.

  QMenuBar* Bar() { return app_->GetMainMenuBar(); }
  static QMenu* Shown(QMenu* menu) { return menu && menu->isVisible() ? menu : nullptr; }
  // Alt and the letter typed into keys; the menu then open, or nil.
  QMenu* OpenByAlt(QWidget* keys, QChar letter) {
    for (QAction* top : Bar()->actions())
      if (top->menu() && Mnemonic(top->text()) == letter) {
        QTest::keyClick(keys, KeyOf(letter), Qt::AltModifier);
        QMenu* menu = top->menu();
        return pwtest::PumpUntil([menu] { return menu->isVisible(); }, 5000) ? menu : nullptr;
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
      if (!item) return nullptr;
      QTest::keyClick(menu, KeyOf(letters[i]));
      QMenu* sub = item->menu();
      menu = pwtest::PumpUntil([sub] { return sub->isVisible(); }, 5000) ? sub : nullptr;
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
      steps_.Then([closing, since] { return !closing || !closing->isVisible() || since.elapsed() > 5000; }, [&] {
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
      std::fprintf(stderr, "[keys] > %s\n", what.c_str());
      if (row.submenu) {
        SweepMenu(where, path + row.letter, name + u'›' + row.text, alsoSkipped, faults, noLetter);
        continue;
      }
      if (Skipped().count(row.id) || alsoSkipped.count(row.id)) continue;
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

