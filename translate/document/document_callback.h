#pragma once
// The generalised functor through which a translation asks the document side for the data only
// it keeps (store true: fill the handle) or hands that data back (store false: read the handle).
// It binds a free function, any callable, or an object and one of its member functions; a
// default-made one holds no target and is skipped where it would be called.
#include <functional>
#include <utility>

#include "toolbox/mactypes.h"

namespace PWIO {

class DocumentCallback {
 public:
  DocumentCallback() = default;
  DocumentCallback(void (*function)(Handle, bool)) {
    if (function) target_ = function;
  }
  template <class Callable,
            class = std::enable_if_t<std::is_invocable_v<Callable&, Handle, bool> &&
                                     !std::is_same_v<std::decay_t<Callable>, DocumentCallback>>>
  DocumentCallback(Callable callable) : target_(std::move(callable)) {}
  // An object and a member function taking (Handle, bool); what the member returns is dropped.
  template <class Object, class Result, class Arg1, class Arg2>
  DocumentCallback(Object* object, Result (Object::*member)(Arg1, Arg2)) {
    if (object && member)
      target_ = [object, member](Handle h, bool store) { (object->*member)(h, store); };
  }

  void operator()(Handle handle, bool store) const {
    if (target_) target_(handle, store);
  }
  bool Empty() const { return !target_; }
  explicit operator bool() const { return bool(target_); }

 private:
  std::function<void(Handle, bool)> target_;
};

}  // namespace PWIO
