#pragma once
// The class library's exceptions that the core start-up tells apart: running out of memory and
// the user exception, which ends an operation after its message was shown.
#include <exception>

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "class library exception"; }
};

class CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "memory exception"; }
};

class CUserException : public CException {
 public:
  const char* what() const noexcept override { return "user exception"; }
};

class CInvalidArgException : public CException {
 public:
  const char* what() const noexcept override { return "invalid argument exception"; }
};

// A window or bar that could not be made.
class CResourceException : public CException {
 public:
  const char* what() const noexcept override { return "resource exception"; }
};

[[noreturn]] inline void AfxThrowMemoryException() { throw CMemoryException(); }
[[noreturn]] inline void AfxThrowUserException() { throw CUserException(); }
[[noreturn]] inline void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
[[noreturn]] inline void AfxThrowResourceException() { throw CResourceException(); }
