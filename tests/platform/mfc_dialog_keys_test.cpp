// The keys of a template dialog as the system's dialog manager takes them, with real input while
// the modal hook holds the dialog open: where the focus is when it opens, Tab out of a
// multi-line edit, and Tab across stacked tabs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/wait_until.h"

namespace {

constexpr UINT kKeysDialog = 9171;
constexpr int kLabel = 2001, kName = 2002, kPush = 2003, kCheck = 2004, kRadioA = 2005, kRadioB = 2006,
              kList = 2007;

using C = DialogItemClass;

// Holds a dialog open for the test's input, shown and active, then answers IDCANCEL unless the
// input ended it.
class ModalScope {
 public:
  explicit ModalScope(std::function<void(CDialog*)> work) {
    old_ = pwui::SetModalHook([work](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* dialog = static_cast<CDialog*>(r.dialog);
      if (QWidget* w = dialog->GetSafeWidget()) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, pwtest::kLiveDeadlineMs));
        pwtest::PumpUntilIdle();
      }
      work(dialog);
      return IDCANCEL;
    });
  }
  ~ModalScope() { pwui::SetModalHook(old_); }

 private:
  pwui::ModalHook old_;
};

DialogItem Ok() { return {C::Button, IDOK, QStringLiteral("OK"), 180, 110, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}; }
DialogItem Cancel() { return {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 240, 110, 50, 14, WS_TABSTOP}; }

// A dialog of the items given; its OnInitDialog runs init and answers what init answers.
class KeysDialog : public CDialog {
 public:
  KeysDialog(std::vector<DialogItem> items, std::function<BOOL(KeysDialog&)> init)
      : CDialog(kKeysDialog), init_(std::move(init)) {
    DialogTemplate t;
    t.cx = 300;
    t.cy = 130;
    t.caption = QStringLiteral("試験");
    t.items = std::move(items);
    RegisterDialogTemplate(kKeysDialog, std::move(t));
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    return init_ ? init_(*this) : TRUE;
  }

 private:
  std::function<BOOL(KeysDialog&)> init_;
};

int FocusedId(CDialog* dialog) {
  QWidget* focus = QApplication::focusWidget();
  for (int id : {kName, kPush, kCheck, kRadioA, kRadioB, kList, int(IDOK), int(IDCANCEL)})
    if (focus && focus == dialog->GetDlgItem(id)) return id;
  return focus ? -1 : 0;
}

// Where the focus is when the dialog opens: the first tab stop of the template unless
// OnInitDialog answers FALSE, having set it itself.
TEST(MfcDialogKeys, TheFocusOpensOnTheFirstTabStopOrWhereOnInitDialogPutIt) {
  const DialogItem label{C::Static, kLabel, QStringLiteral("名前(&N):"), 10, 12, 40, 8, 0};
  const DialogItem name{C::Edit, kName, QString(), 52, 10, 60, 14, WS_TABSTOP};
  const DialogItem push{C::Button, kPush, QStringLiteral("押す"), 120, 10, 50, 14, BS_PUSHBUTTON};
  const DialogItem check{C::Button, kCheck, QStringLiteral("印(&C)"), 10, 40, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
  const DialogItem radioA{C::Button, kRadioA, QStringLiteral("甲"), 10, 60, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP};
  const DialogItem radioB{C::Button, kRadioB, QStringLiteral("乙"), 60, 60, 40, 10, BS_AUTORADIOBUTTON};
  DialogItem disabledName = name;
  disabledName.style |= WS_DISABLED;
  const struct {
    const char* row;
    std::vector<DialogItem> items;
    std::function<BOOL(KeysDialog&)> init;
    int focused;
  } rows[] = {
      {"the edit after its label", {label, name, check, Ok(), Cancel()}, nullptr, kName},
      {"a push button without a tab stop is passed over", {push, name, check, Ok(), Cancel()}, nullptr, kName},
      {"a disabled first stop is passed over", {disabledName, check, Ok(), Cancel()}, nullptr, kCheck},
      {"of a radio group, the checked button",
       {radioA, radioB, check, Ok(), Cancel()},
       [](KeysDialog& d) {
         d.CheckRadioButton(kRadioA, kRadioB, kRadioB);
         return TRUE;
       },
       kRadioB},
      {"the control OnInitDialog chose when it answers FALSE",
       {name, check, Ok(), Cancel()},
       [](KeysDialog& d) {
         d.GetDlgItem(kCheck)->setFocus();
         return FALSE;
       },
       kCheck},
      {"a control hidden by OnInitDialog is passed over",
       {name, check, Ok(), Cancel()},
       [](KeysDialog& d) {
         d.GetDlgItem(kName)->hide();
         return TRUE;
       },
       kCheck},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    int focused = 0;
    ModalScope scope([&](CDialog* d) { focused = FocusedId(d); });
    KeysDialog dialog(r.items, r.init);
    dialog.DoModal();
    EXPECT_EQ(focused, r.focused);
  }
}

// Tab follows the template's order, a control put in the place of an item by OnInitDialog (made
// after the others) in that item's place.
TEST(MfcDialogKeys, TabFollowsTheTemplatesOrderWithAControlPutInAnItemsPlace) {
  const std::vector<DialogItem> items = {
      {C::Edit, kName, QString(), 10, 10, 60, 14, WS_TABSTOP},
      {C::ComboBox, kList, QString(), 10, 40, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Button, kCheck, QStringLiteral("印(&C)"), 10, 70, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP}, Ok(), Cancel()};
  auto replaceList = [](KeysDialog& d) {
    QWidget* old = d.GetDlgItem(kList);
    auto* list = new QComboBox(old->parentWidget());
    list->setGeometry(old->geometry());
    delete old;
    d.AddDlgItem(kList, list);
    return TRUE;
  };
  std::vector<int> stops;
  ModalScope scope([&](CDialog* d) {
    for (int i = 0; i < 5; ++i) {
      stops.push_back(FocusedId(d));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      pwtest::PumpUntilIdle();
    }
  });
  KeysDialog dialog(items, replaceList);
  dialog.DoModal();
  EXPECT_EQ(stops, (std::vector<int>{kName, kList, kCheck, int(IDOK), int(IDCANCEL)}));
}

// Tab and Shift+Tab leave a multi-line edit for the next and the previous stop, its text kept.
TEST(MfcDialogKeys, TabAndShiftTabLeaveAMultiLineEdit) {
  const std::vector<DialogItem> items = {
      {C::Edit, kName, QString(), 10, 10, 60, 14, WS_TABSTOP},
      {C::ComboBox, kList, QString(), 10, 40, 80, 60, CBS_DROPDOWN | WS_TABSTOP},
      {C::Button, kCheck, QStringLiteral("印(&C)"), 10, 70, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP}, Ok(), Cancel()};
  // The multi-line edit takes the place of the one-line field, as the dialogs that show notes do.
  auto multiLine = [](KeysDialog& d) {
    QWidget* old = d.GetDlgItem(kName);
    auto* notes = new QPlainTextEdit(old->parentWidget());
    notes->setGeometry(old->geometry());
    notes->setPlainText(QStringLiteral("メモ"));
    delete old;
    d.AddDlgItem(kName, notes);
    notes->setFocus();
    return FALSE;
  };
  {
    std::vector<int> stops;
    QString text;
    ModalScope scope([&](CDialog* d) {
      auto* notes = qobject_cast<QPlainTextEdit*>(d->GetDlgItem(kName));
      ASSERT_NE(notes, nullptr);
      QTest::keyClick(notes, Qt::Key_Tab);
      stops.push_back(QApplication::focusWidget() == d->GetDlgItem(kList) ||
                              d->GetDlgItem(kList)->isAncestorOf(QApplication::focusWidget())
                          ? kList
                          : FocusedId(d));
      notes->setFocus();
      pwtest::PumpUntilIdle();
      QTest::keyClick(notes, Qt::Key_Backtab, Qt::ShiftModifier);
      stops.push_back(FocusedId(d));
      text = notes->toPlainText();
    });
    KeysDialog dialog(items, multiLine);
    dialog.DoModal();
    EXPECT_EQ(stops, (std::vector<int>{kList, int(IDCANCEL)}));
    EXPECT_EQ(text, QStringLiteral("メモ")) << "no tab typed into the text";
  }
}

// A sheet with stacked tabs: Tab goes from the page's last control on round the sheet (the strip
// one stop, the selected tab) and back to the page, never stopping at the tab widget whose own bar
// the strip hides; Right on the selected tab selects the next.
TEST(MfcDialogKeys, TabGoesRoundASheetWithStackedTabs) {
  constexpr UINT kPageA = 9172, kPageB = 9173;
  for (UINT id : {kPageA, kPageB}) {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 100;
    t.caption = id == kPageA ? QStringLiteral("甲") : QStringLiteral("乙");
    t.items = {{C::Edit, kName, QString(), 10, 10, 60, 14, WS_TABSTOP},
               {C::Button, kCheck, QStringLiteral("印(&C)"), 10, 40, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP}};
    RegisterDialogTemplate(id, std::move(t));
  }
  class StackedSheet : public CPropertySheet {
   public:
    StackedSheet() : CPropertySheet(QStringLiteral("試験")), a_(kPageA), b_(kPageB) {
      AddPage(&a_);
      AddPage(&b_);
    }
    StackedTabStrip* strip = nullptr;

   protected:
    void BuildWindow() override {
      CPropertySheet::BuildWindow();
      strip = UseStackedTabs(GetTabControl());
    }

   private:
    CPropertyPage a_, b_;
  };
  std::vector<std::string> walk;  // the class of each stop, read while the sheet runs
  bool opened = false, cameBack = false;
  int afterRight = -1;
  StackedSheet sheet;
  ModalScope scope([&](CDialog* d) {
    auto* s = static_cast<StackedSheet*>(d);
    CPropertyPage* page = s->GetActivePage();
    ASSERT_NE(page, nullptr);
    opened = QApplication::focusWidget() == page->GetDlgItem(kName);
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 12 && QApplication::focusWidget(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      pwtest::PumpUntilIdle();
      QWidget* at = QApplication::focusWidget();
      walk.push_back(at ? at->metaObject()->className() : "");
      if ((cameBack = at == start)) break;
    }
    QToolButton* tab = s->strip ? s->strip->TabButton(0) : nullptr;
    ASSERT_NE(tab, nullptr);
    tab->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab, Qt::Key_Right);
    pwtest::PumpUntilIdle();
    afterRight = s->GetTabControl()->currentIndex();
  });
  sheet.DoModal();
  EXPECT_TRUE(opened) << "the page's first stop has the focus";
  EXPECT_TRUE(cameBack) << "Tab goes round to the page's edit";
  // The page's check box, OK, キャンセル, the strip's selected tab, then the page's edit again.
  EXPECT_EQ(walk, (std::vector<std::string>{"QCheckBox", "QPushButton", "QPushButton", "QToolButton", "QLineEdit"}));
  EXPECT_EQ(afterRight, 1);
}

}  // namespace
