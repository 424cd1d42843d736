#pragma once
// Letting waiting messages of the calling thread run, as a Toolbox yield or a modal loop needs.
#include <functional>

namespace pwmessages {

// Lets Qt deliver what waits (window-system input, Qt timers), then dispatches the thread's
// waiting messages until its queue is empty or a quit request is next; the quit request stays
// queued for the main loop. Returns without waiting for more.
void DispatchWaiting();

// Lets Qt deliver waiting events while posted window messages stay queued: input events become
// queued messages and key and button states, nothing is dispatched to window procedures.
// Tracking loops poll this way (the input source calls it).
void RunEventsWithoutDispatch();

// As RunEventsWithoutDispatch, but first waits until Qt has an event or maxMs have passed; a
// modal loop that takes the queue itself sleeps here between its messages.
void WaitEventsWithoutDispatch(int maxMs);

// Whether the calling thread is inside RunEventsWithoutDispatch or WaitEventsWithoutDispatch.
bool DispatchHeld();

// Runs work now unless the calling thread's dispatch is held; else once the hold ends, from the
// event loop rather than from inside the poll that held it. A key that Qt turns into a command
// while a handler polls the keyboard thus runs after that handler, as the key's own message would.
void RunWhenDispatching(std::function<void()> work);

// A modal loop of its own (a pop-up's event loop) dispatches as the main loop does, even when it
// was entered from inside a poll that holds the dispatch; the hold comes back when it ends.
class OwnLoopScope {
 public:
  OwnLoopScope();
  ~OwnLoopScope();
  OwnLoopScope(const OwnLoopScope&) = delete;
  OwnLoopScope& operator=(const OwnLoopScope&) = delete;

 private:
  int held_ = 0;
};

}  // namespace pwmessages
