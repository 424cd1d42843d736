// The pictograph dialog in the running program: the core asks the drawing window for it on the
// sample's column chart, and it opens over that chart with its lists, frames and sample.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <optional>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/picto_dlg.h"

namespace {

class PictoDlgLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
  }
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  Handle List() {
    GrafPtr port = Canvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Clicks the first chart a little below its top middle; its chart id, 0 when none.
  int16_t ClickFirstChart() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || at->kind == kKindFreeSlot || at->chartId <= 0) continue;
      const ObjectRecord r = *at;
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(Canvas()->GetPort(), middle, &p, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Settle();
      return r.chartId;
    }
    return 0;
  }
};

TEST_F(PictoDlgLive, TheCoresRequestOpensTheDialogOverTheChart) {
  ASSERT_GT(ClickFirstChart(), 0);
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kPictoTemplate)) return IDCANCEL;
    auto* d = static_cast<CPictoDialog*>(r.dialog);
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
    EXPECT_EQ(d->GetWindowText(), QStringLiteral("絵柄"));
    EXPECT_GT(d->Arrangements().GetCount(), 0);
    EXPECT_EQ(d->Anchors().GetCount(), 9);
    EXPECT_NE(d->Port(), nullptr) << "the dialog's own port, sharing the canvas's record";
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
      d->GetSafeWidget()->window()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/picto_dialog.png");
    return IDCANCEL;
  };
  EXPECT_EQ(CopyPictographToDialog(Canvas()->GetPort()), 0) << "Cancel";
  modal_ = nullptr;
  EXPECT_TRUE(ran);
}

}  // namespace
