// The dialog for pasting in a chosen format, worked with real input: the list keeps the order the
// formats were added in, the result follows the chosen format, OK and a double-click give its
// position, and what no object server can offer stays grey.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/mfc/paste_format_dialog.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/wait_until.h"

namespace {

// While it lives, it answers modal dialogs by running the given work on them, and it counts how
// often it was asked. The hook keeps a pointer to this object, so it must stay in place until
// DoModal has returned.
class ModalScope {
 public:
  explicit ModalScope(std::function<int(CPasteFormatDialog&)> work) {
    old_ = pwui::SetModalHook([this, work](const pwui::ModalRequest& r) -> std::optional<int> {
      ++asked;
      EXPECT_EQ(r.name, QStringLiteral("CPasteFormatDialog"));
      EXPECT_EQ(r.resourceId, int(kPasteFormatTemplate));
      auto* dialog = static_cast<CPasteFormatDialog*>(r.dialog);
      // The mouse events sent by the work need a window that is laid out and on screen.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget(), pwtest::kLiveDeadlineMs));
      return work(*dialog);
    });
  }
  // Putting the former hook back also drops the one that points to this object.
  ~ModalScope() { pwui::SetModalHook(old_); }
  int asked = 0;

 private:
  pwui::ModalHook old_;
};

FORMATETC Format(CLIPFORMAT f) {
  FORMATETC e{};
  e.cfFormat = f;
  e.dwAspect = DVASPECT_CONTENT;
  // An lindex of -1 stands for the whole content rather than a single page of it.
  e.lindex = -1;
  return e;
}

// Three formats, the last one's result naming its format.
void Fill(CPasteFormatDialog& d) {
  // Only the third result text has a %s, so the cases show both a text used as it is and one with
  // the name filled in.
  d.AddFormat(Format(8), QStringLiteral("グラフィック(DIB)"), QStringLiteral("ビットマップとして貼り付けます。"), 0);
  d.AddFormat(Format(14), QStringLiteral("グラフィック(拡張メタファイル)"), QStringLiteral("メタファイルです。"), 0);
  d.AddFormat(Format(1), QStringLiteral("テキスト"), QStringLiteral("%s として貼り付けます。"), 0);
}

// The cast gives null when the control is missing or is of another class.
QListWidget* List(CPasteFormatDialog& d) { return qobject_cast<QListWidget*>(d.GetDlgItem(kPasteFormatList)); }
QString Result(CPasteFormatDialog& d) {
  auto* label = qobject_cast<QLabel*>(d.GetDlgItem(kPasteFormatResultText));
  // A missing label gives a text that no case expects, so the comparison fails instead of a null
  // pointer being followed.
  return label ? label->text() : QStringLiteral("<none>");
}
void ClickRow(QListWidget* list, int row, bool twice = false) {
  // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
  // list widget around it.
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}
void Click(CPasteFormatDialog& d, int id) {
  if (auto* b = qobject_cast<QPushButton*>(d.GetDlgItem(id))) QTest::mouseClick(b, Qt::LeftButton);
}

TEST(PasteFormatDialog, ListsInOrderShowsTheResultAndOkGivesThePosition) {
  // An index of -1 means that no format was chosen, which holds for Cancel even after a row was
  // clicked.
  struct Case {
    const char* name;
    int row;      // clicked, -1 none
    bool twice;   // a double-click ends it
    int button;   // then clicked, 0 none
    intptr_t result;
    int index;
    QString shown;
  } cases[] = {
      {"the first stays chosen", -1, false, IDOK, IDOK, 0, QStringLiteral("ビットマップとして貼り付けます。")},
      {"a click, then OK", 1, false, IDOK, IDOK, 1, QStringLiteral("メタファイルです。")},
      {"%s is the format's name", 2, false, IDOK, IDOK, 2, QStringLiteral("テキスト として貼り付けます。")},
      {"a double-click is OK", 1, true, 0, IDOK, 1, QStringLiteral("メタファイルです。")},
      {"Cancel chooses nothing", 2, false, IDCANCEL, IDCANCEL, -1, QStringLiteral("テキスト として貼り付けます。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case starts again from its initial selection, which the case without a
    // click relies on.
    CPasteFormatDialog dialog;
    Fill(dialog);
    QStringList names;
    QString shown;
    // These start as the opposite of what is expected, so the checks fail if the hook never runs.
    bool linkEnabled = true, iconEnabled = true, helpVisible = true;
    ModalScope scope([&](CPasteFormatDialog& d) {
      for (int i = 0; i < List(d)->count(); ++i) names << List(d)->item(i)->text();
      linkEnabled = d.IsDlgItemEnabled(kPasteFormatPasteLink);
      iconEnabled = d.IsDlgItemEnabled(kPasteFormatDisplayAsIcon);
      helpVisible = d.GetDlgItem(kPasteFormatHelp)->isVisibleTo(d.GetSafeWidget());
      if (c.row >= 0) ClickRow(List(d), c.row);
      // The result is read after the row was chosen but before the double-click or button ends the
      // dialog.
      shown = Result(d);
      if (c.twice) ClickRow(List(d), c.row, true);
      if (c.button) Click(d, c.button);
      // This is returned even after OK was clicked, yet DoModal must then give IDOK: the result
      // the dialog ended with goes before the hook's answer.
      return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.GetPasteIndex(), c.index);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(names, (QStringList{QStringLiteral("グラフィック(DIB)"), QStringLiteral("グラフィック(拡張メタファイル)"),
                                  QStringLiteral("テキスト")}));
    EXPECT_FALSE(linkEnabled);
    EXPECT_FALSE(iconEnabled);
    EXPECT_FALSE(helpVisible) << "help only with PSF_SHOWHELP";
  }
}

// With nothing to offer the dialog does not show itself; help shows only when asked for.
TEST(PasteFormatDialog, AnEmptyListShowsNothingAndHelpIsShownWhenAsked) {
  {
    CPasteFormatDialog empty;
    // The hook would answer IDOK, so the IDCANCEL below can only come from the dialog itself. The
    // inner block ends this scope before the next one sets its hook.
    ModalScope scope([](CPasteFormatDialog&) { return IDOK; });
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_EQ(scope.asked, 0);
    EXPECT_EQ(empty.GetPasteIndex(), -1);
  }
  // PSF_SHOWHELP is what differs from the default dialog above, where the help button stays
  // hidden.
  CPasteFormatDialog dialog(PSF_SELECTPASTE | PSF_SHOWHELP);
  Fill(dialog);
  bool helpVisible = false;
  QString source;
  ModalScope scope([&](CPasteFormatDialog& d) {
    helpVisible = d.GetDlgItem(kPasteFormatHelp)->isVisibleTo(d.GetSafeWidget());
    source = d.GetDlgItemText(kPasteFormatSourceText);
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(helpVisible);
  // No source was named to the dialog, so it shows the word for "unknown".
  EXPECT_EQ(source, QStringLiteral("不明"));
  EXPECT_EQ(dialog.GetPasteIndex(), -1);
  EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("形式を選択して貼り付け"));
}

}  // namespace
