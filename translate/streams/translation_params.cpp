/*
 * Builds one shared native parameter set on first use through a Loki singleton.
 */
#include "translate/streams/translation_params.h"

#include <loki/Singleton.h>

namespace PWIO {
namespace {

// Supplies the default constructor that SingletonHolder's creation needs and TranslationParams
// lacks.
struct NativeParams : TranslationParams {
  NativeParams() : TranslationParams(kLittleEndian, kLayoutMemory, -1, kSource) {}
};

using NativeParamsHolder = Loki::SingletonHolder<NativeParams>;

}  // namespace

const TranslationParams& NativeTranslationParams() { return NativeParamsHolder::Instance(); }

}  // namespace PWIO
