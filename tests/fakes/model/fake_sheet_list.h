#pragma once
// Names the sheets of a fake document and lists them as the sheets of the current canvas's
// document, while it lives.
#include <string>
#include <vector>

#include "model/document_sheets.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace pwfake {

struct NamedSheet {
  FakeSheet* sheet;
  std::u16string name;
  uint16_t flags = 0;
};

class FakeSheetList {
 public:
  explicit FakeSheetList(std::vector<NamedSheet> sheets);
  ~FakeSheetList();
  FakeSheetList(const FakeSheetList&) = delete;
  FakeSheetList& operator=(const FakeSheetList&) = delete;

  std::vector<NamedSheet> sheets;

 private:
  DocumentSheetList list_{};
};

}  // namespace pwfake
