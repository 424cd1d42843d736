#pragma once
// A PDF of two pages made with libharu: page 1 is 200 x 100 points, red on its left half and
// white on its right; page 2 is 300 x 300 points, all blue.
#include <hpdf.h>

#include <QByteArray>

namespace pwtest {

inline QByteArray TwoPagePdf() {
  HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
  if (!pdf) return QByteArray();
  HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
  HPDF_Page first = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(first, 200);
  HPDF_Page_SetHeight(first, 100);
  HPDF_Page_SetRGBFill(first, 1, 0, 0);
  HPDF_Page_Rectangle(first, 0, 0, 100, 100);
  HPDF_Page_Fill(first);
  HPDF_Page second = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(second, 300);
  HPDF_Page_SetHeight(second, 300);
  HPDF_Page_SetRGBFill(second, 0, 0, 1);
  HPDF_Page_Rectangle(second, 0, 0, 300, 300);
  HPDF_Page_Fill(second);
  QByteArray bytes;
  if (HPDF_SaveToStream(pdf) == HPDF_OK) {
    HPDF_ResetStream(pdf);
    bytes.resize(qsizetype(HPDF_GetStreamSize(pdf)));
    HPDF_UINT32 size = HPDF_UINT32(bytes.size());
    if (HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size) != HPDF_OK &&
        size != HPDF_UINT32(bytes.size()))
      bytes.clear();
    bytes.resize(qsizetype(size));
  }
  HPDF_Free(pdf);
  return bytes;
}

}  // namespace pwtest
