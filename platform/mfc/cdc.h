#pragma once
// The class library's device-context object in its least shape: an output context, where drawing
// goes, and an attribute context, which answers measurements and queries. FromHandle answers the
// one temporary object of a context (both contexts that context) until DeleteTempMap.
#include "platform/win32/types.h"

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = 0;
  HDC m_hAttribDC = 0;

  // Null for context 0.
  static CDC* FromHandle(HDC dc);
  static void DeleteTempMap();

  HDC GetSafeHdc() const { return m_hDC; }
  bool Attach(HDC dc);
  HDC Detach();
  virtual void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
  virtual void SetOutputDC(HDC dc) { m_hDC = dc; }
  virtual void ReleaseAttribDC() { m_hAttribDC = 0; }
  virtual void ReleaseOutputDC() { m_hDC = 0; }
};
