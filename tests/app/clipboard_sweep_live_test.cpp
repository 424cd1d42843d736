// The clipboard between the program started as pw7 starts and other programs, as a person meets
// it: each kind of page object (a chart too) copied with Ctrl+C puts a picture that another
// program reads as an image and that looks as the page draws the objects, beside its drawing that
// pastes back as the same object (into another document as well); the characters of an edited
// text copied as text; an image (PNG alone too), Japanese text and a block of numbers from another
// program pasted with Ctrl+V onto the page and into the data sheet; cells copied as tab-separated
// text another program reads back exactly; and the chosen-format paste offering, in Japanese, the
// formats the clipboard holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "app/child_frame.h"
#include "core/commands.h"
#include "data/cell_info.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "model/canvas.h"
#include "objects/clipboard_formats.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/paste_format_dialog.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/page_objects.h"
#include "tests/app/picture_compare.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_text.h"
#include "platform/codepage/codepage.h"
#include "platform/bytes.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kFormat = QStringLiteral("書式");
constexpr UINT kGroup = 32975;

class ClipboardSweepLive : public pwtest::LiveProgramTest {
 public:  // the rows' steps call them
  ClipboardSweepLive() : LiveProgramTest(kEverything) {}
  // What this test left on the clipboard and in the page's input state does not reach the next.
  void TearDown() override {
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
    QGuiApplication::clipboard()->clear();
    pwtest::PumpUntilIdle();
  }

  // A new document of the started program (started by the first call), its page shown.
  bool StartNew() {
    if (!app_ && !StartProgramWith()) return false;
    if (!NewDocumentWithButton()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    Settle();
    return true;
  }
  QWidget* Page() { return Wnd()->GetWidget(); }
  // A key as the window system delivers it, so that the program's shortcuts see it first.
  void WindowKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    pwtest::ActivateWindowOf(w);
    w->setFocus();
    QWindow* window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, mods);
    Settle();
  }
  std::vector<int16_t> Objects() {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1; i >= 0 && out.size() < 200;) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r) break;
      out.push_back(i);
      i = r->next;
    }
    return out;
  }
  int CountKind(uint16_t kind) {
    int n = 0;
    for (int16_t i : Objects())
      if (ObjectRecordAt(List(), i)->kind == kind) ++n;
    return n;
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  void Type(const QString& latin, const QString& japanese) {
    const QString before = Editor()->toPlainText();
    QTest::keyClicks(Editor(), latin);
    QInputMethodEvent commit;
    commit.setCommitString(japanese);
    QApplication::sendEvent(Editor(), &commit);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Editor()->toPlainText() == before + latin + japanese; }))
        << Editor()->toPlainText().toStdString();
  }
  void EndEdit() {
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(AtPoints(500, 500)));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return !Editing(); }));
  }
  void DragTool(int tool, QPoint from, QPoint to) {
    ASSERT_TRUE(ChooseTool(tool));
    ASSERT_TRUE(DragPage(from, to));
  }
  // What another program reads of the clipboard: the picture, when any image type is offered.
  static QImage ForeignImage() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return QImage();
    if (mime->hasImage()) return qvariant_cast<QImage>(mime->imageData());
    for (const char* type : {"image/png", "image/bmp", "image/tiff"})
      if (mime->hasFormat(type)) return QImage::fromData(mime->data(type));
    return QImage();
  }
  static QStringList ForeignFormats() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->formats() : QStringList();
  }
  // The share of the marked pixels of either picture (dark, or of a strong colour) with no like
  // mark within two pixels in the other, the picture's top-left at origin of the page. Edges that
  // fall between pixels may come out lighter in one of them: a dark mark matches any dark one.
  static double Mismatch(const QImage& picture, const QImage& page, QPoint origin) {
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const auto chroma = [](QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}); };
    const auto marked = [&](QRgb c) { return qGray(c) < 200 || chroma(c) > 60; };
    const auto alike = [&](QRgb a, QRgb b) {
      if (chroma(a) > 60 || chroma(b) > 60) return pwtest::ChannelDistance(a, b) <= 64;
      return marked(a) && marked(b);
    };
    const auto near = [&](const QImage& other, QPoint at, QRgb c) {
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (alike(c, pwtest::PixelAt(other, at + QPoint(dx, dy)))) return true;
      return false;
    };
    int inked = 0, off = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const QPoint at = origin + QPoint(x, y);
        if (!page.rect().adjusted(2, 2, -2, -2).contains(at)) continue;
        if (const QRgb c = p.pixel(x, y); marked(c)) {
          ++inked;
          if (!near(page, at, c)) ++off;
        }
        if (const QRgb c = page.pixel(at); marked(c)) {
          ++inked;
          if (!near(p, QPoint(x, y), c)) ++off;
        }
      }
    return inked ? double(off) / inked : 1.0;
  }
  // The selected object at made copied with Ctrl+C: the picture another program reads is the
  // page's objects as drawn; pasted back with Ctrl+V it is one more object of the kind and size.
  void CopyAndPasteBack(const char* name, uint16_t kind, int16_t made) {
    QGuiApplication::clipboard()->clear();
    WindowKey(Page(), Qt::Key_C);
    ASSERT_TRUE(WaitFor([] { return !ForeignImage().isNull(); })) << ForeignFormats().join(u' ').toStdString();
    const QImage picture = ForeignImage();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage())
        << "a program that asks for an image gets one: " << ForeignFormats().join(u' ').toStdString();

    // The page drawn without the selection's handles.
    LRect extent{};
    ASSERT_GE(GetObjectsExtent(Port(), List(), &extent, 0), 0);
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(At(LPoint{extent.bottom + 20 * 256, extent.left})));
    const QImage page = PageAreaImage();
    ASSERT_FALSE(page.isNull());
    const QPoint origin = At(LPoint{extent.top, extent.left});
    EXPECT_NEAR(picture.width(), (extent.right - extent.left) / 256.0 * 96 / 72, 3);
    EXPECT_NEAR(picture.height(), (extent.bottom - extent.top) / 256.0 * 96 / 72, 3);
    EXPECT_TRUE(HasInk(picture)) << "the picture shows the object";
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255) << "an opaque picture";
    double best = 1.0;
    QPoint shift;
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx)
        if (const double m = Mismatch(picture, page, origin + QPoint(dx, dy)); m < best) best = m, shift = QPoint(dx, dy);
    EXPECT_LT(best, 0.05) << "the picture is the page's drawing, moved by " << shift.x() << "," << shift.y();
    if (qEnvironmentVariableIsSet("PW_LIVE_SHOTS")) {
      picture.save(qEnvironmentVariable("PW_LIVE_SHOTS") + "/copied_" + name + ".png");
      page.copy(QRect(origin, picture.size())).save(qEnvironmentVariable("PW_LIVE_SHOTS") + "/page_" + name + ".png");
    }

    // Pasted back: the same kind of object, of the same size.
    const int before = CountKind(kind);
    WindowKey(Page(), Qt::Key_V);
    ASSERT_TRUE(WaitFor([&] { return CountKind(kind) == before + 1; })) << "pasted back";
    const int16_t pasted = pwtest::TopSelectedObject(List());
    const LRect bounds = ObjectRecordAt(List(), made)->bounds;
    ASSERT_GE(pasted, 0);
    ASSERT_NE(pasted, made);
    const ObjectRecord* p = ObjectRecordAt(List(), pasted);
    EXPECT_EQ(p->kind, kind);
    EXPECT_EQ(p->bounds.right - p->bounds.left, bounds.right - bounds.left);
    EXPECT_EQ(p->bounds.bottom - p->bounds.top, bounds.bottom - bounds.top);
  }
  static bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 200) return true;
    return false;
  }
  static QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  // Another program's clipboard: the MIME content as it arrives from it.
  static void Offer(QMimeData* mime) {
    QGuiApplication::clipboard()->setMimeData(mime);
    pwtest::PumpUntilIdle();
  }
  static QImage Squares() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 30, 40), QColor(200, 0, 0));
    p.fillRect(QRect(30, 0, 30, 40), QColor(0, 0, 200));
    return image;
  }
  // The chosen-format paste from the Edit menu, its list read and the dialog answered Cancel.
  QStringList OfferedFormats() {
    QStringList names;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPasteFormatDialog")) return IDCANCEL;
      auto* d = static_cast<CPasteFormatDialog*>(r.dialog);
      if (auto* list = qobject_cast<QListWidget*>(d->GetDlgItem(kPasteFormatList)))
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
      return IDCANCEL;
    };
    const bool chosen = Choose(kEdit, ID_EDIT_PASTE_SPECIAL);
    modal_ = nullptr;
    if (!chosen) names << QStringLiteral("(grey)");
    return names;
  }
  // The grid of the document's data window, shown.
  PWGridCtl* Grid() {
    child_->ShowDataWindow(TRUE);
    DataWind* data = child_->GetDataWindow();
    PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
    if (grid) WaitFor([grid] { return grid->m_CUGGrid && grid->m_CUGGrid->GetWidget()->isVisible(); });
    Settle();
    return grid;
  }
  static QPoint CellPoint(PWGridCtl* grid, int col, int32_t row) {
    RECT r{};
    grid->GetCellRect(col, row, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A press on the first cell (let go of by the selection first), a move and the release on the last.
  void DragCells(PWGridCtl* grid, QPoint from, QPoint to) {
    QWidget* cells = grid->m_CUGGrid->GetWidget();
    grid->ClearSelection();
    Settle();
    QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, from);
    Settle();
    QTest::mouseMove(cells, (from + to) / 2);
    Settle();
    QTest::mouseMove(cells, to);
    Settle();
    QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, to);
    Settle();
  }
  static QString CellText(PWGridCtl* grid, int col, int32_t row) {
    if (!grid->IsCellStored(grid->GetCurrentSheetIndex(), col, row)) return QString();
    return QString::fromStdU16String(grid->GetGridCell(col, row)->CUGCell::GetText());
  }
};

// ---- Copy from the page, paste back.

struct MadeObject {
  const char* name;
  uint16_t kind;
  // Makes the object on the empty page with real input and leaves it alone selected.
  std::function<void(ClipboardSweepLive*)> make;
};

TEST_F(ClipboardSweepLive, EachObjectKindIsCopiedAsAPictureOthersReadAndPastesBackAsItself) {
  const QString imagePath = dir_.filePath(QStringLiteral("squares.png"));
  ASSERT_TRUE(Squares().save(imagePath));
  const auto rect = [](ClipboardSweepLive* t) {
    t->DragTool(kToolRectangle, t->AtPoints(60, 60), t->AtPoints(140, 200));
  };
  const MadeObject rows[] = {
      {"polygon", kKindPolygon,
       [](ClipboardSweepLive* t) {
         // The window's first click with this tool only takes the window.
         ASSERT_TRUE(t->ClickPage(t->AtPoints(500, 500)));
         ASSERT_TRUE(t->ChooseTool(kToolPolygon));
         const QPoint corners[] = {t->AtPoints(60, 60), t->AtPoints(140, 80), t->AtPoints(100, 200)};
         for (const QPoint c : corners) {
           QTest::mouseClick(t->Page(), Qt::LeftButton, {}, c);
           ASSERT_TRUE(t->WaitFor([t] { return t->PagePainted(); }));
           // The next click must not make a double click with this one.
           QTest::qWait(QApplication::doubleClickInterval() + 50);
         }
         // Another tool ends the building.
         ASSERT_TRUE(t->ChooseTool(kToolSelection));
         ASSERT_TRUE(t->WaitFor([t] { return t->CountKind(kKindPolygon) == 1; })) << "the polygon";
         ASSERT_TRUE(t->Choose(kEdit, ID_EDIT_SELECT_ALL));
       }},
      {"rectangle", kKindRect, rect},
      {"oval", kKindOval, [](ClipboardSweepLive* t) { t->DragTool(kToolOval, t->AtPoints(60, 60), t->AtPoints(140, 200)); }},
      {"line", kKindLine, [](ClipboardSweepLive* t) { t->DragTool(kToolLine, t->AtPoints(60, 60), t->AtPoints(140, 200)); }},
      {"text", kKindText,
       [](ClipboardSweepLive* t) {
         ASSERT_TRUE(t->ChooseTool(kToolText));
         ASSERT_TRUE(t->ClickPage(t->AtPoints(60, 60)));
         ASSERT_TRUE(t->WaitFor([t] { return t->Editing(); }));
         t->Type(QStringLiteral("Note "), QStringLiteral("日本語"));
         t->EndEdit();
         ASSERT_TRUE(t->Choose(kEdit, ID_EDIT_SELECT_ALL));
       }},
      {"text box", kKindText,
       [](ClipboardSweepLive* t) {
         ASSERT_TRUE(t->ChooseTool(kToolText));
         ASSERT_TRUE(t->DragPage(t->AtPoints(60, 60), t->AtPoints(110, 230)));
         ASSERT_TRUE(t->WaitFor([t] { return t->Editing(); }));
         t->Type(QStringLiteral("Box "), QStringLiteral("箱"));
         t->EndEdit();
         ASSERT_TRUE(t->Choose(kEdit, ID_EDIT_SELECT_ALL));
       }},
      {"group", kKindGroup,
       [rect](ClipboardSweepLive* t) {
         rect(t);
         t->DragTool(kToolOval, t->AtPoints(160, 100), t->AtPoints(220, 260));
         ASSERT_TRUE(t->Choose(kEdit, ID_EDIT_SELECT_ALL));
         ASSERT_TRUE(t->Choose(kFormat, kGroup));
         ASSERT_TRUE(t->WaitFor([t] { return t->CountKind(kKindGroup) == 1; }));
       }},
      {"picture", kKindImage,
       [imagePath](ClipboardSweepLive* t) {
         ASSERT_TRUE(t->InsertImageThroughTheMenu(imagePath));
         ASSERT_TRUE(t->WaitFor([t] { return t->CountKind(kKindImage) == 1; }));
         t->Settle();
       }},
  };
  for (const MadeObject& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(StartNew());
    ASSERT_TRUE(Objects().empty()) << "the new page is empty";
    ASSERT_NO_FATAL_FAILURE(row.make(this));
    const int16_t made = pwtest::TopSelectedObject(List());
    ASSERT_GE(made, 0);
    ASSERT_EQ(ObjectRecordAt(List(), made)->kind, row.kind);

    ASSERT_NO_FATAL_FAILURE(CopyAndPasteBack(row.name, row.kind, made));
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  }
}

// A chart of the sample's page, clicked and copied, with the other objects of the page in its
// picture.
TEST_F(ClipboardSweepLive, AChartIsCopiedAsThePagesPictureAndPastesBackAsAChart) {
  ASSERT_TRUE(StartWithSampleFile());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  ASSERT_NE(ClickChartOfType(pwtest::kSampleBarType), 0);
  const int16_t chart = pwtest::TopSelectedObject(List());
  ASSERT_GE(chart, 0) << "the chart alone is selected";
  ASSERT_EQ(ObjectRecordAt(List(), chart)->kind, kKindChart);
  ASSERT_NO_FATAL_FAILURE(CopyAndPasteBack("chart", kKindChart, chart));
  // Another document has none of the chart's data: the chart brings it, and is built there.
  ASSERT_TRUE(NewDocumentWithButton());
  WindowKey(Page(), Qt::Key_V);
  EXPECT_TRUE(WaitFor([&] { return CountKind(kKindChart) == 1; })) << "the chart in the new document";
  EXPECT_EQ(CountKind(kKindEmptyChart), 0);
}

// Copied in one document and pasted in another, the objects come through the drawing format.
TEST_F(ClipboardSweepLive, AShapeCopiedInOneDocumentPastesIntoAnother) {
  ASSERT_TRUE(StartNew());
  DragTool(kToolOval, AtPoints(60, 60), AtPoints(140, 200));
  const int16_t made = pwtest::TopSelectedObject(List());
  ASSERT_GE(made, 0);
  const LRect bounds = ObjectRecordAt(List(), made)->bounds;
  WindowKey(Page(), Qt::Key_C);
  ASSERT_TRUE(NewDocumentWithButton());
  WindowKey(Page(), Qt::Key_V);
  ASSERT_TRUE(WaitFor([&] { return CountKind(kKindOval) == 1; })) << "the oval in the other document";
  const ObjectRecord* p = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->bounds.right - p->bounds.left, bounds.right - bounds.left);
  EXPECT_EQ(p->bounds.bottom - p->bounds.top, bounds.bottom - bounds.top);
}

// While a text is edited, Ctrl+C copies the chosen characters as text another program reads.
TEST_F(ClipboardSweepLive, CharactersChosenInAnEditedTextAreCopiedAsText) {
  ASSERT_TRUE(StartNew());
  ASSERT_TRUE(ChooseTool(kToolText));
  ASSERT_TRUE(ClickPage(AtPoints(60, 60)));
  ASSERT_TRUE(WaitFor([this] { return Editing(); }));
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Note "), QStringLiteral("日本語")));
  QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
  Settle();
  QGuiApplication::clipboard()->clear();
  WindowKey(Editor(), Qt::Key_C);
  ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->mimeData()->hasText(); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Note 日本語"));
}

// ---- From another program onto the page.

// The characters of the page's text object.
QString ObjectText(GrafPtr port, Handle list, int16_t index) {
  Handle record = OpenObjectText(port, ObjectRecordAt(list, index), false);
  if (!record) return QStringLiteral("(no text)");
  Handle text = pwbytes::FromSlot<char*>(RecordOf(record)->text);
  const QByteArray bytes = text && *text ? QByteArray(*text, RecordOf(record)->textLength) : QByteArray();
  DisposeStyledText(record);
  return pwcodepage::ToUnicode(pwcodepage::GetACP(), bytes);
}

TEST_F(ClipboardSweepLive, AnImageAndTextFromAnotherProgramArePastedOntoThePage) {
  ASSERT_TRUE(StartNew());
  struct Row {
    const char* name;
    std::function<QMimeData*()> offer;
    uint16_t kind;
    QString text;  // for a text
  };
  const QString japanese = QStringLiteral("売上 グラフ（東京）");
  const QString block = QStringLiteral("1\t2.5\n-3\t4e2\n");
  const Row rows[] = {
      {"a PNG image", [] {
         auto* m = new QMimeData;
         m->setData(QStringLiteral("image/png"), Png(Squares()));
         return m;
       }, kKindImage, {}},
      {"an image as Qt gives it", [] {
         auto* m = new QMimeData;
         m->setImageData(Squares());
         return m;
       }, kKindImage, {}},
      {"Japanese text", [japanese] {
         auto* m = new QMimeData;
         m->setText(japanese);
         return m;
       }, kKindText, japanese},
      {"a block of numbers", [block] {
         auto* m = new QMimeData;
         m->setText(block);
         return m;
       }, kKindText, block},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(ChooseTool(kToolSelection));
    ASSERT_TRUE(ClickPage(AtPoints(500, 500)));
    Offer(row.offer());
    const int before = CountKind(row.kind);
    const std::vector<int16_t> had = Objects();
    WindowKey(Page(), Qt::Key_V);
    ASSERT_TRUE(WaitFor([&] { return CountKind(row.kind) == before + 1; })) << "pasted";
    int16_t pasted = -1;
    for (int16_t i : Objects())
      if (std::find(had.begin(), had.end(), i) == had.end()) pasted = i;
    ASSERT_GE(pasted, 0);
    ASSERT_EQ(ObjectRecordAt(List(), pasted)->kind, row.kind);
    if (row.kind == kKindImage) {
      const LRect b = ObjectRecordAt(List(), pasted)->bounds;
      // 60 x 40 pixels at the screen's 96 dots an inch.
      EXPECT_NEAR((b.right - b.left) / 256.0, 45, 1.5);
      EXPECT_NEAR((b.bottom - b.top) / 256.0, 30, 1.5);
      ASSERT_TRUE(ClickPage(AtPoints(500, 500)));
      const QImage page = PageAreaImage();
      const QPoint left = At(LPoint{(b.top + b.bottom) / 2, b.left + (b.right - b.left) / 4});
      const QPoint right = At(LPoint{(b.top + b.bottom) / 2, b.right - (b.right - b.left) / 4});
      EXPECT_LT(pwtest::ChannelDistance(pwtest::Mean(page, left, 2), qRgb(200, 0, 0)), 40) << "red on the left";
      EXPECT_LT(pwtest::ChannelDistance(pwtest::Mean(page, right, 2), qRgb(0, 0, 200)), 40) << "blue on the right";
      if (qEnvironmentVariableIsSet("PW_LIVE_SHOTS"))
        Main()->Window()->grab().save(qEnvironmentVariable("PW_LIVE_SHOTS") + "/pasted_" + row.name + ".png");
    } else {
      // Paragraphs end with a return; the text closes with a space; a closing line end makes no
      // line of its own.
      QString shown = ObjectText(Port(), List(), pasted);
      QString expected = row.text;
      shown.replace(u'\r', u'\n');
      while (expected.endsWith(u'\n')) expected.chop(1);
      if (shown.endsWith(u' ')) shown.chop(1);
      EXPECT_EQ(shown, expected);
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// ---- The data sheet.

TEST_F(ClipboardSweepLive, ABlockFromAnotherProgramLandsInTheCellsAndCopiesBackExactly) {
  ASSERT_TRUE(StartNew());
  PWGridCtl* grid = Grid();
  ASSERT_NE(grid, nullptr);
  QWidget* cells = grid->m_CUGGrid->GetWidget();
  const QString block = QStringLiteral("1.5\t東京\t-2\n3.25\t大阪 北\t1e3\n");
  struct Cell {
    int col;
    int32_t row;
    QString text;
    uint16_t kind;
    double value;
  };
  const Cell expected[] = {
      {2, 3, QStringLiteral("1.5"), kCellKindNumber, 1.5},   {3, 3, QStringLiteral("東京"), kCellKindText, 0},
      {4, 3, QStringLiteral("-2"), kCellKindNumber, -2},     {2, 4, QStringLiteral("3.25"), kCellKindNumber, 3.25},
      {3, 4, QStringLiteral("大阪 北"), kCellKindText, 0}, {4, 4, QString(), kCellKindNumber, 1000},
  };
  auto* mime = new QMimeData;
  mime->setText(block);
  Offer(mime);
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 3));
  ASSERT_TRUE(WaitFor([&] { return grid->m_GI->m_currentCol == 2 && grid->m_GI->m_currentRow == 3; }));
  WindowKey(cells, Qt::Key_V);
  ASSERT_TRUE(WaitFor([&] { return !CellText(grid, 4, 4).isEmpty(); })) << "pasted";
  for (const Cell& c : expected) {
    SCOPED_TRACE(c.col * 100 + c.row);
    PWWinCell* cell = grid->GetGridCell(c.col, c.row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetValueKind(), c.kind);
    if (c.kind == kCellKindNumber) { EXPECT_DOUBLE_EQ(cell->GetNumber(), c.value); }
    if (!c.text.isEmpty()) { EXPECT_EQ(CellText(grid, c.col, c.row), c.text); }
  }
  EXPECT_TRUE(CellText(grid, 5, 3).isEmpty()) << "nothing beyond the block";
  EXPECT_TRUE(CellText(grid, 2, 5).isEmpty());

  // The pasted block selected with the mouse; Ctrl+C gives another program the cells' texts.
  DragCells(grid, CellPoint(grid, 2, 3), CellPoint(grid, 4, 4));
  ASSERT_TRUE(WaitFor([&] { return grid->IsSelected(2, 3) && grid->IsSelected(4, 4) && !grid->IsSelected(5, 4); }));
  QGuiApplication::clipboard()->clear();
  WindowKey(cells, Qt::Key_C);
  ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->mimeData()->hasText(); }));
  QString expectedText;
  for (int32_t r = 3; r <= 4; ++r) {
    for (int c = 2; c <= 4; ++c) expectedText += CellText(grid, c, r) + (c < 4 ? QStringLiteral("\t") : QString());
    if (r < 4) expectedText += u'\n';
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expectedText);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("1.5\t東京\t-2\n3.25\t大阪 北\t")));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Files copied in a file manager, as the file managers put them on the clipboard: their links,
// their own list of copied files and the files' names as plain text. Ctrl+V pastes none of it,
// into the data sheet or onto the page, as the sheet and the page take no files; text copied
// next is pasted as ever.
struct CopiedFiles {
  const char* name;
  std::function<QMimeData*(const QStringList& paths)> offer;
};

std::vector<CopiedFiles> FileManagerCopies() {
  const auto links = [](const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    return urls;
  };
  return {
      {"links alone", [links](const QStringList& paths) {
         auto* m = new QMimeData;
         m->setUrls(links(paths));
         return m;
       }},
      {"copied files, links and paths", [links](const QStringList& paths) {
         auto* m = new QMimeData;
         QByteArray copied = "copy";
         for (const QUrl& u : links(paths)) copied += '\n' + u.toEncoded();
         m->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
         m->setUrls(links(paths));
         m->setText(paths.join(u'\n'));
         return m;
       }},
      {"links and links as text", [links](const QStringList& paths) {
         auto* m = new QMimeData;
         m->setUrls(links(paths));
         QStringList texts;
         for (const QUrl& u : links(paths)) texts << u.toString();
         m->setText(texts.join(u'\n') + u'\n');
         return m;
       }},
      {"copied files and paths", [links](const QStringList& paths) {
         auto* m = new QMimeData;
         m->setData(QStringLiteral("x-special/gnome-copied-files"), "cut\n" + links(paths).front().toEncoded());
         m->setText(paths.front());
         return m;
       }},
  };
}

TEST_F(ClipboardSweepLive, FilesCopiedInAFileManagerPasteNothingIntoTheSheetOrOntoThePage) {
  ASSERT_TRUE(StartNew());
  QStringList paths;
  for (const char* name : {"売上 2026.csv", "sample.pw7"}) {
    QFile f(dir_.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1,2\n");
    paths << f.fileName();
  }
  PWGridCtl* grid = Grid();
  ASSERT_NE(grid, nullptr);
  QWidget* cells = grid->m_CUGGrid->GetWidget();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 3));
  ASSERT_TRUE(WaitFor([&] { return grid->m_GI->m_currentCol == 2 && grid->m_GI->m_currentRow == 3; }));
  for (const CopiedFiles& row : FileManagerCopies()) {
    SCOPED_TRACE(row.name);
    Offer(row.offer(paths));
    WindowKey(cells, Qt::Key_V);
    pwtest::PumpUntilIdle();
    EXPECT_TRUE(CellText(grid, 2, 3).isEmpty()) << CellText(grid, 2, 3).toStdString();
    EXPECT_TRUE(CellText(grid, 2, 4).isEmpty()) << CellText(grid, 2, 4).toStdString();
  }
  auto* words = new QMimeData;
  words->setText(QStringLiteral("合計"));
  Offer(words);
  WindowKey(cells, Qt::Key_V);
  EXPECT_TRUE(WaitFor([&] { return CellText(grid, 2, 3) == QStringLiteral("合計"); })) << "text is pasted as ever";

  child_->ShowDataWindow(FALSE);
  Settle();
  ASSERT_TRUE(ChooseTool(kToolSelection));
  ASSERT_TRUE(ClickPage(AtPoints(500, 500)));
  for (const CopiedFiles& row : FileManagerCopies()) {
    SCOPED_TRACE(row.name);
    Offer(row.offer(paths));
    EXPECT_FALSE(StateOf(kEdit, ID_EDIT_PASTE).enabled) << "貼り付け is grey";
    WindowKey(Page(), Qt::Key_V);
    pwtest::PumpUntilIdle();
    EXPECT_TRUE(Objects().empty()) << "nothing is pasted";
  }
  words = new QMimeData;
  words->setText(QStringLiteral("合計"));
  Offer(words);
  WindowKey(Page(), Qt::Key_V);
  EXPECT_TRUE(WaitFor([&] { return CountKind(kKindText) == 1; })) << "text is pasted as ever";
  if (qEnvironmentVariableIsSet("PW_LIVE_SHOTS"))
    Main()->Window()->grab().save(qEnvironmentVariable("PW_LIVE_SHOTS") + "/files_pasted_nothing.png");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Numbers typed into cells, copied with Ctrl+C: the text another program reads has them as typed.
TEST_F(ClipboardSweepLive, TypedCellsAreCopiedAsTheTextTheyShow) {
  ASSERT_TRUE(StartNew());
  PWGridCtl* grid = Grid();
  ASSERT_NE(grid, nullptr);
  QWidget* cells = grid->m_CUGGrid->GetWidget();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 1, 1));
  ASSERT_TRUE(WaitFor([&] { return grid->m_GI->m_currentCol == 1 && grid->m_GI->m_currentRow == 1; }));
  QWindow* window = cells->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const char* typed : {"0.125", "-42.5"}) {
    for (const char* c = typed; *c; ++c) {
      QTest::keyClick(window, *c);
      Settle();
    }
    QTest::keyClick(window, Qt::Key_Return);
    Settle();
  }
  ASSERT_TRUE(WaitFor([&] { return CellText(grid, 1, 2) == QStringLiteral("-42.5"); })) << CellText(grid, 1, 2).toStdString();
  EXPECT_EQ(CellText(grid, 1, 1), QStringLiteral("0.125"));
  EXPECT_EQ(grid->GetGridCell(1, 1)->GetValueKind(), kCellKindNumber);
  DragCells(grid, CellPoint(grid, 1, 1), CellPoint(grid, 1, 2));
  ASSERT_TRUE(WaitFor([&] { return grid->IsSelected(1, 1) && grid->IsSelected(1, 2); }));
  QGuiApplication::clipboard()->clear();
  WindowKey(cells, Qt::Key_C);
  ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->mimeData()->hasText(); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0.125\n-42.5"));
}

// ---- The chosen-format paste.

TEST_F(ClipboardSweepLive, TheChosenFormatPasteOffersWhatTheClipboardHolds) {
  ASSERT_TRUE(StartNew());
  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* table = GetPasteEntries();
  const auto name = [table](int i) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(table[i].lpstrFormatName)); };
  struct Row {
    const char* what;
    std::function<QMimeData*()> offer;
    QStringList listed;
  };
  const Row rows[] = {
      {"a PNG image", [] {
         auto* m = new QMimeData;
         m->setData(QStringLiteral("image/png"), Png(Squares()));
         return m;
       }, {name(2)}},
      {"text", [] {
         auto* m = new QMimeData;
         m->setText(QStringLiteral("日本語"));
         return m;
       }, {name(6)}},
      {"an image and text", [] {
         auto* m = new QMimeData;
         m->setImageData(Squares());
         m->setText(QStringLiteral("words"));
         return m;
       }, {name(2), name(6)}},
  };
  EXPECT_EQ(name(2), QStringLiteral("グラフィック(DIB)"));
  EXPECT_EQ(name(6), QStringLiteral("テキスト"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Offer(row.offer());
    EXPECT_EQ(OfferedFormats(), row.listed);
  }
}

}  // namespace
