#include "objects/kinds/metafile_object.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

#include <vector>

#include "draw/clipboard_paste_procs.h"
#include "draw/metafile_bits.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/mapmodes.h"
#include "tests/objects/kinds/picture_fixture.h"
#include "tests/support/metafile_byte_builder.h"

namespace {

using pwtest::Px;

// A red square on white over a 100 x 100 picture: the left half red, the right half white.
void DrawHalfRed(HDC dc) {
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ old = SelectObject(dc, white);
  Rectangle(dc, 0, 0, 101, 101);
  SelectObject(dc, red);
  Rectangle(dc, 0, 0, 51, 101);
  SelectObject(dc, old);
  SelectObject(dc, pen);
  DeleteObject(white);
  DeleteObject(red);
}

Handle BytesHandle(const std::vector<uint8_t>& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

Handle EnhancedBits() {
  const RECT frame{0, 0, 2646, 2646};  // 100 pixels at 96 dpi, in 0.01 mm
  const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, &frame, nullptr);
  DrawHalfRed(dc);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return BytesHandle(bytes);
}

Handle WindowsBits() {
  const HDC dc = CreateMetaFileW(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 100, 100, nullptr);
  DrawHalfRed(dc);
  const HMETAFILE mf = CloseMetaFile(dc);
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, UINT(bytes.size()), bytes.data());
  DeleteMetaFile(mf);
  return BytesHandle(bytes);
}

class MetafileObjects : public pwtest::PictureFixture {
 protected:
  int16_t AddMetafile(uint16_t kind, LRect bounds, Handle bits, bool enhanced) {
    ObjectProc proc = nullptr;
    ProcFromCode(int16_t(kind), &proc);
    const int16_t i = Add(bounds, kind, proc, nullptr, 1);
    At(i)->data = pwbytes::ToSlot(bits);
    if (enhanced) At(i)->flags |= kObjEnhancedMetafile;
    return i;
  }
  bool Red(int x, int y) const {
    const QColor c = image_.pixelColor(x, y);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
  }
};

// A 200 x 100 pixel metafile becomes a 200 x 100 point object, 72 points in, not selected.
TEST_F(MetafileObjects, NewMetafileObjectIsThePixelsInPoints) {
  for (const bool enhanced : {false, true}) {
    Handle bits = pwml_NewHandleClear(8);
    const Rect pixels{10, 20, 110, 220};
    const int16_t made = NewMetafileObject(port_, bits, &pixels, enhanced);
    ASSERT_GT(made, 0);
    const ObjectRecord* r = At(int16_t(made - 1));
    const LRect want{72 * 256, 72 * 256, (72 + 100) * 256, (72 + 200) * 256};
    EXPECT_EQ(std::memcmp(&r->bounds, &want, sizeof want), 0) << enhanced;
    EXPECT_EQ(std::memcmp(&r->geometry, &want, sizeof want), 0) << enhanced;
    EXPECT_EQ(r->kind, kKindMetafile);
    EXPECT_EQ(ObjectProcById(r->proc), MetafileObjectProc);
    EXPECT_EQ(r->flags, enhanced ? kObjEnhancedMetafile : 0u);
    EXPECT_EQ(pwbytes::FromSlot<char*>(r->data), bits);
    EXPECT_EQ(r->attributes[0], 1);
    EXPECT_EQ(r->attributes[1], 1);
  }
  // A placeholder keeps its record and bounds.
  const int16_t holder = Add(Px(10, 20, 110, 220), 122, RectObjectProc);
  At(holder)->flags = 0;
  SetPlaceholderFillIndex(holder);
  const Rect pixels{0, 0, 5, 5};
  ASSERT_EQ(NewMetafileObject(port_, pwml_NewHandleClear(8), &pixels, true), holder + 1);
  EXPECT_EQ(At(holder)->kind, kKindMetafile);
  EXPECT_EQ(At(holder)->flags, kObjFromPlaceholder | kObjEnhancedMetafile);
  EXPECT_EQ(At(holder)->bounds.bottom, 110 * pwtest::kPx);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(At(holder))[kReferenceWordOffset], 102);
}

// Both forms play into the bounds; the obsolete kind 55 draws as a metafile; bits that make no
// metafile draw nothing and the draw is still done.
TEST_F(MetafileObjects, ThePicturePlaysIntoTheBounds) {
  const struct {
    const char* name;
    uint16_t kind;
    Handle (*bits)();
    bool enhanced;
    bool drawn;
  } cases[] = {
      {"enhanced", kKindMetafile, EnhancedBits, true, true},
      {"windows", kKindMetafile, WindowsBits, false, true},
      {"obsolete kind", 55, EnhancedBits, true, true},
      {"damaged", kKindMetafile, [] { return pwml_NewHandleClear(200); }, true, false},
  };
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = AddMetafile(c.kind, Px(50, 50, 150, 250), c.bits(), c.enhanced);
    EXPECT_EQ(Draw(i), 1) << c.name;
    EXPECT_EQ(Red(60, 100), c.drawn) << c.name;
    EXPECT_EQ(Red(140, 140), c.drawn) << c.name;
    EXPECT_TRUE(IsWhite(160, 100)) << c.name << ": the right half is white";
    EXPECT_TRUE(IsWhite(45, 100) && IsWhite(100, 45) && IsWhite(100, 155)) << c.name << ": nothing outside";
    DeleteObjectAt(port_, list_, i, 0);
  }
}

// Files of other programs that carry EMF+ records in comments: a dual one draws through its GDI
// records, one of EMF+ records alone draws nothing, and the draw is done either way.
TEST_F(MetafileObjects, PlusCommentsLeaveTheGdiRecordsToDraw) {
  // The identifier and one EMF+ record (a header) in the comment.
  const std::vector<uint8_t> plus{'E', 'M', 'F', '+', 0x01, 0x40, 0x01, 0x00, 0x1C, 0, 0, 0,
                                  0x10, 0, 0, 0, 0x02, 0x10, 0xC0, 0xDB, 1, 0, 0, 0, 0x60, 0, 0, 0,
                                  0x60, 0, 0, 0};
  for (const bool dual : {true, false}) {
    SCOPED_TRACE(dual ? "dual" : "EMF+ only");
    mftest::EmfBuilder b(100, 100);
    b.AddWithTail(pwmetafile::EMR_GDICOMMENT, {uint32_t(plus.size())}, plus);
    if (dual) {
      b.Add(pwmetafile::EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0});
      b.Add(pwmetafile::EMR_SELECTOBJECT, {1});
      b.Add(pwmetafile::EMR_SELECTOBJECT, {0x80000000u | NULL_PEN});
      b.Add(pwmetafile::EMR_RECTANGLE, {0, 0, 51, 101});
    }
    image_.fill(Qt::white);
    const int16_t i = AddMetafile(kKindMetafile, Px(50, 50, 150, 250), BytesHandle(b.Finish()), true);
    EXPECT_EQ(Draw(i), 1);
    EXPECT_EQ(Red(60, 100), dual);
    EXPECT_EQ(Red(140, 140), dual);
    EXPECT_TRUE(IsWhite(160, 100));
    DeleteObjectAt(port_, list_, i, 0);
  }
}

// A metafile object plays its bits as the system's metafile player does, through the GDI
// records: the EMF+ part of a dual file is passed over even where it draws something else (here
// a blue fill over the whole frame, where the GDI records fill the left half red).
TEST_F(MetafileObjects, ADualFileDrawsItsGdiPartNotItsPlusPart) {
  auto u16 = [](std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8)); };
  auto u32 = [&](std::vector<uint8_t>& v, uint32_t x) { u16(v, uint16_t(x)), u16(v, uint16_t(x >> 16)); };
  auto f32 = [&](std::vector<uint8_t>& v, float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, 4);
    u32(v, bits);
  };
  std::vector<uint8_t> plus{'E', 'M', 'F', '+'};
  // Header (dual), FillRects with an ARGB colour over the frame, end of file.
  u16(plus, 0x4001), u16(plus, 0x0001), u32(plus, 28), u32(plus, 16);
  u32(plus, 0xDBC01002), u32(plus, 1), u32(plus, 96), u32(plus, 96);
  u16(plus, 0x400A), u16(plus, 0x8000), u32(plus, 36), u32(plus, 24);
  u32(plus, 0xFF0000FF), u32(plus, 1);
  f32(plus, 0), f32(plus, 0), f32(plus, 100), f32(plus, 100);
  u16(plus, 0x4002), u16(plus, 0), u32(plus, 12), u32(plus, 0);
  mftest::EmfBuilder b(100, 100);
  b.AddWithTail(pwmetafile::EMR_GDICOMMENT, {uint32_t(plus.size())}, plus);
  b.Add(pwmetafile::EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0});
  b.Add(pwmetafile::EMR_SELECTOBJECT, {1});
  b.Add(pwmetafile::EMR_SELECTOBJECT, {0x80000000u | NULL_PEN});
  b.Add(pwmetafile::EMR_RECTANGLE, {0, 0, 51, 101});
  image_.fill(Qt::white);
  const int16_t i = AddMetafile(kKindMetafile, Px(50, 50, 150, 250), BytesHandle(b.Finish()), true);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_TRUE(Red(60, 100));
  EXPECT_TRUE(Red(140, 140));
  for (const QPoint at : {QPoint(160, 100), QPoint(240, 140)})
    EXPECT_TRUE(IsWhite(at.x(), at.y())) << at.x() << "," << at.y() << ": no blue from the EMF+ part";
  DeleteObjectAt(port_, list_, i, 0);
}

// PostScript cannot play the metafile: its picture goes as samples over the bounds, the left half
// red and the right half white on every row, as the window shows it.
TEST_F(MetafileObjects, PostScriptWritesThePictureAsSamples) {
  for (const bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced);
    sink_.lines.clear();
    const int16_t i = AddMetafile(kKindMetafile, Px(50, 50, 150, 250), enhanced ? EnhancedBits() : WindowsBits(), enhanced);
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
    ASSERT_GE(sink_.lines.size(), 5u);
    EXPECT_EQ(sink_.lines[0], "PSEmitComment Metafile");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(sink_.lines[3].c_str(), "PSEmit %d %d 8 DoColorImage", &width, &height), 2) << sink_.lines[3];
    EXPECT_EQ(width, 2 * height) << "as wide as the bounds for their height";
    ASSERT_EQ(sink_.lines.size(), 4u + size_t(height) + 1u);
    EXPECT_EQ(sink_.lines.back(), "PSEmit tsave restore\r");
    for (const int row : {0, height / 2, height - 1}) {
      const std::string& samples = sink_.lines[4 + size_t(row)];
      ASSERT_EQ(samples.size(), 7u + 6u * size_t(width) + 1u) << row;
      EXPECT_EQ(samples.substr(7, 6), "FF0000") << row << ": red at the left";
      EXPECT_EQ(samples.substr(7 + 6 * size_t(width / 4), 6), "FF0000") << row;
      EXPECT_EQ(samples.substr(7 + 6 * size_t(width * 3 / 4), 6), "FFFFFF") << row << ": white at the right";
    }
  }
}

// The paste road makes the objects; enhanced bits are told by their header.
TEST_F(MetafileObjects, ThePasteRoadMakesPictureAndMetafileObjects) {
  const ClipboardPasteServices& paste = GetClipboardPasteServices();
  ASSERT_NE(paste.newMetafilePictureObject, nullptr);
  ASSERT_NE(paste.newPictureObject, nullptr);
  const Rect points{0, 0, 50, 80};
  const int16_t emf = paste.newMetafilePictureObject(port_, EnhancedBits(), &points, 0);
  const int16_t wmf = paste.newMetafilePictureObject(port_, WindowsBits(), &points, 0);
  ASSERT_GT(emf, 0);
  ASSERT_GT(wmf, 0);
  EXPECT_EQ(At(int16_t(emf - 1))->flags & kObjEnhancedMetafile, kObjEnhancedMetafile);
  EXPECT_EQ(At(int16_t(wmf - 1))->flags & kObjEnhancedMetafile, 0u);
  EXPECT_EQ(At(int16_t(emf - 1))->bounds.right - At(int16_t(emf - 1))->bounds.left, 80 * 256);
  int16_t index = 0;
  EXPECT_GT(paste.newPictureObject(port_, Halves(8, 8), &index), 0);
  ASSERT_GT(index, 0);
  EXPECT_EQ(At(int16_t(index - 1))->kind, kKindImage);
  EXPECT_EQ(At(int16_t(index - 1))->flags, kObjSelected);
}

}  // namespace
