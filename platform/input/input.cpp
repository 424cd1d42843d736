/*
 * Routes polls of mouse and keyboard to the installed source, or to the Qt source when none is
 * installed. ReadInput is the counted path that the Win32-shaped calls use, while PeekCursorPos
 * goes round the counter. An installed source is held by plain pointer, so it must outlive its
 * installation.
 */
#include "platform/input/input.h"

#include "platform/input/qt_input.h"
#include "platform/win32/messages.h"

namespace pwinput {
namespace {

InputSource* gInstalled = nullptr;

bool ValidKey(int vk) { return vk > 0 && vk < 256; }

}  // namespace

void ScriptedInputSource::Press(int vk) {
  if (ValidKey(vk)) state_.keys.set(size_t(vk));
}

void ScriptedInputSource::Release(int vk) {
  if (ValidKey(vk)) state_.keys.reset(size_t(vk));
}

void ScriptedInputSource::Play(std::vector<Frame> frames) {
  frames_ = std::move(frames);
  next_ = 0;
  left_ = 0;
}

InputState ScriptedInputSource::Read() {
  ++reads_;
  // A frame is loaded when the one before has no reads left. With reads = 2 the first read loads
  // it and leaves 1, the second leaves 0, and the third loads the next frame. A frame with reads =
  // 0 is still returned once.
  if (left_ == 0 && next_ < frames_.size()) {
    const Frame& f = frames_[next_++];
    state_.cursor = f.cursor;
    state_.keys.reset();
    for (int vk : f.keys)
      if (ValidKey(vk)) state_.keys.set(size_t(vk));
    left_ = f.reads;
  }
  if (left_ > 0) --left_;
  return state_;
}

InputSource& CurrentSource() { return gInstalled ? *gInstalled : QtSource(); }
void InstallSource(InputSource* source) { gInstalled = source; }

namespace {
uint64_t gReads = 0;
}  // namespace

InputState ReadInput() {
  ++gReads;
  return CurrentSource().Read();
}

uint64_t ReadCount() { return gReads; }

bool IsDown(const InputState& s, int vk) {
  if (!ValidKey(vk)) return false;
  // A source may report the plain modifier code or only a sided one; the switch below lets either
  // answer for VK_SHIFT, VK_CONTROL and VK_MENU. It does not work the other way round.
  if (s.keys.test(size_t(vk))) return true;
  switch (vk) {
    case VK_SHIFT: return s.keys.test(VK_LSHIFT) || s.keys.test(VK_RSHIFT);
    case VK_CONTROL: return s.keys.test(VK_LCONTROL) || s.keys.test(VK_RCONTROL);
    case VK_MENU: return s.keys.test(VK_LMENU) || s.keys.test(VK_RMENU);
    default: return false;
  }
}

SHORT GetAsyncKeyState(int vk) { return IsDown(ReadInput(), vk) ? SHORT(0x8000) : SHORT(0); }

void GetKeyboardState(BYTE keys[256]) {
  // One read serves all 256 keys, so they belong to the same moment.
  const InputState s = ReadInput();
  for (int vk = 0; vk < 256; ++vk) keys[vk] = IsDown(s, vk) ? 0x80 : 0;
}

POINT GetCursorPos() { return ReadInput().cursor; }
POINT PeekCursorPos() { return CurrentSource().Peek().cursor; }

bool ButtonsSwapped() { return ReadInput().buttonsSwapped; }

bool PrimaryButtonDown() {
  const InputState s = ReadInput();
  return IsDown(s, s.buttonsSwapped ? VK_RBUTTON : VK_LBUTTON);
}

WPARAM MouseKeyFlags(const InputState& s) {
  const bool left = IsDown(s, VK_LBUTTON), right = IsDown(s, VK_RBUTTON);
  WPARAM flags = 0;
  // The state holds physical buttons, the flags logical ones: when swapped, the physical right
  // button gives MK_LBUTTON.
  if (s.buttonsSwapped ? right : left) flags |= MK_LBUTTON;
  if (s.buttonsSwapped ? left : right) flags |= MK_RBUTTON;
  if (IsDown(s, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (IsDown(s, VK_SHIFT)) flags |= MK_SHIFT;
  if (IsDown(s, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

}  // namespace pwinput
