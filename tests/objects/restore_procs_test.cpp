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
  r->proc = 0x12345678u;
  return i;
}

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
  Handle Keep(Handle list) {
    lists_.push_back(list);
    return list;
  }
  std::vector<Handle> lists_;
};

TEST_F(RestoreProcsTest, KindsLinksAndNestedLists) {
  Handle list = Keep(NewList());
  Handle pool = pwml_NewHandle(16);
  PutSlot(&ObjectListHeaderOf(list)->pointPool, pool);
  const int16_t rect = AddRead(list, kKindRect);
  const int16_t meta = AddRead(list, 55);
  const int16_t image = AddRead(list, 79);
  const int16_t text = AddRead(list, kKindRect, kObjOwnerLink);
  const int16_t shape = AddRead(list, kKindRect, kObjPointPoolLink);
  const int16_t group = AddRead(list, kKindGroup, kObjHasSubList);
  Handle members = NewList();
  const int16_t member = AddRead(members, kKindLine);
  PutSlot(&ObjectRecordAt(list, group)->data, members);
  Handle attached = NewList();
  const int16_t inAttached = AddRead(attached, 55);
  ObjectRecordAt(list, rect)->flags |= kObjAttachedList;
  PutSlot(&ObjectRecordAt(list, rect)->link, attached);

  EXPECT_EQ(RestoreObjectProcs(list), 1);
  EXPECT_EQ(ObjectRecordAt(list, rect)->proc, ProcOf(kKindRect));
  EXPECT_EQ(ObjectRecordAt(list, meta)->kind, 76);
  EXPECT_EQ(ObjectRecordAt(list, meta)->proc, ObjectProcId(MetafileObjectProc));
  EXPECT_EQ(ObjectRecordAt(list, image)->proc, ObjectProcId(GdiplusImageObjectProc));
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
    EXPECT_EQ(ObjectRecordAt(members, member)->proc, 0u) << c.kind;
    EXPECT_EQ(pwml_HGetState(list) & 0x80, 0) << c.kind;
  }
}

}  // namespace
