// The data page of the object format sheet and the number format choices behind it: the lists
// and the currency list, what the page shows for a text style, and the block it sends to the
// canvas's window, only for the user's own edits.
#include "tests/ui/format/obj_edit_page_fixture.h"

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include "objects/object_procs.h"
#include "platform/clock/clock.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"

namespace pwtest {
namespace {

using D = CObjEditData;

// Checks the number format page through the three places where an edit shows: its controls, the
// sheet's text style, and the blocks sent to the canvas's window. SetUp installs
// RecordingWindowProc in the fixture's window record, and that procedure adds an entry to gSent
// for each attribute change it is told of. A test sets the style word with SetWord before it opens
// the sheet, since the page reads it on showing, and looks at gSent once the sheet has closed.
// Showing a page must leave gSent empty; an edit followed by Apply fills it.
struct SentBlock {
  int16_t invalidate;
  uint32_t mask;
  uint8_t style[32];
};
// It is a global because the window procedure is a plain function and cannot reach the fixture;
// SetUp empties it for each test.
std::vector<SentBlock> gSent;

// Message 27 with data is the one recorded; any other is answered with 1 and otherwise ignored.
// The 32 style bytes are copied, so an entry stays valid after the sender's block is gone.
int16_t RecordingWindowProc(int16_t message, GrafPtr, void* data) {
  if (message == 27 && data) {
    const auto* b = static_cast<const AttributeChangeBlock*>(data);
    SentBlock s{b->invalidate, b->mask, {}};
    std::memcpy(s.style, b->block, sizeof s.style);
    gSent.push_back(s);
  }
  return 1;
}

class DataPageTest : public ObjEditPageTest {
 protected:
  void SetUp() override {
    ObjEditPageTest::SetUp();
    gSent.clear();
    // The window record belongs to the base fixture, so its SetUp has to run before this line.
    WindowRecordOf(record_)->windowProc = ObjectProcId(RecordingWindowProc);
    oldSounds_ = pwui::SetSoundHook([this](const pwui::SoundRequest& r) {
      beeps.push_back(r.beepType);
      return true;
    });
  }
  void TearDown() override {
    // The hook installed in SetUp captures this fixture, so the old one must be back before the
    // fixture is destroyed.
    pwui::SetSoundHook(oldSounds_);
    pwlocale::SetInstalledLocales({});
    ObjEditPageTest::TearDown();
  }
  void SetWord(uint8_t decimals, uint8_t format, int32_t locale = 0) {
    // The format goes into the high byte and the decimals into the low one: SetWord(2, 0x06) gives
    // 0x0602. Formats from 0x80 up make the signed word negative, which is why tests cast it to
    // uint16_t before shifting.
    style_.spacing = int16_t(uint16_t(format) << 8 | decimals);
    style_.locale = uint32_t(locale);
  }
  static QWidget* Item(D& p, int id) { return p.GetDlgItem(id); }
  // Chooses an entry of a closed drop-down list with the keys.
  static void ChooseEntry(QComboBox* combo, int index) {
    // Home gives a known start, so the index equals the number of Down keys. An index of 0 or less
    // leaves the first entry chosen.
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    Pump();
  }
  static QString Bytes(const uint8_t* b, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QStringLiteral("%1 ").arg(b[i], 2, 16, QLatin1Char('0')).toUpper();
    return s.trimmed();
  }
  std::vector<UINT> beeps;
  pwui::SoundHook oldSounds_;
};

TEST_F(DataPageTest, ListsHoldTheCodesInTheirOrder) {
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    auto* list = qobject_cast<QListWidget*>(Item(p, D::kIdNumberList));
    ASSERT_EQ(list->count(), 8);
    const int codes[] = {0, 6, 12, 2, 3, 13, 4, 14};
    CListBox box;
    box.Attach(&p, D::kIdNumberList);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(NumberListData(box, i), codes[i]) << i;
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("標準(デフォルト)"));
    auto* date = qobject_cast<QComboBox*>(Item(p, D::kIdDateCombo));
    auto* time = qobject_cast<QComboBox*>(Item(p, D::kIdTimeCombo));
    ASSERT_EQ(date->count(), 14);
    ASSERT_EQ(time->count(), 6);
    EXPECT_EQ(date->itemText(0), QStringLiteral("デフォルト\u3000"));
    // A row's data is an index into the format table and not the code itself, so the code is
    // reached through the table. The time rows below work the same way.
    EXPECT_EQ(kDateFormats[date->itemData(0).toInt()].code, 14);
    const int timeCodes[] = {96, 80, 16, 32, 48, 64};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(kTimeFormats[time->itemData(row).toInt()].code, timeCodes[row]);
    if (const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS"); !shots.isEmpty()) {
      // A picture for a person to look at; nothing reads state after it.
      QTest::qWait(200);
      s.GetDialogWidget()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/format-data-page.png"));
    }
  });
}

TEST_F(DataPageTest, MissingDateStringIsLeftOut) {
  pwresources::SetAbsentStrings({2412});
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    auto* date = qobject_cast<QComboBox*>(Item(s.m_dataPage, D::kIdDateCombo));
    // One string is missing, so there are 13 rows in place of 14. Row 1 then carries table index
    // 2: anyone who took the row number for the index would be one off from there on.
    ASSERT_EQ(date->count(), 13);
    EXPECT_EQ(date->itemData(1).toInt(), 2) << "rows keep their own index";
  });
  // The list of absent strings is global and would shorten the lists of later tests. A failed
  // ASSERT in the lambda returns from the lambda alone, so this line is still reached.
  pwresources::SetAbsentStrings({});
}

TEST_F(DataPageTest, CurrencyListKeepsTheFirstOfEqualLocalesAndAddsTheEuroOnce) {
  // Austria and Germany share the euro's texts; Japan has its own.
  pwlocale::SetInstalledLocales({0x0C07, 0x0407, 0x0411});
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    CComboBox& combo = s.m_dataPage.CurrencyCombo();
    const QString euro = QStringLiteral("Euro  [\u20AC] - EUR");
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_LT(FindItemByData(combo, 0x0407), 0);
    const int austria = FindItemByData(combo, 0x0C07);
    ASSERT_GE(austria, 0);
    EXPECT_TRUE(combo.GetLBText(austria).endsWith(QStringLiteral(" - EUR"))) << combo.GetLBText(austria).toStdString();
    // The euro entry belongs to no locale and carries -2. The cast through intptr_t widens the
    // sign, so the value matches in full pointer width.
    const int euroAt = FindItemByData(combo, uintptr_t(intptr_t(-2)));
    ASSERT_GE(euroAt, 0);
    EXPECT_EQ(combo.GetLBText(euroAt), euro);
    for (int i = 1; i < combo.GetCount(); ++i) EXPECT_LE(combo.GetLBText(i - 1), combo.GetLBText(i)) << "sorted";
    FillCurrencyList(combo, FormatChoiceOwner::DataPage);
    EXPECT_EQ(combo.GetCount(), 3) << "a second fill adds nothing";
    // The list must be emptied first, because a fill adds nothing to entries already there. The
    // other owner then gets shorter texts, without the sign in brackets.
    combo.ResetContent();
    FillCurrencyList(combo, FormatChoiceOwner::DataTypePanel);
    const int panelEuro = FindItemByData(combo, uintptr_t(intptr_t(-2)));
    ASSERT_GE(panelEuro, 0);
    EXPECT_EQ(combo.GetLBText(panelEuro), QStringLiteral("Euro - EUR"));
    EXPECT_EQ(combo.GetLBText(FindItemByData(combo, 0x0411)), QStringLiteral("円 - JPY"));
  });
}

TEST_F(DataPageTest, ShowsTheFormatOfTheTextStyle) {
  // The format byte is a set of fields. 0x5C is 0x40 for parentheses, 0x10 for separators and kind
  // 12. 0x80 marks a date or time: 0xA0 adds time code 0x20 and no date, 0x8E adds date code 14
  // and no time. 0x01 is a currency.
  const struct {
    uint8_t decimals, format;
    int type;
    const char* listText;  // the number kind chosen, or null
    bool decimalsEnabled;
    int noDate, noTime;  // -1: not a date
  } cases[] = {
      {5, 0x00, 0, "標準(デフォルト)", false, -1, -1},
      {2, 0x06, 0, "桁数固定", true, -1, -1},
      {0, 0x5C, 0, "整数", false, -1, -1},
      {0, 0xA0, 1, nullptr, false, 1, 0},
      {0, 0x8E, 1, nullptr, false, 0, 1},
      {3, 0x01, 2, nullptr, true, -1, -1},
  };
  for (const auto& c : cases) {
    SetWord(c.decimals, c.format);
    RunPage(kObjEditData, [&](CObjEditSheet& s) {
      D& p = s.m_dataPage;
      EXPECT_EQ(p.DataType(), c.type) << int(c.format);
      // Read without the double negative: the number list is hidden exactly when the type is not
      // 0.
      EXPECT_FALSE(Item(p, D::kIdNumberList)->isHidden() != (c.type != 0)) << int(c.format);
      EXPECT_EQ(Item(p, D::kIdDateCombo)->isHidden(), c.type != 1) << int(c.format);
      EXPECT_EQ(Item(p, D::kIdCurrencyCombo)->isHidden(), c.type != 2) << int(c.format);
      if (c.listText) {
        auto* list = qobject_cast<QListWidget*>(Item(p, D::kIdNumberList));
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), QString::fromUtf8(c.listText));
        EXPECT_EQ(p.IsDlgButtonChecked(D::kIdParentheses) != 0, (c.format & 0x40) != 0);
        EXPECT_EQ(p.IsDlgButtonChecked(D::kIdSeparators) != 0, (c.format & 0x10) != 0);
      }
      if (c.type != 1) { EXPECT_EQ(Item(p, D::kIdDecimals)->isEnabled(), c.decimalsEnabled) << int(c.format); }
      if (c.noDate >= 0) {
        EXPECT_EQ(p.IsDlgButtonChecked(D::kIdNoDate), c.noDate);
        EXPECT_EQ(p.IsDlgButtonChecked(D::kIdNoTime), c.noTime);
        EXPECT_EQ(Item(p, D::kIdDateCombo)->isEnabled(), c.noDate == 0);
        EXPECT_EQ(Item(p, D::kIdTimeCombo)->isEnabled(), c.noTime == 0);
      }
      EXPECT_FALSE(p.IsModifiedByPage()) << "showing is no edit";
      // The first case opens with 5 decimals, and the page clears them in the sheet's style on
      // showing. Even so it does not report itself as modified.
      if (c.format == 0) { EXPECT_EQ(s.GetTextStyle()->spacing, 0) << "no decimals for the standard kind"; }
      if (c.type == 0) { EXPECT_FALSE(p.SampleText().isEmpty()); }
    });
  }
}

TEST_F(DataPageTest, ChoosingATypeSendsTheWordAndLocaleToTheWindow) {
  SetWord(2, 0x06);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    Click(Item(p, D::kIdDateType));
    EXPECT_EQ(p.DataType(), 1);
    EXPECT_FALSE(Item(p, D::kIdDateCombo)->isHidden());
    Apply(s);
  });
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].invalidate, 1);
  EXPECT_EQ(gSent[0].mask, 0x40100001u);
  // The low byte comes first in memory, so 02 is the decimals, carried over unchanged. EE is 0x80
  // for a date, the default time code 0x60 and the default date code 0x0E.
  EXPECT_EQ(Bytes(gSent[0].style + 6, 2), QStringLiteral("02 EE"));
  EXPECT_EQ(Bytes(gSent[0].style + 20, 4), QStringLiteral("00 00 00 00"));
  uint8_t rest[32];
  std::memcpy(rest, gSent[0].style, 32);
  // The two format bytes were checked above; with them cleared the whole block must be zero, so
  // that no other text property reaches the objects.
  rest[6] = rest[7] = 0;
  EXPECT_EQ(Bytes(rest, 32), Bytes(std::vector<uint8_t>(32, 0).data(), 32)) << "nothing else is sent";

  gSent.clear();
  SetWord(2, 0x06);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    Click(Item(p, D::kIdCurrencyType));
    // Changing to the currency type starts again at 0 decimals, although the style came in with 2.
    EXPECT_EQ(p.GetDlgItemText(D::kIdDecimals), QStringLiteral("0"));
    ChooseEntry(qobject_cast<QComboBox*>(Item(p, D::kIdCurrencyCombo)),
                FindItemByData(p.CurrencyCombo(), uintptr_t(intptr_t(-2))));
    EXPECT_TRUE(p.SampleText().contains(QChar(0x20AC))) << p.SampleText().toStdString();
    Apply(s);
  });
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(Bytes(gSent[0].style + 6, 2), QStringLiteral("00 01"));
  // This is the euro's -2 as a 32-bit number, low byte first.
  EXPECT_EQ(Bytes(gSent[0].style + 20, 4), QStringLiteral("FE FF FF FF"));
}

TEST_F(DataPageTest, TheChosenTypeAgainChangesNothing) {
  SetWord(2, 0x06);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    // A click on the radio already checked must not be taken for an edit, or Apply would send the
    // format to every selected object.
    Click(Item(s.m_dataPage, D::kIdNumberType));
    EXPECT_FALSE(s.m_dataPage.IsModifiedByPage());
    Apply(s);
  });
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(afterStyle.spacing, 0x0602);
}

TEST_F(DataPageTest, DateWithoutARowTakesTheDefaultCodeWhenTurnedOn) {
  SetWord(0, 0xA0);
  pwclock::ScriptedClock clock;
  // The clock is fixed so that 41 and 2031 can be looked for in the sample text: the first belongs
  // to the time part, the second to the date.
  clock.SetLocal(pwclock::LocalTime{2031, 7, 2, 15, 9, 41, 5, 0});
  pwclock::InstallClock(&clock);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    EXPECT_TRUE(p.SampleText().contains(QStringLiteral("41"))) << "the clock's time: " << p.SampleText().toStdString();
    EXPECT_FALSE(p.SampleText().contains(QStringLiteral("2031"))) << "no date part";
    auto* date = qobject_cast<QComboBox*>(Item(p, D::kIdDateCombo));
    // The date part of 0xA0 is 0, which fits no row, so nothing is chosen until the date is turned
    // on.
    EXPECT_EQ(date->currentIndex(), -1);
    // This unchecks the box. The first row is taken with its code 14, so the format becomes 0xA0 |
    // 0x0E = 0xAE.
    Click(Item(p, D::kIdNoDate));
    EXPECT_TRUE(date->isEnabled());
    EXPECT_EQ(date->currentIndex(), 0);
    EXPECT_EQ(uint16_t(s.GetTextStyle()->spacing) >> 8, 0xAE);
    EXPECT_TRUE(p.SampleText().contains(QStringLiteral("2031"))) << p.SampleText().toStdString();
    // Checking this box drops the time code 0x20 and keeps the date: 0xAE becomes 0x8E.
    Click(Item(p, D::kIdNoTime));
    EXPECT_EQ(uint16_t(s.GetTextStyle()->spacing) >> 8, 0x8E);
    EXPECT_FALSE(Item(p, D::kIdTimeCombo)->isEnabled());
  });
  pwclock::InstallClock(nullptr);
}

TEST_F(DataPageTest, IntegerKindDisablesTheDecimals) {
  SetWord(3, 0x06);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    auto* list = qobject_cast<QListWidget*>(Item(p, D::kIdNumberList));
    // Row 2 holds code 12, the integer kind. Its word is 0x0C00: the decimals in the style go to 0
    // while the spin control keeps its 3.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    Pump();
    EXPECT_FALSE(Item(p, D::kIdDecimals)->isEnabled());
    EXPECT_EQ(uint16_t(s.GetTextStyle()->spacing), 0x0C00);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    Pump();
    EXPECT_TRUE(Item(p, D::kIdDecimals)->isEnabled());
    // Row 3 holds code 2, and the 3 that the spin control had kept returns to the low byte.
    EXPECT_EQ(uint16_t(s.GetTextStyle()->spacing), 0x0203) << "the spin's position";
  });
}

TEST_F(DataPageTest, ASpinStepPastTheMostDecimalsBeepsAndKeepsThem) {
  SetWord(127, 0x06);
  RunPage(kObjEditData, [&](CObjEditSheet& s) {
    D& p = s.m_dataPage;
    QWidget* edit = Item(p, D::kIdDecimals);
    EXPECT_EQ(p.GetDlgItemText(D::kIdDecimals), QStringLiteral("127"));
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Up);
    Pump();
    // 127 is the most decimals the field takes; the step up is refused with one beep and the text
    // and the style stay as they were.
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(p.GetDlgItemText(D::kIdDecimals), QStringLiteral("127"));
    EXPECT_EQ(s.GetTextStyle()->spacing & 0xFF, 127);
    QTest::keyClick(edit, Qt::Key_Down);
    Pump();
    EXPECT_EQ(s.GetTextStyle()->spacing & 0xFF, 126);
    beeps.clear();
    TypeAndLeave(edit, QStringLiteral("200"));
    EXPECT_EQ(beeps.size(), 1u) << "typed out of range";
    // Typing out of range ends differently from stepping: the low byte becomes 0 and does not go
    // back to the 126 before it.
    EXPECT_EQ(s.GetTextStyle()->spacing & 0xFF, 0);
  });
}

TEST_F(DataPageTest, RecordsOnlySheetNeverCallsTheCanvas) {
  SetWord(2, 0x06);
  // The sheet gets no canvas window and works on its records alone. The recording procedure is
  // still installed, so a stray block would be noticed.
  CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 1);
  RunSheet(sheet, [&](CObjEditSheet& s) {
    QTabBar* bar = s.GetTabControl()->tabBar();
    // The tab is found by its title, since its position depends on which pages the sheet shows.
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == QStringLiteral("データ")) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    Pump();
    Click(Item(s.m_dataPage, D::kIdDateType));
    Apply(s);
  });
  EXPECT_TRUE(gSent.empty());
  // The format is the same 0xEE over 02 that the canvas test sees sent, here kept in the style
  // instead.
  EXPECT_EQ(uint16_t(afterStyle.spacing), 0xEE02) << "the sheet's style holds the edit";
}

TEST_F(DataPageTest, AVisitThenAFontChangeSendsNoNumberFormat) {
  // The summary of a mixed selection holds word 0.
  SetWord(0, 0);
  // The data page's bit moved up by 16 asks for it as the initial page, so its window is made at
  // opening without any edit on it.
  CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr),
                      kObjEditFonts | kObjEditData | (kObjEditData << 16), 0);
  RunSheet(sheet, [&](CObjEditSheet& s) {
    EXPECT_TRUE(s.m_dataPage.IsWindowMade());
    QTabBar* bar = s.GetTabControl()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == QStringLiteral("テキスト")) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    Pump();
    Click(s.m_fontsPage.GetDlgItem(CObjEditFonts::kIdUnderline));
    Apply(s);
  });
  // Without this check an Apply that did nothing at all would pass the one below.
  EXPECT_FALSE(canvas_.text.empty()) << "the font change went out";
  EXPECT_TRUE(gSent.empty());
}

}  // namespace
}  // namespace pwtest
