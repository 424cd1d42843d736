/*
 * Keeps one message record per thread and swaps its contents for the life of a scope; nested
 * scopes must end in reverse order.
 */
#include "platform/messages/current_message.h"

namespace pwmessages {

MSG& CurrentMessage() {
  thread_local MSG record{};
  return record;
}

CurrentMessageScope::CurrentMessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    : saved_(CurrentMessage()) {
  MSG& m = CurrentMessage();
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
}

CurrentMessageScope::~CurrentMessageScope() { CurrentMessage() = saved_; }

}  // namespace pwmessages
