// The keyboard in every dialog a person opens from the page window's and the data window's menus,
// and in every page of the preferences sheet, in the program started as pw7 starts: on opening
// the focus is on a control of the dialog; Tab and Shift+Tab walk every shown, enabled tab stop of
// the resource in its order and wrap, never landing on a hidden or disabled control or leaving
// the dialog, a group of radio buttons being one stop; Alt and a caption's mnemonic letter reach
// that control; Enter ends the dialog through its default button. Each page of a sheet is also
// drawn whole (no wide strip of it left without a control) and laid out as the dialog sweep reads
// a dialog. With PW_KEYS_ONLY (words with "|" between) only the items whose menu path holds one
// of them are swept; PW_KEYS_DEBUG prints each walk; PW_SHOT_DIR keeps each page's picture, and
// PW_SHOT_WAIT_MS holds each one up that long.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "app/pref_sheet.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/stacked_tabs.h"
#include "tests/app/dialog_checker.h"
#include "tests/app/menu_dialog_items.h"
#include "tests/app/started_program_menus.h"

namespace pwtest {
namespace {

constexpr UINT kPreferencesCommand = 32918;
constexpr int kChartPrefsTab = 1;
constexpr int kTickSettingsButton = 1112;
// The most stops a walk takes before it is called endless.
constexpr int kMostStops = 160;

QString Describe(QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  QString text;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.left(20));
}

bool Usable(QWidget* w, QWidget* root) { return w && w->isVisibleTo(root) && w->isEnabled(); }

// The mnemonic letter of a caption ("&X" not "&&"), upper case, or 0.
QChar Mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&') {
      if (text[i + 1] == u'&') {
        ++i;
        continue;
      }
      return text[i + 1].toUpper();
    }
  return QChar();
}

// One tab stop as the resource gives it: its control, and for radio buttons the group it is one
// stop of (0 for other controls).
struct Stop {
  QWidget* control;
  int radioGroup;
  int order;  // the item's place in its template
};

// The controls of a template (a dialog or a page) that Tab stops at, by the template's order: a
// shown, enabled item with a tab stop, and of a group of radio buttons one stop, the checked one
// or else the one with the tab stop.
std::vector<Stop> TemplateStops(CDialog* dialog, QWidget* root, int firstGroup) {
  std::vector<Stop> out;
  const DialogTemplate* t = dialog->GetTemplate();
  if (!t) return out;
  int group = firstGroup;
  std::map<int, size_t> radioStop;  // group -> index in out
  for (size_t i = 0; i < t->items.size(); ++i) {
    const DialogItem& item = t->items[i];
    if (item.style & WS_GROUP) ++group;
    QWidget* w = dialog->GetDlgItem(item.id);
    if (!Usable(w, root)) continue;
    const bool radio = item.itemClass == DialogItemClass::Button && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    if (radio) {
      auto* button = qobject_cast<QAbstractButton*>(w);
      auto at = radioStop.find(group);
      if (at == radioStop.end()) {
        if ((item.style & WS_TABSTOP) || (button && button->isChecked())) {
          radioStop[group] = out.size();
          out.push_back({w, group, int(i)});
        }
      } else if (button && button->isChecked()) {
        out[at->second] = {w, group, int(i)};
      }
      continue;
    }
    if (!(item.style & WS_TABSTOP)) continue;
    if (item.itemClass == DialogItemClass::Static || item.itemClass == DialogItemClass::UpDown) continue;
    out.push_back({w, 0, int(i)});
  }
  return out;
}

// Whether the focus widget is the control (or inside it, or its proxy).
bool IsAt(QWidget* focus, QWidget* control) {
  return focus && control && (focus == control || control->isAncestorOf(focus) || control->focusProxy() == focus);
}

// Whether the focus widget is the stop: its control, or for a radio group any of its buttons.
bool Matches(QWidget* focus, const Stop& stop) {
  if (IsAt(focus, stop.control)) return true;
  auto* radio = qobject_cast<QRadioButton*>(focus);
  auto* mine = qobject_cast<QRadioButton*>(stop.control);
  return stop.radioGroup && radio && mine && radio->group() && radio->group() == mine->group();
}

// The key of a mnemonic letter or digit.
Qt::Key KeyOf(QChar c) {
  if (c.isDigit()) return Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
  return Qt::Key(Qt::Key_A + (c.unicode() - 'A'));
}

// Dialogs whose controls hand the focus on by design, so that Tab cannot walk them:
// the canvas size's two read-only fields give it to OK whenever they get it.
const std::set<QString>& FocusHandedOn() {
  static const std::set<QString> names = {"CCanvasMultiples"};
  return names;
}

// Pages whose template keeps controls hidden in every mode, by design: the hole
// they leave is the template's. The colour profiles page hides its RGB profile list and the
// illuminant and image file groups.
const std::set<QString>& TemplateHoles() {
  static const std::set<QString> names = {"CProfilesPage"};
  return names;
}

class DialogKeysSweepLive : public StartedProgramMenus {
 protected:
  void TearDown() override {
    modal_ = nullptr;
    StartedProgramMenus::TearDown();
  }

  void Fault(const QString& where, const QString& what) {
    faults_.push_back((where + QStringLiteral(": ") + what).toStdString());
  }

  // ---- The keys.

  QWidget* Focus() { return QApplication::focusWidget(); }
  static QString className(CDialog* d) { return QString::fromLatin1(d->GetRuntimeClass()->m_lpszClassName); }
  void Press(int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* to = Focus();
    if (!to) to = QApplication::activeModalWidget();
    if (!to) return;
    QTest::keyClick(to, Qt::Key(key), mods);
    Settle();
  }

  // The stops Tab (or Shift+Tab) takes from the focus until it comes back to it; an empty list
  // with a fault when it does not come back.
  QWidgetList Walk(QWidget* dialog, bool back, const QString& where) {
    QWidgetList seen;
    QWidget* start = Focus();
    if (!start) return seen;
    seen << start;
    for (int i = 0; i < kMostStops; ++i) {
      QWidget* was = Focus();
      Press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      QWidget* now = Focus();
      if (!dialog->isVisible()) {
        Fault(where, QStringLiteral("Tab closed the dialog"));
        return {};
      }
      // Back at the start: once round (a dialog of one stop goes round in one step).
      if (now == start && (now != was || seen.size() == 1)) return seen;
      if (now == was) {
        Fault(where, QStringLiteral("%1 stays at %2").arg(back ? "Shift+Tab" : "Tab", Describe(now)));
        return {};
      }
      if (!now || now->window() != dialog) {
        Fault(where, QStringLiteral("%1 leaves the dialog for %2").arg(back ? "Shift+Tab" : "Tab", Describe(now)));
        return {};
      }
      if (!now->isVisible() || !now->isEnabled())
        Fault(where, QStringLiteral("the focus lands on the %1 %2").arg(now->isVisible() ? "disabled" : "hidden", Describe(now)));
      if (seen.contains(now)) {
        Fault(where, QStringLiteral("Tab goes round without coming back to %1").arg(Describe(start)));
        return {};
      }
      seen << now;
    }
    Fault(where, QStringLiteral("Tab takes more than %1 stops").arg(kMostStops));
    return {};
  }

  // The walk against the template stops: each reached, the radio groups one stop each, and the
  // template's order kept (once round, from wherever the walk began); Shift+Tab the same stops
  // backwards.
  void CheckWalk(QWidget* dialog, const std::vector<Stop>& stops, const QString& where) {
    for (bool back : {false, true}) {
      const QWidgetList walk = Walk(dialog, back, where);
      if (qEnvironmentVariableIsSet("PW_KEYS_DEBUG"))
        for (QWidget* w : walk) std::printf("  %s: %s\n", back ? "back" : "tab", qPrintable(Describe(w)));
      if (!walk.isEmpty()) CheckStops(walk, stops, back, where);
    }
  }
  // The stops one walk met: every stop of the resource, a radio group once, the resource's order
  // (backwards for Shift+Tab) kept once round from wherever the walk began.
  void CheckStops(const QWidgetList& walk, const std::vector<Stop>& stops, bool back, const QString& where) {
    const char* keys = back ? "Shift+Tab" : "Tab";
    std::vector<int> orders;
    for (QWidget* w : walk)
      for (const Stop& s : stops)
        if (Matches(w, s)) {
          if (s.order >= 0) orders.push_back(back ? -s.order : s.order);
          break;
        }
    for (const Stop& s : stops)
      if (std::none_of(walk.begin(), walk.end(), [&](QWidget* w) { return Matches(w, s); }))
        Fault(where, QStringLiteral("%1 never reaches %2").arg(keys, Describe(s.control)));
    std::map<QButtonGroup*, int> radios;
    for (QWidget* w : walk)
      if (auto* r = qobject_cast<QRadioButton*>(w); r && r->group()) ++radios[r->group()];
    for (const auto& [group, n] : radios)
      if (n > 1) Fault(where, QStringLiteral("%1 stops at %2 radio buttons of one group").arg(keys).arg(n));
    int descents = 0;
    for (size_t i = 0; i < orders.size(); ++i)
      if (orders[(i + 1) % orders.size()] < orders[i]) ++descents;
    if (orders.size() > 1 && descents > 1) {
      QStringList names;
      for (QWidget* w : walk) names << Describe(w);
      Fault(where, QStringLiteral("%1 goes out of the resource's order: %2").arg(keys, names.join(QStringLiteral(", "))));
    }
  }


  // Each shown control of root whose caption has a mnemonic letter no other shown control of the
  // window shares gets a shortcut event from Alt and the letter (held back from it, so that
  // nothing is done); a label's goes to its buddy.
  void CheckMnemonics(QWidget* dialog, QWidget* root, const QString& where) {
    std::map<QChar, QWidgetList> byLetter;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (!Usable(w, dialog)) continue;
      QString text;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
      else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
      if (const QChar c = Mnemonic(text); !c.isNull() && c.isLetterOrNumber() && c.unicode() < 128) byLetter[c] << w;
    }
    for (const auto& [letter, owners] : byLetter) {
      QWidget* w = owners.front();
      if (owners.size() > 1 || !root->isAncestorOf(w)) continue;
      struct Catch : QObject {
        bool got = false;
        bool eventFilter(QObject*, QEvent* e) override {
          if (e->type() != QEvent::Shortcut) return false;
          got = true;
          return true;
        }
      } catcher;
      w->installEventFilter(&catcher);
      Press(KeyOf(letter), Qt::AltModifier);
      w->removeEventFilter(&catcher);
      if (!catcher.got) Fault(where, QStringLiteral("Alt+%1 does not reach %2").arg(letter).arg(Describe(w)));
    }
  }

  // The tab stops of the sheet around its pages: its tab bar (or stacked tabs) and shown buttons.
  static std::vector<Stop> SheetStops(QWidget* dialog) {
    std::vector<Stop> out;
    auto* tabs = dialog->findChild<QTabWidget*>();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (Usable(b, dialog) && !(tabs && tabs->isAncestorOf(b))) out.push_back({b, 0, -1});
    return out;
  }

  // A wide strip of the page with no shown control in it, where controls hidden by a mode leave
  // a hole: the page is not drawn whole. Room under the last control is a short page's margin.
  void CheckDrawnWhole(QWidget* page, const QString& where) {
    const int w = page->width(), h = page->height();
    if (w <= 0 || h <= 0) return;
    std::vector<bool> columns(size_t(w), false), rows(size_t(h), false);
    for (QWidget* c : page->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(page) || c->parentWidget() != page) continue;
      const QRect r = QRect(c->mapTo(page, QPoint(0, 0)), c->size()) & page->rect();
      for (int x = r.left(); x <= r.right(); ++x) columns[size_t(x)] = true;
      for (int y = r.top(); y <= r.bottom(); ++y) rows[size_t(y)] = true;
    }
    auto widest = [](const std::vector<bool>& used, bool trailing) {
      int best = 0, run = 0;
      for (bool u : used) {
        if (u) best = std::max(best, run);
        run = u ? 0 : run + 1;
      }
      return trailing ? std::max(best, run) : best;
    };
    if (const int gap = widest(columns, true); gap * 3 > w)
      Fault(where, QStringLiteral("a strip %1 of %2 pixels wide is left blank").arg(gap).arg(w));
    if (const int gap = widest(rows, false); gap * 3 > h)
      Fault(where, QStringLiteral("a band %1 of %2 pixels high is left blank").arg(gap).arg(h));
  }

  // With PW_SHOT_DIR naming a folder, the dialog's picture kept there, numbered, the number and
  // the name told.
  static void Shot(const QString& name, QWidget* dialog) {
    static int shots = 0;
    const QString dir = qEnvironmentVariable("PW_SHOT_DIR");
    if (dir.isEmpty()) return;
    const QString file = QStringLiteral("%1/keys-%2.png").arg(dir).arg(++shots, 3, 10, QChar(u'0'));
    dialog->grab().save(file);
    std::printf("shot %s: %s\n", qPrintable(file), qPrintable(name));
    // Time for a look at the whole screen while the dialog stands.
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }

  // ---- One dialog.

  // The keys of a dialog while it runs, and its end through Enter.
  void Work(QWidget* dialog, CDialog* owner, const QString& name) {
    WaitFor([dialog] { return dialog->isActiveWindow(); });
    Settle();
    QWidget* first = Focus();
    Shot(name + QStringLiteral(" opened"), dialog);
    if (!first || first->window() != dialog || !Usable(first, dialog))
      Fault(name, QStringLiteral("opens with the focus on %1").arg(Describe(first)));
    auto* sheet = dynamic_cast<CPropertySheet*>(owner);
    if (!sheet) {
      DialogChecker(layout_, name, true).Walk(dialog, dialog);
      if (first && first->window() == dialog && !FocusHandedOn().count(className(owner))) {
        // The focus OnInitDialog set is the walk's start, so the first stop is wherever it is.
        CheckWalk(dialog, TemplateStops(owner, dialog, 0), name);
        CheckMnemonics(dialog, dialog, name);
      }
    } else {
      auto* tabs = dialog->findChild<QTabWidget*>();
      auto* strip = dynamic_cast<CPrefSheet*>(sheet) ? static_cast<CPrefSheet*>(sheet)->GetTabStrip() : nullptr;
      const int count = tabs ? tabs->count() : 1;
      for (int i = 0; i < count && dialog->isVisible(); ++i) {
        if (tabs && i != tabs->currentIndex()) {
          if (strip) QTest::mouseClick(strip->TabButton(i), Qt::LeftButton);
          else QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
          WaitFor([tabs, i] { return tabs->currentIndex() == i; });
          Settle();
        }
        CPropertyPage* page = sheet->GetActivePage();
        QWidget* pageWidget = page ? page->GetSafeWidget() : nullptr;
        if (!pageWidget) continue;
        const QString where = name + QStringLiteral(" › ") + page->GetCaption();
        Shot(where, dialog);
        if (!TemplateHoles().count(className(page))) CheckDrawnWhole(pageWidget, where);
        DialogChecker layout(layout_, where, true);
        layout.Walk(pageWidget, pageWidget);
        layout.Inside(pageWidget);
        std::vector<Stop> stops = TemplateStops(page, dialog, 0);
        // A page shown by a click on its tab has the focus on the tab: the walk starts on the
        // page's first stop.
        if (!stops.empty()) stops.front().control->setFocus(Qt::TabFocusReason);
        else if (QWidget* ok = sheet->GetDlgItem(IDOK)) ok->setFocus(Qt::TabFocusReason);
        Settle();
        for (const Stop& s : SheetStops(dialog)) stops.push_back(s);
        CheckWalk(dialog, stops, where);
        CheckMnemonics(dialog, pageWidget, where);
      }
    }
    if (!dialog->isVisible()) return;
    // Enter, from a control that is not a push button or a multi-line edit, ends the dialog
    // through its default button.
    // A default button greyed (find, while there is nothing to find) takes no Enter.
    QPushButton* defaultButton = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isDefault() && b->isVisibleTo(dialog)) defaultButton = b;
    if (!defaultButton) {
      Fault(name, QStringLiteral("has no default button"));
      return;
    }
    if (!defaultButton->isEnabled()) return;
    auto takesEnter = [dialog](QWidget* f) {
      return f && f->window() == dialog &&
             (!qobject_cast<QAbstractButton*>(f) || qobject_cast<QCheckBox*>(f) || qobject_cast<QRadioButton*>(f));
    };
    auto multiLine = [](QWidget* f) { return qobject_cast<QTextEdit*>(f) || qobject_cast<QPlainTextEdit*>(f); };
    QWidget* start = Focus();
    while (!(takesEnter(Focus()) && !multiLine(Focus()))) {
      Press(Qt::Key_Tab);
      // Once round without such a control: nothing to press Enter in.
      if (Focus() == start || !Focus()) return;
    }
    bool pressed = false;
    QObject::connect(defaultButton, &QAbstractButton::clicked, defaultButton, [&] { pressed = true; });
    const QString from = Describe(Focus());
    QPointer<QWidget> shown(dialog);
    Press(Qt::Key_Return);
    WaitFor([&] { return pressed || !shown || !shown->isVisible(); }, 5000);
    if (!pressed)
      Fault(name, QStringLiteral("Enter at %1 does not press %2").arg(from, Describe(defaultButton)));
  }

  // A dialog that runs beside the document: activated as a person's click activates it, the focus
  // then on one of its controls, and Tab and Shift+Tab round it on shown, enabled controls.
  void WorkBeside(QWidget* dialog, const QString& name) {
    dialog->activateWindow();
    if (!WaitFor([dialog] { return dialog->isActiveWindow(); })) {
      Fault(name, QStringLiteral("does not become active"));
      return;
    }
    Settle();
    Shot(name, dialog);
    QWidget* first = Focus();
    if (!first || first->window() != dialog || !Usable(first, dialog)) {
      Fault(name, QStringLiteral("opens with the focus on %1").arg(Describe(first)));
      return;
    }
    CheckWalk(dialog, {}, name);
  }

  // The item chosen; its dialog worked while it runs, then ended (Enter, else cancelled). False
  // when no dialog of the class library came.
  bool RunItem(const MenuDialogItem& item, const std::function<void(QWidget*, CDialog*, const QString&)>& work) {
    const QString name = item.text.section(u'\t', 0, 0);
    bool met = false;
    int depth = 0;
    QTimer timer;
    timer.setSingleShot(true);
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (depth > 0 || met || !IsLibraryDialog(r)) return IDCANCEL;
      met = true;
      auto* owner = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      const QString where = name + QStringLiteral(" (") + r.name + QStringLiteral(")");
      QObject::connect(&timer, &QTimer::timeout, &timer, [&, owner, where] {
        QWidget* dialog = owner->GetSafeWidget();
        if (!dialog || !dialog->isVisible()) return timer.start(30);
        ++depth;
        work(dialog, owner, where);
        --depth;
        if (auto* d = qobject_cast<QDialog*>(owner->GetSafeWidget()); d && d->isVisible()) d->done(QDialog::Rejected);
      });
      timer.start(0);
      return std::nullopt;
    };
    const bool chosen = Choose(item.top, item.id, item.sub);
    WaitFor([&] { return !met || !QApplication::activeModalWidget(); });
    Settle();
    modal_ = nullptr;
    std::printf("%-36s %s\n", qPrintable(name), !chosen ? "grey" : met ? "swept" : "no dialog of the library");
    return met;
  }

  void Sweep(const QStringList& tops, const std::vector<MenuDialogItem>& more = {}, const std::set<UINT>& skip = {}) {
    boxAnswer_ = IDCANCEL;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<MenuDialogItem> items = MenuDialogItems(*this, tops);
    EXPECT_FALSE(items.empty());
    items.insert(items.end(), more.begin(), more.end());
    const QStringList only = qEnvironmentVariable("PW_KEYS_ONLY").split(u'|', Qt::SkipEmptyParts);
    for (const MenuDialogItem& item : items) {
      if (skip.count(item.id)) continue;
      if (!only.isEmpty() &&
          std::none_of(only.begin(), only.end(), [&](const QString& w) { return (item.top + item.sub + item.text).contains(w); }))
        continue;
      // What a row's OK took away (the chart's selection) is given back as a person gives it.
      if (beforeEach_) beforeEach_();
      const QWidgetList before = ShownOtherWindows(*this);
      if (RunItem(item, [this](QWidget* d, CDialog* o, const QString& n) { Work(d, o, n); })) continue;
      // A dialog that runs beside the document (the wizard, the cell format) has its keys walked
      // without a template to hold them to, and is closed before the next row.
      for (QWidget* w : ShownOtherWindows(*this)) {
        if (before.contains(w)) continue;
        if (qobject_cast<QDialog*>(w)) WorkBeside(w, QStringLiteral("%1 (beside, \"%2\")").arg(item.text.section(u'\t', 0, 0), w->windowTitle()));
        QPointer<QWidget> closing(w);
        w->close();
        WaitFor([&] { return !closing || !closing->isVisible(); });
        Settle();
      }
    }
    boxAnswer_.reset();
  }

  std::string Faults() const {
    std::string out;
    for (const std::string& f : layout_.faults) out += f + "\n";
    for (const std::string& f : faults_) out += f + "\n";
    return out;
  }

  std::vector<std::string> faults_;
  pwtest::Sweep layout_;  // what the pages' drawing showed
  std::function<void()> beforeEach_;
};

// ファイル, 編集, 表示, 挿入, 書式 and グラフ (and its axes' submenu) of the page window with the
// column chart selected; the preferences sheet is swept on its own below.
TEST_F(DialogKeysSweepLive, PageWindowMenusWithTheChartSelected) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(ClickChartOfType(kSampleBarType), 0);
  beforeEach_ = [this] { ClickChartOfType(kSampleBarType); };
  const std::vector<MenuDialogItem> axes = SubmenuDialogItems(*this, QStringLiteral("グラフ"), QStringLiteral("軸"));
  EXPECT_FALSE(axes.empty());
  Sweep({QStringLiteral("ファイル"), QStringLiteral("編集"), QStringLiteral("表示"), QStringLiteral("挿入"),
         QStringLiteral("書式"), QStringLiteral("グラフ")},
        axes, {kPreferencesCommand});
  EXPECT_TRUE(faults_.empty() && layout_.faults.empty()) << Faults();
}

// グラフ and its axes' submenu with the sample's line chart and its pie chart selected: the
// sheets show the pages of those kinds.
TEST_F(DialogKeysSweepLive, ChartMenuOfTheLineAndThePieChart) {
  ASSERT_TRUE(StartWithSample());
  for (int16_t type : {kSampleLineType, kSamplePieType}) {
    SCOPED_TRACE(type);
    ASSERT_GT(ClickChartOfType(type), 0);
    beforeEach_ = [this, type] { ClickChartOfType(type); };
    Sweep({QStringLiteral("グラフ")}, SubmenuDialogItems(*this, QStringLiteral("グラフ"), QStringLiteral("軸")));
  }
  EXPECT_TRUE(faults_.empty() && layout_.faults.empty()) << Faults();
}

// データ with the data window in front and a block of cells dragged over.
TEST_F(DialogKeysSweepLive, DataWindowMenusWithABlockOfCells) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DragBlockInDataWindow(*this), nullptr);
  DataWind* data = child_->GetDataWindow();
  ASSERT_TRUE(data && data->GetWidget());
  data->GetWidget()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); }));
  Sweep({QStringLiteral("データ")});
  EXPECT_TRUE(faults_.empty() && layout_.faults.empty()) << Faults();
}

// 基本設定 with every page, and the tick sheet its chart page opens in its preferences mode.
TEST_F(DialogKeysSweepLive, ThePreferencesSheetAndItsTickSheet) {
  ASSERT_TRUE(StartWithSample());
  const MenuDialogItem prefs{QStringLiteral("編集"), QString(), kPreferencesCommand, QStringLiteral("基本設定")};
  ASSERT_TRUE(RunItem(prefs, [this](QWidget* d, CDialog* o, const QString& n) { Work(d, o, n); }));
  // The tick sheet from the chart page's button, while the preferences run.
  bool ticks = false;
  ASSERT_TRUE(RunItem(prefs, [&](QWidget* dialog, CDialog* owner, const QString&) {
    auto* sheet = static_cast<CPrefSheet*>(owner);
    QTest::mouseClick(sheet->GetTabStrip()->TabButton(kChartPrefsTab), Qt::LeftButton);
    Settle();
    CPropertyPage* page = sheet->GetActivePage();
    auto* button = qobject_cast<QAbstractButton*>(page ? page->GetDlgItem(kTickSettingsButton) : nullptr);
    ASSERT_NE(button, nullptr);
    QTimer timer;
    timer.setSingleShot(true);
    auto hook = modal_;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CAxisDialogPropSheet") || ticks) return IDCANCEL;
      ticks = true;
      auto* tickSheet = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QObject::connect(&timer, &QTimer::timeout, &timer, [&, tickSheet] {
        QWidget* d = tickSheet->GetSafeWidget();
        if (!d || !d->isVisible()) return timer.start(30);
        Work(d, tickSheet, QStringLiteral("目盛の設定 (CAxisDialogPropSheet)"));
        if (auto* q = qobject_cast<QDialog*>(tickSheet->GetSafeWidget()); q && q->isVisible()) q->done(QDialog::Rejected);
      });
      timer.start(0);
      return std::nullopt;
    };
    QTest::mouseClick(button, Qt::LeftButton);
    WaitFor([&] { return ticks && QApplication::activeModalWidget() == dialog; });
    Settle();
    modal_ = hook;
  }));
  EXPECT_TRUE(ticks);
  EXPECT_TRUE(faults_.empty() && layout_.faults.empty()) << Faults();
}

}  // namespace
}  // namespace pwtest
