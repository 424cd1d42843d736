#pragma once
// The software update check until its own issue lands: a manual check is counted and finds
// nothing.
class CUpdateChecker {
 public:
  // automatic FALSE: the user asked. TRUE when a check ran.
  bool Check(bool automatic);
  static int ManualChecks();
};
