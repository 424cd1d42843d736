/*
 * Runs the translation of a record made of a head and a counted run: the structure opens on both
 * sides, the head is read and then written, the array opens, and the elements follow one by one.
 * Derived classes supply the head, the count and the element step. The source is opened and closed
 * in every case, the destination only while active, so a record can be read without being written.
 */
#include "translate/records/data_translator.h"

namespace PWIO {

void VarDataTranslator::Translate(PWStream& source, PWStream& destination,
                                  TranslationContext* context) {
  TranslateAligned(source, destination, context, kAlignment, kAlignment);
}

void VarDataTranslator::TranslateAligned(PWStream& source, PWStream& destination,
                                         TranslationContext* context, int32_t structAlignment,
                                         int32_t arrayAlignment) {
  TranslateHeadAndRun(source, destination, context, structAlignment, arrayAlignment);
  PWIO::EndStruct(source, destination);
}

void VarDataTranslator::TranslateHeadAndRun(PWStream& source, PWStream& destination,
                                            TranslationContext* context, int32_t structAlignment,
                                            int32_t arrayAlignment) {
  BeginStructBoth(source, destination, structAlignment);
  ReadHead(Head(), source, context);
  // Runs even when the destination is inactive, as TranslateElement does, so an override has to
  // allow for that itself.
  WriteHead(Head(), destination, context);
  BeginArrayBoth(source, destination, arrayAlignment);
  // Taken only after ReadHead, since the count may come from the head. Zero or less translates no
  // element, yet the array is still opened and closed.
  const int32_t count = ElementCount();
  for (int32_t i = 0; i < count; ++i) TranslateElement(source, destination, context);
  PWIO::EndArray(source, destination);
}

void VarDataTranslator::ReadHead(void*, PWStream&, TranslationContext*) {}

void VarDataTranslator::WriteHead(void*, PWStream&, TranslationContext*) {}

void VarDataTranslator::BeginStructBoth(PWStream& source, PWStream& destination,
                                        int32_t alignment) {
  source.BeginStruct(alignment);
  if (destination.IsActive()) destination.BeginStruct(alignment);
}

void VarDataTranslator::BeginArrayBoth(PWStream& source, PWStream& destination, int32_t alignment) {
  source.BeginArray(alignment);
  if (destination.IsActive()) destination.BeginArray(alignment);
}

void EndArray(PWStream& source, PWStream& destination) {
  source.EndArray();
  if (destination.IsActive()) destination.EndArray();
}

void EndStruct(PWStream& source, PWStream& destination) {
  source.EndStruct();
  if (destination.IsActive()) destination.EndStruct();
}

void ListAdapter::AfterList(PWStream&, PWStream&, TranslationContext*) {}

}  // namespace PWIO
