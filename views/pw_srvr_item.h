#pragma once
// The picture and size a document gives of itself as an embedded item: the part of its current
// page that its first view shows. No container embeds the program here, so the item is made over
// a document with no container, and it draws into whatever device context it is given (the
// clipboard may ask for it).
#include "platform/win32/types.h"

class CPWDoc;
class CPWView;

// The content picture of an item, the one kind it draws.
inline constexpr int kSrvrItemContent = 1;
// The extent of an item without a view, in HIMETRIC: 80 by 50 millimetres.
inline constexpr LONG kSrvrItemDefaultWidth = 8000;
inline constexpr LONG kSrvrItemDefaultHeight = 5000;
inline constexpr int kStrActivateHint = 3876;

class CPWSrvrItem {
 public:
  explicit CPWSrvrItem(CPWDoc* document) : document_(document) {}
  CPWDoc* GetDocument() const { return document_; }
  // The document's first view; null without one.
  CPWView* GetFirstView() const;

  // The content picture: the first view's client size in HIMETRIC, else 8000 x 5000; kept in
  // m_sizeExtent. Other kinds are not the item's: FALSE.
  BOOL OnGetExtent(int drawKind, SIZE& size);
  // The part of the page the first view shows, drawn into dc one canvas unit per target unit;
  // FALSE without a view. size gets the extent just computed.
  BOOL OnDraw(HDC dc, SIZE& size);
  // That part in canvas coordinates (from the scroll position, the canvas offset and the
  // canvas's top); FALSE without a view.
  BOOL GetVisibleRect(RECT* rect) const;

  SIZE m_sizeExtent{0, 0};

 private:
  CPWDoc* document_;
};
