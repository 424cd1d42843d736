// Bad input in the fields of the dialogs a person opens from the page window's and the data
// window's menus, in the program started as pw7 starts. Into every edit field of every dialog (on
// every page of a sheet) a table of values is typed with real keys (empty, letters, a lone sign,
// negatives, zero, range ends, huge numbers, many decimals, full-width digits and signs as the
// input method gives them, blanks around a value), and OK is pressed. A value the dialog refuses
// gives a Japanese message, leaves the dialog open with the focus back in that field and takes
// further input; a value it takes closes it, the page then draws and no record shows "nan" or
// "inf" when the dialog opens again. PW_BAD_INPUT_ONLY (words with "|" between) sweeps only the
// items whose menu path holds one of them; each row is printed.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "objects/object_list.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/menu_dialog_items.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/format/cell_data_type.h"

namespace pwtest {
namespace {

// The values a person types, as the keys give them (the input method's full-width forms too).
const QStringList& BadValues() {
  static const QStringList values = {
      QString(),
      QStringLiteral("abc"),
      QStringLiteral("-"),
      QStringLiteral("-3"),
      QStringLiteral("0"),
      QStringLiteral("32768"),
      QStringLiteral("99999999999"),
      QStringLiteral("1e308"),
      QStringLiteral("0.123456789012345"),
      QStringLiteral("１２．５"),
      QStringLiteral("－３"),
      QStringLiteral(" 7 "),
      // Committed at once, as the input method gives a word converted to half-width.
      QStringLiteral("\x01" "99999999999"),
      QStringLiteral("\x01" "-3"),
  };
  return values;
}

// Latin words a Japanese message may show as they stand.
bool IsEnglish(const QString& text) {
  static const std::set<QString> allowed = {"OK", "pt", "mm", "cm", "in", "px", "dpi", "Plotwell", "PostScript",
                                            "PDF", "EPS", "RGB", "CMYK", "X", "Y", "Z", "e", "E"};
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  for (auto it = word.globalMatch(text); it.hasNext();)
    if (!allowed.count(it.next().captured())) return true;
  return false;
}

bool Usable(QWidget* w, QWidget* root) { return w->isVisibleTo(root) && w->isEnabled() && w->window() == root->window(); }

// The edit fields a person types into on what is shown of root, in the order the widgets were made.
QList<QLineEdit*> Fields(QWidget* root, QWidget* within) {
  QList<QLineEdit*> out;
  for (QLineEdit* e : within->findChildren<QLineEdit*>())
    if (Usable(e, root) && !e->isReadOnly()) out << e;
  return out;
}

QAbstractButton* ButtonOf(QWidget* dialog, CDialog* owner, int id, const QString& text) {
  if (owner)
    if (auto* b = qobject_cast<QAbstractButton*>(owner->GetDlgItem(id)); b && b->isVisibleTo(dialog)) return b;
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisibleTo(dialog) && b->text().startsWith(text)) return b;
  return nullptr;
}

class BadInputSweepLive : public StartedProgramMenus {
 protected:
  void TearDown() override {
    modal_ = nullptr;
    StartedProgramMenus::TearDown();
  }

  // Where the sweep of one dialog stands: the page and field, the next value, and what the last
  // value taken was (checked when the dialog shows again).
  // The values of the table a sweep types, [first, end): a long sheet is swept in parts.
  int firstValue_ = 0, endValue_ = INT_MAX;
  struct Cursor {
    int page = 0, field = 0, value = 0;
    bool done = false;
    QString taken;  // the value OK took, empty when none
    int takenPage = -1, takenField = -1;
  };

  void Fault(const std::string& f) {
    faults_.push_back(f);
    std::printf("FAULT %s\n", f.c_str());
  }

  // A visible message box of Qt's own, which no hook sees: a fault, closed.
  void CloseStrayBoxes(const std::string& where) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        Fault(where + ": a message box of Qt's own: \"" + box->text().toStdString() + "\"");
        box->done(QMessageBox::Cancel);
      }
  }

  bool ShowPage(QWidget* dialog, int page) {
    auto* tabs = dialog->findChild<QTabWidget*>();
    if (!tabs) return page == 0;
    if (page >= tabs->count()) return false;
    if (tabs->currentIndex() == page) return true;
    QTabBar* bar = tabs->tabBar();
    if (!bar->isTabEnabled(page)) return true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    WaitFor([&] { return tabs->currentIndex() == page; }, 5000);
    Settle();
    return true;
  }
  QWidget* PageWidget(QWidget* dialog) {
    auto* tabs = dialog->findChild<QTabWidget*>();
    return tabs ? tabs->currentWidget() : dialog;
  }
  int PageCount(QWidget* dialog) {
    auto* tabs = dialog->findChild<QTabWidget*>();
    return tabs ? tabs->count() : 1;
  }

  void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.startsWith(u'\x01')) {
      // The committed word takes the place of the selected text in one change.
      edit->selectAll();
      QInputMethodEvent commit;
      commit.setCommitString(text.mid(1));
      QApplication::sendEvent(edit, &commit);
      return;
    }
    QTest::keyClick(edit, Qt::Key_Delete);
    // Latin keys as keys; what the input method gives as its committed text.
    QString latin;
    auto flush = [&] {
      if (!latin.isEmpty()) QTest::keyClicks(edit, latin);
      latin.clear();
    };
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        latin += ch;
        continue;
      }
      flush();
      QInputMethodEvent commit;
      commit.setCommitString(QString(ch));
      QApplication::sendEvent(edit, &commit);
    }
    flush();
  }

  // A click on the button; what the program said meanwhile (empty: nothing), a fault when it is
  // not Japanese or when a box of Qt's own came.
  QString Press(QAbstractButton* button, const QString& row) {
    // With PW_SHOT_DIR naming a folder, the screen with the value typed is kept there.
    if (const QString out = qEnvironmentVariable("PW_SHOT_DIR"); !out.isEmpty() && QDir().mkpath(out)) {
      QString file = row;
      file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          QDir(out).filePath(QString::number(++shots_) + file.right(40) + QStringLiteral(".png")));
    }
    const size_t asked = boxes_.size();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    CloseStrayBoxes(row.toStdString());
    QString said;
    for (size_t i = asked; i < boxes_.size(); ++i) said += QString::fromStdString(boxes_[i]) + u' ';
    std::printf("%s -> %s\n", qPrintable(row), said.isEmpty() ? "nothing said" : qPrintable(QStringLiteral("said: ") + said));
    if (!said.isEmpty() && IsEnglish(said)) Fault(row.toStdString() + ": English: " + said.toStdString());
    return said;
  }
  // After a refusal the field typed into has the focus again.
  void FocusBack(QWidget* dialog, QLineEdit* edit, const QString& row) {
    QWidget* focus = dialog->focusWidget();
    if (focus != edit && !(focus && edit->isAncestorOf(focus)) &&
        !(qobject_cast<QComboBox*>(edit->parentWidget()) && focus == edit->parentWidget()))
      Fault(row.toStdString() + ": the focus is not back in the field but on " +
            (focus ? focus->metaObject()->className() : std::string("nothing")));
  }

  // Works the shown dialog from where the cursor stands until a value is taken (the dialog
  // closes) or every field had every value.
  void Work(const QString& name, QWidget* dialog, CDialog* owner, Cursor& c) {
    QPointer<QWidget> shown(dialog);
    if (!c.taken.isEmpty() && ShowPage(dialog, c.takenPage)) {
      const QList<QLineEdit*> fields = Fields(dialog, PageWidget(dialog));
      if (c.takenField < fields.size()) {
        const QString now = fields[c.takenField]->text();
        if (now.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
            now.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
          Fault(QStringLiteral("%1 page %2 field %3: \"%4\" taken, shows \"%5\"")
                    .arg(name).arg(c.takenPage).arg(c.takenField).arg(c.taken, now).toStdString());
        std::printf("    taken \"%s\" shows \"%s\"\n", qPrintable(c.taken), qPrintable(now));
      }
    }
    c.taken.clear();
    for (; c.page < PageCount(dialog); ++c.page, c.field = 0) {
      if (!shown || !ShowPage(dialog, c.page)) break;
      // Fields a person can type into only once their automatic choice is off (an axis's scale).
      for (QCheckBox* box : PageWidget(dialog)->findChildren<QCheckBox*>())
        if (Usable(box, dialog) && box->isChecked() && box->text().contains(QStringLiteral("自動"))) {
          QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
          Settle();
        }
      for (;; ++c.field, c.value = firstValue_) {
        QList<QLineEdit*> fields = Fields(dialog, PageWidget(dialog));
        if (c.field >= fields.size()) break;
        for (; c.value < std::min<int>(int(BadValues().size()), endValue_); ++c.value) {
          fields = Fields(dialog, PageWidget(dialog));
          if (c.field >= fields.size()) break;
          QLineEdit* edit = fields[c.field];
          const QString value = BadValues()[c.value];
          const QString was = edit->text();
          const QString row = QStringLiteral("%1 page %2 field %3 (was \"%4\") \"%5\"")
                                  .arg(name).arg(c.page).arg(c.field).arg(was, value);
          TypeInto(edit, value);
          Settle();
          // 適用 first where there is one: the dialog stays, and what it says must hold as for OK.
          QAbstractButton* apply = ButtonOf(dialog, owner, ID_APPLY_NOW, QStringLiteral("適用"));
          app_->RunIdle();
          if (apply && apply->isEnabled()) {
            const QString said = Press(apply, row + QStringLiteral(" 適用"));
            if (!shown || !shown->isVisible()) {
              Fault(row.toStdString() + ": 適用 closed the dialog");
              return;
            }
            // A field checked when it loses the focus to the button corrects itself there.
            fields = Fields(dialog, PageWidget(dialog));
            if (c.field >= fields.size()) break;
            edit = fields[c.field];
            if (edit->text() != value) TypeInto(edit, value);
          }
          QAbstractButton* ok = ButtonOf(dialog, owner, IDOK, QStringLiteral("OK"));
          if (!ok || !ok->isEnabled()) {
            std::printf("%s: no OK to press\n", qPrintable(row));
            TypeInto(edit, was);
            continue;
          }
          const QString said = Press(ok, row);
          const bool open = shown && shown->isVisible();
          if (!open) {
            // A field checked when it loses the focus says so, corrects itself, and OK goes on.
            c.taken = value.isEmpty() ? QStringLiteral("(empty)") : value;
            c.takenPage = c.page;
            c.takenField = c.field;
            ++c.value;
            return;
          }
          if (said.isEmpty()) Fault(row.toStdString() + ": OK did nothing and said nothing");
          else FocusBack(dialog, edit, row);
          // The dialog still takes input: the field's old text typed back.
          fields = Fields(dialog, PageWidget(dialog));
          if (c.field < fields.size()) {
            TypeInto(fields[c.field], was);
            Settle();
            if (fields[c.field]->text() != was) Fault(row.toStdString() + ": the field takes no more input");
          }
        }
      }
    }
    c.done = true;
  }

  // Opens the item's dialog and works it; false when no dialog of the class library came.
  bool OpenAndWork(const MenuDialogItem& item, Cursor& c) {
    const QString itemName = item.text.section(u'\t', 0, 0);
    bool met = false;
    QString dialogName;
    QTimer work;
    work.setSingleShot(true);
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (met) return IDCANCEL;
      met = true;
      dialogName = r.name;
      lastDialog_ = r.name;
      static const std::set<QString> others = {"CFileDialog",   "CPrintDialog", "CnbMessageBox", "CColorDialog",
                                               "PWContextMenu", "CUserMsgDlg",  "CExportDlg",    "CImportDlg",
                                               "DlgBmpOptions", "DXImportRangeDialog", "DXExportRangeDialog"};
      if (others.count(r.name) || !r.dialog) {
        c.done = true;
        return IDCANCEL;
      }
      auto* owner = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QObject::connect(&work, &QTimer::timeout, &work, [&, owner] {
        QWidget* dialog = owner->GetSafeWidget();
        if (!dialog || !dialog->isVisible()) {
          work.start(30);
          return;
        }
        Work(itemName + QStringLiteral(" ") + dialogName, dialog, owner, c);
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) {
          if (QAbstractButton* cancel = ButtonOf(dialog, owner, IDCANCEL, QStringLiteral("キャンセル")))
            QTest::mouseClick(cancel, Qt::LeftButton);
          Settle();
          if (d->isVisible()) d->done(QDialog::Rejected);
        }
      });
      work.start(0);
      return std::nullopt;
    };
    QWidgetList before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before << w;
    if (!Choose(item.top, item.id, item.sub)) {
      std::printf("%s: grey when chosen\n", qPrintable(itemName));
      modal_ = nullptr;
      return false;
    }
    WaitFor([&] { return !met || !QApplication::activeModalWidget(); });
    Settle();
    modal_ = nullptr;
    if (!met) {
      // A modeless window of the program's own (the cell format window): worked the same way,
      // then closed.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (before.contains(w) || !w->isVisible() || !qobject_cast<QDialog*>(w) || qobject_cast<QMessageBox*>(w)) continue;
        met = true;
        lastDialog_ = QStringLiteral("modeless \"%1\"").arg(w->windowTitle());
        QPointer<QWidget> shown(w);
        Work(itemName + QStringLiteral(" ") + lastDialog_, w, nullptr, c);
        if (shown && shown->isVisible()) {
          shown->close();
          WaitFor([&] { return !shown || !shown->isVisible(); });
        }
        Settle();
        break;
      }
    }
    if (!met) return false;
    // What was taken reaches the page: it draws.
    if (!WaitFor([&] { return PagePainted(); })) Fault(itemName.toStdString() + ": the page does not draw after OK");
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r && (r->bounds.top > r->bounds.bottom || r->bounds.left > r->bounds.right))
        Fault(QStringLiteral("%1: object %2 has bounds %3,%4,%5,%6 after \"%7\"")
                  .arg(itemName).arg(i).arg(r->bounds.top).arg(r->bounds.left).arg(r->bounds.bottom)
                  .arg(r->bounds.right).arg(c.taken).toStdString());
    }
    return true;
  }

  std::vector<MenuDialogItem> SubmenuItems(const QString& top, const QString& sub) {
    std::vector<MenuDialogItem> out;
    QMenu* menu = OpenSubmenu(OpenMenu(top), sub);
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
      if (!a->isSeparator() && !a->menu() && a->isEnabled()) out.push_back({top, sub, pwmfc::CommandId(a), a->text()});
    CloseMenus();
    return out;
  }

  std::string Sweep(const QStringList& tops, const std::function<void()>& reselect = {},
                    const std::vector<MenuDialogItem>& more = {}) {
    boxAnswer_.reset();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<MenuDialogItem> items = tops.isEmpty() ? std::vector<MenuDialogItem>{} : MenuDialogItems(*this, tops);
    // The wizard places a new chart with the mouse, not in a dialog of its own.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const MenuDialogItem& i) { return i.text.startsWith(QStringLiteral("ウィザード")); }),
                items.end());
    items.insert(items.end(), more.begin(), more.end());
    std::printf("%zu items\n", items.size());
    EXPECT_FALSE(items.empty() && more.empty());
    for (const MenuDialogItem& item : items) {
      const QStringList only = qEnvironmentVariable("PW_BAD_INPUT_ONLY").split(u'|', Qt::SkipEmptyParts);
      if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& w) {
            return (item.top + item.sub + item.text).contains(w);
          }))
        continue;
      SCOPED_TRACE(item.text.toStdString());
      Cursor c;
      c.value = firstValue_;
      int opening = 0;
      for (; !c.done && opening < 400; ++opening) {
        if (reselect) reselect();
        if (!OpenAndWork(item, c)) break;
      }
      std::printf("%s: %s, opened %d times\n", qPrintable(item.text.section(u'\t', 0, 0)),
                  qPrintable(lastDialog_), opening);
      if (QWidget* modal = QApplication::activeModalWidget()) {
        Fault(item.text.toStdString() + ": a modal window is left: " + modal->windowTitle().toStdString());
        if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
      }
    }
    std::string out;
    for (const std::string& f : faults_) out += f + "\n";
    return out;
  }

  // The field of the shown dialog (its page's in a sheet).
  static QLineEdit* FieldOf(CDialog* owner, int page, int control) {
    QWidget* w = nullptr;
    if (auto* sheet = dynamic_cast<CPropertySheet*>(owner)) {
      sheet->SetActivePage(page);
      if (CPropertyPage* active = sheet->GetActivePage()) w = active->GetDlgItem(control);
    } else {
      w = owner->GetDlgItem(control);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
  }
  // Opens the item, runs work on its dialog while it is shown, then cancels what is left open.
  bool Open(const MenuDialogItem& item, const std::function<void(CDialog*, QWidget*)>& work) {
    bool met = false;
    QTimer timer;
    timer.setSingleShot(true);
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (met || !r.dialog) return IDCANCEL;
      met = true;
      auto* owner = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QObject::connect(&timer, &QTimer::timeout, &timer, [&, owner] {
        QWidget* dialog = owner->GetSafeWidget();
        if (!dialog || !dialog->isVisible()) {
          timer.start(30);
          return;
        }
        work(owner, dialog);
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) d->done(QDialog::Rejected);
      });
      timer.start(0);
      return std::nullopt;
    };
    const bool chosen = Choose(item.top, item.id, item.sub);
    WaitFor([&] { return !met || !QApplication::activeModalWidget(); });
    Settle();
    modal_ = nullptr;
    return chosen && met;
  }

  std::vector<std::string> faults_;
  QString lastDialog_;
  int shots_ = 0;
};

TEST_F(BadInputSweepLive, FileEditViewAndInsertMenus) {
  ASSERT_TRUE(StartWithSample());
  const std::string faults =
      Sweep({QStringLiteral("ファイル"), QStringLiteral("編集"), QStringLiteral("表示"), QStringLiteral("挿入")});
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST_F(BadInputSweepLive, FormatMenuWithTheChartSelected) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(ClickChartOfType(kSampleBarType), 0);
  const std::string faults = Sweep({QStringLiteral("書式")}, [this] {
    if (Canvas()->GetSelectedChartId() <= 0) ClickChartOfType(kSampleBarType);
  });
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST_F(BadInputSweepLive, ChartMenuWithTheChartSelected) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(ClickChartOfType(kSampleBarType), 0);
  const std::string faults = Sweep({QStringLiteral("グラフ")}, [this] {
    if (Canvas()->GetSelectedChartId() <= 0) ClickChartOfType(kSampleBarType);
  });
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST_F(BadInputSweepLive, ChartMenuWithTheLineChartSelected) {
  ASSERT_TRUE(StartWithSample(kSampleLineType));
  ASSERT_GT(ClickChartOfType(kSampleLineType), 0);
  const std::string faults = Sweep({QStringLiteral("グラフ")}, [this] {
    if (Canvas()->GetSelectedChartId() <= 0) ClickChartOfType(kSampleLineType);
  });
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST_F(BadInputSweepLive, EditAndFormatMenusWithARectangleSelected) {
  ASSERT_TRUE(StartWithSample());
  const size_t before = DrawingOrder().size();
  ASSERT_TRUE(ChooseTool(kToolRectangle));
  const QPoint from = AtPoints(640, 100), to = AtPoints(720, 260);
  ASSERT_TRUE(DragUntilReleased(Wnd()->GetWidget(), from, {(from + to) / 2, to}));
  ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == before + 1 && PagePainted(); }));
  const int16_t index = ObjectListHeaderOf(List())->tail;
  ChooseTool(kToolSelection);
  auto selected = [this, index] {
    const ObjectRecord* at = ObjectRecordAt(List(), index);
    return at && at->kind == kKindRect && (at->flags & kObjSelected);
  };
  auto reselect = [&] {
    if (selected()) return;
    ClickPage(AtPoints(760, 580));
    ClickPage(AtPoints(680, 100));
  };
  reselect();
  ASSERT_TRUE(selected());
  const std::string faults = Sweep({QStringLiteral("編集"), QStringLiteral("書式")}, reselect);
  EXPECT_TRUE(faults.empty()) << faults;
}

// The cell format window's decimals, each number committed at once by the input method as it
// gives a converted word: the text is read as a whole number the C library's way, and one beyond
// 0..15 is refused with the message, the edit showing the decimals it had.
TEST_F(BadInputSweepLive, CellFormatDecimalsCommittedAtOnce) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = DragBlockInDataWindow(*this);
  ASSERT_NE(grid, nullptr);
  child_->GetDataWindow()->GetWidget()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); }));
  std::optional<MenuDialogItem> found;
  for (const MenuDialogItem& i : MenuDialogItems(*this, {QStringLiteral("データ")}))
    if (i.text.startsWith(QStringLiteral("セルの書式"))) found = i;
  ASSERT_TRUE(found);
  ASSERT_TRUE(Choose(found->top, found->id, found->sub));
  ASSERT_TRUE(WaitFor([&] { return grid->GetFormatDialog() && grid->GetFormatDialog()->GetSafeWidget() &&
                                   grid->GetFormatDialog()->GetSafeWidget()->isVisible(); }));
  CCPDataType& page = grid->GetFormatDialog()->DataTypePage();
  auto* number = qobject_cast<QAbstractButton*>(page.GetDlgItem(CCPDataType::kIdNumberType));
  ASSERT_NE(number, nullptr);
  QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(6, number->height() / 2));
  Settle();
  // A format with decimals: the list's second row.
  auto* list = qobject_cast<QAbstractItemView*>(page.GetDlgItem(CCPDataType::kIdNumberList));
  ASSERT_TRUE(list && list->model() && list->model()->rowCount() > 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
  Settle();
  auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(CCPDataType::kIdDecimals));
  ASSERT_TRUE(edit && edit->isEnabled());
  struct Row {
    const char* committed;
    bool refused;
    const char* shown;  // the edit's text after
  };
  const Row rows[] = {{"3", false, "3"}, {"99999999999", true, "3"}, {"16", true, "3"},
                      {"-1", true, "3"}, {"15", false, "15"},         {"-99999999999", true, "15"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.committed);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
    edit->selectAll();
    const size_t asked = boxes_.size();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromLatin1(row.committed));
    QApplication::sendEvent(edit, &commit);
    Settle();
    const bool said = boxes_.size() > asked &&
                      QString::fromStdString(boxes_.back()).startsWith(QStringLiteral("桁数の指定が無効です。"));
    EXPECT_EQ(said, row.refused);
    EXPECT_EQ(edit->text().toStdString(), row.shown);
  }
  grid->GetFormatDialog()->GetSafeWidget()->close();
  Settle();
}

// One field of one dialog: the number typed, what the program says on OK, and what the field
// shows when the dialog opens again. A number beyond 32 bits read as a whole number is out of
// range as the C library reads it, never 0.
struct FieldRow {
  const char* name;
  const char* top;        // the menu
  const char* item;       // the item's text begins so
  int page;               // of a sheet
  int control;            // the field's id
  const char* typed;
  const char* said;       // the message contains it (empty: nothing said)
  const char* shownNext;  // the field's text on the next opening
  int16_t chart = kSampleBarType;  // the type of the sample's first chart, selected for グラフ
  const char* arrived = nullptr;   // the field's text once typed, for a digits-only field (null: unchecked)
};

void PrintTo(const FieldRow& row, std::ostream* out) { *out << row.name << " \"" << row.typed << "\""; }

class BadInputFieldLive : public BadInputSweepLive, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(BadInputFieldLive, TypedThenOk) {
  const FieldRow& row = GetParam();
  const bool chart = std::string(row.top) == "グラフ";
  ASSERT_TRUE(StartWithSample(row.chart));
  if (chart) {
    ASSERT_GT(ClickChartOfType(row.chart), 0);
  }
  std::optional<MenuDialogItem> found;
  for (const MenuDialogItem& i : MenuDialogItems(*this, {QString::fromUtf8(row.top)}))
    if (i.text.startsWith(QString::fromUtf8(row.item))) found = i;
  ASSERT_TRUE(found) << row.item;
  QString said;
  ASSERT_TRUE(Open(*found, [&](CDialog* owner, QWidget* dialog) {
    QLineEdit* edit = FieldOf(owner, row.page, row.control);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, QString::fromUtf8(row.typed));
    Settle();
    if (row.arrived) EXPECT_EQ(edit->text().toStdString(), row.arrived) << "what is not a digit never arrives";
    QAbstractButton* ok = ButtonOf(dialog, owner, IDOK, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    said = Press(ok, QString::fromUtf8(row.item));
  }));
  if (*row.said) EXPECT_TRUE(said.contains(QString::fromUtf8(row.said))) << said.toStdString();
  else EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  if (chart) ClickChartOfType(row.chart);
  QString shown;
  ASSERT_TRUE(Open(*found, [&](CDialog* owner, QWidget*) {
    if (QLineEdit* edit = FieldOf(owner, row.page, row.control)) shown = edit->text().trimmed();
  }));
  EXPECT_EQ(shown.toStdString(), row.shownNext);
  EXPECT_TRUE(faults_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadInputFieldLive,
    ::testing::Values(
        // The recent-file count: beyond 10 is limited to 10, 0 or less becomes 1. The field takes
        // digits only: a sign, blanks and full-width digits never arrive, so the huge negative is
        // the huge positive and the full-width word leaves the field empty.
        FieldRow{"RecentCountHuge", "編集", "基本設定", 0, 719, "99999999999", "1 ～ 10 の値", "10"},
        FieldRow{"RecentCountHugeNegative", "編集", "基本設定", 0, 719, "-99999999999", "1 ～ 10 の値", "10",
                 kSampleBarType, "99999999999"},
        FieldRow{"RecentCountFullWidth", "編集", "基本設定", 0, 719, "１２", "1 ～ 10 の値", "1", kSampleBarType, ""},
        FieldRow{"RecentCountBlanks", "編集", "基本設定", 0, 719, " 7 ", "", "7", kSampleBarType, "7"},
        // The depth offsets: outside -250..250 the message names the value and the field its bound.
        FieldRow{"DepthHuge", "グラフ", "奥行き", 0, 686, "99999999999", "奥行き 2147483647 が無効です。", "250"},
        FieldRow{"DepthHugeNegative", "グラフ", "奥行き", 0, 688, "-99999999999", "奥行き -2147483648 が無効です。", "-250"},
        FieldRow{"DepthOnePast", "グラフ", "奥行き", 0, 686, "251", "奥行き 251 が無効です。", "250"},
        FieldRow{"DepthEnd", "グラフ", "奥行き", 0, 686, "250", "", "250"},
        FieldRow{"DepthFullWidthSign", "グラフ", "奥行き", 0, 686, "－３", "", "0"},
        // The legend's sizes: the message names the number typed; nothing is stored.
        FieldRow{"LegendWidthHuge", "グラフ", "凡例", 0, 1166, "99999999999", "凡例のサイズ 2147483647 が無効です。", "20"},
        FieldRow{"LegendWidthOnePast", "グラフ", "凡例", 0, 1166, "128", "凡例のサイズ 128 が無効です。", "20"},
        // A line chart's symbol size: the message names the number as typed, sign and all.
        FieldRow{"SymbolSizeNegative", "グラフ", "記号", 0, 594, "-3", "記号のサイズ [-3] が", "10", kSampleLineType},
        FieldRow{"SymbolSizeHuge", "グラフ", "記号", 0, 594, "99999999999", "記号のサイズ [2147483647] が", "10",
                 kSampleLineType},
        FieldRow{"SymbolSizeOnePast", "グラフ", "記号", 0, 594, "97", "記号のサイズ [97] が", "10", kSampleLineType}),
    [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });

// Each axis of the column chart on its own, and the values in three parts: its sheet has many
// pages of fields.
struct AxisPart {
  int axis, firstValue, endValue;
};
class BadInputAxisSweepLive : public BadInputSweepLive, public ::testing::WithParamInterface<AxisPart> {};

TEST_P(BadInputAxisSweepLive, AxisSheetOfTheColumnChart) {
  firstValue_ = GetParam().firstValue;
  endValue_ = GetParam().endValue;
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(ClickChartOfType(kSampleBarType), 0);
  const std::vector<MenuDialogItem> axes = SubmenuItems(QStringLiteral("グラフ"), QStringLiteral("軸"));
  ASSERT_LT(size_t(GetParam().axis), axes.size());
  const std::string faults = Sweep({}, [this] {
    if (Canvas()->GetSelectedChartId() <= 0) ClickChartOfType(kSampleBarType);
  }, {axes[size_t(GetParam().axis)]});
  EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(EachAxis, BadInputAxisSweepLive,
                         ::testing::Values(AxisPart{0, 0, 5}, AxisPart{0, 5, 10}, AxisPart{0, 10, INT_MAX},
                                           AxisPart{1, 0, 5}, AxisPart{1, 5, 10}, AxisPart{1, 10, INT_MAX}),
                         [](const ::testing::TestParamInfo<AxisPart>& info) {
                           return "Axis" + std::to_string(info.param.axis) + "Values" +
                                  std::to_string(info.param.firstValue);
                         });

TEST_F(BadInputSweepLive, DataWindowMenusWithABlockOfCells) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DragBlockInDataWindow(*this), nullptr);
  DataWind* data = child_->GetDataWindow();
  ASSERT_TRUE(data && data->GetWidget());
  data->GetWidget()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); }));
  const std::string faults = Sweep({QStringLiteral("データ")});
  EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace pwtest
