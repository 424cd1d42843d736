#pragma once
// The one source of mouse and keyboard state that polling code reads: cursor position, the keys
// and mouse buttons held down, and whether the mouse buttons are swapped. The program reads it
// from Qt (letting events run while a tracking loop polls); tests install a scripted source, so
// tracking loops run headless.
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/win32/keys.h"
#include "platform/win32/types.h"

namespace pwinput {

struct InputState {
  POINT cursor{0, 0};     // screen coordinates
  std::bitset<256> keys;  // physical keys and buttons held, by virtual-key code
  bool buttonsSwapped = false;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // One poll of the whole state.
  virtual InputState Read() = 0;
  // The state as it stands, without counting as a poll or letting events run (message posting
  // reads the cursor this way).
  virtual InputState Peek() { return Read(); }
};

// A source that holds a state set by the test, or plays frames: each frame is the whole state for
// its number of reads; the last frame stays once the script is used up.
class ScriptedInputSource : public InputSource {
 public:
  struct Frame {
    POINT cursor{0, 0};
    std::vector<int> keys;  // virtual-key codes held in this frame
    uint32_t reads = 1;
  };

  InputState Read() override;
  InputState Peek() override { return state_; }

  void SetCursor(LONG x, LONG y) { state_.cursor = POINT{x, y}; }
  void Press(int vk);
  void Release(int vk);
  void ReleaseAll() { state_.keys.reset(); }
  void SetButtonsSwapped(bool swapped) { state_.buttonsSwapped = swapped; }
  // Replaces any script not yet played.
  void Play(std::vector<Frame> frames);
  bool ScriptDone() const { return next_ >= frames_.size() && left_ == 0; }
  uint32_t Reads() const { return reads_; }

 private:
  InputState state_;
  std::vector<Frame> frames_;
  size_t next_ = 0;
  uint32_t left_ = 0;  // reads left in the frame being played
  uint32_t reads_ = 0;
};

// The installed source; the Qt source unless a test installed another. The caller keeps ownership
// of an installed source; null puts the Qt source back.
InputSource& CurrentSource();
void InstallSource(InputSource* source);

// Polls on the installed source, in the shapes of the Win32 calls the layers above were written
// against. Each call is one read of the source.
InputState ReadInput();
// How many polls the program has made since it started: a caller that feeds input step by step
// (a scripted drag) waits for the program to have polled between its steps.
uint64_t ReadCount();
// 0x8000 while the key or button is down (VK_SHIFT, VK_CONTROL and VK_MENU count either side).
SHORT GetAsyncKeyState(int vk);
// 256 bytes, 0x80 for each key down.
void GetKeyboardState(BYTE keys[256]);
POINT GetCursorPos();
// The cursor without a poll (see InputSource::Peek).
POINT PeekCursorPos();
bool ButtonsSwapped();
// The button that clicks (the right one when the buttons are swapped).
bool PrimaryButtonDown();

// Whether a key is down in a state read before.
bool IsDown(const InputState& state, int vk);
// The MK_ flags of mouse messages for a state: logical buttons, Shift and Control.
WPARAM MouseKeyFlags(const InputState& state);

}  // namespace pwinput
