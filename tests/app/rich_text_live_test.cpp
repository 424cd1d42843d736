// A text typed into a page stays on the page once its editor closes: its stored rich text is
// drawn by the RTF text renderer, in the window's pixels, started as the program starts and with
// real Qt input.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/live_text_page_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/platform/rtf_picture_fixtures.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {
namespace {

// The palette's third tool, whose canvas code is the rich text kind.
constexpr int kPaletteTextTool = 3;

class RichTextLiveTest : public LiveTextPageTest {
 protected:
  int16_t OnlyText() {
    int16_t found = -1, count = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) found = i, ++count;
    return count == 1 ? found : -1;
  }
  // Dark pixels of the window inside a rectangle of window points.
  int DarkPixels(QRect area) {
    area &= pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c(Pixel(QPoint(x, y)));
        if (c.red() < 110 && c.green() < 110 && c.blue() < 110) ++n;
      }
    return n;
  }
  QRect BoundsOf(int16_t index) {
    const LRect b = ObjectRecordAt(List(), index)->bounds;
    return QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right}));
  }
  // A text typed at (top, left) points and closed again; its index.
  int16_t TypedText(int top, int left, const char* typed) {
    const QPoint at = AtPoints(left, top);
    const LPoint point{at.y(), at.x()};
    Canvas()->CreateTextAtPoint(&point);
    Until([&] { return EditorShown(); });
    if (!EditorShown()) return -1;
    QTest::keyClicks(Editor(), typed);
    Until([&] { return Editor()->toPlainText().contains(QString::fromUtf8(typed)); });
    Tool(kToolSelection);
    Click(AtPoints(700, 500));
    Until([&] { return !EditorShown(); });
    return EditorShown() ? -1 : OnlyText();
  }
  int RedPixels(QRect area) {
    area &= pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c(Pixel(QPoint(x, y)));
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
      }
    return n;
  }
  // Turns the loop until done() holds; the checks after it read the state themselves.
  template <class Done>
  void Until(Done&& done) {
    pwtest::PumpUntil(std::forward<Done>(done));
  }
  // The page drawn afresh: nothing of it waits for paint any more.
  void Redraw() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    Until([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
};

TEST_F(RichTextLiveTest, ATypedTextIsStillDrawnOnThePageAfterItsEditorCloses) {
  ASSERT_TRUE(Open());
  ASSERT_NE(GetRTFTextRenderer(), nullptr) << "the start made the renderer";
  const QPoint at = AtPoints(330, 60);
  const LPoint point{at.y(), at.x()};
  Canvas()->CreateTextAtPoint(&point);
  Until([&] { return EditorShown() && OnlyText() >= 0; });
  ASSERT_TRUE(EditorShown());
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);
  const QRect before = BoundsOf(index);
  // Nothing is drawn there yet but the editor itself.
  QTest::keyClicks(Editor(), "Hello page WWW");
  Until([&] { return Editor()->toPlainText().contains(QStringLiteral("Hello page WWW")); });

  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  ASSERT_EQ(OnlyText(), index);
  // The window draws its page again from the stored text.
  Redraw();
  SaveShot("h144-closed.png");
  const QRect text = BoundsOf(index).united(before).adjusted(-2, -2, 2, 2);
  Until([&] { return DarkPixels(text) > 40; });
  EXPECT_GT(DarkPixels(text), 40) << "the typed text is drawn in its frame";
  // and nowhere far from it.
  EXPECT_EQ(DarkPixels(text.translated(0, text.height() + 40)), 0);
  // Its run was laid out by the renderer: the last list holds the typed text.
  bool typed = false;
  for (const auto& item : GetRTFTextRenderer()->DisplayList())
    if (item.type == pwrichedit::kItemTextOut &&
        QString::fromUtf16(item.text.data(), qsizetype(item.text.size())).contains(QStringLiteral("Hello")))
      typed = true;
  EXPECT_TRUE(typed);
}

TEST_F(RichTextLiveTest, ThePalettesTextToolMakesATextThatIsTypedAndStaysDrawn) {
  ASSERT_TRUE(Open());
  Tool(kPaletteTextTool);
  Click(AtPoints(150, 200));
  Until([&] { return EditorShown() && OnlyText() >= 0; });
  ASSERT_TRUE(EditorShown()) << "a click of the text tool opens a new text";
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);
  QTest::keyClicks(Editor(), "Tool text MMM");
  Until([&] { return Editor()->toPlainText().contains(QStringLiteral("Tool text MMM")); });
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  Redraw();
  Until([&] { return DarkPixels(BoundsOf(index).adjusted(-2, -2, 2, 2)) > 40; });
  SaveShot("h144-tool.png");
  const int atOne = DarkPixels(BoundsOf(index).adjusted(-2, -2, 2, 2));
  EXPECT_GT(atOne, 40);
  // At twice the zoom the text is drawn in its frame, about four times the ink.
  view_->ApplyZoomChange(200, 100);
  Until([&] { return Wnd()->GetZoom() == 2.0; });
  if (EditorShown()) {
    Tool(kToolSelection);
    Click(At(LPoint{0, 0}) + QPoint(400, 300));
    Until([&] { return !EditorShown(); });
  }
  Redraw();
  Until([&] { return DarkPixels(BoundsOf(index).adjusted(-2, -2, 2, 2)) > 2 * atOne; });
  SaveShot("h144-zoom.png");
  EXPECT_GT(DarkPixels(BoundsOf(index).adjusted(-2, -2, 2, 2)), 2 * atOne);
}

// A closed text opened again by a person's double-click: the editor shows it again, holding what
// was typed, and the page's text is not lost.
TEST_F(RichTextLiveTest, ADoubleClickOpensAClosedTextInTheEditorAgain) {
  ASSERT_TRUE(Open());
  const int16_t index = TypedText(60, 330, "Hello again");
  ASSERT_GE(index, 0);
  const QRect box = BoundsOf(index);
  const QPoint inside = box.center();
  QWidget* widget = Wnd()->GetWidget();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
  Until([&] { return ObjectRecordAt(List(), index)->flags & kObjSelected; });
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
  Until([&] { return EditorShown() && Editor()->toPlainText().contains(QStringLiteral("Hello again")); });
  ASSERT_TRUE(EditorShown()) << "the double-click opens the text";
  EXPECT_TRUE(Editor()->toPlainText().contains(QStringLiteral("Hello again"))) << Editor()->toPlainText().toStdString();
  EXPECT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  QTest::keyClicks(Editor(), "X");
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  EXPECT_EQ(OnlyText(), index);
}

// A picture pasted into a text as RTF is drawn on the page, as its pixels, once the editor closes.
TEST_F(RichTextLiveTest, APictureInATextIsDrawnOnThePage) {
  ASSERT_TRUE(Open());
  const QPoint at = AtPoints(330, 60);
  const LPoint point{at.y(), at.x()};
  Canvas()->CreateTextAtPoint(&point);
  Until([&] { return EditorShown(); });
  ASSERT_TRUE(EditorShown());
  QTest::keyClicks(Editor(), "Pic ");
  // A red square of 450 twips, 30 pixels at 100 percent.
  WinCoreRichEdit::Editor().SetRTF(
      pictest::RtfWithPicture(pictest::PictGroup("\\pngblip\\picwgoal450\\pichgoal450", pictest::PngBytes(3, 3, Qt::red))),
      true);
  Until([&] { return OnlyText() >= 0; });
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  Redraw();
  Until([&] { return RedPixels(BoundsOf(index).adjusted(-40, -40, 40, 40)) > 30 * 30 / 2; });
  SaveShot("h144-picture.png");
  const QRect area = BoundsOf(index).adjusted(-40, -40, 40, 40);
  const int red = RedPixels(area);
  EXPECT_GT(red, 30 * 30 / 2) << "the picture is drawn";
  EXPECT_LT(red, 30 * 30 * 3);
}

}  // namespace
}  // namespace pwframetest
