// The document view's life: its first scroll extent, what its updates redraw, its data picker
// and print strategy, the canvas name it asks for, and its accessibility.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAccessibleInterface>
#include <QWidget>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "views/print_strategies.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/views/view_fixture.h"

namespace {

// The view noting the messages it gets and the extent it has when it makes a canvas.
class LifeView : public CPWView {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == PWM_GETCANVASNAME) nameRequests.push_back({wParam, lParam != 0});
    return CPWView::WindowProc(message, wParam, lParam);
  }
  int AddCanvas(BOOL attaching) override {
    extentsAtAdd.push_back(GetTotalSize());
    return CPWView::AddCanvas(attaching);
  }
  std::vector<std::pair<WPARAM, bool>> nameRequests;
  std::vector<SIZE> extentsAtAdd;
};

// A window of the registry standing for the modeless data picker.
class PickerWnd : public CWnd {
 public:
  PickerWnd() {
    pwmessages::WindowSpec spec;
    spec.proc = pwmessages::DefWindowProc;
    m_hWnd = pwmessages::CreateNativeWindow(spec);
  }
  ~PickerWnd() override {
    if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
  }
  bool Alive() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }
};

// A container's site: the document is shown in place.
class InPlaceSite : public COleClientSite {
 public:
  bool GetClassID(CLSID*) override { return false; }
  bool GetContainerUserClassID(CLSID*) override { return false; }
};

class CountedStrategy : public CPrintStrategy {
 public:
  CountedStrategy(CPWView* view, int* deleted) : CPrintStrategy(view), deleted_(deleted) {}
  ~CountedStrategy() override { ++*deleted_; }

 private:
  int* deleted_;
};

class ViewLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasState();
    record_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(record_);
    frame_ = pwtest::NewViewHost(400, 300);
    doc_ = std::make_unique<CPWDoc>();
    view_ = std::make_unique<LifeView>();
    doc_->AddView(view_.get());
    ASSERT_TRUE(view_->Create(frame_->Hwnd(), RECT{0, 0, 400, 300}, 59648));
  }
  void TearDown() override {
    if (doc_ && view_) doc_->RemoveView(view_.get());
    view_.reset();
    doc_.reset();
    frame_.reset();
    pwmessages::ResetThreadQueue();
    SetCurrentDocRecord(nullptr);
    pwml_DisposeHandle(record_);
    ResetCanvasState();
  }
  // The canvas window with nothing waiting to be painted.
  CDrawingWnd* CleanCanvas() {
    CDrawingWnd* wnd = view_->GetCurrentCanvasWnd();
    if (wnd) pwmessages::ValidateRegion(wnd->m_hWnd, pwmessages::UpdateRegion(wnd->m_hWnd));
    return wnd;
  }

  Handle record_ = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  std::unique_ptr<CPWDoc> doc_;
  std::unique_ptr<LifeView> view_;
};

TEST(ViewInitialSize, HundredthsOfAnInchBecomePixelsAtTheScreenResolution) {
  struct Case {
    int w100, h100, dpiX, dpiY;
    SIZE expected;
  } cases[] = {
      {800, 1000, 96, 96, {768, 960}},   // the document's default size at 96 dpi
      {850, 1100, 72, 72, {612, 792}},   // a letter page at 72 dpi
      {333, 101, 96, 120, {320, 121}},   // rounded, each axis at its own resolution
      {0, 0, 96, 96, {0, 0}},
  };
  for (const Case& c : cases) {
    const SIZE got = CPWView::InitialViewPixels(c.w100, c.h100, c.dpiX, c.dpiY);
    EXPECT_EQ(got.cx, c.expected.cx) << c.w100 << " at " << c.dpiX;
    EXPECT_EQ(got.cy, c.expected.cy) << c.h100 << " at " << c.dpiY;
  }
}

TEST_F(ViewLifeTest, InitialUpdateStartsFromTheDocumentsViewSizeAndAsksTheFirstCanvasName) {
  doc_->documentSize = QSize(500, 250);
  doc_->SetModifiedFlag(TRUE);
  view_->OnInitialUpdate();
  // The extent the first canvas is made in: 5 x 2.5 inches at the screen's resolution.
  ASSERT_EQ(view_->extentsAtAdd.size(), 1u);
  const SIZE expected = CPWView::InitialViewPixels(500, 250, GetScreenLogPixelsX(), GetScreenLogPixelsY());
  EXPECT_EQ(view_->extentsAtAdd[0].cx, expected.cx);
  EXPECT_EQ(view_->extentsAtAdd[0].cy, expected.cy);
  EXPECT_EQ(expected.cx, 5 * GetScreenLogPixelsX());
  EXPECT_FALSE(doc_->IsModified());
  // The navigator's item is named after the canvas: its name is asked for into a buffer.
  ASSERT_EQ(view_->nameRequests.size(), 1u);
  EXPECT_EQ(view_->nameRequests[0].first, WPARAM(0));
  EXPECT_TRUE(view_->nameRequests[0].second);
  // An embedded document has no navigator item.
  doc_->SetEmbedded(TRUE);
  view_->AddCanvas(FALSE);
  EXPECT_EQ(view_->nameRequests.size(), 1u);
  doc_->SetEmbedded(FALSE);
}

TEST_F(ViewLifeTest, AnUpdateRedrawsExactlyTheHintRectangleOfTheCurrentCanvas) {
  view_->OnInitialUpdate();
  CDrawingWnd* wnd = CleanCanvas();
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(pwmessages::UpdateRegion(wnd->m_hWnd).isEmpty());

  RECT hint{10, 20, 60, 45};
  view_->OnUpdate(nullptr, reinterpret_cast<LPARAM>(&hint), nullptr);
  EXPECT_EQ(pwmessages::UpdateRegion(wnd->m_hWnd), QRegion(10, 20, 50, 25));

  // No hint, or the item hint without its item, redraws nothing.
  CleanCanvas();
  view_->OnUpdate(nullptr, 0, nullptr);
  view_->OnUpdate(nullptr, 1, nullptr);
  EXPECT_TRUE(pwmessages::UpdateRegion(wnd->m_hWnd).isEmpty());

  // A hidden canvas is not the one redrawn.
  view_->AddCanvas(FALSE);
  CDrawingWnd* second = CleanCanvas();
  ASSERT_NE(second, wnd);
  pwmessages::ValidateRegion(wnd->m_hWnd, pwmessages::UpdateRegion(wnd->m_hWnd));
  view_->OnUpdate(nullptr, reinterpret_cast<LPARAM>(&hint), nullptr);
  EXPECT_EQ(pwmessages::UpdateRegion(second->m_hWnd), QRegion(10, 20, 50, 25));
  EXPECT_TRUE(pwmessages::UpdateRegion(wnd->m_hWnd).isEmpty());
}

TEST_F(ViewLifeTest, DeactivationDestroysTheDataPickerUnlessTheDocumentIsShownInPlace) {
  view_->OnInitialUpdate();
  PickerWnd picker;
  InPlaceSite site;
  // Shown in place (embedded, no window of its own): the picker stays.
  doc_->SetEmbedded(TRUE, &site);
  ASSERT_FALSE(doc_->IsOpenInOwnWindow());
  view_->SetDataPicker(&picker);
  view_->OnActivateView(FALSE, view_.get(), view_.get());
  EXPECT_TRUE(picker.Alive());
  EXPECT_EQ(view_->GetDataPicker(), &picker);
  // Activation leaves it; a deactivation of a document in its own window destroys it.
  doc_->SetEmbedded(FALSE);
  view_->OnActivateView(TRUE, view_.get(), view_.get());
  EXPECT_TRUE(picker.Alive());
  view_->OnActivateView(FALSE, view_.get(), view_.get());
  EXPECT_FALSE(picker.Alive());
  EXPECT_EQ(view_->GetDataPicker(), nullptr);
  // Without a picker a deactivation does nothing.
  view_->OnActivateView(FALSE, view_.get(), view_.get());
}

TEST_F(ViewLifeTest, ThePrintStrategyIsOwnedAndTheViewHasNoSelectedItems) {
  int deleted = 0;
  view_->SetPrintStrategy(std::make_unique<CountedStrategy>(view_.get(), &deleted));
  ASSERT_NE(view_->GetPrintStrategy(), nullptr);
  EXPECT_TRUE(view_->GetPrintStrategy()->IsReadyToPrint());
  view_->SetPrintStrategy(std::make_unique<CountedStrategy>(view_.get(), &deleted));
  EXPECT_EQ(deleted, 1);
  view_->OnInitialUpdate();
  EXPECT_FALSE(view_->IsSelected(nullptr));
  EXPECT_FALSE(view_->IsSelected(doc_.get()));
  doc_->RemoveView(view_.get());
  view_.reset();
  EXPECT_EQ(deleted, 2);
}

TEST_F(ViewLifeTest, AccessibilityAnswersForTheViewWindowAndItsChildren) {
  view_->OnInitialUpdate();
  QWidget* widget = view_->GetWidget();
  ASSERT_NE(widget, nullptr);
  const int count = view_->get_accChildCount();
  EXPECT_GT(count, 0);  // the client area at least
  ASSERT_NE(view_->get_accChild(0), nullptr);
  EXPECT_EQ(view_->get_accChild(0)->object(), widget);
  EXPECT_NE(view_->get_accChild(1), nullptr);
  EXPECT_EQ(view_->get_accChild(count + 1), nullptr);
  EXPECT_EQ(view_->get_accChild(-1), nullptr);
  EXPECT_TRUE(view_->get_accName(count + 1).isEmpty());

  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(view_->accLocation(&left, &top, &width, &height, 0));
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(left, origin.x());
  EXPECT_EQ(top, origin.y());
  EXPECT_EQ(width, widget->width());
  EXPECT_EQ(height, widget->height());
  EXPECT_FALSE(view_->accLocation(&left, &top, &width, &height, count + 1));
  EXPECT_FALSE(view_->accLocation(nullptr, &top, &width, &height, 0));

  // A point inside names the view or one of its children; one outside, nothing.
  const int inside = view_->accHitTest(origin.x() + 5, origin.y() + 5);
  EXPECT_GE(inside, 0);
  EXPECT_LE(inside, count);
  EXPECT_EQ(view_->accHitTest(origin.x() - 50, origin.y() - 50), -1);
}

}  // namespace
