// The text panel of the cell properties dialog with an owner that answers for its cell value:
// the font list filled after start, the typed size, the change bits a shown value and an
// activation leave, a face that is not installed, the keys passed on, and a face, size and
// colour chosen where the cells differed reaching the cell value.
#include "tests/ui/format/palette_fixture.h"

#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "data/cell_color.h"
#include "platform/win32/keys.h"
#include "tests/ui/format/cell_props_owner_fake.h"
#include "ui/format/cell_text_panel.h"

namespace pwtest {
namespace {

using F = CCPFont;

// Runs a real text panel inside a fake owner and compares what must agree after an input: the
// panel's character format, its combos, and the owner's cell value and change word. Show sends the
// same value object that the owner hands back when the panel asks for one. The change word lives
// in the owner and Show clears the text bits in it, so tests that expect exact bits set the word
// after Show. Input is followed by Pump, so queued work is done before a check.
class TextPanelTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // The sample has to exist before a test asks for it, as the owner gives null for a sample
    // without a window.
    owner_.MakeSample();
    panel_.SetOwner(&owner_);
    ASSERT_TRUE(panel_.Create(owner_.Widget()));
    owner_.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_.Widget()));
    Pump();
    ASSERT_GT(panel_.FontCombo()->count(), 1) << "the list is filled once the panel is up";
  }
  // The value is kept in the owner before its address is sent, so the pointer in lParam stays
  // valid after this returns and later requests by the panel get the same object.
  void Show(const PWCellValue& v) {
    owner_.value.Reset();
    owner_.value = v;
    pwmessages::SendMessage(panel_.m_hWnd, WM_SHOW_CELL_VALUE, 0, LPARAM(&owner_.value));
    Pump();
  }
  static PWCellValue Format(const char16_t* face, int16_t size, int32_t style = 0) {
    PWCellValue v;
    v.SetFontName(face);
    v.SetFontSize(size);
    v.SetFontStyle(style);
    v.SetTextColor(ColorRefToCellColor(0x000000));
    return v;
  }
  // A face of the list other than the shown one.
  QString OtherFace() const {
    QComboBox* font = panel_.FontCombo();
    for (int i = 0; i < font->count(); ++i)
      if (font->itemText(i) != font->currentText()) return font->itemText(i);
    return QString();
  }
  // Selecting all makes the typed digits replace the old text. Moving the focus to the underline
  // box is what ends the edit, so the size counts only after that step and not while the digits
  // are typed.
  void TypeSize(const QString& text) {
    QComboBox* sizes = panel_.SizeCombo();
    sizes->lineEdit()->setFocus();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), text);
    panel_.GetDlgItem(F::kIdUnderline)->setFocus();
    Pump();
  }
  QStringList SizeTexts() const {
    QStringList out;
    for (int i = 0; i < panel_.SizeCombo()->count(); ++i) out << panel_.SizeCombo()->itemText(i);
    return out;
  }

  FakePanelOwner owner_;
  F panel_;
};

TEST_F(TextPanelTest, ATypedSizeIsInsertedInOrderAndSizesOutOfRangeDoNothing) {
  Show(Format(u"DejaVu Sans", 12));
  owner_.changes = 0;
  // This is a copy, taken so that the refused sizes can be compared with the height from before
  // them.
  const CHARFORMAT2W before = panel_.CharFormat();
  const QStringList sizes = SizeTexts();
  // One value lies below the accepted range and one above it; neither may alter the height, the
  // list or the change word.
  for (const char* typed : {"1", "128"}) {
    TypeSize(QString::fromLatin1(typed));
    EXPECT_EQ(panel_.CharFormat().yHeight, before.yHeight) << typed;
    EXPECT_EQ(SizeTexts(), sizes) << typed;
    EXPECT_EQ(owner_.changes, 0u) << typed;
  }
  TypeSize(QStringLiteral("13"));
  const QStringList now = SizeTexts();
  const int at = int(now.indexOf(QStringLiteral("13")));
  // The new item needs a neighbour before it, or the index at - 1 below would be negative.
  ASSERT_GE(at, 1);
  EXPECT_EQ(now.at(at - 1).toInt(), 12);
  EXPECT_EQ(now.at(at + 1).toInt(), 14);
  EXPECT_EQ(panel_.SizeCombo()->currentIndex(), at);
  uint8_t bytes[4];
  // The height is held in twips, 20 to the point, and is negative: 13 points give -260, which is
  // 0xFFFFFEFC and so FC FE FF FF in little-endian memory.
  std::memcpy(bytes, &panel_.CharFormat().yHeight, 4);
  EXPECT_EQ(bytes[0], 0xFC);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(owner_.changes & F::kChangeSize, F::kChangeSize);
}

TEST_F(TextPanelTest, AShownValueLeavesTheBitsClearAndAnActivationOnlyTheFacesBit) {
  // Starting with every bit set shows both halves of the rule: the text bits are cleared and the
  // bits outside the panel's mask survive.
  owner_.changes = 0xFFFFFFFF;
  Show(Format(u"DejaVu Sans", 12, kFontStyleBold));
  EXPECT_EQ(owner_.changes & F::kTextChangeBits, 0u);
  EXPECT_EQ(owner_.changes & ~F::kTextChangeBits, ~F::kTextChangeBits) << "the other panels' bits stay";
  EXPECT_FALSE(owner_.applyEnabled);
  EXPECT_EQ(panel_.FontCombo()->currentText(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(panel_.StyleCombo()->currentData().toUInt(), 1u) << "bold";
  // With only the text bits set, the exact comparison after the activation shows that the face bit
  // alone was dropped.
  owner_.changes = F::kTextChangeBits;
  pwmessages::SendMessage(panel_.m_hWnd, WM_ACTIVATE, WPARAM(WA_ACTIVE), 0);
  Pump();
  EXPECT_EQ(owner_.changes, F::kTextChangeBits & ~F::kChangeFace);
  EXPECT_EQ(owner_.notices, 1) << "the owner hears of the re-read";
}

TEST_F(TextPanelTest, AFaceThatIsNotInstalledSelectsTheFirstItem) {
  // The combo still shows a real item for an unknown face, so its text is that of item 0 and not
  // the missing name.
  Show(Format(u"No Such Face Here", 10));
  EXPECT_EQ(panel_.FontCombo()->currentIndex(), 0);
  EXPECT_EQ(panel_.FontCombo()->currentText(), panel_.FontCombo()->itemText(0));
}

TEST_F(TextPanelTest, EscapeAndReturnReachTheOwner) {
  Show(Format(u"DejaVu Sans", 12));
  QWidget* box = panel_.GetDlgItem(F::kIdStrikeOut);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::keyClick(box, Qt::Key_Return);
  Pump();
  // The whole vector is compared, so a further key passed on, or the two in another order, would
  // also fail. The box must not take Return as a click.
  EXPECT_EQ(owner_.keys, (std::vector<int>{VK_ESCAPE, VK_RETURN}));
  EXPECT_FALSE(qobject_cast<QCheckBox*>(box)->isChecked());
}

TEST_F(TextPanelTest, AFaceSizeAndColourChosenOnAMixedSelectionReachTheValue) {
  // Cells that differ in face, size and colour: none of the three is set.
  PWCellValue mixed;
  // Only the style is set. A field without its flag stands for cells that disagree, and the panel
  // must leave the matching mask bit clear.
  mixed.SetFontStyle(0);
  Show(mixed);
  ASSERT_EQ(panel_.CharFormat().dwMask & (CFM_FACE | CFM_SIZE | CFM_COLOR), 0u);
  // Makes sure the list holds a face to move to before the Down key is sent.
  const QString face = OtherFace();
  ASSERT_FALSE(face.isEmpty());
  QComboBox* font = panel_.FontCombo();
  font->setFocus();
  QTest::keyClick(font, Qt::Key_Down);
  Pump();
  const QString chosen = font->currentText();
  ASSERT_FALSE(chosen.isEmpty());
  TypeSize(QStringLiteral("20"));
  // A COLORREF keeps red in its low byte, so 0x0000FF is pure red. The message carries the
  // colour's address, which is enough here because SendMessage returns only after the panel has
  // handled it.
  COLORREF red = 0x0000FF;
  pwmessages::SendMessage(panel_.m_hWnd, WM_COLOR_CHOICE, WPARAM(&red), LPARAM(F::kIdColor));
  Pump();
  EXPECT_EQ(owner_.changes & (F::kChangeFace | F::kChangeSize | F::kChangeTextColor),
            F::kChangeFace | F::kChangeSize | F::kChangeTextColor);
  // Collecting into a fresh value means that the flags found in it were set by the panel and not
  // left over from the value shown.
  PWCellValue out;
  EXPECT_EQ(pwmessages::SendMessage(panel_.m_hWnd, WM_COLLECT_CELL_VALUE, 0, LPARAM(&out)), 1);
  const uint32_t flags = out.GetFlags();
  EXPECT_NE(flags & kCellInfoFontName, 0u);
  EXPECT_NE(flags & kCellInfoFontSize, 0u);
  EXPECT_NE(flags & kCellInfoTextColor, 0u);
  EXPECT_EQ(QString::fromUtf16(out.GetFontName()), chosen);
  CellColor c;
  out.GetTextColor(c);
  // The mask drops the top byte of the COLORREF, leaving the three colour components.
  EXPECT_EQ(CellColorToColorRef(c) & 0xFFFFFF, red);
  EXPECT_TRUE(owner_.applyEnabled);
}

TEST_F(TextPanelTest, StyleAndDecorationsSetTheirMaskBits) {
  Show(Format(u"DejaVu Sans", 12));
  owner_.changes = 0;
  QWidget* strike = panel_.GetDlgItem(F::kIdStrikeOut);
  // The click lands near the left edge, on the box's indicator, and not in the middle of the
  // widget.
  QTest::mouseClick(strike, Qt::LeftButton, {}, QPoint(6, strike->height() / 2));
  Pump();
  // The mask bit says that the effect is defined and the effect bit says that it is on, so both
  // are needed.
  EXPECT_EQ(panel_.CharFormat().dwMask & CFM_STRIKEOUT, CFM_STRIKEOUT);
  EXPECT_EQ(panel_.CharFormat().dwEffects & CFE_STRIKEOUT, CFE_STRIKEOUT);
  EXPECT_EQ(owner_.changes, F::kChangeStrikeOut);
  QComboBox* styles = panel_.StyleCombo();
  int boldItalic = -1;
  for (int i = 0; i < styles->count(); ++i)
    if (styles->itemData(i).toUInt() == 3) boldItalic = i;
  ASSERT_GE(boldItalic, 0);
  styles->setCurrentIndex(boldItalic);
  // Setting the index from code is not a user's choice, so the test sends the selection notice
  // itself, with the control id in the low word and CBN_SELCHANGE in the high one.
  pwmessages::SendMessage(panel_.m_hWnd, WM_COMMAND, WPARAM(MAKELONG(WORD(F::kIdStyle), CBN_SELCHANGE)), 0);
  Pump();
  EXPECT_EQ(panel_.CharFormat().dwEffects & (CFE_BOLD | CFE_ITALIC), DWORD(CFE_BOLD | CFE_ITALIC));
  EXPECT_EQ(owner_.changes & F::kChangeBoldItalic, F::kChangeBoldItalic);
  // The sample shows the value the panel wrote.
  ASSERT_NE(owner_.GetSampleWindow(), nullptr);
  // The sample holds the address of the owner's value, not a copy, so it depends on that value
  // staying alive.
  EXPECT_EQ(owner_.GetSampleWindow()->GetCellFormat(), &owner_.value);
  EXPECT_NE(owner_.value.GetFontStyle() & kFontStyleItalic, 0);
}

}  // namespace
}  // namespace pwtest
