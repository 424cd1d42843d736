// An edit made from a template with ES_NUMBER: what a person types or pastes must be digits, what
// the program sets goes in as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <functional>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/scoped_sound_hook.h"
#include "tests/support/wait_until.h"

namespace {

constexpr UINT kDigitsDialog = 9131;
constexpr int kDigits = 1001, kPlain = 1002;

// The two edits differ in style by ES_NUMBER alone, so kPlain is the control for what kDigits
// refuses. The constructor registers the template under the id given to CDialog, which has to
// happen before DoModal builds the window.
class DigitsDialog : public CDialog {
 public:
  DigitsDialog() : CDialog(kDigitsDialog) {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 60;
    t.caption = QStringLiteral("桁");
    t.items = {{DialogItemClass::Edit, kDigits, QString(), 10, 10, 60, 14, ES_NUMBER | WS_TABSTOP},
               {DialogItemClass::Edit, kPlain, QString(), 80, 10, 60, 14, WS_TABSTOP},
               {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 80, 40, 50, 14, BS_DEFPUSHBUTTON},
               {DialogItemClass::Button, IDCANCEL, QStringLiteral("Cancel"), 140, 40, 50, 14, BS_PUSHBUTTON}};
    RegisterDialogTemplate(kDigitsDialog, t);
  }
};

// Runs work on the open dialog, the beeps counted.
int WithOpenDialog(const std::function<void(DigitsDialog&, QLineEdit* digits, QLineEdit* plain)>& work) {
  int beeps = 0;
  // A request that names no wave counts as a beep; one with a wave is let through uncounted. The
  // hook has to stay in scope until DoModal has returned.
  const pwtest::ScopedSoundHook sounds([&](const pwui::SoundRequest& r) {
    if (r.wave.isEmpty()) ++beeps;
    return true;
  });
  DigitsDialog dialog;
  // DoModal calls this hook once the controls exist, so work runs in here on real widgets. The
  // IDCANCEL it returns then answers the dialog without a person.
  const pwui::ModalHook old = pwui::SetModalHook([&](const pwui::ModalRequest&) -> std::optional<int> {
    QWidget* w = dialog.GetSafeWidget();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, pwtest::kLiveDeadlineMs));
    auto* digits = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kDigits));
    auto* plain = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kPlain));
    // ASSERT_TRUE holds a bare return and would not compile in a lambda that returns a value, so
    // the pointers are expected here and tested again before work uses them.
    EXPECT_TRUE(digits && plain);
    if (digits && plain) work(dialog, digits, plain);
    return IDCANCEL;
  });
  dialog.DoModal();
  // The hook holds references to this function's locals, so it must be taken out before they go.
  pwui::SetModalHook(old);
  return beeps;
}

TEST(MfcDigitsEdit, TypedCharactersOtherThanDigitsAreDroppedWithTheBeep) {
  // Each refused character costs one beep and the rest go in: "1.5e3" loses the point and the e,
  // which leaves "153" and two beeps, and " 7 " loses its two spaces.
  struct Case {
    const char* typed;
    const char* shown;
    int beeps;
  } cases[] = {{"123", "123", 0}, {"1a2", "12", 1}, {"-5", "5", 1}, {"1.5e3", "153", 2}, {"abc", "", 3}, {" 7 ", "7", 2}};
  for (const Case& c : cases) {
    QString digitsText, plainText;
    const int beeps = WithOpenDialog([&](DigitsDialog&, QLineEdit* digits, QLineEdit* plain) {
      digits->setFocus();
      QTest::keyClicks(digits, QString::fromLatin1(c.typed));
      // The same keys go to the plain edit under the same counter, so the expected beeps also show
      // that this edit stays silent.
      plain->setFocus();
      QTest::keyClicks(plain, QString::fromLatin1(c.typed));
      digitsText = digits->text();
      plainText = plain->text();
    });
    EXPECT_EQ(digitsText, QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
    EXPECT_EQ(plainText, QString::fromLatin1(c.typed)) << "an edit without the style takes anything: " << c.typed;
  }
  // Keys that edit rather than type still work, and make no sound.
  QString edited;
  // "1234" becomes "123" by Backspace and "23" by Home and Delete; Ctrl+A then selects what is
  // left and the 9 replaces it.
  const int beeps = WithOpenDialog([&](DigitsDialog&, QLineEdit* digits, QLineEdit*) {
    digits->setFocus();
    QTest::keyClicks(digits, QStringLiteral("1234"));
    QTest::keyClick(digits, Qt::Key_Backspace);
    QTest::keyClick(digits, Qt::Key_Home);
    QTest::keyClick(digits, Qt::Key_Delete);
    QTest::keyClick(digits, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(digits, QStringLiteral("9"));
    edited = digits->text();
  });
  EXPECT_EQ(edited, QStringLiteral("9"));
  EXPECT_EQ(beeps, 0);
}

TEST(MfcDigitsEdit, PastedTextWithANonDigitIsRefusedWhole) {
  // A paste is taken or refused as one piece: "2x3" leaves the "1" alone with a single beep, where
  // typing it would have added 2 and 3. An empty clipboard changes nothing and is no error, so it
  // makes no sound.
  struct Case {
    const char* clipboard;
    const char* shown;  // after "1" was typed and the clipboard pasted
    int beeps;
  } cases[] = {{"23", "123", 0}, {"2x3", "1", 1}, {"-4", "1", 1}, {"", "1", 0}};
  for (const Case& c : cases) {
    for (const auto& paste : {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
      QString shown;
      const int beeps = WithOpenDialog([&](DigitsDialog&, QLineEdit* digits, QLineEdit*) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        digits->setFocus();
        QTest::keyClicks(digits, QStringLiteral("1"));
        QTest::keySequence(digits, paste);
        shown = digits->text();
      });
      EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.clipboard << " by " << paste.toString().toStdString();
      EXPECT_EQ(beeps, c.beeps) << c.clipboard << " by " << paste.toString().toStdString();
    }
  }
}

// The edit's own menu pastes through the same check as the keys.
TEST(MfcDigitsEdit, TheMenusPasteIsCheckedToo) {
  for (const char* clipboard : {"2x", "25"}) {
    QString shown;
    bool found = false;
    const int beeps = WithOpenDialog([&](DigitsDialog&, QLineEdit* digits, QLineEdit*) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(clipboard));
      digits->setFocus();
      // QLineEdit pops its menu up without waiting for it, so sendEvent returns with the menu open
      // and it can be found among the top-level widgets.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), digits->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(digits, &event);
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (!menu || !menu->isVisible()) continue;
        for (QAction* action : menu->actions()) {
          // The shortcut after the tab identifies the paste action whatever language its label is
          // in.
          if (!action->text().endsWith(QStringLiteral("\tCtrl+V"))) continue;
          found = true;
          action->trigger();
        }
        menu->close();
      }
      shown = digits->text();
    });
    ASSERT_TRUE(found) << "the edit's menu has its paste";
    EXPECT_EQ(shown, QString::fromLatin1(clipboard[1] == 'x' ? "" : clipboard)) << clipboard;
    EXPECT_EQ(beeps, clipboard[1] == 'x' ? 1 : 0) << clipboard;
  }
}

// What the program sets is taken as it is; the person's typing after it is still checked.
TEST(MfcDigitsEdit, TextTheProgramSetsIsKept) {
  QString set, afterInt, afterTyping;
  const int beeps = WithOpenDialog([&](DigitsDialog& dialog, QLineEdit* digits, QLineEdit*) {
    dialog.SetDlgItemText(kDigits, QStringLiteral("1.5 mm"));
    set = digits->text();
    dialog.SetDlgItemInt(kDigits, -40);
    afterInt = digits->text();
    digits->setFocus();
    // End puts the caret behind "-40" wherever the program's text left it. The x is then dropped
    // with the one beep of this test and the 2 is added, giving "-402"; the minus sign stays, as
    // old text is not checked again.
    QTest::keyClick(digits, Qt::Key_End);
    QTest::keyClicks(digits, QStringLiteral("x2"));
    afterTyping = digits->text();
  });
  EXPECT_EQ(set, QStringLiteral("1.5 mm"));
  EXPECT_EQ(afterInt, QStringLiteral("-40"));
  EXPECT_EQ(afterTyping, QStringLiteral("-402"));
  EXPECT_EQ(beeps, 1);
}

}  // namespace
