// A drag out of a page asks for the window under the pointer: the program's start answers it with
// the drawing window's port there, as the main frame finds it.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include "app/program_install.h"
#include "app/child_frame.h"
#include "objects/mouse_editing_seam.h"
#include "ui/controls/text_bar.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/main_frame_fixture.h"

namespace {

using PortAtPoint = pwframetest::LivePageTest;

TEST_F(PortAtPoint, AGlobalPointOverAPageFindsItsPortAndOneOffEveryWindowNone) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenNew());
  QWidget* page = Wnd()->GetWidget();
  // Near the page's top-left corner, which its frame shows inside the main window.
  const QPoint inside = page->mapToGlobal(QPoint(12, 12));
  EXPECT_EQ(FindWindowAtPoint(Point{int16_t(inside.y()), int16_t(inside.x())}), Port());
  const QPoint outside = page->window()->mapToGlobal(QPoint(-400, -400));
  EXPECT_EQ(FindWindowAtPoint(Point{int16_t(outside.y()), int16_t(outside.x())}), nullptr);
}

}  // namespace

namespace {

using TextBarTarget = pwframetest::LivePageTest;

// The text bar's font list sends the chosen face to the text target's frame, which the main frame
// names for it.
TEST_F(TextBarTarget, AFaceChosenInTheTextBarGoesToThePagesFrame) {
  ASSERT_TRUE(OpenNew());
  auto* child = dynamic_cast<CFrameWnd*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  if (!frame->GetTextTarget()) frame->SetTextTarget(child);
  CTextBar* bar = frame->GetTextBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->FillFontList(true));
  EXPECT_TRUE(bar->ApplyFontName(0));
  frame->SetTextTarget(nullptr);
  EXPECT_FALSE(bar->ApplyFontName(0));
}

}  // namespace
