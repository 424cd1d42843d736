#pragma once
// The system's window-creation hook (the training hook's creation notice): told of every window
// before CreateNativeWindow makes it, it refuses one by answering false, and the creation then
// gives 0 as any failed creation does.
#include <functional>

#include "platform/messages/window.h"

namespace pwmessages {

using WindowCreationHook = std::function<bool(const WindowSpec&)>;
// Nil removes the hook; returns the one replaced.
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook);

}  // namespace pwmessages
