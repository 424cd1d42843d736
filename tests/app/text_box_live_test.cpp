// The program started as pw7 starts, a new document: text boxes drawn with the text tool and
// typed into. On the page a filled box's characters lie on its fill, whether they were typed
// before the fill or into the filled box; a text-tool click on a text box, plain or filled, on
// its characters or beside them, opens that box's text again instead of starting a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QCursor>
#include <QTest>

#include "tests/app/editor_background.h"
#include "tests/app/text_box_live.h"
#include "tests/support/wait_until.h"

namespace {

class TextBoxOnPageLive : public pwtest::TextBoxLive {
 protected:
  // The pointer off the bars while the new document's windows take turns at being active: the
  // data window, left over a bar, keeps the text bar's target and the tools stay off (the last
  // test's pointer may lie where this test's bars come).
  void StartOnNewPage() {
    QCursor::setPos(QPoint(-2000, -2000));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(NewDocument());
    Wnd()->SetSnapToGrid(FALSE, FALSE);
  }
  // The colours the page shows inside the box at index, clear of its edge, counted.
  std::map<QRgb, int> InsideBox(int16_t index) {
    std::map<QRgb, int> out;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    if (!pwtest::PumpUntil([&] { return PagePainted(); })) return out;
    const QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    if (!back) return out;
    const QImage page = back->convertToFormat(QImage::Format_RGB32);
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    if (page.isNull() || !r) return out;
    const QRect box = QRect(At(LPoint{r->bounds.top, r->bounds.left}), At(LPoint{r->bounds.bottom, r->bounds.right}))
                          .adjusted(4, 4, -4, -4)
                          .intersected(page.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ++out[page.pixel(x, y) & 0xFFFFFF];
    return out;
  }
  // The fill (the box's commonest colour, the chosen one to a rounding), the text's darker
  // strokes, and no white: no character brings a background of its own.
  void ExpectTextOnFill(int16_t index, QRgb fill, const char* when) {
    const std::map<QRgb, int> shown = InsideBox(index);
    ASSERT_FALSE(shown.empty()) << when;
    const auto commonest =
        std::max_element(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.second < b.second; });
    const QRgb ground = commonest->first;
    const bool near = std::abs(qRed(ground) - qRed(fill)) <= 2 && std::abs(qGreen(ground) - qGreen(fill)) <= 2 &&
                      std::abs(qBlue(ground) - qBlue(fill)) <= 2;
    EXPECT_TRUE(near) << when << ": the fill " << pwtest::DescribeColours({{fill, 1}}) << "shown "
                      << pwtest::DescribeColours({*commonest});
    int dark = 0;
    for (const auto& [rgb, n] : shown)
      if (qGray(rgb) < qGray(ground) - 40) dark += n;
    EXPECT_GT(dark, 0) << when << ": the characters";
    EXPECT_EQ(shown.count(0xFFFFFF) ? shown.at(0xFFFFFF) : 0, 0) << when << ": white behind the characters";
  }
};

TEST_F(TextBoxOnPageLive, TheCharactersOfAFilledBoxLieOnItsFill) {
  ASSERT_NO_FATAL_FAILURE(StartOnNewPage());
  int16_t index = -1;
  QPoint inside;
  QRgb fill = 0;
  ASSERT_NO_FATAL_FAILURE(MakeFilledBox(&index, &inside, &fill));
  // The selection's handles off the box.
  ASSERT_TRUE(ClickPage(AtPoints(220, 200)));
  SaveShot(QStringLiteral("text-box-filled-page"));
  ExpectTextOnFill(index, fill, "typed before the fill");

  ASSERT_TRUE(ClickPage(inside));
  QTest::mouseDClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Editing(); })) << "a double click opens the text again";
  QTest::keyClick(Editor(), Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral(" more "), QStringLiteral("あお"), QStringLiteral("青")));
  SaveShot(QStringLiteral("text-box-filled-editing"));
  ASSERT_NO_FATAL_FAILURE(CloseEdit());
  SaveShot(QStringLiteral("text-box-filled-page-again"));
  ExpectTextOnFill(index, fill, "typed into the filled box");
}

TEST_F(TextBoxOnPageLive, ATextToolClickOnATextBoxOpensItsText) {
  ASSERT_NO_FATAL_FAILURE(StartOnNewPage());
  const struct {
    const char* name;
    int32_t top;
    bool filled;
    int32_t clickLeft;  // page points: on the characters, or beside them in the box
  } cases[] = {{"a plain text, on its characters", 40, false, 70},
               {"a plain text, beside its characters", 110, false, 200},
               {"a filled box, on its characters", 280, true, 70},
               {"a filled box, beside its characters", 350, true, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(DrawTextBox(c.top));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Note "), QStringLiteral("め"), QStringLiteral("目")));
    const int16_t index = int16_t(WinCoreRichEdit::Editor().objectIndex);
    ASSERT_NO_FATAL_FAILURE(CloseEdit());
    if (c.filled) {
      QRgb fill = 0;
      ASSERT_NO_FATAL_FAILURE(FillBox(index, AtPoints(c.top + 8, 80), &fill));
      ASSERT_TRUE(ClickPage(AtPoints(220, 400)));
    }
    const int texts = Texts();
    ASSERT_TRUE(ChooseTool(kToolText));
    ASSERT_TRUE(ClickPage(AtPoints(c.top + 8, c.clickLeft)));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Editing(); })) << "the editor opened";
    SaveShot(QStringLiteral("text-box-tool-click-%1").arg(c.top));
    EXPECT_EQ(int16_t(WinCoreRichEdit::Editor().objectIndex), index) << "on the box clicked";
    EXPECT_EQ(Texts(), texts) << "no new text";
    EXPECT_TRUE(Editor()->toPlainText().startsWith(QStringLiteral("Note 目")))
        << Editor()->toPlainText().toStdString();
    ASSERT_NO_FATAL_FAILURE(CloseEdit());
    EXPECT_EQ(Texts(), texts);
  }
}

}  // namespace
