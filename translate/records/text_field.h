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

}  // namespace PWIO
