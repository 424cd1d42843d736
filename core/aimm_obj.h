#pragma once
// The input-method object of the locale service. There is no input method manager to bind here:
// input methods reach the text widgets through Qt, so the object stays empty and asks nothing.
#include <cstdint>

class AIMMObj {
 public:
  AIMMObj();
  virtual ~AIMMObj();
  AIMMObj(const AIMMObj&) = delete;
  AIMMObj& operator=(const AIMMObj&) = delete;

  // The window-message hook: does nothing.
  virtual int32_t WindowMessageHook();

  // Would let the input method work in every window of the window's class; answers 1.
  int32_t FilterClientWindows(uint32_t window, int32_t enable);

  bool HasInterface() const { return immApp_ != nullptr; }
  bool ComInitialised() const { return comInitialised_ != 0; }

 private:
  void* immApp_ = nullptr;
  int32_t comInitialised_ = 0;
};
