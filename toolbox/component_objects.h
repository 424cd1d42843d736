#pragma once
// Inside the library: the Component Manager's registry and open instances, and the importer and
// exporter objects behind the instances. The manager exists from start-up to shutdown when the
// library serves the calls itself.
#include <QByteArray>
#include <QString>
#include <iterator>
#include <optional>
#include <vector>

#include "toolbox/components_calls.h"
#include "toolbox/graphics_export.h"
#include "toolbox/pictures.h"
#include "toolbox/qtbinding.h"

struct ComponentRecord {
  ComponentDescription description;
  int32_t nameString;
  int32_t infoString;  // 0: none
};

namespace pwml {

class PWMLGraphicsBase;

}  // namespace pwml

struct ComponentInstanceRecord {
  pwml::PWMLGraphicsBase* object;
};

namespace pwml {

enum class InputKind { kNone = 0, kDataFile = 1, kHandle = 2, kPicture = 3, kGWorld = 4,
                       kImporter = 5 };
enum class OutputKind { kNone = 0, kFile = 1, kHandle = 2 };

inline constexpr size_t kGraphicsPathChars = 260;

class PWMLGraphicsBase {
 public:
  explicit PWMLGraphicsBase(Component component);
  virtual ~PWMLGraphicsBase() = default;
  PWMLGraphicsBase(const PWMLGraphicsBase&) = delete;
  PWMLGraphicsBase& operator=(const PWMLGraphicsBase&) = delete;

  virtual int32_t CanDo(int16_t selector);
  virtual void SetDestRect(const Rect& rect);
  virtual void GetDestRect(Rect* rect);
  virtual void SetInputHandle(Handle h, ImageDescriptionHandle desc);
  virtual void SetInputPicture(PicHandle picture);
  virtual void SetInputDataFile(const char16_t* path);
  virtual void SetInputImporter(ComponentInstance importer);
  virtual void SetInputGWorld(CGrafPtr world);
  virtual void SetOutputHandle(Handle h);
  virtual void SetOutputFile(const char16_t* path);
  virtual Component GetComponent();
  virtual void GetDepth(int32_t* depth);
  virtual void SetDepth(int32_t depth);
  virtual void GetDefaultFileNameExtension(OSType* extension);
  virtual OSErr GetImageDescription(ImageDescriptionHandle* out);
  virtual OSErr GetAsPicture(PicHandle* picture) = 0;
  virtual OSErr DoExport(uint32_t* size) = 0;
  virtual OSErr DrawInputImage(CGrafPtr port, GDHandle device, const Rect* srcRect,
                               const Rect* dstRect) = 0;

  InputKind inputKind() const { return inputKind_; }
  OutputKind outputKind() const { return outputKind_; }
  QString path() const { return QString(reinterpret_cast<const QChar*>(path_)); }

 protected:
  Component component_;
  Handle inputHandle_ = nullptr;
  Handle outputHandle_ = nullptr;
  char16_t path_[kGraphicsPathChars + 1] = {};
  ComponentInstance inputImporter_ = nullptr;
  CGrafPtr inputWorld_ = nullptr;
  PicHandle inputPicture_ = nullptr;
  ImageDescription description_{};
  Rect destRect_{};
  int32_t depth_ = 32;
  InputKind inputKind_ = InputKind::kNone;
  OutputKind outputKind_ = OutputKind::kNone;

 private:
  void CopyPath(const char16_t* path);
};

class PWMLGraphicsBMP : public PWMLGraphicsBase {
 public:
  using PWMLGraphicsBase::PWMLGraphicsBase;
  int32_t CanDo(int16_t selector) override;
  OSErr GetImageDescription(ImageDescriptionHandle* out) override;
  OSErr GetAsPicture(PicHandle* picture) override;
  OSErr DoExport(uint32_t* size) override;
  OSErr DrawInputImage(CGrafPtr port, GDHandle device, const Rect* srcRect,
                       const Rect* dstRect) override;
};

class PWMLGraphicsPICT : public PWMLGraphicsBase {
 public:
  using PWMLGraphicsBase::PWMLGraphicsBase;
  int32_t CanDo(int16_t selector) override;
  OSErr GetAsPicture(PicHandle* picture) override;
  OSErr DoExport(uint32_t* size) override;
  OSErr DrawInputImage(CGrafPtr port, GDHandle device, const Rect* srcRect,
                       const Rect* dstRect) override;
};

// TIFF over Qt's image reader and writer: exports a world or picture as a TIFF file image (at
// depth 32 with its alpha), imports TIFF data as a 32-bit raster picture, alpha kept.
class PWMLGraphicsTIFF : public PWMLGraphicsBase {
 public:
  using PWMLGraphicsBase::PWMLGraphicsBase;
  OSErr GetImageDescription(ImageDescriptionHandle* out) override;
  OSErr GetAsPicture(PicHandle* picture) override;
  OSErr DoExport(uint32_t* size) override;
  OSErr DrawInputImage(CGrafPtr port, GDHandle device, const Rect* srcRect,
                       const Rect* dstRect) override;

 private:
  QByteArray InputBytes() const;
};

class PWMLComponentMgr {
 public:
  PWMLComponentMgr();
  ~PWMLComponentMgr();  // instances never closed go first, their objects before their records
  PWMLComponentMgr(const PWMLComponentMgr&) = delete;
  PWMLComponentMgr& operator=(const PWMLComponentMgr&) = delete;

  // The registry in its fixed order.
  Component First() { return &registry_[0]; }
  size_t Count() const { return std::size(registry_); }
  Component At(size_t i) { return &registry_[i]; }
  bool IsRegistered(Component c) const;

  // A new open instance of a registered component; null (status set) for an unknown subtype.
  ComponentInstance Open(Component c, OSErr* status);
  OSErr Close(ComponentInstance instance);
  PWMLGraphicsBase* ObjectOf(ComponentInstance instance) const;

 private:
  ComponentRecord registry_[5];
  std::vector<ComponentInstanceRecord*> open_;
};

PWMLComponentMgr* ComponentMgr();

// A string of the library's own string table; none when it is not shipped (the default).
std::optional<QString> LoadLibraryString(int32_t id);

// The library's own module handle.
void* GetLibraryInstance();
// The module whose resources dialogs and strings are made from; returns the one replaced.
void* SetResourceModule(void* module);
void* ResourceModule();
// A resource of the current resource module: the library's own are the program's resources of
// type "PWML_" + type, which it does not ship.
std::optional<QByteArray> LoadModuleResource(const QString& type, int32_t id);

PWML_FORWARDING_RECORD(QuickTimeComponents, PWML_COMPONENTS_CALLS);
extern QuickTimeComponents gComponentsQT;
extern bool gComponentsUseQuickTime;

}  // namespace pwml

#define PWML_FORWARD_COMPONENTS(name, ...) \
  PWML_FORWARD_BOUND(pwml::gComponentsUseQuickTime, pwml::gComponentsQT, name, __VA_ARGS__)
