#pragma once
// What the core's start-up installs for documents read from files, set up for a test and put
// back after it: the canvases' window procedures, the read objects' procedures, the font map.
#include "document/restore_list_procs.h"
#include "document/stream_object_seam.h"
#include "objects/canvas_window.h"
#include "text/fonts/font_map.h"

namespace pwtest {

class ReadDocumentProcs {
 public:
  ReadDocumentProcs() : savedProcs_(GetStandardWindowProcs()) {
    InstallCanvasWindowProcs();
    previousRestore_ = SetRestorePageObjectProcs([](Handle list) { pwstream::RestorePageObjectProcs(list); });
    FontHolderMap* fonts = nullptr;
    GetFontMap(&fonts, true);
  }
  ~ReadDocumentProcs() {
    SetRestorePageObjectProcs(previousRestore_);
    SetStandardWindowProcs(savedProcs_);
  }
  ReadDocumentProcs(const ReadDocumentProcs&) = delete;
  ReadDocumentProcs& operator=(const ReadDocumentProcs&) = delete;

 private:
  StandardWindowProcs savedProcs_;
  RestoreObjectProcsProc previousRestore_ = nullptr;
};

}  // namespace pwtest
