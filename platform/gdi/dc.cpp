// Device contexts: creation, selected objects, saved states, colours and modes, coordinates,
// clipping, and the painting of covered pixels with a colour source and a binary raster operation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"

using pwregistry::Kind;

namespace pwgdi {
namespace {

// Each DCState copy that is kept, whether the live st or an entry in saved, holds its own
// references to these three handles. Copying a state therefore needs a RefState and dropping one
// needs an UnrefState, or an object's count no longer matches the states that name it.
void RefState(const DCState& s) {
  Ref(s.pen);
  Ref(s.brush);
  Ref(s.palette);
}
void UnrefState(const DCState& s) {
  Unref(s.pen);
  Unref(s.brush);
  Unref(s.palette);
}

// The stock objects go into the state before RefState runs, so a new context already holds counted
// references and DeleteDC can release it like one that has been used. Registering comes last and
// yields the id that callers receive as the handle.
DC* NewDC(DC::Type type) {
  auto* dc = new DC;
  dc->type = type;
  dc->st.pen = GetStockObject(BLACK_PEN);
  dc->st.brush = GetStockObject(WHITE_BRUSH);
  dc->st.palette = GetStockObject(DEFAULT_PALETTE);
  dc->st.font = GetStockObject(SYSTEM_FONT);
  RefState(dc->st);
  dc->id = pwregistry::Register(Kind::DeviceContext, dc);
  return dc;
}

// Accepts just the three 32-bit formats, because Surface describes whatever passes here with one
// Rgb32 pixel layout. Admitting another format means giving Surface a matching description.
bool ImageUsable(const QImage* image) {
  if (!image || image->isNull()) return false;
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return true;
    default: return false;
  }
}

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2. Moving a coordinate by
// whole pixels thus never changes which way it rounds, as rounding away from zero would around the
// origin.
int Round(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

DC* DCOf(HDC h) { return pwregistry::LookupAs<DC>(h, Kind::DeviceContext); }

// One shared context is made on first use, and made again if the remembered handle no longer
// resolves. DeleteDC refuses this handle, while contexts from NewScreenDC can be deleted.
HDC ScreenDC() {
  static HDC screen = 0;
  if (!DCOf(screen)) screen = NewDC(DC::Type::Screen)->id;
  return screen;
}

HDC NewScreenDC() { return NewDC(DC::Type::Screen)->id; }

// A window context is an Image context with window set. The buffer pointer stored here is just a
// first value: Surface and ImageOfDC ask for the back buffer again on each use. The area goes into
// systemClip, which is outside DCState, so SaveDC and RestoreDC leave it alone.
HDC NewWindowDC(HWND window, const QRegion& area) {
  DC* dc = NewDC(DC::Type::Image);
  dc->window = window;
  dc->image = pwmessages::WindowBackBuffer(window);
  dc->hasSystemClip = true;
  dc->systemClip = area;
  return dc->id;
}

// The context keeps the caller's pointer and paints into that very image, so the image has to
// outlive the context or be replaced through RetargetImageDC first.
HDC CreateImageDC(QImage* image) {
  if (!ImageUsable(image)) return 0;
  DC* dc = NewDC(DC::Type::Image);
  dc->image = image;
  return dc->id;
}

BOOL RetargetImageDC(HDC h, QImage* image) {
  DC* dc = DCOf(h);
  if (!dc || dc->type != DC::Type::Image || !ImageUsable(image)) return FALSE;
  dc->image = image;
  return TRUE;
}

QImage* ImageOfDC(HDC h) {
  DC* dc = DCOf(h);
  if (!dc || dc->type != DC::Type::Image) return nullptr;
  if (dc->window) dc->image = pwmessages::WindowBackBuffer(dc->window);
  return dc->image;
}

HDC CreateRecordingDC(std::unique_ptr<DCRecorder> recorder) {
  if (!recorder) return 0;
  DC* dc = NewDC(DC::Type::Recording);
  dc->recorder = std::move(recorder);
  return dc->id;
}

DCRecorder* RecorderOfDC(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->recorder.get() : nullptr;
}

// Does nothing without a recorder, so drawing calls can invoke it unconditionally. The setters
// below call it after their checks and before they change the state, which keeps rejected calls
// out of the recording.
void Record(DC* dc, GdiCall call, std::initializer_list<int32_t> args, const void* data,
            size_t bytes) {
  if (dc->recorder) dc->recorder->Record(dc->id, call, args.begin(), int(args.size()), data, bytes);
}

// Finds the pixels to paint on: the selected bitmap for a memory context, the image or window back
// buffer for an image context. Screen and recording contexts have none and give false, which most
// painting calls treat as success with nothing to draw. Use *out only after a true result.
bool Surface(DC* dc, PixelView* out) {
  if (dc->type == DC::Type::Memory) {
    Bitmap* b = BitmapOf(dc->bitmap);
    if (!b || !b->view.valid()) return false;
    *out = b->view;
    return true;
  }
  // The buffer is fetched anew before its address, size and stride are read, so the view describes
  // the current one. QImage::bits() also detaches shared image data, so the view should be taken
  // per drawing call and not kept.
  if (dc->type == DC::Type::Image && dc->window) dc->image = pwmessages::WindowBackBuffer(dc->window);
  if (dc->type == DC::Type::Image && ImageUsable(dc->image)) {
    PixelView v;
    v.bits = dc->image->bits();
    v.width = dc->image->width();
    v.height = dc->image->height();
    v.stride = int(dc->image->bytesPerLine());
    v.bottomUp = false;
    v.format = PixelFormat::Rgb32(0xFF000000u);
    *out = v;
    return v.valid();
  }
  return false;
}

COLORREF ResolveColor(DC* dc, COLORREF c) {
  // A top byte of 1 marks a palette index in the low 16 bits: 0x01000005 reads entry 5 of the
  // selected palette. An index past the end gives black. Other values just lose their top byte, so
  // 0x02112233 becomes 0x00112233.
  if ((c >> 24) == 0x01) {
    Palette* p = PaletteOf(dc->st.palette);
    WORD i = WORD(c & 0xFFFF);
    if (p && i < p->entries.size())
      return RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue);
    return 0;
  }
  // Palette-relative colours are plain colours on a true-colour screen.
  return c & 0x00FFFFFF;
}

uint32_t ColorToPixel(DC* dc, COLORREF c, const PixelFormat& f) {
  return f.FromRgb(ResolveColor(dc, c));
}

// The result is in device pixels: the surface's own rectangle, cut by the system clip and then by
// the clip of the current state. PaintRegion, GetPixel and SetPixel all rely on it to stay within
// the pixel buffer.
QRegion DrawableArea(DC* dc, const PixelView& v) {
  QRegion area(0, 0, v.width, v.height);
  if (dc->hasSystemClip) area &= dc->systemClip;
  if (dc->st.hasClip) area &= dc->st.clip;
  return area;
}

// Device pixels per logical unit, negative when the two extents differ in sign, which flips the
// axis. A window extent of 100 with a viewport extent of 200 gives 2.0. Text mode and a zero
// window extent give 1.0, so there is no division by zero.
double ScaleX(DC* dc) {
  const DCState& s = dc->st;
  return s.mapMode == MM_TEXT || !s.windowExt.width() ? 1.0
                                                      : double(s.viewportExt.width()) / s.windowExt.width();
}
double ScaleY(DC* dc) {
  const DCState& s = dc->st;
  return s.mapMode == MM_TEXT || !s.windowExt.height()
             ? 1.0
             : double(s.viewportExt.height()) / s.windowExt.height();
}

// Window origin off, scale, viewport origin on. With window origin 10, scale 2 and viewport origin
// 5, x = 30 becomes (30 - 10) * 2 + 5 = 45.
QPointF ToDeviceF(DC* dc, double x, double y) {
  const DCState& s = dc->st;
  return QPointF((x - s.windowOrg.x()) * ScaleX(dc) + s.viewportOrg.x(),
                 (y - s.windowOrg.y()) * ScaleY(dc) + s.viewportOrg.y());
}
// DevicePolygons repeats this mapping and rounding inline for speed. A change here or in Round
// must be made there too, or polygon corners stop meeting lines drawn to the same logical points.
QPoint ToDevice(DC* dc, int x, int y) {
  QPointF p = ToDeviceF(dc, x, y);
  return QPoint(Round(p.x()), Round(p.y()));
}
QPointF ToLogicalF(DC* dc, double x, double y) {
  const DCState& s = dc->st;
  // Undoes ToDeviceF: 45 becomes (45 - 5) / 2 + 10 = 30 with the same origins and scale. A
  // viewport extent that FixIsotropic rounded to 0 makes the scale 0, and dividing by 1 instead
  // keeps the result finite.
  double sx = ScaleX(dc), sy = ScaleY(dc);
  return QPointF((x - s.viewportOrg.x()) / (sx ? sx : 1) + s.windowOrg.x(),
                 (y - s.viewportOrg.y()) / (sy ? sy : 1) + s.windowOrg.y());
}

// Gives the source's value for one device pixel, already in the target format. False means the
// pixel is to be left as it is, which is how the gaps of a transparent hatch keep the background.
bool Source::At(int x, int y, uint32_t* v) const {
  switch (kind) {
    case None: return false;
    case Solid: *v = value; return true;
    case Hatch: {
      // Hatches repeat every 8 pixels from the brush origin. Masking also works left of and above
      // it: an offset of -1 gives 7, so the pattern runs on without a seam.
      int px = (x - origin.x()) & 7, py = (y - origin.y()) & 7;
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = py == 0; break;
        case HS_VERTICAL: on = px == 0; break;
        case HS_FDIAGONAL: on = px == py; break;
        case HS_BDIAGONAL: on = px + py == 7; break;
        case HS_CROSS: on = px == 0 || py == 0; break;
        case HS_DIAGCROSS: on = px == py || px + py == 7; break;
      }
      if (on) {
        *v = value;
        return true;
      }
      if (!opaqueBack) return false;
      *v = back;
      return true;
    }
    case Pattern: {
      const PixelView& pv = pattern->view;
      int px = (x - origin.x()) % pv.width, py = (y - origin.y()) % pv.height;
      // The remainder takes the sign of the offset in C++, so -1 % 8 is -1 and needs the width
      // added to land on column 7.
      if (px < 0) px += pv.width;
      if (py < 0) py += pv.height;
      // A direct pattern already stores target pixel values. Otherwise the stored value is an
      // index into lut, and an index beyond its end yields 0.
      uint32_t raw = pv.Get(px, py);
      *v = direct ? raw : (raw < lut.size() ? lut[raw] : 0);
      if (!direct && lut.empty()) *v = 0;
      return true;
    }
  }
  return false;
}

// Turns a brush into a Source for one pixel format, with colours resolved from the context as it
// is now; a later SetTextColor or SetBkColor needs a new Source. A null brush, an unhandled style
// or a missing pattern leaves the kind None, and PaintRegion then paints nothing. The result keeps
// no pointer to the Brush, which lets ResolvePen pass a local one.
Source BrushSource(DC* dc, const Brush* b, const PixelFormat& f) {
  Source s;
  if (!b) return s;
  // The origin is used in device pixels, since At subtracts it from device coordinates; map mode
  // and scale do not affect it.
  s.origin = dc->st.brushOrg;
  switch (b->style) {
    case BS_SOLID:
      s.kind = Source::Solid;
      s.value = ColorToPixel(dc, b->dcBrush ? dc->st.dcBrushColor : b->color, f);
      break;
    case BS_HATCHED:
      s.kind = Source::Hatch;
      s.hatch = b->hatch;
      s.value = ColorToPixel(dc, b->color, f);
      s.back = ColorToPixel(dc, dc->st.bkColor, f);
      s.opaqueBack = dc->st.bkMode == OPAQUE;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERNPT:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN: {
      if (!b->pattern) break;
      s.kind = Source::Pattern;
      s.pattern = b->pattern;
      const PixelFormat& pf = b->pattern->view.format;
      // A monochrome pattern takes its colours from the context and not from its own table: value
      // 0 gives the text colour and value 1 the background colour.
      if (b->pattern->mono) {
        s.lut = {ColorToPixel(dc, dc->st.textColor, f), ColorToPixel(dc, dc->st.bkColor, f)};
      } else if (pf.SameAs(f)) {
        s.direct = true;
      } else if (pf.bpp <= 8) {
        // One entry for each possible index, so a 4-bit pattern fills 16. Converting the colours
        // here leaves At with a plain lookup per pixel.
        for (uint32_t i = 0; i < (1u << pf.bpp); ++i) {
          RGBQUAD q = pf.ToRgb(i);
          s.lut.push_back(f.FromRgb(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
        }
      } else {
        // Deep pattern into another format: convert the pattern once.
        auto conv = std::make_shared<PatternData>();
        PixelView v = b->pattern->view;
        conv->view = v;
        conv->view.format = f;
        conv->view.stride = DibStride(v.width, f.bpp);
        // The new buffer must have its final size before its address goes into the view. Until
        // that assignment the copied view still points at the brush's own pixels, and Set would
        // overwrite them.
        conv->bits.assign(size_t(conv->view.stride) * size_t(v.height), 0);
        conv->view.bits = conv->bits.data();
        for (int y = 0; y < v.height; ++y)
          for (int x = 0; x < v.width; ++x) {
            RGBQUAD q = pf.ToRgb(v.Get(x, y));
            conv->view.Set(x, y, f.FromRgb(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
          }
        // The Source now shares ownership of the converted copy, which keeps it alive while
        // painting. The brush keeps its original, so the conversion is repeated for each Source
        // built from it.
        s.pattern = conv;
        s.direct = true;
      }
      break;
    }
    default: break;
  }
  return s;
}

// Area is in device pixels and may reach past the surface, as it is cut to DrawableArea here. The
// source kind is tested even for operations that ignore the source, which is why InvertRect passes
// a Solid one with R2_NOT.
void PaintRegion(DC* dc, const PixelView& view, const QRegion& area, const Source& src, int rop2) {
  if (src.kind == Source::None || area.isEmpty()) return;
  QRegion r = area & DrawableArea(dc, view);
  uint32_t mask = view.format.ValueMask();
  // Plain solid copies to 32-bit surfaces fill whole rows. The bits outside the format's value
  // mask come from format.fill, so for images the top byte is set to opaque.
  if (src.kind == Source::Solid && rop2 == R2_COPYPEN && view.format.bpp == 32) {
    uint32_t word = (src.value & mask) | (view.format.fill & ~mask);
    for (const QRect& rc : r)
      for (int y = rc.top(); y <= rc.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(view.Row(y));
        // QRect::right() is the last column inside the rectangle, hence the + 1 for the end of the
        // fill: left 2 and width 3 give right 4 and fill columns 2 to 4.
        std::fill(row + rc.left(), row + rc.right() + 1, word);
      }
    return;
  }
  for (const QRect& rc : r) {
    for (int y = rc.top(); y <= rc.bottom(); ++y)
      for (int x = rc.left(); x <= rc.right(); ++x) {
        uint32_t p;
        if (!src.At(x, y, &p)) continue;
        uint32_t d = view.Get(x, y);
        // Operations such as R2_NOT also turn on bits that are not part of a pixel value, so the
        // result is masked before it is stored.
        view.Set(x, y, rop2 == R2_COPYPEN ? p : (Rop2(rop2, p, d) & mask));
      }
  }
}

// Takes device pixels, not logical coordinates, and does not record the call. A valid context
// without a surface still returns TRUE.
BOOL PaintDevicePixels(HDC h, const QRegion& pixels, COLORREF color) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  PixelView v;
  if (!Surface(dc, &v)) return TRUE;
  Source s;
  s.kind = Source::Solid;
  s.value = ColorToPixel(dc, color, v.format);
  PaintRegion(dc, v, pixels, s, R2_COPYPEN);
  return TRUE;
}

}  // namespace pwgdi

using namespace pwgdi;

HDC CreateCompatibleDC(HDC reference) {
  // The reference is only checked for being valid; nothing is copied from it. A zero handle is
  // accepted.
  if (reference && !DCOf(reference)) return 0;
  DC* dc = NewDC(DC::Type::Memory);
  // Starting with the default bitmap gives the first SelectObject of a bitmap a previous handle to
  // return.
  dc->bitmap = DefaultBitmap();
  return dc->id;
}

BOOL DeleteDC(HDC h) {
  DC* dc = DCOf(h);
  if (!dc || h == ScreenDC()) return FALSE;
  // Clears the bitmap's mark so that another context can select it; otherwise SelectObject would
  // keep refusing it on account of a context that is gone.
  if (Bitmap* b = BitmapOf(dc->bitmap); b && b->selectedInto == h) b->selectedInto = 0;
  // Every saved state holds its own references, so states never restored are released along with
  // the live one. The handle is unregistered before the object is freed, so that a lookup cannot
  // return a dangling pointer.
  for (const DCState& s : dc->saved) UnrefState(s);
  UnrefState(dc->st);
  pwregistry::Unregister(h);
  if (dc->printer) DeletePrinterDevice(dc->printer);
  delete dc;
  return TRUE;
}

int SaveDC(HDC h) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  Record(dc, GdiCall::SaveDC, {});
  dc->saved.push_back(dc->st);
  // The live state and its saved copy now name the same objects, so they are counted a second
  // time. The selected bitmap is a member of the context, not of DCState, and is not saved. The
  // returned level counts from 1, leaving 0 for failure.
  RefState(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // Negative levels count back from the newest: with three saved states, -1 gives 3 and -2 gives
  // 2, while 1 names the oldest. Zero with three states gives 0 and is rejected.
  int target = level < 0 ? n + level + 1 : level;  // the state that SaveDC numbered `target`
  if (target < 1 || target > n) return FALSE;
  Record(dc, GdiCall::RestoreDC, {level});
  UnrefState(dc->st);
  dc->st = dc->saved[size_t(target - 1)];
  // States above the target are released, but the target itself is not: its references have passed
  // to the live state. Restoring level 1 of 3 releases entries 1 and 2, and the resize then drops
  // all three.
  for (int i = target; i < n; ++i) UnrefState(dc->saved[size_t(i)]);
  dc->saved.resize(size_t(target - 1));
  return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  if (dc->printer) return PrinterDeviceCaps(dc->printer, index);
  switch (index) {
    case TECHNOLOGY: return dc->type == DC::Type::Recording ? DT_METAFILE : DT_RASDISPLAY;
    case HORZRES:
    case VERTRES:
    case HORZSIZE:
    case VERTSIZE:
      // A context over a caller's image measures that image; the others, windows included,
      // are on the screen.
      if (dc->type == DC::Type::Image && !dc->window && dc->image) {
        const pwscreen::VirtualScreen& s = pwscreen::Screen();
        const int w = dc->image->width(), ht = dc->image->height();
        if (index == HORZRES) return w;
        if (index == VERTRES) return ht;
        // Pixels to millimetres at the screen's resolution, rounded to nearest: 960 pixels at 96
        // per inch give 254. A resolution that is not positive gives 0 and avoids the division.
        if (index == HORZSIZE) return s.logPixelsX > 0 ? int(w * 25.4 / s.logPixelsX + 0.5) : 0;
        return s.logPixelsY > 0 ? int(ht * 25.4 / s.logPixelsY + 0.5) : 0;
      }
      return pwscreen::ScreenDeviceCaps(index);
    default: return pwscreen::ScreenDeviceCaps(index);
  }
}

// Picks the state slot by the handle's registered kind, then swaps it and returns the previous
// handle. Regions and bitmaps leave early: a region returns the clipping result in place of an old
// object, and a bitmap goes to dc->bitmap and not into the state.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  Kind kind = pwregistry::KindOf(obj);
  HGDIOBJ* slot = nullptr;
  switch (kind) {
    case Kind::Pen: slot = &dc->st.pen; break;
    case Kind::Brush: slot = &dc->st.brush; break;
    case Kind::Font: slot = &dc->st.font; break;
    case Kind::Object:
      if (GetObjectType(obj) != OBJ_FONT) return 0;
      slot = &dc->st.font;
      break;
    case Kind::Region: {
      int r = SelectClipRgn(h, obj);
      return r == ERROR ? 0 : HGDIOBJ(r);
    }
    case Kind::Bitmap: {
      if (dc->type != DC::Type::Memory) return 0;
      Bitmap* b = BitmapOf(obj);
      // A bitmap may be in one memory context at a time, tracked by selectedInto. Stock bitmaps
      // are exempt and are never marked.
      if (b->selectedInto && b->selectedInto != h && !b->stock) return 0;
      Record(dc, GdiCall::SelectObject, {int32_t(obj)});
      HBITMAP old = dc->bitmap;
      // The old mark is cleared before the new one is set, so selecting the bitmap that is already
      // selected leaves it marked. The other order would clear the mark just made.
      if (Bitmap* ob = BitmapOf(old); ob && ob->selectedInto == h) ob->selectedInto = 0;
      if (!b->stock) b->selectedInto = h;
      dc->bitmap = obj;
      return old;
    }
    default: return 0;
  }
  Record(dc, GdiCall::SelectObject, {int32_t(obj)});
  HGDIOBJ old = *slot;
  *slot = obj;
  // Referencing the new object first matters when it is the one already selected: a count of 1
  // goes to 2 and back to 1, where the other order would pass through 0.
  Ref(obj);
  Unref(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    case OBJ_BITMAP: return dc->bitmap;
    default: return 0;
  }
}

BOOL GdiFlush() { return TRUE; }

UINT SetTextAlign(HDC h, UINT align) {
  DC* dc = DCOf(h);
  // Failure needs GDI_ERROR here because 0 is a valid alignment. The colour setters use
  // CLR_INVALID for the same reason, as 0 is black.
  if (!dc) return UINT(GDI_ERROR);
  Record(dc, GdiCall::SetTextAlign, {int32_t(align)});
  UINT old = dc->st.textAlign;
  dc->st.textAlign = align;
  return old;
}
UINT GetTextAlign(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->st.textAlign : UINT(GDI_ERROR);
}

COLORREF SetTextColor(HDC h, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  Record(dc, GdiCall::SetTextColor, {int32_t(c)});
  COLORREF old = dc->st.textColor;
  // The colour is stored as given. A palette index is resolved only when painting, so it follows a
  // palette selected later.
  dc->st.textColor = c;
  return old;
}
COLORREF GetTextColor(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC h, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  Record(dc, GdiCall::SetBkColor, {int32_t(c)});
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = c;
  return old;
}
COLORREF GetBkColor(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->st.bkColor : CLR_INVALID;
}

namespace {
// Shared by the modes whose valid values form one unbroken range from lo to hi. The ranges start
// at 1, so a return of 0 can only mean a bad handle or value.
int SetMode(HDC h, int v, int lo, int hi, int DCState::*field, GdiCall call) {
  DC* dc = DCOf(h);
  if (!dc || v < lo || v > hi) return 0;
  Record(dc, call, {v});
  int old = dc->st.*field;
  dc->st.*field = v;
  return old;
}
int GetMode(HDC h, int DCState::*field) {
  DC* dc = DCOf(h);
  return dc ? dc->st.*field : 0;
}
}  // namespace

int SetBkMode(HDC h, int m) { return SetMode(h, m, TRANSPARENT, OPAQUE, &DCState::bkMode, GdiCall::SetBkMode); }
int GetBkMode(HDC h) { return GetMode(h, &DCState::bkMode); }
int SetROP2(HDC h, int r) { return SetMode(h, r, R2_BLACK, R2_WHITE, &DCState::rop2, GdiCall::SetROP2); }
int GetROP2(HDC h) { return GetMode(h, &DCState::rop2); }
int SetPolyFillMode(HDC h, int m) {
  return SetMode(h, m, ALTERNATE, WINDING, &DCState::polyFillMode, GdiCall::SetPolyFillMode);
}
int GetPolyFillMode(HDC h) { return GetMode(h, &DCState::polyFillMode); }
int SetStretchBltMode(HDC h, int m) {
  return SetMode(h, m, BLACKONWHITE, HALFTONE, &DCState::stretchMode, GdiCall::SetStretchBltMode);
}
int GetStretchBltMode(HDC h) { return GetMode(h, &DCState::stretchMode); }
int SetArcDirection(HDC h, int d) {
  DC* dc = DCOf(h);
  if (!dc || (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE)) return 0;
  int old = dc->st.arcDirection;
  dc->st.arcDirection = d;
  return old;
}
int GetArcDirection(HDC h) { return GetMode(h, &DCState::arcDirection); }

COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dcBrushColor;
  // Read by BrushSource whenever a brush has its dcBrush flag set, so the new colour shows on the
  // next paint without selecting the brush again.
  dc->st.dcBrushColor = c;
  return old;
}
COLORREF SetDCPenColor(HDC h, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dcPenColor;
  dc->st.dcPenColor = c;
  return old;
}

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::SetBrushOrg, {x, y});
  if (old) *old = POINT{dc->st.brushOrg.x(), dc->st.brushOrg.y()};
  dc->st.brushOrg = QPoint(x, y);
  return TRUE;
}
BOOL GetBrushOrgEx(HDC h, POINT* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return FALSE;
  *out = POINT{dc->st.brushOrg.x(), dc->st.brushOrg.y()};
  return TRUE;
}

// Coordinates.

int SetMapMode(HDC h, int mode) {
  DC* dc = DCOf(h);
  if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
  Record(dc, GdiCall::SetMapMode, {mode});
  int old = dc->st.mapMode;
  dc->st.mapMode = mode;
  // Text mode ignores the extents, but resetting them makes a later switch to a scaled mode begin
  // at one pixel per unit and not at stale extents.
  if (mode == MM_TEXT) {
    dc->st.windowExt = QSize(1, 1);
    dc->st.viewportExt = QSize(1, 1);
  }
  return old;
}
int GetMapMode(HDC h) { return GetMode(h, &DCState::mapMode); }

namespace {
BOOL SetPoint(HDC h, QPoint DCState::*field, int x, int y, POINT* old, bool offset, GdiCall call) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  QPoint& p = dc->st.*field;
  if (old) *old = POINT{p.x(), p.y()};
  // Offsets are recorded as the point they lead to: (10, 20) moved by (5, -5) is recorded as (15,
  // 15), which is why the offset calls share the GdiCall of the plain setters. The old point is
  // copied out above, before p, a reference into the state, is overwritten.
  QPoint n = offset ? p + QPoint(x, y) : QPoint(x, y);
  Record(dc, call, {n.x(), n.y()});
  p = n;
  return TRUE;
}
BOOL GetPoint(HDC h, QPoint DCState::*field, POINT* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return FALSE;
  *out = POINT{(dc->st.*field).x(), (dc->st.*field).y()};
  return TRUE;
}
// The isotropic mode keeps one unit the same size on both axes: the larger scale gives way.
void FixIsotropic(DCState& s) {
  // With both window extents 100 and viewport extents 200 by 100 the scales are 2 and 1, so the
  // viewport width shrinks to 100. Only sizes are compared, and copysign keeps each axis's own
  // direction, so a flipped y axis stays flipped.
  if (s.mapMode != MM_ISOTROPIC || !s.windowExt.width() || !s.windowExt.height()) return;
  double sx = double(s.viewportExt.width()) / s.windowExt.width();
  double sy = double(s.viewportExt.height()) / s.windowExt.height();
  if (std::fabs(sx) > std::fabs(sy))
    s.viewportExt.setWidth(int(std::lround(std::copysign(std::fabs(sy), sx) * s.windowExt.width())));
  else if (std::fabs(sy) > std::fabs(sx))
    s.viewportExt.setHeight(int(std::lround(std::copysign(std::fabs(sx), sy) * s.windowExt.height())));
}
BOOL SetExt(HDC h, QSize DCState::*field, int x, int y, SIZE* old, GdiCall call) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  QSize& e = dc->st.*field;
  if (old) *old = SIZE{e.width(), e.height()};
  // In text mode the extents are fixed, so the call succeeds without changing or recording
  // anything, though *old is still filled.
  if (dc->st.mapMode == MM_TEXT) return TRUE;
  // A zero window extent would be a divisor in the scale and a zero viewport extent would collapse
  // the axis.
  if (!x || !y) return FALSE;
  // The requested extents are recorded before FixIsotropic adjusts the viewport, so the recording
  // holds the caller's values and not the adjusted ones.
  Record(dc, call, {x, y});
  e = QSize(x, y);
  FixIsotropic(dc->st);
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  return SetPoint(h, &DCState::windowOrg, x, y, old, false, GdiCall::SetWindowOrg);
}
BOOL GetWindowOrgEx(HDC h, POINT* out) { return GetPoint(h, &DCState::windowOrg, out); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  return SetPoint(h, &DCState::windowOrg, dx, dy, old, true, GdiCall::SetWindowOrg);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  return SetPoint(h, &DCState::viewportOrg, x, y, old, false, GdiCall::SetViewportOrg);
}
BOOL GetViewportOrgEx(HDC h, POINT* out) { return GetPoint(h, &DCState::viewportOrg, out); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  return SetPoint(h, &DCState::viewportOrg, dx, dy, old, true, GdiCall::SetViewportOrg);
}
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
  return SetExt(h, &DCState::windowExt, x, y, old, GdiCall::SetWindowExt);
}
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
  return SetExt(h, &DCState::viewportExt, x, y, old, GdiCall::SetViewportExt);
}
namespace {
BOOL ScaleExt(HDC h, bool viewport, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  const QSize e = viewport ? dc->st.viewportExt : dc->st.windowExt;
  if (old) *old = SIZE{e.width(), e.height()};
  if (!xDenom || !yDenom) return FALSE;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  // Multiplying first in 64 bits keeps precision and cannot overflow: 300 * 2 / 3 gives 200,
  // whereas 2 / 3 alone would be 0. Results that truncate to 0 or do not fit 32 bits are refused
  // below.
  const int64_t x = int64_t(e.width()) * xNum / xDenom, y = int64_t(e.height()) * yNum / yDenom;
  if (!x || !y || x != int32_t(x) || y != int32_t(y)) return FALSE;
  // Going through the public setters gives the isotropic adjustment and a recording of the final
  // extents. The null pointer is right because *old was filled above.
  return viewport ? SetViewportExtEx(h, int(x), int(y), nullptr) : SetWindowExtEx(h, int(x), int(y), nullptr);
}
}  // namespace

BOOL ScaleViewportExtEx(HDC h, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  return ScaleExt(h, true, xNum, xDenom, yNum, yDenom, old);
}
BOOL ScaleWindowExtEx(HDC h, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  return ScaleExt(h, false, xNum, xDenom, yNum, yDenom, old);
}
BOOL GetWindowExtEx(HDC h, SIZE* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return FALSE;
  *out = SIZE{dc->st.windowExt.width(), dc->st.windowExt.height()};
  return TRUE;
}
BOOL GetViewportExtEx(HDC h, SIZE* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return FALSE;
  *out = SIZE{dc->st.viewportExt.width(), dc->st.viewportExt.height()};
  return TRUE;
}

BOOL LPtoDP(HDC h, POINT* pts, int n) {
  DC* dc = DCOf(h);
  // A null array is accepted when there is nothing to convert, and the call then returns TRUE.
  if (!dc || (!pts && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) {
    QPoint p = ToDevice(dc, pts[i].x, pts[i].y);
    pts[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || (!pts && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) {
    QPointF p = ToLogicalF(dc, pts[i].x, pts[i].y);
    // Rounds halves upwards as Round does. When a logical unit spans several pixels, different
    // device points can give the same logical point, so a round trip need not be exact.
    pts[i] = POINT{int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5))};
  }
  return TRUE;
}

// Palettes on a context.

HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL) {
  DC* dc = DCOf(h);
  if (!dc || !PaletteOf(pal)) return 0;
  Record(dc, GdiCall::SelectPalette, {int32_t(pal)});
  HPALETTE old = dc->st.palette;
  dc->st.palette = pal;
  // New before old, as in SelectObject, so that selecting the current palette again does not take
  // its count through 0.
  Ref(pal);
  Unref(old);
  return old;
}

UINT RealizePalette(HDC h) {
  // A true-colour screen has no hardware palette to map into.
  return DCOf(h) ? 0 : UINT(GDI_ERROR);
}

COLORREF GetNearestColor(HDC h, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  PixelView v;
  COLORREF rgb = ResolveColor(dc, c);
  if (!Surface(dc, &v)) return rgb;
  // Encoding to the surface's format and back gives the colour that would really be stored. A
  // context without pixels returns the resolved colour unchanged.
  RGBQUAD q = v.format.ToRgb(v.format.FromRgb(rgb));
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* out) {
  DC* dc = DCOf(h);
  Bitmap* b = dc ? BitmapOf(dc->bitmap) : nullptr;
  // Only a DIB section of at most 8 bits per pixel has a table to read here; the failure result is
  // 0 entries.
  if (!b || !b->dibSection || b->view.format.bpp > 8 || !out) return 0;
  const auto& t = b->view.format.table;
  if (start >= t.size()) return 0;
  // The check above keeps this unsigned subtraction from wrapping. A request for 20 entries from
  // index 10 of a 16-entry table copies 6.
  UINT n = std::min<UINT>(count, UINT(t.size()) - start);
  std::memcpy(out, t.data() + start, n * 4);
  return n;
}

UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* in) {
  DC* dc = DCOf(h);
  Bitmap* b = dc ? BitmapOf(dc->bitmap) : nullptr;
  if (!b || !b->dibSection || b->view.format.bpp > 8 || !in) return 0;
  auto& t = b->view.format.table;
  if (start >= t.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(t.size()) - start);
  // Pixels hold indices and are not touched, so what is already drawn takes on the new colours
  // when it is next read through the table.
  std::memcpy(t.data() + start, in, n * 4);
  return n;
}
