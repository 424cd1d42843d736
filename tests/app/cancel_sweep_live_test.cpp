// A dialog a person cancels leaves the document as it was. In the program started as pw7 starts,
// every dialog of the page window's and the data window's menus, opened with the mouse while
// something it acts on is selected (the column chart, the rectangle, a block of cells), has its
// controls changed with real input (check boxes, radios, lists, edit fields, on every page of a
// sheet) and is then closed with キャンセル, with Escape and with the window's close box. After
// each the page draws as before, its objects are the same in kind, place and order, the chart
// keeps its type, the sheet its cells, and the document its modified state, titles and undo item;
// the dialog is gone and a menu opens. A dialog with an Apply button is also applied and then
// cancelled: the chart dialogs and the object format sheet take back what was applied, the others
// keep it. With PW_SHOT_DIR naming a folder, the screen with each changed dialog is kept there,
// and the pages of a row that differs; PW_CANCEL_ONLY (words with "|" between) sweeps only the
// items whose menu path holds one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "core/canvas_base.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "objects/object_list.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/menu_dialog_items.h"
#include "tests/app/picture_compare.h"
#include "tests/app/started_program_menus.h"
#include "views/drawing_wnd_input.h"

namespace pwtest {
namespace {

const QString kEditMenu = QStringLiteral("編集");
constexpr int kChannelTolerance = 8;
// How long a dialog is given to go once told to.
constexpr int kCloseMs = 10000;

// The dialogs whose Cancel takes back every Apply: the chart dialogs and sheets built on the
// cancel-aware bases, and the object format sheet, whose caller undoes its applied steps.
const std::set<QString>& CancelTakesBackApply() {
  static const std::set<QString> names = {"C2DOptSheet",      "C3DOptionsSheet", "CAxisDialogPropSheet",
                                          "C3DViewDialog",    "CDepthDlg",       "CDlgCurveFitting",
                                          "CDlgErrorBars",    "CLegendDlg",      "COverlayChartDlg",
                                          "CShowValuesDlg",   "CSymbolDlg",      "CObjEditSheet"};
  return names;
}
// The Apply and Cancel buttons of the dialogs' templates and of the sheets.
const std::vector<int> kApplyIds = {12321, 106, 133, 134, 682, 781, 1298, 2251, 32802, 32813};
const std::vector<int> kCancelIds = {IDCANCEL, 32797, 32800};

// The commands that, as they are laid out, take the page's selection away and record an undo
// step before their dialog runs (the insert image): after a cancel those two differ, nothing else.
const std::set<UINT> kStepsBeforeTheDialog = {33002};
constexpr UINT kChartOptionsCommand = 32841;

// How a person closes the dialog.
enum class Close { kCancelButton, kEscape, kCloseBox, kApplyThenCancel };
const char* Named(Close c) {
  switch (c) {
    case Close::kCancelButton: return "キャンセル";
    case Close::kEscape: return "Escape";
    case Close::kCloseBox: return "close box";
    case Close::kApplyThenCancel: return "適用, then キャンセル";
  }
  return "";
}

// A fault this sweep found and did not mend: its row is told, not failed, while it lasts. None
// is left.
struct KnownFault {
  const char* dialog;
  Close how;
};
const std::vector<KnownFault> kKnownFaults = {};
bool IsKnownFault(const QString& dialog, Close how) {
  return std::any_of(std::begin(kKnownFaults), std::end(kKnownFaults),
                     [&](const KnownFault& k) { return dialog == QLatin1String(k.dialog) && how == k.how; });
}

// One object of the page: its kind and place.
struct ObjectSeen {
  uint16_t kind = 0;
  LRect bounds{};
  bool operator==(const ObjectSeen& o) const {
    return kind == o.kind && bounds.top == o.bounds.top && bounds.left == o.bounds.left &&
           bounds.bottom == o.bounds.bottom && bounds.right == o.bounds.right;
  }
};

// The document as a person sees it.
struct Snapshot {
  QImage page;
  std::vector<ObjectSeen> objects;  // in drawing order
  int16_t chartType = -1;           // of the selected (or current) chart
  int16_t selectedChart = 0, currentChart = 0;
  std::vector<QString> cells;
  bool modified = false;
  QString titles;  // the main window's and the document window's
  QString undo;    // the undo item as the 編集 menu shows it; empty when no menu opened
  bool menuOpened = false;
};

int ApartPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > kChannelTolerance;
  return n;
}

// What differs between two snapshots, for a person; the document's state (modified, titles,
// undo item) only when asked, as an Apply taken back leaves its steps in the history.
std::string Differences(const Snapshot& was, const Snapshot& is, bool state, bool selection = true) {
  std::string out;
  if (was.page.isNull() || is.page.isNull()) out += "the page did not paint; ";
  else if (!selection) {
  } else if (const int apart = ApartPixels(was.page, is.page)) out += std::to_string(apart) + " pixels of the page apart; ";
  if (was.objects.size() != is.objects.size())
    out += "objects " + std::to_string(was.objects.size()) + " -> " + std::to_string(is.objects.size()) + "; ";
  else if (!(was.objects == is.objects))
    out += "an object's kind, place or order changed; ";
  if (was.chartType != is.chartType)
    out += "chart type " + std::to_string(was.chartType) + " -> " + std::to_string(is.chartType) + "; ";
  if (was.cells != is.cells) out += "the sheet's cells changed; ";
  if (selection && (was.selectedChart != is.selectedChart || was.currentChart != is.currentChart))
    out += "the chart selected " + std::to_string(was.selectedChart) + "/" + std::to_string(was.currentChart) + " -> " +
           std::to_string(is.selectedChart) + "/" + std::to_string(is.currentChart) + "; ";
  if (state) {
    if (was.modified != is.modified) out += is.modified ? "marked modified; " : "no longer modified; ";
    if (was.titles != is.titles) out += "titles \"" + was.titles.toStdString() + "\" -> \"" + is.titles.toStdString() + "\"; ";
    if (selection && was.undo != is.undo) out += "undo item \"" + was.undo.toStdString() + "\" -> \"" + is.undo.toStdString() + "\"; ";
  }
  return out;
}

class CancelSweepLive : public StartedProgramMenus {
 protected:
  void TearDown() override {
    modal_ = nullptr;
    StartedProgramMenus::TearDown();
  }

  // ---- The snapshot.

  std::vector<ObjectSeen> Objects() {
    std::vector<ObjectSeen> out;
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      out.push_back({r->kind, r->bounds});
    }
    return out;
  }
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
  // The first chart whose object on the page is selected (its handles shown), else 0.
  int16_t SelectedChart() {
    for (int16_t i : DrawingOrder())
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r->chartId > 0 && (r->flags & kObjSelected)) return r->chartId;
    return 0;
  }
  // The document as it stands; the 編集 menu opened with the mouse for its undo item unless the
  // snapshot is taken while a dialog runs.
  Snapshot Take(bool withMenu = true) {
    Settle();
    Snapshot s;
    s.page = PageAreaImage();
    s.objects = Objects();
    s.selectedChart = SelectedChart();
    s.currentChart = Canvas()->GetCurrentChartId();
    // The chart the sweep selected, whatever a row did to the selection.
    const int16_t chart = selected_ > 0 ? selected_ : s.selectedChart > 0 ? s.selectedChart : s.currentChart;
    s.chartType = chart > 0 ? Canvas()->GetChartTypeOfChart(chart) : -1;
    s.cells = Cells();
    s.modified = doc_->IsModified();
    s.titles = Main()->Window()->windowTitle() + QStringLiteral(" | ") + child_->GetWindowText();
    if (withMenu) {
      if (QMenu* edit = OpenMenu(kEditMenu)) {
        s.menuOpened = true;
        if (QAction* undo = ItemOf(edit, ID_EDIT_UNDO)) s.undo = undo->text() + (undo->isEnabled() ? "" : " (grey)");
      }
      CloseMenus();
    }
    return s;
  }

  // ---- The controls.

  static bool Usable(QWidget* w, QWidget* root) {
    return w->isVisibleTo(root) && w->isEnabled() && w->window() == root->window();
  }
  // Up to two controls of each kind shown under root changed as a person changes them; what was
  // changed, described.
  QStringList ChangeControls(QWidget* root) {
    QStringList changed;
    int boxes = 0, radios = 0, combos = 0, edits = 0, lists = 0, sliders = 0, texts = 0;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
      if (!Usable(w, root)) continue;
      if (auto* box = qobject_cast<QCheckBox*>(w); box && boxes < 2) {
        const Qt::CheckState was = box->checkState();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        Settle();
        if (box && box->checkState() == was) QTest::keyClick(box, Qt::Key_Space);
        ++boxes;
        changed << QStringLiteral("check \"%1\"").arg(box->text());
      } else if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radios < 2 && !radio->isChecked()) {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        ++radios;
        changed << QStringLiteral("radio \"%1\"").arg(radio->text());
      } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combos < 2 && combo->count() > 1) {
        combo->setFocus();
        QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        ++combos;
        changed << QStringLiteral("list to \"%1\"").arg(combo->currentText());
      } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                 edit && edits < 2 && !edit->isReadOnly() && !qobject_cast<QComboBox*>(edit->parentWidget())) {
        typed_.push_back({edit, edit->text()});
        TypeInto(edit, QStringLiteral("7"));
        ++edits;
        changed << QStringLiteral("edit to \"%1\"").arg(edit->text());
      } else if (auto* list = qobject_cast<QListWidget*>(w); list && lists < 1 && list->count() > 1) {
        const int row = (std::max(0, list->currentRow()) + 1) % list->count();
        const QRect at = list->visualItemRect(list->item(row));
        if (!at.isEmpty() && list->viewport()->rect().contains(at.center())) {
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
          ++lists;
          changed << QStringLiteral("list row %1").arg(row);
        }
      } else if (auto* slider = qobject_cast<QSlider*>(w); slider && sliders < 1) {
        QTest::keyClick(slider, slider->value() < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
        ++sliders;
        changed << QStringLiteral("slider");
      } else if (auto* text = qobject_cast<QTextEdit*>(w); text && texts < 1 && !text->isReadOnly()) {
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(8, 8));
        QTest::keyClicks(text->viewport(), QStringLiteral("x"));
        ++texts;
        changed << QStringLiteral("text");
      }
      Settle();
      // A control can take the dialog away (a choice that ends it): nothing more to change.
      if (!root->isVisible()) break;
    }
    return changed;
  }
  // The field's text replaced by typing.
  void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  // The controls of every page of a sheet (each shown with a click on its tab), else of the dialog.
  // A page that refuses what was typed into it is given its old values back, as a person would,
  // before the next tab is clicked again.
  QStringList ChangeDialog(QWidget* dialog) {
    typed_.clear();
    auto* tabs = dialog->findChild<QTabWidget*>();
    if (!tabs) return ChangeControls(dialog);
    QStringList changed;
    for (int i = 0; i < tabs->count() && dialog->isVisible(); ++i) {
      QTabBar* bar = tabs->tabBar();
      if (!bar->isTabEnabled(i)) continue;
      // A page holding a value it refuses says so and keeps the sheet on it.
      for (int attempt = 0; attempt < 2 && tabs->currentIndex() != i; ++attempt) {
        const size_t asked = boxes_.size();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        WaitFor([&, tabs, i] { return tabs->currentIndex() == i || boxes_.size() > asked; });
        if (tabs->currentIndex() == i) break;
        for (auto& [edit, old] : typed_)
          if (edit && edit->isVisible()) TypeInto(edit, old);
        Settle();
      }
      if (tabs->currentIndex() != i) continue;
      typed_.clear();
      Settle();
      if (QWidget* page = tabs->currentWidget())
        for (const QString& c : ChangeControls(page)) changed << tabs->tabText(i) + QStringLiteral(": ") + c;
    }
    return changed;
  }
  // The shown button of one of the ids, else the push button whose text starts with the text.
  static QAbstractButton* ButtonOf(QWidget* dialog, CDialog* owner, const std::vector<int>& ids, const QString& text) {
    if (owner)
      for (int id : ids)
        if (auto* b = qobject_cast<QAbstractButton*>(owner->GetDlgItem(id)); b && b->isVisibleTo(dialog)) return b;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisibleTo(dialog) && b->text().startsWith(text)) return b;
    // The platform's own dialogs keep theirs in a button box.
    const bool cancel = text == QStringLiteral("キャンセル");
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (b->isVisibleTo(dialog) && box->buttonRole(b) == (cancel ? QDialogButtonBox::RejectRole : QDialogButtonBox::ApplyRole))
          return b;
    return nullptr;
  }
  void Shoot(const QString& name) {
    const QString out = qEnvironmentVariable("PW_SHOT_DIR");
    if (out.isEmpty() || !QDir().mkpath(out)) return;
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(file + QStringLiteral(".png")));
  }

  void Keep(const QImage& image, const QString& name) {
    const QString out = qEnvironmentVariable("PW_SHOT_DIR");
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (!out.isEmpty() && QDir().mkpath(out)) image.save(QDir(out).filePath(file + QStringLiteral(".png")));
  }

  // ---- One row.

  struct Row {
    QString dialog;        // the class, or the window's title
    QStringList changed;   // the controls changed
    bool closed = false;   // gone once told to
    bool applied = false;  // its Apply was clicked
    bool takesBack = false;
    Snapshot afterApply;
    size_t boxesAtClose = 0;  // the questions asked before the dialog was told to close
  };

  // The dialog shown, changed, and closed the way given; false when no cancel button was found.
  bool WorkAndClose(QWidget* dialog, CDialog* owner, Close how, Row& row) {
    row.changed = ChangeDialog(dialog);
    row.boxesAtClose = boxes_.size();
    Shoot(row.dialog + QStringLiteral("-") + QString::fromUtf8(Named(how)));
    QPointer<QWidget> shown(dialog);
    if (!dialog->isVisible()) return true;
    if (how == Close::kApplyThenCancel) {
      const size_t asked = boxes_.size();
      QAbstractButton* apply = ButtonOf(dialog, owner, kApplyIds, QStringLiteral("適用"));
      app_->RunIdle();
      if (apply && apply->isEnabled()) {
        QTest::mouseClick(apply, Qt::LeftButton);
        Settle();
        row.applied = true;
        row.afterApply = Take(false);
      }
      row.boxesAtClose += boxes_.size() - asked;
      if (!shown || !shown->isVisible()) return true;
    }
    if (how == Close::kCancelButton || how == Close::kApplyThenCancel) {
      QAbstractButton* cancel = ButtonOf(dialog, owner, kCancelIds, QStringLiteral("キャンセル"));
      if (!cancel) return false;
      QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (how == Close::kEscape) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Escape);
    } else if (QWindow* window = dialog->windowHandle()) {
      window->close();
    } else {
      dialog->close();
    }
    row.closed = WaitFor([&] { return !shown || !shown->isVisible(); }, kCloseMs);
    return true;
  }

  // The item chosen from the menus; the dialog it opens worked and closed the way given while it
  // runs. False when it opened no dialog.
  bool RunRow(const MenuDialogItem& item, Close how, Row& row, std::vector<std::string>& faults) {
    const std::string name = item.text.section(u'\t', 0, 0).toStdString() + " (" + Named(how) + ")";
    bool met = false, hasCancel = true;
    int depth = 0;
    QTimer work;
    work.setSingleShot(true);
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (depth > 0 || met) return IDCANCEL;  // what a changed control asks for is cancelled
      met = true;
      row.dialog = r.name;
      // The printer's dialog of the platform is left out: it would ask the system's printers.
      if (r.name == QLatin1String("CPrintDialog")) return IDCANCEL;
      CDialog* owner = IsLibraryDialog(r) ? static_cast<CDialog*>(static_cast<CWnd*>(r.dialog)) : nullptr;
      row.takesBack = CancelTakesBackApply().count(r.name) > 0;
      QObject::connect(&work, &QTimer::timeout, &work, [&, owner, dialogName = r.name.toStdString()] {
        QWidget* dialog = owner ? owner->GetSafeWidget() : QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
          work.start(30);  // the platform's own dialog is not up yet
          return;
        }
        ++depth;
        hasCancel = WorkAndClose(dialog, owner, how, row);
        --depth;
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) {
          if (!row.closed) faults.push_back(name + ": " + dialogName + " stays open");
          d->done(QDialog::Rejected);
        }
      });
      work.start(0);
      return std::nullopt;
    };
    const QWidgetList before = ShownWindows();
    if (!Choose(item.top, item.id, item.sub)) {
      faults.push_back(name + ": grey when chosen");
      return false;
    }
    WaitFor([&] { return !met || !QApplication::activeModalWidget(); });
    Settle();
    modal_ = nullptr;
    if (!met) {
      // A dialog that runs beside the document.
      for (QWidget* w : ShownWindows()) {
        if (before.contains(w) || !qobject_cast<QDialog*>(w)) continue;
        met = true;
        row.dialog = QStringLiteral("modeless \"%1\"").arg(w->windowTitle());
        hasCancel = WorkAndClose(w, nullptr, how, row);
        if (!row.closed) {
          faults.push_back(name + ": " + row.dialog.toStdString() + " stays open");
          w->hide();
        }
        Settle();
      }
    }
    if (!met) return false;
    if (!hasCancel) faults.push_back(name + ": " + row.dialog.toStdString() + " has no キャンセル button");
    for (size_t i = row.boxesAtClose; i < boxes_.size(); ++i)
      faults.push_back(name + ": " + row.dialog.toStdString() + " asked \"" + boxes_[i] + "\"");
    if (QWidget* modal = QApplication::activeModalWidget())
      faults.push_back(name + ": a modal window is left: " + modal->windowTitle().toStdString());
    for (QWidget* w : ShownWindows())
      if (!before.contains(w) && qobject_cast<QDialog*>(w))
        faults.push_back(name + ": a dialog is left shown: " + w->windowTitle().toStdString());
    return true;
  }

  QWidgetList ShownWindows() const { return ShownOtherWindows(*this); }

  // Every dialog of the menus titled tops, closed each way in turn; the faults, one a line. skip:
  // the commands that open no dialog of their own here.
  std::string Sweep(const QStringList& tops, const std::vector<MenuDialogItem>& more = {}) {
    // A question a command asks before its dialog is answered as a person who cancels answers it.
    boxAnswer_ = IDCANCEL;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> faults;
    std::vector<MenuDialogItem> items = MenuDialogItems(*this, tops);
    EXPECT_FALSE(items.empty());
    items.insert(items.end(), more.begin(), more.end());
    for (const MenuDialogItem& item : items) {
      // PW_CANCEL_ONLY (words with "|" between) keeps the rows whose menu path holds one of them.
      if (const QStringList only = qEnvironmentVariable("PW_CANCEL_ONLY").split(u'|', Qt::SkipEmptyParts);
          !only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& w) {
            return (item.top + item.sub + item.text).contains(w);
          }))
        continue;
      SCOPED_TRACE(item.text.toStdString());
      for (Close how : {Close::kCancelButton, Close::kEscape, Close::kCloseBox, Close::kApplyThenCancel}) {
        const std::string name = item.text.section(u'\t', 0, 0).toStdString() + " (" + Named(how) + ")";
        // What a row took away (a selection) is given back as a person gives it, for the next.
        if (reselect_ && stillSelected_ && !stillSelected_()) reselect_();
        const Snapshot was = Take();
        if (!was.menuOpened) faults.push_back(name + ": no menu opened before the dialog");
        Row row;
        if (!RunRow(item, how, row, faults)) {
          if (how == Close::kCancelButton) std::printf("%-36s no dialog\n", qPrintable(item.text));
          break;
        }
        const Snapshot is = Take();
        if (!is.menuOpened) faults.push_back(name + ": the program takes no input after " + row.dialog.toStdString());
        // What an Apply kept (the preferences' series fill) the charts take at their next
        // drawing: they are drawn again under it before the next row.
        if (row.applied && !row.takesBack && afterKeptApply_) afterKeptApply_();
        const bool selection = !kStepsBeforeTheDialog.count(item.id);
        std::string diff;
        if (how != Close::kApplyThenCancel || !row.applied) diff = Differences(was, is, true, selection);
        else if (row.takesBack) diff = Differences(was, is, false, selection);
        else diff = Differences(row.afterApply, is, false, selection);
        if (!diff.empty() && IsKnownFault(row.dialog, how)) {
          std::printf("known fault, not failed: %s: %s\n", name.c_str(), diff.c_str());
        } else if (!diff.empty()) {
          faults.push_back(name + ": " + row.dialog.toStdString() + ": " + diff);
          Keep(was.page, row.dialog + QStringLiteral("-before"));
          Keep(is.page, row.dialog + QStringLiteral("-after"));
          if (row.applied) Keep(row.afterApply.page, row.dialog + QStringLiteral("-applied"));
        }
        std::printf("%-36s %-14s %-24s %s%s\n", qPrintable(item.text.section(u'\t', 0, 0)), Named(how),
                    qPrintable(row.dialog), diff.empty() ? "unchanged" : "CHANGED",
                    how == Close::kApplyThenCancel
                        ? (row.applied ? (row.takesBack ? " (applied, taken back)" : " (applied, kept)") : " (no Apply)")
                        : "");
        if (how == Close::kCancelButton)
          std::printf("    changed: %s\n", qPrintable(row.changed.join(QStringLiteral(", "))));
      }
    }
    boxAnswer_.reset();
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
  }

  // The sample's column chart selected with a click; what the sweep gives back after a row
  // that took it away.
  bool SelectColumnChart() {
    selected_ = ClickChartOfType(kSampleBarType);
    reselect_ = [this] { ClickChartOfType(kSampleBarType); };
    stillSelected_ = [this] { return SelectedChart() == selected_; };
    return selected_ > 0 && SelectedChart() == selected_;
  }
  // The column chart drawn again by this run. The sample's was drawn by another run (its fills
  // by that run's preference, its title's face set on the title), which a chart drawn again from
  // its settings does not keep: an Apply taken back then could not give back that look. A check
  // box of the options sheet's first page is changed and applied, changed back and applied, and
  // the sheet closed with OK.
  bool RedrawColumnChart() {
    bool done = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("C2DOptSheet") || done) return IDCANCEL;
      auto* sheet = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QTimer::singleShot(0, Main()->Window(), [&, sheet] {
        QWidget* dialog = sheet->GetSafeWidget();
        auto* tabs = dialog ? dialog->findChild<QTabWidget*>() : nullptr;
        QCheckBox* box = nullptr;
        for (QCheckBox* b : tabs ? tabs->currentWidget()->findChildren<QCheckBox*>() : QList<QCheckBox*>())
          if (!box && Usable(b, dialog)) box = b;
        QAbstractButton* apply = ButtonOf(dialog, sheet, {ID_APPLY_NOW}, QStringLiteral("適用"));
        QAbstractButton* ok = ButtonOf(dialog, sheet, {IDOK}, QStringLiteral("OK"));
        if (box && apply && ok) {
          for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            Settle();
            WaitFor([apply] { return apply->isEnabled(); });
            QTest::mouseClick(apply, Qt::LeftButton);
            Settle();
          }
          done = true;
          QTest::mouseClick(ok, Qt::LeftButton);
        } else if (auto* d = qobject_cast<QDialog*>(dialog)) {
          d->done(QDialog::Rejected);
        }
      });
      return std::nullopt;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), kChartOptionsCommand);
    WaitFor([] { return !QApplication::activeModalWidget(); });
    Settle();
    modal_ = nullptr;
    return chosen && done;
  }

  // The rectangle drawn with the tool under the charts, selected as drawn; its place in the list.
  int16_t DrawRectangle() {
    const size_t before = Objects().size();
    if (!ChooseTool(kToolRectangle)) return -1;
    const QPoint from = AtPoints(640, 100), to = AtPoints(720, 260);
    if (!DragUntilReleased(Wnd()->GetWidget(), from, {(from + to) / 2, to})) return -1;
    if (!WaitFor([&] { return Objects().size() == before + 1 && PagePainted(); })) return -1;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t index = h ? h->tail : -1;
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    if (!r || r->kind != kKindRect) return -1;
    ChooseTool(kToolSelection);
    // Its left edge, where a click takes it whatever its fill.
    const QPoint edge = AtPoints(680, 100);
    reselect_ = [this, edge] {
      ClickPage(AtPoints(760, 580));
      ClickPage(edge);
    };
    stillSelected_ = [this, index] {
      const ObjectRecord* at = ObjectRecordAt(List(), index);
      return at && at->kind == kKindRect && (at->flags & kObjSelected);
    };
    if (!stillSelected_()) reselect_();
    return stillSelected_() ? index : -1;
  }

  // Every chart of the page drawn again by this run (see RedrawColumnChart): each clicked and
  // グラフ › データの更新 chosen, then nothing selected again.
  bool RedrawAllCharts() {
    for (int16_t type : {kSampleBarType, kSampleLineType, kSamplePieType}) {
      if (ClickChartOfType(type) <= 0) {
        ADD_FAILURE() << "no chart of type " << type;
        return false;
      }
      UINT update = 0;
      if (QMenu* chart = OpenMenu(QStringLiteral("グラフ")))
        for (QAction* a : chart->actions())
          if (a->text().startsWith(QStringLiteral("データの更新"))) update = pwmfc::CommandId(a);
      CloseMenus();
      if (!update || !Choose(QStringLiteral("グラフ"), update)) {
        ADD_FAILURE() << "データの更新 of type " << type;
        return false;
      }
      Settle();
    }
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, AtPoints(700, 300));
    return WaitFor([&] { return SelectedChart() == 0 && PagePainted(); });
  }

  std::vector<std::pair<QPointer<QLineEdit>, QString>> typed_;  // the fields typed into on the page shown
  std::function<void()> reselect_, afterKeptApply_;
  std::function<bool()> stillSelected_;
  int16_t selected_ = 0;
};

// ファイル, 編集, 表示, 挿入, 書式 and グラフ (and its axes' submenu) of the page window with the
// column chart selected.
TEST_F(CancelSweepLive, PageWindowMenusWithTheChartSelected) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectColumnChart());
  ASSERT_TRUE(RedrawColumnChart());
  ASSERT_TRUE(SelectColumnChart());
  afterKeptApply_ = [this] {
    EXPECT_TRUE(RedrawColumnChart());
    SelectColumnChart();
  };
  const std::vector<MenuDialogItem> axes = SubmenuDialogItems(*this, QStringLiteral("グラフ"), QStringLiteral("軸"));
  EXPECT_FALSE(axes.empty());
  const std::string faults = Sweep({QStringLiteral("ファイル"), QStringLiteral("編集"), QStringLiteral("表示"),
                                    QStringLiteral("挿入"), QStringLiteral("書式"), QStringLiteral("グラフ")},
                                   axes);
  EXPECT_TRUE(faults.empty()) << faults;
}

// 編集 and 書式 with a rectangle drawn with the tool selected: the format sheets act on it.
TEST_F(CancelSweepLive, PageWindowMenusWithARectangleSelected) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GE(DrawRectangle(), 0);
  const std::string faults = Sweep({kEditMenu, QStringLiteral("書式")});
  EXPECT_TRUE(faults.empty()) << faults;
}

// データ with the data window in front and a block of cells dragged over.
TEST_F(CancelSweepLive, DataWindowMenusWithABlockOfCells) {
  ASSERT_TRUE(StartWithSample());
  // Nothing selected on the page (the sample keeps its last chart selected): the block is the
  // selection the dialogs act on.
  // The charts drawn again by this run first: a sort kept by its Apply draws them again later.
  ASSERT_TRUE(RedrawAllCharts());
  ASSERT_NE(DragBlockInDataWindow(*this), nullptr);
  // The data window the target of the text and format commands, as a person's click on it makes
  // it (the offscreen platform's clicks activate nothing).
  DataWind* data = child_->GetDataWindow();
  ASSERT_TRUE(data && data->GetWidget());
  data->GetWidget()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); }));
  const std::string faults = Sweep({QStringLiteral("データ")});
  EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace pwtest
