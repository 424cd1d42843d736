#include <gtest/gtest.h>

#include "platform/uisink/uisink.h"

namespace {

using namespace pwui;

TEST(MessageBoxes, ButtonsAndDefaultsOfEachType) {
  struct Case {
    UINT type;
    std::vector<int> buttons;
    int answer;
  } cases[] = {{MB_OK | MB_ICONWARNING, {IDOK}, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
               {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button
               {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
               {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
               {0x0E, {IDOK}, IDOK}};
  for (const Case& c : cases) {
    EXPECT_EQ(MessageBoxButtons(c.type), c.buttons) << c.type;
    EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
  }
}

TEST(MessageBoxes, ARecordingSinkAnswersAndRestoresTheHookBefore) {
  int outer = 0;
  SetMessageBoxHook([&](const MessageBoxRequest&) {
    ++outer;
    return IDNO;
  });
  {
    RecordingSink sink;
    sink.QueueAnswer(IDNO);
    sink.QueueAnswer(IDRETRY);  // not a button of the second box: its default button answers
    EXPECT_EQ(MessageBox(0x104, "テキスト", QString(), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(0, "b", "c", MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBox(0, "c", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(sink.boxes.size(), 3u);
    EXPECT_EQ(sink.boxes[0].owner, 0x104u);
    EXPECT_EQ(sink.boxes[0].text, QString("テキスト"));
    EXPECT_TRUE(sink.boxes[0].caption.isNull());
    EXPECT_EQ(sink.boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(outer, 0);
  }
  EXPECT_EQ(MessageBox(0, "d", "d", MB_YESNO), IDNO);
  EXPECT_EQ(outer, 1);
  SetMessageBoxHook([](const MessageBoxRequest& r) { return DefaultMessageBoxAnswer(r.type); });
}

TEST(ModalDialogs, TheHookAnswersOrLetsTheDialogRun) {
  RecordingSink sink;
  int dialog = 0;
  sink.QueueModalAnswer(IDOK);
  sink.QueueModalAnswer(std::nullopt);
  EXPECT_EQ(AnswerModal({"CAxisDialog", 310, &dialog}), IDOK);
  EXPECT_EQ(AnswerModal({"COther", 0, nullptr}), std::nullopt);
  EXPECT_EQ(AnswerModal({"CThird", 0, nullptr}), IDCANCEL);
  ASSERT_EQ(sink.modals.size(), 3u);
  EXPECT_EQ(sink.modals[0].resourceId, 310);
  EXPECT_EQ(sink.modals[0].dialog, &dialog);
}

TEST(Sounds, BeepsAndSoundResourcesReachTheHook) {
  RecordingSink sink;
  EXPECT_TRUE(MessageBeep(MB_SIMPLEBEEP));
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  EXPECT_TRUE(PlaySoundResource("DROP"));
  EXPECT_FALSE(PlaySoundResource(QString()));
  ASSERT_EQ(sink.sounds.size(), 3u);
  EXPECT_EQ(sink.sounds[0].beepType, MB_SIMPLEBEEP);
  EXPECT_EQ(sink.sounds[1].beepType, MB_ICONHAND);
  EXPECT_EQ(sink.sounds[2].resource, QString("DROP"));
}

}  // namespace
