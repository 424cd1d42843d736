#pragma once
// The class library's OLE exception: a failing status code, thrown by the item shell and reported
// by its callers.
#include <cstdint>

#include "platform/mfc/exceptions.h"

class COleException : public CException {
 public:
  explicit COleException(int32_t sc) : m_sc(sc) {}
  const char* what() const noexcept override { return "OLE exception"; }
  int32_t m_sc;
};

[[noreturn]] inline void AfxThrowOleException(int32_t sc) { throw COleException(sc); }
