// Pasting in a chosen format and pasting as a picture in the program started as pw7 starts: a
// rectangle drawn with the palette's tool and copied from the Edit menu, then pasted through the
// format dialog worked with the mouse.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "core/commands.h"
#include "objects/clipboard_formats.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/paste_format_dialog.h"
#include "tests/app/page_objects.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/palette_bar.h"
#include "ui/format/palette_window.h"
#include "views/drawing_wnd_input.h"
#include "tests/support/mouse_drag.h"

namespace {

const QString kEdit = QStringLiteral("編集");

class PasteFormatLive : public pwtest::StartedProgramMenus {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return GetPortObjectList(Port()); }
  int16_t CountKind(uint16_t kind) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    int16_t n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kind) ++n;
    return n;
  }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // The palette's rectangle tool dragged below the charts: the rectangle is left selected.
  void DrawRectangle() {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(kToolRectangle)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    pwtest::PumpUntil([bar] { return bar->GetCurrentTool() == kToolRectangle; });
    QWidget* widget = Wnd()->GetWidget();
    const QPoint from = AtPoints(620, 100), to = AtPoints(680, 200);
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([this] {
      const ObjectRecord* r = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
      return r && r->kind == kKindRect;
    });
  }
  struct Seen {
    QStringList names;
    QString result;  // the result text once the format was clicked
    bool linkEnabled = true;
  };
  // Runs the chosen-format paste from the Edit menu; the hook clicks the named format in the list (none:
  // the first stays chosen) and then the button.
  bool RunChosenFormatPaste(const QString& format, int button, Seen* seen) {
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPasteFormatDialog")) return IDCANCEL;
      auto* d = static_cast<CPasteFormatDialog*>(r.dialog);
      auto* list = qobject_cast<QListWidget*>(d->GetDlgItem(kPasteFormatList));
      if (!list) return IDCANCEL;
      for (int i = 0; i < list->count(); ++i) seen->names << list->item(i)->text();
      seen->linkEnabled = d->IsDlgItemEnabled(kPasteFormatPasteLink);
      if (!format.isEmpty()) {
        const auto found = list->findItems(format, Qt::MatchExactly);
        if (found.isEmpty()) return IDCANCEL;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
      }
      if (auto* label = qobject_cast<QLabel*>(d->GetDlgItem(kPasteFormatResultText))) seen->result = label->text();
      if (auto* b = qobject_cast<QPushButton*>(d->GetDlgItem(button))) QTest::mouseClick(b, Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosen = Choose(kEdit, ID_EDIT_PASTE_SPECIAL);
    modal_ = nullptr;
    return chosen;
  }
  static QString Text(const WCHAR* s) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(s)); }
  // The clipboard holding only a 2 x 2 red bitmap of 24-bit pixels.
  static bool OfferBitmapOnly() {
    QByteArray dib(40 + 16, '\0');
    auto* b = reinterpret_cast<uint8_t*>(dib.data());
    b[0] = 40;
    b[4] = 2;
    b[8] = 2;
    b[12] = 1;
    b[14] = 24;
    for (int row = 0; row < 2; ++row)
      for (int x = 0; x < 2; ++x) b[40 + row * 8 + x * 3 + 2] = 0xFF;
    if (!pwclipboard::OpenClipboard(0)) return false;
    pwclipboard::EmptyClipboard();
    pwclipboard::SetClipboardData(CF_DIB, HANDLE32(pwglobalmem::GlobalFromBytes(dib)));
    pwclipboard::CloseClipboard();
    return true;
  }
};

// The copied rectangle offers its drawing and its pictures; the dialog lists them in the table's
// order and shows the chosen one's result. OK with the bitmap chosen pastes one new picture,
// alone selected; Cancel pastes nothing.
TEST_F(PasteFormatLive, TheChosenPictureFormatIsPastedAndCancelPastesNothing) {
  ASSERT_TRUE(StartWithSample());
  DrawRectangle();
  const int16_t drawn = pwtest::TopSelectedObject(List());
  ASSERT_GE(drawn, 0);
  ASSERT_EQ(ObjectRecordAt(List(), drawn)->kind, kKindRect);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_COPY));
  ASSERT_TRUE(StateOf(kEdit, ID_EDIT_PASTE_SPECIAL).enabled);
  const int16_t before = CountObjects(List(), false);

  Seen cancelled;
  ASSERT_TRUE(RunChosenFormatPaste(QString(), IDCANCEL, &cancelled));
  EXPECT_EQ(CountObjects(List(), false), before) << "Cancel pastes nothing";
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"CPasteFormatDialog"}));

  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* table = GetPasteEntries();
  const QString dib = Text(table[2].lpstrFormatName);
  Seen ok;
  ASSERT_TRUE(RunChosenFormatPaste(dib, IDOK, &ok));
  EXPECT_EQ(ok.names, cancelled.names);
  // In table order: the drawing, then the bitmap, then the enhanced metafile.
  const QStringList expected{Text(table[1].lpstrFormatName), dib, Text(table[4].lpstrFormatName)};
  EXPECT_EQ(ok.names, expected);
  EXPECT_FALSE(ok.linkEnabled) << "no object server: no link";
  EXPECT_EQ(ok.result, Text(table[2].lpstrResultText));
  EXPECT_EQ(CountObjects(List(), false), before + 1);
  const int16_t pasted = pwtest::TopSelectedObject(List());
  ASSERT_GE(pasted, 0);
  EXPECT_NE(pasted, drawn);
  EXPECT_EQ(ObjectRecordAt(List(), pasted)->kind, kKindImage) << "a picture, not the drawing";
  EXPECT_TRUE(doc_->IsModified());
}

// A clipboard holding only a bitmap: the chosen-format paste lists that one format and pastes it.
TEST_F(PasteFormatLive, OnlyTheOfferedFormatIsListedAndPasted) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(OfferBitmapOnly());
  const int16_t before = CountObjects(List(), false);
  Seen seen;
  ASSERT_TRUE(RunChosenFormatPaste(QString(), IDOK, &seen));
  SetupWindowsClipboardFormats();
  EXPECT_EQ(seen.names, QStringList{Text(GetPasteEntries()[2].lpstrFormatName)});
  EXPECT_EQ(CountObjects(List(), false), before + 1);
  const int16_t pasted = pwtest::TopSelectedObject(List());
  ASSERT_GE(pasted, 0);
  EXPECT_EQ(ObjectRecordAt(List(), pasted)->kind, kKindImage);
}

// Paste as picture wants a selected object that takes a picture and a picture on the clipboard;
// chosen, the bitmap comes onto the page as a picture.
TEST_F(PasteFormatLive, PasteAsPictureNeedsASelectedObjectAndAPicture) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(OfferBitmapOnly());
  EXPECT_FALSE(StateOf(kEdit, kCmdPasteAsPicture).enabled) << "nothing selected";
  DrawRectangle();
  ASSERT_GE(pwtest::TopSelectedObject(List()), 0);
  ASSERT_TRUE(OfferBitmapOnly());
  ASSERT_TRUE(StateOf(kEdit, kCmdPasteAsPicture).enabled);
  const int16_t before = CountObjects(List(), false);
  const int16_t pictures = CountKind(kKindImage);
  ASSERT_TRUE(Choose(kEdit, kCmdPasteAsPicture));
  EXPECT_EQ(CountObjects(List(), false), before + 1);
  EXPECT_EQ(CountKind(kKindImage), pictures + 1);
  // Text alone is no picture.
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  pwclipboard::EmptyClipboard();
  pwclipboard::SetClipboardData(CF_TEXT, HANDLE32(pwglobalmem::GlobalFromBytes(QByteArrayView("abc", 4))));
  pwclipboard::CloseClipboard();
  EXPECT_FALSE(StateOf(kEdit, kCmdPasteAsPicture).enabled);
}

}  // namespace
