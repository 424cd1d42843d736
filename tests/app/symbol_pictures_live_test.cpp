// Library pictures as symbols in the symbol dialog of the program started as pw7 starts: a
// library opened in the main frame's library bar, the picture button's pop-up worked with the
// mouse, the chosen picture stored in the chart's picture list and written to the series, and
// Cancel taking the stored picture away again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

#include "app/main_frame.h"
#include "chart/types/chart_pictures.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/series_symbol.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/scoped_sound_hook.h"
#include "tests/ui/library/library_fixture.h"
#include "toolbox/drawing.h"
#include "toolbox/pictures.h"
#include "ui/dialogs/symbol_dlg.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/lib_picto_button.h"
#include "tests/support/wait_until.h"

namespace {

// Both tests write a small picture library, open it in the library bar and select the line chart
// before the dialog is opened, so that the picture button has a library to offer. A picture is
// chosen in one mouse gesture, driven by a timer while the palettes track the pointer: down on the
// button, over the library's entry and up on a cell of its sub-palette. The result is looked for
// in the dialog's working copy, in the series record and in the chart's picture list. The second
// test fills that list beforehand, so that the same gesture ends in a refusal.
const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdSymbols = 33028;
constexpr int kLineType = 3;
// The first test picks cell 4, counted from 0, which is the fifth name, and waits for that name to
// appear as the button's text.
const QStringList kNames = {"一", "二", "三", "四", "五番目の絵", "六", "七"};

class SymbolPicturesLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Selects a chart as a person does, with a click inside it, and gives back the id under which
  // its records are read later. The result is 0 when no slot holds a chart of the type, so callers
  // check it before they use it.
  int16_t ClickChartOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      // The vertical value comes first, a quarter of the way down; a chart from left 40 to right
      // 140 is clicked at 90 across.
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(canvas->GetPort(), middle, &p, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Settle();
      return r.chartId;
    }
    return 0;
  }
  struct Raw {
    // Stays 1 when the chart cannot be made current and no record is asked for.
    PWStatus status = 1;
    uint8_t bytes[40] = {};
  };
  Raw RawRecord(int16_t chartId, int16_t id, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    Raw r;
    if (!MakeSymbolChartCurrent(canvas, chartId)) return r;
    r.status = GetChartRequestServices().getChartRecord(id, series, 0, r.bytes, 40);
    return r;
  }
  bool HasPicture(int16_t chartId, int16_t n) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    // FindChartPicture is given no chart and looks in the current one, so the chart is made
    // current first. False therefore also stands for a chart that could not be made current.
    return MakeSymbolChartCurrent(canvas, chartId) && FindChartPicture(n, nullptr) != nullptr;
  }
  // A failed ASSERT in here leaves this method only; the test goes on and fails where the library
  // is opened.
  void MakeLibrary(const QString& path) {
    CPWWinLibrary lib;
    int32_t code = 0;
    ASSERT_TRUE(lib.Open(path, &code, true));
    for (int i = 0; i < kNames.size(); ++i) {
      pwlibtest::SampleItem item(i * 16);
      // A thumbnail to see: a coloured disc and bar, different in each item.
      const Rect frame{0, 0, 40, 40};
      // Between the open and the close, drawing calls are recorded in the picture and do not reach
      // the screen. Without a picture the item keeps the one it was made with.
      if (PicHandle picture = pwml_OpenPicture(&frame)) {
        // Red rises and green falls from item to item: 0x2000 and 0xFFFF for the first, 0xE000 and
        // 0x3FFF for the seventh. An eighth would reach 0x10000, which no longer fits 16 bits and
        // would turn to 0.
        const RGBColor colour{uint16_t(0x2000 * (i + 1)), uint16_t(0xFFFF - 0x2000 * i), 0x4000};
        pwml_RGBForeColor(&colour);
        const Rect disc{int16_t(2 + i), int16_t(2 + i), int16_t(30), int16_t(30)};
        pwml_PaintOval(&disc);
        // Rect takes top, left, bottom, right. The bar's right edge goes from 6 to 30 over the
        // seven items and so stays inside the frame of 40.
        const Rect bar{int16_t(32), 2, int16_t(38), int16_t(6 + 4 * i)};
        pwml_PaintRect(&bar);
        pwml_ClosePicture();
        // The item's own picture is given up before its handle is overwritten, or nothing would be
        // left to release it by.
        pwml_DisposeHandle(item.data.picture);
        item.data.picture = reinterpret_cast<Handle>(picture);
      }
      LibraryTemplate t = pwlibtest::NewTemplate(kNames[i]);
      ASSERT_TRUE(lib.AddItem(&t, &item.data));
    }
    // Closed here, before the test opens the same file in the library bar.
    ASSERT_TRUE(lib.Close(true));
  }
  // The click's notice reaches the dialog as a sent message: the dialog has taken it, and set its
  // controls, by the time the click returns.
  static void Click(CSymbolDlg& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_TRUE(w) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  }
  // Takes the base type, so that it serves the button's first palette and the sub-palette alike. A
  // cell from 32 to 48 with an inset of 3 gives 40 + 3 = 43.
  static QPoint CellCentre(CPaletteMenu& palette, int cell) {
    const RECT rc = palette.Items()[size_t(cell)].rect;
    const pwpalette::FrameInsets in = palette.Window().Insets();
    return QPoint((rc.left + rc.right) / 2 + in.left, (rc.top + rc.bottom) / 2 + in.top);
  }
  // Presses the picture button and, with the button held, goes over the library's entry into
  // its sub-palette and lets go on the cell; then done() is waited for, what the choice leads to.
  bool PickWithTheMouse(CLibPictoButton& button, int cell, const QString& shot, const std::function<bool()>& done) {
    CMultiPalette& multi = button.MultiPalette();
    // The first entry's child is the palette of the library's pictures. With a child of another
    // kind the cast gives null, and the method ends before the mouse is pressed.
    auto* child = dynamic_cast<CLibPictoPalette*>(multi.Entry(0)->child);
    if (!child) return false;
    bool released = false, overEntry = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The way out after 600 ticks, six seconds or more at 10 ms: the sub-palette is cancelled
      // before the palette it came from, and released stays false if the cell was never reached.
      if (++ticks > 600) {
        if (child->IsTracking()) child->Cancel();
        if (multi.IsTracking()) multi.Cancel();
        return;
      }
      if (released) return;
      // Looked at before the parent palette: once the sub-palette tracks, the gesture goes on
      // there and the parent gets no more moves.
      if (child->IsTracking() && child->Window().Exists()) {
        QWindow* w = child->Window().Frame()->windowHandle();
        QTest::mouseMove(w, CellCentre(*child, cell));
        if (!shot.isEmpty()) {
          QTest::qWait(150);  // for the screenshot a person looks at
          QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, CellCentre(*child, cell));
        released = true;
        return;
      }
      if (multi.IsTracking() && multi.Window().Exists() && !overEntry) {
        QTest::mouseMove(multi.Window().Frame()->windowHandle(), CellCentre(multi, 0));
        overEntry = true;
      } else if (overEntry && multi.IsTracking()) {
        // Until the sub-palette opens, later ticks send a move to a point two pixels from the
        // first, so the parent sees the pointer move over the entry and not just arrive there.
        QTest::mouseMove(multi.Window().Frame()->windowHandle(), CellCentre(multi, 0) + QPoint(2, 0));
      }
    });
    poll.start();
    QWidget* face = button.GetWidget();
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(face->width() / 2, face->height() / 2));
    // The release alone is not enough: both palettes must have stopped tracking before the timer
    // is stopped.
    pwtest::WaitUntil([&] { return released && !multi.IsTracking() && !child->IsTracking(); });
    poll.stop();
    if (released) pwtest::PumpUntil(done);
    // Tells only whether the button was let go on the cell. Whether done() came true is for the
    // caller to check.
    return released;
  }
};

TEST_F(SymbolPicturesLive, TheFifthPictureBecomesTheSeriesSymbolAndCancelTakesItsEntryBack) {
  ASSERT_TRUE(StartWithSample());
  const QString library = dir_.filePath(QStringLiteral("Pictures.lb7"));
  MakeLibrary(library);
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(bar && bar->IsWindow());
  ASSERT_TRUE(bar->OpenLibrary(library, true));
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  // These are kept outside the handler because they are compared after the dialog has closed.
  int16_t entry = 0;
  Raw applied;
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kSymbolTemplate)) return IDCANCEL;
    ran = true;
    auto& d = *static_cast<CSymbolDlg*>(static_cast<CDialog*>(r.dialog));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d.GetSafeWidget()));
    CLibPictoButton& button = d.PictureButton();
    EXPECT_EQ(button.GetCount(), 1);
    EXPECT_EQ(button.ButtonText(), QStringLiteral("<選択してください>"));
    EXPECT_TRUE(d.IsDlgItemEnabled(CSymbolDlg::kIdPicture));
    Click(d, CSymbolDlg::kIdPicture);
    EXPECT_TRUE(d.IsControlEnabled(CSymbolDlg::kIdPictureButton));
    if (const QString shot = qEnvironmentVariable("PW_PICTURES_DIALOG_SHOT"); !shot.isEmpty()) {
      QTest::qWait(50);  // for the screenshot a person looks at
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    }
    EXPECT_TRUE(PickWithTheMouse(button, 4, qEnvironmentVariable("PW_PICTURES_SHOT"), [&] {
      return button.ButtonText() == QStringLiteral("五番目の絵") && d.AddedPictures().size() == 1u;
    }));
    EXPECT_EQ(button.ButtonText(), QStringLiteral("五番目の絵"));
    EXPECT_EQ(d.AddedPictures().size(), 1u);
    // A failed choice leaves the list empty, where front() must not be called. The 0 put in its
    // place stops the test at the check after the dialog.
    entry = d.AddedPictures().empty() ? 0 : d.AddedPictures().front();
    const SeriesSymbol& s = d.Level(0)[0];
    EXPECT_EQ(s.picture, uint8_t(entry));
    // The same value is looked for later in the written record, at byte 28, as 0xB4.
    EXPECT_EQ(s.pictureByte1, 180);
    // Apply writes the series; Cancel then takes back the step and the stored picture.
    Click(d, CSymbolDlg::kIdApply);
    // Read between Apply and Cancel, while the series record and the stored picture both exist;
    // after Cancel neither is left to look at.
    applied = RawRecord(line, -21, 1);
    EXPECT_TRUE(HasPicture(line, entry));
    QWidget* cancel = d.GetDlgItem(CSymbolDlg::kIdCancel);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(cancel->width() / 2, cancel->height() / 2));
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdSymbols));
  modal_ = nullptr;
  // Cancel has two things to take back, the picture's entry in the chart and its number at byte 26
  // of the series record, and the wait is for both.
  pwtest::PumpUntil([&] { return !HasPicture(line, entry) && RawRecord(line, -21, 1).bytes[26] == 0; });
  ASSERT_TRUE(ran);
  ASSERT_GT(entry, 0);
  EXPECT_EQ(applied.bytes[26], uint8_t(entry));
  EXPECT_EQ(applied.bytes[27], 0x00);
  EXPECT_EQ(applied.bytes[28], 0xB4);
  // Both bits of the mask must be set for a picture.
  EXPECT_EQ(applied.bytes[24] & 0x0C, 0x0C);
  EXPECT_FALSE(HasPicture(line, entry)) << "Cancel leaves no entry of this dialog";
  EXPECT_EQ(RawRecord(line, -21, 1).bytes[26], 0) << "the applied step is undone";
}

TEST_F(SymbolPicturesLive, AFullPictureListBeepsAndChangesNothing) {
  ASSERT_TRUE(StartWithSample());
  const QString library = dir_.filePath(QStringLiteral("Pictures.lb7"));
  MakeLibrary(library);
  ASSERT_TRUE(Main()->GetLibraryMgrBar()->OpenLibrary(library, true));
  const int16_t line = ClickChartOfType(kLineType);
  ASSERT_GT(line, 0);
  {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_TRUE(MakeSymbolChartCurrent(canvas, line));
    Handle filler = pwlibtest::HandleOf({1, 2, 3, 4});
    // Only the gaps are filled. The numbers below n are all taken by then, so the next added
    // picture must get n itself: with 1 and 2 in use, the first one added is 3.
    for (int16_t n = 1; n <= kLastChartPicture; ++n)
      if (!FindChartPicture(n, nullptr)) { ASSERT_EQ(AddChartPicture(filler), n); }
    // One handle served for all the added pictures, so it is disposed of once, after the last.
    pwml_DisposeHandle(filler);
  }
  int beeps = 0;
  // Held so that a failed assertion cannot leave the hook counting into a gone frame.
  std::optional<pwtest::ScopedSoundHook> sound;
  sound.emplace([&](const pwui::SoundRequest& r) {
    if (r.wave.isEmpty()) ++beeps;
    return true;
  });
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kSymbolTemplate)) return IDCANCEL;
    ran = true;
    auto& d = *static_cast<CSymbolDlg*>(static_cast<CDialog*>(r.dialog));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d.GetSafeWidget()));
    Click(d, CSymbolDlg::kIdPicture);
    // A copy, to be compared with the series after the refused choice.
    const SeriesSymbol before = d.Level(0)[0];
    // The refusal's beep, at the choice itself.
    EXPECT_TRUE(PickWithTheMouse(d.PictureButton(), 2, QString(), [&] { return beeps > 0; }));
    EXPECT_EQ(beeps, 1);
    // The gesture itself succeeds here too, since the button is let go on a cell. The refusal
    // shows in the single beep, the empty list of added pictures and the unchanged series.
    EXPECT_TRUE(d.AddedPictures().empty());
    EXPECT_EQ(d.Level(0)[0].picture, before.picture);
    QWidget* cancel = d.GetDlgItem(CSymbolDlg::kIdCancel);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(cancel->width() / 2, cancel->height() / 2));
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdSymbols));
  modal_ = nullptr;
  sound.reset();
  // The dialog ended inside the choice of the menu; one drain runs what its close posted.
  pwmessages::DispatchWaiting();
  EXPECT_TRUE(ran);
  // The last place was filled before the dialog opened, so Cancel must not take it away: it gives
  // back only what this dialog added.
  EXPECT_TRUE(HasPicture(line, kLastChartPicture)) << "the chart's own pictures stay";
}

}  // namespace
