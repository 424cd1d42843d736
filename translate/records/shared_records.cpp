/*
 * Builds the field-by-field layouts through which the small shared records are read from and
 * written to streams. Each layout function builds its static table on the first call and returns
 * that same table afterwards, and a record that nests another refers to the table of its part. The
 * text style is the one record here with two field orders, Windows and Mac, assembled from common
 * groups so that both orders fill the same members.
 */
#include "translate/records/shared_records.h"

namespace PWIO {
namespace {

bool IsMacFile(const VPRInfo& info) { return info.IsMFile(); }
bool IsNotMacFile(const VPRInfo& info) { return !info.IsMFile(); }

TextElementRecord& Text(void* r) { return *static_cast<TextElementRecord*>(r); }
const TextElementRecord& Text(const void* r) { return *static_cast<const TextElementRecord*>(r); }

// Covers bytes[0] to bytes[4]; bytes[5] belongs to the tail-byte field that follows this one in
// either order.
LayoutField FiveBytes() {
  return LayoutField(
      [](PWStream& s, void* r) {
        for (int i = 0; i < 5; ++i) Text(r).bytes[i] = s.ReadUChar();
      },
      [](PWStream& s, const void* r) {
        for (int i = 0; i < 5; ++i) s.WriteUChar(Text(r).bytes[i]);
      });
}

// The byte before the tail word in the Windows order.
LayoutField WindowsTailByte() {
  return LayoutField(
      [](PWStream& s, void* r) {
        const uint8_t v = s.ReadUChar();
        // The Windows writer takes tailByte and the Mac writer bytes[5], so code that changes the
        // tail byte in memory has to set both.
        Text(r).tailByte = v;
        Text(r).bytes[5] = v;
      },
      [](PWStream& s, const void* r) { s.WriteUChar(Text(r).tailByte); });
}

// The sixth single byte of the Mac order, which has no tail word.
LayoutField MacTailByte() {
  return LayoutField(
      [](PWStream& s, void* r) {
        const uint8_t v = s.ReadUChar();
        Text(r).bytes[5] = v;
        Text(r).tailByte = v;
        // Cleared because a reused record would otherwise carry its old word into a later Windows
        // write.
        Text(r).tailWord = 0;
      },
      [](PWStream& s, const void* r) { s.WriteUChar(Text(r).bytes[5]); });
}

}  // namespace

const RecordLayout& LargePointClass::Layout() {
  using R = LargePointRecord;
  static const RecordLayout layout(4, {Field(&R::v), Field(&R::h)});
  return layout;
}

const RecordLayout& LargeRectClass::Layout() {
  using R = LargeRectRecord;
  static const RecordLayout layout(
      4, {Field(&R::top), Field(&R::left), Field(&R::bottom), Field(&R::right)});
  return layout;
}

const RecordLayout& TextElementSubLayout() {
  using R = TextElementSubRecord;
  static const RecordLayout layout =
      RecordLayout(4,
                   {
                       Field(&R::byte1),
                       Field(&R::byte2),
                       Field(&R::byte3),
                       Field(&R::byte4),
                       Field(&R::long1).When(&IsNotMacFile).Otherwise([](void* r) {
                         static_cast<R*>(r)->long1 = 0;
                       }),
                   })
          .MacOrderWhen(&IsMacFile)
          .MacAlignment(1);
  return layout;
}

const RecordLayout& TextElementClass::Layout() {
  using R = TextElementRecord;
  static const RecordLayout layout = [] {
    const LayoutField head = Fields(&R::word1, &R::byte1, &R::byte2, &R::byte3, &R::byte4,
                                    &R::word2, &R::word3);
    const LayoutField body = Group({Nested(&R::sub, TextElementSubLayout()), FiveBytes()});
    // Windows offsets: head 0 to 9, flags 10 and 11, long1 12, sub 16, five bytes 24, tail byte
    // 29, tail word 30, 32 in all. Mac offsets: head 0 to 9, long1 10, flags 14 and 15, sub 16,
    // five bytes 20, tail byte 25, 26 in all.
    return RecordLayout(4,
                        {head, Fields(&R::flag1, &R::flag2, &R::long1), body, WindowsTailByte(),
                         Field(&R::tailWord)},
                        {head, Fields(&R::long1, &R::flag1, &R::flag2), body, MacTailByte()});
  }();
  return layout;
}

const RecordLayout& PointRecordLayout() {
  static const RecordLayout layout(2, {Field(&Point::v), Field(&Point::h)});
  return layout;
}

const RecordLayout& PointScaleLayout() {
  using R = PointScaleRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::byte1),
                                          Field(&R::byte2),
                                          Nested(&R::point, LargePointClass::Layout()),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                      });
  return layout;
}

const RecordLayout& HandleLongsLayout() {
  using R = HandleLongsRecord;
  static const RecordLayout layout(4, {Pointer(&R::handle), Field(&R::longs)});
  return layout;
}

}  // namespace PWIO
