/*
 * Checks that records read from a file get working procedure words and links back in place of the
 * words the file held. The first tests build lists by hand, with junk in those words, and follow
 * RestoreObjectProcs through sub-lists, attached lists and a kind that stops it. The last test
 * saves a sample document, reads it twice with a different restore hook each time, and compares
 * byte dumps of all its page lists.
 */
#include "objects/restore_procs.h"

#include <gtest/gtest.h>

#include "objects/kinds/metafile_object.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetU32LE;
using pwbytes::PutSlot;

Handle NewList() {
  Handle list = nullptr;
  EXPECT_EQ(NewObjectList(&list), 1);
  return list;
}

// A record as a reader leaves it: the kind and flags, the file's words in proc and link.
int16_t AddRead(Handle list, uint16_t kind, uint32_t flags = 0) {
  const int16_t i = SetObjectKindAndProc(nullptr, list, kind, 0);
  EXPECT_GE(i, 0);
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->kind = kind;
  r->flags = flags;
  // A word that matches no expected result, so a record the restore skipped would show up in the
  // comparisons.
  r->proc = 0x12345678u;
  return i;
}

// Goes through ObjectProcId because a record stores a 32-bit procedure id, not a pointer.
uint32_t ProcOf(uint16_t kind) {
  ObjectProc p = nullptr;
  ProcFromCode(int16_t(kind), &p);
  return ObjectProcId(p);
}

class RestoreProcsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Handle h : lists_) DisposeObjectList(h, nullptr);
  }
  // Hands the list back so that it can wrap the call that makes it; TearDown disposes of what was
  // kept.
  Handle Keep(Handle list) {
    lists_.push_back(list);
    return list;
  }
  std::vector<Handle> lists_;
};

TEST_F(RestoreProcsTest, KindsLinksAndNestedLists) {
  Handle list = Keep(NewList());
  Handle pool = pwml_NewHandle(16);
  // The pool hangs off the list's header, from where the restore copies its handle into records
  // flagged kObjPointPoolLink.
  PutSlot(&ObjectListHeaderOf(list)->pointPool, pool);
  const int16_t rect = AddRead(list, kKindRect);
  // Kind 55 does not survive the restore: it becomes 76 and gets MetafileObjectProc. Kind 79 gets
  // GdiplusImageObjectProc.
  const int16_t meta = AddRead(list, 55);
  const int16_t image = AddRead(list, 79);
  // This record and the next are plain rectangles: the link to restore is chosen by the flag, not
  // by the kind.
  const int16_t text = AddRead(list, kKindRect, kObjOwnerLink);
  const int16_t shape = AddRead(list, kKindRect, kObjPointPoolLink);
  const int16_t group = AddRead(list, kKindGroup, kObjHasSubList);
  Handle members = NewList();
  const int16_t member = AddRead(members, kKindLine);
  PutSlot(&ObjectRecordAt(list, group)->data, members);
  Handle attached = NewList();
  const int16_t inAttached = AddRead(attached, 55);
  ObjectRecordAt(list, rect)->flags |= kObjAttachedList;
  // An attached list hangs off link, while a group's members hang off data; both must be followed.
  PutSlot(&ObjectRecordAt(list, rect)->link, attached);

  // A result of 1 means the walk met no kind without a procedure.
  EXPECT_EQ(RestoreObjectProcs(list), 1);
  EXPECT_EQ(ObjectRecordAt(list, rect)->proc, ProcOf(kKindRect));
  EXPECT_EQ(ObjectRecordAt(list, meta)->kind, 76);
  EXPECT_EQ(ObjectRecordAt(list, meta)->proc, ObjectProcId(MetafileObjectProc));
  EXPECT_EQ(ObjectRecordAt(list, image)->proc, ObjectProcId(GdiplusImageObjectProc));
  // The owner is the list that holds the record, written as a handle word at a fixed byte offset
  // inside it.
  EXPECT_EQ(GetU32LE(reinterpret_cast<char*>(ObjectRecordAt(list, text)) + kChartTextOwnerOffset),
            pwbytes::ToSlot(list));
  EXPECT_EQ(FromSlot<char*>(ObjectRecordAt(list, shape)->link), pool);
  EXPECT_EQ(ObjectRecordAt(members, member)->proc, ProcOf(kKindLine));
  EXPECT_EQ(ObjectRecordAt(attached, inAttached)->kind, 76);
  EXPECT_EQ(ObjectRecordAt(attached, inAttached)->proc, ObjectProcId(MetafileObjectProc));
}

// A kind without a procedure stops the walk; no record after it keeps the word the file held,
// down into the lists hanging off them.
TEST_F(RestoreProcsTest, KindWithoutProcedureClearsTheRest) {
  const struct {
    uint16_t kind;
  } cases[] = {{43}, {30}, {200}};
  for (const auto& c : cases) {
    Handle list = Keep(NewList());
    const int16_t before = AddRead(list, kKindRect);
    // The position matters: the record before this one must keep its restored procedure, while
    // this one and those after it must end with 0.
    const int16_t stop = AddRead(list, c.kind);
    const int16_t after = AddRead(list, kKindOval);
    const int16_t group = AddRead(list, kKindGroup, kObjHasSubList);
    Handle members = NewList();
    const int16_t member = AddRead(members, kKindLine);
    PutSlot(&ObjectRecordAt(list, group)->data, members);
    EXPECT_EQ(RestoreObjectProcs(list), 0) << c.kind;
    EXPECT_EQ(ObjectRecordAt(list, before)->proc, ProcOf(kKindRect)) << c.kind;
    EXPECT_EQ(ObjectRecordAt(list, stop)->proc, 0u) << c.kind;
    EXPECT_EQ(ObjectRecordAt(list, after)->proc, 0u) << c.kind;
    EXPECT_EQ(ObjectRecordAt(list, group)->proc, 0u) << c.kind;
    // A line does have a procedure, so the 0 comes from the stop in the outer list, not from the
    // member's own kind.
    EXPECT_EQ(ObjectRecordAt(members, member)->proc, 0u) << c.kind;
    // Bit 0x80 of a handle's state is its lock; the early return must not leave the list locked.
    EXPECT_EQ(pwml_HGetState(list) & 0x80, 0) << c.kind;
  }
}

}  // namespace

#include <QTemporaryDir>

#include "document/restore_list_procs.h"
#include "document/stream_object_seam.h"
#include "tests/support/sample_document.h"

namespace {

// Every record of the list and of all that hangs off it, handle words left out (they differ
// between two reads), the bytes of each object's data in their place.
void Dump(Handle list, std::vector<uint8_t>* out, int depth = 0) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  // A missing list adds nothing, and the depth limit ends the recursion should lists nest past 8.
  if (!h || depth > 8) return;
  out->push_back(h->hasStores);
  for (int16_t i = h->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    ObjectRecord r = *ObjectRecordAt(list, i);
    // The untouched copy keeps the handles needed to descend, while r has them zeroed for the
    // output.
    const ObjectRecord copy = r;
    r.data = r.link = 0;
    // The owner word is also a handle, so it would differ between two reads just as data and link
    // do.
    if (r.flags & kObjOwnerLink) pwbytes::PutU32LE(reinterpret_cast<char*>(&r) + kChartTextOwnerOffset, 0);
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    out->insert(out->end(), b, b + sizeof r);
    Handle data = FromSlot<char*>(copy.data);
    // The flag decides how data is read: as a list of records to walk, or as plain bytes to
    // append.
    if (copy.flags & kObjHasSubList) Dump(data, out, depth + 1);
    else if (data && *data) out->insert(out->end(), *data, *data + pwml_GetHandleSize(data));
    if (copy.flags & kObjAttachedList) Dump(FromSlot<char*>(copy.link), out, depth + 1);
  }
}

// The suite's sample read back gives the same records, procedures and links with the engine's
// restore as with the stream's own, so that saving it again writes what it did before.
TEST(RestoreProcsReadBack, AReadDocumentIsAsBefore) {
  QTemporaryDir dir;
  const QString made = dir.filePath("made.pw7");
  {
    pwtest::SampleDocument doc;
    pwtest::SampleOptions options;
    options.rectanglePage = true;
    ASSERT_TRUE(pwtest::MakeSampleDocument(doc, options));
    ASSERT_TRUE(pwtest::SaveSampleDocument(doc, made));
  }
  // ASSERT macros return from the function they stand in, so a failure ends just this lambda and
  // the test goes on.
  auto read = [&](std::vector<uint8_t>* out) {
    pwtest::SampleDocument doc;
    ASSERT_TRUE(pwtest::OpenSampleDocument(doc, made));
    ASSERT_EQ(doc.pageCount(), 2);
    for (int16_t p = 0; p < doc.pageCount(); ++p) Dump(doc.pageList(p), out);
  };
  std::vector<uint8_t> before, after;
  // The hook is global; the earlier one is kept and put back after both reads.
  const RestoreObjectProcsProc saved =
      SetRestorePageObjectProcs([](Handle list) { pwstream::RestorePageObjectProcs(list); });
  read(&before);
  SetRestorePageObjectProcs(nullptr);
  read(&after);
  SetRestorePageObjectProcs(saved);
  // Two failed reads would leave two empty dumps, which compare equal; the size check rules that
  // out.
  ASSERT_GT(before.size(), 2 * sizeof(ObjectRecord));
  EXPECT_EQ(before, after);
}

}  // namespace
