// A person types into a page text, Japanese through the input method too, selects within it and
// clicks an address in it: the text keeps its characters once the editor closes, and a typed
// address becomes a link that opens and that the page shows underlined. Started as the program
// starts, with real Qt input to the editor.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rtf_render.h"
#include "tests/app/editor_background.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/live_text_page_fixture.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {
namespace {

// Catches the addresses handed to the desktop while it lives.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  explicit UrlCatcher(const QString& scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
  QStringList opened;
 private:
  QString scheme_;
 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url.toString(); }
};

class EditorLinksLiveTest : public LiveTextPageTest {
 protected:
  int16_t OnlyText() {
    int16_t found = -1, count = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) found = i, ++count;
    return count == 1 ? found : -1;
  }
  QRect BoundsOf(int16_t index) {
    const LRect b = ObjectRecordAt(List(), index)->bounds;
    return QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right}));
  }
  bool NewText(int top, int left) {
    const QPoint at = AtPoints(left, top);
    const LPoint point{at.y(), at.x()};
    Canvas()->CreateTextAtPoint(&point);
    pwtest::PumpUntil([&] { return EditorShown(); });
    return EditorShown();
  }
  void Redraw() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); }));
  }
  // What the page's text renderer drew last: the texts and whether a bar under each underlines it.
  std::vector<std::pair<QString, bool>> DrawnTexts() {
    std::vector<std::pair<QString, bool>> out;
    for (const auto& item : GetRTFTextRenderer()->DisplayList()) {
      if (item.type == pwrichedit::kItemTextOut)
        out.emplace_back(QString::fromUtf16(item.text.data(), qsizetype(item.text.size())), false);
      else if (item.type == pwrichedit::kItemBitBlt && item.image.isNull() && !out.empty())
        out.back().second = true;
    }
    return out;
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
  // A composition typed and committed through the input method.
  void Compose(const QString& reading, const QString& result) {
    QInputMethodEvent compose(reading, {});
    QApplication::sendEvent(Editor(), &compose);
    QInputMethodEvent commit;
    commit.setCommitString(result);
    QApplication::sendEvent(Editor(), &commit);
    pwtest::PumpUntil([&] { return Editor()->toPlainText().endsWith(result); });
  }
};

TEST_F(EditorLinksLiveTest, JapaneseTypedIntoAPageTextIsKeptAfterTheEditEnds) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(NewText(60, 330));
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);
  QTest::keyClicks(Editor(), "Memo ");
  Compose(QStringLiteral("かんじ"), QStringLiteral("漢字"));
  QTest::keyClicks(Editor(), " ok");
  pwtest::PumpUntil([&] { return Editor()->toPlainText() == QStringLiteral("Memo 漢字 ok"); });
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("Memo 漢字 ok"));
  SaveShot("editor-japanese-editing.png");
  // Right of what was typed the editor shows the page under the text box, not a block of its own.
  const auto onlyWhite = [](const std::map<QRgb, int>& shown) {
    return !shown.empty() && std::all_of(shown.begin(), shown.end(), [](auto c) { return c.first == 0xFFFFFF; });
  };
  EXPECT_TRUE(onlyWhite(pwtest::ColoursRightOfText(Editor())))
      << "while typing: " << pwtest::DescribeColours(pwtest::ColoursRightOfText(Editor()));
  CloseEdit();
  ASSERT_FALSE(EditorShown());
  Redraw();
  bool drawn = false;
  for (const auto& [text, underlined] : DrawnTexts()) drawn = drawn || text.contains(QStringLiteral("漢字"));
  EXPECT_TRUE(drawn) << "the page draws the Japanese characters";

  // Opened again, the editor holds them as typed.
  const QPoint inside = BoundsOf(index).center();
  QWidget* widget = Wnd()->GetWidget();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return SelectedCount() == 1; })) << "the click selects the text";
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
  pwtest::PumpUntil([&] { return EditorShown(); });
  ASSERT_TRUE(EditorShown());
  EXPECT_TRUE(Editor()->toPlainText().contains(QStringLiteral("Memo 漢字 ok"))) << Editor()->toPlainText().toStdString();
  EXPECT_TRUE(onlyWhite(pwtest::ColoursRightOfText(Editor())))
      << "opened again: " << pwtest::DescribeColours(pwtest::ColoursRightOfText(Editor()));
  CloseEdit();
}

TEST_F(EditorLinksLiveTest, ATypedAddressBecomesALinkThatOpensAndThePageShowsUnderlined) {
  UrlCatcher catcher(QStringLiteral("http"));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(NewText(60, 330));
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);
  QTest::keyClicks(Editor(), "see http://b now");
  pwtest::PumpUntil([&] {
    QTextCursor at(Editor()->document());
    at.setPosition(6);
    return Editor()->toPlainText() == QStringLiteral("see http://b now") && at.charFormat().isAnchor();
  });
  QTextCursor link(Editor()->document());
  link.setPosition(6);
  EXPECT_TRUE(link.charFormat().isAnchor());
  EXPECT_TRUE(link.charFormat().fontUnderline());
  link.setPosition(15);
  EXPECT_FALSE(link.charFormat().fontUnderline()) << "the link ends at the white space";

  // A selection made with the keys is typed over.
  for (int i = 0; i < 3; ++i) QTest::keyClick(Editor(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClicks(Editor(), "NOW");
  pwtest::PumpUntil([&] { return Editor()->toPlainText() == QStringLiteral("see http://b NOW"); });
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("see http://b NOW"));

  // A click on the address opens it.
  QTextCursor on(Editor()->document());
  on.setPosition(8);
  QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, Editor()->cursorRect(on).center());
  pwtest::PumpUntil([&] { return !catcher.opened.isEmpty(); });
  EXPECT_EQ(catcher.opened, QStringList{QStringLiteral("http://b")});
  ASSERT_TRUE(EditorShown()) << "the click stays in the edit";
  SaveShot("editor-link-editing.png");

  CloseEdit();
  ASSERT_FALSE(EditorShown());
  Redraw();
  SaveShot("editor-link-page.png");
  bool linkUnderlined = false, restPlain = true;
  for (const auto& [text, underlined] : DrawnTexts()) {
    if (text.contains(QStringLiteral("http://b"))) linkUnderlined = underlined;
    if (text.contains(QStringLiteral("NOW")) && underlined) restPlain = false;
  }
  std::string drawn;
  for (const auto& [text, underlined] : DrawnTexts()) drawn += text.toStdString() + (underlined ? "(u) " : " ");
  EXPECT_TRUE(linkUnderlined) << "the page draws the address underlined: " << drawn;
  EXPECT_TRUE(restPlain);
  EXPECT_EQ(OnlyText(), index);
}

}  // namespace
}  // namespace pwframetest

#include "editor_links_live_test.moc"
