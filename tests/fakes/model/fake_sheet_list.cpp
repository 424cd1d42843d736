/*
 * Publishes a test's named sheets as the document's sheet list through three plain functions,
 * which find the live object by a global pointer. Ids and links are read from the sheets at each
 * call, so the sheets must outlive the list.
 */
#include "tests/fakes/model/fake_sheet_list.h"

#include <algorithm>

namespace pwfake {
namespace {
FakeSheetList* gList = nullptr;

int16_t Count() { return gList ? int16_t(gList->sheets.size()) : 0; }

bool At(int16_t index, SheetSummary* entry) {
  if (!gList || index < 0 || size_t(index) >= gList->sheets.size()) return false;
  const NamedSheet& s = gList->sheets[size_t(index)];
  *entry = SheetSummary{s.sheet->id(), s.flags, s.sheet->link()};
  return true;
}

// Looks the sheet up by its link, not its index. The name is cut to fit: a size of 4 leaves three
// characters and the closing zero.
PWStatus Name(Handle link, char16_t* buffer, int32_t size) {
  if (!gList || size <= 0) return kStatusNoDataBridge;
  for (const NamedSheet& s : gList->sheets) {
    if (s.sheet->link() != link) continue;
    const size_t n = std::min(s.name.size(), size_t(size - 1));
    std::copy_n(s.name.data(), n, buffer);
    buffer[n] = 0;
    return kStatusOK;
  }
  return kStatusNoDataBridge;
}
}  // namespace

FakeSheetList::FakeSheetList(std::vector<NamedSheet> given) : sheets(std::move(given)) {
  // The table is filled before it is installed.
  list_ = DocumentSheetList{Count, At, Name};
  gList = this;
  SetDocumentSheetList(&list_);
}

FakeSheetList::~FakeSheetList() {
  SetDocumentSheetList(nullptr);
  gList = nullptr;
}

}  // namespace pwfake
