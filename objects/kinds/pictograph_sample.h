#pragma once
// The live sample of the pictograph dialog: its paint handler's frames and the sample that the
// canvas on which the dialog was opened draws with the attributes as the controls have edited
// them. The dialog class keeps the fields; its paint handler hands them here.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvas;
struct ObjectAttributes;

// What the sample reads of the request with which the canvas opened the dialog.
struct PictoSampleRequest {
  CPWCanvas* canvas = nullptr;
  Handle pictograph = nullptr;               // none while there is no pictograph yet
  ObjectAttributes* attributes = nullptr;    // edited in place by the controls
};

// What the paint handler reads of the dialog (client coordinates).
struct PictoDialogPaint {
  RECT optionsRect{};
  RECT sampleRect{};
  const char16_t* sampleCaption = u"";  // the sample group box's window text
  HFONT font = 0;                       // the sample group box's font
  int32_t removePictograph = 0;
  const PictoSampleRequest* request = nullptr;
};

// The inner sample rectangle (inset 2, 12, 2, 2) of the sample rectangle.
RECT PictoSampleInnerRect(const RECT& sample);
// Builds the temporary sample record and asks the canvas to draw it; the canvas's answer (0
// when it drew nothing).
int16_t DrawPictoDialogSample(HDC dc, const RECT& sampleRect, const PictoSampleRequest& request);
// Steps 2 to 4 of the paint: the options frame without a caption, the sample (or the button
// face when the pictograph is to be removed), then the sample frame with its caption over it.
void PaintPictoDialog(HDC dc, const PictoDialogPaint& paint);
