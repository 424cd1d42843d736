// The core's port notices in the program started as pw7 starts: with a chart of the sample
// selected, the notices reach the status panes as the document's own notifications do.
#include <gtest/gtest.h>

#include <QTest>

#include "app/main_frame.h"
#include "core/bridges.h"
#include "core/port_notice.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/status_bar.h"
#include "tests/app/started_program_menus.h"

namespace {

class PortNoticesLive : public pwtest::StartedProgramMenus {
 protected:
  QString Pane(UINT id) {
    CStatusBar* bar = Main()->GetStatusBar();
    const int index = bar ? bar->CommandToIndex(id) : -1;
    return index >= 0 ? bar->GetPaneText(index) : QString();
  }
  void ClearPanes() {
    CStatusBar* bar = Main()->GetStatusBar();
    for (UINT id : {UINT(ID_INDICATOR_CHARTTYPE), UINT(ID_INDICATOR_CHARTSIZE)})
      if (const int index = bar->CommandToIndex(id); index >= 0) bar->SetPaneText(index, QString());
  }
};

TEST_F(PortNoticesLive, NoticesOfASelectedChartReachTheStatusPanes) {
  ASSERT_TRUE(StartWithSample());
  CPWCanvas* canvas = Wnd()->GetCanvas();
  GrafPtr port = canvas->GetPort();
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  ASSERT_TRUE(h);
  bool clicked = false;
  for (int16_t i = 0; i < h->capacity && !clicked; ++i) {
    const ObjectRecord* at = ObjectRecordAt(list, i);
    if (!at || at->kind == kKindFreeSlot || at->chartId <= 0) continue;
    const LRect b = at->bounds;
    Point p{};
    LPtToPt(port, LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2}, &p, Point{0, 0});
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
    Pump();
    clicked = true;
  }
  ASSERT_TRUE(clicked);
  // What the document's own notifications show for the selection.
  ClearPanes();
  NotifyDocument(port, 4);
  NotifyDocument(port, 7 | 0x20);
  const QString name = Pane(ID_INDICATOR_CHARTTYPE), size = Pane(ID_INDICATOR_CHARTSIZE);
  ASSERT_FALSE(name.isEmpty());
  ASSERT_FALSE(size.isEmpty());
  ClearPanes();
  EXPECT_EQ(SendPortNotice(port, kPortNoticeObjectKind), 1);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), name);
  EXPECT_EQ(SendPortNotice(port, kPortNoticeSize), 1);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), size);
  // Codes the handler does not know come back untouched; the tracker's centre reaches no canvas.
  EXPECT_EQ(SendPortNotice(port, 3), 3);
  EXPECT_EQ(SendPortNotice(port, kPortNoticeTrackerCentre), 0);
  EXPECT_EQ(SendAllPortNotices(port), 1);
}

}  // namespace
