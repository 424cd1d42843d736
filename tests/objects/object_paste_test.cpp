// Duplicating, copying and pasting the objects of a page, staggered pastes and picture files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "document/file_command.h"
#include "draw/clipboard_paste_procs.h"
#include "model/doc_record.h"
#include "objects/clipboard_formats.h"
#include "objects/chart_object_copy.h"
#include "objects/object_blocks.h"
#include "objects/object_moves.h"
#include "objects/object_paste.h"
#include "objects/private_scrap.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/objects/selection_fixture.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "toolbox/utilities.h"

namespace {

// Installs a test's paste services for one scope and puts back the ones the program installed,
// also when an assertion leaves the test early.
class PasteServicesScope {
 public:
  // The installed services are noted before the body replaces them. They are handed over by
  // pointer, so a test declares its services before the scope and they outlive it.
  explicit PasteServicesScope(const ClipboardPasteServices* services) : installed_(&GetClipboardPasteServices()) {
    SetClipboardPasteServices(services);
  }
  ~PasteServicesScope() { SetClipboardPasteServices(installed_); }
  // A copy would put the old services back a second time, possibly in the middle of another scope.
  PasteServicesScope(const PasteServicesScope&) = delete;
  PasteServicesScope& operator=(const PasteServicesScope&) = delete;

 private:
  const ClipboardPasteServices* installed_;
};


using pwtest::PageFixture;

constexpr int32_t kPoint = 256;
// 18 points, 4608 units; the distance by which a duplicate is shifted when no drag has set
// another.
constexpr int32_t kGridStep = 18 * kPoint;

bool Same(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + ", " + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ", " +
         std::to_string(r.right) + ")";
}
// Takes the distance down first and then across, while OffsetLRect wants across first; the swap in
// the call is intended.
LRect Moved(LRect r, int32_t dv, int32_t dh) {
  OffsetLRect(&r, dh, dv);
  return r;
}

// One call of the chart information updater: which chart was told that it now sits at which index
// of which list.
struct InfoCall {
  int16_t chartId, index;
  Handle list;
};
std::vector<InfoCall> gInfoCalls;
// Not set back between tests, so a test must not expect a particular number. It starts well above
// the 7 that the tests give their original charts.
int16_t gNextChartId = 40;

class ObjectPaste : public PageFixture {
 protected:
  // The page is letter size again: 17 * 36 points is 8.5 inches across. The visible part is 300
  // pixels high and 400 wide, from which the centred positions in the paste tests follow.
  void SetUp() override {
    PageFixture::SetUp();
    WindowRecord* w = Record();
    w->pageHeight = 11 * 72 * kPoint;
    w->pageWidth = 17 * 36 * kPoint;
    w->gridStepH = w->gridStepV = kGridStep;
    w->subViewRect = Rect{0, 0, 300, 400};
    // The private scrap notes the document it was copied from, so the page needs a document record
    // for a paste to recognise its own objects.
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    Record()->docRecord = pwbytes::ToSlot(doc_);
    // The list of calls is global and would otherwise still hold those of an earlier test.
    gInfoCalls.clear();
    SetChartInfoUpdater([](int16_t chartId, int16_t index, Handle list, Handle) {
      gInfoCalls.push_back({chartId, index, list});
    });
  }
  void TearDown() override {
    // The private scrap can name doc_ as its source, so it is emptied before that handle is
    // disposed of. The window's own reference is cleared for the same reason.
    SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
    pwml_ZeroScrap();
    SetChartInfoUpdater(nullptr);
    SetChartObjectCopier(nullptr);
    Record()->docRecord = 0;
    pwml_DisposeHandle(doc_);
    PageFixture::TearDown();
  }
  int16_t AddSelected(LRect b) {
    const int16_t i = Add(b);
    At(i)->flags |= kObjSelected;
    return i;
  }
  // The selected objects' indices, back to front.
  std::vector<int16_t> Selected() {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list_);
    // Follows the links, not the record numbers, so the result is in drawing order and free
    // records are not visited.
    for (int16_t i = h->head; i >= 0; i = At(i)->next)
      if (At(i)->flags & kObjSelected) out.push_back(i);
    return out;
  }
  Handle doc_ = nullptr;
};

// ---- duplicates ----

TEST_F(ObjectPaste, ADuplicateFollowsTheLastDragElseTheGridStep) {
  const LRect start{25600, 25600, 30720, 33280};
  const int16_t original = AddSelected(start);
  // No drag has been noted yet, so the copy lands 4608 units down and across. The selection passes
  // from the original to the copy.
  ASSERT_EQ(DuplicateSelectedObjects(port_), 1);
  std::vector<int16_t> first = Selected();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(Same(At(first[0])->bounds, Moved(start, kGridStep, kGridStep))) << Text(At(first[0])->bounds);
  EXPECT_FALSE(At(original)->flags & kObjSelected);
  EXPECT_TRUE(Same(At(original)->bounds, start));
  // The copy is dragged by (30, 40) points, as the drag leaves it.
  MoveSelectionBy(port_, list_, 1, 30 * kPoint, 40 * kPoint);
  // The test does here what the drag would do: it notes the distance itself. Mind the order of the
  // arguments: MoveSelectionBy takes down, then across, while SetDuplicateOffsets takes across,
  // then down.
  SetDuplicateOffsets(40 * kPoint, 30 * kPoint);
  // Copied by value, since the next duplicate adds a record and may move the list's memory.
  const LRect dragged = At(first[0])->bounds;
  ASSERT_EQ(DuplicateSelectedObjects(port_), 1);
  const std::vector<int16_t> second = Selected();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  // The second copy lies as far from the first as the drag took it: 30 points, 7680 units, down
  // and 40 points, 10240 units, across.
  EXPECT_TRUE(Same(At(second[0])->bounds, Moved(dragged, 7680, 10240))) << Text(At(second[0])->bounds);
  // Every duplicate keeps that offset; a cleared selection forgets it.
  int32_t dh = 0, dv = 0;
  GetDuplicateOffsets(&dh, &dv);
  EXPECT_EQ(dh, 10240);
  EXPECT_EQ(dv, 7680);
  // Clearing the selection sets both distances back to 0, and with them the next duplicate to the
  // grid step.
  DeselectAllObjects(port_, list_);
  GetDuplicateOffsets(&dh, &dv);
  EXPECT_EQ(dh, 0);
  EXPECT_EQ(dv, 0);
}

TEST_F(ObjectPaste, SelectionChangesForgetTheDuplicateOffset) {
  struct Case {
    const char* name;
    void (*change)(GrafPtr port, Handle list, int16_t index);
  };
  const Case cases[] = {
      {"cleared", [](GrafPtr port, Handle list, int16_t) { DeselectAllObjects(port, list); }},
      {"toggled",
       [](GrafPtr port, Handle list, int16_t index) {
         // The flag only marks the object; its selection changes when ApplySelectionToggles runs.
         // The object starts selected, so here the toggle deselects it.
         ObjectRecordAt(list, index)->flags |= kObjToggleSelection;
         ApplySelectionToggles(port, list);
       }},
  };
  for (const Case& c : cases) {
    const int16_t i = AddSelected(LRect{0, 0, 2560, 2560});
    SetDuplicateOffsets(100, 200);
    c.change(port_, list_, i);
    // Starts at -1 so that the zeros checked below must really have been written by the call.
    int32_t dh = -1, dv = -1;
    GetDuplicateOffsets(&dh, &dv);
    EXPECT_EQ(dh, 0) << c.name;
    EXPECT_EQ(dv, 0) << c.name;
    FreeObjectRecord(list_, i);
  }
}

TEST_F(ObjectPaste, ADuplicateOffThePageComesBackOntoIt) {
  const int32_t right = Record()->pageWidth;
  // Only 50 units wide and just inside the right edge. The grid step of 4608 would put the copy
  // wholly beyond the page, so it is brought back until its right edge is at the margin of 2560
  // units.
  const LRect start{25600, right - 100, 30720, right - 50};
  AddSelected(start);
  ASSERT_EQ(DuplicateSelectedObjects(port_), 1);
  const std::vector<int16_t> copy = Selected();
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(At(copy[0])->bounds.right, right - 2560) << Text(At(copy[0])->bounds);
}

TEST_F(ObjectPaste, DuplicatedChartsGetTheirOwnChartInformation) {
  // Gives the copied chart a number of its own, as two chart objects must not share one.
  SetChartObjectCopier([](GrafPtr, int16_t) { return gNextChartId++; });
  const int16_t chart = Add(LRect{25600, 25600, 51200, 51200}, kKindChart, RectObjectProc);
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  // The chart's data slot holds a list of its own, here an empty one, which the duplicate has to
  // copy as well.
  At(chart)->data = pwbytes::ToSlot(sub);
  At(chart)->flags |= kObjSelected | kObjHasSubList;
  At(chart)->chartId = 7;
  ASSERT_EQ(DuplicateSelectedObjects(port_), 1);
  const std::vector<int16_t> copy = Selected();
  ASSERT_EQ(copy.size(), 1u);
  const int16_t id = At(copy[0])->chartId;
  EXPECT_NE(id, 7);
  bool told = false;
  // Looks at the calls without fixing their number or order. Calls for chart 7 must still name the
  // original's index, and at least one call must link the new number with the copy's index in the
  // page's list.
  for (const InfoCall& call : gInfoCalls) {
    if (call.chartId == 7) { EXPECT_EQ(call.index, chart) << "the original's information stays with it"; }
    told = told || (call.chartId == id && call.index == copy[0] && call.list == list_);
  }
  EXPECT_TRUE(told) << "the copy's information points at the copy";
}

TEST_F(ObjectPaste, ARefusedDuplicateChangesNothing) {
  // A chart whose chart cannot be copied fails the copy of the selection.
  SetChartObjectCopier([](GrafPtr, int16_t) -> int16_t { return -1; });
  // The shape is behind the chart and can be copied without trouble, so a copy made before the
  // chart fails must be removed again.
  const int16_t shape = AddSelected(LRect{2560, 2560, 5120, 5120});
  const int16_t chart = Add(LRect{25600, 25600, 51200, 51200}, kKindChart, RectObjectProc);
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  At(chart)->data = pwbytes::ToSlot(sub);
  At(chart)->flags |= kObjSelected | kObjHasSubList;
  At(chart)->chartId = 7;
  SetDuplicateOffsets(512, 256);
  // Taken after the setup: an equal count afterwards shows that the abandoned copies left no
  // handles behind.
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(DuplicateSelectedObjects(port_), 0);
  EXPECT_EQ(CountObjects(list_, false), 2);
  // The originals are still the selection, and the noted offset below is kept too, so the user's
  // state is the same as before the attempt.
  EXPECT_EQ(Selected(), (std::vector<int16_t>{shape, chart}));
  EXPECT_TRUE(Same(At(shape)->bounds, LRect{2560, 2560, 5120, 5120}));
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  int32_t dh = 0, dv = 0;
  GetDuplicateOffsets(&dh, &dv);
  EXPECT_EQ(dh, 512);
  EXPECT_EQ(dv, 256);
}

// ---- staggered pastes ----

TEST_F(ObjectPaste, RepeatedPastesOfOneRectangleAreStaggered) {
  const LRect small{0, 0, 2560, 2560};
  const int32_t step = 36 * kPoint;
  for (int k = 0; k < 6; ++k) {
    LRect r = small;
    EXPECT_EQ(StaggerPasteRect(port_, &r, 0), 1);
    // The shift grows by 36 points, 9216 units, with each paste and starts again after five: 0,
    // 9216, 18432, 27648, 36864, then 0. The sixth would still have fitted in the window, so it is
    // the count that starts it again, not the edge.
    const int32_t expected = (k % 5) * step;
    EXPECT_TRUE(Same(r, Moved(small, expected, expected))) << "paste " << k + 1 << ": " << Text(r);
  }
  // One that would leave the window keeps its place and starts the count again.
  EXPECT_EQ(Selection()->pasteCount, 1);
  // The visible height is 300 pixels of 192 units, 57600. The rectangle fits as it is, but the
  // shift of 9216 due next would take its bottom to 63216.
  LRect big{0, 0, 54000, 54000};
  EXPECT_EQ(StaggerPasteRect(port_, &big, 1), 1);
  EXPECT_TRUE(Same(big, LRect{0, 0, 54000, 54000})) << Text(big);
  EXPECT_EQ(Selection()->pasteCount, 0);
  // With the count at 0 this one is the first of a new series: no shift, and the count goes to 1.
  LRect again = small;
  StaggerPasteRect(port_, &again, 1);
  EXPECT_TRUE(Same(again, small));
  EXPECT_EQ(Selection()->pasteCount, 1);
  // Nothing to stagger without a rectangle.
  EXPECT_EQ(StaggerPasteRect(port_, nullptr, 0), 0);
}

// ---- copy and paste ----

TEST_F(ObjectPaste, APasteFromThisDocumentsScrapIsCentredInThePageArea) {
  const LRect start{2560, 2560, 5120, 7680};
  const int16_t original = AddSelected(start);
  // The copy also fills the private scrap, which remembers doc_. The window still shows doc_, so
  // the paste below takes the objects from there.
  ASSERT_EQ(CopySelectionToClipboard(port_), 1);
  EXPECT_EQ(GetScrapKind(), kPrivateScrapObjectList);
  ASSERT_EQ(PasteFromScrap(port_), 1);
  const std::vector<int16_t> pasted = Selected();
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_NE(pasted[0], original);
  EXPECT_FALSE(At(original)->flags & kObjSelected);
  // The page area is 300 x 400 pixels at 192 units each.
  const LRect expected{28800 - 1280, 38400 - 2560, 28800 + 1280, 38400 + 2560};
  EXPECT_TRUE(Same(At(pasted[0])->bounds, expected)) << Text(At(pasted[0])->bounds);
}

TEST_F(ObjectPaste, ObjectsOfAnotherDocumentComeThroughTheClipboard) {
  // The clipboard is read with the window of the live current canvas: this page's.
  pwfake::WindowlessCanvas canvas;
  canvas.windowHandle = window_;
  canvas.SetPort(port_);
  // The previous canvas is kept because this one is a local of the test; it is put back at the
  // end, before the local goes.
  CPWCanvas* savedCanvas = SetCurrentCanvas(&canvas);
  ClipboardPasteServices services;
  services.readObjectListBlocks = [](Handle flat, GrafPtr port, int16_t page) {
    return ReadObjectListBlocks(flat, port, page);
  };
  services.insertObjectsAtViewCentre = InsertObjectsAtViewCentre;
  // Held by pointer so that the services can be put back at a chosen point, before the canvas is.
  auto servicesScope = std::make_unique<PasteServicesScope>(&services);
  AddSelected(LRect{2560, 2560, 5120, 7680});
  ASSERT_EQ(CopySelectionToClipboard(port_), 1);
  // The same page shown for another document: the clipboard's copy comes, centred.
  Handle other = pwml_NewHandleClear(sizeof(DocRecord));
  // Only the document handle differs; the window and its list are the same. That is enough to make
  // the private scrap count as another document's, so the paste goes to the clipboard.
  Record()->docRecord = pwbytes::ToSlot(other);
  ASSERT_EQ(PasteFromScrap(port_), 1);
  std::vector<int16_t> pasted = Selected();
  ASSERT_EQ(pasted.size(), 1u);
  const LRect centred{28800 - 1280, 38400 - 2560, 28800 + 1280, 38400 + 2560};
  EXPECT_TRUE(Same(At(pasted[0])->bounds, centred)) << Text(At(pasted[0])->bounds);
  // With the clipboard emptied nothing comes there, while the own document still has the scrap.
  pwml_ZeroScrap();
  // The paste still reports 1 although nothing came. It has cleared the selection by then, so the
  // count stays at 2 and nothing is selected.
  ASSERT_EQ(PasteFromScrap(port_), 1);
  EXPECT_EQ(CountObjects(list_, false), 2);
  EXPECT_TRUE(Selected().empty());
  // Emptying the clipboard did not touch the private scrap, so with doc_ back in the window the
  // objects can be pasted again.
  Record()->docRecord = pwbytes::ToSlot(doc_);
  ASSERT_EQ(PasteFromScrap(port_), 1);
  pasted = Selected();
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(CountObjects(list_, false), 3);
  EXPECT_TRUE(Same(At(pasted[0])->bounds, centred)) << Text(At(pasted[0])->bounds);
  // Disposed of only now that the window no longer refers to it.
  pwml_DisposeHandle(other);
  servicesScope.reset();
  SetCurrentCanvas(savedCanvas);
}

// ---- picture files ----

// A folder of picture files read through the file commands, as the program's start installs them.
class PictureFolder {
 public:
  PictureFolder() {
    // The process number keeps test runs going on at the same time out of each other's folder.
    // What an earlier run may have left under the same name is removed first.
    folder_ = QDir::tempPath() + "/pw-picture-files-" + QString::number(qint64(QCoreApplication::applicationPid()));
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    PictureFileCommands files;
    files.command = FileCommand;
    files.length = [](const FileControlRecord* file) { return file->length; };
    files.refNum = [](const FileControlRecord* file) { return file->refNum; };
    // Describes a read into a handle instead of a plain buffer: where the bytes go and how many
    // are wanted. The reading itself is done by the command.
    files.setRead = [](FileControlRecord* file, Handle into, int32_t count) {
      file->bufferIsHandle = 1;
      file->buffer = into;
      file->count = count;
    };
    SetPictureFileCommands(files);
  }
  // Empties the file commands, so a picture read outside this object's life does not go through
  // them.
  ~PictureFolder() {
    SetPictureFileCommands(PictureFileCommands{});
    QDir(folder_).removeRecursively();
  }
  // The file of the bytes (none when nil), each byte its offset's low byte unless given.
  FileControlRecord RecordOf(const QString& name, int size, const QByteArray* given = nullptr) {
    // A negative size creates no file, but the record still names one, which gives the case of a
    // missing file.
    if (size >= 0) {
      QFile f(folder_ + "/" + name);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      QByteArray bytes(size, '\0');
      // The byte pattern repeats after 256 bytes, so the first byte read shows whether the read
      // began at a multiple of 256.
      for (int i = 0; i < size; ++i) bytes[i] = char(i & 0xFF);
      // The given bytes replace the pattern entirely. The size then serves only to say that there
      // is a file.
      if (given) bytes = *given;
      // The file is closed when f goes at the end of this block, so the bytes are written before
      // the test reads them.
      f.write(bytes);
    }
    FileControlRecord r{};
    const QByteArray path = (folder_ + "/" + name).toUtf8();
    // The name is a counted string: its first byte is the length and the text follows. The whole
    // path must therefore fit in 255 bytes.
    r.spec.name[0] = uint8_t(path.size());
    std::memcpy(r.spec.name + 1, path.constData(), size_t(path.size()));
    std::memcpy(r.name, r.spec.name, sizeof r.name);
    // No terminator is copied; the record was zeroed above, so a zero byte follows the path.
    std::memcpy(r.nativePath, path.constData(), size_t(path.size()));
    return r;
  }

 private:
  QString folder_;
};

TEST(PictureFiles, ThePictureIsWhatFollowsTheHeader) {
  PictureFolder folder;
  struct Case {
    const char* name;
    int size;   // -1: no file
    int bytes;  // -1: nil
  };
  // The header is 512 bytes, so 600 leaves 88. At least 10 bytes must follow it: 522 is accepted,
  // while 515 leaves only 3 and gives nil, as do the shorter files and the missing one.
  const Case cases[] = {
      {"a picture", 600, 88},
      {"the least picture", 522, 10},
      {"too short for a picture's start", 515, -1},
      {"only a header", 512, -1},
      {"shorter than the header", 100, -1},
      {"empty", 0, -1},
      {"no file", -1, -1},
  };
  for (const Case& c : cases) {
    FileControlRecord file = folder.RecordOf(QString::fromUtf8(c.name) + ".pct", c.size);
    Handle h = ReadPictureFile(&file);
    if (c.bytes < 0) {
      EXPECT_EQ(h, nullptr) << c.name;
    } else {
      ASSERT_NE(h, nullptr) << c.name;
      EXPECT_EQ(pwml_GetHandleSize(h), c.bytes) << c.name;
      EXPECT_EQ(uint8_t((*h)[0]), uint8_t(512 & 0xFF)) << c.name << ": read from byte 512";
      // The handle belongs to the caller once it has been returned.
      pwml_DisposeHandle(h);
    }
  }
}

TEST_F(ObjectPaste, APictureFileBecomesAPictureObject) {
  PictureFolder folder;
  // An empty header, with the 13 bytes of the picture after it. The object's data must be these 13
  // bytes alone.
  QByteArray bytes(512, '\0');
  const char picture[] = {0, 13, 0, 0, 0, 0, 0, 40, 0, 60, 0x11, 0x01, char(0xFF)};
  bytes.append(picture, sizeof picture);
  FileControlRecord file = folder.RecordOf("picture.pct", int(bytes.size()), &bytes);
  // The base for both checks: one handle more after the first paste, and still only one more after
  // the paste that makes nothing.
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(PastePictureFile(port_, &file), 1);
  const std::vector<int16_t> made = Selected();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(At(made[0])->kind, kKindImage);
  Handle data = pwbytes::FromSlot<char*>(At(made[0])->data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(data), Size(sizeof picture));
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles + 1) << "the object keeps the picture, nothing else stays";
  // A file too short for a picture makes nothing and keeps nothing.
  FileControlRecord shortFile = folder.RecordOf("short.pct", 515);
  // A file without a usable picture still returns 1; only the unchanged object count shows that
  // nothing was made.
  EXPECT_EQ(PastePictureFile(port_, &shortFile), 1);
  EXPECT_EQ(CountObjects(list_, false), 1);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles + 1);
}

// Both remove the selected object and leave the other one. They differ in the private scrap: after
// a cut it holds the object and names the document, after a clear it stays empty.
TEST_F(ObjectPaste, CutAndClearTakeTheSelectionAwayAndCutKeepsItInTheScrap) {
  struct Case {
    const char* name;
    int16_t (*run)(GrafPtr port);
    int16_t scrapKind;
  };
  const Case cases[] = {
      {"cut", CutSelectionToClipboard, kPrivateScrapObjectList},
      {"clear", [](GrafPtr port) { return CutOrClearSelection(port, 0); }, kPrivateScrapNone},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Starts from an empty scrap, so the kind found afterwards comes from the call under test.
    SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
    const int16_t keep = Add(LRect{0, 0, 2560, 2560});
    AddSelected(LRect{2560, 2560, 5120, 5120});
    EXPECT_EQ(c.run(port_), 1) << c.name;
    EXPECT_EQ(CountObjects(list_, false), 1) << c.name;
    EXPECT_EQ(At(keep)->kind, kKindRect) << c.name;
    EXPECT_EQ(GetPrivateScrap().kind, c.scrapKind) << c.name;
    if (c.scrapKind == kPrivateScrapObjectList) {
      EXPECT_EQ(GetPrivateScrap().document, doc_) << c.name;
      EXPECT_EQ(CountObjects(GetPrivateScrap().handle, false), 1) << c.name;
    }
  }
}

// Gives the clipboard's bytes in one format, taken while the clipboard is open. An empty result
// can mean that it did not open or that it has nothing in this format; a test that expects no data
// cannot tell the two apart.
QByteArray ClipboardBytes(uint32_t format) {
  QByteArray out;
  if (!pwclipboard::OpenClipboard(0)) return out;
  if (const HANDLE32 data = pwclipboard::GetClipboardData(format)) out = pwglobalmem::GlobalBytes(data);
  pwclipboard::CloseClipboard();
  return out;
}

TEST_F(ObjectPaste, ACopyPutsTheSelectionOnTheClipboardInTheDrawingFormat) {
  // Not selected, so it must not be among the objects that come back.
  Add(LRect{0, 0, 2560, 2560});
  AddSelected(LRect{2560, 2560, 5120, 7680});
  ASSERT_EQ(CopySelectionToClipboard(port_), 1);
  // Sets up the formats before the drawing format is asked for, since the data is looked up by
  // that number.
  SetupWindowsClipboardFormats();
  const QByteArray bytes = ClipboardBytes(GetDrawingClipboardFormat());
  ASSERT_FALSE(bytes.isEmpty());
  // Read back, the blocks hold the selected object only; pasted, it lands in the page's centre
  // in place of the selection.
  ClipboardPasteServices services;
  services.readObjectListBlocks = [](Handle flat, GrafPtr port, int16_t page) {
    return ReadObjectListBlocks(flat, port, page);
  };
  services.insertObjectsAtViewCentre = InsertObjectsAtViewCentre;
  auto servicesScope = std::make_unique<PasteServicesScope>(&services);
  const int16_t before = CountObjects(list_, false);
  EXPECT_EQ(PasteDrawingBlock(port_, bytes.constData(), size_t(bytes.size())), 1);
  // Two objects were on the page and one was selected, so exactly one more shows that the block
  // held the selection and not the whole page.
  EXPECT_EQ(CountObjects(list_, false), before + 1);
  const std::vector<int16_t> pasted = Selected();
  ASSERT_EQ(pasted.size(), 1u);
  const LRect expected{28800 - 1280, 38400 - 2560, 28800 + 1280, 38400 + 2560};
  EXPECT_TRUE(Same(At(pasted[0])->bounds, expected)) << Text(At(pasted[0])->bounds);
  servicesScope.reset();
  // Nothing selected, nothing goes on the clipboard.
  DeselectAllObjects(port_, list_);
  // The earlier copy is removed first; otherwise its bytes would still be found and hide what the
  // call with no selection does.
  pwml_ZeroScrap();
  PutSelectionOnClipboard(port_);
  EXPECT_TRUE(ClipboardBytes(GetDrawingClipboardFormat()).isEmpty());
}

}  // namespace
