/*
 * Lays out the format, tick, legend and symbol records and converts a text format between its two
 * views. A format's block can be seen as a text element or as a graphic element, and the flags
 * stored ahead of it tell which applies. Reading a text format fills both views from the same
 * bytes; Translate then copies the flagged attributes from one view to the other when the pair of
 * streams calls for it, and writing emits just one view. The flags must therefore be read before
 * the block, and conversion must come between reading and writing.
 */
#include "translate/records/format_records.h"

namespace PWIO {
namespace {

// ---- the two views of a format's block

void ReadBlock(PWStream& s, XFormatRecord& r) {
  // r.flags is already filled here because the table lists it ahead of this Custom item. Without
  // the text flag, r.text keeps its defaults.
  if (r.flags & kTextFormat) {
    const int32_t at = s.GetPosition();
    ReadTextElement(s, r.text);
    // Goes back to the start of the block so the graphic view is read from the same bytes. The
    // position after the block is then set by the graphic read in both cases, and long1 is read
    // from there.
    s.Seek(at, kSeekAbsolute);
  }
  ReadGraphicElement(s, r.graphic);
}

void WriteBlock(PWStream& s, const XFormatRecord& r) {
  // A text format goes out as text unless Translate has set writeAsGraphic; the flag makes no
  // difference to other formats, which are written as graphics anyway.
  if ((r.flags & kTextFormat) && !r.writeAsGraphic)
    WriteTextElement(s, r.text);
  else
    WriteGraphicElement(s, r.graphic);
}

// Assigns in one direction with a cast to the target's type, so a pair may differ in signedness or
// width.
template <class T, class G>
void Move(T& text, G& graphic, bool towardsGraphic) {
  if (towardsGraphic)
    graphic = G(text);
  else
    text = T(graphic);
}

// Word1 is attribute1 (low byte) and attribute2 (high byte).
void MoveWord1(TextElementRecord& t, GraphicElementRecord& g, bool towardsGraphic) {
  if (towardsGraphic) {
    // For word1 = 0x0502, attribute1 becomes 0x02 and attribute2 0x05; the other branch joins them
    // to 0x0502 again.
    g.attribute1 = uint8_t(uint16_t(t.word1) & 0xFF);
    g.attribute2 = uint8_t(uint16_t(t.word1) >> 8);
  } else {
    t.word1 = int16_t(uint16_t(g.attribute1 | (g.attribute2 << 8)));
  }
}

// The size's two i16 in memory order are the sub-record's first four bytes.
void MoveSize(TextElementRecord& t, GraphicElementRecord& g, bool towardsGraphic) {
  if (towardsGraphic) {
    // byte2 is signed, so it passes through uint8_t before the shift. With byte1 = 0x03 and byte2
    // = 0x02, v becomes 0x0203.
    g.size.v = int16_t(uint16_t(t.sub.byte1 | (uint8_t(t.sub.byte2) << 8)));
    g.size.h = int16_t(uint16_t(t.sub.byte3 | (t.sub.byte4 << 8)));
  } else {
    t.sub.byte1 = uint8_t(uint16_t(g.size.v) & 0xFF);
    t.sub.byte2 = int8_t(uint8_t(uint16_t(g.size.v) >> 8));
    t.sub.byte3 = int8_t(uint8_t(uint16_t(g.size.h) & 0xFF));
    t.sub.byte4 = uint8_t(uint16_t(g.size.h) >> 8);
  }
}

// Replaces one bit of the target and leaves its other seven alone. With graphic 0x05, text 0x02
// and bit 0x02, moving towards the graphic gives 0x07.
template <class T, class G>
void MoveBit(T& text, G& graphic, uint8_t bit, bool towardsGraphic) {
  if (towardsGraphic)
    graphic = G((uint8_t(graphic) & ~bit) | (uint8_t(text) & bit));
  else
    text = T((uint8_t(text) & ~bit) | (uint8_t(graphic) & bit));
}

}  // namespace

const RecordLayout& SymbolClass::Layout() {
  using R = SymbolRecord;
  static const RecordLayout layout(4, {Nested(&R::text, TextElementClass::Layout()),
                                       Field(&R::values)});
  return layout;
}

// The two orders differ in more than padding: value1 follows point in the first and precedes it in
// the Mac order. The first also ends with six bytes of filler that the Mac order lacks.
const RecordLayout& TickLabelClass::Layout() {
  using R = TickLabelRecord;
  static const RecordLayout layout =
      RecordLayout(4,
                   {
                       Nested(&R::text, TextElementClass::Layout()),
                       Nested(&R::point, LargePointClass::Layout()),
                       Field(&R::value1),
                       Filler16(0xCCCC),
                       Filler32(0xCCCCCCCC),
                   },
                   {
                       Nested(&R::text, TextElementClass::Layout()),
                       Field(&R::value1),
                       Nested(&R::point, LargePointClass::Layout()),
                   })
          .MacOrderWhen(&IsMacLayout);
  return layout;
}

const RecordLayout& TickLengthClass::Layout() {
  static const RecordLayout layout(4, {Field(&TickLengthRecord::longs)});
  return layout;
}

const RecordLayout& TickListEntryClass::Layout() {
  using R = TickListEntryRecord;
  static const RecordLayout layout(8, {Ext(&R::value), Field(&R::value1)});
  return layout;
}

// Covers only the head of the list item, its count; a list entry has its own table in
// TickListEntryClass.
const RecordLayout& TickListItemClass::HeadLayout() {
  static const RecordLayout layout(kAlignment, {Field(&HeadRecord::count)});
  return layout;
}

const RecordLayout& TargetFrameClass::Layout() {
  static const RecordLayout layout(
      2, {Nested(&TargetFrameRecord::graphic, GraphicElementClass::Layout())});
  return layout;
}

// The numbers in the member names count within a type and do not give positions: long3 lies
// between value1 and values2to5.
const RecordLayout& tLegendInfoClass::Layout() {
  using R = LegendInfoRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::point1, LargePointClass::Layout()),
                                          Nested(&R::point2, LargePointClass::Layout()),
                                          Nested(&R::rect, LargeRectClass::Layout()),
                                          Field(&R::long1),
                                          Field(&R::long2),
                                          Field(&R::value1),
                                          Field(&R::long3),
                                          Field(&R::values2to5),
                                          Field(&R::long4),
                                          Field(&R::long5),
                                      });
  return layout;
}

const RecordLayout& tFIdentTableClass::Layout() {
  using R = FIdentTableRecord;
  static const RecordLayout layout = RecordLayout(8,
                                                  {
                                                      Field(&R::long1),
                                                      Field(&R::value1),
                                                      Pointer(&R::handle),
                                                      Field(&R::long2),
                                                      Field(&R::long3),
                                                      Ext(&R::real1),
                                                      Array(1, {Field(&R::bytes1)}),
                                                  })
                                         .Packed2();
  return layout;
}

// Has no text view: the block is always a graphic element and flags does not affect how it is
// read, unlike in tXFormatClass.
const RecordLayout& tXShortFormatClass::Layout() {
  using R = XShortFormatRecord;
  static const RecordLayout layout(
      4, {Field(&R::flags), Nested(&R::graphic, GraphicElementClass::Layout())});
  return layout;
}

// flags has to stay first, since ReadBlock and WriteBlock consult it to pick the view.
const RecordLayout& tXFormatClass::Layout() {
  using R = XFormatRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::flags),
                                          Custom<R>(&ReadBlock, &WriteBlock),
                                          Field(&R::long1),
                                          Nested(&R::point, LargePointClass::Layout()),
                                      });
  return layout;
}

// g true copies text to graphic, false graphic to text. Attributes whose flag is clear are left
// alone, so the target keeps what ReadBlock put there from the same bytes.
void tXFormatClass::ConvertViews(XFormatRecord& r, bool g) {
  const uint32_t f = uint32_t(r.flags);
  TextElementRecord& t = r.text;
  GraphicElementRecord& e = r.graphic;
  // Moves a whole group at once. The single flags below may move some of the same members again,
  // which is harmless because the source view is not changed.
  if (f & 0x400000) {
    MoveWord1(t, e, g);
    Move(t.byte1, e.attribute3, g);
    Move(t.byte2, e.attribute4, g);
    Move(t.byte3, e.attribute5, g);
    Move(t.byte4, e.attribute6, g);
    MoveSize(t, e, g);
  }
  if (f & 0x100) MoveWord1(t, e, g);
  if (f & 0x200) Move(t.byte1, e.attribute3, g);
  if (f & 0x400) Move(t.byte4, e.attribute6, g);
  // Entry i governs bit i of the face byte: 0x800 moves bit 0x01, 0x2000 bit 0x04 and 0x20000 bit
  // 0x40. Bit 0x80 has no entry and is left alone by this loop.
  static constexpr uint32_t kFaceFlags[7] = {0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000};
  for (int i = 0; i < 7; ++i)
    if (f & kFaceFlags[i]) MoveBit(t.byte2, e.attribute4, uint8_t(1u << i), g);
  // Clears the target's whole face byte and must follow the moves above to win over them: with
  // flags 0x40800 the loop copies bit 0x01 and this step then sets the byte to 0.
  if (f & 0x40000) {
    if (g)
      e.attribute4 = 0;
    else
      t.byte2 = 0;
  }
  if (f & 0x100000) Move(t.word2, e.value7, g);
  if (f & 0x1000000) Move(t.flag2, e.attribute9, g);
  if (f & 0x2000000) Move(t.flag1, e.attribute8, g);
  if (f & 0x10000000) Move(t.bytes[1], e.extra.extra2, g);
  if (f & 0x800000) MoveSize(t, e, g);
  // Only bit 0x2 is exchanged; the other bits of the target byte stay as they were.
  if (f & 0x20) MoveBit(t.bytes[0], e.extra.extra1, 0x2, g);
  if (f & 0x200000) {
    Move(t.bytes[2], e.extra.extra3, g);
    Move(t.bytes[3], e.extra.offset1, g);
    Move(t.bytes[4], e.extra.offset2, g);
  }
  if (f & 0x4) Move(t.tailByte, e.extra.extra6, g);
}

// Replaces a plain read and write because the view to store depends on both streams, while Read
// and Write each see one. Stream pairs that match neither branch pass through without conversion.
void tXFormatClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  XFormatRecord r{};
  Read(source, r);
  const VPRInfo& from = source.GetVPRInfo();
  const VPRInfo& to = destination.GetVPRInfo();
  const bool text = (r.flags & kTextFormat) != 0;
  // The graphic view holds the current attributes here, so they are copied into the text view,
  // which WriteBlock then emits for a text format.
  if (from.IsWinMem() || (from.IsPFile() && to.IsMacMemory())) {
    if (text) ConvertViews(r, false);
  } else if ((from.IsMFile() || from.IsCommonFile()) && to.IsWinMem()) {
    // Windows memory receives the graphic view even for a text format, so the attributes move from
    // text to graphic before writing.
    r.writeAsGraphic = true;
    if (text) ConvertViews(r, true);
  }
  Write(destination, r);
}

}  // namespace PWIO
