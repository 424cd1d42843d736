#pragma once
// The pictograph dialog: how a picture fills one object (arrangement, anchor, fitting), a live
// sample drawn by the canvas, and a box to remove the pictograph. It edits the request's record
// and flags in place and applies them through the canvas on Apply or OK; Cancel keeps an Apply.
#include <cstdint>

#include <QImage>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvas;
struct CDRS;
struct ObjectAttributes;
class QObject;

inline constexpr UINT kPictoTemplate = 330;
inline constexpr int kPictoRemove = 1500;
inline constexpr int kPictoArrangement = 1503;
inline constexpr int kPictoAnchor = 1505;
inline constexpr int kPictoFitFrame = 1507;
inline constexpr int kPictoNoOverlap = 1509;
inline constexpr int kPictoHideLineFill = 1511;
inline constexpr int kPictoSampleGroup = 1513;
inline constexpr int kPictoOptionsGroup = 1672;
inline constexpr int kPictoApply = 12321;
inline constexpr int kPictoHelp = 549;

// Pictograph flags of the target.
inline constexpr int16_t kPictoTargetHasPictograph = 0x1;
inline constexpr int16_t kPictoTargetHidesLineFill = 0x2;

// Bytes of the pictograph record (the target's 32 attribute bytes) that the dialog edits.
inline constexpr int kPictoArrangementByte = 8;
inline constexpr int kPictoAnchorByte = 11;
inline constexpr int kPictoFlagsByte = 12;
inline constexpr uint8_t kPictoFitBit = 0x10;
inline constexpr uint8_t kPictoNoOverlapBit = 0x20;

// The block the canvas window opens the dialog with, in the order of its fields.
struct PictoRequest {
  CPWCanvas* canvas = nullptr;
  Handle target = nullptr;     // the drawing the target is filled with; passed on to the canvas
  int16_t chartRef = 0;        // not 0 for an element of a chart
  int16_t targetIndex = 0;
  int16_t keepFit = 0;         // 0: the fit-to-plot-frame bit is cleared at start
  int16_t canFitFrame = 0;     // not 0: box 1507 is offered
  int16_t* flags = nullptr;    // kPictoTarget* bits
  uint8_t* record = nullptr;   // the target's 32-byte pictograph record
  int16_t mode = 0;            // the core's dialog mode: 0 an object, else 1 + chart flag 4 + 2 past the first elements
};

// The canvas window's request mapped to the dialog's; flags is the window's own word.
PictoRequest PictoRequestFromCDRS(const CDRS& request, int16_t* flags);

// True when the last selected object is a plot symbol (kind 31); it then takes arrangement 51 and
// hides the target's line and fill.
bool TestPictoTarget(GrafPtr port, int16_t index, uint8_t* record, int16_t* flags);

class CPictoDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CPictoDialog)
  CPictoDialog(CWnd* parent, PictoRequest* request);
  ~CPictoDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void FillArrangementList(bool plotSymbol);
  void FillAnchorList();
  void OnRemovePicto();
  void OnApplyNow();
  void EnableApply(BOOL enable);
  // Paints the two frames and the sample onto the device context (client coordinates).
  void OnPaint(HDC dc);
  // The paint as an image of the client area, over the dialog's background.
  QImage PaintImage();

  CComboBox& Arrangements() { return m_arrangements; }
  CComboBox& Anchors() { return m_anchors; }
  const RECT& SampleRect() const { return m_rcSample; }
  const RECT& OptionsRect() const { return m_rcOptions; }
  GrafPtr Port() const { return m_port; }

 protected:
  void BuildWindow() override;

 private:
  void Changed();
  void OnDestroy();
  void SelectByData(CComboBox& list, uintptr_t data);
  uint8_t SelectedCode(CComboBox& list);

  CComboBox m_arrangements;
  CComboBox m_anchors;
  int m_bFitFrame = 0;
  int m_bHideLineFill = 0;
  int m_bNoOverlap = 0;
  int m_bRemove = 0;
  GrafPtr m_port = nullptr;
  PictoRequest* m_request;
  uint8_t m_saved[32] = {};
  RECT m_rcOptions{};
  RECT m_rcSample{};
  QObject* m_painter = nullptr;
};
