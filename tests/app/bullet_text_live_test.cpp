// A bullet text on a page of a document opened from a file, in the program as it starts: each
// paragraph shows its level's bullet in the document's symbol font beside its text, at the
// level's indent, and a click on the text selects it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "core/font_list.h"
#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "tests/app/live_page_fixture.h"
#include "tests/text/bullet_fixture.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "tests/support/mouse_drag.h"

namespace pwframetest {
namespace {

class BulletTextLiveTest : public LivePageTest {
 protected:
  // A bullet text of three paragraphs at levels 0, 1 and 2 in the box, as a document holds one.
  int16_t AddBulletText(const LRect& box) {
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = 14;
    const int16_t index =
        bullettest::PlaceBulletText(Port(), List(), box, run, "First point\rSecond point\rThird point", {0, 1, 2});
    if (index < 0) return -1;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    return index;
  }
  // Pixels of the window within the page rectangle that are not about white.
  int Ink(const QImage& shot, const LRect& area) {
    const QPoint a = At(LPoint{area.top, area.left}), b = At(LPoint{area.bottom, area.right});
    int ink = 0;
    for (int y = a.y(); y < b.y(); ++y)
      for (int x = a.x(); x < b.x(); ++x)
        if (qGray(shot.pixel(x, y)) < 200) ++ink;
    return ink;
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
};

TEST_F(BulletTextLiveTest, EachParagraphShowsItsLevelsBulletAtItsIndent) {
  pwtest::SampleOptions options;
  options.lineChart = false;
  options.pieChart = false;
  ASSERT_TRUE(OpenSample(options));
  ASSERT_GT(GetSymbolFontNumber(), 0) << "the program's start finds its symbol font";
  const LRect box{250 * 256, 330 * 256, 370 * 256, 530 * 256};  // beside the sample's chart
  const int16_t index = AddBulletText(box);
  ASSERT_GE(index, 0);
  Settle();
  const QImage shot = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  SaveShot("bullets-levels.png");
  // The lines' places, as the text lays them out.
  Handle record = UnflattenStyledText(Port(), pwbytes::FromSlot<char*>(ObjectRecordAt(List(), index)->data));
  ASSERT_NE(record, nullptr);
  const ParagraphLevels levels = bullettest::LevelsOf(record);
  const auto* lines = reinterpret_cast<const StyledLine*>(*SlotHandle(RecordOf(record)->lines));
  ASSERT_EQ(RecordOf(record)->lineCount, 3);
  int32_t top = box.top;
  for (int level = 0; level < 3; ++level) {
    const int32_t bottom = top + lines[level].height;
    const LevelFormat& f = levels.levels[level];
    // The bullet stands between the level's bullet indent and its text; nothing is left of it.
    const LRect bullet{top, box.left + f.bulletIndent, bottom, box.left + f.textIndent - 256};
    const LRect before{top, box.left, bottom, box.left + f.bulletIndent - 256};
    EXPECT_GT(Ink(shot, bullet), 4) << "level " << level;
    EXPECT_EQ(Ink(shot, before), 0) << "level " << level;
    const LRect text{top, box.left + f.textIndent, bottom, box.left + f.textIndent + 40 * 256};
    EXPECT_GT(Ink(shot, text), 8) << "level " << level << ": its text";
    top = bottom;
  }
  DisposeStyledText(record);

  // A click on the text with the arrow selects the bullet text.
  QWidget* widget = Wnd()->GetWidget();
  const QPoint on = At(LPoint{box.top + 6 * 256, box.left + levels.levels[0].textIndent + 10 * 256});
  pwtest::ClickWithTimedRelease(widget, on);
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected); });
  EXPECT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  SaveShot("bullets-selected.png");
}

}  // namespace
}  // namespace pwframetest
