// 挿入 › テキスト in the program started as pw7 starts: a new text object appears on the page
// 60 by 40 pixels into its visible part, selected, as the text tool's click makes one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"

namespace {

class InsertTextLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // The indices of the text objects of the page.
  std::vector<int16_t> TextObjects() {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) out.push_back(i);
    return out;
  }
};

TEST_F(InsertTextLive, TheInsertTextCommandPutsASelectedTextObjectIntoTheVisiblePage) {
  ASSERT_TRUE(StartWithSample());
  const std::vector<int16_t> before = TextObjects();
  const POINT at = view_->InsertTextPoint();
  ASSERT_TRUE(Choose(QStringLiteral("挿入"), 32953));
  const std::vector<int16_t> after = TextObjects();
  ASSERT_EQ(after.size(), before.size() + 1);
  int16_t made = -1;
  for (int16_t i : after)
    if (std::find(before.begin(), before.end(), i) == before.end()) made = i;
  ASSERT_GE(made, 0);
  const ObjectRecord r = *ObjectRecordAt(List(), made);
  EXPECT_TRUE(r.flags & kObjSelected);
  // Its top-left corner is the window point, in page units (snapped to the grid at most a little).
  CPWCanvas* canvas = Wnd()->GetCanvas();
  LPoint corner{};
  PtToLPt(canvas->GetPort(), Point{int16_t(at.y), int16_t(at.x)}, &corner);
  EXPECT_NEAR(double(r.bounds.left), double(corner.h), 10.0 * 256);
  EXPECT_NEAR(double(r.bounds.top), double(corner.v), 10.0 * 256);
  if (const QString shot = qEnvironmentVariable("PW_INSERT_TEXT_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 30; ++i) QTest::qWait(10);  // only a picture for a person follows
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
