#pragma once
// Letting waiting messages of the calling thread run, as a Toolbox yield or a modal loop needs.
namespace pwmessages {

// Delivers what is waiting for the calling thread now, without waiting for more; a quit request
// stays queued for the main loop.
void DispatchWaiting();

}  // namespace pwmessages
