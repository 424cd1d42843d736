#pragma once
// The frame of every record translator: one record is read from a source stream into a
// temporary and written to a destination stream, each side laid out by its own parameters.
// Record lists hand their entries to list adapters.
#include <cstdint>

#include "translate/streams/pw_stream.h"

namespace PWIO {

class DataTranslator {
 public:
  DataTranslator() = default;
  virtual ~DataTranslator() = default;
  // The source advances by the record's stored size; the destination by its own, or not at
  // all when it is not active.
  virtual void Translate(PWStream& source, PWStream& destination, TranslationContext* context) = 0;
};

class FixedDataTranslator : public DataTranslator {};

// A fixed head and a counted run of elements.
class VarDataTranslator : public DataTranslator {
 public:
  static constexpr int32_t kAlignment = 8;

  // BeginStructBoth and BeginArrayBoth around the head and the elements.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  virtual void ReadHead(void* head, PWStream& source, TranslationContext* context);
  virtual void WriteHead(void* head, PWStream& destination, TranslationContext* context);
  virtual void BeginStructBoth(PWStream& source, PWStream& destination, int32_t alignment);
  virtual void BeginArrayBoth(PWStream& source, PWStream& destination, int32_t alignment);

 protected:
  // The same steps for records whose head and run open at other alignments.
  void TranslateAligned(PWStream& source, PWStream& destination, TranslationContext* context,
                        int32_t structAlignment, int32_t arrayAlignment);
  // All of it but closing the structure, which each caller closes its own way.
  void TranslateHeadAndRun(PWStream& source, PWStream& destination, TranslationContext* context,
                           int32_t structAlignment, int32_t arrayAlignment);
  // The head the operations above fill and read; its element count.
  virtual void* Head() = 0;
  virtual int32_t ElementCount() const = 0;
  virtual void TranslateElement(PWStream& source, PWStream& destination,
                                TranslationContext* context) = 0;
};

// Close what BeginArrayBoth and BeginStructBoth opened: the source, then the destination when it
// is active.
void EndArray(PWStream& source, PWStream& destination);
void EndStruct(PWStream& source, PWStream& destination);

class ListAdapter {
 public:
  ListAdapter() = default;
  virtual ~ListAdapter() = default;
  virtual const char* GetName() const = 0;
  // length: the entry's stored bytes; topId: the id that selects the record type; level: the
  // nesting depth of the list that holds the entry, 0 for the outermost.
  virtual void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                             int16_t topId, int16_t level, TranslationContext* context) = 0;
  virtual bool CollectsItems() const { return false; }
  virtual void AfterList(PWStream& source, PWStream& destination, TranslationContext* context);
};

// How a SimpleAdapter calls its record: with the entry length, or as an ordinary translator.
struct SizeTranslateAPI {
  template <class Record>
  static void Call(Record& record, PWStream& source, PWStream& destination, int32_t length,
                   TranslationContext* context) {
    record.Translate(source, destination, length, context);
  }
};

struct StandardTranslateAPI {
  template <class Record>
  static void Call(Record& record, PWStream& source, PWStream& destination, int32_t,
                   TranslationContext* context) {
    record.Translate(source, destination, context);
  }
};

// Every entry is one Record; an entry of length 0 is left alone. Record::kListName names it, or
// Record::kName when the record has no list name of its own.
template <class Record, class API>
class SimpleAdapter : public ListAdapter {
 public:
  const char* GetName() const override {
    if constexpr (requires { Record::kListName; })
      return Record::kListName;
    else
      return Record::kName;
  }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t, int16_t,
                     int16_t, TranslationContext* context) override {
    if (length == 0) return;
    Record record;
    API::Call(record, source, destination, length, context);
  }
};

}  // namespace PWIO
