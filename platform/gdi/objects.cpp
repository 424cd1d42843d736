// Pens, brushes, bitmaps, palettes and the stock objects; deleting and describing objects.
#include <cstring>
#include <set>

#include "platform/gdi/gdi_internal.h"
#include "platform/lowmem/lowmem.h"
#include "platform/bytes.h"

using pwregistry::Kind;

namespace pwgdi {
namespace {

// A function-local static is built on first use, so the hooks can be set or read even while other
// globals are still being initialised.
FontHooks& Hooks() {
  static FontHooks hooks;
  return hooks;
}

HGDIOBJ MakeStock(int index);

struct Stock {
  // Indexed by the stock constants; 0 means not made yet. Slot 9 belongs to no stock object and
  // stays 0.
  HGDIOBJ ids[20] = {};
  HBITMAP defaultBitmap = 0;
  // Stock fonts are registered as plain objects, which other layers use too: only these ids
  // are ours.
  std::set<uint32_t> fontIds;
};
Stock& Stocks() {
  static Stock s;
  return s;
}

// Finds the object behind a handle of the kinds managed here and returns null for the rest. The
// kind is reported even then, which lets DeleteObject and GetObject pass Kind::Font handles on to
// the font hooks.
GdiObject* AnyObject(HGDIOBJ h, Kind* kindOut) {
  Kind k = pwregistry::KindOf(h);
  if (kindOut) *kindOut = k;
  switch (k) {
    case Kind::Pen: return PenOf(h);
    case Kind::Brush: return BrushOf(h);
    case Kind::Bitmap: return BitmapOf(h);
    case Kind::Region: return RegionObj(h);
    case Kind::Palette: return PaletteOf(h);
    case Kind::Object:
      // The id must be checked before the cast: another layer's Kind::Object entry is not a
      // StockFont, and reading it as one would be undefined.
      if (!Stocks().fontIds.count(h)) return nullptr;
      return static_cast<StockFont*>(pwregistry::Lookup(h, Kind::Object));
    default: return nullptr;
  }
}

// An object's class follows from its kind (AnyObject answers by kind): no cast need ask.
void Destroy(HGDIOBJ h, GdiObject* o) {
  // The kind has to be read while the handle is still registered. Pixels come from the
  // PixelBuffers pool in NewBitmap, so deleting the Bitmap alone would not give them back.
  if (pwregistry::KindOf(h) == Kind::Bitmap) pwlowmem::PixelBuffers().Free(static_cast<Bitmap*>(o)->view.bits);
  pwregistry::Unregister(h);
  delete o;
}

Brush* NewBrush(UINT style, COLORREF color) {
  auto* b = new Brush;
  b->style = style;
  b->color = color;
  return b;
}

// Builds one stock object, marks it stock and registers it. GetStockObject calls this once for a
// slot and keeps the id; of the indices it lets through, only 9 has no case and yields 0.
HGDIOBJ MakeStock(int index) {
  GdiObject* o = nullptr;
  Kind kind = Kind::None;
  switch (index) {
    case WHITE_BRUSH: o = NewBrush(BS_SOLID, RGB(255, 255, 255)); kind = Kind::Brush; break;
    case LTGRAY_BRUSH: o = NewBrush(BS_SOLID, RGB(192, 192, 192)); kind = Kind::Brush; break;
    case GRAY_BRUSH: o = NewBrush(BS_SOLID, RGB(128, 128, 128)); kind = Kind::Brush; break;
    case DKGRAY_BRUSH: o = NewBrush(BS_SOLID, RGB(64, 64, 64)); kind = Kind::Brush; break;
    case BLACK_BRUSH: o = NewBrush(BS_SOLID, 0); kind = Kind::Brush; break;
    case NULL_BRUSH: o = NewBrush(BS_NULL, 0); kind = Kind::Brush; break;
    case DC_BRUSH: {
      auto* b = NewBrush(BS_SOLID, 0);
      // Style and colour equal those of BLACK_BRUSH, so this flag is what tells the two apart.
      b->dcBrush = true;
      o = b;
      kind = Kind::Brush;
      break;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: {
      auto* p = new Pen;
      p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      p->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
      p->brush.color = p->color;
      p->dcPen = index == DC_PEN;
      o = p;
      kind = Kind::Pen;
      break;
    }
    case DEFAULT_PALETTE: {
      auto* p = new Palette;
      static const BYTE sys[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      // Table rows are in red, green, blue order, as PALETTEENTRY is. CreateDIBPatternBrushPt
      // resolves palette indices against these entries, so their order matters.
      for (auto& c : sys) p->entries.push_back({c[0], c[1], c[2], 0});
      o = p;
      kind = Kind::Palette;
      break;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
      auto* f = new StockFont;
      f->index = index;
      o = f;
      kind = Kind::Object;
      break;
    }
    default: return 0;
  }
  o->stock = true;
  uint32_t id = Adopt(o, kind);
  // Without this entry AnyObject would reject the new handle as another layer's object.
  if (kind == Kind::Object) Stocks().fontIds.insert(id);
  return id;
}

}  // namespace

// Registers the object and writes the id back into it. From here on the object is reached by
// handle and freed through Destroy, so the caller must not delete it.
uint32_t Adopt(GdiObject* object, Kind kind) {
  object->id = pwregistry::Register(kind, object);
  return object->id;
}

// Counts one more use of the object. A handle AnyObject does not know, such as a Kind::Font one,
// is silently ignored here and in Unref.
void Ref(HGDIOBJ h) {
  if (GdiObject* o = AnyObject(h, nullptr)) ++o->refs;
}

void Unref(HGDIOBJ h) {
  GdiObject* o = AnyObject(h, nullptr);
  if (!o) return;
  // Completes a deferred delete: DeleteObject on an object with refs 1 only sets deletePending,
  // and the Unref that brings refs to 0 destroys it. Stock objects never get that flag from
  // DeleteObject, so they survive reaching 0.
  if (--o->refs <= 0 && o->deletePending) Destroy(h, o);
}

// Makes a bitmap with zeroed pixels but no handle; the caller has to Adopt it. Null means a size
// that is not positive, one over the limits, or no memory.
Bitmap* NewBitmap(int width, int height, const PixelFormat& format, bool bottomUp) {
  if (width <= 0 || height <= 0) return nullptr;
  int stride = DibStride(width, format.bpp);
  size_t bytes = size_t(stride) * size_t(height);
  // Each side may be at most 65536 and the pixels at most 512 MiB. A 20000 by 20000 bitmap at 32
  // bits needs 80000 * 20000 = 1.6 billion bytes and is refused.
  if (width > (1 << 16) || height > (1 << 16) || bytes > (size_t(1) << 29)) return nullptr;
  void* mem = pwlowmem::PixelBuffers().Allocate(bytes);
  if (!mem) return nullptr;
  std::memset(mem, 0, bytes);
  auto* b = new Bitmap;
  b->view.bits = static_cast<uint8_t*>(mem);
  b->view.width = width;
  b->view.height = height;
  b->view.stride = stride;
  b->view.bottomUp = bottomUp;
  b->view.format = format;
  return b;
}

// Takes a private top-down copy of the pixels, so a brush or pen keeps its pattern after the
// source bitmap is changed or deleted. Brushes and pens can share the result through the
// shared_ptr.
std::shared_ptr<PatternData> CopyPattern(const PixelView& v, bool mono) {
  auto p = std::make_shared<PatternData>();
  p->view = v;
  p->view.bottomUp = false;
  p->view.stride = DibStride(v.width, v.format.bpp);
  p->bits.resize(size_t(p->view.stride) * size_t(v.height));
  // Must follow the resize, which is what allocates the storage. Until this line the view still
  // points at the source's pixels.
  p->view.bits = p->bits.data();
  // Copies a full DWORD-aligned row each time, so the source rows must be at least that long,
  // padding included.
  for (int y = 0; y < v.height; ++y) std::memcpy(p->view.Row(y), v.Row(y), size_t(p->view.stride));
  p->mono = mono;
  return p;
}

void SetFontHooks(const FontHooks& hooks) { Hooks() = hooks; }

// Knows only the fonts made by MakeStock. A font supplied by the stockFont hook is not in fontIds
// and gives -1.
int StockFontIndex(HGDIOBJ h) {
  if (!Stocks().fontIds.count(h)) return -1;
  const auto* f = static_cast<StockFont*>(pwregistry::Lookup(h, Kind::Object));
  return f ? f->index : -1;
}

// Returns an independent, fully opaque copy of the bitmap, or a null image when the handle is not
// a bitmap.
QImage BitmapToImage(HBITMAP h) {
  Bitmap* b = BitmapOf(h);
  if (!b) return QImage();
  const PixelView& v = b->view;
  QImage img(v.width, v.height, QImage::Format_ARGB32);
  // 32-bit pixels of the usual masks are the image's own, row by row: the general conversion
  // below costs most of a library's thumbnails.
  if (v.format.bpp == 32 && v.format.masks[0] == 0xFF0000u && v.format.masks[1] == 0xFF00u &&
      v.format.masks[2] == 0xFFu) {
    for (int y = 0; y < v.height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      const uint8_t* src = v.Row(y);
      for (int x = 0; x < v.width; ++x) {
        uint32_t p;
        std::memcpy(&p, src + 4 * x, 4);
        // The top byte of such a pixel is not taken as alpha but replaced: 0x00112233 becomes
        // 0xFF112233. Kept as 0, it would make the pixel transparent.
        line[x] = 0xFF000000u | (p & 0xFFFFFFu);
      }
    }
    return img;
  }
  for (int y = 0; y < v.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < v.width; ++x) {
      RGBQUAD q = v.format.ToRgb(v.Get(x, y));
      line[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
  }
  return img;
}

// Searches only what has already been made and never creates anything. Fonts answered by the hook
// are not stored in ids, so they give -1 as well.
int MadeStockIndex(HGDIOBJ h) {
  if (!h) return -1;
  const Stock& s = Stocks();
  for (int i = 0; i < 20; ++i)
    if (i != 9 && s.ids[i] == h) return i;
  return -1;
}

// One shared 1 by 1 monochrome bitmap, made at the first call. Being stock, it is left alone by
// DeleteObject.
HBITMAP DefaultBitmap() {
  Stock& s = Stocks();
  if (!s.defaultBitmap) {
    Bitmap* b = NewBitmap(1, 1, PixelFormat::Mono(), false);
    b->stock = true;
    s.defaultBitmap = Adopt(b, Kind::Bitmap);
  }
  return s.defaultBitmap;
}

}  // namespace pwgdi

using namespace pwgdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return 0;
  // The palette's index, 15, lies inside the font range 10 to 17 and has to be left out. The hook
  // is asked on each call and its answer is not cached; if it gives 0, a StockFont record stands
  // in.
  if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != DEFAULT_PALETTE &&
      Hooks().stockFont) {
    if (HFONT f = Hooks().stockFont(index)) return f;
  }
  Stock& s = Stocks();
  if (!s.ids[index]) s.ids[index] = MakeStock(index);
  return s.ids[index];
}

// Stock objects report success and stay. A selected bitmap is refused, while other objects still
// in use are accepted and destroyed later by Unref.
BOOL DeleteObject(HGDIOBJ h) {
  Kind kind;
  GdiObject* o = AnyObject(h, &kind);
  if (!o) {
    if (kind == Kind::Font && Hooks().deleteFont) return Hooks().deleteFont(h);
    return FALSE;
  }
  if (o->stock) return TRUE;
  if (kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedInto) return FALSE;
  if (o->refs > 0) {
    // Still selected somewhere: it goes when the last context lets go of it.
    o->deletePending = true;
    return TRUE;
  }
  Destroy(h, o);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  switch (pwregistry::KindOf(h)) {
    case Kind::Pen: return PenOf(h)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Font: return OBJ_FONT;
    // Other layers register plain objects too; only stock fonts pass AnyObject, and the others
    // have type 0.
    case Kind::Object: return AnyObject(h, nullptr) ? OBJ_FONT : 0;
    case Kind::DeviceContext: {
      DC* dc = DCOf(h);
      if (!dc) return 0;
      if (dc->type == DC::Type::Memory) return OBJ_MEMDC;
      // A recording context that belongs to a printer reports itself as an ordinary device
      // context.
      if (dc->type == DC::Type::Recording && !dc->printer) return OBJ_ENHMETADC;
      return OBJ_DC;
    }
    default: return 0;
  }
}

// For bitmaps, pens and brushes a null out asks for the size needed, a buffer too small gives 0,
// and otherwise the result is the number of bytes written. Fonts are answered by the font hooks.
int GetObject(HGDIOBJ h, int size, void* out) {
  Kind kind;
  GdiObject* o = AnyObject(h, &kind);
  if (!o) {
    if (kind == Kind::Font && Hooks().getObject) return Hooks().getObject(h, size, out);
    return 0;
  }
  if (kind == Kind::Object) {
    const auto* f = static_cast<StockFont*>(o);
    // Made before the font layer could: described as the font layer's stock font of its index.
    const HFONT font = Hooks().stockFont ? Hooks().stockFont(f->index) : 0;
    return font && Hooks().getObject ? Hooks().getObject(font, size, out) : 0;
  }
  if (kind == Kind::Bitmap) {
    const auto* b = static_cast<Bitmap*>(o);
    BITMAP bm{};
    bm.bmWidth = b->view.width;
    bm.bmHeight = b->view.height;
    bm.bmWidthBytes = b->view.stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(b->view.format.bpp);
    // Only a DIB section reveals where its pixels are; an ordinary bitmap reports 0.
    bm.bmBits = b->dibSection ? pwbytes::ToSlot(b->view.bits) : 0;
    if (!out) return b->dibSection ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    // The buffer size picks the record for a DIB section: 84 bytes or more get a DIBSECTION, 24 to
    // 83 get just the BITMAP.
    if (b->dibSection && size >= int(sizeof(DIBSECTION))) {
      DIBSECTION ds{};
      ds.dsBm = bm;
      ds.dsBmih = b->header;
      if (b->header.biCompression == BI_BITFIELDS)
        std::memcpy(ds.dsBitfields, b->view.format.masks, 12);
      std::memcpy(out, &ds, sizeof ds);
      return int(sizeof ds);
    }
    if (size < int(sizeof(BITMAP))) return 0;
    std::memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
  }
  if (kind == Kind::Pen) {
    const auto* p = static_cast<Pen*>(o);
    if (p->extended) {
      // The record has room for at least one dash entry, used or not: no entries need 24 + 4 = 28
      // bytes, three need 24 + 12 = 36.
      size_t need = offsetof(EXTLOGPEN, elpStyleEntry) + 4 * std::max<size_t>(1, p->userStyle.size());
      if (!out) return int(need);
      if (size_t(size) < offsetof(EXTLOGPEN, elpStyleEntry)) return 0;
      EXTLOGPEN e{};
      e.elpPenStyle = p->style;
      e.elpWidth = DWORD(p->width);
      e.elpBrushStyle = p->brush.style;
      e.elpColor = p->brush.color;
      e.elpHatch = p->brush.hatchHandle;
      e.elpNumEntries = DWORD(p->userStyle.size());
      std::memcpy(out, &e, offsetof(EXTLOGPEN, elpStyleEntry));
      // Copies as many whole dash lengths as fit. With three entries and a 32-byte buffer, (32 -
      // 24) / 4 = 2 are copied and 32 is returned, while elpNumEntries still says 3.
      size_t n = std::min(p->userStyle.size(),
                          (size_t(size) - offsetof(EXTLOGPEN, elpStyleEntry)) / 4);
      if (n)
        std::memcpy(static_cast<uint8_t*>(out) + offsetof(EXTLOGPEN, elpStyleEntry),
                    p->userStyle.data(), n * 4);
      return int(offsetof(EXTLOGPEN, elpStyleEntry) + n * 4);
    }
    if (!out) return int(sizeof(LOGPEN));
    if (size < int(sizeof(LOGPEN))) return 0;
    LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
    std::memcpy(out, &lp, sizeof lp);
    return int(sizeof lp);
  }
  if (kind == Kind::Brush) {
    const auto* br = static_cast<Brush*>(o);
    if (!out) return int(sizeof(LOGBRUSH));
    if (size < int(sizeof(LOGBRUSH))) return 0;
    // The one field serves two purposes: the hatch style for a hatched brush, the stored handle
    // for the others.
    LOGBRUSH lb{br->style, br->color, br->style == BS_HATCHED ? uint32_t(br->hatch) : br->hatchHandle};
    std::memcpy(out, &lb, sizeof lb);
    return int(sizeof lb);
  }
  if (kind == Kind::Palette) {
    const auto* pal = static_cast<Palette*>(o);
    // A palette is described by its entry count alone, as a WORD; GetPaletteEntries gives the
    // colours.
    if (!out) return 2;
    if (size < 2) return 0;
    WORD n = WORD(pal->entries.size());
    std::memcpy(out, &n, 2);
    return 2;
  }
  return 0;
}

BOOL UnrealizeObject(HGDIOBJ h) { return AnyObject(h, nullptr) ? TRUE : FALSE; }

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles) {
  if (!brush) return 0;
  DWORD type = style & PS_TYPE_MASK, kind = style & PS_STYLE_MASK;
  if (kind > PS_ALTERNATE) return 0;
  // Cosmetic pens are accepted only at width 1. Dash lengths must come with PS_USERSTYLE, 1 to 16
  // of them, and with no other style.
  if (type == PS_COSMETIC && width != 1) return 0;
  if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return 0;
  if (kind != PS_USERSTYLE && styleCount) return 0;
  auto* p = new Pen;
  p->style = style;
  p->width = int(width);
  p->color = brush->lbColor;
  p->extended = true;
  p->brush.style = brush->lbStyle;
  p->brush.color = brush->lbColor;
  p->brush.hatch = int(brush->lbHatch);
  p->brush.hatchHandle = brush->lbHatch;
  if (brush->lbStyle == BS_PATTERN || brush->lbStyle == BS_PATTERN8X8) {
    Bitmap* b = BitmapOf(brush->lbHatch);
    if (!b) {
      delete p;
      return 0;
    }
    // The 8X8 style is stored as BS_PATTERN, so later code has one bitmap pattern style to handle.
    p->brush.style = BS_PATTERN;
    p->brush.pattern = CopyPattern(b->view, b->view.format.ReadsAsMonochrome());
  } else if (brush->lbStyle == BS_DIBPATTERNPT) {
    // A temporary brush does the decoding. For this style lbHatch is the address of the packed DIB
    // and lbColor carries the colour usage. The pattern is held by shared_ptr, so it outlives the
    // temporary brush deleted below.
    HBRUSH tmp = CreateDIBPatternBrushPt(pwbytes::FromSlot<void>(brush->lbHatch), brush->lbColor);
    if (Brush* t = BrushOf(tmp)) p->brush.pattern = t->pattern;
    DeleteObject(tmp);
    if (!p->brush.pattern) {
      delete p;
      return 0;
    }
  }
  if (kind == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  return Adopt(p, Kind::Pen);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // PS_USERSTYLE and PS_ALTERNATE lie above this range and can be had only through ExtCreatePen.
  if (style < 0 || style > int(PS_INSIDEFRAME)) return 0;
  auto* p = new Pen;
  p->style = DWORD(style);
  p->width = width < 0 ? 0 : width;
  p->color = color;
  p->brush.style = BS_SOLID;
  p->brush.color = color;
  return Adopt(p, Kind::Pen);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) { return Adopt(NewBrush(BS_SOLID, color), Kind::Brush); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  Brush* b = NewBrush(BS_HATCHED, color);
  b->hatch = hatch;
  return Adopt(b, Kind::Brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* bm = BitmapOf(bitmap);
  if (!bm) return 0;
  Brush* b = NewBrush(BS_PATTERN, 0);
  // Kept only as the value GetObject reports; the pattern itself is copied, so the bitmap may be
  // deleted afterwards.
  b->hatchHandle = bitmap;
  b->pattern = CopyPattern(bm->view, bm->view.format.ReadsAsMonochrome());
  return Adopt(b, Kind::Brush);
}

// Builds a brush from a packed DIB, where header, colour table and pixels follow one another in
// memory. The pixels are copied, so the caller's block is not needed after the call.
HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  if (!packed) return 0;
  auto* info = static_cast<const BITMAPINFO*>(packed);
  // Palette indices (two bytes each) name entries of whichever context the brush is used on:
  // the default palette here. They are read as indices, never as the four-byte colours they
  // are not.
  std::vector<RGBQUAD> palette;
  if (usage == DIB_PAL_COLORS)
    for (const PALETTEENTRY& e : PaletteOf(GetStockObject(DEFAULT_PALETTE))->entries)
      palette.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  PixelFormat f;
  if (!PixelFormat::FromInfo(info, usage, &f, palette.data(), int(palette.size()))) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  size_t tableBytes = InfoBytes(h, f.table.size(), usage) - h.biSize;
  PixelView v;
  // The pixels begin right after the table: a 40-byte header with 256 RGBQUADs puts them at 40 +
  // 1024 = 1064. The const_cast is there because the view's pointer is writable; CopyPattern only
  // reads through it.
  v.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(packed) + h.biSize + tableBytes);
  v.width = h.biWidth;
  v.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  v.bottomUp = h.biHeight > 0;
  v.stride = DibStride(v.width, f.bpp);
  v.format = f;
  if (!v.valid()) return 0;
  Brush* b = NewBrush(BS_DIBPATTERNPT, 0);
  b->pattern = CopyPattern(v, false);
  b->hatchHandle = 0;
  return Adopt(b, Kind::Brush);
}

// The style decides how lbHatch is read: a hatch number, a bitmap handle or the address of a
// packed DIB.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Hands out the shared stock brush, which the caller may still pass to DeleteObject without
    // effect.
    case BS_NULL: return GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(lb->lbHatch);
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(pwbytes::FromSlot<void>(lb->lbHatch), lb->lbColor);
    default: return 0;
  }
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  // Only version 0x300 with at least one entry is accepted, so a palette created here is never
  // empty.
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return 0;
  auto* p = new Palette;
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return Adopt(p, Kind::Palette);
}

UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, PALETTEENTRY* out) {
  Palette* p = PaletteOf(h);
  if (!p) return 0;
  if (!out) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // Clamps to what remains: with 20 entries, start 18 and count 5, two are copied. The check on
  // start above keeps the subtraction from wrapping around.
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(out, p->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in) {
  Palette* p = PaletteOf(h);
  // Stock palettes are read-only, since the default palette is shared by its users.
  if (!p || p->stock || !in || start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(p->entries.data() + start, in, n * sizeof(PALETTEENTRY));
  return n;
}

// Picks the entry with the smallest squared distance in red, green and blue. For (100, 0, 0), an
// entry (0, 0, 0) scores 10000 and (128, 0, 0) scores 784, so the latter wins. On a tie the lower
// index stays.
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  Palette* p = PaletteOf(h);
  if (!p) return CLR_INVALID;
  UINT best = 0;
  // -1 means nothing compared yet; a real distance is never negative, so the first entry is always
  // taken.
  long bestD = -1;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    long dr = long(p->entries[i].peRed) - GetRValue(c), dg = long(p->entries[i].peGreen) - GetGValue(c),
         db = long(p->entries[i].peBlue) - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = UINT(i);
    }
  }
  return best;
}
