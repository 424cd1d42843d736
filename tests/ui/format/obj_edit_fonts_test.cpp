// The fonts page of the object format sheet: the face, style and size lists, the checks, the
// shadow offsets typed, stepped and dragged, the text mode, and what Apply sends, only the
// groups the user changed.
#include "tests/ui/format/obj_edit_page_fixture.h"

#include <QTimer>

#include "core/font_services.h"
#include "platform/screen/screen.h"
#include "tests/ui/colour/color_palette_fixture.h"

namespace pwtest {
namespace {

using F = CObjEditFonts;

// Each test fills style_ and then runs the sheet through RunPage, whose lambda works the open page
// with mouse and keys. What the page sent is read from canvas_ after RunPage returns, because the
// canvas outlives the sheet.
class FontsPageTest : public ObjEditPageTest {
 protected:
  // The base runs first, so the face, size and style written here are the ones a page opens on
  // unless a test sets its own.
  void SetUp() override {
    ObjEditPageTest::SetUp();
    style_.font = GetFontNumberForName(u"Arial");
    style_.size = 10;
    style_.styleKey = 0;
  }
  static QWidget* Item(CObjEditFonts& p, int id) { return p.GetDlgItem(id); }
  static QComboBox* Combo(CObjEditFonts& p, int id) { return qobject_cast<QComboBox*>(Item(p, id)); }
  // Turns a point in page coordinates into one in the preview widget, where the area starts 2
  // pixels in from the edge. The area's own top left corner so becomes (2, 2).
  static QPoint PreviewPoint(CObjEditFonts& p, POINT pagePoint) {
    const RECT& a = p.PreviewArea();
    return QPoint(pagePoint.x - a.left + 2, pagePoint.y - a.top + 2);
  }
  // As a member it is built before SetUp and lives until the test object is destroyed, so it
  // outlasts every sheet a test runs.
  pwcolortest::ColorSetWindow colours_;
};

TEST_F(FontsPageTest, OpensOnTheStylesFaceWithItsImagesStylesAndSizes) {
  style_.textShadowColor = 2;
  style_.textShadowDx = 4;
  style_.textShadowDy = 3;
  style_.textShadowOn = 1;
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    QComboBox* font = Combo(p, F::kIdFont);
    EXPECT_GT(font->count(), 0);
    char16_t name[256] = {};
    // A failed ASSERT in here returns from the lambda alone; whatever follows RunPage in the test
    // still runs.
    ASSERT_TRUE(GetFontNameForNumber(style_.font, name));
    EXPECT_EQ(font->currentText().compare(QString::fromUtf16(name), Qt::CaseInsensitive), 0)
        << font->currentText().toStdString();
    EXPECT_FALSE(font->itemIcon(font->currentIndex()).isNull());
    QComboBox* styles = Combo(p, F::kIdStyle);
    ASSERT_GE(styles->count(), 4);
    EXPECT_EQ(styles->itemText(0), QStringLiteral("標準"));
    EXPECT_EQ(styles->itemText(3), QStringLiteral("太字 斜体"));
    EXPECT_EQ(styles->currentText(), QStringLiteral("標準"));
    QComboBox* sizes = Combo(p, F::kIdSize);
    // The list starts at 8 although the style holds 10: a usual size is selected where it stands
    // in the list, not put in front as a negative one is.
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(p.IsDlgButtonChecked(F::kIdAlignLeft)) << "no alignment bit shows left";
    // qgetenv gives an empty array for an unset variable, so an ordinary run skips the wait and
    // the picture.
    if (const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS"); !shots.isEmpty()) {
      // A picture for a person to look at; nothing reads state after it.
      QTest::qWait(300);
      s.GetDialogWidget()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/format-fonts.png"));
    }
    // Filling the controls on opening must not count as the user's edit, or Apply would send
    // groups nobody touched.
    EXPECT_EQ(p.EditedGroups(), 0u);
    EXPECT_FALSE(s.GetButton(ID_APPLY_NOW)->isEnabled());
  });
}

// The range is checked on leaving the field, not at each key: 12 passes through 1, which is out of
// range, and still raises no box. After a refusal the field and the record differ: 1 leaves 8
// showing and 200 leaves 72, while the stored size stays 10.
TEST_F(FontsPageTest, TypedSizesOutsideTwoTo127AreRefused) {
  const struct {
    const char* typed;
    bool refused;
    const char* shown;
    int stored;
  } cases[] = {{"1", true, "8", 10}, {"200", true, "72", 10}, {"12", false, "12", 12}, {"13", false, "13", 13}};
  for (const auto& c : cases) {
    // The fixture keeps the boxes of earlier runs, so without this the counts of one case would
    // run into the next.
    boxes.clear();
    RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
      CObjEditFonts& p = s.m_fontsPage;
      QComboBox* sizes = Combo(p, F::kIdSize);
      sizes->lineEdit()->setFocus();
      // Selecting all makes the typed digits replace the 10 already there instead of joining it.
      sizes->lineEdit()->selectAll();
      QTest::keyClicks(sizes->lineEdit(), QString::fromLatin1(c.typed));
      QTest::keyClick(sizes->lineEdit(), Qt::Key_Tab);
      Pump();
      EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.typed;
      if (!boxes.empty()) { EXPECT_EQ(boxes[0], QStringLiteral("フォントサイズが無効です。")); }
      EXPECT_EQ(sizes->currentText(), QString::fromLatin1(c.shown)) << c.typed;
      EXPECT_EQ(s.GetTextStyle()->size, c.stored) << c.typed;
    });
  }
}

TEST_F(FontsPageTest, SuperscriptAndSubscriptExcludeEachOther) {
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    Click(Item(p, F::kIdSubscript));
    // Subscript is bit 0x02 and superscript bit 0x01. The second click has to clear the first bit
    // as well as set its own, otherwise the flags would read 0x03.
    EXPECT_EQ(s.GetTextStyle()->styleFlags, 0x02);
    Click(Item(p, F::kIdSuperscript));
    EXPECT_EQ(s.GetTextStyle()->styleFlags, 0x01);
    EXPECT_FALSE(p.IsDlgButtonChecked(F::kIdSubscript));
    Click(Item(p, F::kIdUnderline));
    Click(Item(p, F::kIdStrikeOut));
    // Underline is 0x04 and strike-out 0x40. These two do not exclude each other, so their bits
    // add up to 0x44.
    EXPECT_EQ(s.GetTextStyle()->face, 0x44);
  });
}

TEST_F(FontsPageTest, DraggingTheWhiteLetterSetsTheShadowOffsets) {
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    QWidget* preview = p.PreviewWidget();
    ASSERT_NE(preview, nullptr);
    const RECT& top = p.LetterTop();
    // The middle of the letter's top part is a point sure to hit the letter, and a drag starts
    // only from a press on it.
    const QPoint start = PreviewPoint(p, POINT{(top.left + top.right) / 2, (top.top + top.bottom) / 2});
    QTest::mousePress(preview, Qt::LeftButton, {}, start);
    Pump();
    EXPECT_TRUE(p.IsDragging());
    QTest::mouseMove(preview, start - QPoint(20, 0));
    Pump();
    // The offset runs from the letter to the shadow, so moving the letter 20 pixels left asks for
    // +20, which is held at 15. The drag also switches the shadow on and writes the value into the
    // field.
    EXPECT_EQ(s.GetTextStyle()->textShadowDx, 15) << "clamped";
    EXPECT_EQ(s.GetTextStyle()->textShadowOn, 1);
    EXPECT_EQ(p.GetDlgItemText(F::kIdDx), QStringLiteral("15"));
    QTest::mouseMove(preview, start);
    Pump();
    // Back at the starting point the offset is not 0. Each move is counted from the last mouse
    // position and the clamped value, so 20 pixels to the right give 15 - 20 = -5.
    EXPECT_EQ(s.GetTextStyle()->textShadowDx, -5);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, start);
    Pump();
    EXPECT_FALSE(p.IsDragging());
    // A press beside the letter starts no drag.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(3, 3));
    Pump();
    EXPECT_FALSE(p.IsDragging());
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(3, 3));
  });
}

// The shadow stays in the middle in the shadow colour; the white letter sits off it by the offsets.
TEST_F(FontsPageTest, ThePreviewDrawsTheLetterOffTheShadowByTheOffsets) {
  // The two offsets differ, so a mix-up of across and down would show in the pixels read below.
  style_.textShadowColor = 2;
  style_.textShadowDx = 6;
  style_.textShadowDy = 4;
  style_.textShadowOn = 1;
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    // The window is painted before the grab, so the image holds the letter at its offsets.
    pwmessages::UpdateWindow(p.PreviewWindow());
    Pump();
    const QImage image = p.PreviewWidget()->grab().toImage();
    const RECT& a = p.PreviewArea();
    const RECT& stem = p.LetterStem();
    // Takes page coordinates, as LetterStem gives them, and drops the alpha byte of the pixel so
    // that it compares with a plain RGB value.
    const auto at = [&](int x, int y) { return image.pixel(x - a.left + 2, y - a.top + 2) & 0xFFFFFF; };
    // A COLORREF keeps red in its low byte and a Qt pixel keeps blue there, so the outer bytes
    // change places: 0x00FF0000, which is blue, becomes 0x0000FF.
    const auto rgb = [](COLORREF c) { return (uint32_t(c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    // The letter's stem ends 6 pixels left of the shadow's and 4 above it, which leaves a strip of
    // shadow uncovered at the right and bottom. A point 2 pixels in from the corner lies in that
    // strip.
    const int x = stem.right - 2, y = stem.bottom - 2;  // inside the stem's shadow, outside the letter
    EXPECT_EQ(at(x, y), rgb(p.ShadowColorButton().GetColor()));
    EXPECT_EQ(at(x - 6, y - 4), 0xFFFFFFu) << "the letter, moved by the offsets";
    // The moved stem begins at stem.left - 6, so 2 pixels further left is bare background.
    EXPECT_EQ(at(stem.left - 6 - 2, y - 4), rgb(pwscreen::GetSysColor(COLOR_3DLIGHT))) << "beside it";
  });
}

TEST_F(FontsPageTest, AnOffsetOutsideFifteenIsRefusedOnLeaving) {
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    TypeAndLeave(Item(p, F::kIdDx), QStringLiteral("4"));
    EXPECT_EQ(s.GetTextStyle()->textShadowDx, 4);
    EXPECT_TRUE(boxes.empty());
    // A good offset is stored at each key, while the range is checked only when the field is left.
    // The box therefore names 16, and the field falls back to the last good value.
    TypeAndLeave(Item(p, F::kIdDy), QStringLiteral("16"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("影のサイズ 16 が正しくありません。\n\n-15 ～ 15 の値を使ってください。"));
    // Typed key by key, 1 was a good offset on the way to 16 and is kept.
    EXPECT_EQ(p.GetDlgItemText(F::kIdDy), QStringLiteral("1"));
    EXPECT_EQ(s.GetTextStyle()->textShadowDy, 1);
    boxes.clear();
    // The lone minus on the way raises no box, -2 is then stored as good, and -20 fails on
    // leaving, which puts the field back to -2.
    TypeAndLeave(Item(p, F::kIdDx), QStringLiteral("-20"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("影のサイズ -20 が正しくありません。\n\n-15 ～ 15 の値を使ってください。"));
    EXPECT_EQ(p.GetDlgItemText(F::kIdDx), QStringLiteral("-2"));
  });
}

TEST_F(FontsPageTest, ApplySendsEveryEditedGroup) {
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    QComboBox* font = Combo(p, F::kIdFont);
    font->setFocus();
    QTest::keyClick(font, Qt::Key_Down);
    // A choice counts as an edit even when it ends on the face the style already had, so a font
    // entry is expected among the groups sent.
    QTest::keyClick(font, Qt::Key_Up);  // back on Arial, chosen by the user
    Pump();
    QComboBox* styles = Combo(p, F::kIdStyle);
    styles->setFocus();
    QTest::keyClick(styles, Qt::Key_Down);  // 太字
    QComboBox* sizes = Combo(p, F::kIdSize);
    sizes->lineEdit()->setFocus();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("12"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Tab);
    Pump();
    // Hands the page colour 0 for the text colour control without opening a palette. The message
    // is posted, not sent, so the page sees it only once Pump runs the loop.
    pwmessages::PostMessage(p.m_hWnd, WM_COLOR_CHOICE, 0, F::kIdTextColor);
    Pump();
    for (int id : {F::kIdUnderline, F::kIdStrikeOut, F::kIdSuperscript, F::kIdAlignCentre}) Click(Item(p, id));
    // Typing an offset also turns the shadow on, which is why the shadow entry below holds 01 in
    // its fourth byte next to the 03.
    TypeAndLeave(Item(p, F::kIdDx), QStringLiteral("3"));
    Apply(s);
    EXPECT_TRUE(p.IsSizeApplied());
    // Apply clears the edited marks, so the groups just sent are no longer pending.
    EXPECT_EQ(p.EditedGroups(), 0u);
  });
  // One entry for each edited group, in a fixed order. The count is asserted first because the
  // lines below index into the list.
  ASSERT_EQ(canvas_.text.size(), 6u);
  // rfind from position 0 tests for a prefix. The rest of the entry is left open, since the font's
  // number is looked up at run time.
  EXPECT_EQ(canvas_.text[0].rfind("font ", 0), 0u) << canvas_.text[0];
  EXPECT_EQ(canvas_.text[1], "size 12");
  EXPECT_EQ(canvas_.text[2], "colour 0");
  // 45 is bold 0x01 from the style list, underline 0x04 and strike-out 0x40 together; the closing
  // 01 is superscript.
  EXPECT_EQ(canvas_.text[3], "face 4C023800 45 01");
  EXPECT_EQ(canvas_.text[4], "shadow 00 03 00 01 00 00 00 00");
  EXPECT_EQ(canvas_.text[5], "align 2");
}

// A summary of several objects holds the default font, size 8 and shadow 1, 0, 0, 1: one colour
// changed sends the colour alone.
TEST_F(FontsPageTest, OnlyTheChangedColourGoesOut) {
  style_.size = 8;
  style_.textShadowColor = 1;
  style_.textShadowOn = 1;
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    pwmessages::PostMessage(s.m_fontsPage.m_hWnd, WM_COLOR_CHOICE, 0, F::kIdTextColor);
    Pump();
    Apply(s);
  });
  // The whole list is compared, so an unchanged size, face or shadow slipping out beside the
  // colour would fail here.
  EXPECT_EQ(canvas_.text, (std::vector<std::string>{"colour 0"}));
}

TEST_F(FontsPageTest, ANegativeSizeIsListedFirstAndNeverSent) {
  style_.size = -1;
  RunPage(kObjEditFonts, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    EXPECT_EQ(Combo(p, F::kIdSize)->itemText(0), QStringLiteral("-1"));
    EXPECT_EQ(Combo(p, F::kIdSize)->currentIndex(), 0);
    // Underline gives Apply something to send. Without an edit the list would be empty whatever
    // the page did with the -1.
    Click(Item(p, F::kIdUnderline));
    Apply(s);
  });
  EXPECT_EQ(canvas_.text, (std::vector<std::string>{"face 40002000 04 00"}));
}

TEST_F(FontsPageTest, TextModeHidesTheShadowAndColoursAndAppliesNothing) {
  // The null is typed CWnd*, where other tests pass a PWChartViewWindow*, and the closing 1 asks
  // for text mode.
  CObjEditSheet sheet(&attributes, &style_, 943, static_cast<CWnd*>(nullptr), 0, 1);
  const intptr_t result = RunSheet(sheet, [&](CObjEditSheet& s) {
    CObjEditFonts& p = s.m_fontsPage;
    for (int id : {F::kIdShadowGroup, F::kIdDx, F::kIdDy, F::kIdInstruction, F::kIdColorLabel})
      EXPECT_FALSE(Item(p, id)->isVisible()) << id;
    // The colour buttons are checked for being disabled, while the shadow controls above must be
    // hidden.
    EXPECT_FALSE(p.TextColorButton().IsWindowEnabled());
    EXPECT_FALSE(p.ShadowColorButton().IsWindowEnabled());
    Click(Item(p, F::kIdUnderline));
    Click(s.GetButton(IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(canvas_.text.empty());
  // afterStyle is read once the sheet has closed. Only the underline bit is tested, so the other
  // face bits are free to differ.
  EXPECT_EQ(afterStyle.face & 0x04, 0x04) << "the style keeps the change for its caller";
}

}  // namespace
}  // namespace pwtest
