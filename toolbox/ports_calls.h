#pragma once
// The media layer's port, offscreen world, picture and window calls, in the order their names
// are bound, one X(name, result, (parameter types)) each. Preprocessor lines only: the tests'
// stand-in media layers expand the list in C.
#define PWML_PORTS_CALLS(X) \
  X(CreatePortAssociation, GrafPtr, (void*, char*, int32_t)) \
  X(DestroyPortAssociation, void, (CGrafPtr)) \
  X(GetNativeWindowPort, GrafPtr, (void*)) \
  X(GetPort, void, (GrafPtr*)) \
  X(GetPortHBITMAP, void*, (GrafPtr)) \
  X(GetPortHDC, void*, (GrafPtr)) \
  X(GetPortHFONT, void*, (GrafPtr)) \
  X(GetPortNativeWindow, void*, (GrafPtr)) \
  X(MacSetPort, void, (GrafPtr)) \
  X(SetStdCProcs, void, (CQDProcs*)) \
  X(SetStdProcs, void, (QDProcs*)) \
  X(UpdatePort, OSErr, (GrafPtr)) \
  X(CloseCPort, void, (CGrafPtr)) \
  X(ClosePicture, void, ()) \
  X(ClosePort, void, (GrafPtr)) \
  X(CopyBits, void, (const BitMap*, const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle)) \
  X(CopyPixPat, void, (PixPatHandle, PixPatHandle)) \
  X(DisposeGWorld, void, (GWorldPtr)) \
  X(DisposePixPat, void, (PixPatHandle)) \
  X(DrawPicture, void, (Handle, const Rect*)) \
  X(GetGDevice, GDHandle, ()) \
  X(GetGWorld, void, (CGrafPtr*, GDHandle*)) \
  X(GetGWorldPixMap, PixMapHandle, (GWorldPtr)) \
  X(GetMainDevice, GDHandle, ()) \
  X(GetMaxDevice, GDHandle, (const Rect*)) \
  X(KillPicture, void, (Handle)) \
  X(LockPixels, Boolean, (PixMapHandle)) \
  X(NewPixPat, PixPatHandle, ()) \
  X(OpenCPicture, Handle, (const void*)) \
  X(OpenCPort, void, (CGrafPtr)) \
  X(OpenPicture, Handle, (const Rect*)) \
  X(OpenPort, void, (GrafPtr)) \
  X(PicComment, void, (int16_t, int16_t, Handle)) \
  X(PixPatChanged, void, (PixPatHandle)) \
  X(QTNewGWorld, QDErr, (GWorldPtr*, uint32_t, const Rect*, CTabHandle, GDHandle, GWorldFlags)) \
  X(NewGWorldFromHBITMAP, QDErr, (GWorldPtr*, CTabHandle, GDHandle, GWorldFlags, void*, void*)) \
  X(SetGDevice, void, (GDHandle)) \
  X(SetGWorld, void, (CGrafPtr, GDHandle)) \
  X(UpdateGWorld, GWorldFlags,                                                                \
    (GWorldPtr*, int16_t, const Rect*, CTabHandle, GDHandle, GWorldFlags))                       \
  X(SetPortBits, void, (const BitMap*)) \
  X(UnlockPixels, void, (PixMapHandle)) \
  X(BringToFront, void, (WindowPtr)) \
  X(FrontWindow, WindowPtr, ()) \
  X(LMGetWindowList, WindowPtr, ()) \
  X(MacCloseWindow, void, (WindowPtr)) \
  X(MacFindWindow, int16_t, (Point, WindowPtr*)) \
  X(MacMoveWindow, void, (WindowPtr, int16_t, int16_t, Boolean)) \
  X(MacShowWindow, void, (WindowPtr)) \
  X(NewWindow, WindowPtr,                                                                      \
    (void*, const Rect*, const unsigned char*, Boolean, int16_t, WindowPtr, Boolean, int32_t))   \
  X(ScrollRect, void, (const Rect*, int16_t, int16_t, RgnHandle)) \
  X(SizeWindow, void, (WindowPtr, int16_t, int16_t, Boolean))
