// Metafile handles over their bytes, and the clipboard's metafile operations.
#include "platform/metafile/metafile.h"

#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/file/safe_file.h"
#include "platform/metafile/metafile_store.h"
#include "platform/registry/registry.h"

namespace pwmetafile {
namespace {

// Both kinds of metafile share this type; only the registry kind they are registered under tells
// them apart.
struct Metafile {
  std::vector<uint8_t> bytes;
};

// Written by SetEnhMetaFileBits and SetMetaFileBitsEx, on success as well, so an Ok replaces an
// earlier failure. As a function static it is ready even for calls made while the library loads.
MetafileStatus& Last() {
  static MetafileStatus s = MetafileStatus::Ok;
  return s;
}

Metafile* EnhOf(HENHMETAFILE h) {
  return pwregistry::LookupAs<Metafile>(h, pwregistry::Kind::EnhMetafile);
}
Metafile* MetaOf(HMETAFILE h) {
  return pwregistry::LookupAs<Metafile>(h, pwregistry::Kind::Metafile);
}

}  // namespace

// Checks nothing itself: bytes from outside must have passed the reader first. The object lives
// until DeleteEnhMetaFile frees it.
HENHMETAFILE StoreEnh(std::vector<uint8_t> bytes) {
  auto* m = new Metafile{std::move(bytes)};
  return pwregistry::Register(pwregistry::Kind::EnhMetafile, m);
}
HMETAFILE StoreMeta(std::vector<uint8_t> bytes) {
  auto* m = new Metafile{std::move(bytes)};
  return pwregistry::Register(pwregistry::Kind::Metafile, m);
}
// Points into the stored object rather than to a copy, so the result must not be used after the
// handle is deleted. Null means the lookup found no enhanced metafile.
const std::vector<uint8_t>* EnhData(HENHMETAFILE h) {
  Metafile* m = EnhOf(h);
  return m ? &m->bytes : nullptr;
}
const std::vector<uint8_t>* MetaData(HMETAFILE h) {
  Metafile* m = MetaOf(h);
  return m ? &m->bytes : nullptr;
}

MetafileStatus LastStatus() { return Last(); }

QByteArray EnhBytes(HENHMETAFILE h) {
  const auto* d = EnhData(h);
  // This QByteArray constructor copies the bytes, so the result outlives the handle.
  return d ? QByteArray(reinterpret_cast<const char*>(d->data()), qsizetype(d->size())) : QByteArray();
}
// Goes through the checking setter, so damaged bytes give 0 and leave their reason in LastStatus.
HENHMETAFILE EnhFromBytes(const QByteArray& b) {
  return SetEnhMetaFileBits(UINT(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
}
QByteArray MetaBytes(HMETAFILE h) {
  const auto* d = MetaData(h);
  return d ? QByteArray(reinterpret_cast<const char*>(d->data()), qsizetype(d->size())) : QByteArray();
}
HMETAFILE MetaFromBytes(const QByteArray& b) {
  return SetMetaFileBitsEx(UINT(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
}

// The whole metafile is parsed before the first visit, so damaged bytes cause no visits at all. A
// visitor that returns false on the very last record still makes the result false.
bool EnumEnhRecords(HENHMETAFILE h, const std::function<bool(const EmfRecord&)>& visit) {
  const auto* d = EnhData(h);
  std::vector<EmfRecord> records;
  if (!d || ReadEmf(d->data(), d->size(), &records) != MetafileStatus::Ok) return false;
  for (const EmfRecord& r : records)
    if (!visit(r)) return false;
  return true;
}

// Works as EnumEnhRecords does. The records point at bytes the handle owns, so visit must not
// delete the metafile during the walk.
bool EnumMetaRecords(HMETAFILE h, const std::function<bool(const WmfRecord&)>& visit) {
  const auto* d = MetaData(h);
  std::vector<WmfRecord> records;
  if (!d || ReadWmf(d->data(), d->size(), &records) != MetafileStatus::Ok) return false;
  for (const WmfRecord& r : records)
    if (!visit(r)) return false;
  return true;
}

void InstallClipboardOps() {
  pwclipboard::MetafileOps ops;
  ops.enhBits = EnhBytes;
  ops.enhFromBits = EnhFromBytes;
  // The lambda drops the BOOL result.
  ops.deleteEnh = [](HENHMETAFILE h) { DeleteEnhMetaFile(h); };
  ops.metaBits = MetaBytes;
  ops.metaFromBits = MetaFromBytes;
  ops.deleteMeta = [](HMETAFILE h) { DeleteMetaFile(h); };
  pwclipboard::SetMetafileOps(ops);
}

namespace {
// The clipboard can carry metafiles from the moment the platform library is loaded.
const bool kInstalled = (InstallClipboardOps(), true);
}  // namespace

}  // namespace pwmetafile

using namespace pwmetafile;

// A null out asks for the size, whatever size says. With 300 stored bytes, a size of 200 returns 0
// and leaves out untouched.
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* out) {
  const auto* d = EnhData(h);
  if (!d) return 0;
  if (!out) return UINT(d->size());
  if (size < d->size()) return 0;
  std::memcpy(out, d->data(), d->size());
  return UINT(d->size());
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes) {
  ENHMETAHEADER h{};
  Last() = ReadEmf(bytes, size, nullptr, &h);
  if (Last() != MetafileStatus::Ok) return 0;
  // Keeps the length the header states, not the one passed in: 1000 bytes whose header says 900
  // are stored as 900. The header is used only after the reader returned Ok.
  return StoreEnh(std::vector<uint8_t>(bytes, bytes + h.nBytes));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* out) {
  const auto* d = EnhData(h);
  ENHMETAHEADER header{};
  if (!d || ReadEmf(d->data(), d->size(), nullptr, &header) != MetafileStatus::Ok) return 0;
  // The record's nSize also covers a description behind the fixed fields, so it is capped at the
  // struct; a shorter header yields only its own length.
  const UINT n = std::min<UINT>(UINT(sizeof header), header.nSize);
  if (!out) return n;
  if (size < n) return 0;
  std::memcpy(out, &header, n);
  return n;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE h, const WCHAR* fileName) {
  const auto* d = EnhData(h);
  if (!d) return 0;
  if (fileName) {
    pwfile::SafeFile out(QString::fromUtf16(fileName));
    // The commit is reached only after a full write, and a failure at any step returns before a
    // new handle is made.
    if (!out.Open() || !out.Write(d->data(), d->size()) || !out.Commit()) return 0;
  }
  // Passing the vector by value copies it, so either handle can be deleted without touching the
  // other.
  return StoreEnh(*d);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
  Metafile* m = EnhOf(h);
  if (!m) return FALSE;
  // The handle leaves the registry before the object is freed, so no lookup can return a dangling
  // pointer.
  pwregistry::Unregister(h);
  delete m;
  return TRUE;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes) {
  WmfHeader h;
  Last() = ReadWmf(bytes, size, nullptr, &h);
  if (Last() != MetafileStatus::Ok) return 0;
  // sizeWords counts 16-bit words: 450 words keep 900 bytes, and anything after them is dropped.
  // Widening to size_t comes before the doubling, so the product cannot wrap at 32 bits.
  return StoreMeta(std::vector<uint8_t>(bytes, bytes + size_t(h.sizeWords) * 2));
}

UINT GetMetaFileBitsEx(HMETAFILE h, UINT size, void* out) {
  const auto* d = MetaData(h);
  if (!d) return 0;
  if (!out) return UINT(d->size());
  if (size < d->size()) return 0;
  std::memcpy(out, d->data(), d->size());
  return UINT(d->size());
}

BOOL DeleteMetaFile(HMETAFILE h) {
  Metafile* m = MetaOf(h);
  if (!m) return FALSE;
  pwregistry::Unregister(h);
  delete m;
  return TRUE;
}

// rect is required, since the frame is mapped onto it. A playback failure shows only as FALSE;
// LastStatus keeps the value from the last setter.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rect) {
  const auto* d = EnhData(h);
  if (!d || !rect) return FALSE;
  return PlayEmfBytes(dc, d->data(), d->size(), *rect) == MetafileStatus::Ok;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE h) {
  const auto* d = MetaData(h);
  if (!d) return FALSE;
  return PlayWmfBytes(dc, d->data(), d->size()) == MetafileStatus::Ok;
}
