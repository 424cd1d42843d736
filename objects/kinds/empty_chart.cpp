#include "objects/kinds/empty_chart.h"

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/kinds/box_shapes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"

using namespace pwgdiplus;

namespace {

EmptyChartServices gServices;

// Message 45: the frame and both diagonals in a one-pixel opaque black pen; the object's own
// attributes are not used.
int16_t DrawPlaceholder(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  if (InFeedback(r)) return CallProcIfValid(r->proc, kObjMsgXorOutline, port, r);
  // While a pass draws, its graphics is the one on the port's device context: a second painter
  // on the same pixels would draw nothing, so that one is taken and only outside a pass one is
  // made.
  Graphics* g = gCurrentGraphics;
  Graphics* own = nullptr;
  if (!g) {
    const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    if (!w || !w->currentDC) return 0;
    own = Graphics::FromHDC(HDC(w->currentDC));
    if (!own) return 0;
    g = own;
  }
  if (const Status s = g->GetLastStatus(); s != Ok) {
    delete own;
    return int16_t(s);
  }
  const GraphicsState state = g->Save();
  g->SetSmoothingMode(SmoothingModeAntiAlias);
  g->SetCompositingQuality(CompositingQualityHighQuality);
  RectF rf;
  GetObjectRectF(r, &rf);
  g->TranslateTransform(rf.X, rf.Y);
  {
    const Pen pen(Color(255, 0, 0, 0), 1.0f);
    g->DrawRectangle(&pen, 0, 0, rf.Width, rf.Height);
    g->DrawLine(&pen, 0, 0, rf.Width, rf.Height);
    g->DrawLine(&pen, rf.Width, 0, 0, rf.Height);
  }
  g->Restore(state);
  delete own;
  return 1;
}

// Message 48: the charts linked to this one lose their link (the chart layer keeps them while it
// moves objects between lists), then the default delete.
int16_t DeletePlaceholder(GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  if (port && e && e->list && gServices.unlinkCharts) {
    if (const ObjectRecord* r = ObjectRecordAt(e->list, e->index)) gServices.unlinkCharts(port, e->list, r->chartId);
  }
  return BaseObjectProc(kObjMsgDelete, port, data);
}

}  // namespace

EmptyChartServices SetEmptyChartServices(const EmptyChartServices& services) {
  const EmptyChartServices previous = gServices;
  gServices = services;
  return previous;
}

int16_t EmptyChartObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgFindHit:
    case kObjMsgHilite:
    case kObjMsgHitTest:
      return BaseObjectProc(message, port, data);
    case kObjMsgDraw:
      return DrawPlaceholder(port, static_cast<ObjectRecord*>(data));
    case kObjMsgDelete:
      return DeletePlaceholder(port, data);
    case kObjMsgYesNo:
    case kObjMsgPostScript:
      return 1;
    default:
      if (gServices.chartBase) return gServices.chartBase(message, port, data);
      return BaseObjectProc(message, port, data);
  }
}

int16_t RedrawFrontCanvasWindow() {
  CPWCanvas* canvas = GetCurrentCanvas();
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (!port || !IsValidPointer(port)) return 0;
  GrafPtr previousDrawing = SetCurrentCanvasPort(port);
  GrafPtr previousPort = nullptr;
  pwml_GetPort(&previousPort);
  pwml_MacSetPort(port);
  const WindowPtr front = pwml_FrontWindow();
  if (!front || front == port) CallWindowProc(port, kWindowMsgUpdate, nullptr);
  pwml_MacSetPort(previousPort);
  if (previousDrawing) SetCurrentCanvasPort(previousDrawing);
  // The update drew everything that was pending.
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)); w && w->pendingUpdateSet) {
    w->pendingUpdate = LRect{kUnsetLCoord - 1, kUnsetLCoord - 1, kUnsetLCoord - 1, kUnsetLCoord - 1};
    w->pendingUpdateSet = 0;
  }
  return 1;
}
