// libFuzzer over the metafile readers: every input is tried as an enhanced metafile and as a
// Windows metafile (with or without its placeable header). What reads is played onto a small
// canvas, enumerated, converted to the other kind, and the conversion read back and played.
// A Windows metafile is also taken apart into drawing objects, as it stands and behind a
// placeable header of its own. A crash, a sanitizer report, a conversion that does not read back,
// a status outside the converter's own, or a handle left allocated is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/metafile_objects.h"
#include "draw/patterns.h"
#include "objects/object_list.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwmetafile;

constexpr int kWidth = 16, kHeight = 12;
constexpr Rect kWorld{0, 0, 12, 16};
GrafPtr gWorldPort = nullptr;

void PlayEnh(HDC dc, HENHMETAFILE emf) {
  const RECT whole{0, 0, kWidth, kHeight};
  PlayEnhMetaFile(dc, emf, &whole);
  // Into a part of the canvas, mirrored: the player's mapping with a negative scale.
  const RECT mirrored{kWidth - 1, kHeight - 1, 2, 3};
  PlayEnhMetaFile(dc, emf, &mirrored);
}

void PlayMeta(HDC dc, HMETAFILE mf, const PlaceableHeader* placeable) {
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  if (placeable && placeable->right != placeable->left && placeable->bottom != placeable->top) {
    SetWindowOrgEx(dc, placeable->left, placeable->top, nullptr);
    SetWindowExtEx(dc, placeable->right - placeable->left, placeable->bottom - placeable->top,
                   nullptr);
  }
  SetViewportExtEx(dc, kWidth, kHeight, nullptr);
  PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
}

void TryEnhanced(HDC dc, const uint8_t* data, size_t size) {
  const HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
  if (!emf) return;
  PlayEnh(dc, emf);
  size_t records = 0;
  EnumEnhRecords(emf, [&](const EmfRecord&) { return ++records < 100000; });
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  const UINT n = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, dc);
  if (n) {
    std::vector<BYTE> wmf(n);
    PW_FUZZ_CHECK(GetWinMetaFileBits(emf, n, wmf.data(), MM_ANISOTROPIC, dc) == n, "wmf-conversion-size-differs");
    const HMETAFILE mf = SetMetaFileBitsEx(n, wmf.data());
    PW_FUZZ_CHECK(mf, "wmf-conversion-unreadable");
    PlayMeta(dc, mf, nullptr);
    DeleteMetaFile(mf);
  }
  DeleteEnhMetaFile(emf);
}

void TryWindows(HDC dc, const uint8_t* data, size_t size) {
  PlaceableHeader placeable;
  const bool hasPlaceable = ReadPlaceableHeader(data, size, &placeable);
  const size_t skip = hasPlaceable ? kPlaceableBytes : 0;
  std::vector<WmfRecord> records;
  if (ReadPlaceableWmf(data, size, &records) != MetafileStatus::Ok) return;
  const HMETAFILE mf = SetMetaFileBitsEx(UINT(size - skip), data + skip);
  PW_FUZZ_CHECK(mf, "wmf-entries-disagree");
  PlayMeta(dc, mf, hasPlaceable ? &placeable : nullptr);
  size_t count = 0;
  EnumMetaRecords(mf, [&](const WmfRecord&) { return ++count < 100000; });
  const UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<BYTE> bytes(n);
  GetMetaFileBitsEx(mf, n, bytes.data());
  // The placeable header's frame as a metafile picture record (map mode, extents in 0.01 mm).
  uint8_t pict[16] = {};
  const uint8_t* pictArg = nullptr;
  if (hasPlaceable && placeable.unitsPerInch) {
    const int32_t cx = (placeable.right - placeable.left) * 2540 / placeable.unitsPerInch;
    const int32_t cy = (placeable.bottom - placeable.top) * 2540 / placeable.unitsPerInch;
    const int32_t fields[3] = {MM_ANISOTROPIC, cx, cy};
    std::memcpy(pict, fields, sizeof fields);
    pictArg = pict;
  }
  if (const HENHMETAFILE emf = SetWinMetaFileBits(n, bytes.data(), dc, pictArg)) {
    PlayEnh(dc, emf);
    // The conversion must read back as an enhanced metafile.
    const UINT m = GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> emfBytes(m);
    GetEnhMetaFileBits(emf, m, emfBytes.data());
    const HENHMETAFILE again = SetEnhMetaFileBits(m, emfBytes.data());
    PW_FUZZ_CHECK(again, "emf-conversion-unreadable");
    DeleteEnhMetaFile(again);
    DeleteEnhMetaFile(emf);
  }
  DeleteMetaFile(mf);
}

void ConvertToObjects(const uint8_t* data, size_t size) {
  Handle list = nullptr;
  if (NewObjectList(&list) != 1 || !list) return;
  const int16_t status = InterpretMetafileBytes(gWorldPort, data, size, list);
  if (status != 0 && status != kMetafileNoObject && status != kMetafileNoMemory && status != kMetafileNotConverted)
    pwfuzz::Finding("objects-status-unknown", "the object conversion answered %d", int(status));
  DisposeObjectList(list, gWorldPort);
}

// The input as it stands, and a metafile without the header behind one of its own.
void TryObjects(const uint8_t* data, size_t size) {
  ConvertToObjects(data, size);
  if (ReadPlaceableHeader(data, size, nullptr)) return;
  std::vector<uint8_t> placed = MakePlaceableHeader(0, 0, 1440, 960, 1440);
  placed.insert(placed.end(), data, data + size);
  ConvertToObjects(placed.data(), placed.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  // The world and the pattern table stay for the whole run, made before any input's books open.
  LoadPatternTable();
  GWorldPtr world = nullptr;
  PW_FUZZ_CHECK(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &kWorld, nullptr, nullptr, 0) == 0 && world,
                "harness-world");
  pwml_SetGWorld(world, nullptr);
  gWorldPort = reinterpret_cast<GrafPtr>(world);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first conversion may fill the font manager's caches; the one in the books must give back
  // all it took.
  TryObjects(data, size);
  pwfuzz::HandleBooks books;
  TryObjects(data, size);
  gditest::Canvas canvas(kWidth, kHeight);
  TryEnhanced(canvas.dc, data, size);
  TryWindows(canvas.dc, data, size);
  return 0;
}
