// Template dialogs, data exchange, property sheets and the up-down and slider controls, worked
// with real input while the modal hook holds the dialog open.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <array>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/messages/creation_hook.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/wait_until.h"

namespace {

// The templates here use ids from 9101 to 9103, and the sheet pages below use 9201 to 9203, so
// registering one template does not replace another.
constexpr UINT kTestDialog = 9101;
// The three radio ids run in sequence because GetCheckedRadioButton is given the first and last id
// of the group. LogPage uses kEdit again on its own pages.
constexpr int kEdit = 1001, kSpin = 1002, kSlider = 1003, kCheck = 1004, kRadio1 = 1005, kRadio2 = 1006,
              kRadio3 = 1007, kOther = 1008;

// Holds a dialog open for the test's input, then answers.
class ModalScope {
 public:
  // Must be constructed before DoModal, which calls the hook once the window is made. The hook
  // keeps a copy of work, but the locals that work captures by reference have to live until
  // DoModal returns.
  explicit ModalScope(std::function<int(const pwui::ModalRequest&)> work) {
    old_ = pwui::SetModalHook([work](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* dialog = static_cast<CDialog*>(r.dialog);
      // The widget is looked up anew from the request and may be null, in which case work still
      // runs without the wait.
      if (QWidget* w = dialog->GetSafeWidget()) {
        w->activateWindow();
        // Mouse input is aimed by widget geometry, so the window has to be on screen before work
        // sends any. A timeout is recorded as a failure but does not stop work from running.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, pwtest::kLiveDeadlineMs));
      }
      // The answer of work becomes the dialog's result unless input sent by work has already ended
      // the dialog.
      return work(r);
    });
  }
  // Putting the earlier hook back in the destructor covers a test body that an ASSERT leaves
  // early; the hook would otherwise keep references to dead locals.
  ~ModalScope() { pwui::SetModalHook(old_); }

 private:
  pwui::ModalHook old_;
};

void RegisterTestTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 130;
  t.caption = QStringLiteral("試験");
  // The order of the items carries meaning: kRadio1 opens a group with WS_GROUP and kOther, the
  // next item with that style, closes it, so the group is exactly the three radios. The up-down
  // follows the edit it steps.
  t.items = {{DialogItemClass::Edit, kEdit, QString(), 10, 10, 40, 14, WS_TABSTOP},
             {DialogItemClass::UpDown, kSpin, QString(), 50, 10, 10, 14, UDS_SETBUDDYINT | UDS_ARROWKEYS},
             {DialogItemClass::Slider, kSlider, QString(), 10, 40, 200, 20, TBS_AUTOTICKS},
             {DialogItemClass::Button, kCheck, QStringLiteral("check"), 10, 70, 60, 10, BS_AUTO3STATE},
             {DialogItemClass::Button, kRadio1, QStringLiteral("a"), 80, 70, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
             {DialogItemClass::Button, kRadio2, QStringLiteral("b"), 110, 70, 30, 10, BS_AUTORADIOBUTTON},
             {DialogItemClass::Button, kRadio3, QStringLiteral("c"), 140, 70, 30, 10, BS_AUTORADIOBUTTON},
             {DialogItemClass::Edit, kOther, QString(), 10, 90, 40, 14, WS_GROUP | WS_TABSTOP},
             {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 180, 110, 50, 14, BS_DEFPUSHBUTTON},
             {DialogItemClass::Button, IDCANCEL, QStringLiteral("Cancel"), 240, 110, 50, 14, BS_PUSHBUTTON}};
  RegisterDialogTemplate(kTestDialog, t);
}

class TestDialog : public CDialog {
 public:
  // The base takes just the id. The template is registered in the body, which is early enough
  // because the window is made in DoModal.
  TestDialog() : CDialog(kTestDialog) { RegisterTestTemplate(); }
  // Runs in both directions, filling the controls when the dialog opens and reading them back on
  // OK. The range check stands directly after the text exchange of the same field, since it judges
  // the value just exchanged. Its limits of 1 to 10 are narrower than the spin's 0 to 100, so
  // stepping can reach a number that OK refuses.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kSpin, spin);
    DDX_Control(dx, kSlider, slider);
    DDX_Text(dx, kEdit, value);
    DDV_MinMaxInt(dx, value, 1, 10);
    DDX_Check(dx, kCheck, check);
    DDX_Radio(dx, kRadio1, radio);
  }
  BOOL OnInitDialog() override {
    // The base call has to come first: it runs the data exchange that attaches spin and slider to
    // their controls, and the lines below use both.
    CDialog::OnInitDialog();
    spin.SetBuddy(kEdit);
    // The range is set before the position, so that the position is taken within the new limits.
    spin.SetRange32(0, 100);
    spin.SetPos32(value);
    slider.SetRange(0, 100);
    slider.SetTicFreq(10);
    return TRUE;
  }
  // Answers the up-down's request to move, which arrives before the position changes. For a step
  // up from 5 the record is {5, 1}: the old position and the change. A nonzero result refuses the
  // step; other notifications are left unhandled with FALSE.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    auto* n = reinterpret_cast<NMUPDOWN*>(lParam);
    if (n->hdr.code != UDN_DELTAPOS) return FALSE;
    deltas.push_back({n->iPos, n->iDelta});
    *result = refuseDelta;
    return TRUE;
  }
  // Keeps the code, position and control id of every scroll message in order of arrival, for the
  // slider test to count afterwards.
  void OnHScroll(UINT code, UINT pos, int id) override { scrolls.push_back({int(code), int(pos), id}); }
  int value = 5;
  // Three states: 0 is unchecked, 1 checked and 2 indeterminate.
  int check = 0;
  // A zero-based index into the group that starts at kRadio1, not a control id: 1 stands for
  // kRadio2.
  int radio = 1;
  // Copied into the result of each step request; a test sets it to 1 while the dialog is open to
  // refuse steps.
  LRESULT refuseDelta = 0;
  CSpinButtonCtrl spin;
  CSliderCtrl slider;
  std::vector<std::pair<int, int>> deltas;
  std::vector<std::array<int, 3>> scrolls;
};

// The base units are the dialog font's: the rounded average of the 52 letters' widths and the
// font's height (7 by 17 for the suite's CJK face at 9 points, not the 7 by 15 of "Segoe UI").
TEST(MfcDialog, TemplateUnitsGoThroughTheDialogFontsBaseUnits) {
  // Measured from the dialog font itself, so the first check holds for whatever font is installed.
  const QFontMetrics metrics(DialogFont());
  int letters = 0;
  for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
    letters += metrics.horizontalAdvance(c);
  // Integer form of the sum over 52, rounded to nearest: a sum of 364 gives 364 / 26 = 14, then
  // (14 + 1) / 2 = 7.
  EXPECT_EQ(DialogBaseUnits(), QSize((letters / 26 + 1) / 2, metrics.height()));
  // Stops the test here when the font differs, because the pixel figures below are worked out for
  // 7 by 17.
  ASSERT_EQ(DialogBaseUnits(), QSize(7, 17));
  // Horizontal units are multiplied by 7 / 4 and vertical ones by 17 / 8. In the last row x is 2 *
  // 7 / 4 = 3.5, which gives 4, and y is 3 * 17 / 8 = 6.375, which gives 6.
  struct Case {
    QRect units, pixels;
  } cases[] = {{{0, 0, 300, 130}, {0, 0, 525, 276}},  // 130 * 17 / 8 = 276.25
               {{4, 8, 4, 8}, {7, 17, 7, 17}},
               {{2, 3, 1, 1}, {4, 6, 2, 2}}};  // halves round up
  for (const Case& c : cases) EXPECT_EQ(MapDialogRect(c.units), c.pixels) << c.units.x() << "," << c.units.y();
  TestDialog dialog;
  QSize shown;
  ModalScope scope([&](const pwui::ModalRequest& r) {
    EXPECT_EQ(r.name, QStringLiteral("CDialog"));
    EXPECT_EQ(r.resourceId, int(kTestDialog));
    // The size is copied out while the dialog is open, as the widget no longer exists once DoModal
    // has returned.
    shown = dialog.GetSafeWidget()->size();
    EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("試験"));
    EXPECT_EQ(dialog.GetDlgItem(kEdit)->geometry(), MapDialogRect(QRect(10, 10, 40, 14)));
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, QSize(525, 276));
  EXPECT_EQ(dialog.GetSafeWidget(), nullptr);
}

// A dialog whose window the system refuses is not made: no widget, no modal loop, -1 from DoModal.
TEST(MfcDialog, ADialogWhoseWindowTheSystemRefusesIsNotMade) {
  // "#32770" is the system's window class for dialogs, so the hook turns down dialog windows and
  // lets other classes through.
  const pwmessages::WindowCreationHook old =
      pwmessages::SetWindowCreationHook([](const pwmessages::WindowSpec& spec) { return spec.className != "#32770"; });
  TestDialog dialog;
  int shown = 0;
  ModalScope scope([&](const pwui::ModalRequest&) {
    ++shown;
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), -1);
  // The modal hook stands in for the modal loop, so a count of zero shows that DoModal gave up
  // before reaching it.
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(dialog.GetSafeWidget(), nullptr);
  // The same dialog object is tried again after this, which shows that a refused creation leaves
  // it fit for another DoModal.
  pwmessages::SetWindowCreationHook(old);
  EXPECT_EQ(dialog.DoModal(), IDOK) << "made once the system allows it";
  EXPECT_EQ(shown, 1);
}

// A window under a dialog, counting the paints it gets and the area of the last.
class PaintCounter : public QWidget {
 public:
  int paints = 0;
  QRegion last;

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    // Replaced at each paint, not added up, and given in this widget's own coordinates.
    last = e->region();
  }
};

// The window a dialog covered shows its contents again before DoModal returns, whichever way the
// dialog ended: the step after a dialog may be long, and the dialog's picture would stay till it
// ends.
TEST(MfcDialog, TheWindowUnderAClosedDialogIsPaintedBeforeDoModalReturns) {
  PaintCounter under;
  under.setGeometry(0, 0, 900, 600);
  under.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&under, pwtest::kLiveDeadlineMs));
  for (const int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    TestDialog dialog;
    QRect covered;
    ModalScope scope([&](const pwui::ModalRequest&) {
      QWidget* w = dialog.GetSafeWidget();
      // Placed inside the window below, so that closing the dialog uncovers part of that window.
      w->move(under.mapToGlobal(QPoint(40, 30)));
      covered = w->frameGeometry();
      // Paints caused by showing and moving the dialog are let through before the counter is
      // cleared. What is counted afterwards comes from the closing alone.
      QApplication::processEvents();
      under.paints = 0;
      return answer;
    });
    dialog.DoModal();
    // An empty rectangle would mean that the modal hook never ran, and the checks below would then
    // prove nothing.
    ASSERT_FALSE(covered.isEmpty());
    // No events may be processed between DoModal and this check, or the paint could come from the
    // test instead of from DoModal.
    EXPECT_GT(under.paints, 0) << "no event was processed after the dialog closed";
    // The dialog's frame is in screen coordinates while the painted region is local, so it is
    // mapped first. It is then cut to the window, as a part hanging outside could never be painted
    // there.
    const QRect local(under.mapFromGlobal(covered.topLeft()), covered.size());
    EXPECT_TRUE(under.last.contains(local & under.rect()));
  }
}

TEST(MfcDialog, DataExchangeShowsAndSavesChecksRadiosAndText) {
  TestDialog dialog;
  // Both start away from their defaults, so the controls must have been filled from the fields:
  // radio 2 shows as kRadio3, the third button.
  dialog.check = 2;
  dialog.radio = 2;
  ModalScope scope([&](const pwui::ModalRequest&) {
    EXPECT_EQ(dialog.GetDlgItemText(kEdit), QStringLiteral("5"));
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadio1, kRadio3), kRadio3);
    QTest::mouseClick(dialog.GetDlgItem(kRadio1), Qt::LeftButton);
    QTest::mouseClick(dialog.GetDlgItem(kCheck), Qt::LeftButton);  // indeterminate -> unchecked
    auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kEdit));
    // Selecting the old text makes the 7 replace it. Typed beside the 5 it would give a two-digit
    // number, which the range of 1 to 10 refuses.
    edit->selectAll();
    QTest::keyClicks(edit, "7");
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    return IDCANCEL;  // the click ended the dialog: its result stands
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.value, 7);
  EXPECT_EQ(dialog.radio, 0);
  EXPECT_EQ(dialog.check, 0);
}

TEST(MfcDialog, RadioGroupsExcludeWithinTheirGroupAndAGroupBoxTextIsItsTitle) {
  constexpr UINT kGroupsDialog = 9102;
  constexpr int kBox = 1101, kFirstA = 1102, kFirstB = 1103, kNote = 1104, kFirstC = 1105, kSecondA = 1106,
                kSecondB = 1107;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 200;
  t.cy = 100;
  // A static inside a group keeps the group; the next WS_GROUP item starts another.
  t.items = {{C::Button, kBox, QStringLiteral("箱"), 5, 5, 190, 40, BS_GROUPBOX},
             {C::Button, kFirstA, QStringLiteral("a"), 10, 15, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
             {C::Button, kFirstB, QStringLiteral("b"), 45, 15, 30, 10, BS_AUTORADIOBUTTON},
             {C::Static, kNote, QStringLiteral("note"), 80, 15, 30, 8, SS_LEFT},
             {C::Button, kFirstC, QStringLiteral("c"), 115, 15, 30, 10, BS_AUTORADIOBUTTON},
             {C::Button, kSecondA, QStringLiteral("x"), 10, 55, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
             {C::Button, kSecondB, QStringLiteral("y"), 45, 55, 30, 10, BS_AUTORADIOBUTTON}};
  RegisterDialogTemplate(kGroupsDialog, t);
  CDialog dialog(kGroupsDialog);
  ModalScope scope([&](const pwui::ModalRequest&) {
    // The rows build on one another in the same dialog. Clicking kSecondB leaves kFirstA checked,
    // being in another group; kFirstC then clears kFirstA although the static lies between them,
    // and kSecondA clears kSecondB.
    const struct {
      int clicked;
      std::vector<int> checked;
    } clicks[] = {{kFirstA, {kFirstA}},
                  {kSecondB, {kFirstA, kSecondB}},
                  {kFirstC, {kFirstC, kSecondB}},
                  {kSecondA, {kFirstC, kSecondA}}};
    for (const auto& c : clicks) {
      // The point lies near the left edge, on the radio mark, and so does not depend on how wide
      // the button or its label is.
      QTest::mouseClick(dialog.GetDlgItem(c.clicked), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
      // All five buttons are read after each click, so a button wrongly cleared in the other group
      // is caught as well.
      for (int id : {kFirstA, kFirstB, kFirstC, kSecondA, kSecondB}) {
        const bool expected = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
        EXPECT_EQ(dialog.IsDlgButtonChecked(id) != 0, expected) << c.clicked << " " << id;
      }
    }
    EXPECT_EQ(dialog.GetDlgItemText(kBox), QStringLiteral("箱"));
    dialog.SetDlgItemText(kBox, QString());
    EXPECT_EQ(static_cast<QGroupBox*>(dialog.GetDlgItem(kBox))->title(), QString());
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(MfcDialog, AStaticsMnemonicFocusesTheControlAfterItUnlessItTakesNoPrefix) {
  constexpr UINT kMnemonicDialog = 9103;
  constexpr int kName = 1201, kNameEdit = 1202, kFrame = 1203, kSize = 1204, kSizeCombo = 1205, kPlain = 1206,
                kPlainEdit = 1207, kLast = 1208;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 200;
  t.cy = 120;
  // A group box or another static between a label and its control is passed over.
  t.items = {{C::Static, kName, QStringLiteral("名前(&N):"), 5, 5, 50, 8, SS_LEFT},
             {C::Edit, kNameEdit, QString(), 60, 5, 80, 12, WS_TABSTOP},
             {C::Static, kSize, QStringLiteral("サイズ(&S):"), 5, 25, 50, 8, SS_LEFT},
             {C::Button, kFrame, QStringLiteral("枠"), 5, 35, 190, 30, BS_GROUPBOX},
             {C::ComboBox, kSizeCombo, QString(), 60, 45, 80, 40, CBS_DROPDOWNLIST | WS_TABSTOP},
             {C::Static, kPlain, QStringLiteral("A&B"), 5, 75, 50, 8, SS_NOPREFIX},
             {C::Edit, kPlainEdit, QString(), 60, 75, 80, 12, WS_TABSTOP},
             {C::Static, kLast, QStringLiteral("終わり(&E)"), 5, 95, 50, 8, SS_LEFT}};
  RegisterDialogTemplate(kMnemonicDialog, t);
  CDialog dialog(kMnemonicDialog);
  ModalScope scope([&](const pwui::ModalRequest&) {
    auto* name = qobject_cast<QLabel*>(dialog.GetDlgItem(kName));
    auto* size = qobject_cast<QLabel*>(dialog.GetDlgItem(kSize));
    // The label's mnemonic works through its QLabel buddy. kSize reaches the combo box past the
    // group box, kPlain has none because of SS_NOPREFIX, and kLast has none because no control
    // follows it.
    EXPECT_EQ(name->buddy(), dialog.GetDlgItem(kNameEdit));
    EXPECT_EQ(size->buddy(), dialog.GetDlgItem(kSizeCombo));
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(kPlain))->buddy(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(kLast))->buddy(), nullptr);
    // The text is read back with its ampersand, as the template gave it.
    EXPECT_EQ(dialog.GetDlgItemText(kName), QStringLiteral("名前(&N):"));
    QWidget* window = dialog.GetSafeWidget();
    // Alt+S goes first because the focus opens on the first tab stop, the name edit. Alt+N sent at
    // once would find the focus already there and show nothing.
    QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(kSizeCombo));
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(kNameEdit));
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(MfcDialog, RefusedRangeKeepsTheFocusAndTheLastValidValue) {
  // The first three rows are above the range, below it and not a number; the last two are its
  // ends, 10 and 1, which are both accepted. A refused entry gives exactly one message and leaves
  // the field at 5.
  struct Case {
    const char* typed;
    bool ends;
    int value;
    size_t messages;
  } cases[] = {{"50", false, 5, 1}, {"0", false, 5, 1}, {"x", false, 5, 1}, {"10", true, 10, 0}, {"1", true, 1, 0}};
  for (const Case& c : cases) {
    // Made anew for each row, so its boxes hold the messages of that row alone.
    pwui::RecordingSink sink;
    TestDialog dialog;
    bool stayed = false, focused = false;
    QString shown;
    ModalScope scope([&](const pwui::ModalRequest&) {
      auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kEdit));
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
      // Read straight after the click, while a refused dialog is still open; returning from work
      // closes it.
      stayed = dialog.GetDialogWidget()->isVisible();
      focused = QApplication::focusWidget() == edit;
      shown = edit->text();
      // Ends the dialog in the refused rows. In the accepted rows the click on OK has already set
      // the result, which is why the expected value depends on c.ends.
      return IDCANCEL;
    });
    const intptr_t result = dialog.DoModal();
    EXPECT_EQ(result, c.ends ? IDOK : IDCANCEL) << c.typed;
    EXPECT_EQ(dialog.value, c.value) << c.typed;
    EXPECT_EQ(sink.boxes.size(), c.messages) << c.typed;
    if (!c.ends) {
      EXPECT_TRUE(stayed) << c.typed;
      EXPECT_TRUE(focused) << c.typed;
      EXPECT_EQ(shown, QStringLiteral("5")) << c.typed;
      ASSERT_FALSE(sink.boxes.empty());
      // The entry "x" is no number, so the wording about the range is not asked of its message.
      if (std::string(c.typed) != "x") {
        EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("1 から 10"))) << c.typed;
      }
    }
  }
}

TEST(MfcDialog, UpDownStepsFasterTheLongerItIsHeldAndAsksFirst) {
  // The control's speed depends on how long the arrow has been held, which it reads from the
  // installed clock. The test can thus pass the 2 second mark without waiting for it.
  pwclock::ScriptedClock clock(1000);
  pwclock::InstallClock(&clock);
  TestDialog dialog;
  std::vector<int> positions;
  ModalScope scope([&](const pwui::ModalRequest&) {
    QWidget* spin = dialog.GetDlgItem(kSpin);
    // The two arrows lie one above the other: a point 2 pixels from the top hits the upper one,
    // and 2 pixels from the bottom the lower one.
    const QPoint up(spin->width() / 2, 2), down(spin->width() / 2, spin->height() - 2);
    QTest::mousePress(spin, Qt::LeftButton, {}, up);
    positions.push_back(dialog.spin.GetPos32());  // 6: the first step is 1
    clock.Advance(2100);                          // held past 2 s: steps of 5
    // The repeat timer fires when a loaded machine lets it: wait for a repeat, not for a time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.spin.GetPos32() > 6; }, 30000)) << "the held arrow repeats";
    QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
    // How many repeats came before the release is not known, so the later checks are relative to
    // this position.
    positions.push_back(dialog.spin.GetPos32());
    // A new press starts again at a step of 1, however fast the previous hold had become.
    QTest::mouseClick(spin, Qt::LeftButton, {}, down);
    positions.push_back(dialog.spin.GetPos32());
    // From here the request is still sent and recorded, but the position must not move.
    dialog.refuseDelta = 1;
    QTest::mouseClick(spin, Qt::LeftButton, {}, down);
    positions.push_back(dialog.spin.GetPos32());
    dialog.refuseDelta = 0;
    // The key goes to the edit, not to the up-down: UDS_ARROWKEYS makes the buddy's arrow keys
    // step the position.
    QTest::keyClick(dialog.GetDlgItem(kEdit), Qt::Key_Up);
    positions.push_back(dialog.spin.GetPos32());
    return IDCANCEL;
  });
  dialog.DoModal();
  // The clock is a local of this test, so it must be uninstalled before the test returns.
  pwclock::InstallClock(nullptr);
  ASSERT_EQ(positions.size(), 5u);
  EXPECT_EQ(positions[0], 6);
  // The first step of 1 took the position from 5 to 6. With three repeats, for example, it would
  // be at 21, and 21 - 6 = 15 is a multiple of 5.
  const int held = positions[1] - 6;
  EXPECT_GT(held, 0);
  EXPECT_EQ(held % 5, 0) << "every repeat after 2 s steps by 5";
  EXPECT_EQ(positions[2], positions[1] - 1);
  EXPECT_EQ(positions[3], positions[2]) << "a refused change keeps the position";
  EXPECT_EQ(positions[4], positions[3] + 1) << "the buddy's arrow keys step";
  ASSERT_GE(dialog.deltas.size(), 4u);
  EXPECT_EQ(dialog.deltas[0], std::make_pair(5, 1));
  EXPECT_EQ(dialog.deltas[1].second, 5);
  // The last record belongs to the arrow key, and the one before it to the refused click. That
  // click reports the position it started from, which is positions[2].
  EXPECT_EQ(dialog.deltas[dialog.deltas.size() - 2], std::make_pair(positions[2], -1));
}

TEST(MfcDialog, SliderReleaseNotifiesOnce) {
  TestDialog dialog;
  ModalScope scope([&](const pwui::ModalRequest&) {
    auto* slider = static_cast<QSlider*>(dialog.GetDlgItem(kSlider));
    // The option is filled by hand from the slider's state, because the style needs it to tell
    // where the handle is.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.orientation = slider->orientation();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // The press has to land on the handle for the moves to drag it; a press on the groove beside
    // it would not start a drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(slider, handle.center() + QPoint(60, 0));
    QTest::mouseMove(slider, handle.center() + QPoint(120, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center() + QPoint(120, 0));
    return IDCANCEL;
  });
  dialog.DoModal();
  // The moves in between may send other codes, which are not counted. The release must send one
  // final position and one end of tracking.
  int ends = 0, positions = 0;
  for (const auto& s : dialog.scrolls) {
    EXPECT_EQ(s[2], kSlider);
    ends += s[0] == int(TB_ENDTRACK);
    positions += s[0] == int(TB_THUMBPOSITION);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(positions, 1);
  ASSERT_FALSE(dialog.scrolls.empty());
  // The last message still carries the dragged position, not zero.
  EXPECT_GT(dialog.scrolls.back()[1], 0);
}

// --- property sheets ---

std::vector<std::string> gLog;

class LogPage : public CPropertyPage {
 public:
  // The caption is taken from name_, since the parameter has been moved from by the time the body
  // runs.
  LogPage(UINT id, std::string name) : CPropertyPage(id), name_(std::move(name)) {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 100;
    t.caption = QString::fromStdString(name_);
    t.items = {{DialogItemClass::Edit, kEdit, QString(), 10, 10, 40, 14, 0}};
    RegisterDialogTemplate(id, t);
  }
  BOOL OnSetActive() override {
    gLog.push_back(name_ + ".active");
    return TRUE;
  }
  // Asked when the page is about to lose its place and also before an apply. FALSE keeps the page
  // active and stops the tab change or the OK that asked.
  BOOL OnKillActive() override {
    gLog.push_back(name_ + ".kill");
    return keep ? FALSE : TRUE;
  }
  BOOL OnApply() override {
    gLog.push_back(name_ + ".apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { gLog.push_back(name_ + ".reset"); }
  // Set by a test while the sheet is open to make this page refuse.
  bool keep = false;

 private:
  std::string name_;
};

class LogSheet : public CPropertySheet {
 public:
  // The pages are members, already constructed when this body runs, and the sheet is given their
  // addresses. The order of adding is the tab order.
  LogSheet() : CPropertySheet(QStringLiteral("シート")) {
    AddPage(&a);
    AddPage(&b);
    AddPage(&c);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Logged before the base handles the command, so a button's entry comes ahead of the page
    // calls it causes. The low word is the button's id.
    gLog.push_back("sheet." + std::to_string(LOWORD(wParam)));
    return CPropertySheet::OnCommand(wParam, lParam);
  }
  LogPage a{9201, "a"}, b{9202, "b"}, c{9203, "c"};
};

// Goes through the tab bar with a real click, so the current page is asked whether it may be left,
// as it would be for a user.
void ClickTab(CPropertySheet& sheet, int index) {
  QTabBar* bar = sheet.GetTabControl()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

TEST(MfcPropertySheet, PagesAreMadeOnFirstActivationAndOnlyMadePagesApply) {
  gLog.clear();
  LogSheet sheet;
  // Chosen before the window exists, so c is the page made at opening and a is not made until its
  // tab is clicked.
  sheet.SetActivePage(2);
  EXPECT_EQ(sheet.GetActivePage(), &sheet.c);
  std::vector<bool> applyEnabled;
  // Starts as true so that the test fails if the hook never runs to clear it.
  bool bMade = true;
  ModalScope scope([&](const pwui::ModalRequest& r) {
    EXPECT_EQ(r.name, QStringLiteral("CPropertySheet"));
    QPushButton* apply = sheet.GetButton(ID_APPLY_NOW);
    applyEnabled.push_back(apply->isEnabled());
    ClickTab(sheet, 0);
    // Marking a page as modified is what enables Apply; applying disables it again, giving false,
    // true, false.
    sheet.a.SetModified();
    applyEnabled.push_back(apply->isEnabled());
    bMade = sheet.b.IsWindowMade() || sheet.b.m_hWnd != 0;
    QTest::mouseClick(apply, Qt::LeftButton);
    applyEnabled.push_back(apply->isEnabled());
    // OK applies the made pages once more, although Apply has just done so: the log ends with a
    // second a.kill, a.apply and c.apply.
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
    return IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(bMade);
  std::vector<std::string> seen;
  for (const auto& s : gLog)
    seen.push_back(s);
  // The sheet sees its buttons' commands before the base; tab order is a, c (b never made).
  EXPECT_EQ(seen, (std::vector<std::string>{"c.active", "c.kill", "a.active", "sheet.12321", "a.kill", "a.apply",
                                            "c.apply", "sheet.1", "a.kill", "a.apply", "c.apply"}));
  // The pages' windows go with the sheet, though the page objects live on as its members.
  EXPECT_FALSE(sheet.a.IsWindowMade());
}

TEST(MfcPropertySheet, RefusingPagesKeepTheSheetAndCancelResetsMadePages) {
  gLog.clear();
  LogSheet sheet;
  // Set before DoModal, in time for the making of the buttons. The Apply button can still be
  // fetched afterwards; it is hidden, not absent.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  // The flags and the index start at the opposite of what is expected, or at an impossible value,
  // so a hook that never ran cannot pass.
  bool applyVisible = true, helpVisible = false, stayed = false;
  int activeAfterRefusal = -1;
  ModalScope scope([&](const pwui::ModalRequest&) {
    applyVisible = sheet.GetButton(ID_APPLY_NOW)->isVisible();
    helpVisible = sheet.GetButton(int(kIdHelp))->isVisible();
    sheet.a.keep = true;
    ClickTab(sheet, 1);
    activeAfterRefusal = sheet.GetActiveIndex();
    // OK asks the active page first, and its refusal leaves the sheet open with nothing applied.
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
    stayed = sheet.GetDialogWidget()->isVisible();
    // The refusal is lifted so that it plays no part in the cancel that follows.
    sheet.a.keep = false;
    QTest::keyClick(sheet.GetDialogWidget(), Qt::Key_Escape);
    // Escape has already ended the sheet with IDCANCEL, so this differing answer must not replace
    // that result.
    return IDOK;
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(applyVisible);
  EXPECT_TRUE(helpVisible);
  EXPECT_EQ(activeAfterRefusal, 0);
  EXPECT_TRUE(stayed);
  // Page a is the one page made, because the click on b's tab was refused; no reset of b or c may
  // follow it.
  EXPECT_EQ(gLog.back(), "a.reset");
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a.apply"), 0);
}

}  // namespace
