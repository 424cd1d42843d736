#pragma once
// A compiled formula moved token by token, every 16-bit and 32-bit quantity in the
// destination's byte order; byte payloads and inline strings unchanged.
#include <cstdint>

#include "translate/records/data_translator.h"

namespace PWIO {

class FormulaTokensClass : public DataTranslator {
 public:
  static constexpr const char* kName = "FormulaTokensClass";

  // A malformed token list raises -31109.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // A formula in a field of length bytes: a malformed list is absorbed and the rest of the
  // field copied raw; a formula that runs past the field raises -31109.
  void TranslateSized(PWStream& source, PWStream& destination, int32_t length,
                      TranslationContext* context);
  void Translate(PWStream& source, PWStream& destination, int32_t length,
                 TranslationContext* context) {
    TranslateSized(source, destination, length, context);
  }
};

}  // namespace PWIO
