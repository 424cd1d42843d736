#pragma once
// The least forms of services the program's start installs, for the suites that measure against
// them. Each holds its least form for its lifetime and puts the program's own back.
#include "core/font_list.h"
#include "core/font_services.h"
#include "data/data_mgr.h"
#include "grid/kit_grid_info.h"
#include "grid/pw_mem.h"
#include "grid/win_data_bridge.h"
#include "text/fonts/font_manager.h"

namespace pwtest {

// No font manager: texts measure by the core's own estimate, the same on every machine.
class LeastFontManager {
 public:
  LeastFontManager() {
    SetFontManagerOps(FontManagerOps{});
    SetFontStyleKeyProvider(nullptr);
  }
  ~LeastFontManager() { InstallFontManager(); }
  LeastFontManager(const LeastFontManager&) = delete;
  LeastFontManager& operator=(const LeastFontManager&) = delete;
};

// No data bridge: a data manager has no Windows side.
class NoDataBridge {
 public:
  NoDataBridge() { InstallDataMgrBridgeProcs(PWDataMgrBridgeProcs{}); }
  ~NoDataBridge() { InstallWinDataBridge(); }
  NoDataBridge(const NoDataBridge&) = delete;
  NoDataBridge& operator=(const NoDataBridge&) = delete;
};

// A grid's memory source made by the test's own maker, or none for nil: the kit's cells then
// have no store behind them.
class GridMemorySource {
 public:
  explicit GridMemorySource(CUGGridInfo::MemorySourceMaker maker) { CUGGridInfo::SetMemorySourceMaker(maker); }
  ~GridMemorySource() { InstallPWMemSourceMaker(); }
  GridMemorySource(const GridMemorySource&) = delete;
  GridMemorySource& operator=(const GridMemorySource&) = delete;
};

}  // namespace pwtest
