#pragma once
// A data manager without a document: its sheet lists are the real ones, new sheets are numbered
// from 1 and removing a core sheet always succeeds.
#include <cstdint>

#include "data/data_mgr.h"

namespace pwfake {

class FakeDataMgr : public PWDataMgr {
 public:
  explicit FakeDataMgr(PWDataMgrOwner* owner = nullptr) : PWDataMgr(owner) {}
  int16_t NewSheet() override { return ++lastSheetId; }
  int DeleteSheet(int16_t) override { return 1; }

  int16_t lastSheetId = 0;
};

}  // namespace pwfake
