// A new document's page window taking real Qt input: a double-click on a text object of the page
// selects that text for editing, as the canvas chooses the text under the pointer.
#include <gtest/gtest.h>

#include <vector>

#include <QTest>
#include <QWidget>

#include "core/pwmessages.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/app/live_page_fixture.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace pwframetest {
namespace {

std::vector<int16_t> gTextMessages;
ObjectProc gTextHandler = nullptr;
// The text layer's own handler still does the work; the test only notes the opening.
int16_t NotingTextHandler(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgOpenForEditing) gTextMessages.push_back(message);
  return gTextHandler ? gTextHandler(message, port, data) : BaseObjectProc(message, port, data);
}

class CanvasSelectionLiveTest : public LivePageTest {
 protected:
  void TearDown() override {
    if (gTextHandler) SetTextElementHandler(gTextHandler);
    gTextHandler = nullptr;
    LivePageTest::TearDown();
  }
  // A text object of the page, laid out by the text layer, in a box at (top, left) points.
  int16_t AddText(int32_t top, int32_t left) {
    const LRect box{top * 256, left * 256, (top + 20) * 256, (left + 100) * 256};
    const LRect rects[2] = {box, box};
    StyleRun style{};
    style.size = 12;
    style.shadowColorIndex = 1;
    Handle record = NewStyledText(Port(), rects, &style, nullptr);
    if (!record) return -1;
    SetStyledText(record, "Text", 4);
    Handle flat = FlattenStyledText(record);
    DisposeStyledText(record);
    if (!flat) return -1;
    const int16_t i = SetObjectKindAndProc(Port(), List(), kKindText, ObjectProcId(TextElementProc));
    ObjectRecord* r = ObjectRecordAt(List(), i);
    if (!r) return -1;
    r->bounds = r->geometry = box;
    r->data = pwbytes::ToSlot(flat);
    return i;
  }
};

TEST_F(CanvasSelectionLiveTest, ADoubleClickOnATextSelectsItForEditing) {
  ASSERT_TRUE(OpenNew());
  const int16_t text = AddText(100, 100);
  ASSERT_GE(text, 0);
  gTextHandler = SetTextElementHandler(NotingTextHandler);
  QWidget* widget = Wnd()->GetWidget();
  // Beside the text nothing is chosen.
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, AtPoints(300, 300));
  Settle();
  pwtest::PumpUntil([&] { return (gTextMessages.empty()) && !(ObjectRecordAt(List(), text)->flags & kObjSelected); });
  EXPECT_TRUE(gTextMessages.empty());
  EXPECT_FALSE(ObjectRecordAt(List(), text)->flags & kObjSelected);

  // A person's double-click: its first click selects the text, the second opens it.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, AtPoints(108, 106));
  Settle();
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), text)->flags & kObjSelected) && (gTextMessages.empty()); });
  ASSERT_TRUE(ObjectRecordAt(List(), text)->flags & kObjSelected);
  EXPECT_TRUE(gTextMessages.empty()) << "a click alone does not open the text";
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, AtPoints(108, 106));
  Settle();
  pwtest::PumpUntil([&] { return gTextMessages == std::vector<int16_t>{kObjMsgOpenForEditing}; });
  EXPECT_EQ(gTextMessages, std::vector<int16_t>{kObjMsgOpenForEditing});
  EXPECT_TRUE(ObjectRecordAt(List(), text)->flags & kObjSelected);
  const auto* s = reinterpret_cast<const SelectionRecord*>(*pwbytes::FromSlot<char*>(Record()->selectionRecord));
  EXPECT_EQ(s->oneSelected, 1);
  EXPECT_EQ(s->singleIndex, text);
}

}  // namespace
}  // namespace pwframetest
