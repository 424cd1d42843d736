#pragma once
// The media layer's Event Manager, OS utilities and Printing Manager, in the order their names
// are bound, one X(name, result, (parameter types)) each. Preprocessor lines only: the tests'
// stand-in media layers expand the list in C.
#define PWML_EVENTS_CALLS(X) \
  X(EventAvail, Boolean, (EventMask, EventRecord*)) \
  X(FlushEvents, void, (EventMask, EventMask)) \
  X(FlushVol, OSErr, (ConstStr255Param, int16_t)) \
  X(Gestalt, OSErr, (OSType, int32_t*)) \
  X(GetCaretTime, uint32_t, ()) \
  X(GetCTSeed, int32_t, ()) \
  X(GetDateTime, void, (uint32_t*)) \
  X(GetKeys, void, (uint8_t*)) \
  X(GetMouse, void, (Point*)) \
  X(LMGetTicks, uint32_t, ()) \
  X(MacGetCursor, CursHandle, (int16_t)) \
  X(MacSetCursor, void, (const Cursor*)) \
  X(MacShowCursor, void, ()) \
  X(Random, int16_t, ()) \
  X(StillDown, Boolean, ()) \
  X(SysBeep, void, (int16_t)) \
  X(TickCount, uint32_t, ()) \
  X(WaitNextEvent, Boolean, (EventMask, EventRecord*, uint32_t, Handle)) \
  X(PrClose, void, ()) \
  X(PrCloseDoc, void, (TPPrPort)) \
  X(PrClosePage, void, (TPPrPort)) \
  X(PrDlgMain, Boolean, (THPrint, void*)) \
  X(PrError, int16_t, ()) \
  X(PrGeneral, void, (Ptr)) \
  X(PrintDefault, void, (THPrint)) \
  X(PrJobDialog, Boolean, (THPrint)) \
  X(PrJobInit, TPPrDlg, (THPrint)) \
  X(PrOpen, void, ()) \
  X(PrOpenDoc, TPPrPort, (THPrint, TPPrPort, Ptr)) \
  X(PrOpenPage, void, (TPPrPort, const Rect*)) \
  X(PrPicFile, void, (THPrint, TPPrPort, Ptr, Ptr, TPrStatus*)) \
  X(PrSetError, void, (int16_t)) \
  X(PrStlDialog, Boolean, (THPrint)) \
  X(PrStlInit, TPPrDlg, (THPrint)) \
  X(PrValidate, Boolean, (THPrint))
