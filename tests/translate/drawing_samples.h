#pragma once
// Drawings in memory for the drawing translators' tests, built byte by byte from the records'
// layouts (ObjectListHeader, ObjectRecord, flattened text, packed lists), and a dump that
// compares two lists slot by slot with every handle's content in place of its address.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_samples.h"
#include "translate/document/file_block.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

namespace pwtest::drawing {

// Little-endian bytes in the order they are appended.
struct Out {
  std::vector<uint8_t> v;
  Out& u8(uint32_t x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  Out& i16(int32_t x) { return u8(uint32_t(x)).u8(uint32_t(x) >> 8); }
  Out& i32(int64_t x) { return i16(int32_t(x & 0xFFFF)).i16(int32_t((x >> 16) & 0xFFFF)); }
  Out& fill(size_t n, uint8_t b) {
    v.insert(v.end(), n, b);
    return *this;
  }
  Out& add(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
  }
};

inline Handle NewBlock(const std::vector<uint8_t>& bytes) {
  Handle h = PWIO::IONewHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

inline std::vector<uint8_t> BlockBytes(Handle h) {
  if (!h) return {};
  const int32_t n = PWIO::IOGetHandleSize(h);
  return std::vector<uint8_t>(*h, *h + n);
}

inline Handle AtSlot(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

inline ObjectRecord Record(uint16_t kind, uint32_t flags, int32_t seed) {
  ObjectRecord r{};
  r.kind = kind;
  r.rotation = uint16_t(100 + seed);
  r.trackState = 0x1000 + seed;
  r.proc = 0x2000 + uint32_t(seed);
  r.flags = flags;
  r.bounds = {seed, seed + 1, seed + 50, seed + 60};
  r.geometry = {seed + 2, seed + 3, seed + 40, seed + 45};
  r.origin = {seed + 7, seed + 8};
  const std::vector<uint8_t>& attrs =
      (flags & kObjHasText) ? samples::kPCStyle : samples::kPCElement;
  std::memcpy(r.attributes, attrs.data(), 32);
  // Memory keeps a zero word where files carry the graphic block's filler.
  if (!(flags & kObjHasText)) r.attributes[30] = r.attributes[31] = 0;
  r.elementId = int16_t(seed);
  r.chartId = int16_t(seed + 1);
  r.chartPart = int16_t(seed + 2);
  r.extra[0] = 0x300 + uint32_t(seed);  // value2
  for (int i = 1; i < 5; ++i) r.extra[i] = uint32_t(seed * 10 + i);  // the extra rectangle
  r.next = r.prev = -1;
  return r;
}

inline ObjectRecord FreeSlot(int16_t next) {
  ObjectRecord r{};
  r.kind = kKindFreeSlot;
  std::memcpy(r.attributes, samples::kPCElement.data(), 32);
  r.attributes[30] = r.attributes[31] = 0;
  r.next = next;
  r.prev = -1;
  return r;
}

// Chains the live objs in the order given; the rest stay as they are.
inline void Chain(std::vector<ObjectRecord>& objs, const std::vector<int16_t>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    ObjectRecord& r = objs[size_t(order[i])];
    r.prev = i == 0 ? int16_t(-1) : order[i - 1];
    r.next = i + 1 == order.size() ? int16_t(-1) : order[i + 1];
  }
}

inline Handle NewList(const std::vector<ObjectRecord>& objs, const std::vector<int16_t>& order,
                      int16_t freeHead, Handle store = nullptr, Handle pool = nullptr) {
  ObjectListHeader h{};
  h.store = pwbytes::ToSlot(store);
  h.listFlags = 1;
  h.hasStores = (store || pool) ? 1 : 0;
  h.head = order.empty() ? int16_t(-1) : order.front();
  h.tail = order.empty() ? int16_t(-1) : order.back();
  h.freeHead = freeHead;
  h.pointPool = pwbytes::ToSlot(pool);
  h.capacity = int16_t(objs.size());
  h.count = int16_t(order.size());
  std::vector<uint8_t> bytes(sizeof h + objs.size() * sizeof(ObjectRecord));
  std::memcpy(bytes.data(), &h, sizeof h);
  if (!objs.empty())
    std::memcpy(bytes.data() + sizeof h, objs.data(), objs.size() * sizeof(ObjectRecord));
  return NewBlock(bytes);
}

// ---- contents

// A point pool list: count, six filler bytes, then (v, h) points.
inline std::vector<uint8_t> PoolList(const std::vector<std::pair<int32_t, int32_t>>& points) {
  Out o;
  o.i16(int32_t(points.size())).i16(0xCCCC).i32(0xCCCCCCCC);
  for (auto [v, h] : points) o.i32(v).i32(h);
  return o.v;
}

// A symbol series of two symbols.
inline std::vector<uint8_t> Symbols() {
  Out o;
  o.i32(77);
  for (int i = 0; i < 2; ++i)
    o.i16(5 + i).i16(10 + i).i16(20 + i).i16(30 + i).i16(0).fill(2, 0xBB).i32(100 + i).i32(200 + i);
  return o.v;
}

// A movie's memory form over two data handles; the stored sizes need not be the handles'.
inline std::vector<uint8_t> Movie(Handle data1, Handle data2, uint32_t size1, uint32_t size2) {
  Out o;
  o.i32(0).i32(0).i16(3).i16(-4).i32(0);
  o.i16(9).fill(2, 0xFB).i32(0x01020304);
  for (int i = 0; i < 64; ++i) o.u8(i < 5 ? 'm' + i : 0);
  o.i32(size1).i32(pwbytes::ToSlot(data1)).i32(size2).i32(pwbytes::ToSlot(data2));
  return o.v;
}

// A dense record list of labels of one string each, UTF-16 in memory.
inline std::vector<uint8_t> Labels(const std::vector<std::u16string>& texts) {
  std::vector<std::vector<uint8_t>> records;
  for (size_t k = 0; k < texts.size(); ++k) {
    Out r;
    r.i32(int64_t(k) + 1).i32(2).i32(3).i32(4).i16(int32_t(texts[k].size())).i16(1).i32(0x55);
    r.i16(0).add(samples::Units(texts[k]));
    records.push_back(r.v);
  }
  Out o;
  size_t at = 16 + 4 * records.size();
  std::vector<int32_t> offsets;
  for (const auto& r : records) {
    offsets.push_back(int32_t(at));
    at += r.size();
  }
  o.i32(int64_t(at)).u8(2).u8(0).i16(2).i16(int32_t(records.size())).i16(1).i32(0);
  for (int32_t off : offsets) o.i32(off);
  for (const auto& r : records) o.add(r);
  return o.v;
}

// A packed drawing of one polygon of two points, as memory keeps it.
inline std::vector<uint8_t> PackedPicture() {
  Out o;
  o.i32(24 + 132);
  o.i32(0).u8(1).u8(0).i16(0).i16(0).i16(-1).i32(0).i16(1).i16(1).i32(0);
  ObjectRecord r = Record(kKindPolygon, 0, 60);
  r.data = 1;
  std::vector<uint8_t> rec(sizeof r);
  std::memcpy(rec.data(), &r, sizeof r);
  o.add(rec);
  o.i32(16).i32(1).i32(2).i32(3).i32(4);
  return o.v;
}

// A level of the bullet options in memory.
inline std::vector<uint8_t> Level(int k) {
  Out o;
  o.i16(k).i16(0x25 + k).u8(1).u8(2).i16(12);
  o.add(samples::kPCStyle);
  o.i32(100 + k).i32(200 + k).i32(300 + k).i16(4).i16(5).i16(6).i16(8).i16(9).i16(10);
  return o.v;
}

// A bullet text's ruler section: one bullet, picture 0 when it shows a picture.
inline std::vector<uint8_t> BulletRuler(bool pictureBullet) {
  const std::vector<uint8_t> picture = PackedPicture();
  Out o;
  o.i32(1).i32(2).i32(3).i32(4).i32(5).i16(0).fill(2, 0xBB);
  o.u8(1).u8(7).i16(0x1234).i16(-1).i16(-2);
  for (int k = 0; k < 5; ++k) o.add(Level(k));
  o.i32(11);
  o.i32(0).i32(int64_t(picture.size())).i32(0).i32(0).i32(0);
  o.i32(int64_t(picture.size())).i32(0).i32(0).i32(0).i32(0);
  o.i32(12);
  o.i16(42).i16(0).i16(0).i16(0);
  o.i16(pictureBullet ? 0 : 3).i16(pictureBullet ? -2 : 0x2022).u8(1).u8(2).i16(3);
  o.add(picture);
  return o.v;
}

// A flattened text (version 4) with the ruler given, one style run, one line and "Hi " with a
// pad byte after it; the bullet flag when the ruler is a bullet ruler.
inline std::vector<uint8_t> FlatText(const std::vector<uint8_t>& ruler, bool bullets) {
  Out o;
  o.u8(4).u8(0).fill(2, 0xFB).i32(4096);
  o.i32(int64_t(ruler.size())).i32(24).i32(16).i32(0).i32(3);
  // The edit record.
  o.i32(0).i16(bullets ? 0x808 : 0x8).i16(-1);
  o.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8);
  o.i32(9).i32(10).u8(1).u8(0).fill(2, 0xFB).i32(11).i32(12).i32(13).i32(14).i32(15);
  o.i32(3).i32(0).i16(0).fill(2, 0xFB).i32(0).i16(1).fill(2, 0xFB).i32(0).i32(0).i32(0).i32(0);
  o.add(ruler);
  // One run, one line.
  o.i32(0).i16(3).i16(12).u8(1).u8(0).i16(1).i16(0).i16(128).u8(1).u8(0xFE).u8(2).u8(1).i32(0x411);
  o.i32(0).i32(12).i32(16).u8(0).u8(0).fill(2, 0xBB);
  o.u8('H').u8('i').u8(' ').u8(0xEE);
  return o.v;
}

// ---- comparing lists

inline std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char buf[4];
  for (uint8_t x : b) {
    std::snprintf(buf, sizeof buf, "%02X", x);
    s += buf;
  }
  return s;
}

// The bytes of a movie's memory form with its two handles' contents.
inline std::string DumpMovie(Handle h) {
  std::vector<uint8_t> b = BlockBytes(h);
  if (b.size() < 104) return "short movie " + Hex(b);
  const Handle d1 = AtSlot(pwbytes::GetSlot(&b[92]));
  const Handle d2 = AtSlot(pwbytes::GetSlot(&b[100]));
  std::memset(&b[92], 0, 4);
  std::memset(&b[100], 0, 4);
  return Hex(b) + " data1 " + Hex(BlockBytes(d1)) + " data2 " + Hex(BlockBytes(d2));
}

// Slot by slot, each handle replaced by its content; a pooled object's link must be the list's
// pool.
inline std::string DumpList(Handle list, int depth = 0) {
  const std::vector<uint8_t> b = BlockBytes(list);
  if (b.size() < sizeof(ObjectListHeader)) return "short list " + Hex(b);
  ObjectListHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  const std::string indent(size_t(depth) * 2, ' ');
  std::string out;
  ObjectListHeader shown = h;
  shown.store = shown.pointPool = 0;
  std::vector<uint8_t> head(sizeof h);
  std::memcpy(head.data(), &shown, sizeof h);
  out += indent + "header " + Hex(head) + "\n";
  out += indent + "labels " + Hex(BlockBytes(AtSlot(h.store))) + "\n";
  out += indent + "pool " + Hex(BlockBytes(AtSlot(h.pointPool))) + "\n";
  for (int i = 0; i < h.capacity; ++i) {
    const size_t at = sizeof h + size_t(i) * sizeof(ObjectRecord);
    if (at + sizeof(ObjectRecord) > b.size()) return out + "cut";
    ObjectRecord r;
    std::memcpy(&r, &b[at], sizeof r);
    ObjectRecord shownRecord = r;
    shownRecord.data = 0;
    shownRecord.link = 0;
    std::vector<uint8_t> rec(sizeof r);
    std::memcpy(rec.data(), &shownRecord, sizeof r);
    out += indent + "slot " + std::to_string(i) + " " + Hex(rec) + "\n";
    if (r.data && r.kind != kKindFreeSlot) {
      if (r.flags & kObjHasSubList)
        out += indent + " list\n" + DumpList(AtSlot(r.data), depth + 1);
      else if (r.kind == kKindQuickTime)
        out += indent + " movie " + DumpMovie(AtSlot(r.data)) + "\n";
      else
        out += indent + " data " + Hex(BlockBytes(AtSlot(r.data))) + "\n";
    }
    if (r.flags & kObjAttachedList)
      out += indent + " attached\n" + DumpList(AtSlot(r.link), depth + 1);
    else if (r.flags & kObjPointPoolLink)
      out += indent + (r.link == h.pointPool ? " pool link\n" : " wrong pool link\n");
  }
  return out;
}

// ---- driving a list through a file

inline const Image kCommonFileV6{"common file v6", 1, 1, 4, PWIO::VPRInfo(6, -1, 0)};

// The list from memory to a file image; the file's bytes.
inline Moved ListToFile(Handle list, const Image& file,
                        const std::function<void(PWIO::PWStream&, PWIO::PWStream&)>& call) {
  Moved m;
  CMemFile out;
  {
    PWIO::PWHandleStream source(NewBlock(BlockBytes(list)), kMemoryImage.Params(0),
                                kMemoryImage.info);
    PWIO::PWWinFileStream destination(&out, file.Params(1), file.info);
    m.code = CodeOf([&] { call(source, destination); });
    m.consumed = source.GetPosition();
  }
  m.bytes.assign(out.Data(), out.Data() + out.GetLength());
  return m;
}

// A file image's bytes into memory; the new list, or none on failure (code set).
inline Handle ListFromFile(const std::vector<uint8_t>& bytes, const Image& file, int32_t* code,
                           const std::function<void(PWIO::PWStream&, PWIO::PWStream&)>& call) {
  PWIO::ClearBlockHeaderMissing();
  CMemFile in;
  if (!bytes.empty()) in.Write(bytes.data(), UINT(bytes.size()));
  in.SeekToBegin();
  PWIO::PWWinFileStream source(&in, file.Params(0), file.info);
  PWIO::PWHandleStream destination(kMemoryImage.Params(1), kMemoryImage.info);
  *code = CodeOf([&] { call(source, destination); });
  Handle h = destination.DetachHandle();
  if (*code != 0 && h) {
    PWIO::IODisposeHandle(h);
    return nullptr;
  }
  return h;
}

inline int CountBlocks(const std::vector<uint8_t>& file) {
  int n = 0;
  for (size_t i = 0; i + 4 <= file.size(); ++i)
    if (file[i] == 0x54 && file[i + 1] == 0x48 && file[i + 2] == 0x43 && file[i + 3] == 0x54) ++n;
  return n;
}

}  // namespace pwtest::drawing
