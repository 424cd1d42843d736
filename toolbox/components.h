#pragma once
// The Component Manager's picture import and export: a fixed registry of three components (the
// BMP exporter, the BMP importer and the PICT exporter), the open instances, and the calls that
// find, open, query and close them, with the extension atoms of an instance.
#include "platform/win32/types.h"
#include "toolbox/files.h"
#include "toolbox/quickdraw.h"

using ComponentResult = int32_t;
struct ComponentRecord;  // a registered component
using Component = ComponentRecord*;
struct ComponentInstanceRecord;  // an open instance
using ComponentInstance = ComponentInstanceRecord*;
using GraphicsImportComponent = ComponentInstance;
using GraphicsExportComponent = ComponentInstance;
// An instance is its own atom container: one 'ext ' atom, number 1, holding the extension.
using QTAtomContainer = ComponentInstance;
using QTAtom = int32_t;
using QTAtomType = OSType;
using QTAtomID = int32_t;
struct CodecInfo;

#pragma pack(push, 1)
struct ComponentDescription {
  OSType componentType;
  OSType componentSubType;
  OSType componentManufacturer;
  uint32_t componentFlags;
  uint32_t componentFlagsMask;
};
#pragma pack(pop)
static_assert(sizeof(ComponentDescription) == 20 &&
              offsetof(ComponentDescription, componentManufacturer) == 8 &&
              offsetof(ComponentDescription, componentFlagsMask) == 16);

// Four-character codes as the Toolbox writes them: the first character in the high byte.
constexpr OSType FourCC(const char (&c)[5]) {
  return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 |
         OSType(uint8_t(c[2])) << 8 | OSType(uint8_t(c[3]));
}
inline constexpr OSType GraphicsExporterComponentType = FourCC("grex");
inline constexpr OSType GraphicsImporterComponentType = FourCC("grip");
inline constexpr OSType kQTFileTypeBMP = FourCC("BMPf");
inline constexpr OSType kQTFileTypePicture = FourCC("PICT");
inline constexpr OSType kQTFileTypeTIFF = FourCC("TIFF");
inline constexpr OSType kQTAtomTypeExtension = FourCC("ext ");

// Component Manager statuses.
inline constexpr OSErr componentUnknownErr = -2005;       // not registered, not open, no match
inline constexpr OSErr noDefaultComponentErr = -2006;
inline constexpr OSErr componentNameMissingErr = -2070;   // a name string could not be loaded
inline constexpr OSErr noComponentManagerErr = -2092;
inline constexpr OSErr componentUnimplementedErr = -2201;
inline constexpr ComponentResult badComponentSelector = int32_t(0x80008002u);

// String-table ids of the components' names (doubling as file extensions) and info text; PWML
// ships without them.
inline constexpr int32_t kBMPComponentNameString = 27462;
inline constexpr int32_t kBMPComponentInfoString = 27463;
inline constexpr int32_t kPICTComponentNameString = 27464;

PWML_API Component pwml_FindNextComponent(Component after, ComponentDescription* looking);
PWML_API ComponentInstance pwml_OpenComponent(Component component);
PWML_API OSErr pwml_OpenADefaultComponent(OSType type, OSType subtype, ComponentInstance* out);
PWML_API OSErr pwml_CloseComponent(ComponentInstance instance);
PWML_API int32_t pwml_CallComponentCanDo(ComponentInstance instance, int16_t selector);
PWML_API OSErr pwml_GetComponentInfo(Component component, ComponentDescription* out,
                                     Handle name, Handle info, Handle icon);
PWML_API OSErr pwml_GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* out);
PWML_API OSErr pwml_GetGraphicsImporterForFileWithFlags(const FSSpec* file,
                                                        ComponentInstance* out, int32_t flags);
PWML_API OSErr pwml_GetCodecInfo(CodecInfo* info, OSType type, Component codec);
PWML_API ComponentResult pwml_GraphicsImportGetMIMETypeList(ComponentInstance instance,
                                                            QTAtomContainer* out);
PWML_API int16_t pwml_QTCountChildrenOfType(QTAtomContainer container, QTAtom parent,
                                            QTAtomType type);
PWML_API QTAtom pwml_QTFindChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type,
                                     QTAtomID id, int16_t* index);
PWML_API OSErr pwml_QTCopyAtomDataToHandle(QTAtomContainer container, QTAtom atom, Handle data);
PWML_API OSErr pwml_GWorldToBMP(CGrafPtr port, HBITMAP bitmap);
