#pragma once
// An offscreen device context for flicker-free painting: drawing goes into a bitmap compatible
// with the target, which is copied to the target at the same place when the object goes. A
// printing target is drawn on directly. Either way the area starts in the target's background
// colour.
#include "platform/mfc/cdc.h"
#include "platform/win32/types.h"

class CMemDC : public CDC {
 public:
  // rect: the area in the target's logical units; null for the target's clip box.
  explicit CMemDC(CDC* target, const RECT* rect = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }
  const RECT& GetRect() const { return m_rect; }
  bool IsOffscreen() const { return m_bMemDC; }

 private:
  HBITMAP m_bitmap = 0;     // the offscreen bitmap
  HGDIOBJ m_oldBitmap = 0;  // the one selected before it
  RECT m_rect{};
  bool m_bMemDC = false;
  CDC* m_pDC = nullptr;
};
