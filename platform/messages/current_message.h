#pragma once
// The thread's current-message record: the message a window procedure of the class library's kind
// is handling now. A procedure that serves several parties saves it on entry, writes its own
// message and puts it back on exit, so a nested send leaves the outer record as it was.
#include "platform/win32/messages.h"

namespace pwmessages {

// The calling thread's record; all zero until a procedure writes it.
MSG& CurrentMessage();

// Saves the record, writes a message into it (time and point kept), and restores it when it goes.
class CurrentMessageScope {
 public:
  CurrentMessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  ~CurrentMessageScope();
  CurrentMessageScope(const CurrentMessageScope&) = delete;
  CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

 private:
  MSG saved_;
};

}  // namespace pwmessages
