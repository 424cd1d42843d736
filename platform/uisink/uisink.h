#pragma once
// Where the system's own user interface pieces go: message boxes, modal dialogs and sounds. The
// program shows them; tests install hooks that answer, so nothing blocks a headless run.
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/win32/dialogs.h"
#include "platform/win32/types.h"

namespace pwui {

struct MessageBoxRequest {
  HWND owner = 0;
  QString text;
  QString caption;  // null: the system's default title
  UINT type = MB_OK;
};

// The buttons of a message box type, in their order (IDOK, IDCANCEL, ...); MB_OK for an unknown
// type, as the system falls back.
std::vector<int> MessageBoxButtons(UINT type);
// The answer of the default button (MB_DEFBUTTONn; the first button when n is out of range).
int DefaultMessageBoxAnswer(UINT type);

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
// Installs the hook that answers message boxes and returns the one it replaces; an empty hook
// puts the real dialog back.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// Shows the message box (or asks the hook) and answers the button chosen (IDOK, IDYES, ...).
// A hook answer that is not one of the type's buttons becomes the default button's answer.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type);

// Modal dialogs: a hook may answer a dialog instead of running it.
struct ModalRequest {
  QString name;         // the dialog's class or resource name
  int resourceId = 0;   // the dialog template id, 0 when none
  void* dialog = nullptr;  // the dialog object, for hooks that fill in its fields
};
using ModalHook = std::function<std::optional<int>(const ModalRequest&)>;
ModalHook SetModalHook(ModalHook hook);  // returns the hook replaced
// The hook's answer, or none: then the caller runs the dialog itself.
std::optional<int> AnswerModal(const ModalRequest& request);

// Sounds: the beep and the wave data of the program's sound resources (RIFF "WAVE" bytes).
struct SoundRequest {
  UINT beepType = MB_OK;  // MessageBeep's type (MB_SIMPLEBEEP for the plain beep); unused for wave
  QByteArray wave;        // the wave bytes; empty for a beep
  bool onlyWhenIdle = false;  // not played at all while another sound plays
};
using SoundHook = std::function<bool(const SoundRequest&)>;
SoundHook SetSoundHook(SoundHook hook);  // returns the hook replaced
// The system's beep of a type (MB_OK, MB_ICONHAND, ..., MB_SIMPLEBEEP); without a hook the
// window system's beep.
bool MessageBeep(UINT type);
// Whether bytes are a RIFF "WAVE" file image (the header and its length checked).
bool IsWaveData(const QByteArray& bytes);
// Starts playing wave data from memory and returns at once. False when the bytes are not wave
// data; without a hook the sound goes to the machine's default output (wave_output.h), and a
// machine without one plays nothing and answers false.
bool PlayWaveData(const QByteArray& wave, bool onlyWhenIdle);

// A hook set for tests: records every request and answers as told (the default button of a
// message box, and cancel for a modal dialog, unless an answer is queued).
class RecordingSink {
 public:
  RecordingSink();   // installs itself for message boxes, modal dialogs and sounds
  ~RecordingSink();  // puts back the hooks it replaced
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  void QueueModalAnswer(std::optional<int> answer) { modalAnswers_.push_back(answer); }

  std::vector<MessageBoxRequest> boxes;
  std::vector<ModalRequest> modals;
  std::vector<SoundRequest> sounds;

 private:
  std::vector<int> answers_;
  std::vector<std::optional<int>> modalAnswers_;
  MessageBoxHook previousBox_;
  ModalHook previousModal_;
  SoundHook previousSound_;
};

}  // namespace pwui
