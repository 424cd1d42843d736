#pragma once
// The class library's archive: a buffered, little-endian stream of values over a CFile, written
// and read byte for byte as the library does, since stored documents and the clipboard hold it.
//
//   count: u16 below 0xFFFF, else u16 0xFFFF and u32
//   string length: u8 below 0xFF; else 0xFF and u16 below 0xFFFE; else 0xFF, 0xFFFF and u32
//     (a reader also takes 0xFFFFFFFF and u64); a UTF-16 string has 0xFF, 0xFFFE before it and
//     counts code units; an 8-bit string is text of code page 932
//   object: u16 0 null; 0xFFFF a new class (u16 schema, u16 name length, the name's bytes) and
//     the object's own fields; 0x8000 | i a new object of the class stored as index i; i alone an
//     object stored before; 0x7FFF and a u32 for an index of 0x7FFF or more (with 0x80000000 for
//     a class). Classes and objects share one numbering from 1, in the order of first storing.
//
// Damaged or short input raises CArchiveException (endOfFile for a short read, badIndex,
// badClass, badSchema) and nothing is read past the end of the file.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/bytes.h"
#include "platform/file/cfile.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/mfc/object.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  // A storing archive that was not closed writes what it holds, swallowing errors; close it to
  // hear of them.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return (mode_ & load) != 0; }
  bool IsStoring() const { return (mode_ & load) == 0; }
  bool IsByteSwapping() const { return false; }
  // True when a loading archive holds no unread byte in its buffer.
  bool IsBufferEmpty() const { return cur_ == max_; }
  CFile* GetFile() const { return file_; }

  // Fewer bytes than asked only at the end of the file; never throws for that.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Storing: writes the buffer out. Loading: gives back the bytes read ahead (the file seeks back).
  void Flush();
  void Close();
  // Forgets the buffer without writing it.
  void Abort();

  CArchive& operator<<(BYTE v) { return Put(&v, 1); }
  CArchive& operator<<(WORD v) {
    BYTE b[2];
    pwbytes::PutU16LE(b, v);
    return Put(b, 2);
  }
  CArchive& operator<<(DWORD v) {
    BYTE b[4];
    pwbytes::PutU32LE(b, v);
    return Put(b, 4);
  }
  CArchive& operator<<(uint64_t v) {
    BYTE b[8];
    pwbytes::PutU64LE(b, v);
    return Put(b, 8);
  }
  CArchive& operator<<(char v) { return *this << BYTE(v); }
  CArchive& operator<<(int8_t v) { return *this << BYTE(v); }
  CArchive& operator<<(int16_t v) { return *this << WORD(v); }
  CArchive& operator<<(int32_t v) { return *this << DWORD(v); }
  CArchive& operator<<(int64_t v) { return *this << uint64_t(v); }
  CArchive& operator<<(char16_t v) { return *this << WORD(v); }
  CArchive& operator<<(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return *this << DWORD(u);
  }
  CArchive& operator<<(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return *this << u;
  }

  CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
  CArchive& operator>>(WORD& v) {
    BYTE b[2];
    Get(b, 2);
    v = pwbytes::GetU16LE(b);
    return *this;
  }
  CArchive& operator>>(DWORD& v) {
    BYTE b[4];
    Get(b, 4);
    v = pwbytes::GetU32LE(b);
    return *this;
  }
  CArchive& operator>>(uint64_t& v) {
    BYTE b[8];
    Get(b, 8);
    v = pwbytes::GetU64LE(b);
    return *this;
  }
  CArchive& operator>>(char& v) { return Take(v); }
  CArchive& operator>>(int8_t& v) { return Take(v); }
  CArchive& operator>>(int16_t& v) { return Take(v); }
  CArchive& operator>>(int32_t& v) { return Take(v); }
  CArchive& operator>>(int64_t& v) { return Take(v); }
  CArchive& operator>>(char16_t& v) { return Take(v); }
  CArchive& operator>>(float& v) {
    DWORD u;
    *this >> u;
    std::memcpy(&v, &u, 4);
    return *this;
  }
  CArchive& operator>>(double& v) {
    uint64_t u;
    *this >> u;
    std::memcpy(&v, &u, 8);
    return *this;
  }

  void WriteCount(DWORD count);
  DWORD ReadCount();

  // Strings with their length prefix, as the library's string operators store them. The UTF-16
  // form is what a wide string stores; the 8-bit form holds the bytes as they are. The reader
  // takes both forms (8-bit text from code page 932). The library's text-line WriteString and
  // ReadString, which store no length, are not given.
  void WriteCountedString(QStringView text);
  void WriteCountedAnsiString(QByteArrayView bytes);
  QString ReadCountedString();
  // The same, as a standard string.
  std::u16string ReadCountedU16String();
  CArchive& operator<<(const QString& text) {
    WriteCountedString(text);
    return *this;
  }
  CArchive& operator>>(QString& text) {
    text = ReadCountedString();
    return *this;
  }

  // Objects. ReadObject makes the object of the stored class (the caller owns it) and throws
  // badClass when it is not of the requested class (nil requests any). Objects nest within each
  // other's fields at most kMaxObjectDepth deep, in both directions, so that damaged input cannot
  // exhaust the stack; deeper nesting throws genericException.
  void WriteObject(const CObject* object);
  CObject* ReadObject(const CRuntimeClass* requested);
  void WriteClass(const CRuntimeClass* runtimeClass);
  const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                                 DWORD* objectTag = nullptr);
  void SerializeClass(const CRuntimeClass* runtimeClass);
  // Gives the object the next number without storing it, so later references find it.
  void MapObject(const CObject* object);
  // The schema number of the object being read (VERSIONABLE_SCHEMA classes); -1 once taken.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { objectSchema_ = schema; }

  static constexpr int kMaxObjectDepth = 4096;

  QString m_strFileName;
  CDocument* m_pDocument = nullptr;

 private:
  // Values of a few bytes go straight into or out of the buffer while it has room for them; the
  // rest takes the checked way of Write and Read.
  CArchive& Put(const void* data, UINT n) {
    if (fastStore_ && n < bufSize_ - cur_) {
      std::memcpy(buf_ + cur_, data, n);
      cur_ += n;
      return *this;
    }
    return PutSlow(data, n);
  }
  CArchive& Get(void* data, UINT n) {
    if (fastLoad_ && n <= max_ - cur_) {
      std::memcpy(data, buf_ + cur_, n);
      cur_ += n;
      return *this;
    }
    return GetSlow(data, n);
  }
  // The signed and character forms read as their unsigned form of the same size.
  template <typename T>
  CArchive& Take(T& v) {
    using U = std::conditional_t<
        sizeof(T) == 1, BYTE,
        std::conditional_t<sizeof(T) == 2, WORD,
                           std::conditional_t<sizeof(T) == 4, DWORD, uint64_t>>>;
    U u;
    *this >> u;
    v = T(u);
    return *this;
  }
  CArchive& PutSlow(const void* data, UINT n);
  CArchive& GetSlow(void* data, UINT n);
  void FlushBuffer();
  void FillBuffer(UINT wanted);
  [[noreturn]] void Throw(int cause) const;
  void CheckCount() const;
  QString ReadUtf16Chars(uint64_t count);
  QByteArray ReadBytes(uint64_t count);

  struct LoadEntry {
    enum Kind : uint8_t { kNull, kClass, kObject, kDead } kind;
    const void* pointer;
  };

  CFile* file_;
  UINT mode_;
  std::vector<BYTE> ownBuffer_;
  BYTE* buf_;
  UINT bufSize_;
  UINT cur_ = 0;
  UINT max_ = 0;  // loading: end of the bytes in the buffer; storing: unused
  bool eof_ = false;
  bool closed_ = false;
  // Open in its own direction: the small values may take the buffer's short way.
  bool fastStore_ = false;
  bool fastLoad_ = false;
  UINT objectSchema_ = UINT(-1);
  int depth_ = 0;  // objects being written or read within each other
  DWORD mapCount_ = 1;
  std::unordered_map<const void*, DWORD> storeMap_;
  std::unordered_map<const CRuntimeClass*, UINT> loadSchemas_;  // as stored with each class
  std::vector<LoadEntry> loadArray_{LoadEntry{LoadEntry::kNull, nullptr}};
};

CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);

// The string length prefix; unicode puts the UTF-16 mark before it. AfxReadStringLength answers
// the length in characters and the character size (1 or 2).
void AfxWriteStringLength(CArchive& ar, uint64_t length, bool unicode);
uint64_t AfxReadStringLength(CArchive& ar, int& charSize);
// The same codec over any byte transfer, for streams that carry archive strings outside an
// archive: put stores the bytes given, get fills the bytes asked for or throws. The values are
// little-endian whatever the stream's own byte order.
using ArchiveBytesOut = std::function<void(const BYTE* bytes, UINT n)>;
using ArchiveBytesIn = std::function<void(BYTE* bytes, UINT n)>;
void AfxWriteStringLength(const ArchiveBytesOut& put, uint64_t length, bool unicode);
uint64_t AfxReadStringLength(const ArchiveBytesIn& get, int& charSize);

// Bytes in and out, for tests and fuzzing. The status of a read says what ended it.
struct ArchiveLoadStatus {
  enum Kind { kDone = 0, kArchive, kFile, kMemory } kind = kDone;
  int cause = 0;  // the exception's cause number
  bool ok() const { return kind == kDone; }
};
ArchiveLoadStatus LoadArchiveFromBytes(QByteArrayView bytes,
                                       const std::function<void(CArchive&)>& read);
// What write stores; its exceptions pass to the caller.
QByteArray StoreArchiveToBytes(const std::function<void(CArchive&)>& write);
