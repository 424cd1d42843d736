// The program started as pw7 starts, a new document: a text box drawn with the text tool and
// Latin and Japanese text typed into it, the Japanese through the input method. While it is
// edited, right of what was typed the editor shows what lies under the text box: the page's
// white, at 100 % and at 200 %, and the box's own fill once the fore square gave it one.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/editor_background.h"
#include "tests/app/text_box_live.h"
#include "tests/support/wait_until.h"

namespace {

constexpr uint32_t kZoom200 = 32942;

class EditorBackgroundLive : public pwtest::TextBoxLive {
 protected:
  // Only the colour wanted, and some of it, right of the first line's text.
  void ExpectRightOfText(QRgb wanted, const char* when) {
    const std::map<QRgb, int> shown = pwtest::ColoursRightOfText(Editor());
    const bool only = !shown.empty() && shown.size() == 1 && shown.begin()->first == wanted;
    EXPECT_TRUE(only) << when << ": wanted " << pwtest::DescribeColours({{wanted, 1}}) << "shown "
                      << pwtest::DescribeColours(shown);
  }
};

TEST_F(EditorBackgroundLive, RightOfTheTypedTextTheEditorShowsThePageAtEachZoom) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  const struct {
    const char* name;
    uint32_t command;
    double zoom;
    int32_t top;
  } cases[] = {{"100 %", 0, 1.0, 40}, {"200 %", kZoom200, 2.0, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.command) { ASSERT_TRUE(Choose(QStringLiteral("表示"), c.command, QStringLiteral("ズーム"))); }
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Wnd()->GetZoom() == c.zoom && PagePainted(); }));
    ASSERT_NO_FATAL_FAILURE(DrawTextBox(c.top));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Memo "), QStringLiteral("にほんご"), QStringLiteral("日本語")));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral(" ok "), QStringLiteral("かな"), QStringLiteral("仮名")));
    SaveShot(QStringLiteral("editor-background-%1").arg(int(c.zoom * 100)));
    ExpectRightOfText(0xFFFFFF, "typing");
    ASSERT_NO_FATAL_FAILURE(CloseEdit());
  }
}

// The fore square's colour chosen with the box selected fills the box; opened again, the editor
// shows that fill beside the text, as the page shows it round the editor.
TEST_F(EditorBackgroundLive, RightOfTheTypedTextTheEditorShowsTheTextBoxsFill) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  int16_t index = -1;
  QPoint inside;
  QRgb fill = 0;
  ASSERT_NO_FATAL_FAILURE(MakeFilledBox(&index, &inside, &fill));

  QTest::mouseDClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Editing(); })) << "a double click opens the text again";
  QTest::keyClick(Editor(), Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral(" more "), QStringLiteral("あお"), QStringLiteral("青")));
  SaveShot(QStringLiteral("editor-background-filled"));
  ExpectRightOfText(fill, "typing in the filled box");
  ASSERT_NO_FATAL_FAILURE(CloseEdit());
}

}  // namespace
