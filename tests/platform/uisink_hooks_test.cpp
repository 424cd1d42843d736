/*
 * Checks the hooks that stand in for message boxes, modal dialogs and sounds, together with the
 * functions that consult them. A RecordingSink on the stack installs itself, hands out queued
 * answers in order, falls back to a default once the queue is empty and keeps the requests in
 * lists; leaving its scope brings back the earlier message box hook. The sound tests feed it wave
 * bytes built by hand, and the last one takes the hook away to reach the default output.
 */
#include <gtest/gtest.h>

#include "platform/uisink/uisink.h"
#include "platform/uisink/wave_output.h"

namespace {

using namespace pwui;

TEST(MessageBoxes, ButtonsAndDefaultsOfEachType) {
  // The type's low bits choose the buttons and the MB_DEFBUTTON bits the default; a default beyond
  // the last button falls back to the first. 0x0E is no known button set and gets OK alone.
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
  // The hook set above holds a reference to the local outer, so it must be replaced before the
  // test returns.
  SetMessageBoxHook([](const MessageBoxRequest& r) { return DefaultMessageBoxAnswer(r.type); });
}

TEST(ModalDialogs, TheHookAnswersOrLetsTheDialogRun) {
  RecordingSink sink;
  int dialog = 0;
  sink.QueueModalAnswer(IDOK);
  // An empty answer means the dialog runs itself; the third call finds the queue used up and gets
  // IDCANCEL.
  sink.QueueModalAnswer(std::nullopt);
  EXPECT_EQ(AnswerModal({"CAxisDialog", 310, &dialog}), IDOK);
  EXPECT_EQ(AnswerModal({"COther", 0, nullptr}), std::nullopt);
  EXPECT_EQ(AnswerModal({"CThird", 0, nullptr}), IDCANCEL);
  ASSERT_EQ(sink.modals.size(), 3u);
  EXPECT_EQ(sink.modals[0].resourceId, 310);
  EXPECT_EQ(sink.modals[0].dialog, &dialog);
}

QByteArray Wave(uint32_t riffSize, int total) {
  QByteArray b("RIFF");
  for (int i = 0; i < 4; ++i) b.append(char((riffSize >> (8 * i)) & 0xFF));
  b.append("WAVEfmt ");
  b.resize(total, '\0');
  return b;
}

TEST(Sounds, WaveDataIsChecked) {
  // The RIFF size leaves out the first 8 bytes: 36 + 8 fills the 44 exactly, 40 + 8 = 48 runs past
  // them, and 2 does not even cover the "WAVE" tag.
  struct Case {
    QByteArray bytes;
    bool wave;
  } cases[] = {{Wave(36, 44), true},
               {Wave(40, 44), false},  // claims more than it holds
               {Wave(2, 44), false},
               {QByteArray("RIFF\x04\0\0\0AVI ", 12), false},
               {QByteArray("RIFF"), false},
               {QByteArray(), false}};
  for (const Case& c : cases) EXPECT_EQ(IsWaveData(c.bytes), c.wave) << c.bytes.toHex().constData();
}

TEST(Sounds, BeepsAndWaveDataReachTheHook) {
  RecordingSink sink;
  EXPECT_TRUE(MessageBeep(MB_SIMPLEBEEP));
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  const QByteArray wave = Wave(36, 44);
  EXPECT_TRUE(PlayWaveData(wave, true));
  EXPECT_FALSE(PlayWaveData(QByteArray("not a wave"), false));
  ASSERT_EQ(sink.sounds.size(), 3u);
  EXPECT_EQ(sink.sounds[0].beepType, MB_SIMPLEBEEP);
  EXPECT_EQ(sink.sounds[1].beepType, MB_ICONHAND);
  EXPECT_EQ(sink.sounds[2].wave, wave);
  EXPECT_TRUE(sink.sounds[2].onlyWhenIdle);
}

// A playable wave: 16-bit mono PCM, 10 ms of silence.
QByteArray PcmWave() {
  // 220 samples at 22050 Hz last just under 10 ms; at 2 bytes each they make 440 data bytes and a
  // RIFF size of 476.
  const int n = 220;
  QByteArray b("RIFF");
  auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&b](uint16_t v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
  u32(36 + 2 * n);
  b.append("WAVEfmt ");
  u32(16);
  u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
  b.append("data");
  u32(2 * n);
  b.append(QByteArray(2 * n, '\0'));
  return b;
}

TEST(Sounds, WithoutAHookAWaveGoesToTheDefaultOutputOrIsSilent) {
  SoundHook before = SetSoundHook(nullptr);
  EXPECT_FALSE(PlayWaveData(QByteArray("not a wave"), false));
  // Sounds loaded earlier in the process count too, so only the growth is compared.
  const int loaded = LoadedSoundCount();
  // A machine without an output (the test machines have none) plays nothing and says so
  // quietly; one with an output loads each distinct wave once.
  const bool output = HasSoundOutput();
  EXPECT_EQ(PlayWaveData(PcmWave(), false), output);
  EXPECT_EQ(PlayWaveData(PcmWave(), false), output);
  EXPECT_EQ(LoadedSoundCount(), loaded + (output ? 1 : 0));
  SetSoundHook(std::move(before));
}

}  // namespace
