/*
 * Checks the byte format that CArchive writes and accepts: counts, numbers, counted strings, and
 * object graphs with their class and object numbers. The tests up to ObjectsNestOnlySoDeep work on
 * byte arrays through StoreArchiveToBytes and LoadArchiveFromBytes, and the latter turns a
 * CArchiveException into a status. The last three run a CArchive over a CMemFile to reach its
 * buffer and its direction checks. MixedStream and ReadMixed must list the same items in the same
 * order. Objects are read as raw pointers that the test has to own.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"

// A small archivable class: a number and a link to another node (or none).
class CTestNode : public CObject {
  // Gives the class the run-time information by which the archive writes its name and creates an
  // object from that name.
  DECLARE_SERIAL(CTestNode)
 public:
  // Loading needs a default constructor: the object is made first and filled by Serialize
  // afterwards.
  CTestNode() = default;
  explicit CTestNode(int32_t v) : value(v) {}
  ~CTestNode() override {
    // A node leaves its link alone unless told to own it, since nodes on the stack or held by a
    // smart pointer would otherwise be deleted twice. The test against this covers a node that
    // links to itself, which damaged input can produce.
    if (ownsNext && next != this) delete next;
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
      // Recurses into the linked node if it is new to the archive, so a chain of nodes nests one
      // level per link.
      ar.WriteObject(next);
    } else {
      ar >> value;
      // ReadObject refuses an object of another class with badClass, so the cast holds. A node is
      // numbered before its content is read, which lets a link lead back to a node that is still
      // loading.
      next = static_cast<CTestNode*>(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    }
  }
  int32_t value = 0;
  CTestNode* next = nullptr;
  bool ownsNext = false;
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

// Accepts any stored schema.
class CVersionedNode : public CObject {
  DECLARE_SERIAL(CVersionedNode)
 public:
  void Serialize(CArchive& ar) override {
    // Schema numbers are asked for while loading, when the archive knows which one the stream
    // stored for this object.
    if (ar.IsLoading()) schema = ar.GetObjectSchema();
  }
  UINT schema = 0;
};
// The flag makes the class accept other schemas but is not stored itself: the stream holds plain
// 2.
IMPLEMENT_SERIAL(CVersionedNode, CObject, VERSIONABLE_SCHEMA | 2)

class CUnrelated : public CObject {
  DECLARE_SERIAL(CUnrelated)
};
IMPLEMENT_SERIAL(CUnrelated, CObject, 1)

namespace {

// Characters that are not hex digits are skipped by fromHex, so the spaces in the strings below
// just group the fields.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(Archive, CountsTakeTwoOrSixBytes) {
  // A word of 0xFFFF announces the long form, so 0xFFFE is the largest count that fits in two
  // bytes. 0xFFFF itself needs the marker and four more bytes, as does 70000, which is 0x11170 and
  // is stored as 70 11 01 00.
  const struct {
    DWORD count;
    const char* bytes;
  } cases[] = {
      {0, "0000"},
      {0xFFFE, "feff"},
      {0xFFFF, "ffffffff0000"},
      {70000, "ffff70110100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(StoreArchiveToBytes([&](CArchive& ar) { ar.WriteCount(c.count); }), Hex(c.bytes));
    // Starts at 1, so the zero case cannot pass unless the count was really read.
    DWORD read = 1;
    EXPECT_TRUE(
        LoadArchiveFromBytes(Hex(c.bytes), [&](CArchive& ar) { read = ar.ReadCount(); }).ok());
    EXPECT_EQ(read, c.count);
  }
  // A reader takes the long form of a small count too.
  DWORD read = 0;
  ASSERT_TRUE(
      LoadArchiveFromBytes(Hex("ffff05000000"), [&](CArchive& ar) { read = ar.ReadCount(); }).ok());
  EXPECT_EQ(read, 5u);
}

TEST(Archive, NumbersAreLittleEndian) {
  const QByteArray bytes = StoreArchiveToBytes([](CArchive& ar) {
    ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << int16_t(-2) << int32_t(-3) << 1.5
       << 2.0f << uint64_t(0x0102030405060708ull);
  });
  // The values lie end to end with no type marks or padding: 1 + 2 + 4 + 2 + 4 + 8 + 4 + 8 = 33
  // bytes. The reader therefore has to ask for the same types in the same order.
  EXPECT_EQ(bytes,
            Hex("12 5634 debc9a78 feff fdffffff 000000000000f83f 00000040 0807060504030201"));
  BYTE b;
  WORD w;
  DWORD d;
  int16_t s;
  int32_t i;
  double x;
  float f;
  uint64_t q;
  ASSERT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) {
                ar >> b >> w >> d >> s >> i >> x >> f >> q;
              }).ok());
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(d, 0x789ABCDEu);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(f, 2.0f);
  EXPECT_EQ(q, 0x0102030405060708ull);
}

// Text of n letters from a to z, starting over after 26. Being ASCII, each letter takes one byte
// in the 8-bit form and two in UTF-16, which the size checks rely on.
QString Letters(int n) {
  QString s;
  s.reserve(n);
  for (int i = 0; i < n; ++i) s.append(QChar(u'a' + i % 26));
  return s;
}

TEST(Archive, StringLengthPrefixes) {
  // One byte holds lengths up to 254, and ff moves on to a 16-bit length. There 0xFFFE is taken by
  // the UTF-16 mark and 0xFFFF by the next longer form, so 65533 is the last to fit. 65534 becomes
  // ff, ffff and then four bytes, fe ff 00 00.
  const struct {
    int length;
    const char* prefix;  // of the 8-bit form; the UTF-16 form has fffeff before it
  } cases[] = {
      {0, "00"},
      {254, "fe"},
      {255, "ffff00"},
      {65533, "fffdff"},
      {65534, "fffffffeff0000"},
      {70000, "ffffff70110100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const QString text = Letters(c.length);
    const QByteArray prefix = Hex(c.prefix);

    const QByteArray wide = StoreArchiveToBytes([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(wide.left(3 + prefix.size()), Hex("fffeff") + prefix);
    EXPECT_EQ(wide.size(), 3 + prefix.size() + 2 * c.length);
    // The array is given its length because the second byte of the UTF-16 letter a is zero, which
    // would otherwise end the literal.
    EXPECT_EQ(wide.mid(3 + prefix.size(), 2), c.length ? QByteArray("a\0", 2) : QByteArray());

    const QByteArray narrow =
        StoreArchiveToBytes([&](CArchive& ar) { ar.WriteCountedAnsiString(text.toLatin1()); });
    EXPECT_EQ(narrow.left(prefix.size()), prefix);
    EXPECT_EQ(narrow.size(), prefix.size() + c.length);

    // Both forms go through both readers, as the prefix alone tells them which form follows.
    for (const QByteArray& bytes : {wide, narrow}) {
      QString read;
      EXPECT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) { ar >> read; }).ok());
      EXPECT_EQ(read, text);
      std::u16string standard;
      EXPECT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) {
                    standard = ar.ReadCountedU16String();
                  }).ok());
      EXPECT_EQ(standard, text.toStdU16String());
      // A string cut anywhere ends in the end-of-file error, whichever reader takes it.
      for (const qsizetype cut : {qsizetype(1), bytes.size() / 2, bytes.size() - 1}) {
        // A cut must keep at least one byte and drop at least one. The empty 8-bit string is a
        // single byte, so it has no such cut.
        if (cut <= 0 || cut >= bytes.size()) continue;
        const auto s = LoadArchiveFromBytes(bytes.left(cut), [&](CArchive& ar) {
          standard = ar.ReadCountedU16String();
        });
        EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive) << "cut at " << cut;
        EXPECT_EQ(s.cause, CArchiveException::endOfFile) << "cut at " << cut;
      }
    }
  }
  // A null string is written like an empty one: the UTF-16 mark and a zero length.
  EXPECT_EQ(StoreArchiveToBytes([](CArchive& ar) { ar << QString(); }), Hex("fffeff00"));
  EXPECT_EQ(StoreArchiveToBytes([](CArchive& ar) { ar << Letters(300); }).left(6),
            Hex("fffeffff2c01"));
}

TEST(Archive, StringsReadInEveryForm) {
  // These forms are valid for a reader though the writer would choose others for some of them,
  // such as a long length for a single letter. Lengths count stored units, not characters: the
  // four bytes of code page 932 make two characters, and the surrogate pair has length 2 for one.
  const struct {
    const char* name;
    const char* bytes;
    QString text;
  } cases[] = {
      {"8-bit text is code page 932", "0482a0814f", QString::fromUtf8("あ＾")},
      {"the eight-byte length", "ffffffffffffff0300000000000000616263", "abc"},
      {"a UTF-16 surrogate pair", "fffeff023dd800de", QString::fromUtf8("😀")},
      {"a long UTF-16 length", "fffeff ff0100 4100", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString read;
    EXPECT_TRUE(LoadArchiveFromBytes(Hex(c.bytes), [&](CArchive& ar) { ar >> read; }).ok());
    EXPECT_EQ(read, c.text);
    std::u16string standard;
    EXPECT_TRUE(LoadArchiveFromBytes(Hex(c.bytes), [&](CArchive& ar) {
                  standard = ar.ReadCountedU16String();
                }).ok());
    EXPECT_EQ(standard, c.text.toStdU16String());
  }
}

TEST(Archive, ObjectsStoreClassesOnceAndReferencesByNumber) {
  // Classes and objects draw their numbers from one sequence: the class takes 1, a takes 2 and b
  // takes 3, while 0 stands for null. The word ffff introduces a new class, and the top bit of a
  // word marks a class reference instead of an object reference.
  CTestNode a(7), b(8);
  a.next = &b;  // b follows a as a new object of a known class
  b.next = &a;  // and refers back to a
  const QByteArray bytes = StoreArchiveToBytes([&](CArchive& ar) {
    ar << static_cast<const CObject*>(&a) << static_cast<const CObject*>(nullptr);
    ar.WriteObject(&b);
  });
  EXPECT_EQ(bytes, Hex("ffff 0100 0900") + QByteArray("CTestNode") +
                       Hex("07000000"       // a's value; a is number 2, its class 1
                           "0180 08000000"  // b: class reference 0x8001, b is number 3
                           "0200"           // b.next: a again
                           "0000"           // the null object
                           "0300"));        // b again

  CObject* first = nullptr;
  // Starts out as something other than null, so that the null from the stream is seen to be
  // stored.
  CObject* none = reinterpret_cast<CObject*>(1);
  CObject* again = nullptr;
  ASSERT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) {
                ar >> first >> none;
                again = ar.ReadObject(RUNTIME_CLASS(CTestNode));
              }).ok());
  ASSERT_NE(first, nullptr);
  // The two nodes point at each other, so each gets a smart pointer of its own and ownsNext stays
  // false; owning links would delete them twice.
  std::unique_ptr<CTestNode> ra(static_cast<CTestNode*>(first));
  ASSERT_TRUE(ra->IsKindOf(RUNTIME_CLASS(CTestNode)));
  EXPECT_EQ(ra->value, 7);
  ASSERT_NE(ra->next, nullptr);
  std::unique_ptr<CTestNode> rb(ra->next);
  EXPECT_EQ(rb->value, 8);
  EXPECT_EQ(rb->next, ra.get());
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(again, rb.get());
}

TEST(Archive, IndexesFrom0x7FFFTakeTheBigForm) {
  // The filler takes numbers 1 to 0x7FFE, which pushes the next class and object past the short
  // range. The vector keeps its size, so the addresses the archive remembers stay distinct and
  // valid.
  std::vector<CTestNode> filler(0x7FFE);
  CTestNode a(1), b(2);
  const QByteArray bytes = StoreArchiveToBytes([&](CArchive& ar) {
    // MapObject uses up a number without writing a byte, so the expected stream begins with a's
    // class.
    for (const CTestNode& n : filler) ar.MapObject(&n);
    ar.WriteObject(&a);  // its class is number 0x7FFF, a 0x8000
    ar.WriteObject(&a);
    ar.WriteObject(&b);
  });
  // The word 0x7FFF announces a 32-bit number, so it cannot serve as a short reference itself. In
  // the long form the class mark is the top bit of the 32: class 0x7FFF becomes 0x80007FFF, stored
  // as ff 7f 00 80.
  EXPECT_EQ(bytes, Hex("ffff01000900") + QByteArray("CTestNode") +
                       Hex("01000000 0000"  // a, with no link
                           "ff7f 00800000"  // a again
                           "ff7f ff7f0080"  // b of class 0x7FFF
                           "02000000 0000"));
  std::vector<CObject*> read;
  ASSERT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) {
                // The reader has to use up as many numbers as the writer did, or the references to
                // 0x7FFF and 0x8000 would point past its table.
                for (int i = 0; i < 0x7FFE; ++i) ar.MapObject(nullptr);
                for (int i = 0; i < 3; ++i) read.push_back(ar.ReadObject(nullptr));
              }).ok());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], read[1]);
  EXPECT_EQ(static_cast<CTestNode*>(read[2])->value, 2);
  // Entries 0 and 1 are the same object, so deleting entry 1 as well would free it twice.
  delete read[0];
  delete read[2];
}

TEST(Archive, SchemasAndClassesAreChecked) {
  const QByteArray node = QByteArray("CTestNode");
  // The header of a new class is ffff, the schema, the length of the name and the name. A null
  // request accepts any class, so those cases fail on the stream alone. In the class reference to
  // an object, number 2 exists but belongs to the node, as its class is number 1.
  const struct {
    const char* name;
    QByteArray bytes;
    const CRuntimeClass* requested;
    int cause;
  } cases[] = {
      {"another schema", Hex("ffff02000900") + node + Hex("000000000000"), nullptr,
       CArchiveException::badSchema},
      {"an unknown name", Hex("ffff01000400") + QByteArray("CNop"), nullptr,
       CArchiveException::badClass},
      {"a name of 64 bytes", Hex("ffff01004000") + QByteArray(64, 'x'), nullptr,
       CArchiveException::badClass},
      {"a name with a zero", Hex("ffff01000900") + QByteArray("CTest\0ode", 9), nullptr,
       CArchiveException::badClass},
      {"not the class asked for", Hex("ffff01000900") + node + Hex("000000000000"),
       RUNTIME_CLASS(CUnrelated), CArchiveException::badClass},
      {"a class reference before any class", Hex("0180"), nullptr, CArchiveException::badIndex},
      {"an object reference before any object", Hex("0100"), nullptr, CArchiveException::badIndex},
      {"a class reference to an object", Hex("ffff01000900") + node + Hex("00000000 0000 0280"),
       nullptr, CArchiveException::badIndex},
      {"a big class reference out of range", Hex("ff7f 05000080"), nullptr,
       CArchiveException::badIndex},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CObject>> made;
    const ArchiveLoadStatus s = LoadArchiveFromBytes(c.bytes, [&](CArchive& ar) {
      // The loop has no exit of its own: reading goes on until the archive throws, which the load
      // function reports as a status. Objects read before that stay owned by the vector.
      for (;;) made.emplace_back(ar.ReadObject(c.requested));
    });
    EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive);
    EXPECT_EQ(s.cause, c.cause);
  }

  // A versionable class takes any schema and tells it to the object.
  const QByteArray versioned = Hex("ffff05000e00") + QByteArray("CVersionedNode");
  CObject* read = nullptr;
  ASSERT_TRUE(LoadArchiveFromBytes(versioned, [&](CArchive& ar) { ar >> read; }).ok());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(static_cast<CVersionedNode*>(read)->schema, 5u);
  delete read;
  EXPECT_EQ(StoreArchiveToBytes([](CArchive& ar) {
              CVersionedNode n;
              ar.WriteObject(&n);
            }),
            Hex("ffff02000e00") + QByteArray("CVersionedNode"));
}

// Every kind of item in one stream.
QByteArray MixedStream() {
  CTestNode a(7), b(8);
  // The link writes b inside a, so the later WriteObject of b stores just a reference.
  a.next = &b;
  return StoreArchiveToBytes([&](CArchive& ar) {
    ar.WriteCount(3);
    ar.WriteCount(70000);
    ar << Letters(300) << QString("x");
    // With 260 bytes this takes the three-byte length prefix, so the cut and damage tests reach
    // inside such a prefix too.
    ar.WriteCountedAnsiString(QByteArray(260, 'q'));
    ar << int32_t(-1) << 2.5;
    ar.WriteObject(&a);
    ar.WriteObject(&b);
    ar.WriteObject(nullptr);
  });
}

// Reads the items of MixedStream in its order. The objects go to the caller's vector, so they are
// still freed when a later read throws.
void ReadMixed(CArchive& ar, std::vector<std::unique_ptr<CObject>>& made) {
  ar.ReadCount();
  ar.ReadCount();
  QString s;
  ar >> s >> s >> s;
  int32_t i;
  double d;
  ar >> i >> d;
  // The first node owns its link; any other object read fresh is owned here (damaged input
  // may make more).
  CTestNode* first = nullptr;
  for (int n = 0; n < 3; ++n) {
    CObject* o = ar.ReadObject(nullptr);
    // An object may come back as a reference to one seen before, and a second smart pointer to it
    // would free it twice. In the undamaged stream the first read gives a, the second gives b,
    // which is a's link, and the third gives null, so the vector ends up with a alone.
    bool known = !o || (first && first->next == o);
    for (const auto& m : made) known = known || m.get() == o;
    if (known) continue;
    made.emplace_back(o);
    if (!first && (first = dynamic_cast<CTestNode*>(o))) first->ownsNext = true;
  }
}

TEST(Archive, ACutInputEndsInEndOfFileAtEveryLength) {
  const QByteArray bytes = MixedStream();
  {
    // The whole stream has to load first; otherwise the failures below could come from a mismatch
    // between writer and reader instead of from the cut.
    std::vector<std::unique_ptr<CObject>> made;
    ASSERT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) { ReadMixed(ar, made); }).ok());
  }
  for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
    std::vector<std::unique_ptr<CObject>> made;
    const ArchiveLoadStatus s =
        LoadArchiveFromBytes(bytes.left(cut), [&](CArchive& ar) { ReadMixed(ar, made); });
    ASSERT_EQ(s.kind, ArchiveLoadStatus::kArchive) << "cut at " << cut;
    // No cut may show up as a bad class or a bad index: a partly read field has to report the end
    // before its value is used.
    ASSERT_EQ(s.cause, CArchiveException::endOfFile) << "cut at " << cut;
  }
}

TEST(Archive, DamagedInputGetsAStatusAndNoCrash) {
  const QByteArray good = MixedStream();
  // The standard fixes the output of this generator for a given seed, so the 400 rounds damage the
  // same bytes on each platform.
  std::mt19937 random(41);
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = good;
    const int flips = 1 + int(random() % 6);
    for (int i = 0; i < flips; ++i) bytes[qsizetype(random() % bytes.size())] = char(random());
    std::vector<std::unique_ptr<CObject>> made;
    // The status is left unchecked because some damage still loads, for instance a changed letter
    // in a string. What counts is that the call returns.
    LoadArchiveFromBytes(bytes, [&](CArchive& ar) { ReadMixed(ar, made); });
  }
  // A length far beyond the input runs into the end instead of asking for the memory.
  const ArchiveLoadStatus s = LoadArchiveFromBytes(Hex("fffeffffffff00000010"), [](CArchive& ar) {
    QString s;
    ar >> s;
  });
  EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive);
  EXPECT_EQ(s.cause, CArchiveException::endOfFile);
}

TEST(Archive, ObjectsNestOnlySoDeep) {
  // A chain of nodes, each inside the one before.
  const auto chain = [](int length) {
    // The vector gets its full size at once, since growing it later would move the nodes and break
    // the links between them.
    std::vector<CTestNode> nodes(static_cast<size_t>(length));
    for (int i = 0; i + 1 < length; ++i) nodes[size_t(i)].next = &nodes[size_t(i) + 1];
    return StoreArchiveToBytes([&](CArchive& ar) { ar.WriteObject(nodes.data()); });
  };
  const QByteArray fits = chain(CArchive::kMaxObjectDepth);
  CObject* read = nullptr;
  ASSERT_TRUE(LoadArchiveFromBytes(fits, [&](CArchive& ar) { ar >> read; }).ok());
  // Frees the chain in a loop, taking each link before its node goes. The nodes do not own their
  // links, so no destructor runs down the chain.
  for (auto* n = static_cast<CTestNode*>(read); n;) {
    CTestNode* next = n->next;
    delete n;
    n = next;
  }
  try {
    // The writer keeps to the same depth limit as the reader, so it produces no chain that could
    // not be loaded again. Unlike the load function, the store function lets the exception through
    // to its caller.
    chain(CArchive::kMaxObjectDepth + 1);
    ADD_FAILURE() << "an unreadable chain was written";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::genericException);
  }

  // Damaged input that nests deeper: each node's link is a new node of the known class.
  QByteArray deep = Hex("ffff 0100 0900") + QByteArray("CTestNode") + Hex("00000000");
  // Each step is a reference to class 1 and a zero value, after which the link is the next step.
  // The nesting is thus 100000 levels deep, and the reader has to stop at its limit instead of
  // using up the stack.
  for (int i = 0; i < 100000; ++i) deep += Hex("0180 00000000");
  std::vector<std::unique_ptr<CObject>> made;
  const ArchiveLoadStatus s =
      LoadArchiveFromBytes(deep, [&](CArchive& ar) { made.emplace_back(ar.ReadObject(nullptr)); });
  EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive);
  // The stream also ends without a last link, so this cause rather than endOfFile shows that the
  // depth limit came first.
  EXPECT_EQ(s.cause, CArchiveException::genericException);
}

TEST(Archive, DirectionIsEnforcedAndRawReadsStopAtTheEnd) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    BYTE b;
    try {
      ar >> b;
      ADD_FAILURE() << "a storing archive read";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // The refused read leaves the archive usable, and the two bytes written here are all that the
    // file holds.
    ar << WORD(0x0201);
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), 2u);
  // The position is at the end after writing, so loading would otherwise find nothing.
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  try {
    ar << BYTE(1);
    ADD_FAILURE() << "a loading archive wrote";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
  char out[8] = {};
  // Read returns a short count where the extraction operators would throw endOfFile.
  EXPECT_EQ(ar.Read(out, 8), 2u) << "a raw read answers what there is";
  EXPECT_EQ(out[0], 1);
  EXPECT_TRUE(ar.IsBufferEmpty());
}

TEST(Archive, LargeValuesPassTheBuffer) {
  // Items larger than the buffer go around it in both directions.
  QByteArray big(20000, '\0');
  // The factor 7 makes the pattern repeat after 256 bytes, not sooner, so a lost or doubled
  // 128-byte buffer would show.
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  CMemFile file(256000);
  {
    CArchive ar(&file, CArchive::store, 128);
    // The single bytes before and after sit in the buffer while the block goes around it. If the
    // buffer were not emptied first, they would land in the wrong order.
    ar << BYTE(1);
    ar.Write(big.constData(), UINT(big.size()));
    ar << BYTE(2);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), ULONGLONG(big.size() + 2));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 128);
  BYTE first, last;
  QByteArray read(big.size(), '\0');
  ar >> first;
  EXPECT_EQ(ar.Read(read.data(), UINT(read.size())), UINT(big.size()));
  ar >> last;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(read, big);
  EXPECT_EQ(last, 2);
}

// Small values and strings run across the edges of the smallest buffer in every alignment; the
// bytes are those put together by hand, they read back, and a closed archive takes nothing more.
TEST(Archive, ValuesAcrossBufferEdgesKeepTheirBytes) {
  QByteArray expected;
  // Appends the low n bytes of v, lowest first, independently of the archive's own code.
  const auto le = [&expected](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) expected.append(char(v >> (8 * i)));
  };
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 128);
    for (int i = 0; i < 300; ++i) {
      // Lengths run from 0 to 39, so the length prefix stays one byte. A round takes 21 bytes plus
      // two per letter, always an odd number, so the values keep shifting against the 128-byte
      // buffer: 21 bytes in round 0, 23 in round 1.
      const QString text = Letters(i % 40);
      ar << BYTE(i) << WORD(0x100 + i) << int32_t(-i) << double(i) / 3 << int16_t(i * 3);
      ar << text;
      // From round 256 on the value wraps, just as the BYTE written above does.
      le(uint8_t(i), 1);
      le(0x100 + i, 2);
      le(uint32_t(-i), 4);
      uint64_t bits;
      const double third = double(i) / 3;
      // Copies the bits of the double into an integer, so that they can be appended byte by byte.
      std::memcpy(&bits, &third, 8);
      le(bits, 8);
      le(uint16_t(i * 3), 2);
      // The UTF-16 mark ff fe ff, taken as a three-byte number.
      le(0xFFFEFF, 3);
      le(uint64_t(text.size()), 1);
      for (QChar c : text) le(c.unicode(), 2);
    }
    // Close writes out what is left in the buffer, so the file is compared after it.
    ar.Close();
    EXPECT_THROW(ar << BYTE(1), CArchiveException) << "a closed archive writes nothing";
  }
  ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(file.Data()), qsizetype(file.GetLength())),
            expected);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 128);
  for (int i = 0; i < 300; ++i) {
    BYTE b;
    WORD w;
    int32_t n;
    double x;
    int16_t s;
    QString text;
    ar >> b >> w >> n >> x >> s >> text;
    ASSERT_EQ(b, BYTE(i));
    ASSERT_EQ(w, 0x100 + i);
    ASSERT_EQ(n, -i);
    ASSERT_EQ(x, double(i) / 3);
    ASSERT_EQ(s, int16_t(i * 3));
    ASSERT_EQ(text, Letters(i % 40));
  }
  // Nothing is left in the buffer after the last round, so reader and writer agree on the length
  // of the whole stream.
  EXPECT_TRUE(ar.IsBufferEmpty());
  ar.Close();
  BYTE b;
  EXPECT_THROW(ar >> b, CArchiveException) << "a closed archive reads nothing";
}

}  // namespace
