// The shadows, arrows and spacing pages of the object format sheet, worked with real input over a
// canvas that records what they apply: the shadow square's drag and preview, the style radios'
// colour swap, the arrow ends that cannot all go, the sizes' ranges, and the spacing choices.
#include "tests/ui/format/obj_edit_page_fixture.h"

#include <QClipboard>
#include <QLabel>
#include <QTimer>

#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

using S = CObjEditShadows;
using A = CObjEditArrows;
using P = CObjEditSpacing;

// The Japanese literals are UTF-8, so they are converted as such and not as Latin-1.
QString T(const char* text) { return QString::fromUtf8(text); }
// qRgb sets the alpha byte to 255, so callers mask the result with 0xFFFFFF before comparing it
// with a masked pixel.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Adds to the shared fixture a fresh grab of a preview, the step from page to preview coordinates,
// and a way to open the arrows page with chosen flags. Each test sets attributes or canvas_ first,
// works the page in a lambda and reads the canvas afterwards.
class FormatPagesTest : public ObjEditPageTest {
 protected:
  static QImage Grab(QWidget* w, HWND hwnd) {
    // Marking the window dirty and updating it makes the grab show the page's present state, not
    // an older painting. A null widget gives a null image, which callers can test for.
    pwmessages::InvalidateRect(hwnd, nullptr, false);
    pwmessages::UpdateWindow(hwnd);
    Pump();
    return w ? w->grab().toImage() : QImage();
  }
  // A point of the page's client area in the shadow preview window.
  static QPoint InPreview(CObjEditShadows& p, POINT pt) {
    // Only the origin of the preview is taken off, since the page's rectangles are in page
    // coordinates while mouse events need the widget's own.
    return QPoint(pt.x - p.PreviewOrigin().x, pt.y - p.PreviewOrigin().y);
  }
  intptr_t RunArrows(int32_t flags, std::function<void(CObjEditSheet&)> work) {
    // The low word of the page argument holds the pages in the sheet and the high word the page it
    // opens on, here the arrows page for both. The sheet is a local, so references to its page are
    // good only inside work.
    CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr),
                        kObjEditArrows | (kObjEditArrows << 16), flags);
    return RunSheet(sheet, std::move(work));
  }
};

// ---- shadows ----

TEST_F(FormatPagesTest, DraggingTheSquareMovesItAgainstTheShadowOnePointAPixelClamped) {
  attributes.shadowOn = 1;
  RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
    CObjEditShadows& p = s.m_shadowsPage;
    QWidget* w = p.PreviewWidget();
    ASSERT_NE(w, nullptr);
    const RECT& sq = p.SquareRect();
    // The middle of the square, taken before any move, is the point the drag distances are counted
    // from.
    const POINT from{(sq.left + sq.right) / 2, (sq.top + sq.bottom) / 2};
    // Outside the preview nothing is taken.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 1));
    Pump();
    EXPECT_FALSE(p.IsDragging());
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mousePress(w, Qt::LeftButton, {}, InPreview(p, from));
    Pump();
    EXPECT_TRUE(p.IsDragging());
    // Four moves of 5 pixels to the left, each at the same 2 pixels down. The offsets run against
    // the mouse, so left raises the first one and down lowers the second: dx goes 5, 10, 15 and is
    // then held, while dy is -2 throughout.
    for (int dx = 5; dx <= 20; dx += 5) QTest::mouseMove(w, InPreview(p, POINT{from.x - dx, from.y + 2}));
    QTest::mouseRelease(w, Qt::LeftButton, {}, InPreview(p, POINT{from.x - 20, from.y + 2}));
    Pump();
    EXPECT_FALSE(p.IsDragging());
    EXPECT_EQ(s.GetObjectAttributes()->shadowDx, 15) << "20 pixels left, clamped";
    EXPECT_EQ(s.GetObjectAttributes()->shadowDy, -2);
    // The fields follow the drag, so they must show the clamped value and not the 20 pixels the
    // mouse went.
    EXPECT_EQ(p.GetDlgItemText(S::kIdHorz), QStringLiteral("15"));
    EXPECT_EQ(p.GetDlgItemText(S::kIdVert), QStringLiteral("-2"));
    EXPECT_TRUE(p.IsModifiedByPage());
  });
}

TEST_F(FormatPagesTest, InsetSwapsTheShadowColoursAndShowsItsHintNoneDisablesAllButTheRadios) {
  attributes.shadowOn = 1;
  attributes.shadowColor = 2;
  attributes.shadowBackColor = 0;
  RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
    CObjEditShadows& p = s.m_shadowsPage;
    auto* hint = qobject_cast<QLabel*>(p.GetDlgItem(S::kIdHint));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), T("白い四角形をドラッグして影の位置を決めてください。"));
    // The place of the outside hint is noted before the style changes, because the same label is
    // moved and given new text for inset.
    const int outsideTop = hint->geometry().top(), bottom = hint->geometry().bottom();
    Click(p.GetDlgItem(S::kIdInset));
    // A reference into the sheet's record, not a copy, so the checks after each later click see
    // the new values.
    const ObjectAttributes& a = *s.GetObjectAttributes();
    // The style is 0 for none, 1 for outside and 2 for inset. Going to inset exchanges the two
    // colours, 2 and 0 becoming 0 and 2, and the colour buttons have to follow.
    EXPECT_EQ(a.shadowOn, 2);
    EXPECT_EQ(a.shadowColor, 0);
    EXPECT_EQ(a.shadowBackColor, 2);
    EXPECT_EQ(p.ForeColorButton().GetColorIndex(), 0);
    EXPECT_EQ(p.BackColorButton().GetColorIndex(), 2);
    EXPECT_TRUE(hint->text().startsWith(T("ヒント : 切り込み型の影は、"))) << hint->text().toStdString();
    EXPECT_LT(hint->geometry().top(), outsideTop) << "the inset hint starts higher";
    EXPECT_EQ(hint->geometry().bottom(), bottom) << "its bottom stays";
    EXPECT_FALSE(p.GetDlgItem(S::kIdHorz)->isEnabled()) << "offsets belong to outside shadows";
    EXPECT_TRUE(p.PatternButton().IsWindowEnabled());
    Click(p.GetDlgItem(S::kIdOutside));
    // Leaving inset for outside undoes the exchange. Without it a visit to inset and back would
    // leave the colours the wrong way round.
    EXPECT_EQ(a.shadowColor, 2) << "back from inset swaps again";
    EXPECT_EQ(a.shadowBackColor, 0);
    Click(p.GetDlgItem(S::kIdNone));
    EXPECT_EQ(a.shadowColor, 2) << "outside to none keeps them";
    EXPECT_EQ(hint->text(), QString());
    for (int id : {S::kIdHorz, S::kIdVert, S::kIdForeLabel, S::kIdPatternLabel})
      EXPECT_FALSE(p.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(p.ForeColorButton().IsWindowEnabled());
    EXPECT_FALSE(p.PatternButton().IsWindowEnabled());
    // The radios stay enabled under none, as they are the way back to a shadow.
    for (int id : {S::kIdNone, S::kIdOutside, S::kIdInset}) EXPECT_TRUE(p.GetDlgItem(id)->isEnabled()) << id;
  });
}

TEST_F(FormatPagesTest, TheOutsidePreviewFillsTheUncoveredShadowOnlyForAPatternAboveOne) {
  // Patterns 0 and 1 lie on either side of the lower limit and both leave the shadow unfilled, so
  // the button face shows through; 3 is filled.
  const struct {
    uint8_t pattern;
    bool filled;
  } cases[] = {{0, false}, {1, false}, {3, true}};
  for (const auto& c : cases) {
    attributes.shadowOn = 1;
    attributes.shadowPattern = c.pattern;
    attributes.shadowColor = 2;  // blue
    attributes.shadowBackColor = 1;
    // Offsets of 6 move the square 6 pixels left and up from SquareRect, which leaves a strip of
    // shadow 6 pixels wide at the right and bottom.
    attributes.shadowDx = 6;
    attributes.shadowDy = 6;
    RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
      CObjEditShadows& p = s.m_shadowsPage;
      const QImage image = Grab(p.PreviewWidget(), p.PreviewWindow());
      // Grab returns a null image when there is no widget, and reading pixels from it would tell
      // nothing.
      ASSERT_FALSE(image.isNull());
      const RECT& sq = p.SquareRect();
      const POINT o = p.PreviewOrigin();
      // Takes page coordinates like those of SquareRect and drops the alpha byte.
      const auto at = [&](int x, int y) { return image.pixel(x - o.x, y - o.y) & 0xFFFFFF; };
      // The square moved up and left by the offsets, drawn in colour 0 (red here).
      EXPECT_EQ(at(sq.left + 2, sq.top + 2), qRgb(255, 0, 0) & 0xFFFFFF) << int(c.pattern);
      // The shadow's corner at the bottom right, which the square leaves uncovered.
      const QRgb corner = at(sq.right - 2, sq.bottom - 2);
      // The corner pixel lies 2 pixels inside the uncovered strip. With pattern 3 it takes the
      // shadow's foreground colour, blue here.
      if (c.filled)
        EXPECT_EQ(corner, qRgb(0, 0, 255) & 0xFFFFFF) << int(c.pattern);
      else
        EXPECT_EQ(corner, Rgb(pwscreen::GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF) << int(c.pattern);
    });
  }
}

TEST_F(FormatPagesTest, AnOffsetOutOfRangeIsRefusedAndTheOldOneShown) {
  attributes.shadowOn = 1;
  attributes.shadowDx = 4;
  RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
    CObjEditShadows& p = s.m_shadowsPage;
    // Pasted whole: a typed 1 on the way would be a valid offset of its own.
    QWidget* field = p.GetDlgItem(S::kIdHorz);
    field->setFocus(Qt::MouseFocusReason);
    // The paste replaces the selected 4; without the selection the two texts would run together.
    qobject_cast<QLineEdit*>(field)->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("16"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // Leaving the field is what starts the range check. As 16 arrived whole, no valid value came
    // in between and the field returns to the stored 4.
    QTest::keyClick(field, Qt::Key_Tab);
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], T("影のサイズ 16 が正しくありません。\n\n-15 ～ 15 の値を使ってください。"));
    EXPECT_EQ(p.GetDlgItemText(S::kIdHorz), QStringLiteral("4"));
    EXPECT_EQ(s.GetObjectAttributes()->shadowDx, 4);
  });
}

TEST_F(FormatPagesTest, ApplySendsTheShadowGroupsOfTheRecord) {
  attributes.shadowOn = 0;
  attributes.shadowColor = 5;
  attributes.shadowBackColor = 1;
  attributes.shadowPattern = 7;
  RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
    CObjEditShadows& p = s.m_shadowsPage;
    Click(p.GetDlgItem(S::kIdOutside));
    TypeAndLeave(p.GetDlgItem(S::kIdHorz), QStringLiteral("-3"));
    TypeAndLeave(p.GetDlgItem(S::kIdVert), QStringLiteral("2"));
    Apply(s);
  });
  ASSERT_EQ(canvas_.masks.size(), 1u);
  // The shadow groups are four bits: 0x80, 0x100, 0x200 and 0x400 add up to 0x780.
  EXPECT_EQ(canvas_.masks[0], 0x780u);
  const auto* b = reinterpret_cast<const uint8_t*>(&canvas_.applied[0]);
  // Read as raw bytes, which also pins the order in the record: the two colours, the pattern, the
  // offsets across and down, then the style. The offset -3 in a signed byte is 0xFD.
  EXPECT_EQ(std::vector<uint8_t>(b + 24, b + 30), (std::vector<uint8_t>{0x05, 0x01, 0x07, 0xFD, 0x02, 0x01}));
  // A mixed pattern is left out; nothing is sent without a change.
  canvas_.masks.clear();
  attributes.shadowOn = 1;
  attributes.shadowPattern = 255;
  RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
    // Nothing has been changed yet, so this Apply must add no mask. The list compared below holds
    // only that of the second one.
    Apply(s);
    TypeAndLeave(s.m_shadowsPage.GetDlgItem(S::kIdVert), QStringLiteral("1"));
    Apply(s);
  });
  // The pattern's bit 0x200 is gone from 0x780, which leaves 0x580. A mixed 255 sent out would
  // overwrite the pattern of each object.
  EXPECT_EQ(canvas_.masks, (std::vector<uint32_t>{0x580u}));
}

// Alt+F and Alt+B open the foreground and background palettes, only while the buttons are enabled.
TEST_F(FormatPagesTest, AltFAndAltBOpenTheColourPalettesOfEnabledButtons) {
  // With style 0 the colour buttons are disabled, so the last case expects the same Alt+F that
  // opens a palette in the first to do nothing.
  const struct {
    uint8_t style;
    Qt::Key key;
    bool fore, back;
  } cases[] = {{1, Qt::Key_F, true, false}, {1, Qt::Key_B, false, true}, {0, Qt::Key_F, false, false}};
  for (const auto& c : cases) {
    attributes.shadowOn = c.style;
    RunPage(kObjEditShadows, [&](CObjEditSheet& s) {
      CObjEditShadows& p = s.m_shadowsPage;
      bool foreOpened = false, backOpened = false;
      // The timer fires even while a palette holds the loop. It notes which one is up and cancels
      // it, so the test does not hang on an open palette.
      QTimer poll;
      poll.setInterval(1);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (p.ForeColorButton().Palette().IsTracking()) {
          foreOpened = true;
          p.ForeColorButton().Palette().Cancel();
        }
        if (p.BackColorButton().Palette().IsTracking()) {
          backOpened = true;
          p.BackColorButton().Palette().Cancel();
        }
      });
      poll.start();
      // The key goes to a radio, not to a colour button, so it is the page that has to pass it on.
      QWidget* radio = p.GetDlgItem(S::kIdNone);
      radio->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(radio, c.key, Qt::AltModifier);
      Pump();
      // Waits just for the palette that is expected. A case that expects none passes at once and
      // relies on the pause below.
      pwtest::WaitUntil([&] { return (foreOpened || !c.fore) && (backOpened || !c.back); });
      // A palette that must not open is given the time it would take (a negative check).
      if (!c.fore || !c.back) QTest::qWait(20);
      poll.stop();
      EXPECT_EQ(foreOpened, c.fore) << int(c.style) << " " << c.key;
      EXPECT_EQ(backOpened, c.back) << int(c.style) << " " << c.key;
      EXPECT_EQ(s.GetObjectAttributes()->shadowOn, c.style) << "the radios keep their style";
    });
  }
}

// ---- arrows ----

TEST_F(FormatPagesTest, TheLastArrowEndCannotBeRemoved) {
  // Only the end head is set, so the click on it would leave the line without an arrow. The page
  // checks the box again and does not count the attempt as a change.
  RunArrows(A::kEndHead, [&](CObjEditSheet& s) {
    CObjEditArrows& p = s.m_arrowsPage;
    EXPECT_TRUE(p.IsDlgButtonChecked(A::kIdAtEnd));
    EXPECT_FALSE(p.IsDlgButtonChecked(A::kIdAtStart));
    EXPECT_TRUE(p.GetDlgItem(A::kIdHeight)->isEnabled());
    Click(p.GetDlgItem(A::kIdAtEnd));
    EXPECT_TRUE(p.IsDlgButtonChecked(A::kIdAtEnd)) << "checked again";
    EXPECT_FALSE(p.IsModifiedByPage());
    EXPECT_TRUE(p.GetDlgItem(A::kIdHeight)->isEnabled());
  });
  // No heads at all: the sizes wait for an end.
  RunArrows(0, [&](CObjEditSheet& s) {
    CObjEditArrows& p = s.m_arrowsPage;
    EXPECT_FALSE(p.GetDlgItem(A::kIdWidth)->isEnabled());
    // The first head chosen brings the size fields to life and marks the page as modified.
    Click(p.GetDlgItem(A::kIdAtStart));
    EXPECT_TRUE(p.GetDlgItem(A::kIdWidth)->isEnabled());
    EXPECT_TRUE(p.IsModifiedByPage());
  });
}

TEST_F(FormatPagesTest, AChartArrowKeepsItsEndHeadAndMixedSizesBecomeThreeAndFive) {
  // -1 in either size means that the objects differ. The page replaces it in the record with a
  // height of 3 and a width of 5.
  attributes.attrWord16 = -1;
  attributes.cornerSize = -1;
  // The flags name a start head, but a fixed arrow shows its end head whatever they say, and both
  // boxes are disabled so that it stays so.
  RunArrows(A::kFixedArrow | A::kStartHead, [&](CObjEditSheet& s) {
    CObjEditArrows& p = s.m_arrowsPage;
    EXPECT_TRUE(p.IsDlgButtonChecked(A::kIdAtEnd));
    EXPECT_FALSE(p.IsDlgButtonChecked(A::kIdAtStart));
    EXPECT_FALSE(p.GetDlgItem(A::kIdAtEnd)->isEnabled());
    EXPECT_FALSE(p.GetDlgItem(A::kIdAtStart)->isEnabled());
    const auto* b = reinterpret_cast<const uint8_t*>(s.GetObjectAttributes());
    // The two sizes are 16-bit values, low byte first: 3, 0 is the height in attrWord16 and 5, 0
    // the width in cornerSize.
    EXPECT_EQ(std::vector<uint8_t>(b + 16, b + 20), (std::vector<uint8_t>{3, 0, 5, 0}));
    EXPECT_EQ(p.GetDlgItemText(A::kIdHeight), QStringLiteral("3"));
    EXPECT_EQ(p.GetDlgItemText(A::kIdWidth), QStringLiteral("5"));
  });
}

TEST_F(FormatPagesTest, ASizeOutOfRangeIsRefusedAndTheStoredOneShown) {
  attributes.attrWord16 = 8;
  attributes.cornerSize = 4;
  RunArrows(A::kEndHead, [&](CObjEditSheet& s) {
    CObjEditArrows& p = s.m_arrowsPage;
    // 41 is one past the upper limit of 40. The box appears on leaving, and the field goes back to
    // the width of 4.
    TypeAndLeave(p.GetDlgItem(A::kIdWidth), QStringLiteral("41"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], T("矢印のサイズ 41 が正しくありません。\n\n0 ～ 40 の値を使ってください。"));
    EXPECT_EQ(p.GetDlgItemText(A::kIdWidth), QStringLiteral("4"));
    TypeAndLeave(p.GetDlgItem(A::kIdHeight), QStringLiteral("12"));
    EXPECT_EQ(s.GetObjectAttributes()->attrWord16, 12);
    // Still the one box from before, so 12 was taken without complaint.
    EXPECT_EQ(boxes.size(), 1u);
  });
}

TEST_F(FormatPagesTest, ThePreviewDrawsAnArrowPerEndAndApplySendsSizesThenEnds) {
  attributes.attrWord16 = 10;
  attributes.cornerSize = 6;
  attributes.lineColor = 2;  // blue
  RunArrows(A::kEndHead, [&](CObjEditSheet& s) {
    CObjEditArrows& p = s.m_arrowsPage;
    ASSERT_NE(p.Port(), nullptr);
    // The blue pixels of a row of the preview.
    const auto blue = [&](const RECT& row) {
      const QImage image = Grab(p.PreviewWidget(), p.PreviewWindow());
      const RECT& pv = p.PreviewRect();
      int n = 0;
      // The row is widened by 8 pixels above and below, so the parts of an arrow head that stand
      // out of it are counted too.
      for (int y = row.top - 8; y < row.bottom + 8; ++y)
        for (int x = row.left; x < row.right; ++x) {
          const QRgb c = image.pixel(x - pv.left, y - pv.top);
          // Adds 1 where blue leads both red and green by more than 60. Greys, whose three parts
          // are equal, never count, and the softened edges of a blue line count only while they
          // are clearly blue.
          n += qBlue(c) - qRed(c) > 60 && qBlue(c) - qGreen(c) > 60;
        }
      return n;
    };
    EXPECT_GT(blue(p.EndRow()), 20) << "the end sample";
    EXPECT_EQ(blue(p.StartRow()), 0) << "no start sample";
    Click(p.GetDlgItem(A::kIdAtStart));
    EXPECT_GT(blue(p.StartRow()), 20);
    Apply(s);
  });
  EXPECT_EQ(canvas_.masks, (std::vector<uint32_t>{0x2000u}));
  // The ends are recorded apart from the attributes, as one value that covers both heads after the
  // click.
  EXPECT_EQ(canvas_.arrowEnds, (std::vector<int32_t>{0xC0000}));
  // The sizes were not touched, yet they go out as the record holds them.
  EXPECT_EQ(canvas_.applied[0].attrWord16, 10);
  EXPECT_EQ(canvas_.applied[0].cornerSize, 6);
}

// ---- spacing ----

TEST_F(FormatPagesTest, TheStoredSpacingPicksItsChoiceAndAChoiceSetsTheSpacing) {
  // Equal smallest and largest sizes mean one size for the whole box, so the text below names 12
  // alone and no range.
  canvas_.smallestSize = canvas_.largestSize = 12;
  int height = 0;
  // Learn the line height of the text first.
  canvas_.lineSpacing = 0;
  // The line height comes from the font in use, so it is measured in a first run and not written
  // down as a number.
  RunPage(kObjEditSpacing, [&](CObjEditSheet& s) { height = s.m_spacingPage.LineHeight(); });
  ASSERT_GT(height, 0);
  const struct {
    int points;
    const char* item;
    bool editable;
  } cases[] = {{height, "1行", false}, {int(height * 1.5), "1.5行", false}, {height + 4, "指定", true}};
  // One line and one and a half lines are recognised from the stored points, the latter cut to a
  // whole number: a height of 15 would give 22. Four points above the height matches no choice and
  // shows 指定.
  for (const auto& c : cases) {
    // The canvas keeps spacing in 256ths of a point, so 12 points would be 3072.
    canvas_.lineSpacing = c.points * 256;
    RunPage(kObjEditSpacing, [&](CObjEditSheet& s) {
      CObjEditSpacing& p = s.m_spacingPage;
      auto* combo = qobject_cast<QComboBox*>(p.GetDlgItem(P::kIdSpacing));
      EXPECT_EQ(combo->currentText(), T(c.item)) << c.points;
      // The points can be typed only under 指定; the other choices work them out from the line
      // height.
      EXPECT_EQ(p.GetDlgItem(P::kIdLine)->isEnabled(), c.editable) << c.points;
      EXPECT_EQ(p.GetDlgItemText(P::kIdLine), QString::number(c.points));
      EXPECT_EQ(p.SizeText(), T("テキストボックス内のテキストは、12 ポイントです。"));
    });
  }
  canvas_.lineSpacing = (height + 4) * 256;
  RunPage(kObjEditSpacing, [&](CObjEditSheet& s) {
    CObjEditSpacing& p = s.m_spacingPage;
    auto* combo = qobject_cast<QComboBox*>(p.GetDlgItem(P::kIdSpacing));
    combo->setFocus();
    // 2行 stands just above 指定 in the list. Choosing it writes twice the line height into the field
    // and disables it.
    QTest::keyClick(combo, Qt::Key_Up);  // 2行
    Pump();
    EXPECT_EQ(combo->currentText(), T("2行"));
    EXPECT_EQ(p.GetDlgItemText(P::kIdLine), QString::number(height * 2));
    EXPECT_FALSE(p.GetDlgItem(P::kIdLine)->isEnabled());
    TypeAndLeave(p.GetDlgItem(P::kIdPara), QStringLiteral("6"));
    Apply(s);
  });
  // The line spacing comes first and the paragraph spacing second, both turned back into 256ths: 6
  // points are 1536.
  EXPECT_EQ(canvas_.spacings, (std::vector<std::pair<int, int>>{{height * 2 * 256, 6 * 256}}));
  EXPECT_EQ(canvas_.syncs, (std::vector<int>{14}));
}

TEST_F(FormatPagesTest, ALineHeightWithBulletsIsThreeMoreAndTwoSizesAreNamed) {
  // Two different sizes make the page name a range. The line is then measured with the larger, 14,
  // which also ends up in the style.
  canvas_.smallestSize = 10;
  canvas_.largestSize = 14;
  int plain = 0;
  RunPage(kObjEditSpacing, [&](CObjEditSheet& s) {
    plain = s.m_spacingPage.LineHeight();
    EXPECT_EQ(s.m_spacingPage.SizeText(), T("テキストボックス内のテキストは、10 ～ 14 ポイントです。"));
    EXPECT_EQ(s.GetTextStyle()->size, 14) << "the largest size measures the line";
  });
  // Bullets are switched on only for the second run, so the two heights differ by the bullets
  // alone.
  canvas_.bullets = true;
  RunPage(kObjEditSpacing, [&](CObjEditSheet& s) { EXPECT_EQ(s.m_spacingPage.LineHeight(), plain + 3); });
}

// Visiting the page and changing only the fonts page leaves each box's own spacing.
TEST_F(FormatPagesTest, AnApplyOfTheFontsPageAloneWritesNoSpacing) {
  canvas_.largestSize = canvas_.smallestSize = 12;
  // A spacing of 30 points that must survive; any write to spacings would mean that the page had
  // replaced it.
  canvas_.lineSpacing = 30 * 256;
  style_.size = 12;
  // The sheet holds two pages and opens on spacing, the one in the high word, so that page is
  // filled before the test moves to the fonts tab.
  CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr),
                      kObjEditFonts | kObjEditSpacing | (kObjEditSpacing << 16), 0);
  RunSheet(sheet, [&](CObjEditSheet& s) {
    QTabBar* bar = s.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    Pump();
    Click(s.m_fontsPage.GetDlgItem(CObjEditFonts::kIdUnderline));
    Apply(s);
    // OK is pressed after Apply, so closing the sheet gets its chance to write the untouched
    // spacing as well.
    QTest::mouseClick(s.GetButton(IDOK), Qt::LeftButton);
    Pump();
  });
  // Proves that the Apply went through; without it an empty spacings list could just mean that
  // nothing was sent at all.
  EXPECT_FALSE(canvas_.text.empty()) << "the fonts page applied";
  EXPECT_TRUE(canvas_.spacings.empty());
}

}  // namespace
}  // namespace pwtest
