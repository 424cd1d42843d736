/*
 * Moves values, strings and object graphs between memory and a CFile through one buffer, and
 * numbers classes and objects so that a repeated one is stored as a short reference. Storing fills
 * the buffer up to cur_ and empties it in FlushBuffer; loading hands out the bytes from cur_ to
 * max_ and refills them in FillBuffer. WriteObject and ReadObject call Serialize, which may call
 * them again for nested objects. Writer and reader must take numbers in the same order, or later
 * references name the wrong entry. The last stored bytes stay in the buffer until Flush, Close or
 * the destructor.
 */
#include "platform/mfc/archive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/memfile.h"

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Also the first index too large for the short form: as an object tag it would read as this
// escape, and with kClassTag added it would read as kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Keeps every index clear of the top bit, which marks a class in the 32-bit form.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
constexpr WORD kMaxClassName = 64;
// Strings are read in slices, so that a damaged length runs into the end of the input before
// it can ask for more memory than the input could hold.
constexpr uint64_t kStringSlice = 65536;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : file_(file), mode_(mode) {
  // A negative or tiny size is raised to 128; when the caller's buffer is used, this equals the
  // size given for it.
  bufSize_ = UINT(std::max(bufferSize, 128));
  // A caller's buffer too small to be worth using is replaced by one of our own.
  if (buffer && bufferSize >= 128) {
    buf_ = static_cast<BYTE*>(buffer);
  } else {
    ownBuffer_.resize(bufSize_);
    buf_ = ownBuffer_.data();
  }
  if (file_) m_strFileName = file_->GetFilePath();
  // Without a file both flags stay false, so each value takes the slow way, where Read and Write
  // throw.
  fastStore_ = file_ && IsStoring();
  fastLoad_ = file_ && IsLoading();
}

CArchive::~CArchive() {
  if (closed_ || !file_) return;
  if (IsStoring() && !(mode_ & bNoFlushOnDelete)) {
    try {
      FlushBuffer();
    } catch (...) {
    }
  }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::FlushBuffer() {
  if (cur_ == 0) return;
  const UINT n = cur_;
  // Emptied before the write, so that after a failed write the destructor does not send the same
  // bytes again.
  cur_ = 0;
  file_->Write(buf_, n);
}

void CArchive::Flush() {
  if (closed_ || !file_) Throw(CArchiveException::genericException);
  if (IsStoring()) {
    FlushBuffer();
    file_->Flush();
  } else if (cur_ != max_) {
    // A loading archive gives back what it read ahead, so that the file stands where the reader is.
    file_->Seek(-LONGLONG(max_ - cur_), CFile::current);
    cur_ = max_ = 0;
    eof_ = false;
  } else {
    cur_ = max_ = 0;
    // Clearing the end mark lets the next Read ask the file again, which may have grown.
    eof_ = false;
  }
}

// The CFile itself stays open. A loading archive does not seek back over what it read ahead, so
// call Flush first if the file is to be read on.
void CArchive::Close() {
  if (closed_) return;
  if (IsStoring()) FlushBuffer();
  closed_ = true;
  fastStore_ = fastLoad_ = false;
  file_ = nullptr;
}

void CArchive::Abort() {
  // Counting as closed keeps the destructor from writing the dropped bytes.
  closed_ = true;
  fastStore_ = fastLoad_ = false;
  file_ = nullptr;
  cur_ = max_ = 0;
}

// Makes at least wanted bytes stand in the buffer when the file still has them.
void CArchive::FillBuffer(UINT wanted) {
  if (max_ - cur_ >= wanted || eof_) return;
  const UINT left = max_ - cur_;
  // Unread bytes move to the front, which frees the rest of the buffer for the file.
  std::memmove(buf_, buf_ + cur_, left);
  cur_ = 0;
  max_ = left;
  // The file may give fewer bytes than asked, so only a read of 0 counts as the end.
  while (max_ < wanted && !eof_) {
    const UINT n = file_->Read(buf_ + max_, bufSize_ - max_);
    if (n == 0) eof_ = true;
    max_ += n;
  }
}

UINT CArchive::Read(void* data, UINT count) {
  if (closed_ || !file_) Throw(CArchiveException::genericException);
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  auto* out = static_cast<BYTE*>(data);
  UINT done = 0;
  while (done < count) {
    if (cur_ == max_) {
      if (eof_) break;
      // Large reads go straight to the file once the buffer is empty.
      if (count - done >= bufSize_) {
        const UINT n = file_->Read(out + done, count - done);
        if (n == 0) eof_ = true;
        done += n;
        continue;
      }
      FillBuffer(1);
      if (cur_ == max_) break;
    }
    // With 10 bytes buffered and 5000 asked of a 4096-byte buffer, these 10 are copied first; the
    // other 4990 then come straight from the file.
    const UINT n = std::min(count - done, max_ - cur_);
    std::memcpy(out + done, buf_ + cur_, n);
    cur_ += n;
    done += n;
  }
  return done;
}

void CArchive::Write(const void* data, UINT count) {
  if (closed_ || !file_) Throw(CArchiveException::genericException);
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  const auto* in = static_cast<const BYTE*>(data);
  while (count > 0) {
    // Only an empty buffer may be bypassed, or these bytes would overtake earlier ones. With 100
    // of 4096 bytes held and 5000 to write, 3996 fill the buffer, it is flushed, and the last 1004
    // wait in it.
    if (cur_ == 0 && count >= bufSize_) {
      file_->Write(in, count);
      return;
    }
    const UINT n = std::min(count, bufSize_ - cur_);
    std::memcpy(buf_ + cur_, in, n);
    cur_ += n;
    in += n;
    count -= n;
    // The buffer is not left full between calls: Put sends a value that would fill it exactly
    // through here.
    if (cur_ == bufSize_) FlushBuffer();
  }
}

CArchive& CArchive::PutSlow(const void* data, UINT n) {
  Write(data, n);
  return *this;
}

CArchive& CArchive::GetSlow(void* data, UINT n) {
  // Read may stop short, but a value may not: the bytes that were left are used up and the error
  // is raised.
  if (Read(data, n) != n) Throw(CArchiveException::endOfFile);
  return *this;
}

void CArchive::WriteCount(DWORD count) {
  // 0xFFFF is the escape, so a count of exactly 65535 already takes the long form: FF FF, then FF
  // FF 00 00.
  if (count < 0xFFFF) {
    *this << WORD(count);
  } else {
    *this << WORD(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

// ---- strings

namespace {

// The prefix into b, which has room for 18 bytes (the wide mark, the three escapes and a u64);
// answers its size.
UINT EncodeStringLength(BYTE* b, uint64_t length, bool unicode) {
  UINT n = 0;
  const auto byte = [&](BYTE v) { b[n++] = v; };
  const auto word = [&](WORD v) {
    pwbytes::PutU16LE(b + n, v);
    n += 2;
  };
  // A wide length of 300 becomes FF FE FF, then FF 2C 01.
  if (unicode) {
    byte(0xFF);
    word(0xFFFE);
  }
  // Each form stops short of the values that serve as escapes: 254 is the one byte FE, 255 is FF
  // FF 00, and 65534 needs the 32-bit form because a reader takes 0xFFFE for the wide mark.
  if (length < 0xFF) {
    byte(BYTE(length));
  } else if (length < 0xFFFE) {
    byte(0xFF);
    word(WORD(length));
  } else {
    byte(0xFF);
    word(0xFFFF);
    if (length < 0xFFFFFFFFu) {
      pwbytes::PutU32LE(b + n, DWORD(length));
      n += 4;
    } else {
      // A length of exactly 0xFFFFFFFF comes here too, since that value announces the 64-bit form.
      pwbytes::PutU32LE(b + n, 0xFFFFFFFFu);
      pwbytes::PutU64LE(b + n + 4, length);
      n += 12;
    }
  }
  return n;
}

}  // namespace

void AfxWriteStringLength(const ArchiveBytesOut& put, uint64_t length, bool unicode) {
  BYTE b[18];
  put(b, EncodeStringLength(b, length, unicode));
}

// Widens step by step until a value is no escape. FF FE FF 05 gives a charSize of 2 and a length
// of 5.
uint64_t AfxReadStringLength(const ArchiveBytesIn& get, int& charSize) {
  charSize = 1;
  BYTE b[8];
  get(b, 1);
  if (b[0] < 0xFF) return b[0];
  get(b, 2);
  WORD w = pwbytes::GetU16LE(b);
  // The mark carries no length; the length after it starts again from its one-byte form.
  if (w == 0xFFFE) {
    charSize = 2;
    get(b, 1);
    if (b[0] < 0xFF) return b[0];
    get(b, 2);
    w = pwbytes::GetU16LE(b);
  }
  if (w < 0xFFFF) return w;
  get(b, 4);
  const DWORD d = pwbytes::GetU32LE(b);
  if (d < 0xFFFFFFFFu) return d;
  get(b, 8);
  return pwbytes::GetU64LE(b);
}

void AfxWriteStringLength(CArchive& ar, uint64_t length, bool unicode) {
  BYTE b[18];
  ar.Write(b, EncodeStringLength(b, length, unicode));
}

uint64_t AfxReadStringLength(CArchive& ar, int& charSize) {
  // The codec above, read value by value so that a short input ends in the archive's end-of-file
  // error as every other read of the archive does.
  charSize = 1;
  BYTE b;
  ar >> b;
  if (b < 0xFF) return b;
  WORD w;
  ar >> w;
  if (w == 0xFFFE) {
    charSize = 2;
    ar >> b;
    if (b < 0xFF) return b;
    ar >> w;
  }
  if (w < 0xFFFF) return w;
  DWORD d;
  ar >> d;
  if (d < 0xFFFFFFFFu) return d;
  uint64_t q;
  ar >> q;
  return q;
}

void CArchive::WriteCountedString(QStringView text) {
  // The prefix counts code units, so a surrogate pair counts as two.
  AfxWriteStringLength(*this, uint64_t(text.size()), true);
  // Code units in little-endian runs, a slice at a time.
  constexpr qsizetype kSlice = 256;
  BYTE bytes[2 * kSlice];
  const QChar* p = text.data();
  for (qsizetype done = 0; done < text.size();) {
    const qsizetype n = std::min(text.size() - done, kSlice);
    for (qsizetype i = 0; i < n; ++i) pwbytes::PutU16LE(bytes + 2 * i, p[done + i].unicode());
    Write(bytes, UINT(2 * n));
    done += n;
  }
}

void CArchive::WriteCountedAnsiString(QByteArrayView bytes) {
  AfxWriteStringLength(*this, uint64_t(bytes.size()), false);
  for (qsizetype done = 0; done < bytes.size();) {
    // Write takes a 32-bit count, so longer data goes out in steps of 1 GiB.
    const UINT n = UINT(std::min<qsizetype>(bytes.size() - done, 1 << 30));
    Write(bytes.data() + done, n);
    done += n;
  }
}

QByteArray CArchive::ReadBytes(uint64_t count) {
  QByteArray out;
  while (count > 0) {
    // With a prefix of 1000000 and only 100 bytes of input left, one slice of 65536 is allocated
    // before endOfFile ends the loop.
    const uint64_t slice = std::min(count, kStringSlice);
    if (uint64_t(out.size()) + slice > uint64_t(std::numeric_limits<int>::max()))
      Throw(CArchiveException::genericException);
    const qsizetype at = out.size();
    out.resize(at + qsizetype(slice));
    if (Read(out.data() + at, UINT(slice)) != slice) Throw(CArchiveException::endOfFile);
    count -= slice;
  }
  return out;
}

QString CArchive::ReadUtf16Chars(uint64_t count) {
  // Bounds count before it is doubled, so count * 2 cannot overflow and stays within what
  // ReadBytes accepts.
  if (count > uint64_t(std::numeric_limits<int>::max()) / 2)
    Throw(CArchiveException::genericException);
  if (count * 2 <= kStringSlice) {
    // A string of one slice is read in place.
    QString out(qsizetype(count), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    if (Read(dst, UINT(count * 2)) != count * 2) Throw(CArchiveException::endOfFile);
    // Turns each unit from little-endian into the machine's own order, over the same two bytes.
    for (uint64_t i = 0; i < count; ++i) dst[i] = char16_t(pwbytes::GetU16LE(dst + i));
    return out;
  }
  const QByteArray bytes = ReadBytes(count * 2);
  QString out(qsizetype(count), Qt::Uninitialized);
  char16_t* dst = reinterpret_cast<char16_t*>(out.data());
  for (uint64_t i = 0; i < count; ++i)
    dst[i] = char16_t(pwbytes::GetU16LE(bytes.constData() + 2 * i));
  return out;
}

QString CArchive::ReadCountedString() {
  int charSize;
  const uint64_t length = AfxReadStringLength(*this, charSize);
  if (charSize == 2) return ReadUtf16Chars(length);
  // An 8-bit length counts bytes, so a double-byte text has fewer characters than its prefix says.
  return pwcodepage::ToUnicode(932, ReadBytes(length));
}

std::u16string CArchive::ReadCountedU16String() {
  int charSize;
  const uint64_t length = AfxReadStringLength(*this, charSize);
  if (charSize == 2 && length * 2 <= kStringSlice) {
    // A wide string of one slice is read in place.
    std::u16string out(size_t(length), u'\0');
    if (Read(out.data(), UINT(length * 2)) != length * 2) Throw(CArchiveException::endOfFile);
    for (char16_t& c : out) c = char16_t(pwbytes::GetU16LE(&c));
    return out;
  }
  const QString text =
      charSize == 2 ? ReadUtf16Chars(length) : pwcodepage::ToUnicode(932, ReadBytes(length));
  return text.toStdU16String();
}

// ---- objects

void CArchive::CheckCount() const {
  // Guards the taking of a new number; the highest one given out is 0x3FFFFFFD.
  if (mapCount_ >= kMaxMapCount) Throw(CArchiveException::badIndex);
}

// Puts nothing into the stream, so the input cannot show a missing call: storing and loading code
// must both map the same object at the same point, or all later numbers shift.
void CArchive::MapObject(const CObject* object) {
  if (IsStoring()) {
    if (object && storeMap_.emplace(object, mapCount_).second) {
      CheckCount();
      ++mapCount_;
    }
  } else {
    CheckCount();
    loadArray_.push_back({object ? LoadEntry::kObject : LoadEntry::kNull, object});
    ++mapCount_;
  }
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (!runtimeClass || runtimeClass->m_wSchema == kNoSchema) Throw(CArchiveException::badClass);
  // Classes and objects share this map, keyed by address.
  const auto it = storeMap_.find(runtimeClass);
  if (it != storeMap_.end()) {
    if (it->second < kBigObjectTag) {
      *this << WORD(kClassTag | it->second);
    } else {
      *this << kBigObjectTag << DWORD(kBigClassTag | it->second);
    }
    return;
  }
  const size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
  // The reader refuses the same lengths, so such a name is stopped before any byte of it is
  // stored.
  if (nameLength >= kMaxClassName) Throw(CArchiveException::badClass);
  *this << kNewClassTag << WORD(runtimeClass->m_wSchema & 0xFFFF) << WORD(nameLength);
  Write(runtimeClass->m_lpszClassName, UINT(nameLength));
  CheckCount();
  storeMap_.emplace(runtimeClass, mapCount_++);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema,
                                         DWORD* objectTag) {
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  WORD tag;
  *this >> tag;
  DWORD obTag;
  if (tag == kBigObjectTag) {
    *this >> obTag;
  } else {
    // Spreads a short tag into the 32-bit form: 0x8005 becomes 0x80000005, class index 5, while
    // 0x0005 stays object index 5. kNewClassTag becomes 0x80007FFF, which passes the class test
    // below and is then told apart by tag itself.
    obTag = (DWORD(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }
  if (!(obTag & kBigClassTag)) {
    // An object tag where a class was wanted.
    if (!objectTag) Throw(CArchiveException::badIndex);
    *objectTag = obTag;
    // Null tells ReadObject that the tag names an object or null, not a class.
    return nullptr;
  }

  const CRuntimeClass* runtimeClass;
  UINT storedSchema;
  if (tag == kNewClassTag) {
    WORD wSchema, nameLength;
    *this >> wSchema >> nameLength;
    // At most 63 bytes pass, so the name and its closing zero fit the array.
    if (nameLength >= kMaxClassName) Throw(CArchiveException::badClass);
    char name[kMaxClassName + 1];
    if (Read(name, nameLength) != nameLength) Throw(CArchiveException::endOfFile);
    name[nameLength] = 0;
    runtimeClass = CRuntimeClass::FromName(name);
    // The length test refuses a name with a zero byte inside, which the lookup would have seen cut
    // short.
    if (!runtimeClass || std::strlen(name) != nameLength) Throw(CArchiveException::badClass);
    storedSchema = wSchema;
    // A versionable class accepts any stored schema and can ask for it through GetObjectSchema;
    // other classes need an exact match.
    if ((runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema &&
        !(runtimeClass->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    CheckCount();
    loadArray_.push_back({LoadEntry::kClass, runtimeClass});
    ++mapCount_;
    // Later references carry only the index, so the schema is kept here for them.
    loadSchemas_[runtimeClass] = storedSchema;
  } else {
    const DWORD index = obTag & ~kBigClassTag;
    // Entry 0 is the fixed null entry, and an index that belongs to an object is no class.
    if (index == 0 || index >= loadArray_.size() || loadArray_[index].kind != LoadEntry::kClass)
      Throw(CArchiveException::badIndex);
    runtimeClass = static_cast<const CRuntimeClass*>(loadArray_[index].pointer);
    const auto it = loadSchemas_.find(runtimeClass);
    storedSchema =
        it != loadSchemas_.end() ? it->second : runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
  }
  // ReadObject takes the schema by pointer and sets objectSchema_ itself just before Serialize;
  // other callers find it there at once.
  if (schema) {
    *schema = storedSchema;
  } else {
    objectSchema_ = storedSchema;
  }
  if (requested && !runtimeClass->IsDerivedFrom(requested)) Throw(CArchiveException::badClass);
  return runtimeClass;
}

void CArchive::SerializeClass(const CRuntimeClass* runtimeClass) {
  if (IsStoring()) {
    WriteClass(runtimeClass);
  } else {
    ReadClass(runtimeClass);
  }
}

UINT CArchive::GetObjectSchema() {
  // Taking the schema clears it, so a second call for the same object answers UINT(-1).
  const UINT s = objectSchema_;
  objectSchema_ = UINT(-1);
  return s;
}

void CArchive::WriteObject(const CObject* object) {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (!object) {
    *this << kNullTag;
    return;
  }
  // Identity is the address, so a stored object must stay alive while the archive is in use:
  // another object made at a freed address would be stored as a reference to the old one.
  const auto it = storeMap_.find(object);
  if (it != storeMap_.end()) {
    if (it->second < kBigObjectTag) {
      *this << WORD(it->second);
    } else {
      *this << kBigObjectTag << it->second;
    }
    return;
  }
  // Tested before WriteClass, so that no tag is stored for an object that is refused.
  if (depth_ >= kMaxObjectDepth) Throw(CArchiveException::genericException);
  WriteClass(object->GetRuntimeClass());
  CheckCount();
  // Numbered before its fields are stored, so an object that refers back to itself becomes a
  // reference and not an endless recursion. In a fresh archive the class takes 1 and its first
  // object 2; a second object of that class is stored under tag 0x8001 and takes 3.
  storeMap_.emplace(object, mapCount_++);
  ++depth_;
  try {
    const_cast<CObject*>(object)->Serialize(*this);
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
  UINT schema;
  DWORD obTag = 0;
  const CRuntimeClass* runtimeClass = ReadClass(requested, &schema, &obTag);
  if (!runtimeClass) {
    if (obTag >= loadArray_.size()) Throw(CArchiveException::badIndex);
    // A null tag gives index 0, whose entry is kNull.
    const LoadEntry& e = loadArray_[obTag];
    if (e.kind == LoadEntry::kNull) return nullptr;
    if (e.kind != LoadEntry::kObject) Throw(CArchiveException::badIndex);
    auto* object = const_cast<CObject*>(static_cast<const CObject*>(e.pointer));
    if (requested && !object->IsKindOf(requested)) Throw(CArchiveException::badClass);
    // The same pointer as the first read gave, so several fields may share one object, which must
    // be deleted only once.
    return object;
  }
  if (depth_ >= kMaxObjectDepth) Throw(CArchiveException::genericException);
  // Held here until Serialize has succeeded, so a throw deletes the half-read object.
  std::unique_ptr<CObject> object(runtimeClass->CreateObject());
  if (!object) Throw(CArchiveException::badClass);
  CheckCount();
  const size_t slot = loadArray_.size();
  // Entered before Serialize, as WriteObject does, so that numbers agree and fields may refer back
  // to this object.
  loadArray_.push_back({LoadEntry::kObject, object.get()});
  ++mapCount_;
  // Nested reads set their own schema; restoring this one lets the outer object still ask for its
  // own afterwards.
  const UINT saved = objectSchema_;
  objectSchema_ = schema;
  ++depth_;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The object is deleted: later references to it find nothing.
    loadArray_[slot] = {LoadEntry::kDead, nullptr};
    objectSchema_ = saved;
    --depth_;
    throw;
  }
  --depth_;
  objectSchema_ = saved;
  return object.release();
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

// ---- bytes in and out

ArchiveLoadStatus LoadArchiveFromBytes(QByteArrayView bytes,
                                       const std::function<void(CArchive&)>& read) {
  ArchiveLoadStatus status;
  QByteArray copy(bytes.data(), bytes.size());
  // CMemFile is given its length as a UINT, so larger input is reported as kMemory without being
  // read.
  if (uint64_t(copy.size()) > std::numeric_limits<UINT>::max()) {
    status.kind = ArchiveLoadStatus::kMemory;
    return status;
  }
  // Exceptions of types not caught below pass to the caller.
  try {
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()), 0);
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Close();
    file.Detach();
  } catch (const CArchiveException& e) {
    status.kind = ArchiveLoadStatus::kArchive;
    status.cause = e.m_cause;
  } catch (const CFileException& e) {
    status.kind = ArchiveLoadStatus::kFile;
    status.cause = e.m_cause;
  } catch (const CMemoryException&) {
    status.kind = ArchiveLoadStatus::kMemory;
  } catch (const std::bad_alloc&) {
    status.kind = ArchiveLoadStatus::kMemory;
  }
  return status;
}

QByteArray StoreArchiveToBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file(4096);
  CArchive ar(&file, CArchive::store);
  write(ar);
  // Moves the last buffered bytes into the file; its data and length are complete only after this.
  ar.Close();
  return QByteArray(reinterpret_cast<const char*>(file.Data()), qsizetype(file.GetLength()));
}
