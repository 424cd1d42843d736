// The symbol dialog in the program started as pw7 starts: opened from the Chart menu on the
// sample's line chart, its series list and its symbol palette of 224 characters as a person sees
// them, and a symbol chosen in the palette with clicks that the chart keeps after OK.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <functional>
#include <optional>

#include "chart/chart_settings_store.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/series_symbol.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/scoped_sound_hook.h"
#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/flat_combo.h"
#include "ui/dialogs/symbol_dlg.h"
#include "tests/support/wait_until.h"

namespace {

// The tests that work on a chart click the sample's line chart first, so that the menu command has
// a chart to act on. The dialog is then worked from a handler held in modal_, which runs inside
// the call that opens the dialog. While it is open, Level() shows the dialog's working copy; what
// reached the chart is read with RawRecord() and ReadSymbol(). Series count from 1 in those two
// helpers and from 0 in Level(), the series list and GetSeriesSymbol.
const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdSymbols = 33028;
constexpr int kLineType = 3;

class SymbolDialogLive : public pwtest::StartedProgramMenus {
 protected:
  // Goes from the canvas's port to its window record and takes the object list's handle out of a
  // slot there. Without a port or a window record the result is null.
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Clicks the first chart of the type a little below its top middle; its chart id, or 0.
  int16_t ClickChartOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // The capacity counts slots, free ones included, so the loop tries each index and skips what
    // holds no chart. Without a header it is 0 and nothing is clicked.
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      // Copied before the click: handling the click may change the list, and the chart id is still
      // needed after it.
      const ObjectRecord r = *at;
      // The tests run from left to right, so the canvas is asked for a chart type only for a used
      // slot with a positive chart id.
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      // LPoint takes the vertical value first. A chart from top 100 to bottom 300 is clicked at
      // 100 + 200 / 4 = 150, halfway across its width.
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(canvas->GetPort(), middle, &p, Point{0, 0});
      // QPoint takes the horizontal value first, the other way round from LPoint above.
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Settle();
      return r.chartId;
    }
    return 0;
  }
  struct Raw {
    // Starts at 1, because the tests take a status of 0 or less as a record that was read. A chart
    // that could not be made current thus leaves a status that does not pass for success, and
    // forty zero bytes.
    PWStatus status = 1;
    uint8_t bytes[40] = {};
  };
  // The record as the chart keeps it.
  Raw RawRecord(int16_t chartId, int16_t id, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    // The canvas comes first and the chart on it second: getChartRecord is given no chart id, so
    // what it reads depends on the chart made current here.
    canvas->MakeCurrent(0);
    Raw r;
    if (!MakeSymbolChartCurrent(canvas, chartId)) return r;
    r.status = GetChartRequestServices().getChartRecord(id, series, 0, r.bytes, 40);
    return r;
  }
  // Runs the dialog made by make with work inside it; work ends it.
  template <typename Make>
  void RunDialog(Make make, std::function<void(CSymbolDlg&)> work) {
    bool ran = false;
    // Called from within make(), while the request to run the dialog is being handled. A request
    // for another template is answered with IDCANCEL and leaves ran false, which the check after
    // make() reports.
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kSymbolTemplate)) return IDCANCEL;
      ran = true;
      // static_cast checks nothing at run time; the template id compared above is what makes the
      // step down to CSymbolDlg valid.
      auto& d = *static_cast<CSymbolDlg*>(static_cast<CDialog*>(r.dialog));
      // EXPECT and not ASSERT: the handler returns a value, and a failed ASSERT leaves with a bare
      // return, which would not compile here.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d.GetSafeWidget()));
      work(d);
      // The same value after OK and after Cancel, so a test judges the outcome by the chart's
      // records and not by a result.
      return IDCANCEL;
    };
    make();
    // The handler holds ran and work by reference, and both are gone when this method returns.
    modal_ = nullptr;
    EXPECT_TRUE(ran);
    // The dialog's OK wrote its records inside the click; one drain runs what its close posted.
    pwmessages::DispatchWaiting();
  }
  // The click's notice reaches the dialog as a sent message: the dialog has taken it, and set its
  // controls, by the time the click returns.
  static void Click(CSymbolDlg& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_TRUE(w) << id;
    // Six pixels in from the left edge and not the centre: a Qt radio button takes clicks only
    // where its mark and text are, and the middle of a wide one can lie past both.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  }
  SymbolFormat ReadSymbol(int16_t chartId, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    SymbolFormat f{};
    EXPECT_TRUE(MakeSymbolChartCurrent(canvas, chartId));
    // The caller counts series from 1 and this call from 0: series 2 is asked for as index 1.
    EXPECT_NE(GetSeriesSymbol(canvas, 21, &f, int16_t(series - 1)), 0);
    return f;
  }
};

TEST_F(SymbolDialogLive, TheChartMenuOpensTheDialogAndASymbolChosenInThePaletteReachesTheChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  // Read before the dialog opens, so that a different character can be chosen and the font
  // compared afterwards.
  const SymbolFormat before = ReadSymbol(line, 1);
  bool seen = false;
  int chosenCode = -1;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kSymbolTemplate)) return IDCANCEL;
    seen = true;
    auto& d = *static_cast<CSymbolDlg*>(static_cast<CDialog*>(r.dialog));
    QWidget* top = d.GetSafeWidget();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("記号"));
    QListWidget* list = d.SeriesList();
    EXPECT_GE(list->count(), 1);
    EXPECT_TRUE(list->count() > 0 && list->item(0)->isSelected()) << "the first series is chosen";
    EXPECT_TRUE(d.IsControlEnabled(CSymbolDlg::kIdSymbolButton));
    // The symbol button drops its palette; a click on a cell chooses that cell's character.
    CSymbolButton& button = d.SymbolButton();
    CSymbolPalette* palette = button.Palette();
    EXPECT_EQ(palette->GetItemCount(), 224);
    // A cell's index is its character's code less 32, so the 224 cells run from 32 to 255. Usually
    // 'X' is chosen, 88 - 32 = cell 56; when the series already has 'X' it is 'O', 79 - 32 = cell
    // 47. The choice thus differs from the present symbol, and Apply has a change to wait for.
    const int cell = (before.symbol == 'X' ? 'O' : 'X') - 32;
    // Pressed on the button, held down into the palette and let go on the cell: the road of a
    // person who drags to the character.
    QTimer poll;
    // A timer does the rest of the gesture, because it still fires in the palette's loop while the
    // press has not come back from the button.
    poll.setInterval(5);
    int ticks = 0;
    bool released = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // After 800 ticks, four seconds or more at 5 ms, the palette is cancelled so that its loop
      // can end. released is then still false if the palette never came up, and the check below
      // fails instead of the test hanging.
      if (++ticks > 800) {
        palette->Cancel();
        return;
      }
      // Before the palette tracks and has a window there is no cell to aim at, and after the
      // release further ticks have nothing to do.
      if (released || !palette->IsTracking() || !palette->Window().Exists()) return;
      // The variable is empty unless someone sets it, so an ordinary run neither waits here nor
      // saves an image.
      if (const QString shot = qEnvironmentVariable("PW_SYMBOLS_SHOT"); !shot.isEmpty()) {
        QTest::qWait(100);  // for the screenshot a person looks at
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
      }
      const RECT rc = palette->Items()[size_t(cell)].rect;
      const pwpalette::FrameInsets in = palette->Window().Insets();
      // The cell's rectangle does not include the palette's frame, so the left and top insets are
      // added to make a point in the window.
      const QPoint at((rc.left + rc.right) / 2 + in.left, (rc.top + rc.bottom) / 2 + in.top);
      QWindow* w = palette->Window().Frame()->windowHandle();
      // Sent to the window and not to a widget, the move and the release go the way Qt's own mouse
      // input goes. The move puts the pointer on the cell before the button is let go there.
      QTest::mouseMove(w, at);
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
      released = true;
    });
    poll.start();
    QWidget* face = button.GetWidget();
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(face->width() / 2, face->height() / 2));
    // The press reaches the button through the queue; the palette's loop runs inside it.
    pwtest::WaitUntil([&] { return released && !palette->IsTracking(); });
    poll.stop();
    EXPECT_TRUE(released) << "the palette opened";
    // The end of tracking does not yet mean that the dialog has taken the choice. The wait is for
    // both signs of it, the button's character and an enabled Apply.
    pwtest::PumpUntil([&] { return button.GetSelection() == cell + 32 && d.IsDlgItemEnabled(CSymbolDlg::kIdApply); });
    chosenCode = button.GetSelection();
    EXPECT_EQ(chosenCode, cell + 32);
    EXPECT_TRUE(d.IsDlgItemEnabled(CSymbolDlg::kIdApply)) << "the choice waits for Apply or OK";
    if (const QString shot = qEnvironmentVariable("PW_SYMBOLS_DIALOG_SHOT"); !shot.isEmpty()) {
      QTest::qWait(50);  // for the screenshot a person looks at
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    }
    QWidget* ok = d.GetDlgItem(CSymbolDlg::kIdOK);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdSymbols));
  EXPECT_TRUE(seen);
  // The symbol is a 16-bit value at offset 8, low byte first. The codes chosen here are below 256,
  // so the low byte alone tells whether OK's write has arrived.
  pwtest::PumpUntil([&] { return doc_->CanUndo() && RawRecord(line, -21, 1).bytes[8] == chosenCode; });
  const SymbolFormat after = ReadSymbol(line, 1);
  EXPECT_EQ(after.symbol, chosenCode);
  EXPECT_EQ(after.font, before.font) << "only the symbol changed";
  EXPECT_TRUE(doc_->CanUndo());
}

// Dark pixels of a widget left of its arrow column, as a person sees them.
int DarkPixels(QWidget* w, int rightMargin = 0) {
  // grab() paints the widget into a pixmap, so a window in front of it cannot change the count. A
  // pixel counts when its grey value is below 96 of 255: black at 0 does, a middle grey at 128
  // does not.
  const QImage image = w->grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width() - rightMargin; ++x)
      if (qGray(image.pixel(x, y)) < 96) ++dark;
  return dark;
}

TEST_F(SymbolDialogLive, TheSymbolButtonShowsTheSeriesCharacter) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  // The first function opens the dialog and the second runs while that call is still going on. A
  // failed ASSERT in either leaves that function only, and the test goes on after RunDialog.
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    Click(d, CSymbolDlg::kIdFont);
    QWidget* face = d.SymbolButton().GetWidget();
    ASSERT_TRUE(face);
    face->repaint();  // painted before it returns
    if (const QString shot = qEnvironmentVariable("PW_FACE_SHOT"); !shot.isEmpty()) face->grab().save(shot);
    // The 16 pixels at the right are left out because the arrow there is dark too and would be
    // counted even on a face without a character.
    EXPECT_GT(DarkPixels(face, 16), 6) << "the character is drawn on the face";
    Click(d, CSymbolDlg::kIdCancel);
  });
}


// Typed into the size box and left with the Tab key.
void TypeSize(CSymbolDlg& d, const QString& text) {
  QLineEdit* edit = d.SizeBox()->lineEdit();
  ASSERT_TRUE(edit);
  // The old text is selected and deleted first, so that the keys make up the whole new text: "50"
  // typed over "12" gives "50" and not "1250".
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  // No Enter is pressed: leaving the box is what makes the dialog take the size, or refuse it with
  // a message.
  QTest::keyClick(edit, Qt::Key_Tab);
  // The Tab moves the focus at once, and the box's leaving notice is a sent message.
  pwtest::PumpUntil([edit] { return !edit->hasFocus(); });
}

void ChooseFromList(QComboBox* box, int index) {
  // Goes through the open list because setCurrentIndex() would move the index without the
  // activated signal that a person's choice sends.
  box->showPopup();
  QAbstractItemView* view = box->view();
  pwtest::PumpUntil([view] { return view->isVisible(); });
  // An entry outside the visible part of a long list cannot be clicked. Its rectangle is asked for
  // after the scrolling, when it lies inside the viewport.
  view->scrollTo(view->model()->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
  // The click chooses the entry and closes the list; the choice's notice is a sent message.
  pwtest::PumpUntil([box, view, index] { return !view->isVisible() && box->currentIndex() == index; });
}

TEST_F(SymbolDialogLive, TheSizeBoxTakesSizesFromTwoToNinetySixForEverySelectedSeries) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  std::vector<int16_t> afterBad;
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    ASSERT_TRUE(d.SizeBox());
    ASSERT_EQ(d.SizeBox()->count(), 11);
    // The entries carry a space on either side, while the box shows the bare number after a
    // refused size, as the check in the loop expects.
    EXPECT_EQ(d.SizeBox()->itemText(0), QStringLiteral(" 8 "));
    EXPECT_EQ(d.SizeBox()->itemText(10), QStringLiteral(" 72 "));
    QListWidget* list = d.SeriesList();
    ASSERT_GE(list->count(), 2);
    list->selectAll();  // the dialog takes the selection's notice at once
    pwtest::PumpUntil([&] { return d.IsMultiple(); });
    // Series of different kinds leave the dialog without a common kind, so all the selected ones
    // are given the same kind before their size is changed.
    Click(d, CSymbolDlg::kIdBuiltIn);
    // A copy of the level, which keeps the sizes as they were before the refused entries.
    const std::vector<SeriesSymbol> before = d.Level(0);
    // One value below the lower limit of 2 and one above the upper limit of 96.
    for (const QString& bad : {QStringLiteral("1"), QStringLiteral("100")}) {
      // Emptied for each value, so that the count of 1 belongs to this value's message. After the
      // loop the box for 100 is still in the list, which is why a size taken without a message
      // leaves the count at 1 further down.
      boxes_.clear();
      TypeSize(d, bad);
      ASSERT_EQ(boxes_.size(), 1u) << bad.toStdString();
      EXPECT_EQ(QString::fromStdString(boxes_[0]),
                QStringLiteral("記号のサイズ [%1] が正しくありません。\n\n2 ～ 96 の値を使ってください。").arg(bad));
      for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(d.Level(0)[i].size, before[i].size) << i;
      EXPECT_EQ(d.SizeBox()->currentText(), QString::number(before[0].size)) << "the last good size shows";
    }
    ChooseFromList(d.SizeBox(), 0);
    for (const SeriesSymbol& s : d.Level(0)) EXPECT_EQ(s.size, 8);
    TypeSize(d, QStringLiteral("50"));
    EXPECT_TRUE(boxes_.size() == 1u) << "no message for 50";
    for (const SeriesSymbol& s : d.Level(0)) EXPECT_EQ(s.size, 50);
    Click(d, CSymbolDlg::kIdOK);
  });
  // The size is at byte 2 of the record, and 50 is 0x32. Both series must have it, since both were
  // selected when it was typed.
  EXPECT_EQ(RawRecord(line, -21, 1).bytes[2], 0x32);
  EXPECT_EQ(RawRecord(line, -21, 2).bytes[2], 0x32);
}

TEST_F(SymbolDialogLive, TheKeyEditTakesOneCharacterOfTheSeriesCodePage) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  {
    // The second series in a font of the Japanese character set.
    SymbolFormat f = ReadSymbol(line, 2);
    f.charSetWord = 128;
    // With the built-in and picture flags both cleared, the series takes its character from its
    // font, and the character set given above decides what the key edit accepts.
    f.flags = uint8_t(f.flags & ~(kSymbolFlagBuiltIn | kSymbolFlagPicture));
    CPWCanvas* canvas = Wnd()->GetCanvas();
    ASSERT_TRUE(MakeSymbolChartCurrent(canvas, line));
    // Index 1 is the series that was read above as series 2.
    ASSERT_NE(SetSeriesSymbol(canvas, &f, 21, 1), 0);
  }
  int beeps = 0;
  // Held so that a failed assertion cannot leave the hook counting into a gone frame.
  std::optional<pwtest::ScopedSoundHook> sound;
  sound.emplace([&](const pwui::SoundRequest& r) {
    // A request that names no wave is counted as a beep; one that names a wave is not.
    if (r.wave.isEmpty()) ++beeps;
    return true;
  });
  int16_t secondBefore = 0;
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    auto* key = qobject_cast<QLineEdit*>(d.GetDlgItem(CSymbolDlg::kIdKey));
    ASSERT_TRUE(key);
    key->setFocus();
    key->selectAll();
    // Pasted: typed keys would each replace the one before, selected.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    key->paste();
    // Of the pasted "ab" the first character stays. It is 0x61, which the level and the button
    // must both show.
    EXPECT_EQ(key->text(), QStringLiteral("a"));
    EXPECT_EQ(d.Level(0)[0].symbol, 0x61);
    EXPECT_EQ(d.SymbolButton().GetSelection(), 0x61);
    key->selectAll();
    QTest::keyClick(key, Qt::Key_Backspace);
    EXPECT_EQ(d.Level(0)[0].symbol, 0x61) << "a cleared key keeps the symbol";
    // The second series alone: a character with no one-byte code in its page is refused.
    QListWidget* list = d.SeriesList();
    // A plain click replaces the whole selection, so the first series drops out and the keys that
    // follow concern the second alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    pwtest::PumpUntil([&] { return list->item(1)->isSelected() && !list->item(0)->isSelected() && !d.IsMultiple(); });
    secondBefore = d.Level(0)[1].symbol;
    key->setFocus();
    key->selectAll();
    // Set back just before the key is sent, so that only a beep for this character is counted.
    beeps = 0;
    // The character is sent as the event's text with an unknown key, since Qt has no key code for
    // it.
    QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QStringLiteral("あ"), {});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(d.Level(0)[1].symbol, secondBefore);
    // A half-width letter has its one byte there.
    key->selectAll();
    // U+FF71, the half-width katakana A, is the single byte 0xB1 in the Japanese code page.
    QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QString(QChar(0xFF71)), {});
    EXPECT_EQ(d.Level(0)[1].symbol, 0xB1);
    // Both chosen: the key stays empty while the button shows the first's symbol.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(0)).center());
    pwtest::PumpUntil([&] { return d.IsMultiple(); });
    EXPECT_TRUE(d.IsMultiple());
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(d.SymbolButton().GetSelection(), 0x61);
    // OK is pressed with the first series alone selected, yet both records are checked below: a
    // change made to a series earlier must be written even when it is no longer selected.
    list->clearSelection();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    pwtest::PumpUntil([&] { return list->item(0)->isSelected() && !d.IsMultiple(); });
    Click(d, CSymbolDlg::kIdOK);
  });
  sound.reset();
  const Raw first = RawRecord(line, -21, 1);
  EXPECT_EQ(first.bytes[8], 0x61);
  // The high byte of the 16-bit symbol: 0x0061 is stored as 61 00.
  EXPECT_EQ(first.bytes[9], 0x00);
  EXPECT_EQ(pwbytes::GetI16LE(RawRecord(line, -21, 2).bytes + 8), 0xB1);
}

TEST_F(SymbolDialogLive, TheFontBoxListsEachFaceOnceAndSetsTheFontOfTheSelectedSeries) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  QString chosen;
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    CFlatCombo* box = d.FontBox();
    ASSERT_TRUE(box);
    ASSERT_GT(box->count(), 1);
    for (int i = 0; i < box->count(); ++i) {
      // On Windows a face name with a leading @ stands for a font's form for vertical writing;
      // such names must not be offered.
      EXPECT_FALSE(box->itemText(i).startsWith(QLatin1Char('@')));
      EXPECT_FALSE(box->itemIcon(i).isNull()) << "each face shows its type image";
      if (i > 0) { EXPECT_LE(QString::compare(box->itemText(i - 1), box->itemText(i), Qt::CaseSensitive), 0); }
    }
    // The index is used to read an entry on the next line, so a negative one has to end the work
    // here.
    ASSERT_GE(d.GetSymbolFontIndex(), 0);
    EXPECT_EQ(box->itemText(d.GetSymbolFontIndex()), QStringLiteral("VexaSymbol"));
    // Built-in symbols are of the program's own font, which the box shows and does not offer.
    Click(d, CSymbolDlg::kIdBuiltIn);
    EXPECT_FALSE(box->isEnabled());
    Click(d, CSymbolDlg::kIdFont);
    EXPECT_TRUE(box->isEnabled());
    // An entry other than the present one: 1 when the present index is 0, otherwise 0. The count
    // above 1 asserted earlier makes sure that both exist.
    const int other = d.GetSymbolFontIndex() == 0 ? 1 : 0;
    chosen = box->itemText(other);
    ChooseFromList(box, other);
    EXPECT_EQ(box->currentIndex(), other);
    const uint32_t data = box->itemData(other).toUInt();
    // The entry's data packs two bytes, bits 16 to 23 and bits 0 to 7, which become the high and
    // low byte of the word. Data of 0x00800022 would give 0x8022.
    EXPECT_EQ(uint16_t(d.Level(0)[0].charSetWord), uint16_t(((data >> 16) & 0xFF) << 8 | (data & 0xFF)));
    Click(d, CSymbolDlg::kIdOK);
  });
  // Zero-filled and one place longer than kFontNameChars, because fromUtf16() without a length
  // reads up to a zero.
  char16_t name[kFontNameChars + 1] = {};
  // The series keeps a font number and not a name, so the number is turned back into a name to
  // compare it with the entry chosen in the box.
  ASSERT_TRUE(GetFontNameForNumber(ReadSymbol(line, 1).font, name));
  EXPECT_EQ(QString::fromUtf16(name), chosen);
}

bool AllWhite(const QImage& image) {
  // Ends at the first pixel that is not pure white. An image without pixels counts as white.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)) != QColor(255, 255, 255)) return false;
  return true;
}

TEST_F(SymbolDialogLive, TheListImagesAndTheSampleFollowTheSymbols) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    QListWidget* list = d.SeriesList();
    ASSERT_GE(list->count(), 2);
    // Asks the item for its icon at each call, so that it sees an image made anew in the meantime.
    const auto image = [&](int i) { return list->item(i)->icon().pixmap(16, 16).toImage(); };
    EXPECT_FALSE(AllWhite(image(0))) << "the first series' symbol is drawn";
    // repaint() paints before it returns, where update() would only queue the painting. The sample
    // is judged after a painting, so one is forced before each check of it.
    d.GetSafeWidget()->repaint();
    EXPECT_TRUE(d.IsSampleShown());
    if (const QString shot = qEnvironmentVariable("PW_SYMBOL_LOOK_SHOT"); !shot.isEmpty()) {
      QTest::qWait(100);  // for the screenshot a person looks at
      d.GetSafeWidget()->grab().save(shot);
    }
    // A size change draws the sample again, never the list images.
    const int images = d.GetImageBuilds(), samples = d.GetSampleBuilds();
    ChooseFromList(d.SizeBox(), 6);
    d.GetSafeWidget()->repaint();
    EXPECT_EQ(d.GetImageBuilds(), images);
    EXPECT_EQ(d.GetSampleBuilds(), samples + 1);
    // No symbol: a white image and no sample.
    Click(d, CSymbolDlg::kIdNone);
    EXPECT_TRUE(AllWhite(image(0)));
    d.GetSafeWidget()->repaint();
    EXPECT_FALSE(d.IsSampleShown());
    // A palette request without its request or rectangle draws nothing.
    RECT r{0, 0, 16, 16};
    EXPECT_EQ(pwmessages::SendMessage(d.m_hWnd, PWM_DRAWSYMBOL, 0, LPARAM(&r)), 0);
    EXPECT_EQ(pwmessages::SendMessage(d.m_hWnd, PWM_DRAWSYMBOLGRID, 0, 0), 0);
    Click(d, CSymbolDlg::kIdCancel);
  });
}

TEST_F(SymbolDialogLive, NoneWritesNoSymbolAndDisablesTheLookAndBuiltInTakesTheDefaultCharacter) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  const Raw before = RawRecord(line, -21, 1);
  Raw afterNone;
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    Click(d, CSymbolDlg::kIdNone);
    for (int id : {CSymbolDlg::kIdColour, CSymbolDlg::kIdSizeBox, CSymbolDlg::kIdFontBox, CSymbolDlg::kIdPictureButton,
                   CSymbolDlg::kIdSymbolButton, CSymbolDlg::kIdKey})
      EXPECT_FALSE(d.IsControlEnabled(id)) << id;
    Click(d, CSymbolDlg::kIdApply);
    // Apply writes while the dialog stays open, so this is the moment to read what None left in
    // the record. OK later writes the built-in symbol over it.
    afterNone = RawRecord(line, -21, 1);
    Click(d, CSymbolDlg::kIdBuiltIn);
    EXPECT_TRUE(d.IsControlEnabled(CSymbolDlg::kIdSymbolButton));
    Click(d, CSymbolDlg::kIdOK);
  });
  // The comparison of bytes below means something only if the first record was really read.
  ASSERT_LE(before.status, 0);
  // Two bytes of 0xFF are the 16-bit value -1, which stands for no symbol.
  EXPECT_EQ(afterNone.bytes[8], 0xFF);
  EXPECT_EQ(afterNone.bytes[9], 0xFF);
  EXPECT_EQ(afterNone.bytes[24] & 0x0C, 0);
  for (int i : {26, 27, 28}) EXPECT_EQ(afterNone.bytes[i], 0) << i;
  // The remaining 34 of the 40 bytes must be as they were: None takes away the symbol and the
  // picture and leaves the rest of the look alone.
  for (int i = 0; i < 40; ++i)
    if (i != 8 && i != 9 && i != 24 && (i < 26 || i > 28)) { EXPECT_EQ(afterNone.bytes[i], before.bytes[i]) << i; }
  const SymbolFormat builtIn = ReadSymbol(line, 1);
  // None had left the series without a character, so the change to built-in has to supply one, the
  // default of series 1.
  EXPECT_EQ(builtIn.symbol, DefaultSymbolCharacter(1));
  EXPECT_NE(builtIn.flags & kSymbolFlagBuiltIn, 0);
  EXPECT_EQ(builtIn.flags & kSymbolFlagPicture, 0);
}

// The chart's store with the second series' symbol record unreadable.
ChartRequestServices gFailing;
// A plain function pointer cannot carry captured values, so the real reader is kept here for
// FailSecondSymbol to call. It has to be set before the failing services are installed.
PWStatus (*gRealGet)(int16_t, int16_t, int16_t, void*, int32_t) = nullptr;
PWStatus FailSecondSymbol(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  // A positive status, which counts as not read. Requests for other records or other series go on
  // to the real reader.
  if (id == -21 && sub == 2) return 2003;
  return gRealGet(id, sub, subsub, buffer, length);
}

TEST_F(SymbolDialogLive, ASeriesThatCouldNotBeReadKeepsItsRecord) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  const Raw second = RawRecord(line, -21, 2);
  ASSERT_LE(second.status, 0);
  const ChartRequestServices* installed = &GetChartRequestServices();
  gRealGet = installed->getChartRecord;
  // The whole table is copied and one entry is replaced, so the other requests still reach the
  // real store.
  gFailing = *installed;
  gFailing.getChartRecord = FailSecondSymbol;
  SetChartRequestServices(&gFailing);
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    EXPECT_TRUE(d.Level(0)[0].read);
    EXPECT_FALSE(d.Level(0)[1].read);
    // Both series chosen: the unread one is still not written.
    QListWidget* list = d.SeriesList();
    list->selectAll();
    pwtest::PumpUntil([&] { return d.IsMultiple(); });
    Click(d, CSymbolDlg::kIdNone);
    Click(d, CSymbolDlg::kIdOK);
  });
  // Put back before the record is read again, since RawRecord goes through the same services and
  // would meet the failure too.
  SetChartRequestServices(installed);
  const Raw after = RawRecord(line, -21, 2);
  EXPECT_EQ(std::memcmp(after.bytes, second.bytes, 40), 0) << "its font, size, symbol and colour stay";
  // Shows that OK did write the first series, so the unchanged second record is not the result of
  // a dialog that wrote nothing.
  EXPECT_EQ(ReadSymbol(line, 1).symbol, -1);
}

TEST_F(SymbolDialogLive, AHighLowChartOpenedOnItsLowSymbolWritesBothLevels) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  RunDialog([&] {
    // Made directly and not through the menu, so that it can open on symbol 65. The low symbol's
    // record is then read as -65 and the high one's as -64.
    CSymbolDlg dialog(view_, 1, 10, 65, Wnd());
    dialog.DoModal();
  }, [&](CSymbolDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CSymbolDlg::kIdLow));
    EXPECT_FALSE(d.IsDlgButtonChecked(CSymbolDlg::kIdHigh));
    EXPECT_FALSE(d.IsDlgItemEnabled(CSymbolDlg::kIdMiddle));
    // Level 3 is the low symbol and the current one from the start. Level 1 is the other one this
    // dialog has, and the middle button stays disabled.
    EXPECT_EQ(d.GetCurrentLevel(), 3);
    EXPECT_TRUE(d.HasLevel(1) && d.HasLevel(3) && !d.HasLevel(0) && !d.HasLevel(2));
    Click(d, CSymbolDlg::kIdNone);
    Click(d, CSymbolDlg::kIdOK);
  });
  const Raw low = RawRecord(line, -65, 1), high = RawRecord(line, -64, 1);
  // Stricter than the "0 or less" that is enough elsewhere for a readable record: exactly 0 is
  // asked for as the sign of a record that was written.
  EXPECT_EQ(low.status, 0) << "written";
  EXPECT_EQ(high.status, 0) << "written";
  // None was clicked with the low level current, so that level alone loses its symbol, although OK
  // writes both.
  EXPECT_EQ(pwbytes::GetI16LE(low.bytes + 8), -1);
  EXPECT_NE(pwbytes::GetI16LE(high.bytes + 8), -1) << "the high symbol keeps its character";
}

TEST_F(SymbolDialogLive, MixedKindsSetNoStyle) {
  ASSERT_TRUE(StartWithSample());
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  RunDialog([&] { ASSERT_TRUE(Choose(kChart, kCmdSymbols)); }, [&](CSymbolDlg& d) {
    QListWidget* list = d.SeriesList();
    ASSERT_GE(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The second series alone is set to None, which disables the colour and makes the two series
    // differ in kind once the first is added.
    Click(d, CSymbolDlg::kIdNone);
    EXPECT_FALSE(d.IsControlEnabled(CSymbolDlg::kIdColour));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(0)).center());
    pwtest::PumpUntil([&] { return d.IsMultiple(); });
    EXPECT_TRUE(d.IsMultiple());
    // No kind is common to both series, so the style is 0 and none of the four buttons may be
    // checked.
    EXPECT_EQ(d.GetStyleValue(), 0);
    for (int id : {CSymbolDlg::kIdBuiltIn, CSymbolDlg::kIdFont, CSymbolDlg::kIdPicture, CSymbolDlg::kIdNone})
      EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
    EXPECT_FALSE(d.IsControlEnabled(CSymbolDlg::kIdColour)) << "the controls keep their state";
    Click(d, CSymbolDlg::kIdCancel);
  });
}

TEST_F(SymbolDialogLive, PreferencesModeListsTwentyOneSeriesAndItsApplyStaysThroughCancel) {
  ASSERT_TRUE(StartWithSample());
  DefaultSymbolTable table;
  ASSERT_TRUE(LoadDefaultSymbolTable(&table));
  const bool couldUndo = doc_->CanUndo();
  RunDialog([&] {
    // This form of the dialog works on the table it is given, so no chart has to be clicked first.
    CSymbolDlg dialog(view_, &table);
    dialog.DoModal();
  }, [&](CSymbolDlg& d) {
    EXPECT_TRUE(d.IsPreferencesMode());
    QListWidget* list = d.SeriesList();
    ASSERT_EQ(list->count(), 21);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("シリーズ 1"));
    EXPECT_EQ(list->item(20)->text(), QStringLiteral("シリーズ 21"));
    EXPECT_FALSE(d.IsControlEnabled(CSymbolDlg::kIdColour));
    // The colours go round in a cycle of six from 114: index 7 gives 114 + 1 = 115.
    EXPECT_EQ(d.Level(0)[7].colour, 114 + 7 % 6);
    Click(d, CSymbolDlg::kIdNone);
    // Apply puts the change into the caller's table, where it outlasts the Cancel that follows,
    // and adds no undo step to the document.
    Click(d, CSymbolDlg::kIdApply);
    EXPECT_EQ(d.GetAppliedCount(), 0) << "no step is recorded";
    Click(d, CSymbolDlg::kIdCancel);
  });
  EXPECT_EQ(table.symbols[0], -1) << "what was applied stays";
  EXPECT_EQ(doc_->CanUndo(), couldUndo);
  // Loaded before the changed table is stored over the defaults, so that they can be put back at
  // the end.
  const DefaultSymbolTable original = [] {
    DefaultSymbolTable t;
    LoadDefaultSymbolTable(&t);
    return t;
  }();
  EXPECT_TRUE(StoreDefaultSymbolTable(table));
  // Read back through the function that gives a series its default character, which shows that the
  // stored table is in use.
  EXPECT_EQ(DefaultSymbolCharacter(1), -1);
  // Without this, later tests would find series 1 with no default symbol.
  StoreDefaultSymbolTable(original);
}

}  // namespace
