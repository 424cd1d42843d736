// The program started as pw7 starts, a new document: a text box drawn with the text tool and
// Latin and Japanese text typed into it, the Japanese through the input method. While it is
// edited, right of what was typed the editor shows what lies under the text box: the page's
// white, at 100 % and at 200 %, and the box's own fill once the fore square gave it one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "core/attribute_blocks.h"
#include "objects/object_list.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rich_formats.h"
#include "tests/app/editor_background.h"
#include "tests/app/new_document_live.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/colour/color_palette.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/palette_bar.h"

namespace {

constexpr uint32_t kZoom200 = 32942;
constexpr int kFillCell = 50;

class EditorBackgroundLive : public pwtest::NewDocumentLive {
 protected:
  void SheetShown(CObjEditSheet&) override {}
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  int Texts() {
    int count = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) ++count;
    return count;
  }
  void Type(const QString& latin, const QString& reading, const QString& japanese) {
    const QString before = Editor()->toPlainText();
    QTest::keyClicks(Editor(), latin);
    QInputMethodEvent compose(reading, {});
    QApplication::sendEvent(Editor(), &compose);
    QInputMethodEvent commit;
    commit.setCommitString(japanese);
    QApplication::sendEvent(Editor(), &commit);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Editor()->toPlainText() == before + latin + japanese; }))
        << Editor()->toPlainText().toStdString();
    // The typed characters painted.
    Editor()->viewport()->repaint();
  }
  // Only the colour wanted, and some of it, right of the first line's text.
  void ExpectRightOfText(QRgb wanted, const char* when) {
    const std::map<QRgb, int> shown = pwtest::ColoursRightOfText(Editor());
    const bool only = !shown.empty() && shown.size() == 1 && shown.begin()->first == wanted;
    EXPECT_TRUE(only) << when << ": wanted " << pwtest::DescribeColours({{wanted, 1}}) << "shown "
                      << pwtest::DescribeColours(shown);
  }
  void SaveShot(const QString& name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Main()->Window()->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
  }
  // A text box dragged with the text tool from the page point (top, 60) on, the editor open on it.
  void DrawTextBox(int32_t top) {
    const int before = Texts();
    ASSERT_TRUE(ChooseTool(kToolText));
    ASSERT_TRUE(DragPage(AtPoints(top, 60), AtPoints(top + 50, 230)));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Editing() && Texts() == before + 1; })) << "the editor opened";
  }
  void CloseEdit() {
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(AtPoints(220, 200)));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return !Editing(); }));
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
    if (c.command) ASSERT_TRUE(Choose(QStringLiteral("表示"), c.command, QStringLiteral("ズーム")));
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
  ASSERT_NO_FATAL_FAILURE(DrawTextBox(40));
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Box "), QStringLiteral("いろ"), QStringLiteral("色")));
  const int16_t index = int16_t(WinCoreRichEdit::Editor().objectIndex);
  ASSERT_NO_FATAL_FAILURE(CloseEdit());
  const QPoint inside = AtPoints(48, 80);
  ASSERT_TRUE(ClickPage(inside));
  ASSERT_TRUE(pwtest::PumpUntil([&] { return ObjectRecordAt(List(), index)->flags & kObjSelected; }));

  CForeBackCtrl* control = Main()->GetPaletteBar()->GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  const RECT fore = control->ForeRect();
  CColorPalette& palette = control->Palette();
  ChooseInPopup(
      control->GetWidget(), [&] { return palette.IsTracking(); },
      [&] { return std::make_pair(&palette.Window(), palette.Cells()[size_t(kFillCell)].rect); },
      [&] { palette.Cancel(); }, QPoint((fore.left + fore.right) / 2, (fore.top + fore.bottom) / 2));
  const auto filled = [&] {
    const auto* a = reinterpret_cast<const ObjectAttributes*>(ObjectRecordAt(List(), index)->attributes);
    return a->fillPattern == 3 && a->fillColor == kFillCell;
  };
  ASSERT_TRUE(pwtest::PumpUntil(filled)) << "the box is filled with the chosen colour";
  const std::vector<COLORREF> colours = WinCoreRichEdit::Editor().CanvasColors();
  ASSERT_GT(colours.size(), size_t(kFillCell));
  const QRgb fill = pwrichedit::ColorOfRef(colours[kFillCell]).rgb() & 0xFFFFFF;
  ASSERT_NE(fill, 0xFFFFFFu);

  QTest::mouseDClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Editing(); })) << "a double click opens the text again";
  QTest::keyClick(Editor(), Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral(" more "), QStringLiteral("あお"), QStringLiteral("青")));
  SaveShot(QStringLiteral("editor-background-filled"));
  ExpectRightOfText(fill, "typing in the filled box");
  ASSERT_NO_FATAL_FAILURE(CloseEdit());
}

}  // namespace
