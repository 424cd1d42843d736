// The page window's paste command (window command 23) in the program started as pw7 starts: with a
// frame rectangle selected the clipboard's image is pasted through the frame's own formats and
// lands on the page; with nothing that takes a picture on the clipboard nothing is made.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "core/window_records.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int16_t kWindowEditCommand = 19;
constexpr int16_t kCommandPaste = 23;
constexpr uint32_t kFrameRect = 0x20000;

class FramePasteLive : public pwtest::StartedProgramMenus {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  int Count(uint16_t kind) {
    int n = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kind) ++n;
    return n;
  }
  // A frame rectangle on the page, the only selected object.
  int16_t AddSelectedFrame() {
    DeselectAllObjects(Port(), List());
    const int16_t i = SetObjectKindAndProc(Port(), List(), int16_t(kKindRect), ObjectProcId(RectObjectProc));
    if (i < 0) return i;
    ObjectRecord* r = ObjectRecordAt(List(), i);
    r->bounds = r->geometry = LRect{400 * 256, 300 * 256, 500 * 256, 450 * 256};
    r->flags |= kObjSelected | kFrameRect;
    UpdateSelectionInfo(Port());
    return i;
  }
  int32_t PasteCommand() {
    int16_t command = kCommandPaste;
    const int32_t answer = CallWindowProc(Port(), kWindowEditCommand, &command);
    Settle();
    return answer;
  }
};

TEST_F(FramePasteLive, AnImageOnTheClipboardIsPastedWhenAFrameIsSelected) {
  ASSERT_TRUE(StartWithSample());
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  ASSERT_TRUE(pwtest::WaitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
  ASSERT_GE(AddSelectedFrame(), 0);
  const int images = Count(kKindImage);
  PasteCommand();
  EXPECT_EQ(Count(kKindImage), images + 1) << "the clipboard's image is on the page";
}

TEST_F(FramePasteLive, TextOnTheClipboardIsNoPictureForTheFrame) {
  ASSERT_TRUE(StartWithSample());
  QGuiApplication::clipboard()->setText(QStringLiteral("only words"));
  ASSERT_TRUE(pwtest::WaitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasText(); }));
  ASSERT_GE(AddSelectedFrame(), 0);
  const int images = Count(kKindImage), texts = Count(kKindText);
  PasteCommand();
  EXPECT_EQ(Count(kKindImage), images);
  EXPECT_EQ(Count(kKindText), texts) << "a frame takes pictures only";
}

}  // namespace
