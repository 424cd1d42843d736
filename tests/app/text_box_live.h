#pragma once
// The program started as pw7 starts, a new document: text boxes drawn with the text tool, typed
// into (the Japanese through the input method), their edit ended with the arrow, filled with the
// fore square's colour, and the page's and the editor's pictures of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "core/attribute_blocks.h"
#include "objects/object_list.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rich_formats.h"
#include "tests/app/new_document_live.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/colour/color_palette.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/palette_bar.h"

namespace pwtest {

class TextBoxLive : public NewDocumentLive {
 protected:
  static constexpr int kFillCell = 50;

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
    ASSERT_TRUE(PumpUntil([&] { return Editor()->toPlainText() == before + latin + japanese; }))
        << Editor()->toPlainText().toStdString();
    // The typed characters painted.
    Editor()->viewport()->repaint();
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
    ASSERT_TRUE(PumpUntil([&] { return Editing() && Texts() == before + 1; })) << "the editor opened";
  }
  void CloseEdit() {
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(AtPoints(220, 200)));
    ASSERT_TRUE(PumpUntil([&] { return !Editing(); }));
  }
  // The box at index clicked with the arrow at inside and given the fore square's colour of
  // cell kFillCell; the colour as the screen shows it.
  void FillBox(int16_t index, QPoint inside, QRgb* shown) {
    ASSERT_TRUE(ClickPage(inside));
    ASSERT_TRUE(PumpUntil([&] { return ObjectRecordAt(List(), index)->flags & kObjSelected; }));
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
    ASSERT_TRUE(PumpUntil(filled)) << "the box is filled with the chosen colour";
    const std::vector<COLORREF> colours = WinCoreRichEdit::Editor().CanvasColors();
    ASSERT_GT(colours.size(), size_t(kFillCell));
    *shown = pwrichedit::ColorOfRef(colours[kFillCell]).rgb() & 0xFFFFFF;
    ASSERT_NE(*shown, 0xFFFFFFu);
  }
  // A text box drawn at the page point (40, 60), "Box 色" typed into it, the edit ended and the
  // box filled (FillBox, clicked at *inside); its index and the fill as the screen shows it.
  void MakeFilledBox(int16_t* index, QPoint* inside, QRgb* fill) {
    ASSERT_NO_FATAL_FAILURE(DrawTextBox(40));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Box "), QStringLiteral("いろ"), QStringLiteral("色")));
    *index = int16_t(WinCoreRichEdit::Editor().objectIndex);
    ASSERT_NO_FATAL_FAILURE(CloseEdit());
    *inside = AtPoints(48, 80);
    ASSERT_NO_FATAL_FAILURE(FillBox(*index, *inside, fill));
  }
};

}  // namespace pwtest
