/*
 * Turns object lists into text and compares such texts for chart tests. DumpObjectList follows the
 * chain of records from the list's head and goes down into sub-lists; each live record becomes a
 * line from DumpObjectLine, which adds pool points or chart text according to the kind, then the
 * output of a function registered for that kind. The registrations are shared by the whole process
 * and last until they are removed. ExpectDump reports the first difference between two dumps, and
 * ExpectDumpGolden hands it a file's contents or, when asked by the environment, rewrites that
 * file.
 */
#include "tests/support/object_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <QString>

#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/support/chart_text_reader.h"

namespace pwtest {

namespace {

using namespace pwbytes;

// Depths 0 to 7 are printed and a list at depth 8 is left out, which also ends a cycle of lists
// that hold each other.
constexpr int kMaxSubListDepth = 8;
constexpr uint16_t kHiddenTextKind = 78;  // a chart text kept for the mouse-over display

// The map is built on the first call, so a kind can be registered even from a static initialiser
// in another file.
std::map<uint16_t, DumpKindData>& KindData() {
  static std::map<uint16_t, DumpKindData> data;
  return data;
}

std::string Rect(const LRect& r) {
  char b[64];
  std::snprintf(b, sizeof b, "(%d,%d,%d,%d)", r.top, r.left, r.bottom, r.right);
  return b;
}

std::string Point(const char* p) {
  char b[32];
  std::snprintf(b, sizeof b, "(%d,%d)", GetI32LE(p), GetI32LE(p + 4));
  return b;
}

// "count:(v,h) (v,h) ..." of the list at offset; false when it does not lie inside the pool.
bool PointList(const char* pool, int64_t size, int64_t offset, std::string* out, int64_t* end) {
  // The header has to fit before the count can be read from it; the count then gives the end of
  // the points.
  if (offset < 0 || offset + kPointListHeaderSize > size) return false;
  const uint16_t count = GetU16LE(pool + offset);
  *end = offset + kPointListHeaderSize + int64_t(count) * kPointListPointSize;
  // Checked before anything is appended, so a list that fails leaves out as it was.
  if (*end > size) return false;
  *out += std::to_string(count) + ":";
  for (uint16_t i = 0; i < count; ++i) {
    if (i) *out += ' ';
    *out += Point(pool + offset + kPointListHeaderSize + i * kPointListPointSize);
  }
  return true;
}

// Takes the pool handle and the offset from the record's own bytes. A bad handle, offset or length
// prints "?" in place of the data, so a damaged object shows up in the dump instead of stopping
// it.
std::string PoolData(const ObjectRecord* r) {
  const char* bytes = reinterpret_cast<const char*>(r);
  Handle pool = GetSlotPtr<char*>(bytes + kPointListPoolField);
  const int64_t offset = GetI32LE(bytes + kPointListOffsetField);
  const bool group = r->kind == kKindChartPolygonGroup;
  std::string out = group ? " polygons=" : " points=";
  if (!IsValidHandle(pool)) return out + "?";
  const int64_t size = pwml_GetHandleSize(pool);
  std::string text;
  int64_t end = 0;
  if (!group) return PointList(*pool, size, offset, &text, &end) ? out + text : out + "?";
  if (offset < 0 || offset + 8 > size) return out + "?";
  const int64_t total = GetI32LE(*pool + offset);
  const int32_t m = GetI32LE(*pool + offset + 4);
  // The total includes the 8 bytes of total and polygon count. With offset 100 and total 60, the
  // first point list is at 108 and none may run past 160, even when the pool is longer. The sums
  // are 64-bit, so large stored values cannot wrap round the check.
  if (total < 8 || offset + total > size || m < 0) return out + "?";
  text = std::to_string(m) + ":";
  int64_t at = offset + 8;
  for (int32_t i = 0; i < m; ++i) {
    std::string one;
    if (!PointList(*pool, offset + total, at, &one, &end)) return out + text + " ?";
    text += (i ? " [" : "[") + one + "]";
    at = end;
  }
  return out + text;
}

// Works on UTF-8 bytes: those of non-ASCII characters are 0x80 or above and pass unchanged. Line
// breaks and other control characters become escapes, so a text cannot split its object's line.
std::string Escaped(const std::u16string& text) {
  const QByteArray utf8 = QString::fromStdU16String(text).toUtf8();
  std::string out = "\"";
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", u);
      out += b;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void DumpList(Handle list, DumpOptions options, int depth, std::string* out) {
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return;
  const int16_t capacity = header->capacity;
  int16_t index = header->head;
  int ordinal = 0;
  // A damaged chain must not loop: no list holds more live objects than records.
  for (int guard = 0; index >= 0 && guard <= capacity; ++guard) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) break;
    // Read before the line is built, because a kind's function may move the list and leave r
    // pointing at the old place.
    const int16_t next = r->next;
    // Free slots take no ordinal, so the numbers printed for a list run without gaps; each
    // sub-list starts again at 0.
    if (r->kind != kKindFreeSlot) {
      *out += std::string(size_t(2 * depth), ' ') + DumpObjectLine(list, index, ordinal++, options) +
              "\n";
      r = ObjectRecordAt(list, index);
      Handle members = FromSlot<char*>(r->data);
      if ((r->flags & kObjHasSubList) && members != list && IsValidHandle(members) &&
          depth + 1 < kMaxSubListDepth)
        DumpList(members, options, depth + 1, out);
    }
    index = next;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return {};
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  size_t i = 0;
  while (i < a.size() && i < e.size() && a[i] == e[i]) ++i;
  std::ostringstream m;
  m << "dumps differ at line " << i + 1 << " (" << a.size() << " lines, expected " << e.size()
    << ")\n  actual:   " << (i < a.size() ? a[i] : "<end>")
    << "\n  expected: " << (i < e.size() ? e[i] : "<end>");
  // Happens for "a\n" against "a": both split into the same single line, though the texts differ.
  if (i == a.size() && i == e.size()) m << "\n  (only the final line ends differ)";
  m << "\nwhole dump:\n" << actual;
  return m.str();
}

}  // namespace

void SetDumpKindData(uint16_t kind, DumpKindData data) {
  if (data)
    KindData()[kind] = data;
  else
    KindData().erase(kind);
}

std::string DumpObjectLine(Handle list, int16_t index, int ordinal, DumpOptions options) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return "#" + std::to_string(ordinal) + " ?";
  const ObjectRecord copy = *r;  // the kind's data may move the list
  char head[160];
  std::snprintf(head, sizeof head, "#%d kind=%u key=(%d,%d,%d) flags=0x%08x bounds=", ordinal,
                unsigned(copy.kind), int(copy.elementId), int(copy.chartId), int(copy.chartPart),
                unsigned(copy.flags));
  // Copied to locals because Rect takes a reference, which needs an aligned object, and fields of
  // a packed record may not be aligned.
  const LRect bounds = copy.bounds, geometry = copy.geometry;
  const LPoint origin = copy.origin;
  std::string line = head + Rect(bounds);
  if (std::memcmp(&bounds, &geometry, sizeof bounds) != 0) line += " geom=" + Rect(geometry);
  if (origin.v || origin.h) {
    char b[48];
    std::snprintf(b, sizeof b, " origin=(%d,%d)", origin.v, origin.h);
    line += b;
  }
  switch (copy.kind) {
    case kKindChartPolyline:
    case kKindChartPolygon:
    case kKindChartCurve:
    case kKindChartPolygonGroup:
      line += PoolData(&copy);
      break;
    case kKindChartText:
    case kHiddenTextKind: {
      const auto text = ReadChartObjectText(list, index);
      line += " text=" + (text ? Escaped(*text) : std::string("?"));
      break;
    }
    default:
      break;
  }
  // Runs after the built-in data, so a registered function adds to the text or points of a kind
  // and does not replace them.
  if (auto it = KindData().find(copy.kind); it != KindData().end()) line += it->second(list, index);
  if (options.attributes) {
    line += " attr=";
    char b[4];
    for (int i = 0; i < 12; ++i) {
      std::snprintf(b, sizeof b, "%02x", copy.attributes[i]);
      line += b;
    }
  }
  return line;
}

std::string DumpObjectList(Handle list, DumpOptions options) {
  std::string out;
  DumpList(list, options, 0, &out);
  return out;
}

void ExpectDump(const std::string& actual, const std::string& expected, const char* file,
                int line) {
  const std::string difference = FirstDifference(actual, expected);
  if (!difference.empty()) ADD_FAILURE_AT(file, line) << difference;
}

void ExpectDumpGolden(const std::string& actual, const std::string& name, const char* file,
                      int line) {
  const std::string path = std::string(PW_TEST_FIXTURES_DIR) + "/chart/" + name;
  // In this mode nothing is compared. Any value other than "1" leaves the comparison on.
  if (qgetenv("PW_UPDATE_GOLDEN") == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    if (!out) ADD_FAILURE_AT(file, line) << "cannot write the golden dump " << path;
    return;
  }
  // Read in binary, as it is written, so that line ends are compared byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE_AT(file, line) << "no golden dump " << path
                               << " (PW_UPDATE_GOLDEN=1 writes it)\nactual:\n"
                               << actual;
    return;
  }
  std::ostringstream expected;
  expected << in.rdbuf();
  ExpectDump(actual, expected.str(), file, line);
}

}  // namespace pwtest
