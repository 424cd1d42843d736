// A page met at every zoom a person can choose, in the program started as pw7 starts: a new
// document with one object of each kind placed with the tools (a rectangle, an oval, a line, a
// polygon, a text, a text box, a group, a picture inserted from a file, a chart from the gallery),
// then each zoom step chosen from 表示 › ズーム, smallest to largest, and for each object the page
// scrolled with the scroll bars' thumbs until the object stands in the middle of the view. There,
// for each zoom and kind: the object is drawn where its 100 % picture scaled puts it; the ruler's
// pointer lines and the status bar's position follow the mouse over it; a click on its middle
// selects it alone and a click on empty page selects nothing; a drag moves it by the distance
// divided by the zoom. After the scrolls and a wheel notch the window shows what a full redraw
// draws (no leftover of the old picture). With PW_SWEEP_SHOTS naming a folder, the screen at the
// largest zoom, scrolled, is kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include "app/main_frame.h"
#include "core/command_locks.h"
#include "core/page_scale.h"
#include "grid/data_wind.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"
#include "core/view_messages.h"
#include "objects/object_list.h"
#include "platform/mfc/status_bar.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/app/picture_compare.h"
#include "ui/controls/pw_ruler.h"
#include "ui/controls/scroll_manager.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kViewMenu = QStringLiteral("表示");
const QString kZoomMenu = QStringLiteral("ズーム");
const QString kFormatMenu = QStringLiteral("書式");
constexpr UINT kCmdGroup = 32975;

// The zoom steps of the zoom menu, smallest to largest.
struct ZoomRow {
  UINT command;
  int percent;
};
const ZoomRow kZoomRows[] = {{32935, 25},  {32936, 33},  {32937, 50},  {32938, 66}, {32939, 75},
                             {32940, 100}, {32941, 150}, {32942, 200}, {32943, 400}};

// The objects placed, in the order they are placed.
enum class Kind { Group, Text, TextBox, Rectangle, Oval, Line, Polygon, Picture, Chart };
struct KindRow {
  const char* name;
  Kind kind;
};
const KindRow kKindRows[] = {{"group", Kind::Group},     {"text", Kind::Text},   {"text box", Kind::TextBox},
                             {"rectangle", Kind::Rectangle}, {"oval", Kind::Oval}, {"line", Kind::Line},
                             {"polygon", Kind::Polygon}, {"picture", Kind::Picture}, {"chart", Kind::Chart}};

// A pixel is ink when it is this far from white (the page's grid, 0xDCDCDC, is not).
constexpr int kInkDistance = 48;

QRect InkBox(const QImage& image, const QRect& within) {
  QRect box;
  const QRect area = within & image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (pwtest::ChannelDistance(image.pixel(x, y), qRgb(255, 255, 255)) > kInkDistance) box |= QRect(x, y, 1, 1);
  return box;
}

// The pixels two pictures show apart: an antialiased edge drawn in two pieces may differ by a
// shade, a leftover by much more.
int ApartPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += pwtest::ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > 32;
  return n;
}

std::string Text(const QRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

class ZoomSweep : public pwtest::GalleryChartLive {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::GalleryChartLive::TearDown();
  }

  // ---- The start and the objects.

  int Count() { return int(DrawingOrder().size()); }
  ObjectRecord Record(int16_t index) { return *ObjectRecordAt(List(), index); }
  // One object of each kind row, placed as a person places it; their list indices in row order.
  void PlaceEveryKind(std::vector<int16_t>* placed) {
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(290, 20), AtPoints(330, 80)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(305, 60), AtPoints(345, 120)));
    ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
    QTest::keyClick(Wnd()->GetWidget(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 2; })) << "both selected";
    ASSERT_TRUE(Choose(kFormatMenu, kCmdGroup)) << "グループ化";
    ASSERT_TRUE(WaitFor([&] { return Count() == 1 && PagePainted(); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(290, 150), AtPoints(290, 150), QStringLiteral("Plain text")));
    ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(320, 150), AtPoints(345, 260), QStringLiteral("Text in a box")));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(370, 20), AtPoints(410, 80)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(370, 100), AtPoints(410, 170)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolLine, AtPoints(370, 190), AtPoints(410, 250)));
    ASSERT_NO_FATAL_FAILURE(DrawPolygon({AtPoints(430, 150), AtPoints(460, 220), AtPoints(490, 200), AtPoints(480, 160)}));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    QImage leaf(60, 40, QImage::Format_RGB32);
    leaf.fill(QColor(0, 160, 0));
    QPainter(&leaf).fillRect(0, 20, 60, 20, QColor(200, 40, 40));
    const QString png = dir_.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(leaf.save(png, "PNG"));
    {
      const int before = Count();
      ASSERT_TRUE(InsertImageThroughTheMenu(png));
      ASSERT_TRUE(WaitFor([&] { return Count() == before + 1 && PagePainted(); })) << "the picture is placed";
      const LRect b = Record(DrawingOrder().back()).bounds;
      ASSERT_TRUE(DragPage(At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}), AtPoints(450, 60)));
      ASSERT_TRUE(WaitFor([&] { return Record(DrawingOrder().back()).bounds.top != b.top && PagePainted(); }));
    }
    ASSERT_NO_FATAL_FAILURE(Deselect());
    int16_t chartId = 0;
    ASSERT_GE(MakeOnThreeColumns(pwtest::kSampleBarType, &chartId), 0) << "a chart from the gallery";
    ASSERT_NO_FATAL_FAILURE(Deselect());
    // The rows' objects: the first nine top-level objects (the chart's own parts follow it).
    const std::vector<int16_t> all = DrawingOrder();
    ASSERT_GE(all.size(), std::size(kKindRows));
    placed->assign(all.begin(), all.begin() + std::size(kKindRows));
    ASSERT_EQ(Record(placed->back()).chartId, chartId) << "the chart is the last row's";
  }

  // ---- The view.

  QWidget* ViewClient() { return view_->GetClientWidget(); }
  // The page point's place in the view's client area.
  QPoint InView(LPoint l) { return Wnd()->GetWidget()->mapTo(ViewClient(), At(l)); }
  // The part of the view's client area the page is seen in (beside the rulers).
  QRect Seen() {
    QRect r = ViewClient()->rect();
    if (view_->GetRulersShown())
      r.adjust(view_->GetVertRuler()->GetThickness(), view_->GetHorzRuler()->GetThickness(), 0, 0);
    return r;
  }
  // The bar's thumb dragged with the mouse by the pixels that move it from its value to value.
  void DragThumb(QScrollBar* bar, int value) {
    value = std::clamp(value, bar->minimum(), bar->maximum());
    if (value == bar->value() || !bar->isVisible()) return;
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
    const bool across = bar->orientation() == Qt::Horizontal;
    const int span = across ? groove.width() - handle.width() : groove.height() - handle.height();
    const int from = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), bar->value(), span);
    const int to = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, span);
    const QPoint start = handle.center();
    const QPoint end = start + (across ? QPoint(to - from, 0) : QPoint(0, to - from));
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(bar, (start + end) / 2);
    QTest::mouseMove(bar, end);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    Settle();
  }
  // The page scrolled with the bars' thumbs until the point stands near the middle of what the
  // view shows; false when it, or it moved by reach, is not then in what the view shows.
  bool ScrollToShow(LPoint l, QPoint reach) {
    for (int round = 0; round < 3; ++round) {
      const QPoint offBy = InView(l) - Seen().center();
      if (std::abs(offBy.x()) < 8 && std::abs(offBy.y()) < 8) break;
      QScrollBar* across = view_->GetScrollBar(kScrollBarHorz);
      QScrollBar* down = view_->GetScrollBar(kScrollBarVert);
      if (across && std::abs(offBy.x()) >= 8) DragThumb(across, across->value() + offBy.x());
      if (down && std::abs(offBy.y()) >= 8) DragThumb(down, down->value() + offBy.y());
      WaitFor([&] { return PagePainted(); });
    }
    const QRect inside = Seen().adjusted(4, 4, -4, -4);
    return inside.contains(InView(l)) && inside.contains(InView(l) + reach);
  }
  // One wheel notch over the page, as a person's wheel turns it.
  void Wheel(int delta) {
    QWidget* page = Wnd()->GetWidget();
    const QPoint at = page->mapFrom(ViewClient(), Seen().center());
    QWheelEvent event(QPointF(at), QPointF(page->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &event);
    WaitFor([&] { return PagePainted(); });
  }
  // What the window shows of the page in the view, and the same drawn afresh.
  QRect SeenInWindow() { return QRect(Wnd()->GetWidget()->mapFrom(ViewClient(), Seen().topLeft()), Seen().size()); }
  QImage Shown() {
    WaitFor([&] { return PagePainted(); });
    const QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    return back ? back->copy(SeenInWindow() & back->rect()).convertToFormat(QImage::Format_RGB32) : QImage();
  }
  QImage Redrawn() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    return Shown();
  }

  // ---- What is checked.

  // The object's bounds in the window's pixels.
  QRect PixelBounds(const LRect& b) { return QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right})); }
  static LPoint Middle(const LRect& b) { return LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}; }
  // Where the object's ink is looked for: its bounds and a margin that grows with the zoom.
  QRect InkArea(const LRect& b, double zoom) {
    const int m = 1 + int(std::ceil(3 * zoom));
    return PixelBounds(b).adjusted(-m, -m, m, m);
  }
  // The indices of the selected top-level objects.
  std::vector<int16_t> Selected() {
    std::vector<int16_t> out;
    for (int16_t i : DrawingOrder())
      if (Record(i).flags & 0x1) out.push_back(i);
    return out;
  }
  // A point of empty page in view, 16 pixels or more from every object's bounds.
  std::optional<QPoint> EmptyPlace() {
    std::vector<QRect> taken;
    for (int16_t i : DrawingOrder()) taken.push_back(PixelBounds(Record(i).bounds).adjusted(-16, -16, 16, 16));
    const QRect seen = (SeenInWindow() & Wnd()->GetWidget()->rect()).adjusted(20, 20, -20, -20);
    for (int y = seen.top(); y < seen.bottom(); y += 8)
      for (int x = seen.left(); x < seen.right(); x += 8) {
        const QPoint p(x, y);
        if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.contains(p); })) return p;
      }
    return std::nullopt;
  }
  // The position pane's two numbers.
  bool StatusPosition(double* x, double* y) {
    CStatusBar* bar = Main()->GetStatusBar();
    const int pane = bar ? bar->CommandToIndex(ID_INDICATOR_SPARE) : -1;
    if (pane < 0) return false;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("X:(-?[0-9.]+), Y:(-?[0-9.]+)")).match(bar->GetPaneText(pane));
    if (!m.hasMatch()) return false;
    *x = m.captured(1).toDouble();
    *y = m.captured(2).toDouble();
    return true;
  }

  // A picture that differs, kept in the PW_SWEEP_SHOTS folder.
  static void Keep(const QImage& image, const QString& name) {
    const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS");
    if (!out.isEmpty() && QDir().mkpath(out)) image.save(QDir(out).filePath(name + QStringLiteral(".png")));
  }
  void Shoot(const QString& name) {
    const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS");
    if (out.isEmpty() || !QDir().mkpath(out)) return;
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(name + QStringLiteral(".png")));
  }
};

// What one object showed at 100 %: its ink relative to its bounds' top left, and the status
// bar's position at its middle.
struct Reference {
  QRect ink;
  double x = 0, y = 0;
  bool position = false;
  QPoint rulerOff;
};

TEST_F(ZoomSweep, EveryKindIsDrawnClickedAndDraggedRightAtEveryZoomStepScrolled) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  std::vector<int16_t> placed;
  ASSERT_NO_FATAL_FAILURE(PlaceEveryKind(&placed));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  std::map<int, Reference> reference;
  int faults = 0;
  const auto fault = [&](const std::string& what) {
    ADD_FAILURE() << what;
    ++faults;
  };
  // 100 % first, for the pictures every other zoom is held to, then every step.
  std::vector<ZoomRow> zooms{kZoomRows[5]};
  zooms.insert(zooms.end(), std::begin(kZoomRows), std::end(kZoomRows));
  for (size_t z = 0; z < zooms.size(); ++z) {
    const ZoomRow& zoomRow = zooms[z];
    const bool first = z == 0;
    const double zoom = zoomRow.percent / 100.0;
    SCOPED_TRACE(std::to_string(zoomRow.percent) + " %");
    ASSERT_TRUE(Choose(kViewMenu, zoomRow.command, kZoomMenu)) << "表示 › ズーム";
    ASSERT_TRUE(WaitFor([&] { return std::abs(Wnd()->GetZoom() - zoom) < 1e-9 && PagePainted(); }));
    {
      // The new zoom's page shows whole, nothing of the old zoom's left.
      const QImage shown = Shown();
      const QImage redrawn = Redrawn();
      if (const int apart = ApartPixels(shown, redrawn); apart > 0) {
        fault(std::to_string(zoomRow.percent) + " %: the window after the zoom is not the page redrawn: " +
              std::to_string(apart) + " pixels apart");
        Keep(shown, QStringLiteral("zshown-%1").arg(zoomRow.percent));
        Keep(redrawn, QStringLiteral("zredrawn-%1").arg(zoomRow.percent));
      }
    }
    bool leftoverChecked = false;
    for (size_t k = 0; k < std::size(kKindRows); ++k) {
      const KindRow& row = kKindRows[k];
      SCOPED_TRACE(row.name);
      const std::string where = std::to_string(zoomRow.percent) + " % " + row.name + ": ";
      const int16_t index = placed[k];
      const LRect bounds = Record(index).bounds;
      const LPoint middle = Middle(bounds);
      ASSERT_TRUE(ScrollToShow(middle, QPoint(40, 28))) << "the object is brought into the view";
      if (!leftoverChecked) {
        {
          const QImage shown = Shown();
          const QImage redrawn = Redrawn();
          if (const int apart = ApartPixels(shown, redrawn); apart > 0) {
            fault(where + "the window after the thumbs' drags is not the page redrawn: " + std::to_string(apart) +
                  " pixels apart");
            Keep(shown, QStringLiteral("tshown-%1").arg(zoomRow.percent));
            Keep(redrawn, QStringLiteral("tredrawn-%1").arg(zoomRow.percent));
          }
        }
        // The scrolls and a wheel notch each way leave the window as a full redraw draws it.
        const int at = view_->GetScrollPos().y;
        Wheel(-120);
        Wheel(120);
        if (view_->GetScrollPos().y != at) fault(where + "the wheel's notches did not come back");
        const QImage shown = Shown();
        const QImage redrawn = Redrawn();
        if (const int apart = ApartPixels(shown, redrawn); apart > 0) {
          fault(where + "the window after the wheel's notches is not the page redrawn: " + std::to_string(apart) +
                " pixels apart");
          Keep(shown, QStringLiteral("shown-%1").arg(zoomRow.percent));
          Keep(redrawn, QStringLiteral("redrawn-%1").arg(zoomRow.percent));
        }
        leftoverChecked = true;
      }
      if (!first && zoom > 1.0 && view_->GetScrollPos().x == 0 && view_->GetScrollPos().y == 0)
        fault(where + "the page was not scrolled");

      // (1) The picture: the ink lies where the 100 % picture scaled puts it.
      const QImage page = Redrawn().isNull() ? QImage() : pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->convertToFormat(QImage::Format_RGB32);
      ASSERT_FALSE(page.isNull());
      const QPoint origin = At(LPoint{bounds.top, bounds.left});
      // What the view shows of it: the part out of sight is not drawn.
      const QRect seen = SeenInWindow();
      const QRect ink = InkBox(page, InkArea(bounds, zoom) & seen);
      if (first) {
        ASSERT_FALSE(ink.isEmpty()) << "the object shows at 100 %";
        reference[int(k)].ink = ink.translated(-origin);
      } else {
        const QRect& r = reference[int(k)].ink;
        const QRect expected(QPoint(origin.x() + int(std::lround(r.left() * zoom)), origin.y() + int(std::lround(r.top() * zoom))),
                             QPoint(origin.x() + int(std::lround((r.right() + 1) * zoom)) - 1,
                                    origin.y() + int(std::lround((r.bottom() + 1) * zoom)) - 1));
        // Two pixels, and a pen's width grown with the zoom; text's glyphs are fitted to each size.
        const QRect cut = expected & seen;
        const int slack = 2 + int(std::ceil(zoom)) +
                          (row.kind == Kind::Text || row.kind == Kind::TextBox || row.kind == Kind::Chart
                               ? int(std::ceil(0.04 * std::max(expected.width(), expected.height())))
                               : 0);
        const int off = std::max({std::abs(ink.left() - cut.left()), std::abs(ink.top() - cut.top()),
                                  std::abs(ink.right() - cut.right()), std::abs(ink.bottom() - cut.bottom())});
        if (ink.isEmpty() != cut.isEmpty() || (!cut.isEmpty() && off > slack))
          fault(where + "drawn at " + Text(ink) + ", the 100 % picture scaled at " + Text(cut) +
                           " (slack " + std::to_string(slack) + ")");
      }

      if (zoomRow.percent == 400 && row.kind == Kind::Line) Shoot(QStringLiteral("zoom-400-scrolled"));
      // (4) The rulers' pointer lines and the status bar's position follow the mouse.
      QWidget* widget = Wnd()->GetWidget();
      const QPoint mouse = At(middle);
      QTest::mouseMove(widget, mouse);
      Settle();
      const QPoint global = widget->mapToGlobal(mouse);
      if (view_->GetRulersShown()) {
        // The lines stand on the mouse (in each ruler's client terms, inside its edge) at 100 %,
        // and where they stood from it at 100 % at every other zoom.
        POINT onHorz{global.x(), global.y()}, onVert{global.x(), global.y()};
        pwmessages::ScreenToClient(view_->GetHorzRuler()->m_hWnd, &onHorz);
        pwmessages::ScreenToClient(view_->GetVertRuler()->m_hWnd, &onVert);
        const QPoint off(view_->GetHorzRuler()->GetCursorPos() - int(onHorz.x),
                         view_->GetVertRuler()->GetCursorPos() - int(onVert.y));
        if (first) {
          reference[int(k)].rulerOff = off;
          if (off.manhattanLength() > 1)
            fault(where + "the rulers' lines stand " + std::to_string(off.x()) + ", " + std::to_string(off.y()) +
                  " pixels from the mouse");
        } else if ((off - reference[int(k)].rulerOff).manhattanLength() > 1)
          fault(where + "the rulers' lines stand " + std::to_string(off.x()) + ", " + std::to_string(off.y()) +
                " pixels from the mouse, at 100 % " + std::to_string(reference[int(k)].rulerOff.x()) + ", " +
                std::to_string(reference[int(k)].rulerOff.y()));
      }
      double x = 0, y = 0;
      if (StatusPosition(&x, &y)) {
        Reference& ref = reference[int(k)];
        if (first) {
          ref.x = x, ref.y = y, ref.position = true;
        } else if (ref.position) {
          // A pixel at this zoom in the units shown, and the last digit shown.
          LPoint a{}, b{};
          PtToLPt(Port(), Point{int16_t(mouse.y()), int16_t(mouse.x())}, &a);
          PtToLPt(Port(), Point{int16_t(mouse.y() + 1), int16_t(mouse.x() + 1)}, &b);
          const double pixel = std::max(std::abs(ref.x) > 0 ? std::abs(ref.x) * double(b.h - a.h) / double(std::max(1, middle.h)) : 0.0,
                                        std::abs(ref.y) > 0 ? std::abs(ref.y) * double(b.v - a.v) / double(std::max(1, middle.v)) : 0.0);
          const double slack = pixel + 0.011 + (ref.x == std::floor(ref.x) ? 1.0 : 0.0);
          if (std::abs(x - ref.x) > slack || std::abs(y - ref.y) > slack)
            fault(where + "the status bar says " + std::to_string(x) + ", " + std::to_string(y) +
                             " where 100 % said " + std::to_string(ref.x) + ", " + std::to_string(ref.y));
        }
      } else {
        fault(where + "the status bar shows no position");
      }

      // (2) A click on the middle selects the object alone.
      ASSERT_TRUE(ClickPage(mouse));
      WaitFor([&] { return !Selected().empty() && PagePainted(); });
      if (Selected() != std::vector<int16_t>{index})
        fault(where + "a click on the middle selected " + ::testing::PrintToString(Selected()) +
                         ", not " + std::to_string(index));

      // (3) A drag moves it by the distance divided by the zoom; one back puts it back.
      const QPoint by(36, 24);
      ASSERT_TRUE(DragPage(mouse, mouse + by));
      WaitFor([&] { return Record(index).bounds.left != bounds.left && PagePainted(); });
      const LRect moved = Record(index).bounds;
      // The distance in page units: the pixels at 100 % times the zoom's inverse.
      const double unitPixel = double(PixToL(Port(), 1000)) / 1000.0;  // page units of a pixel
      const double wantH = by.x() * unitPixel, wantV = by.y() * unitPixel;
      const double dh = moved.left - bounds.left, dv = moved.top - bounds.top;
      if (std::abs(dh - wantH) > unitPixel + 1 || std::abs(dv - wantV) > unitPixel + 1 ||
          moved.right - moved.left != bounds.right - bounds.left || moved.bottom - moved.top != bounds.bottom - bounds.top)
        fault(where + "a drag of 36, 24 pixels moved it by " + std::to_string(dh / 256) + ", " +
                         std::to_string(dv / 256) + " points, not " + std::to_string(wantH / 256) + ", " +
                         std::to_string(wantV / 256));
      ASSERT_TRUE(DragPage(At(Middle(moved)), At(Middle(moved)) - by));
      WaitFor([&] { return Record(index).bounds.left != moved.left && PagePainted(); });
      // Back where it was within a pixel; put exactly back so that the next zoom's picture compares.
      const LRect back = Record(index).bounds;
      if (std::abs(back.left - bounds.left) > unitPixel + 1 || std::abs(back.top - bounds.top) > unitPixel + 1)
        fault(where + "the drag back left it " + std::to_string((back.left - bounds.left) / 256.0) + ", " +
                         std::to_string((back.top - bounds.top) / 256.0) + " points off");

      // (2) A click on empty page selects nothing.
      std::optional<QPoint> empty = EmptyPlace();
      // An object larger than the view: the page's empty corner brought in.
      if (!empty && ScrollToShow(LPoint{760 * 256, 580 * 256}, QPoint(0, 0))) empty = EmptyPlace();
      ASSERT_TRUE(empty.has_value()) << "empty page in view";
      ASSERT_TRUE(ClickPage(*empty));
      WaitFor([&] { return Selected().empty() && PagePainted(); });
      if (!Selected().empty()) fault(where + "a click on empty page left " + ::testing::PrintToString(Selected()) + " selected");
      if (!boxes_.empty()) fault(where + "a message: " + boxes_.front());
      boxes_.clear();
    }
  }
  std::cout << "[ sweep ] " << zooms.size() << " zooms x " << std::size(kKindRows) << " kinds, " << faults
            << " faults\n";
}

}  // namespace
