/*
 * Answers calls to find, open, query and close picture importers and exporters, either through a
 * bound media layer or from a fixed registry of its own. PWMLBindComponentsQT has to run first: it
 * binds the call table, or makes the manager that the pwml_ calls then use. A component is an
 * address inside that manager's registry; an instance is a record in its open list, and one passed
 * in is looked up there before it is dereferenced. PWMLTermComponents drops the manager, its open
 * instances and the table.
 */
#include "toolbox/components.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/resources/resources.h"
#include "toolbox/component_objects.h"
#include "toolbox/manager_binding.h"
#include "toolbox/memory.h"

namespace pwml {

QuickTimeComponents gComponentsQT{};
bool gComponentsUseQuickTime = false;

namespace {

PWML_FORWARDING_NAMES(QuickTimeComponents, kComponentNames, PWML_COMPONENTS_CALLS);

// Null while a media layer serves the calls, before binding and after shutdown; the emulated calls
// test it before use.
PWMLComponentMgr* gComponentMgr = nullptr;
// Borrowed, not owned. Null, the initial value, means the program's own resources.
void* gResourceModule = nullptr;

// Whether a looked-for code matches: zero matches anything.
bool Matches(OSType looking, OSType actual) { return looking == 0 || looking == actual; }

// A string as the handle holds it: a length byte and the text's bytes, the handle sized to fit.
bool PutLengthPrefixed(Handle h, const QByteArray& bytes) {
  // The length byte holds at most 255, so a text of 300 bytes is cut to 255 and the handle sized
  // to 256.
  const QByteArray text = bytes.left(255);
  pwml_SetHandleSize(h, Size(text.size() + 1));
  // Nothing is written unless the handle really has the new size. The resize may move the block,
  // so *h is read only afterwards.
  if (pwml_MemError() != noErr || pwml_GetHandleSize(h) != Size(text.size() + 1)) return false;
  (*h)[0] = char(uint8_t(text.size()));
  std::memcpy(*h + 1, text.constData(), size_t(text.size()));
  return true;
}

}  // namespace

// The order is part of the behaviour, because lookups take the first match: an exporter asked for
// with subtype 0 is the BMP one. The trailing pair in an entry is the name and info string ids, 0
// for none.
PWMLComponentMgr::PWMLComponentMgr()
    : registry_{
          {{GraphicsExporterComponentType, kQTFileTypeBMP, FourCC("BMP "), 1, 1},
           kBMPComponentNameString, kBMPComponentInfoString},
          {{GraphicsImporterComponentType, kQTFileTypeBMP, FourCC("BMP "), 0x800000, 0x800000},
           kBMPComponentNameString, kBMPComponentInfoString},
          {{GraphicsExporterComponentType, kQTFileTypePicture, FourCC("PIC "), 1, 1},
           kPICTComponentNameString, 0},
          // Without a name string: a lookup by file never opens them.
          {{GraphicsExporterComponentType, kQTFileTypeTIFF, FourCC("TIF "), 1, 1}, 0, 0},
          {{GraphicsImporterComponentType, kQTFileTypeTIFF, FourCC("TIF "), 0x800000, 0x800000}, 0, 0},
      } {}

// Two passes, because an object can hold another instance as its input importer: the records stay
// valid memory until the last object is gone.
PWMLComponentMgr::~PWMLComponentMgr() {
  for (ComponentInstanceRecord* record : open_) delete record->object;
  for (ComponentInstanceRecord* record : open_) delete record;
  open_.clear();
}

// A component is valid by its address alone, so nothing is read through c here and a null or
// foreign pointer can be refused.
bool PWMLComponentMgr::IsRegistered(Component c) const {
  return c && c >= &registry_[0] && c < &registry_[0] + std::size(registry_);
}

// The component must be registered, since it is dereferenced unchecked. The subtype alone picks
// the class, so a BMP importer and a BMP exporter are the same kind of object and differ by the
// component they were made with.
ComponentInstance PWMLComponentMgr::Open(Component c, OSErr* status) {
  PWMLGraphicsBase* object = nullptr;
  if (c->description.componentSubType == kQTFileTypeBMP)
    object = new PWMLGraphicsBMP(c);
  else if (c->description.componentSubType == kQTFileTypePicture)
    object = new PWMLGraphicsPICT(c);
  else if (c->description.componentSubType == kQTFileTypeTIFF)
    object = new PWMLGraphicsTIFF(c);
  // No present registry entry gets here; a new entry whose subtype has no class above would.
  if (!object) {
    *status = componentUnknownErr;
    return nullptr;
  }
  // The manager owns both the record and its object until Close or its own destruction.
  auto* record = new ComponentInstanceRecord{object};
  open_.push_back(record);
  *status = noErr;
  return record;
}

OSErr PWMLComponentMgr::Close(ComponentInstance instance) {
  // The search compares addresses only, so null or an instance not in the list is refused without
  // being read.
  auto it = std::find(open_.begin(), open_.end(), instance);
  if (it == open_.end()) return componentUnknownErr;
  // Off the list before the deletes, so ObjectOf cannot find an instance that is being destroyed.
  open_.erase(it);
  delete instance->object;
  delete instance;
  return noErr;
}

PWMLGraphicsBase* PWMLComponentMgr::ObjectOf(ComponentInstance instance) const {
  for (ComponentInstanceRecord* record : open_)
    if (record == instance) return record->object;
  return nullptr;
}

PWMLComponentMgr* ComponentMgr() { return gComponentMgr; }

// Looks up the module that contains this very function and gives its load address; null when the
// lookup fails.
void* GetLibraryInstance() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&GetLibraryInstance), &info)) return nullptr;
  return info.dli_fbase;
}

void* SetResourceModule(void* module) { return std::exchange(gResourceModule, module); }
void* ResourceModule() { return gResourceModule; }

std::optional<QByteArray> LoadModuleResource(const QString& type, int32_t id) {
  // The null test matters: if the library's own handle could not be found, a null module would
  // otherwise compare equal to it and the program's resources would be sought under the prefix.
  // With the library selected, "STRING" becomes "PWML_STRING".
  const bool library = gResourceModule && gResourceModule == GetLibraryInstance();
  return pwresources::LoadResourceBytes(library ? "PWML_" + type : type, id);
}

std::optional<QString> LoadLibraryString(int32_t id) {
  // The resource module is global state, so the caller's choice is put back before either return
  // below.
  void* previous = SetResourceModule(GetLibraryInstance());
  const std::optional<QByteArray> bytes = LoadModuleResource("STRING", id);
  SetResourceModule(previous);
  if (!bytes) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

// Without a media layer the manager is made with its registry. A media layer that lacks one of
// the names leaves the manager on its own emulation as well.
OSErr PWMLBindComponentsQT(void* quickTimeModule) {
  // Binding again destroys the earlier manager, and with it the components and instances it had
  // handed out.
  delete gComponentMgr;
  gComponentMgr = nullptr;
  const OSErr status =
      BindManager(quickTimeModule, kComponentNames, gComponentsQT, gComponentsUseQuickTime);
  // Decided by the flag and not by the status, so the emulation can be in place even when an error
  // is returned.
  if (!gComponentsUseQuickTime) gComponentMgr = new PWMLComponentMgr;
  return status;
}

// Afterwards the flag is off and the manager null, so later calls get their no-manager answers
// instead of reaching an unloaded layer.
void PWMLTermComponents() {
  delete gComponentMgr;
  gComponentMgr = nullptr;
  gComponentsUseQuickTime = false;
  gComponentsQT = QuickTimeComponents{};
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_COMPONENTS(name, __VA_ARGS__)

// Continues an enumeration: pass null first, then the last result. With an exporter type and
// subtype 0 this yields entries 0, 2 and 3, then null. The manufacturer and flags in looking are
// not compared.
Component pwml_FindNextComponent(Component after, ComponentDescription* looking) {
  PWML_FORWARD(FindNextComponent, after, looking);
  if (!gComponentMgr || !looking) return nullptr;
  size_t i = 0;
  if (after) {
    // Checked before the subtraction below, which has meaning only for pointers into the registry.
    if (!gComponentMgr->IsRegistered(after)) return nullptr;
    i = size_t(after - gComponentMgr->First()) + 1;
  }
  for (; i < gComponentMgr->Count(); ++i) {
    Component c = gComponentMgr->At(i);
    if (Matches(looking->componentType, c->description.componentType) &&
        Matches(looking->componentSubType, c->description.componentSubType))
      return c;
  }
  return nullptr;
}

ComponentInstance pwml_OpenComponent(Component component) {
  PWML_FORWARD(OpenComponent, component);
  if (!gComponentMgr || !gComponentMgr->IsRegistered(component)) return nullptr;
  OSErr status = noErr;
  return gComponentMgr->Open(component, &status);
}

// Unlike in pwml_FindNextComponent, a zero type is no wildcard here; a zero subtype still is. The
// first match settles the result, even if opening it fails.
OSErr pwml_OpenADefaultComponent(OSType type, OSType subtype, ComponentInstance* out) {
  PWML_FORWARD(OpenADefaultComponent, type, subtype, out);
  if (out) *out = nullptr;
  if (!gComponentMgr) return noComponentManagerErr;
  for (size_t i = 0; i < gComponentMgr->Count(); ++i) {
    Component c = gComponentMgr->At(i);
    if (c->description.componentType != type || !Matches(subtype, c->description.componentSubType))
      continue;
    OSErr status = noErr;
    ComponentInstance instance = gComponentMgr->Open(c, &status);
    if (out) {
      *out = instance;
    } else if (instance) {
      gComponentMgr->Close(instance);  // nowhere to hand it: not left open for nobody
    }
    return status;
  }
  return noDefaultComponentErr;
}

OSErr pwml_CloseComponent(ComponentInstance instance) {
  PWML_FORWARD(CloseComponent, instance);
  if (!gComponentMgr) return noComponentManagerErr;
  return gComponentMgr->Close(instance);
}

// Without a manager the answer is badComponentSelector; for an instance that is not open it is 0,
// the same as a plain no.
int32_t pwml_CallComponentCanDo(ComponentInstance instance, int16_t selector) {
  PWML_FORWARD(CallComponentCanDo, instance, selector);
  if (!gComponentMgr) return badComponentSelector;
  PWMLGraphicsBase* object = gComponentMgr->ObjectOf(instance);
  return object ? object->CanDo(selector) : 0;
}

OSErr pwml_GetComponentInfo(Component component, ComponentDescription* out, Handle name,
                            Handle info, Handle icon) {
  PWML_FORWARD(GetComponentInfo, component, out, name, info, icon);
  if (!gComponentMgr) return noComponentManagerErr;
  if (!gComponentMgr->IsRegistered(component)) return componentUnknownErr;
  // Copied before the name is looked at, so a caller passing no name handle still gets the
  // description along with the error status. The info and icon handles are left untouched.
  if (out) *out = component->description;
  if (!name || !*name) return componentUnknownErr;  // the status the lookup left standing
  const std::optional<QString> text = LoadLibraryString(component->nameString);
  if (!text) {
    // Leaves an empty string, one zero length byte, so the caller does not read an old name.
    PutLengthPrefixed(name, QByteArray());
    return componentNameMissingErr;
  }
  return PutLengthPrefixed(name, text->toUtf8()) ? noErr : memFullErr;
}

OSErr pwml_GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* out) {
  PWML_FORWARD(GetGraphicsImporterForFile, file, out);
  if (out) *out = nullptr;
  if (!gComponentMgr) return noComponentManagerErr;
  if (!file) return paramErr;
  // The name is a length byte followed by UTF-8 text, and is used as the path itself.
  const QString path =
      QString::fromUtf8(reinterpret_cast<const char*>(file->name + 1), file->name[0]);
  // No error here, yet *out stays null, so a caller has to test the instance as well as the
  // status.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return noErr;
  const qsizetype dot = path.lastIndexOf('.');
  // The dot must lie in the last part of the path: in "/a.b/pic" the dot at 2 is followed by a
  // slash, so the file has no extension.
  if (dot < 0 || path.indexOf('/', dot) >= 0) return componentUnknownErr;
  const QString extension = path.mid(dot + 1);
  for (size_t i = 0; i < gComponentMgr->Count(); ++i) {
    Component c = gComponentMgr->At(i);
    if (c->nameString == 0) continue;
    const std::optional<QString> name = LoadLibraryString(c->nameString);
    // The name need only begin the extension: a name "bmp" would accept "BMP" and "bmpx". An empty
    // name would begin every extension, hence its exclusion.
    if (!name || name->isEmpty() || !extension.startsWith(*name, Qt::CaseInsensitive)) continue;
    OSErr status = noErr;
    ComponentInstance instance = gComponentMgr->Open(c, &status);
    if (!instance) return status;
    instance->object->SetInputDataFile(reinterpret_cast<const char16_t*>(path.utf16()));
    if (out)
      *out = instance;
    else
      gComponentMgr->Close(instance);
    return noErr;
  }
  return componentUnknownErr;
}

OSErr pwml_GetGraphicsImporterForFileWithFlags(const FSSpec* file, ComponentInstance* out,
                                               int32_t flags) {
  // The flags reach only a media layer; the emulation ignores them.
  PWML_FORWARD(GetGraphicsImporterForFileWithFlags, file, out, flags);
  return pwml_GetGraphicsImporterForFile(file, out);
}

OSErr pwml_GetCodecInfo(CodecInfo* info, OSType type, Component codec) {
  PWML_FORWARD(GetCodecInfo, info, type, codec);
  return gComponentMgr ? componentUnimplementedErr : noComponentManagerErr;
}

ComponentResult pwml_GraphicsImportGetMIMETypeList(ComponentInstance instance,
                                                   QTAtomContainer* out) {
  PWML_FORWARD(GraphicsImportGetMIMETypeList, instance, out);
  if (!gComponentMgr) return badComponentSelector;
  const bool open = gComponentMgr->ObjectOf(instance) != nullptr;
  // The instance serves as its own container, so nothing is allocated and the container lasts
  // until the instance is closed.
  if (out) *out = open ? instance : nullptr;
  return open ? noErr : componentUnknownErr;
}

int16_t pwml_QTCountChildrenOfType(QTAtomContainer container, QTAtom parent, QTAtomType type) {
  PWML_FORWARD(QTCountChildrenOfType, container, parent, type);
  if (!gComponentMgr) return 0;
  // The container is not consulted: the root, parent 0, counts one extension atom.
  return (parent == 0 && type == kQTAtomTypeExtension) ? 1 : 0;
}

QTAtom pwml_QTFindChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type,
                            QTAtomID id, int16_t* index) {
  PWML_FORWARD(QTFindChildByID, container, parent, type, id, index);
  if (!gComponentMgr) return 0;
  // The 1 is the atom number that pwml_QTCopyAtomDataToHandle accepts. The id is not compared and
  // index is not written.
  return (gComponentMgr->ObjectOf(container) && parent == 0 && type == kQTAtomTypeExtension) ? 1
                                                                                             : 0;
}

OSErr pwml_QTCopyAtomDataToHandle(QTAtomContainer container, QTAtom atom, Handle data) {
  PWML_FORWARD(QTCopyAtomDataToHandle, container, atom, data);
  if (!gComponentMgr) return noComponentManagerErr;
  if (!data || !*data) return paramErr;
  PWMLGraphicsBase* object = gComponentMgr->ObjectOf(container);
  if (!object || atom != 1) return componentUnimplementedErr;
  const std::optional<QString> name = LoadLibraryString(object->GetComponent()->nameString);
  if (!name) {
    (*data)[0] = 0;
    return componentNameMissingErr;
  }
  // The atom's data is the bare text, the handle sized to it.
  const QByteArray text = name->toLower().toUtf8();
  // A name "BMP" gives three bytes, "bmp", with neither length byte nor terminator, so the reader
  // must take the length from the handle's size.
  pwml_SetHandleSize(data, Size(text.size()));
  if (pwml_GetHandleSize(data) != Size(text.size())) return memFullErr;
  std::memcpy(*data, text.constData(), size_t(text.size()));
  return noErr;
}

// Not among the bound calls, so the answer is the same with a media layer present.
OSErr pwml_GWorldToBMP(CGrafPtr, HBITMAP) { return componentUnimplementedErr; }
