// The lines page of the object format sheet: what it shows of the record, its width and dash
// controls worked with real input, and the groups its Apply sends, mixed fields left out.
#include "tests/ui/format/obj_edit_page_fixture.h"

namespace pwtest {
namespace {

using L = CObjEditLines;

// The helpers read a control's state by its id, so a test can compare the page's own state, its
// controls and the record after each step. Widths in the record are 256ths of a point, and the
// dash byte packs style, length and round ends.
class LinesPageTest : public ObjEditPageTest {
 protected:
  static QString Text(CObjEditLines& p, int id) { return p.GetDlgItemText(id); }
  static QWidget* Item(CObjEditLines& p, int id) { return p.GetDlgItem(id); }
  // The combo's index is the dash length itself, the value held in bits 4 and 5 of the dash byte.
  static int Length(CObjEditLines& p) { return qobject_cast<QComboBox*>(Item(p, L::kIdLength))->currentIndex(); }
  // The position counts quarter points, 64 units of the record each: a width of 384 stands at 6.
  static int SpinPos(CObjEditLines& p) { return qobject_cast<UpDownWidget*>(Item(p, L::kIdWidthSpin))->pos; }
  // One click on the spin's upper or lower arrow.
  static void Spin(CObjEditLines& p, bool up) {
    QWidget* spin = Item(p, L::kIdWidthSpin);
    // Two pixels below the top edge hits the upper arrow, and three up from the height hits the
    // lower one. The press and release together make one step.
    const QPoint at(spin->width() / 2, up ? 2 : spin->height() - 3);
    QTest::mousePress(spin, Qt::LeftButton, {}, at);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
  }
};

// The dash byte splits into style in the low four bits, length in bits 4 and 5, and round ends in
// 0x40. So 0x35 is length 3 and style 5 with square ends, and 0x4A is length 0 and style 10 with
// round ends. A byte of 0 means no dash. Widths divide by 64 for the spin: 1280 gives 20.
TEST_F(LinesPageTest, OpensOnTheRecordsWidthAndDash) {
  const struct {
    int16_t width;
    uint8_t dash;
    int custom, widthItem, spin;
    const char* text;
    int dashOn, length, round, style;
  } cases[] = {
      {384, 0x35, 1, 8, 6, "1.50 ポイント", 1, 3, 0, 5},
      {256, 0x00, 0, 3, 4, "1.00 ポイント", 0, 0, 0, 0},
      {1280, 0x4A, 0, 7, 20, "5.00 ポイント", 1, 0, 1, 10},
  };
  for (const auto& c : cases) {
    // The record is filled before the sheet is built, because the page reads it when it opens.
    attributes.lineWidth = c.width;
    attributes.lineStyle = c.dash;
    RunPage(kObjEditLines, [&](CObjEditSheet& s) {
      CObjEditLines& p = s.m_linesPage;
      EXPECT_EQ(p.CustomWidth(), c.custom) << c.width;
      EXPECT_EQ(p.IsDlgButtonChecked(L::kIdCustomWidth), c.custom != 0) << c.width;
      EXPECT_EQ(p.WidthButton().GetSelection(), c.widthItem) << c.width;
      EXPECT_EQ(SpinPos(p), c.spin) << c.width;
      EXPECT_EQ(Text(p, L::kIdWidthEdit), QString::fromUtf8(c.text)) << c.width;
      // The field can be edited only in custom mode: 1.5 points opens it, while 1 and 5 points,
      // which have cells of their own, leave it disabled.
      EXPECT_EQ(Item(p, L::kIdWidthEdit)->isEnabled(), c.custom != 0) << c.width;
      EXPECT_EQ(p.DashOn(), c.dashOn) << int(c.dash);
      EXPECT_EQ(Length(p), c.length) << int(c.dash);
      EXPECT_EQ(p.IsDlgButtonChecked(L::kIdRoundEnds), c.round != 0) << int(c.dash);
      EXPECT_EQ(p.DashButton().GetSelection(), c.style) << int(c.dash);
      EXPECT_EQ(p.DashButton().DashValue(), c.dash) << int(c.dash);
      EXPECT_EQ(Item(p, L::kIdLength)->isEnabled(), c.dashOn != 0) << int(c.dash);
      EXPECT_EQ(p.DashButton().IsWindowEnabled(), c.dashOn != 0) << int(c.dash);
      // Showing the record must not mark the page as changed, whichever controls had to be set to
      // show it.
      EXPECT_FALSE(p.IsModifiedByPage());
      EXPECT_FALSE(s.GetButton(ID_APPLY_NOW)->isEnabled());
    });
  }
}

TEST_F(LinesPageTest, TheWidthPickerSetsTheWidthAndItsCustomCellKeepsIt) {
  attributes.lineWidth = 384;
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    CObjEditLines& p = s.m_linesPage;
    // Two points are 2 * 256 = 512 and spin position 8. Picking a fixed cell also leaves custom
    // mode, so the field shows the width but is disabled.
    ChooseCell(p.WidthButton(), 4);  // two points
    EXPECT_EQ(s.GetObjectAttributes()->lineWidth, 512);
    EXPECT_EQ(p.CustomWidth(), 0);
    EXPECT_FALSE(Item(p, L::kIdWidthEdit)->isEnabled());
    EXPECT_EQ(Text(p, L::kIdWidthEdit), QStringLiteral("2.00 ポイント"));
    EXPECT_EQ(SpinPos(p), 8);
    ChooseCell(p.WidthButton(), kLineWidthCustomItem);
    EXPECT_EQ(s.GetObjectAttributes()->lineWidth, 512) << "the custom cell keeps the width";
    EXPECT_EQ(p.CustomWidth(), 1);
    EXPECT_TRUE(p.IsDlgButtonChecked(L::kIdCustomWidth));
    EXPECT_EQ(p.WidthButton().GetSelection(), 4) << "the button shows the width's own item";
    auto* edit = qobject_cast<QLineEdit*>(Item(p, L::kIdWidthEdit));
    EXPECT_TRUE(edit->isEnabled());
    // Asking the window for its focus widget works even when the window is not the active one,
    // where hasFocus would say false.
    EXPECT_EQ(edit->window()->focusWidget(), edit);
    // The whole text is selected, so the user's first key replaces the old width.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("2.00 ポイント"));
    EXPECT_TRUE(p.IsModifiedByPage());
  });
  // No width at all: the custom cell starts from one point.
  attributes.lineWidth = 0;
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    ChooseCell(s.m_linesPage.WidthButton(), kLineWidthCustomItem);
    EXPECT_EQ(s.GetObjectAttributes()->lineWidth, 256);
  });
}

// One step is 64, a quarter point: 384 goes up to 448 and down to 320. At 6144, which is 24
// points, and at 64 the step is held, and neither text nor record moves.
TEST_F(LinesPageTest, TheSpinStepsAQuarterPointAndStopsAtTheEnds) {
  const struct {
    int16_t width;
    bool up;
    const char* text;
    int16_t stored;
  } cases[] = {
      {6144, true, "24.00 ポイント", 6144},
      {64, false, "0.25 ポイント", 64},
      {384, true, "1.75 ポイント", 448},
      {384, false, "1.25 ポイント", 320},
  };
  for (const auto& c : cases) {
    attributes.lineWidth = c.width;
    RunPage(kObjEditLines, [&](CObjEditSheet& s) {
      CObjEditLines& p = s.m_linesPage;
      // A width with a cell of its own opens outside custom mode. The click switches custom on so
      // that the spin can be worked.
      if (!p.CustomWidth()) Click(Item(p, L::kIdCustomWidth));
      ASSERT_TRUE(Item(p, L::kIdWidthSpin)->isEnabled());
      Spin(p, c.up);
      EXPECT_EQ(Text(p, L::kIdWidthEdit), QString::fromUtf8(c.text)) << c.width << c.up;
      EXPECT_EQ(s.GetObjectAttributes()->lineWidth, c.stored) << c.width << c.up;
      // The width button follows the spin, so it has to show the item that belongs to the stored
      // width after each step.
      EXPECT_EQ(p.WidthButton().GetSelection(), CLineWidthPalette::WidthToIndex(c.stored));
    });
  }
}

TEST_F(LinesPageTest, ATypedWidthOutsideTheRangeIsRefusedAndAGoodOneStored) {
  attributes.lineWidth = 384;
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    CObjEditLines& p = s.m_linesPage;
    QWidget* edit = Item(p, L::kIdWidthEdit);
    // One value above 24.00 and one below 0.25. Unlike the shadow offsets, a width is stored only
    // on leaving the field: the 3 on the way to 30 is in range but is not kept, and the text
    // returns to 1.50.
    for (const char* typed : {"30", "0.1"}) {
      boxes.clear();
      TypeAndLeave(edit, QString::fromUtf8(typed));
      ASSERT_EQ(boxes.size(), 1u) << typed;
      // The message quotes the text as it was typed, not a number formatted again, so 0.1 does not
      // turn into 0.10.
      EXPECT_EQ(boxes[0], QString::fromUtf8("線の幅 %1 が正しくありません。\n\n0.25 ～ 24.00 の値を使ってください。").arg(typed));
      EXPECT_EQ(Text(p, L::kIdWidthEdit), QStringLiteral("1.50 ポイント")) << typed;
      EXPECT_EQ(SpinPos(p), 6);
      EXPECT_EQ(s.GetObjectAttributes()->lineWidth, 384);
    }
    boxes.clear();
    TypeAndLeave(edit, QStringLiteral("2.5 pt"));
    EXPECT_TRUE(boxes.empty());
    // 2.5 * 256 = 640, and 640 / 64 puts the spin at 10. The number in front is read and the rest
    // of the text is ignored.
    EXPECT_EQ(s.GetObjectAttributes()->lineWidth, 640);
    EXPECT_EQ(SpinPos(p), 10);
    EXPECT_EQ(Text(p, L::kIdWidthEdit), QStringLiteral("2.5 pt")) << "the typed text stays, its unit unread";
    TypeAndLeave(edit, QStringLiteral("3"));
    EXPECT_EQ(p.WidthButton().GetSelection(), 5);
  });
}

TEST_F(LinesPageTest, TheDashControlsWriteTheDashByteAndTurningItOffClearsIt) {
  attributes.lineStyle = 0x35;
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    CObjEditLines& p = s.m_linesPage;
    Click(Item(p, L::kIdRoundEnds));
    // Round ends add 0x40 to 0x35; style and length stay as they were.
    EXPECT_EQ(s.GetObjectAttributes()->lineStyle, 0x75);
    EXPECT_EQ(p.DashButton().DashValue(), 0x75);
    QWidget* length = Item(p, L::kIdLength);
    length->setFocus();
    // Up moves the length from index 3 to 2, so bits 4 and 5 go from 0x30 to 0x20 and the byte
    // from 0x75 to 0x65.
    QTest::keyClick(length, Qt::Key_Up);
    Pump();
    EXPECT_EQ(s.GetObjectAttributes()->lineStyle, 0x65);
    ChooseCell(p.DashButton(), 7);
    EXPECT_EQ(s.GetObjectAttributes()->lineStyle, 0x67) << "the style only";
    Click(Item(p, L::kIdDashOn));
    // Turning the dash off clears the whole byte, length and round ends included, so nothing of
    // 0x67 is left to come back.
    EXPECT_EQ(s.GetObjectAttributes()->lineStyle, 0);
    EXPECT_EQ(p.DashButton().GetSelection(), 0);
    EXPECT_FALSE(length->isEnabled());
    EXPECT_FALSE(p.DashButton().IsWindowEnabled());
    // Applied while the dash is off. The click after it is not applied, which is why just one mask
    // is expected below.
    Apply(s);
    Click(Item(p, L::kIdDashOn));
    EXPECT_TRUE(length->isEnabled());
    EXPECT_EQ(s.GetObjectAttributes()->lineStyle, 0) << "on again, still solid until chosen";
  });
  ASSERT_EQ(canvas_.masks.size(), 1u);
  // All five line groups go out: pattern 0x02, line colour 0x08, back colour 0x20, width 0x40 and
  // dash 0x400000 add up to 0x40006A.
  EXPECT_EQ(canvas_.masks[0], 0x40006Au);
  EXPECT_EQ(canvas_.applied[0].lineStyle, 0);
}

// Mixed colours, widths and dashes are left out of what goes to the objects, until the user sets
// them on the page.
TEST_F(LinesPageTest, ApplyLeavesOutWhatIsMixedAndNotSetHere) {
  // A byte of 255 or a width of -1 stands for a value that differs between the objects. Each mixed
  // field takes its bit out of the full 0x40006A: a mixed line colour removes 0x08 and leaves
  // 0x400062, and a mixed width and dash remove 0x40 and 0x400000 and leave 0x2A.
  const struct {
    uint8_t pattern, fore, back;
    int16_t width;
    uint8_t dash;
    int pickWidth;  // a width cell chosen as well, or -1
    uint32_t mask;
  } cases[] = {
      {3, 1, 0, 256, 0x35, -1, 0x40006A},
      {3, 255, 0, 256, 0, -1, 0x400062},        // different line colours
      {3, 255, 255, 256, 0, -1, 0x400042},      // both
      {3, 1, 0, -1, 255, -1, 0x2A},             // the mend: mixed width and dash stay
      {3, 1, 0, -1, 255, 3, 0x6A},              // a width set here goes out
      {255, 255, 255, -1, 255, -1, 0x2},        // a pattern chosen is no longer mixed
  };
  for (const auto& c : cases) {
    attributes.linePattern = c.pattern;
    attributes.lineColor = c.fore;
    attributes.lineBackColor = c.back;
    attributes.lineWidth = c.width;
    attributes.lineStyle = c.dash;
    // The canvas keeps its records from one sheet to the next, and index 0 below would otherwise
    // still be the first case.
    canvas_.masks.clear();
    canvas_.applied.clear();
    RunPage(kObjEditLines, [&](CObjEditSheet& s) {
      // Each case picks a pattern so that the page is modified and Apply has something to send.
      // Cell 10 stores pattern 11, one more than its index.
      ChooseCell(s.m_linesPage.PatternButton(), 10);
      // Setting the width here replaces the mixed -1, so bit 0x40 returns and 0x2A becomes 0x6A.
      if (c.pickWidth >= 0) ChooseCell(s.m_linesPage.WidthButton(), c.pickWidth);
      Apply(s);
    });
    ASSERT_EQ(canvas_.masks.size(), 1u) << std::hex << c.mask;
    EXPECT_EQ(canvas_.masks[0], c.mask) << std::hex << c.mask;
    EXPECT_EQ(canvas_.applied[0].linePattern, 11);
  }
}

// The false passed to RunPage leaves the sheet without a canvas. Apply then has nowhere to send
// the change, so the page must stay modified or the user's edit would be lost without a sign.
TEST_F(LinesPageTest, WithoutACanvasApplyKeepsThePageModified) {
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    ChooseCell(s.m_linesPage.PatternButton(), 10);
    Apply(s);
    EXPECT_TRUE(s.m_linesPage.IsModifiedByPage());
    EXPECT_TRUE(s.GetButton(IDOK)->isVisible()) << "the sheet stays";
  }, false);
}

TEST_F(LinesPageTest, ALetterOpensItsPickerUnlessAnEditHasTheFocus) {
  RunPage(kObjEditLines, [&](CObjEditSheet& s) {
    CObjEditLines& p = s.m_linesPage;
    bool opened = false;
    // The first lambda runs while the width palette is up and closes it with Escape; the second
    // presses the key that should open it. If the palette never opens, the flag stays false.
    WithLoop(p.WidthButton().Palette(), [&] {
      opened = true;
      QTest::keyClick(p.WidthButton().GetWidget(), Qt::Key_Escape);
    }, [&] {
      Item(p, L::kIdRoundEnds)->setFocus();
      QTest::keyClick(Item(p, L::kIdRoundEnds), Qt::Key_W);
      Pump();
    });
    EXPECT_TRUE(opened);
    // The focus has moved from the check box to the width button, whose palette the letter opened.
    EXPECT_EQ(p.WidthButton().GetWidget()->window()->focusWidget(), p.WidthButton().GetWidget());
    // In the width field the letter is typed.
    Click(Item(p, L::kIdCustomWidth));
    auto* edit = qobject_cast<QLineEdit*>(Item(p, L::kIdWidthEdit));
    edit->setFocus();
    // The field is emptied first so that the text can be compared with the single letter.
    edit->clear();
    QTest::keyClick(edit, Qt::Key_P);
    EXPECT_EQ(edit->text(), QStringLiteral("p"));
    // P must not reach the pattern picker while it is being typed, or letters could not be entered
    // in the field.
    EXPECT_FALSE(p.PatternButton().Palette().IsTracking());
  });
}

}  // namespace
}  // namespace pwtest
