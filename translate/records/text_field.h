#pragma once
// A string field inside a declarative record: the record keeps the UTF-8 text it read, and each
// side describes the stored form by its own stream's descriptor just before the field moves.
#include <cstring>

#include "translate/records/record_layout.h"
#include "translate/records/string_field.h"

namespace PWIO {

struct FieldText {
  char utf8[StringArrayClass::kTextBytes] = {};
};

using DescribeStringSide = void (*)(StringArrayClass& field, const VPRInfo& info);

template <class R>
LayoutField TextField(FieldText R::*m, DescribeStringSide source, DescribeStringSide destination) {
  return LayoutField(
      [m, source](PWStream& s, void* r) {
        StringArrayClass field;
        source(field, s.GetVPRInfo());
        ReadStringField(s, field);
        FieldText& text = detail::Member(r, m);
        std::memcpy(text.utf8, field.GetText(), size_t(field.GetUTF8Length()));
        text.utf8[field.GetUTF8Length()] = 0;
      },
      [m, destination](PWStream& s, const void* r) {
        StringArrayClass field;
        const FieldText& text = detail::Member(r, m);
        const size_t n = strnlen(text.utf8, size_t(StringArrayClass::kCapacity));
        std::memcpy(field.GetText(), text.utf8, n);
        field.GetText()[n] = 0;
        field.ResetLengthFromText();
        destination(field, s.GetVPRInfo());
        WriteStringField(s, field);
      });
}

// A text that both sides store in the same form for a descriptor: width bytes of characters of
// characterSize in that layout, or a common file's own terminated UTF-8.
struct StoredTextForm {
  bool commonFile = false;
  int32_t width = 0;
  int32_t characterSize = 1;
  int32_t layout = 0;
};

template <StoredTextForm (*Form)(const VPRInfo&)>
void DescribeStoredSource(StringArrayClass& f, const VPRInfo& info) {
  const StoredTextForm t = Form(info);
  if (t.commonFile)
    f.SetCommonFileSource();
  else
    f.SetSource(t.width, t.characterSize, t.layout);
}

template <StoredTextForm (*Form)(const VPRInfo&)>
void DescribeStoredDestination(StringArrayClass& f, const VPRInfo& info) {
  const StoredTextForm t = Form(info);
  if (t.commonFile)
    f.SetCommonFileDestination();
  else
    f.SetDestination(true, t.width, t.characterSize, t.layout);
}

// A text field stored in a fixed width on each side, the form chosen by each stream's descriptor.
template <StoredTextForm (*Form)(const VPRInfo&), class R>
LayoutField StoredTextField(FieldText R::*m) {
  return TextField(m, &DescribeStoredSource<Form>, &DescribeStoredDestination<Form>);
}

}  // namespace PWIO
