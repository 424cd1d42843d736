// The page of a full sheet's chart scrolled with the wheel, in the program started as pw7 starts:
// a file of 32,000 rows of four numbers imported through the data menu, a line chart of it made
// through the gallery (128,000 points), the view scrolled away from the chart and ten wheel
// notches over the page bringing it back. Each notch is painted from the page's picture: the
// paints of the notch take well under 100 ms of the program's own work, and what the window shows
// afterwards is the page as a full redraw of its objects shows it.
//
// The time counted is the main thread's processor time inside the paints of the page's window
// and of the view (WM_PAINT), not the time on the clock: the suite runs fifteen programs at once
// and again under AddressSanitizer, and a thread that waits for a processor or runs slowed by the
// sanitizer's checks would make a clock figure say nothing of the paint. A paint that draws the
// chart's objects again takes some 250 ms of processor time at full speed, a copy under a
// millisecond, so the bound tells the two apart under any load.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QWheelEvent>

#include "core/command_locks.h"
#include "app/progress_window.h"
#include "core/commands.h"
#include "core/long_step.h"
#include "draw/page_coords.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "output/export_dialog.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/wait_until.h"
#include "tests/support/sample_document.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// What a top-level window is painted with between a dialog's hiding and the step after it
// (reading() true from the step's start on).
struct UncoveredPaints : QObject {
  QWidget* top = nullptr;
  QPointer<QWidget> dialog;
  QRect covered;
  bool closed = false, readStarted = false;
  QRegion repainted;
  std::function<bool()> reading;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (dialog && o == dialog && e->type() == QEvent::Hide) {
      covered = dialog->frameGeometry();
      closed = true;
    }
    if (!closed || readStarted || e->type() != QEvent::Paint) return false;
    if (reading()) {
      readStarted = true;
      return false;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->window() == top)
      repainted |= static_cast<QPaintEvent*>(e)->region().translated(w->mapToGlobal(QPoint(0, 0)));
    return false;
  }
  // The part of the window the dialog covered, painted again before the step.
  void Check() const {
    ASSERT_TRUE(closed) << "the dialog showed and closed";
    EXPECT_TRUE(readStarted);
    const QRect under = covered & QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    ASSERT_FALSE(under.isEmpty()) << "the dialog lay over the main window";
    EXPECT_TRUE(repainted.contains(under)) << "painted again before the step: "
                                           << (QRegion(under) - repainted).rectCount() << " parts left";
  }
};

class PageScrollLive : public pwtest::GalleryChartLive {
 protected:
  void TearDown() override {
    for (auto& [hwnd, proc] : wrapped_)
      if (pwmessages::IsWindow(hwnd)) pwmessages::SetWindowProc(hwnd, proc);
    pwtest::GalleryChartLive::TearDown();
  }
  // Nothing of the page waits for paint.
  bool PagePainted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  // The window's paints counted and timed (processor time of this thread).
  void TimePaints(HWND hwnd) {
    pwmessages::WindowProc old = pwmessages::SetWindowProc(hwnd, {});
    wrapped_.push_back({hwnd, old});
    pwmessages::SetWindowProc(hwnd, [this, old](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_PAINT) return old(h, m, wp, lp);
      const double start = ThreadCpuMs();
      const LRESULT r = old(h, m, wp, lp);
      paintMs_ += ThreadCpuMs() - start;
      ++paints_;
      return r;
    });
  }
  // A file of rows of four numbers imported into a new sheet, then all of it selected.
  bool ImportRows(int rows) {
    const QString csv = dir_.filePath(QStringLiteral("full.csv"));
    {
      QByteArray bytes("a,b,c,d\n");
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) bytes += QByteArray::number((r * (c + 3) + c * 17) % 101) + (c < 3 ? "," : "\n");
      QFile f(csv);
      if (!f.open(QIODevice::WriteOnly)) return false;
      f.write(bytes);
    }
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QStringLiteral("CFileDialog")) static_cast<CFileDialog*>(r.dialog)->m_fileName = csv;
      return IDOK;
    };
    child_->ShowDataWindow(TRUE);
    const auto shownGrid = [this]() -> PWGridCtl* {
      DataWind* data = child_->GetDataWindow();
      PWGridCtl* g = data ? data->GetGridCtl() : nullptr;
      return g && g->m_CUGGrid && g->m_CUGGrid->GetWidget() && g->m_CUGGrid->GetWidget()->isVisible() ? g : nullptr;
    };
    pwtest::PumpUntil([&] { return shownGrid() != nullptr; });
    PWGridCtl* grid = shownGrid();
    if (!grid) return false;
    grid->NewSheet();
    // What the new sheet posted runs before the selection is set (one drain takes it all).
    pwmessages::DispatchWaiting();
    grid->ClearSelection();
    grid->SelectRange(1, 1, 1, 1, FALSE);
    QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
    const bool chosen = Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT);
    modal_ = nullptr;
    if (chosen) pwtest::PumpUntil([&] { return grid->GetNumberRows() == rows + 1; });
    if (!chosen || grid->GetNumberRows() != rows + 1) return false;
    grid->ClearSelection();
    grid->SelectRange(1, 0, 4, rows, FALSE);
    pwmessages::DispatchWaiting();
    return true;
  }
  // The page's commands: a click on the page, away from the chart.
  void ClickAwayFromTheChart() {
    QWidget* page = Wnd()->GetWidget();
    page->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    Point empty{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{290 * 256, 12 * 256}, &empty, Point{0, 0});
    const QPoint at(empty.h, empty.v);
    QTest::mouseMove(page, at);
    bool released = false;
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, page, [=, &released] {
      QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
    });
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] { return released; });
    // What the release posted, in one drain.
    pwmessages::DispatchWaiting();
  }
  // One wheel notch over the page, as a person's wheel turns it.
  void Wheel(int delta) {
    QWidget* page = Wnd()->GetWidget();
    const QPoint at(page->width() / 2, std::min(page->height() / 2, 200));
    QWheelEvent event(QPointF(at), QPointF(page->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &event);
  }

  std::vector<std::pair<HWND, pwmessages::WindowProc>> wrapped_;
  double paintMs_ = 0;
  int paints_ = 0;
};

TEST_F(PageScrollLive, TenWheelNotchesOverAFullSheetsChartArePaintedFromThePagesPicture) {
  ASSERT_TRUE(StartWithSample());
  constexpr int kRows = 32000;
  ASSERT_TRUE(ImportRows(kRows));
  ASSERT_EQ(MakeFromGallery(pwtest::kSampleLineType), pwtest::kSampleLineType);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  // The import's pending data change applied (it regenerates the sheet's charts when its timer
  // fires, which a loaded machine can put off into the notches), then the page drawn whole once.
  ASSERT_TRUE(pwtest::PumpUntil([&] {
    DataWind* data = child_->GetDataWindow();
    return data && !data->IsChangeTimerRunning();
  })) << "the data change was applied";
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  pwtest::PumpUntil([&] { return PagePainted(); });
  // Away from the chart, then ten notches back up over it.
  pwmessages::SendMessage(view_->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
  pwtest::PumpUntil([&] { return view_->GetScrollPos().y > 0 && PagePainted(); });
  const int bottom = view_->GetScrollPos().y;
  ASSERT_GT(bottom, 0) << "the page is taller than the view";
  TimePaints(Wnd()->m_hWnd);
  TimePaints(view_->m_hWnd);
  int moved = 0;
  double slowest = 0;
  for (int notch = 0; notch < 10; ++notch) {
    SCOPED_TRACE(notch);
    const int before = view_->GetScrollPos().y;
    if (before == 0) break;
    paintMs_ = 0;
    paints_ = 0;
    Wheel(120);
    // The notch is done when the view stands further up and nothing of the page waits for paint.
    pwtest::PumpUntil([&] { return view_->GetScrollPos().y != before && PagePainted(); });
    ASSERT_LT(view_->GetScrollPos().y, before) << "the notch scrolled the view";
    ASSERT_FALSE(pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr));
    EXPECT_GT(paints_, 0) << "the uncovered strip was painted";
    EXPECT_LT(paintMs_, 100.0) << paints_ << " paints";
    slowest = std::max(slowest, paintMs_);
    ++moved;
  }
  EXPECT_EQ(moved, 10);
  RecordProperty("slowest_notch_paint_ms", std::to_string(slowest));
  // The window shows the page as its objects draw it.
  const QImage shown = pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy();
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  const QImage redrawn = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  const RECT at = Wnd()->GetWindowRectInParent();
  RECT client{};
  pwmessages::GetClientRect(view_->m_hWnd, &client);
  // The part of the page in the view.
  const QRect seen = QRect(-at.left, -at.top, client.right, client.bottom) & shown.rect();
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(shown.copy(seen), redrawn.copy(seen));
}

// An export of the full sheet's chart as PDF, chosen from the file menu: what the export dialog
// covered is painted again before the export starts; the step runs past the wait, so the
// program's progress window shows while it runs (seen by a timer, which the window's
// paints let run while the user's input waits), with the file's path and a busy bar; after it the
// window is gone, every command is as it was, no loop is left over the program's own, and the file
// is written. The wait is put to nothing so that a fast machine's export and a loaded one's both
// pass it: what is tested is the showing, not the time.
TEST_F(PageScrollLive, AnExportOfAFullSheetsChartShowsTheProgressWhileItRunsAndNotAfter) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ImportRows(32000));
  ASSERT_EQ(MakeFromGallery(pwtest::kSampleLineType), pwtest::kSampleLineType);
  ClickAwayFromTheChart();
  auto* progress = dynamic_cast<CProgressWindowDlg*>(app_->GetProgressWindow());
  ASSERT_TRUE(progress && progress->Dialog());
  ASSERT_FALSE(progress->Dialog()->isVisible());
  pwlongstep::SetShowAfterMs(0);
  UncoveredPaints watch;
  watch.top = Wnd()->GetWidget()->window();
  watch.reading = [] { return pwlongstep::Running(); };
  QApplication::instance()->installEventFilter(&watch);
  const QString pdf = dir_.filePath(QStringLiteral("chart.pdf"));
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CExportDlg")) return IDCANCEL;
    auto* dialog = static_cast<CExportDlg*>(r.dialog);
    if (QWidget* shown = dialog->fileDialog()) {
      watch.dialog = shown;
      shown->move(Wnd()->GetWidget()->mapToGlobal(QPoint(20, 20)));
      QApplication::processEvents();
    }
    dialog->path = pdf;
    dialog->filterIndex = 2;  // PDF
    dialog->selectionKind = 2;  // the whole canvas
    return IDOK;
  };
  bool seen = false, busy = false;
  QString text;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!progress->Dialog() || !progress->Dialog()->isVisible() || !pwlongstep::Running()) return;
    seen = true;
    text = progress->TextControl()->text();
    busy = progress->Bar()->maximum() == 0;
  });
  look.start();
  const uint32_t locks = GetDisabledUIFeatures();
  const int loops = QThread::currentThread()->loopLevel();
  const bool chosen = Choose(QStringLiteral("ファイル"), 33004, QStringLiteral("エクスポート"));
  modal_ = nullptr;
  look.stop();
  QApplication::instance()->removeEventFilter(&watch);
  pwlongstep::SetShowAfterMs(pwlongstep::kShowAfterMs);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  watch.Check();
  EXPECT_TRUE(seen) << "the progress showed during the export";
  EXPECT_TRUE(text.contains(pdf)) << text.toStdString();
  EXPECT_TRUE(busy);
  EXPECT_FALSE(pwlongstep::Running());
  EXPECT_FALSE(progress->Dialog()->isVisible());
  EXPECT_EQ(progress->Bar()->maximum(), 100) << "the import's bar is as it was";
  EXPECT_EQ(GetDisabledUIFeatures(), locks);
  EXPECT_EQ(QThread::currentThread()->loopLevel(), loops);
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// A saved full sheet's chart opened with File › Open through the file dialog itself, the page of
// another chart under the dialog: the windows the closed dialog covered are painted again before
// the read starts (their paints over the dialog's area come after the dialog hides and before the
// new document exists or the progress shows), then the progress window shows the file's path
// while the file is read and its page first drawn, and goes after; every command is as it was and
// no loop is left over the program's own. The wait is put to nothing, as for the export.
TEST_F(PageScrollLive, AnOpenOfAFullSheetsChartRepaintsUnderTheDialogThenShowsTheProgress) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ImportRows(32000));
  ASSERT_EQ(MakeFromGallery(pwtest::kSampleLineType), pwtest::kSampleLineType);
  const QString saved = dir_.filePath(QStringLiteral("saved.pw7")), opened = dir_.filePath(QStringLiteral("full.pw7"));
  ASSERT_TRUE(doc_->OnSaveDocument(&saved));
  ASSERT_TRUE(QFile::copy(saved, opened));
  // What the save left to paint is painted before the watch begins.
  pwtest::PumpUntil([&] { return PagePainted(); });
  auto* progress = dynamic_cast<CProgressWindowDlg*>(app_->GetProgressWindow());
  ASSERT_TRUE(progress && progress->Dialog());
  QWidget* top = Wnd()->GetWidget()->window();
  CDocTemplate* docs = app_->m_pMainDocTemplate;
  const int before = docs->GetDocumentCount();

  UncoveredPaints watch;
  watch.top = top;
  watch.reading = [&] { return pwlongstep::Running() || docs->GetDocumentCount() != before; };
  QApplication::instance()->installEventFilter(&watch);
  pwlongstep::SetShowAfterMs(0);
  // The dialog put over the page, the name typed and Enter pressed, as a person does.
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
    auto* find = new QTimer;
    find->setInterval(20);
    QObject::connect(find, &QTimer::timeout, [&, find] {
      QFileDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
      if (!dialog) return;
      find->deleteLater();
      find->stop();
      watch.dialog = dialog;
      dialog->move(Wnd()->GetWidget()->mapToGlobal(QPoint(20, 20)));
      QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return dialog->reject();
      // The dialog shown at the test's folder: typed whole, the path would have the dialog list
      // every folder on its way, the system's temporary folder with its thousands of files too.
      dialog->setDirectory(dir_.path());
      name->setFocus();
      QTest::keyClicks(name, QFileInfo(opened).fileName());
      QTest::keyClick(name, Qt::Key_Return);
    });
    find->start();
    return std::nullopt;
  };
  bool seen = false;
  QString text;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!progress->Dialog() || !progress->Dialog()->isVisible() || !pwlongstep::Running()) return;
    seen = true;
    text = progress->TextControl()->text();
  });
  look.start();
  const uint32_t locks = GetDisabledUIFeatures();
  const int loops = QThread::currentThread()->loopLevel();
  const bool chosen = Choose(QStringLiteral("ファイル"), ID_FILE_OPEN);
  modal_ = nullptr;
  look.stop();
  QApplication::instance()->removeEventFilter(&watch);
  pwlongstep::SetShowAfterMs(pwlongstep::kShowAfterMs);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ASSERT_EQ(docs->GetDocumentCount(), before + 1) << "the file was opened";
  watch.Check();
  EXPECT_TRUE(seen) << "the progress showed during the open";
  EXPECT_TRUE(text.contains(opened)) << text.toStdString();
  EXPECT_FALSE(pwlongstep::Running());
  EXPECT_FALSE(progress->Dialog()->isVisible());
  EXPECT_EQ(progress->Bar()->maximum(), 100);
  EXPECT_EQ(GetDisabledUIFeatures(), locks);
  EXPECT_EQ(QThread::currentThread()->loopLevel(), loops);
}

// The page of a full sheet's chart zoomed to 200 % from the view menu: the old picture, scaled to
// the new zoom, is painted to the screen at once and the page is drawn after it, so that the
// window shows the page while the drawing runs. Told by the order of what the window saw: a
// paint of the page's widget while the stand-in shows comes before the end of the page's full
// drawing. The stand-in shows the chart where the drawing puts it, and at the end the window is
// the page as its objects draw it at 200 %.
TEST_F(PageScrollLive, AZoomOfAFullSheetsChartShowsTheOldPictureScaledBeforeThePageIsDrawn) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ImportRows(32000));
  ASSERT_EQ(MakeFromGallery(pwtest::kSampleLineType), pwtest::kSampleLineType);
  ClickAwayFromTheChart();
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  ASSERT_FALSE(Wnd()->ShowsStandIn());
  const HWND page = Wnd()->m_hWnd;
  QWidget* widget = Wnd()->GetWidget();
  // The page's part in the view, in the window's pixels.
  auto seen = [&] {
    const RECT at = Wnd()->GetWindowRectInParent();
    RECT client{};
    pwmessages::GetClientRect(view_->m_hWnd, &client);
    return QRect(-at.left, -at.top, client.right, client.bottom) & pwmessages::WindowBackBuffer(page)->rect();
  };
  std::string order;
  QImage standIn;
  pwmessages::WindowProc old = pwmessages::SetWindowProc(page, {});
  wrapped_.push_back({page, old});
  pwmessages::SetWindowProc(page, [&, old](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    const bool before = m == WM_PAINT && Wnd()->ShowsStandIn();
    const LRESULT r = old(h, m, wp, lp);
    if (m == WM_PAINT && before && standIn.isNull()) standIn = pwmessages::WindowBackBuffer(page)->copy(seen());
    if (m == WM_PAINT && !before && !order.empty()) order += 'D';
    return r;
  });
  struct Shown : QObject {
    std::function<void()> painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted();
      return false;
    }
  } shown;
  shown.painted = [&] {
    if (Wnd()->ShowsStandIn()) order += 'S';
  };
  widget->installEventFilter(&shown);
  ASSERT_TRUE(Choose(QStringLiteral("表示"), 32942, QStringLiteral("ズーム")));
  EXPECT_TRUE(pwtest::WaitUntil([&] { return !Wnd()->ShowsStandIn() && !pwmessages::GetUpdateRect(page, nullptr); }));
  widget->removeEventFilter(&shown);
  pwtest::PumpUntil([&] { return Wnd()->GetZoom() == 2.0; });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 2.0);
  const size_t s = order.find('S'), d = order.find('D');
  ASSERT_NE(s, std::string::npos) << "the stand-in was shown: " << order;
  ASSERT_NE(d, std::string::npos) << "the page was drawn: " << order;
  EXPECT_LT(s, d) << order;
  // The stand-in is the chart, where the drawing puts it.
  const QImage shownAfter = pwmessages::WindowBackBuffer(page)->copy(seen());
  pwmessages::InvalidateRect(page, nullptr, true);
  pwmessages::UpdateWindow(page);
  EXPECT_EQ(shownAfter, pwmessages::WindowBackBuffer(page)->copy(seen())) << "the window shows the page drawn whole";
  auto inked = [](const QImage& image) {
    QRect box;
    int64_t count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          box |= QRect(x, y, 1, 1);
          ++count;
        }
    return std::make_pair(box, count);
  };
  ASSERT_FALSE(standIn.isNull());
  ASSERT_EQ(standIn.size(), shownAfter.size());
  const auto [standInBox, standInInk] = inked(standIn);
  const auto [drawnBox, drawnInk] = inked(shownAfter);
  ASSERT_GT(drawnInk, 0);
  EXPECT_GT(standInInk, drawnInk / 4) << "the stand-in is not blank";
  const QRect both = standInBox & drawnBox;
  const double overlap = double(int64_t(both.width()) * both.height()) /
                         double(int64_t((standInBox | drawnBox).width()) * (standInBox | drawnBox).height());
  EXPECT_GT(overlap, 0.8) << "the stand-in's chart lies where the drawing's does";
}

}  // namespace
