#pragma once
// One declarative description per record: its structure alignment and its fields in order, each
// with its type and the images that hold it, in the PC order and, where the Mac file orders them
// otherwise, the Mac order. Reader, writer and stored size all derive from it, so a record class
// is a table:
//
//   const RecordLayout& Layout() {
//     static const RecordLayout layout(4, {
//         Field(&Rec::kind),
//         Filler16(0xCCCC).In(kImageCF | kImageW),
//         Field(&Rec::limits),                      // Rect
//         Ext(&Rec::scale),                         // 10-byte real
//         Nested(&Rec::origin, LargePointLayout()),
//         Placeholder(&Rec::data, &Rec::dataState),
//     });
//     return layout;
//   }
//
// A field that the source's image lacks is not read (the temporary keeps 0 or the field's
// default); one that the destination's image lacks is not written.
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/status.h"
#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/streams/dummy_stream.h"
#include "translate/streams/lexception.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

// The images a record can be stored in.
enum RecordImage : uint8_t {
  kImageW = 1,   // the Windows in-memory image
  kImageCF = 2,  // the common file
  kImageP = 4,   // the PC version-5 file
  kImageM = 8,   // the Mac version-5 file
  kImagePC = kImageW | kImageCF | kImageP,
  kImageAll = kImageW | kImageCF | kImageP | kImageM,
};

// The image bit of a stream's descriptor; a descriptor that names no image counts as memory.
uint8_t ImageOf(const VPRInfo& info);
// Mac version-5 files (and the Mac memory image) order some records' fields their own way.
bool UsesMacOrder(const VPRInfo& info);

class LayoutField {
 public:
  using Reader = std::function<void(PWStream&, void*)>;
  using Writer = std::function<void(PWStream&, const void*)>;
  using Filler = std::function<void(void*)>;

  LayoutField(Reader read, Writer write) : read_(std::move(read)), write_(std::move(write)) {}

  // The images that hold the field.
  LayoutField& In(uint8_t images) {
    images_ = images;
    return *this;
  }
  // A further condition on the version (for example VPRInfo::IsAtLeast 7).
  LayoutField& When(bool (*condition)(const VPRInfo&)) {
    condition_ = condition;
    return *this;
  }
  // What the temporary holds when the source lacks the field.
  LayoutField& Otherwise(Filler fill) {
    fill_ = std::move(fill);
    return *this;
  }

  bool ExistsIn(const VPRInfo& info) const {
    return (images_ & ImageOf(info)) != 0 && (!condition_ || condition_(info));
  }
  void Read(PWStream& source, void* record) const {
    if (ExistsIn(source.GetVPRInfo()))
      read_(source, record);
    else if (fill_)
      fill_(record);
  }
  void Write(PWStream& destination, const void* record) const {
    if (ExistsIn(destination.GetVPRInfo())) write_(destination, record);
  }

 private:
  Reader read_;
  Writer write_;
  Filler fill_;
  uint8_t images_ = kImageAll;
  bool (*condition_)(const VPRInfo&) = nullptr;
};

class RecordLayout {
 public:
  // macOrder empty: the Mac file keeps the PC order.
  RecordLayout(int32_t alignment, std::initializer_list<LayoutField> fields,
               std::initializer_list<LayoutField> macOrder = {})
      : alignment_(alignment), fields_(fields), macFields_(macOrder) {}

  // Records whose fields align to at most 2 bytes on every stream: the structure opens packed
  // to 2 and closes with the stream's own packing restored.
  RecordLayout& Packed2() {
    packed2_ = true;
    return *this;
  }

  // Where the Mac order holds (by default Mac version-5 files and the Mac memory image); some
  // records choose it by a wider rule. The Mac alignment, when given, applies there too.
  RecordLayout& MacOrderWhen(bool (*macOrder)(const VPRInfo&)) {
    macOrder_ = macOrder;
    return *this;
  }
  RecordLayout& MacAlignment(int32_t alignment) {
    macAlignment_ = alignment;
    return *this;
  }

  int32_t GetAlignment() const { return alignment_; }
  int32_t AlignmentFor(const VPRInfo& info) const {
    return macAlignment_ > 0 && macOrder_(info) ? macAlignment_ : alignment_;
  }

  // One structure of the layout's alignment.
  void Read(PWStream& source, void* record) const;
  // Nothing when the destination is not active.
  void Write(PWStream& destination, const void* record) const;
  // The fields alone, inside a structure the caller opened (the head of a counted record).
  void ReadFields(PWStream& source, void* record) const;
  void WriteFields(PWStream& destination, const void* record) const;
  // The bytes Write produces for the record under the parameters, padding included.
  int32_t Size(const void* record, const TranslationParams& params, const VPRInfo& info) const;

 private:
  const std::vector<LayoutField>& FieldsFor(const VPRInfo& info) const {
    return !macFields_.empty() && macOrder_(info) ? macFields_ : fields_;
  }

  int32_t alignment_;
  std::vector<LayoutField> fields_;
  std::vector<LayoutField> macFields_;
  bool packed2_ = false;
  bool (*macOrder_)(const VPRInfo&) = &UsesMacOrder;
  int32_t macAlignment_ = 0;
};

// ---- field kinds ----

namespace detail {

template <class T>
inline constexpr bool kScalar =
    std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, char> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, uint32_t> || std::is_same_v<T, double> || std::is_same_v<T, Rect> ||
    std::is_same_v<T, Point> || std::is_same_v<T, RGBColor>;

template <class T>
void ReadValue(PWStream& s, T& v) {
  if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, char>)
    v = T(s.ReadChar());
  else if constexpr (std::is_same_v<T, uint8_t>)
    v = s.ReadUChar();
  else if constexpr (std::is_same_v<T, int16_t>)
    v = s.ReadShort();
  else if constexpr (std::is_same_v<T, uint16_t>)
    v = s.ReadUShort();
  else if constexpr (std::is_same_v<T, int32_t>)
    v = s.ReadLong();
  else if constexpr (std::is_same_v<T, uint32_t>)
    v = s.ReadULong();
  else if constexpr (std::is_same_v<T, double>)
    v = s.ReadDouble();
  else if constexpr (std::is_same_v<T, Rect>)
    v = s.ReadRect();
  else if constexpr (std::is_same_v<T, Point>)
    v = s.ReadPoint();
  else if constexpr (std::is_same_v<T, RGBColor>) {
    v.red = s.ReadUShort();
    v.green = s.ReadUShort();
    v.blue = s.ReadUShort();
  }
}

template <class T>
void WriteValue(PWStream& s, const T& v) {
  if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, char>)
    s.WriteChar(int8_t(v));
  else if constexpr (std::is_same_v<T, uint8_t>)
    s.WriteUChar(v);
  else if constexpr (std::is_same_v<T, int16_t>)
    s.WriteShort(v);
  else if constexpr (std::is_same_v<T, uint16_t>)
    s.WriteUShort(v);
  else if constexpr (std::is_same_v<T, int32_t>)
    s.WriteLong(v);
  else if constexpr (std::is_same_v<T, uint32_t>)
    s.WriteULong(v);
  else if constexpr (std::is_same_v<T, double>)
    s.WriteDouble(v);
  else if constexpr (std::is_same_v<T, Rect>)
    s.WriteRect(v);
  else if constexpr (std::is_same_v<T, Point>)
    s.WritePoint(v);
  else if constexpr (std::is_same_v<T, RGBColor>) {
    s.WriteUShort(v.red);
    s.WriteUShort(v.green);
    s.WriteUShort(v.blue);
  }
}

template <class R, class M>
M& Member(void* record, M R::*m) {
  return static_cast<R*>(record)->*m;
}

template <class R, class M>
const M& Member(const void* record, M R::*m) {
  return static_cast<const R*>(record)->*m;
}

}  // namespace detail

// A scalar (i8 to u32, f64, Rect, Point, RGBColor), or T[n] of one: n consecutive fields.
// u8[n] and pstr[n] are n single bytes, never padded.
template <class R, class M>
LayoutField Field(M R::*m) {
  if constexpr (std::is_array_v<M>) {
    using E = std::remove_extent_t<M>;
    static_assert(detail::kScalar<E>, "an array of scalars");
    constexpr size_t n = std::extent_v<M>;
    return LayoutField(
        [m](PWStream& s, void* r) {
          for (size_t i = 0; i < n; ++i) detail::ReadValue(s, detail::Member(r, m)[i]);
        },
        [m](PWStream& s, const void* r) {
          for (size_t i = 0; i < n; ++i) detail::WriteValue(s, detail::Member(r, m)[i]);
        });
  } else {
    static_assert(detail::kScalar<M>, "a scalar field");
    return LayoutField(
        [m](PWStream& s, void* r) { detail::ReadValue(s, detail::Member(r, m)); },
        [m](PWStream& s, const void* r) { detail::WriteValue(s, detail::Member(r, m)); });
  }
}

// bytes[n]: one block, aligned as one n-byte field.
template <class R, class M>
LayoutField Bytes(M R::*m) {
  static_assert(std::is_array_v<M> && sizeof(std::remove_extent_t<M>) == 1, "a byte array");
  constexpr int32_t n = int32_t(std::extent_v<M>);
  return LayoutField([m](PWStream& s, void* r) { s.ReadBytes(detail::Member(r, m), n); },
                     [m](PWStream& s, const void* r) { s.WriteBytes(detail::Member(r, m), n); });
}

// ext80: a 10-byte real field, converted between the memory double and the file's extended.
template <class R, class M>
LayoutField Ext(M R::*m) {
  static_assert(sizeof(M) == 10, "a 10-byte real field");
  return LayoutField([m](PWStream& s, void* r) { s.ReadExtended(&detail::Member(r, m)); },
                     [m](PWStream& s, const void* r) { s.WriteExtended(&detail::Member(r, m)); });
}

// Closes a source structure of that alignment; its closing padding must be there, since a
// record cut inside it is a cut record.
void EndSourceStruct(PWStream& source, int32_t alignment);

// A constant of 1, 2 or 4 bytes written as it stands and dropped on reading.
LayoutField Filler8(uint8_t value);
LayoutField Filler16(uint16_t value);
LayoutField Filler32(uint32_t value);
// pad(n): n bytes 0xBB, skipped on reading.
LayoutField Pad(int32_t n);

// An in-memory pointer: four zero bytes, read back as none.
template <class R>
LayoutField Pointer(uint32_t R::*m) {
  return LayoutField(
      [m](PWStream& s, void* r) {
        s.ReadLong();
        detail::Member(r, m) = 0;
      },
      [](PWStream& s, const void*) { s.WriteLong(0); });
}

// A field whose data travels as a block after the record: read as the stored 4 bytes (a handle
// slot in memory, a presence flag in files), written as a placeholder whose position the state
// keeps for the block that follows. The record declares the state mutable: writing a record
// fills it in.
template <class R>
LayoutField Placeholder(uint32_t R::*slot, BlockState R::*state) {
  return LayoutField(
      [slot](PWStream& s, void* r) { detail::Member(r, slot) = s.ReadULong(); },
      [slot, state](PWStream& s, const void* r) {
        // The state is the writer's bookkeeping, not part of the record's value.
        BlockState& st = const_cast<BlockState&>(detail::Member(r, state));
        if (const int32_t code = s.WriteBlockPlaceholder(st, detail::Member(r, slot) != 0))
          ThrowLException(code);
      });
}

// A nested record laid out by its own description inside the outer structure.
template <class R, class M>
LayoutField Nested(M R::*m, const RecordLayout& layout) {
  const RecordLayout* l = &layout;
  if constexpr (std::is_array_v<M>) {
    constexpr size_t n = std::extent_v<M>;
    return LayoutField(
        [m, l](PWStream& s, void* r) {
          for (size_t i = 0; i < n; ++i) l->Read(s, &detail::Member(r, m)[i]);
        },
        [m, l](PWStream& s, const void* r) {
          for (size_t i = 0; i < n; ++i) l->Write(s, &detail::Member(r, m)[i]);
        });
  } else {
    return LayoutField([m, l](PWStream& s, void* r) { l->Read(s, &detail::Member(r, m)); },
                       [m, l](PWStream& s, const void* r) { l->Write(s, &detail::Member(r, m)); });
  }
}

// Fields moved inside BeginArray(alignment) and EndArray.
LayoutField Array(int32_t alignment, std::initializer_list<LayoutField> fields);

// Fields moved in turn inside the outer structure, each under its own conditions: a run that
// several lists share, stated once.
LayoutField Group(std::initializer_list<LayoutField> fields);

// Scalar fields in turn (see Field).
template <class R, class... M>
LayoutField Fields(M R::*... m) {
  return Group({Field(m)...});
}

// A nested record whose fields stand in the outer structure, opening no structure of their own.
template <class R, class M>
LayoutField Inline(M R::*m, const RecordLayout& layout) {
  const RecordLayout* l = &layout;
  return LayoutField([m, l](PWStream& s, void* r) { l->ReadFields(s, &detail::Member(r, m)); },
                     [m, l](PWStream& s, const void* r) {
                       l->WriteFields(s, &detail::Member(r, m));
                     });
}

// Whatever the tables cannot say: the record's own reader and writer.
template <class R>
LayoutField Custom(void (*read)(PWStream&, R&), void (*write)(PWStream&, const R&)) {
  return LayoutField([read](PWStream& s, void* r) { read(s, *static_cast<R*>(r)); },
                     [write](PWStream& s, const void* r) { write(s, *static_cast<const R*>(r)); });
}

// A record class whose stored layout is fixed for each pair of parameters and descriptor:
// Derived::Layout() describes Record, Derived::kName names the class.
template <class Derived, class Record>
class LayoutRecordClass : public FixedDataTranslator {
 public:
  using RecordType = Record;

  void Translate(PWStream& source, PWStream& destination, TranslationContext*) override {
    Record record{};
    Read(source, record);
    Write(destination, record);
  }
  static void Read(PWStream& source, Record& record) { Derived::Layout().Read(source, &record); }
  static void Write(PWStream& destination, const Record& record) {
    Derived::Layout().Write(destination, &record);
  }
  // The record's stored size in a stream of these parameters (callers pass the source's).
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info) {
    Record record{};
    return Derived::Layout().Size(&record, params, info);
  }
};

// A head and a run in one structure whose closing padding the source must hold.
class CheckedVarTranslator : public VarDataTranslator {
 protected:
  void TranslateChecked(PWStream& source, PWStream& destination, TranslationContext* context,
                        int32_t structAlignment, int32_t arrayAlignment);
};

// A head that is a count alone.
template <class T>
struct CountHead {
  T count = 0;
};

// A head and a run of elements, as many as the head says: Derived::HeadLayout() describes the
// head's fields, ElementClass translates one element. The count is Derived::Count(head) where
// the class says it, else the head's count, none when that is 0 or less.
template <class Derived, class HeadRecord, class ElementClass, class Base = VarDataTranslator>
class CountedRecordClass : public Base {
 public:
  using HeadType = HeadRecord;

  void ReadHead(void* head, PWStream& source, TranslationContext*) override {
    Derived::HeadLayout().ReadFields(source, head);
  }
  void WriteHead(void* head, PWStream& destination, TranslationContext*) override {
    if (destination.IsActive()) Derived::HeadLayout().WriteFields(destination, head);
  }
  const HeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override {
    if constexpr (requires { Derived::Count(head_); })
      return int32_t(Derived::Count(head_));
    else
      return head_.count > 0 ? int32_t(head_.count) : 0;
  }
  void TranslateElement(PWStream& source, PWStream& destination,
                        TranslationContext* context) override {
    ElementClass element;
    element.Translate(source, destination, context);
  }

 private:
  HeadRecord head_{};
};

// A counted record whose head and run open at one alignment, in a structure whose closing
// padding the source must hold.
template <class Derived, class HeadRecord, class ElementClass, int32_t kRecordAlignment>
class CheckedCountedRecordClass
    : public CountedRecordClass<Derived, HeadRecord, ElementClass, CheckedVarTranslator> {
 public:
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override {
    this->TranslateChecked(source, destination, context, kRecordAlignment, kRecordAlignment);
  }
};

}  // namespace PWIO
