#pragma once
// The cell format sample: a read-only rich edit control that shows how a data-sheet cell looks
// with a cell format (its text in the format's font, size, style and colour, placed by its
// alignments, over its fill colour and framed by its borders), and the conversions between a
// cell format and the rich edit character format that the grid and the preferences use too.
#include <QPointer>
#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"

class PWCellInfo;
class QObject;
class QWidget;

inline constexpr UINT kPWRichEditDefaultId = 9037;
// The background colour before one is set.
inline constexpr COLORREF kPWRichEditNoBackground = 0x2FFFFFF;

class PWRichEdit : public CWnd {
 public:
  DECLARE_DYNAMIC(PWRichEdit)
  PWRichEdit();
  ~PWRichEdit() override;
  PWRichEdit(const PWRichEdit&) = delete;
  PWRichEdit& operator=(const PWRichEdit&) = delete;

  // The control as a child of parent at rect (parent client coordinates), id 9037 for 0; then
  // the main window's colour set gives the palette on palette screens. FALSE when it cannot be
  // made.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The class the window was made with: "RichEdit20W", or "RICHEDIT" without the 2.0 control.
  const QString& GetClassName() const { return className_; }

  // The sample of a cell format (not owned; kept until the next sample).
  void ShowCellFormatSample(const PWCellInfo* cellFormat);
  // Stored palette-relative and given to the control.
  void SetBackgroundColor(COLORREF colour);
  COLORREF GetBackgroundColor() const { return background_; }
  const PWCellInfo* GetCellFormat() const { return cellFormat_; }
  // The paragraph format the last sample was laid out with.
  const PARAFORMAT2& GetSampleParaFormat() const { return sampleParaFormat_; }
  HPALETTE GetPalette() const { return palette_; }
  QWidget* GetWidget() const;

 private:
  friend class PWRichEditPainter;
  // The text, then the four borders 2 pixels in; nothing before a sample was shown.
  void Paint(QWidget* viewport);

  const PWCellInfo* cellFormat_ = nullptr;
  COLORREF background_ = kPWRichEditNoBackground;
  HPALETTE palette_ = 0;
  QString className_;
  PARAFORMAT2 sampleParaFormat_{};
  QPointer<QObject> painter_;  // goes with the viewport, or with this object
};

// The character format of a cell format (only the attributes it has, named in the mask).
void CharFormatFromCellInfo(HWND window, const PWCellInfo* cellFormat, CHARFORMAT2W* out);
// The cell format's style, size, face and colour from a character format; attributes left out
// of the mask are flagged as mixed in the style.
void CellInfoFromCharFormat(HWND window, const CHARFORMAT2W* format, PWCellInfo* cellFormat);
// Pixels of dc's vertical resolution as twips; style and face do not change it.
LONG FontHeightToTwips(HDC dc, int pixels, int32_t style, const char16_t* face);
// The format's height in pixels of dc; with internalLeading, the leading of the font it makes.
int FontHeightFromCharFormat(HDC dc, const CHARFORMAT2W* format, int* internalLeading);
