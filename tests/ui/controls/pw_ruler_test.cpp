// The rulers: the scale by unit and zoom, the inverted cursor and extent lines on the window's
// pixels, and the text mode's indents and tab stops sent to a canvas that records them.
#include "ui/controls/pw_ruler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_style.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/format/tab_button.h"
#include "core/view_messages.h"
#include "ui/controls/scroll_manager.h"

namespace pwtest {
namespace {

// A canvas that keeps the ruler's paragraph calls as text.
class ParagraphCanvas : public pwfake::WindowlessCanvas {
 public:
  std::vector<std::string> calls;
  std::vector<int32_t> guides;
  int32_t SetParagraphFormat(int32_t kind, int32_t value) override {
    calls.push_back("SetIndent(" + std::to_string(kind) + "," + std::to_string(value) + ")");
    return 1;
  }
  void DrawEditorGuideLine(int32_t x) override { guides.push_back(x); }
  int32_t TextObjectCommand(int16_t operation, int32_t stop, int32_t value) override {
    calls.push_back("EditTab(" + std::to_string(stop & 0xFFFF) + "," + std::to_string(uint32_t(stop) >> 16) + "," +
                    std::to_string(operation) + "," + std::to_string(value) + ")");
    return 1;
  }
};

// A view window that answers the ruler's questions.
class FakeView : public CScrollTarget {
 public:
  FakeView() {
    pwmessages::WindowSpec spec;
    spec.width = 600;
    spec.height = 300;
    spec.style = WS_VISIBLE;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      switch (message) {
        case PWM_VIEWUNITS: return units;
        case PWM_VIEWZOOM:
          if (lParam) *reinterpret_cast<double*>(lParam) = zoom;
          return lParam ? 1 : 0;
        case PWM_VIEWCURRENTINDEX: return 0;
        case PWM_VIEWCANVASTOP: return 0;
        case PWM_GETCANVAS:
          if (!canvas) return 0;
          *reinterpret_cast<CPWCanvas**>(wParam) = canvas;
          return 1;
        default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      }
    };
    widget = std::make_unique<pwmessages::NativeWindowWidget>(spec);
  }
  HWND GetScrollWindow() const override { return widget->Hwnd(); }
  int GetScrollPosition(int bar) const override { return bar == kScrollBarHorz ? scroll.x : scroll.y; }
  void SetScrollPosition(int, int, BOOL) override {}
  int GetScrollLimit(int) const override { return 0; }
  void ScrollClientArea(int, int, const RECT&, RECT*) override {}

  int units = 0;
  double zoom = 1.0;
  POINT scroll{0, 0};
  CPWCanvas* canvas = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> widget;
};

void Pump() {
  MSG msg{};
  for (int i = 0; i < 1000 && pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) pwmessages::DispatchMessage(&msg);
}

std::vector<int> AtLevel(const RulerScale& s, int level) {
  std::vector<int> out;
  for (const auto& t : s.ticks)
    if (t.level == level) out.push_back(t.pos);
  return out;
}

std::vector<QString> Labels(const RulerScale& s, size_t count) {
  std::vector<QString> out;
  for (size_t i = 0; i < s.labels.size() && i < count; ++i) out.push_back(s.labels[i].text);
  return out;
}

TEST(RulerScale, SpacingLabelsAndMinorTicksByUnitAndZoom) {
  const RECT r{0, 0, 1000, 15};
  const struct {
    int unit;
    double zoom;
    int spacing;
    std::vector<QString> labels;
    bool half, second, third;
  } rows[] = {
      {0, 1.0, 96, {"0", "1", "2"}, true, true, true},
      {0, 0.5, 48, {"0", "2", "4"}, true, true, false},
      {0, 0.4, 38, {"0", "2", "4"}, true, true, false},
      {1, 1.0, 37, {"0", "1", "2"}, false, true, false},
      {1, 0.9, 34, {"0", "2", "4"}, false, false, false},
      {2, 1.0, 96, {"0", "72", "144"}, true, true, false},
      {3, 1.0, 96, {"0", "6", "12"}, true, true, false},
  };
  for (const auto& c : rows) {
    const RulerScale s = CPWRuler::ComputeScale(c.unit, c.zoom, 96, r, 0, false, true);
    EXPECT_EQ(s.spacing, c.spacing) << c.unit << " " << c.zoom;
    EXPECT_EQ(Labels(s, 3), c.labels) << c.unit << " " << c.zoom;
    EXPECT_EQ(!AtLevel(s, 1).empty(), c.half) << c.unit << " " << c.zoom;
    EXPECT_EQ(!AtLevel(s, 2).empty(), c.second) << c.unit << " " << c.zoom;
    EXPECT_EQ(!AtLevel(s, 3).empty(), c.third) << c.unit << " " << c.zoom;
    // A major tick for every index, labelled or not.
    const std::vector<int> majors = AtLevel(s, 0);
    ASSERT_GE(majors.size(), 3u);
    EXPECT_EQ(majors[1] - majors[0], c.spacing);
  }
  // An inch at 100 %: the half, the quarters and the eighths of the first inch, growing inward.
  const RulerScale inch = CPWRuler::ComputeScale(0, 1.0, 96, r, 0, false, true);
  EXPECT_EQ(AtLevel(inch, 1).front(), 48);
  const std::vector<int> quarters = AtLevel(inch, 2), eighths = AtLevel(inch, 3);
  ASSERT_GE(quarters.size(), 2u);
  ASSERT_GE(eighths.size(), 4u);
  EXPECT_EQ(std::vector<int>(quarters.begin(), quarters.begin() + 2), (std::vector<int>{24, 72}));
  EXPECT_EQ(std::vector<int>(eighths.begin(), eighths.begin() + 4), (std::vector<int>{12, 36, 60, 84}));
  EXPECT_EQ(inch.ticks[0].from, 15);
  EXPECT_EQ(inch.ticks[0].to, 0);
}

TEST(RulerScale, AScrolledRulerStartsAtTheIndexBeforeItsLeftEdge) {
  // Scrolled to 250 the walk starts at index 2, at R.left - 58: its major tick and half fall
  // before the edge, its quarter and eighths after it.
  const RECT r{10, 0, 600, 15};
  const RulerScale s = CPWRuler::ComputeScale(0, 1.0, 96, r, 250, false, true);
  EXPECT_EQ(AtLevel(s, 0).front(), 10 - 58 + 96);
  EXPECT_EQ(s.labels.front().text, QStringLiteral("3"));
  EXPECT_EQ(AtLevel(s, 2).front(), 10 - 58 + 72);
  EXPECT_EQ(AtLevel(s, 3).front(), 10 - 58 + 60);
  for (const auto& t : s.ticks) EXPECT_GE(t.pos, r.left);
}

TEST(RulerScale, AZoomBelowOnePixelAUnitDrawsNoTicks) {
  const RulerScale s = CPWRuler::ComputeScale(0, 0.001, 96, RECT{0, 0, 500, 15}, 0, false, true);
  EXPECT_EQ(s.spacing, 0);
  EXPECT_TRUE(s.ticks.empty());
  EXPECT_TRUE(s.labels.empty());
}

class RulerTest : public ::testing::Test {
 protected:
  void Make(int orientation = kRulerHorizontal) {
    ASSERT_TRUE(ruler_.CreateRuler(&view_, orientation, 8479, 17));
    ruler_.Reposition();
    ruler_.SetTabKindButton(&button_);
    ASSERT_TRUE(button_.Create(view_.GetScrollWindow(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 17, 17}, 0));
    Paint();
  }
  void Paint() {
    ruler_.Redraw(TRUE);
    Pump();
  }
  QImage Pixels() const { return *pwmessages::WindowBackBuffer(ruler_.m_hWnd); }
  // The columns whose pixels differ between two pictures of the ruler.
  static std::vector<int> ChangedColumns(const QImage& a, const QImage& b) {
    std::vector<int> out;
    for (int x = 0; x < a.width(); ++x)
      for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          out.push_back(x);
          break;
        }
    return out;
  }
  LRESULT Send(UINT message, POINT p) {
    return pwmessages::SendMessage(ruler_.m_hWnd, message, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  void Click(POINT p) {
    Send(WM_LBUTTONDOWN, p);
    Send(WM_LBUTTONUP, p);
  }
  void Drag(POINT from, POINT to) {
    Send(WM_LBUTTONDOWN, from);
    Send(WM_MOUSEMOVE, to);
    Send(WM_LBUTTONUP, to);
  }
  void SetKind(int kind) {
    while (button_.GetTabKind() != kind) pwmessages::SendMessage(button_.m_hWnd, WM_LBUTTONDOWN, 0, 0);
  }
  // A paragraph of the text at x 20 to 420: first line +10 from the left indent 20, right 30.
  void EnterText(uint16_t flags = 0) {
    info_.rect = RECT{20, 0, 420, 30};
    info_.firstLineOffset = 10;
    info_.leftIndent = 20;
    info_.rightIndent = 30;
    info_.flags = flags;
    info_.tabs = tabs_.data();
    info_.tabCount = int16_t(tabs_.size());
    info_.pageLeft = 1000;
    ruler_.SetTextMode(1, &info_);
    Paint();
  }
  std::vector<int> StopXs() const {
    std::vector<int> xs;
    for (const auto& t : ruler_.GetTabStops()) xs.push_back(t->x);
    return xs;
  }

  FakeView view_;
  ParagraphCanvas canvas_;
  CPWRuler ruler_;
  CTabButton button_;
  RulerParagraphInfo info_;
  std::vector<RulerTabEntry> tabs_{{48 * 256, 0, {}}, {100 * 256, 7, {}}, {200 * 256, 2, {}}};
};

TEST_F(RulerTest, TheCursorLineMovesAndTheExtentLinesComeAndGo) {
  Make();
  const QImage plain = Pixels();
  ruler_.TrackCursor(40);
  ruler_.TrackCursor(60);  // over an eighth tick, which the inverted line changes too
  EXPECT_EQ(ChangedColumns(plain, Pixels()), std::vector<int>{60});
  ruler_.TrackCursor(60);  // drawn again over itself it stays drawn once
  EXPECT_EQ(ChangedColumns(plain, Pixels()), std::vector<int>{60});
  // A repaint over the line wipes it, and the next move draws only the new one.
  Paint();
  EXPECT_FALSE(ruler_.IsCursorDrawn());
  ruler_.TrackCursor(130);
  EXPECT_EQ(ChangedColumns(plain, Pixels()), std::vector<int>{130});
  ruler_.TrackCursor(-50);
  const QImage base = Pixels();
  const RECT first{30, 0, 70, 0}, second{110, 0, 150, 0};
  ruler_.SetExtentLines(&first, FALSE);
  EXPECT_EQ(ChangedColumns(base, Pixels()), (std::vector<int>{30, 70}));
  ruler_.SetExtentLines(nullptr, TRUE);
  EXPECT_TRUE(ChangedColumns(base, Pixels()).empty());
  ruler_.SetExtentLines(&second, FALSE);
  EXPECT_EQ(ChangedColumns(base, Pixels()), (std::vector<int>{110, 150}));
}

TEST_F(RulerTest, RepositionPutsTheRulersTwoPixelsInsideTheCorner) {
  Make(kRulerVertical);
  RECT at{};
  pwmessages::GetWindowRectInParent(ruler_.m_hWnd, &at);
  EXPECT_EQ(at.left, 0);
  EXPECT_EQ(at.top, 15);
  EXPECT_EQ(at.right, 17);
  EXPECT_EQ(at.bottom, 300);
  EXPECT_TRUE(pwmessages::IsWindowVisible(ruler_.m_hWnd));
}

TEST_F(RulerTest, TextModeLoadsTheValidStopsAndShowsTheSelectorActive) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  EXPECT_TRUE(ruler_.IsTextMode());
  EXPECT_TRUE(button_.IsActive());
  EXPECT_EQ(StopXs(), (std::vector<int>{68, 220}));  // the kind 7 entry is skipped
  EXPECT_EQ(ruler_.GetFirstIndent(), 30);
  EXPECT_TRUE(canvas_.calls.empty());  // loading tells the canvas nothing
  // The indents and a stop are on the pixels: the house's black base and the stop's bar.
  const QImage image = Pixels();
  const RECT house = ruler_.SymbolRect(2);
  EXPECT_EQ(image.pixel(house.left, house.bottom - 2) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(69, ruler_.GetTabStops()[0]->rect.top + 1) & 0xFFFFFF, 0u);
  ruler_.SetTextMode(0, nullptr);
  EXPECT_FALSE(ruler_.IsTextMode());
  EXPECT_FALSE(button_.IsActive());
  EXPECT_TRUE(ruler_.GetTabStops().empty());
}

TEST_F(RulerTest, ClicksOnEmptyRulerAddStopsOfTheSelectorsKind) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  SetKind(kTabKindNone);
  Click(POINT{150, 5});
  EXPECT_TRUE(canvas_.calls.empty());
  EXPECT_EQ(StopXs().size(), 2u);
  SetKind(kTabKindCentre);
  Click(POINT{150, 5});
  // Index 1 between the two loaded stops, kind 1, added at the page place of x 150.
  ASSERT_EQ(canvas_.calls.size(), 1u);
  EXPECT_EQ(canvas_.calls[0], "EditTab(1,1,0," + std::to_string(1000 + (150 - 20) * 256) + ")");
  EXPECT_EQ(StopXs(), (std::vector<int>{68, 150, 220}));
  // Outside the text nothing is added.
  Click(POINT{500, 5});
  EXPECT_EQ(canvas_.calls.size(), 1u);
}

TEST_F(RulerTest, AClickOnAStopTakesTheSelectorsKindOrRemovesIt) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  const RECT stop = ruler_.GetTabStops()[0]->rect;
  const POINT on{stop.left + 2, stop.top + 2};
  SetKind(kTabKindRight);
  Click(on);
  ASSERT_EQ(canvas_.calls.size(), 1u);
  EXPECT_EQ(canvas_.calls[0], "EditTab(0,2,3," + std::to_string(1000 + 48 * 256) + ")");
  EXPECT_EQ(ruler_.GetTabStops()[0]->kind, 2);
  const RECT moved = ruler_.GetTabStops()[0]->rect;
  SetKind(kTabKindNone);
  Click(POINT{moved.left + 2, moved.top + 2});
  ASSERT_EQ(canvas_.calls.size(), 2u);
  EXPECT_EQ(canvas_.calls[1], "EditTab(0,2,1,0)");
  EXPECT_EQ(StopXs(), std::vector<int>{220});
}

TEST_F(RulerTest, AStopDraggedAlongMovesAndOneDroppedBelowTheRulerGoes) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  const RECT stop = ruler_.GetTabStops()[0]->rect;
  Drag(POINT{stop.left + 2, stop.top + 2}, POINT{100, stop.top + 2});
  ASSERT_EQ(canvas_.calls.size(), 1u);
  EXPECT_EQ(canvas_.calls[0], "EditTab(0,0,2," + std::to_string(1000 + 80 * 256) + ")");
  EXPECT_FALSE(canvas_.guides.empty());
  EXPECT_LT(canvas_.guides.back(), 0);  // the guide line goes at the release
  const RECT now = ruler_.GetTabStops()[0]->rect;
  Drag(POINT{now.left + 2, now.top + 2}, POINT{100, 60});
  ASSERT_EQ(canvas_.calls.size(), 2u);
  EXPECT_EQ(canvas_.calls[1], "EditTab(0,0,1,0)");
  EXPECT_EQ(StopXs(), std::vector<int>{220});
}

TEST_F(RulerTest, TheIndentsKeepTheirDistanceAndCommitOnRelease) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  // The house's lowest rows carry the first line along; the first line is sent first.
  const RECT house = ruler_.SymbolRect(2);
  Drag(POINT{house.left + 2, house.bottom - 2}, POINT{house.left + 2 + 10, house.bottom - 2});
  EXPECT_EQ(ruler_.GetLeftIndent(), 30);
  EXPECT_EQ(ruler_.GetFirstIndent(), 40);
  EXPECT_EQ(canvas_.calls, (std::vector<std::string>{"SetIndent(1,10240)", "SetIndent(2,7680)"}));
  // The house's roof moves the left indent alone.
  canvas_.calls.clear();
  const RECT roof = ruler_.SymbolRect(2);
  Drag(POINT{roof.left + 3, roof.top + 1}, POINT{roof.left + 3 - 5, roof.top + 1});
  EXPECT_EQ(ruler_.GetFirstIndent(), 40);
  EXPECT_EQ(canvas_.calls, std::vector<std::string>{"SetIndent(2,6400)"});
  // The cabin cannot come nearer than 32 pixels to the larger of the other two indents.
  canvas_.calls.clear();
  const RECT cabin = ruler_.SymbolRect(3);
  Drag(POINT{cabin.left + 3, cabin.top + 3}, POINT{0, cabin.top + 3});
  const RECT area = ruler_.GetEditArea();
  EXPECT_EQ(area.right - ruler_.GetRightIndent(), area.left + 40 + 32);
  EXPECT_EQ(canvas_.calls, std::vector<std::string>{"SetIndent(3," + std::to_string(ruler_.GetRightIndent() * 256) + ")"});
  // And the left symbols keep 32 pixels from the right indent.
  const RECT icicle = ruler_.SymbolRect(1);
  Drag(POINT{icicle.left + 2, icicle.top + 1}, POINT{600, icicle.top + 1});
  EXPECT_EQ(ruler_.GetFirstIndent(), area.right - ruler_.GetRightIndent() - 32 - area.left);
}

TEST_F(RulerTest, ALockedParagraphHasNoStopsAndIgnoresClicksOnTheTabArea) {
  view_.canvas = &canvas_;
  Make();
  EnterText(kRulerTabsLocked);
  EXPECT_TRUE(ruler_.AreTabsLocked());
  EXPECT_TRUE(ruler_.GetTabStops().empty());
  EXPECT_FALSE(button_.IsActive());
  SetKind(kTabKindLeft);
  Click(POINT{150, 5});
  EXPECT_TRUE(canvas_.calls.empty());
  // A first-line drag also sends the left indent.
  const RECT icicle = ruler_.SymbolRect(1);
  Drag(POINT{icicle.left + 2, icicle.top + 1}, POINT{icicle.left + 2 + 4, icicle.top + 1});
  EXPECT_EQ(canvas_.calls, (std::vector<std::string>{"SetIndent(1,8704)", "SetIndent(2,5120)"}));
}

TEST_F(RulerTest, WithoutACanvasChangesStayOnTheRuler) {
  Make();
  EnterText();
  EXPECT_TRUE(ruler_.GetTabStops().empty());  // nothing to convert the report with
  SetKind(kTabKindLeft);
  Click(POINT{150, 5});
  EXPECT_EQ(StopXs(), std::vector<int>{150});
}


TEST_F(RulerTest, TheContextMenuAddsAStopOfItsKindOrRetypesTheStopUnderIt) {
  view_.canvas = &canvas_;
  Make();
  EnterText();
  // Picks the menu item of a command as the menu would be answered, keeping the items' texts
  // and whether they are enabled.
  const auto pick = [](UINT command, std::vector<QString>* texts) {
    return pwui::SetModalHook([=](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* menu = static_cast<PWContextMenu*>(r.dialog);
      for (QAction* a : menu->actions())
        if (a->isEnabled()) texts->push_back(a->text());
      return int(command);
    });
  };
  std::vector<QString> texts;
  pwui::ModalHook previous = pick(2305, &texts);
  Send(WM_RBUTTONUP, POINT{150, 5});
  Pump();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1].section(QLatin1Char('\t'), 0, 0), QStringLiteral("中央揃えタブ(&C)"));
  ASSERT_EQ(canvas_.calls.size(), 1u);
  EXPECT_EQ(canvas_.calls[0], "EditTab(1,1,0," + std::to_string(1000 + 130 * 256) + ")");
  // On the stop at 220 the decimal item retypes it.
  const RECT stop = ruler_.GetTabStops()[2]->rect;
  texts.clear();
  pick(2309, &texts);
  Send(WM_RBUTTONUP, POINT{stop.left + 2, stop.top + 2});
  Pump();
  ASSERT_EQ(canvas_.calls.size(), 2u);
  EXPECT_EQ(canvas_.calls[1], "EditTab(2,3,3," + std::to_string(1000 + 200 * 256) + ")");
  EXPECT_EQ(ruler_.GetTabStops()[2]->kind, 3);
  // A locked paragraph has no menu.
  ruler_.SetTextMode(0, nullptr);
  EnterText(kRulerTabsLocked);
  texts.clear();
  pick(2304, &texts);
  Send(WM_RBUTTONUP, POINT{150, 5});
  Pump();
  EXPECT_TRUE(texts.empty());
  pwui::SetModalHook(previous);
}

}  // namespace
}  // namespace pwtest
