#pragma once
// Message maps: a class's table from message codes to its handlers, chained to the map of the
// class it derives from, as the class library's maps are. A window procedure made from a map
// runs the first handler found for the code, searching the map and then its bases, and falls back
// to DefWindowProc.
#include <functional>
#include <vector>

#include "platform/messages/window.h"

namespace pwmessages {

class MessageMap {
 public:
  using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

  explicit MessageMap(const MessageMap* base = nullptr) : base_(base) {}

  // One code, or every code of first..last. A later entry for a code already in this map is not
  // reached: the first entry of the most derived map wins.
  MessageMap& On(UINT code, Handler handler) { return OnRange(code, code, std::move(handler)); }
  MessageMap& OnRange(UINT first, UINT last, Handler handler);

  // Runs the handler of the code; false when neither this map nor a base has one.
  bool Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
  bool Handles(UINT message) const;
  const MessageMap* Base() const { return base_; }

 private:
  struct Entry {
    UINT first, last;
    Handler handler;
  };
  const Entry* Find(UINT message) const;
  const MessageMap* base_;
  std::vector<Entry> entries_;
};

// A window procedure over a map the caller keeps alive.
WindowProc ProcFromMap(const MessageMap* map);

}  // namespace pwmessages
