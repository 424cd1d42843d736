#include "translate/records/styled_text_records.h"

#include "core/status.h"
#include "translate/records/bullet_records.h"
#include "translate/records/element_list_records.h"
#include "translate/records/record_list.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

void PatchLong(PWStream& d, int32_t position, int32_t value) {
  const int32_t back = d.GetPosition();
  d.Seek(position, kSeekAbsolute);
  const int32_t code = d.WriteLongRaw(value);
  d.Seek(back, kSeekAbsolute);
  if (code != 0) ThrowLException(code);
}

// A size field written with the source's value, rewritten once the section is out.
int32_t WriteReserved(PWStream& d, int32_t value) {
  const int32_t at = d.AlignedPosition(4);
  d.WriteLong(value);
  return at;
}

void ReadTxBox(PWStream& s, TxBoxRecord& r) {
  s.BeginStruct(4);
  r.value1 = s.ReadLong();
  r.value2 = s.ReadLong();
  r.value3 = s.ReadChar();
  r.value4 = s.ReadChar();
  r.value5 = s.ReadLong();
  ReadLargeRect(s, r.rect);
  EndSourceStruct(s, 4);
}

void WriteTxBox(PWStream& d, const TxBoxRecord& r) {
  d.BeginStruct(4);
  d.WriteLong(r.value1);
  d.WriteLong(r.value2);
  d.WriteChar(r.value3);
  d.WriteChar(r.value4);
  d.WriteLong(r.value5);
  WriteLargeRect(d, r.rect);
  d.EndStruct();
}

}  // namespace

// ---- the edit record

void TxRecordClass::Read(PWStream& s, TxRecord& r, int32_t version) {
  s.BeginStruct(4);
  s.ReadULong();  // port
  r.flags = s.ReadUShort();
  if (s.GetVPRInfo().IsPFile()) r.flags |= 1;
  r.value1 = s.ReadShort();
  s.BeginStruct(4);
  ReadLargeRect(s, r.rect1);
  ReadLargeRect(s, r.rect2);
  EndSourceStruct(s, 4);
  ReadTxBox(s, r.box);
  r.textLength = s.ReadLong();
  s.ReadULong();  // text
  r.lineCount = s.ReadShort();
  s.ReadULong();  // line starts
  r.runCount = s.ReadShort();
  s.ReadULong();  // style runs
  s.ReadULong();  // ruler
  s.ReadULong();  // handle5
  if (version > 2) s.ReadULong();  // rotation
  EndSourceStruct(s, 4);
}

void TxRecordClass::Write(PWStream& d, const TxRecord& r, int32_t version) {
  if (!d.IsActive()) return;
  d.BeginStruct(4);
  d.WriteULong(0);
  d.WriteUShort(r.flags);
  d.WriteShort(r.value1);
  d.BeginStruct(4);
  WriteLargeRect(d, r.rect1);
  WriteLargeRect(d, r.rect2);
  d.EndStruct();
  WriteTxBox(d, r.box);
  d.WriteLong(r.textLength);
  d.WriteULong(0);
  d.WriteShort(r.lineCount);
  d.WriteULong(0);
  d.WriteShort(r.runCount);
  d.WriteULong(0);
  d.WriteULong(0);
  d.WriteULong(0);
  if (version > 2) d.WriteULong(0);
  d.EndStruct();
}

// ---- the flattened text

void TxPackedRecordClass::Translate(PWStream&, PWStream&, TranslationContext*) {
  ThrowLException(kStatusIONeverCalled);
}

void TxPackedRecordClass::Translate(PWStream& s, PWStream& d, int32_t n,
                                    TranslationContext* context) {
  if (n == 0) return;
  TranslationNestingGuard guard;
  const bool active = d.IsActive();
  // 1.
  const int32_t start = s.GetPosition();
  BeginStructBoth(s, d, 4);
  auto copyRest = [&] {
    // 8.
    const int64_t rest = int64_t(n) - (s.GetPosition() - start);
    if (rest < 0) ThrowLException(kStatusIOListEndPosition);
    CopyRawBytes(s, d, int32_t(rest));
  };
  // 2.
  if (n < kTxPackedMinimumSize) {
    PWIO::EndStruct(s, d);
    copyRest();
    return;
  }
  // 3.
  TxPackedHeadRecord& h = head_;
  h.version = s.ReadUChar();
  h.value1 = s.ReadUChar();
  h.textHeight = s.ReadLong();
  h.rulerSize = s.ReadLong();
  h.runsSize = s.ReadLong();
  h.linesSize = s.ReadLong();
  h.rotationSize = h.version > 2 ? s.ReadLong() : 0;
  h.textLength = s.ReadLong();
  TxRecordClass::Read(s, h.record, h.version);
  const int32_t t = h.textLength;
  const bool bullets = (h.record.flags & kTxBulletFlag) != 0;
  h.record.textLength = t;
  const uint8_t version = h.version > 2 ? h.version : (d.GetVPRInfo().IsWinMem() ? 4 : h.version);
  int32_t rulerAt = 0, runsAt = 0, linesAt = 0, rotationAt = kNoBlockPosition;
  if (active) {
    d.WriteUChar(version);
    d.WriteUChar(h.value1);
    d.WriteLong(h.textHeight);
    rulerAt = WriteReserved(d, h.rulerSize);
    runsAt = WriteReserved(d, h.runsSize);
    linesAt = WriteReserved(d, h.linesSize);
    if (version > 2) rotationAt = WriteReserved(d, h.rotationSize);
    d.WriteLong(t);
    TxRecordClass::Write(d, h.record, version);
  }
  // 4.
  int64_t sum = t;
  for (int32_t size : {h.rulerSize, h.runsSize, h.linesSize, h.rotationSize})
    if (size > 0) sum += size;
  if (n < sum) {
    PWIO::EndStruct(s, d);
    copyRest();
    return;
  }
  // 5.
  auto section = [&](int32_t size, int32_t at, bool copyUnread, auto&& records) {
    if (size <= 0) return;
    const int64_t end = int64_t(s.GetPosition()) + size;
    const int32_t written = d.GetPosition();
    records(end);
    if (s.GetPosition() > end) ThrowLException(kStatusIOListEndPosition);
    const int32_t unread = int32_t(end - s.GetPosition());
    if (copyUnread) {
      CopyRawBytes(s, d, unread);
    } else if (unread > 0) {
      if (unread > s.GetLength() - s.GetPosition())
        ThrowLException(s.IsFileStream() ? kStatusIOEndOfFile : kStatusIORead);
      s.Seek(unread, kSeekRelative);
    }
    if (active && at != kNoBlockPosition) PatchLong(d, at, d.GetPosition() - written);
  };
  auto checkInside = [&s](int64_t end) {
    if (s.GetPosition() > end) ThrowLException(kStatusIOListEndPosition);
  };
  section(h.rulerSize, rulerAt, true, [&](int64_t) {
    if (bullets)
      BulletRuleRecordClass().Translate(s, d, context);
    else
      RuleRecordClass().Translate(s, d, context);
  });
  section(h.runsSize, runsAt, false, [&](int64_t end) {
    for (int32_t i = 0; i < h.record.runCount; ++i) {
      FmtRecordClass().Translate(s, d, context);
      checkInside(end);
    }
  });
  section(h.linesSize, linesAt, false, [&](int64_t end) {
    for (int32_t i = 0; i < int32_t(h.record.lineCount) + 1; ++i) {
      LnRecordClass().Translate(s, d, context);
      checkInside(end);
    }
  });
  section(h.rotationSize, rotationAt, false,
          [&](int64_t) { TxRotationInfoClass().Translate(s, d, context); });
  // 6.
  PWIO::EndStruct(s, d);
  if (t <= 0) return;
  // 7.
  s.BeginArray(1);
  if (active) d.BeginArray(1);
  CopyRawBytes(s, d, t);
  PWIO::EndArray(s, d);
  copyRest();
}

void TranslateTransitionInfoList(PWStream& source, PWStream& destination,
                                 TranslationContext* context) {
  TranslateList<SimpleAdapter<TxPackedRecordClass, SizeTranslateAPI>>(source, destination,
                                                                       context);
}

// ---- sections

const RecordLayout& TabRecordClass::Layout() {
  using R = TabRecord;
  static const RecordLayout layout(4, {Fields(&R::position, &R::value1, &R::value2)});
  return layout;
}

const RecordLayout& RuleHeadLayout() {
  using R = RuleHeadRecord;
  static const RecordLayout layout(4, {Field(&R::values), Field(&R::count)});
  return layout;
}

const RecordLayout& FmtRecordClass::Layout() {
  using R = FmtRecord;
  static const RecordLayout layout(
      4, {
             Fields(&R::startOffset, &R::value1, &R::value2),
             LayoutField(
                 [](PWStream& s, void* r) {
                   static_cast<R*>(r)->style = uint8_t(s.ReadUChar() & ~0x40);
                 },
                 [](PWStream& s, const void* r) { s.WriteUChar(static_cast<const R*>(r)->style); }),
             Fields(&R::value3, &R::value4, &R::value5, &R::value6),
             Nested(&R::sub, TextElementSubLayout()),
         });
  return layout;
}

const RecordLayout& LnRecordClass::Layout() {
  using R = LnRecord;
  static const RecordLayout layout(
      4, {Fields(&R::startOffset, &R::value1, &R::value2, &R::value3, &R::value4)});
  return layout;
}

const RecordLayout& TxRotationInfoClass::Layout() {
  using R = TxRotationInfoRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::rect1, LargeRectClass::Layout()),
                                          Fields(&R::value1, &R::value2, &R::value3),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Nested(&R::rect2, LargeRectClass::Layout()),
                                          Nested(&R::points, LargePointClass::Layout()),
                                          Fields(&R::value4, &R::value5),
                                      });
  return layout;
}

// ---- relatives

namespace {

int32_t FontNameBytes(const VPRInfo& info) { return info.IsMFile() ? 64 : 62; }

}  // namespace

const RecordLayout& FileFontListClass::Layout() {
  using R = FileFontListRecord;
  static const RecordLayout layout =
      RecordLayout(2, {
                          LayoutField(
                              [](PWStream& s, void* r) {
                                auto& name = static_cast<R*>(r)->name;
                                const int32_t n = FontNameBytes(s.GetVPRInfo());
                                for (int32_t i = 0; i < n; ++i) name[i] = s.ReadUChar();
                              },
                              [](PWStream& s, const void* r) {
                                const auto& name = static_cast<const R*>(r)->name;
                                const int32_t n = FontNameBytes(s.GetVPRInfo());
                                for (int32_t i = 0; i < n; ++i) s.WriteUChar(name[i]);
                              }),
                          Field(&R::value1).In(kImagePC),
                          Fields(&R::value2, &R::value3),
                      })
          .Packed2();
  return layout;
}

const RecordLayout& CharDataClass::Layout() {
  static const RecordLayout layout(4, {Field(&CharDataRecord::values)});
  return layout;
}

}  // namespace PWIO
