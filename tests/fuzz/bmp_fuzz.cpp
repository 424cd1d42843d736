// libFuzzer over the BMP readers: every input is a BMP file's bytes, read as a DIB section by the
// drawing layer's reader and by the handle reader of the picture conversions, and (without its
// file header) as a packed DIB made into a pattern brush. What reads is drawn onto a small
// canvas. A crash, a sanitizer report, unbounded memory or time, or a handle left allocated is
// a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/picture_conversion.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/emf_format.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/platform/gdi_canvas.h"
#include "toolbox/dib.h"
#include "toolbox/pwml.h"

namespace {

constexpr int kWidth = 16, kHeight = 12;
constexpr size_t kFileHeaderBytes = 14;

void DrawSection(HDC dc, HBITMAP section) {
  const RECT whole{0, 0, kWidth, kHeight};
  PWML_DrawDIBSection(dc, section, &whole);
  // Mirrored into a part of the canvas.
  const RECT part{kWidth - 2, kHeight - 3, 1, 2};
  PWML_DrawDIBSection(dc, section, &part);
}

void FillWith(HDC dc, HBRUSH brush) {
  const RECT box{1, 1, kWidth - 1, kHeight - 1};
  FillRect(dc, &box, brush);
  const HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, 0, 0, kWidth, kHeight, PATINVERT);
  Ellipse(dc, 2, 2, kWidth - 2, kHeight - 2);
  SelectObject(dc, old);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  gditest::Canvas canvas(kWidth, kHeight);
  if (const HBITMAP section = pwgdi::CreateDIBSectionFromBMP(data, size)) {
    DrawSection(canvas.dc, section);
    if (const HBRUSH brush = CreatePatternBrush(section)) {
      FillWith(canvas.dc, brush);
      DeleteObject(brush);
    }
    DeleteObject(section);
  }
  if (size > 0) {
    Handle h = pwml_NewHandle(Size(size));
    if (h) {
      std::memcpy(*h, data, size);
      if (const HBITMAP section = BMPHandleToBitmap(h)) {
        DrawSection(canvas.dc, section);
        DeleteObject(section);
      }
      pwml_DisposeHandle(h);
    }
  }
  // The packed DIB behind the file header, as a pattern brush; the brush call trusts its
  // argument, as the system's does, so only a packed DIB that holds what it describes goes in.
  if (size > kFileHeaderBytes) {
    const uint8_t* dib = data + kFileHeaderBytes;
    const size_t dibSize = size - kFileHeaderBytes;
    for (const UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
      if (!pwmetafile::PackedDibFits(dib, dibSize, usage == DIB_PAL_COLORS)) continue;
      std::vector<uint8_t> aligned(dib, dib + dibSize);
      if (const HBRUSH brush = CreateDIBPatternBrushPt(aligned.data(), usage)) {
        FillWith(canvas.dc, brush);
        DeleteObject(brush);
      }
    }
  }
  return 0;
}
