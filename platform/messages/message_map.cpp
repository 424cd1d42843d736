/*
 * Looks a message up in a chain of handler tables, most derived first, and wraps such a chain as a
 * window procedure.
 */
#include "platform/messages/message_map.h"

namespace pwmessages {

MessageMap& MessageMap::OnRange(UINT first, UINT last, Handler handler) {
  // An empty handler or a reversed range such as 5..3 is dropped silently, so Find never returns
  // an entry that can't be called.
  if (handler && first <= last) entries_.push_back(Entry{first, last, std::move(handler)});
  return *this;
}

const MessageMap::Entry* MessageMap::Find(UINT message) const {
  for (const MessageMap* map = this; map; map = map->base_)
    for (const Entry& e : map->entries_)
      if (message >= e.first && message <= e.last) return &e;
  return nullptr;
}

bool MessageMap::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result) const {
  // The entry lies inside a map's vector, so a handler must not add entries to that map while it
  // runs.
  const Entry* e = Find(message);
  if (!e) return false;
  const LRESULT r = e->handler(hwnd, message, wParam, lParam);
  if (result) *result = r;
  return true;
}

bool MessageMap::Handles(UINT message) const { return Find(message) != nullptr; }

WindowProc ProcFromMap(const MessageMap* map) {
  return [map](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    LRESULT result = 0;
    if (map && map->Dispatch(hwnd, message, wParam, lParam, &result)) return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
  };
}

}  // namespace pwmessages
