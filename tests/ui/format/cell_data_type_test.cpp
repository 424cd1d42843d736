// The data type panel of the cell properties dialog with an owner that answers for its cell
// value: what it shows for a value's kind and format, what the user's choices write into the
// value and the change word, the decimals check, the typed search of the time list and the
// sample text of a day that cannot be converted.
#include "tests/ui/format/palette_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/locale/locale.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "tests/support/intl_fixture.h"
#include "tests/ui/format/cell_props_owner_fake.h"
#include "ui/format/cell_data_type.h"
#include "ui/format/number_formats.h"

namespace pwtest {
namespace {

using D = CCPDataType;

class DataTypePanelTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // German, Japanese and US English are set before the panel is created, so its lists do not
    // depend on the machine.
    pwlocale::SetInstalledLocales({0x0407, 0x0411, 0x0409});
    // The hook answers at once, so no real box blocks the test. It copies the refresh switches
    // seen so far, because by the time the test looks, the refresh is on again and only the copy
    // shows the state during the box.
    oldBoxes_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      refreshDuringBox.push_back(owner_.refreshSwitches);
      return IDOK;
    });
    owner_.MakeSample();
    panel_.SetOwner(&owner_);
    ASSERT_TRUE(panel_.Create(owner_.Widget()));
    owner_.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_.Widget()));
    Pump();
  }
  void TearDown() override {
    // The hook captures this fixture, so the earlier one must be back before the fixture goes. The
    // installed locales are set outside the fixture as well and are emptied again.
    pwui::SetMessageBoxHook(oldBoxes_);
    pwlocale::SetInstalledLocales({});
    PaletteTest::TearDown();
  }
  void Show(const PWCellValue& v, uint8_t selection = 1) {
    // Assigning adds to a value: the new one starts empty.
    owner_.value.Reset();
    owner_.value = v;
    owner_.selection = selection;
    pwmessages::SendMessage(panel_.m_hWnd, WM_SHOW_CELL_VALUE, 0, LPARAM(&owner_.value));
    Pump();
  }
  // Builds a number cell. The format carries the kind code in its low four bits, with 0x10 for
  // separators and 0x40 for negatives in parentheses. The kind is set explicitly, since a value
  // alone has no type for the panel to show.
  static PWCellValue Number(int format, int16_t decimals, double value = 1234.5) {
    PWCellValue v;
    v.SetValue(value);
    v.SetValueKind(kCellKindNumber);
    v.SetNumberFormat(format);
    v.SetDecimals(decimals);
    return v;
  }
  QWidget* Item(int id) { return panel_.GetDlgItem(id); }
  bool Checked(int id) { return qobject_cast<QAbstractButton*>(Item(id))->isChecked(); }
  void Click(int id) {
    QWidget* w = Item(id);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    Pump();
  }
  void ChooseNumberKind(int row) {
    auto* list = qobject_cast<QListWidget*>(Item(D::kIdNumberList));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    Pump();
  }
  // A closed drop-down list's entry chosen with the keys, as a user does.
  void ChooseEntry(int id, int index) {
    // Home goes to entry 0 and Down moves one entry per key, so index 2 takes two presses and
    // passes through entry 1 on the way.
    auto* combo = qobject_cast<QComboBox*>(Item(id));
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    Pump();
  }
  void TypeDecimals(const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Item(D::kIdDecimals));
    edit->setFocus();
    // With everything selected, the first key replaces the old number. The panel checks after each
    // key, so 16 goes in as 1 and then 16.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    Pump();
  }
  QString ValueText() const {
    const char16_t* t = owner_.value.GetText();
    return t ? QString::fromUtf16(t) : QString();
  }

  IntlRecords intl_;
  FakePanelOwner owner_;
  D panel_;
  std::vector<QString> boxes;
  std::vector<std::vector<BOOL>> refreshDuringBox;
  pwui::MessageBoxHook oldBoxes_;
};

constexpr int kNumberControls[] = {D::kIdNumberLabel, D::kIdNumberList, D::kIdSeparators, D::kIdNegativeGroup,
                                   D::kIdMinus, D::kIdParentheses, D::kIdDecimalsLabel, D::kIdDecimals,
                                   D::kIdDecimalsSpin};
constexpr int kAllFormatControls[] = {
    D::kIdNumberLabel, D::kIdNumberList, D::kIdSeparators, D::kIdNegativeGroup, D::kIdMinus, D::kIdParentheses,
    D::kIdDecimalsLabel, D::kIdDecimals, D::kIdDecimalsSpin, D::kIdLanguageDefault, D::kIdCurrencyLabel,
    D::kIdCurrencyCombo, D::kIdNoDate, D::kIdDateCombo, D::kIdNoTime, D::kIdTimeCombo};

TEST_F(DataTypePanelTest, AValueWithoutAKindShowsNoTypeAndNoFormatControls) {
  // A number comes first to bring format controls up; without it the checks below could not tell
  // controls that were hidden from ones that were never shown.
  Show(Number(2, 3));
  ASSERT_EQ(panel_.DataType(), 0);
  PWCellValue none;
  none.SetValue(5);
  Show(none);
  EXPECT_EQ(panel_.DataType(), -1);
  for (int id : {D::kIdNumberType, D::kIdDateType, D::kIdCurrencyType, D::kIdTextType})
    EXPECT_FALSE(Checked(id)) << id;
  for (int id : kAllFormatControls) EXPECT_FALSE(Item(id)->isVisible()) << id;
}

TEST_F(DataTypePanelTest, HeadingCellsShowTextWithTheOtherTypesDisabled) {
  PWCellValue none;
  // Selection 2 is headings only, and they count as text though the value has no kind. 3 adds the
  // bit for ordinary cells, and the panel goes back to showing no type.
  Show(none, 2);
  EXPECT_EQ(panel_.DataType(), 3);
  EXPECT_TRUE(Checked(D::kIdTextType));
  for (int id : {D::kIdNumberType, D::kIdDateType, D::kIdCurrencyType}) EXPECT_FALSE(Item(id)->isEnabled()) << id;
  EXPECT_TRUE(Item(D::kIdTextType)->isEnabled());
  // Heading and ordinary cells together are not headings only.
  Show(none, 3);
  EXPECT_TRUE(Item(D::kIdNumberType)->isEnabled());
  EXPECT_EQ(panel_.DataType(), -1);
}

TEST_F(DataTypePanelTest, ANumberShowsItsKindAndClearsThePanelsBits) {
  // The list row is not the code: kind 3 is row 4, 12 is row 2 and 14 is row 7. Taking 0x40 | 12
  // apart gives integer with parentheses; its 3 decimals are kept though the field is disabled.
  // The last case's 20 decimals become 15.
  const struct {
    int format;
    int16_t decimals;
    int index;
    int negative;
    int separators;
    bool decimalsEnabled;
  } cases[] = {
      {0, 2, 0, 0, 0, false},
      {0x10 | 3, 4, 4, 0, 1, true},
      {0x40 | 12, 3, 2, 1, 0, false},
      {14, 20, 7, 0, 0, true},  // decimals beyond the field's range are clamped
  };
  for (const auto& c : cases) {
    // The low 24 bits start set, so a bit found clear was cleared by the show: 0x7F80 goes and
    // 0x8000, the currency's, stays.
    owner_.changes = 0xFFFFFF;
    Show(Number(c.format, c.decimals));
    EXPECT_EQ(panel_.NumberFormatIndex(), c.index) << c.format;
    EXPECT_EQ(panel_.NumberList().GetCurSel(), c.index);
    EXPECT_EQ(panel_.NegativeStyle(), c.negative);
    EXPECT_EQ(panel_.UsesSeparators(), c.separators);
    EXPECT_EQ(panel_.Decimals(), std::min<int>(c.decimals, 15));
    EXPECT_EQ(Item(D::kIdDecimals)->isEnabled(), c.decimalsEnabled);
    EXPECT_EQ(owner_.changes & 0x7F80u, 0u) << "the panel's bits but the currency's are cleared";
    EXPECT_EQ(owner_.changes & 0x8000u, 0x8000u);
    for (int id : kNumberControls) EXPECT_TRUE(Item(id)->isVisible()) << id;
    EXPECT_FALSE(Item(D::kIdCurrencyCombo)->isVisible());
  }
}

TEST_F(DataTypePanelTest, ANumberKindOutsideTheTableChangesNothing) {
  Show(Number(0x10 | 3, 4));
  owner_.changes = 0x7F80;
  // Kind 5 has no row, so the whole format is passed over: 0x40 would otherwise have switched to
  // parentheses and 9 replaced the 4 decimals. The change bits are not cleared either.
  Show(Number(0x40 | 5, 9));
  EXPECT_EQ(panel_.DataType(), 0);
  EXPECT_EQ(panel_.NumberList().GetCurSel(), 4) << "the list keeps its choice";
  EXPECT_EQ(panel_.Decimals(), 4);
  EXPECT_EQ(panel_.UsesSeparators(), 1);
  EXPECT_EQ(panel_.NegativeStyle(), 0);
  EXPECT_EQ(owner_.changes, 0x7F80u) << "the bits stay";
}

TEST_F(DataTypePanelTest, ChoosingIntegerSetsItsBitsAndCodeAndKeepsTheDecimals) {
  Show(Number(3, 4));
  owner_.applyEnabled = FALSE;
  // Row 2 is integer, code 12. The 4 decimals stay in the value even though the text made from
  // 1234.5 shows none.
  ChooseNumberKind(2);
  EXPECT_EQ(owner_.changes & 0x300u, 0x300u);
  EXPECT_EQ(owner_.value.GetNumberFormat() & 0x0F, 12);
  EXPECT_EQ(owner_.value.GetDecimals(), 4) << "integer leaves the decimals";
  EXPECT_FALSE(Item(D::kIdDecimals)->isEnabled());
  EXPECT_TRUE(owner_.applyEnabled);
  EXPECT_EQ(ValueText(), NumberSample(1234.5, 12, 4)) << "the cell's value in the new format is its text";
  EXPECT_FALSE(ValueText().contains(u'.'));
  // Standard has no decimals at all.
  ChooseNumberKind(0);
  // A value without decimals has all sixteen bits set, which a signed number reads as -1, hence
  // the cast.
  EXPECT_EQ(uint16_t(owner_.value.GetDecimals()), 0xFFFFu);
}

TEST_F(DataTypePanelTest, TheEuroEntryStoresItsLocaleAndTheCurrencyBit) {
  PWCellValue v;
  v.SetValue(12.5);
  v.SetValueKind(kCellKindCurrency);
  v.SetLocale(0x0409);
  Show(v);
  ASSERT_EQ(panel_.DataType(), 2);
  EXPECT_EQ(panel_.UsesLanguageDefault(), 0);
  CComboBox& combo = panel_.CurrencyCombo();
  // Item data is an unsigned pointer-sized number, while the euro's code is negative; it is
  // widened as a signed number first so that its bit pattern matches the stored data.
  const int euro = FindItemByData(combo, uintptr_t(intptr_t(kCurrencyEuro)));
  ASSERT_GE(euro, 0);
  owner_.changes = 0;
  ChooseEntry(D::kIdCurrencyCombo, euro);
  EXPECT_EQ(owner_.value.GetLocale(), -2);
  EXPECT_EQ(owner_.changes & 0x8000u, 0x8000u);
  EXPECT_EQ(owner_.changes & 0x4000u, 0u);
  EXPECT_FALSE(ValueText().isEmpty());
}

TEST_F(DataTypePanelTest, TheLocaleOfTheUsersDefaultChecksTheLanguageBox) {
  // 0 is the case where no locale is set in the value, and it must act like -1. The panel's own
  // currency locale is then 0 while the list stands on the user's default locale, so the two are
  // checked apart.
  for (int32_t locale : {-1, 0}) {
    PWCellValue v;
    v.SetValue(3);
    v.SetValueKind(kCellKindCurrency);
    if (locale) v.SetLocale(locale);
    Show(v);
    EXPECT_EQ(panel_.UsesLanguageDefault(), 1) << locale;
    EXPECT_TRUE(Checked(D::kIdLanguageDefault));
    EXPECT_EQ(panel_.CurrencyLocale(), 0);
    const int at = panel_.CurrencyCombo().GetCurSel();
    ASSERT_GE(at, 0);
    EXPECT_EQ(panel_.CurrencyCombo().GetItemData(at), uintptr_t(pwlocale::GetUserDefaultLCID()));
    for (int id : {D::kIdCurrencyCombo, D::kIdDecimals, D::kIdLanguageDefault}) EXPECT_TRUE(Item(id)->isVisible());
    EXPECT_FALSE(Item(D::kIdNumberList)->isVisible());
  }
}

TEST_F(DataTypePanelTest, DecimalsBeyondFifteenAreRefusedWithTheRefreshOff) {
  Show(Number(3, 4));
  // Typed in one go, as a paste puts it.
  qobject_cast<QLineEdit*>(Item(D::kIdDecimals))->setText(QStringLiteral("16"));
  Pump();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], QStringLiteral("桁数の指定が無効です。0～15の値を使ってください。"));
  ASSERT_EQ(refreshDuringBox.size(), 1u);
  EXPECT_EQ(refreshDuringBox[0], std::vector<BOOL>{FALSE}) << "the refresh is off while the box is up";
  EXPECT_EQ(owner_.refreshSwitches, (std::vector<BOOL>{FALSE, TRUE})) << "and on again after it";
  EXPECT_EQ(panel_.Decimals(), 4);
  EXPECT_EQ(panel_.GetDlgItemText(D::kIdDecimals), QStringLiteral("4"));
  // Typed key by key, 1 is taken first and 16 then refused back to it.
  TypeDecimals(QStringLiteral("16"));
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(panel_.GetDlgItemText(D::kIdDecimals), QStringLiteral("1"));
  EXPECT_EQ(owner_.value.GetDecimals(), 1);
  // A good number goes into the value.
  owner_.changes = 0;
  TypeDecimals(QStringLiteral("7"));
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(owner_.value.GetDecimals(), 7);
  EXPECT_EQ(owner_.changes & 0x100u, 0x100u);
}

TEST_F(DataTypePanelTest, UncheckingNoDateSelectsTheDefaultRow) {
  PWCellValue v;
  v.SetValue(86400.0 * 400);
  v.SetValueKind(kCellKindFormatted);
  // 5 is the date code in the low four bits and 32 the time code above them. Checking no date
  // leaves 32; unchecking it takes row 0, whose code is 14, so the format becomes 14 | 32, or 46.
  // The old code 5 is not restored.
  v.SetNumberFormat(5 | 32);
  Show(v);
  ASSERT_EQ(panel_.DataType(), 1);
  EXPECT_EQ(int(panel_.DateCombo().GetItemData(panel_.DateCombo().GetCurSel())), 3) << "code 5 is row 3";
  Click(D::kIdNoDate);
  EXPECT_TRUE(Checked(D::kIdNoDate));
  EXPECT_EQ(panel_.DateCombo().GetCurSel(), -1);
  EXPECT_FALSE(Item(D::kIdDateCombo)->isEnabled());
  EXPECT_EQ(owner_.value.GetNumberFormat(), 32) << "the time alone";
  Click(D::kIdNoDate);
  EXPECT_EQ(panel_.DateCombo().GetCurSel(), 0);
  EXPECT_TRUE(Item(D::kIdDateCombo)->isEnabled());
  EXPECT_EQ(owner_.value.GetNumberFormat(), 14 | 32);
  EXPECT_EQ(owner_.changes & 0x1000u, 0x1000u);
}

TEST_F(DataTypePanelTest, TypingInTheTimeFieldFindsTheNextItemWithoutABit) {
  PWCellValue v;
  v.SetValue(86400.0 * 400 + 3661);
  v.SetValueKind(kCellKindFormatted);
  // 96 is the time code of row 0. Typing HH moves the list to HH : MM, code 16, so the format goes
  // from 14 | 96 to 14 | 16. The value follows the search, but neither the change word nor Apply
  // does, which is why both are reset beforehand.
  v.SetNumberFormat(14 | 96);
  Show(v);
  ASSERT_EQ(panel_.TimeCombo().GetCurSel(), 0);
  owner_.changes = 0;
  owner_.applyEnabled = FALSE;
  const int applyCalls = owner_.applyCalls;
  auto* time = qobject_cast<QComboBox*>(Item(D::kIdTimeCombo));
  time->lineEdit()->setFocus();
  time->lineEdit()->selectAll();
  QTest::keyClicks(time->lineEdit(), QStringLiteral("HH"));
  Pump();
  ASSERT_GE(panel_.TimeCombo().GetCurSel(), 0);
  EXPECT_EQ(panel_.TimeCombo().GetLBText(panel_.TimeCombo().GetCurSel()), QStringLiteral("HH : MM"));
  EXPECT_EQ(owner_.value.GetNumberFormat(), 14 | 16);
  EXPECT_EQ(owner_.changes, 0u);
  EXPECT_EQ(owner_.applyCalls, applyCalls) << "Apply is left as it was";
}

TEST_F(DataTypePanelTest, ADayOutOfRangeShowsInvalidTime) {
  PWCellValue v;
  // At 86400 seconds a day this is over 11 billion days, too many to turn into a date, so a fixed
  // text takes the place of the sample. Day 400 afterwards shows that the text does not stick.
  v.SetValue(1e15);
  v.SetValueKind(kCellKindFormatted);
  v.SetNumberFormat(14);
  Show(v);
  EXPECT_EQ(ValueText(), QStringLiteral("無効な時刻"));
  v.SetValue(86400.0 * 400);
  Show(v);
  EXPECT_NE(ValueText(), QStringLiteral("無効な時刻"));
  EXPECT_FALSE(ValueText().isEmpty());
}

TEST_F(DataTypePanelTest, TheTypeButtonsSetTheKindAndTheCollectWritesTheFormat) {
  PWCellValue none;
  none.SetValue(2.5);
  Show(none);
  Click(D::kIdCurrencyType);
  EXPECT_EQ(owner_.value.GetValueKind(), kCellKindCurrency);
  EXPECT_EQ(owner_.changes & 0x80u, 0x80u);
  EXPECT_EQ(panel_.UsesLanguageDefault(), 1);
  Click(D::kIdTextType);
  EXPECT_EQ(owner_.value.GetValueKind(), kCellKindText);
  Click(D::kIdNumberType);
  EXPECT_EQ(owner_.value.GetValueKind(), kCellKindNumber);
  ChooseNumberKind(4);
  // This value has a number but no kind or format, so the format flag checked at the end can only
  // come from the panel. Row 4 chosen above comes back as code 3.
  PWCellValue collected;
  collected.SetValue(2.5);
  EXPECT_EQ(pwmessages::SendMessage(panel_.m_hWnd, WM_COLLECT_CELL_VALUE, 0, LPARAM(&collected)), 1);
  EXPECT_EQ(collected.GetNumberFormat() & 0x0F, 3);
  EXPECT_NE(collected.GetFlags() & kCellInfoNumberFormat, 0u);
}

TEST_F(DataTypePanelTest, EscapeAndReturnGoToTheOwner) {
  Show(Number(3, 2));
  // The list has the focus and sees these keys first; the owner's record shows that they are still
  // passed up to it.
  Item(D::kIdNumberList)->setFocus();
  QTest::keyClick(Item(D::kIdNumberList), Qt::Key_Escape);
  QTest::keyClick(Item(D::kIdNumberList), Qt::Key_Return);
  Pump();
  EXPECT_EQ(owner_.keys, (std::vector<int>{VK_ESCAPE, VK_RETURN}));
}

}  // namespace
}  // namespace pwtest
