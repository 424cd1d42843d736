#pragma once
// Block 6: the document's window record and its pages of drawings. Files hold the window record,
// the page records once, and for each page its other-drawing data, its element list and the
// window record of its window. Memory holds the core's larger stored window record and the
// page list of PageEntry records; the element list and other-drawing data hang on each entry.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/document_record.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"

namespace PWIO {

struct ScalePairRecord {
  int8_t flag = 0;
  uint8_t kind = 0;
  uint8_t scale1[10] = {};
  uint8_t scale2[10] = {};
};

struct WindowStyleRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  uint8_t byte3 = 0;
  uint8_t byte4 = 0;
  uint32_t value4 = 0;
  TextElementRecord textStyle;
  uint8_t byte5 = 0;
  int8_t byte6 = 0;
};

const RecordLayout& ScalePairLayout();
const RecordLayout& WindowStyleLayout();

struct WindowBlockRecord {
  int32_t windowValue = 0;
  ScalePairRecord scale;
  Point origin{};
  PointScaleRecord pointScale;
  LargePointRecord position;
  Rect frame{};
  uint32_t pageValue = 0;
  WindowStyleRecord style;
};

class WindowBlockClass : public LayoutRecordClass<WindowBlockClass, WindowBlockRecord> {
 public:
  static constexpr const char* kName = "WindowBlockClass";
  static const RecordLayout& Layout();
};

// A page value of 0 in the stored record stands for one page across and one down.
inline constexpr uint32_t kDefaultPageValue = 0x00010001;

// The window record taken from the core's stored window record (a WindowRecord handle).
WindowBlockRecord ReadStoredWindowRecord(Handle window);
// The same record in the memory layout, into a stream.
void StoreWindowRecord(Handle window, PWStream& destination);
// A window record as a load leaves it in memory (a page's, or the document's); false for a
// handle of another size.
bool ReadLoadedWindowBlock(Handle block, WindowBlockRecord& record);

// One page record. In files: flags, code, bounds, the two part flags, the name, a pointer, two
// values, a position, the link (always 0xFFFFFFFF on writing) and six bytes, with a further
// value on PC-side images. In memory the PageEntry of the document's page list.
struct NewDrawingsRecord {
  int16_t flags = 0;
  uint8_t code[4] = {};
  Rect bounds{};
  uint32_t otherDrawing = 0;  // presence in files, the handle in memory
  uint32_t elementList = 0;
  FieldText name;
  int16_t value1 = 0;
  int16_t value2 = 0;  // the page id
  Point position{};
  uint32_t link = 0;
  uint8_t bytes[6] = {};
  uint32_t value3 = 0;
};

inline constexpr int16_t kCodePageRecords = 21;
inline constexpr uint32_t kPageLinkOnFile = 0xFFFFFFFFu;

class NewDrawingsClass {
 public:
  static void Read(PWStream& source, NewDrawingsRecord& record);
  // The part states receive where the two flags (handles in memory) were written.
  static void Write(PWStream& destination, const NewDrawingsRecord& record, PageEntryData& entry);
  // Reads one page record, writes it and fills the entry's data.
  static void TranslateEntry(PageEntryData& entry, PWStream& source, PWStream& destination,
                             TranslationContext* context);
};

// The block 6 step, for as many pages as the document record's page count. Loading builds the
// window record and the page list in two new handles and writes them where the record keeps
// them; saving reads them from there.
void TranslateWindowBlock(DocumentTranslation& document, PWStream& source, PWStream& destination,
                          TranslationContext* context);

}  // namespace PWIO
