#pragma once
// Canvases over fake window ports: each attached canvas gets a port with a window record, a
// selection record and an empty object list, bound to a window that answers the canvas. The undo
// codes the canvas records and the rotation codes its objects get are collected.
#include <gtest/gtest.h>

#include <vector>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_undo.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/windowless_canvas.h"

namespace pwtest {

using pwbytes::FromSlot;
using pwbytes::ToSlot;
using pwfake::WindowlessCanvas;

inline std::vector<int16_t> gUndoCodes;
inline void RecordUndo(GrafPtr, int16_t code) {
  gUndoCodes.push_back(code);
}

inline std::vector<int16_t> gRotationCodes;
inline int16_t RotationRecordingProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgRotate) {
    gRotationCodes.push_back(static_cast<ElementData*>(data)->word);
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

// The window procedure of the fixture's pages: a drawing window that handles nothing itself, so
// that the selection treats the pages as drawing windows.
inline int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

class CanvasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCount_ = pwcore::ToolboxStartCount();
    // One reference stays taken, so the canvases never stop the Toolbox.
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    gUndoCodes.clear();
    gRotationCodes.clear();
    SetUndoPrepareWatcher(RecordUndo);
    savedProcs_ = GetStandardWindowProcs();
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = PageWindowProc;
    SetStandardWindowProcs(procs);
  }
  void TearDown() override {
    SetStandardWindowProcs(savedProcs_);
    SetUndoPrepareWatcher(nullptr);
    for (GrafPtr port : ports_) {
      // Both slots are cleared before the disposals, which may move the record.
      WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
      Handle list = FromSlot<char*>(w->objectList);
      Handle sel = FromSlot<char*>(w->selectionRecord);
      w->objectList = w->selectionRecord = 0;
      if (list) DisposeObjectList(list, nullptr);
      if (sel) pwml_DisposeHandle(sel);
    }
    for (Handle doc : docs_) pwml_DisposeHandle(doc);
    ResetCanvasState();
    ResetStandbyVars();
    pwcore::SetToolboxStartCount(savedCount_);
  }

  // Gives the canvas a live port: a window port with a window record, a selection record and an
  // empty object list, bound to a window that answers the canvas.
  GrafPtr Attach(WindowlessCanvas& canvas) {
    GrafPtr port = layer_.NewPort();
    const HWND window = layer_.NewWindow(&canvas);
    layer_.Bind(port, window);
    canvas.windowHandle = window;
    canvas.SetPort(port);
    port->portRect = Rect{0, 0, 300, 400};
    Handle list = nullptr;
    EXPECT_EQ(NewObjectList(&list), 1);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    // Taken after the allocations, which may move the record.
    WindowRecord* w = Record(port);
    w->zoomNumerator = w->zoomDenominator = 1;
    w->pagesDown = w->pagesAcross = 1;
    w->subViewRect = Rect{0, 0, 280, 380};
    w->contentRect = Rect{2, 2, 290, 390};
    w->objectList = ToSlot(list);
    w->selectionRecord = ToSlot(selection);
    w->windowProc = WindowProcId(PageWindowProc);
    ports_.push_back(port);
    return port;
  }
  Handle AttachDocument(GrafPtr port) {
    Handle doc = pwfake::NewFakeDocRecord(nullptr);
    docs_.push_back(doc);
    Record(port)->docRecord = ToSlot(doc);
    return doc;
  }
  static WindowRecord* Record(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }
  static Handle List(GrafPtr port) { return FromSlot<char*>(Record(port)->objectList); }
  // A selected object of the port's list answering the rotate message.
  static int16_t AddSelected(GrafPtr port, LRect bounds) {
    const int16_t i = SetObjectKindAndProc(port, List(port), kKindRect, ObjectProcId(RotationRecordingProc));
    ObjectRecord* r = ObjectRecordAt(List(port), i);
    r->flags |= kObjSelected;
    r->bounds = bounds;
    return i;
  }

  pwfake::FakePortLayer layer_;
  std::vector<GrafPtr> ports_;
  std::vector<Handle> docs_;
  int32_t savedCount_ = 0;
  StandardWindowProcs savedProcs_{};
};

}  // namespace pwtest
