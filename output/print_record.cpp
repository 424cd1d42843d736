/*
 * Fills the default print record from the screen's resolutions and converts a document's page
 * setup from points to pixels. The printable rectangle is cut out of the paper rectangle, so both
 * turn together for landscape. The page setup functions use the vertical resolution for both axes,
 * while the print record keeps the two apart.
 */
#include "output/print_record.h"

#include "core/preferences.h"
#include "core/screen_dpi.h"
#include "platform/bytes.h"
#include "platform/win32/muldiv.h"

namespace {

// MulDiv rounds to the nearest pixel: 612 points at 96 dpi are 816, and 1 point is 1.
int16_t ToScreen(int value, int dpi) { return int16_t(MulDiv(value, dpi, 72)); }

}  // namespace

int16_t NewPrintRecord(Handle* out) {
  *out = pwml_NewHandleClear(kPrintRecordSize);
  // The fallback code keeps a failed allocation from being answered as 0 when no memory error is
  // reported.
  if (!*out) return pwml_MemError() ? pwml_MemError() : int16_t(-108);
  SetDefaultPrintRecord(*out);
  return 0;
}

void SetDefaultPrintRecord(Handle record) {
  // The writes below go to fixed offsets, so a record that is too short is left untouched.
  if (!record || !*record || pwml_GetHandleSize(record) < kPrintRecordSize) return;
  const int32_t dpiX = GetScreenDpiX(), dpiY = GetScreenDpiY();
  Rect page;
  // At 96 dpi on both axes the page is 768 wide and 996 high.
  pwml_MacSetRect(&page, 0, 0, int16_t(8 * dpiX), int16_t(10 * dpiY + 36));
  uint8_t* r = reinterpret_cast<uint8_t*>(*record);
  pwbytes::PutU16LE(r + kPrintVRes, uint16_t(dpiY));
  pwbytes::PutU16LE(r + kPrintHRes, uint16_t(dpiX));
  pwbytes::PutU16LE(r + kPrintPageRect, uint16_t(page.top));
  pwbytes::PutU16LE(r + kPrintPageRect + 2, uint16_t(page.left));
  pwbytes::PutU16LE(r + kPrintPageRect + 4, uint16_t(page.bottom));
  pwbytes::PutU16LE(r + kPrintPageRect + 6, uint16_t(page.right));
}

void GetPageSetupPaperRect(const PageSetupRecord* setup, Rect* out) {
  const int dpi = GetScreenDpiY();
  const int height = setup->landscape ? setup->pageWidth : setup->pageHeight;
  const int width = setup->landscape ? setup->pageHeight : setup->pageWidth;
  pwml_MacSetRect(out, 0, 0, ToScreen(width, dpi), ToScreen(height, dpi));
}

void GetPageSetupPrintableRect(const PageSetupRecord* setup, Rect* out) {
  GetPageSetupPaperRect(setup, out);
  const int dpi = GetScreenDpiY();
  const int height = setup->pageHeight, width = setup->pageWidth;
  if (!setup->landscape) {
    out->top = int16_t(out->top + ToScreen(setup->marginTop, dpi));
    out->left = int16_t(out->left + ToScreen(setup->marginLeft, dpi));
    // The right margin is a position, not a distance, so the strip beyond it is taken off: width
    // 612 and margin 576 give 37 points, or 49 pixels at 96 dpi.
    out->right = int16_t(out->right - ToScreen(width - setup->marginRight + 1, dpi));
    out->bottom = int16_t(out->bottom - ToScreen(height - setup->marginBottom + 1, dpi));
  } else {
    // On turned paper the portrait left margin lies at the top and the portrait top margin at the
    // left; the far edges swap in the same way.
    out->top = int16_t(out->top + ToScreen(setup->marginLeft, dpi));
    out->left = int16_t(out->left + ToScreen(setup->marginTop, dpi));
    out->right = int16_t(out->right - ToScreen(height - setup->marginBottom + 1, dpi));
    out->bottom = int16_t(out->bottom - ToScreen(width - setup->marginRight + 1, dpi));
  }
}

void GetPageSetupBandRect(const PageSetupRecord* setup, Rect* out) {
  const int dpi = GetScreenDpiY();
  pwml_MacSetRect(out, 0, 0, ToScreen(setup->bandExtra, dpi), ToScreen(setup->hfHeight, dpi));
}

void pwoutput::InstallPrintRecordMaker() { SetPrintRecordMaker(NewPrintRecord); }
