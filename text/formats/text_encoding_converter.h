#pragma once
// Converts the text fields of documents and libraries between the encodings that files of each
// version and platform hold and the UTF-8 that the translation core works in, and hands its
// conversions to that core as callables. Every conversion writes at most its capacity.
#include <cstdint>

#include <loki/Functor.h>
#include <loki/Typelist.h>

// The callables the translation core holds: the bytes a text needs in UTF-8 (and a second
// count), a conversion with a status, and the conversion of memory text to UTF-8.
using RequiredSizeFunctor =
    Loki::Functor<void, LOKI_TYPELIST_4(char*, uint32_t, uint32_t*, uint32_t*)>;
using TextConversionFunctor =
    Loki::Functor<void, LOKI_TYPELIST_6(char*, uint32_t, char*, uint32_t, int32_t*, uint32_t*)>;
using WideTextFunctor =
    Loki::Functor<void, LOKI_TYPELIST_5(char*, uint32_t, char*, uint32_t, uint32_t*)>;

// The translation core, which lives above the text code, installs how it takes the callables.
struct TextConverterInstallers {
  void (*installTextConverters)(const RequiredSizeFunctor& requiredSize,
                                const TextConversionFunctor& toUTF8,
                                const TextConversionFunctor& fromUTF8) = nullptr;
  void (*installWideTextConverter)(bool flag, const WideTextFunctor& wide) = nullptr;
};
// Returns the installers replaced.
TextConverterInstallers SetTextConverterInstallers(const TextConverterInstallers& installers);

// Source kinds.
inline constexpr int32_t kMacintoshSourceText = 1;
inline constexpr int32_t kWindowsSourceText = 2;
inline constexpr int32_t kUTF8SourceText = 3;
// Library version codes and platforms of the version-and-platform constructor.
inline constexpr int32_t kWideSourceVersionCode = 60;  // "<"
inline constexpr int32_t kUTF8VersionCode = 70;        // "F"
inline constexpr int32_t kWindowsPlatform = 1;
// Statuses the conversions report.
inline constexpr int32_t kConvertedToUTF8 = 1;
inline constexpr int32_t kConvertedToWide = 2;

class PWTextConverter {
 public:
  PWTextConverter();
  explicit PWTextConverter(int32_t kind);
  PWTextConverter(int32_t versionCode, int32_t platform);
  virtual ~PWTextConverter();

  int32_t SourceKind() const { return kind_; }
  bool WideSource() const { return wideSource_; }
  bool OldSource() const { return oldSource_; }

  void RequiredBufferBytesForTextConversion(char* source, uint32_t length, uint32_t* required,
                                            uint32_t* second);
  void ConvertFileToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                         int32_t* status, uint32_t* written);
  void ConvertUTF8ToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                         int32_t* status, uint32_t* written);
  void ConvertUTF8ToWChar(char* source, uint32_t length, char* destination, uint32_t capacity,
                          int32_t* status, uint32_t* written);
  void ConvertWCharToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                          uint32_t* written);

  // Installs the callables of this configuration, which call this converter: it outlives the
  // translation they serve. False when no translation core took them.
  bool BindConversionFunctors();

 private:
  int32_t kind_ = kUTF8SourceText;
  bool wideSource_ = false;
  bool oldSource_ = false;
};

// A length-prefixed string of an old file (Macintosh rules) as a 16-bit count and UTF-16
// characters, in a record cleared to capacity bytes.
void PStringToWideText(const unsigned char* source, int32_t capacity, void* destination);
