/*
 * Hands resource calls to the media layer when it is bound, and otherwise makes them fail in a
 * predictable way. In that fallback the loads return null, while the other calls apart from
 * pwml_ResError record resCallsWithoutQTErr in gResError, which pwml_ResError then reports.
 */
#include "toolbox/resources.h"

#include "toolbox/manager_binding.h"
#include "toolbox/qtbinding.h"
#include "toolbox/resources_calls.h"

namespace pwml {
namespace {

PWML_FORWARDING_TABLE(QuickTimeResources, kResourceNames, PWML_RESOURCES_CALLS);

QuickTimeResources gQT{};
bool gResourcesUseQuickTime = false;
// Used only by the fallback. Reading it does not clear it and no call here sets it back except
// binding, so an error once recorded stays.
OSErr gResError = noErr;

}  // namespace

OSErr PWMLBindResourcesQT(void* quickTimeModule) {
  // A new start must not report an error left from an earlier run.
  gResError = noErr;
  return BindManager(quickTimeModule, kResourceNames, gQT, gResourcesUseQuickTime);
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gResourcesUseQuickTime, gQT, name, __VA_ARGS__)

void pwml_AddResource(Handle data, ResType type, int16_t id, ConstStr255Param name) {
  PWML_FORWARD(AddResource, data, type, id, name);
  gResError = resCallsWithoutQTErr;
}

void pwml_ChangedResource(Handle resource) {
  PWML_FORWARD(ChangedResource, resource);
  gResError = resCallsWithoutQTErr;
}

void pwml_CloseResFile(int16_t refNum) {
  PWML_FORWARD(CloseResFile, refNum);
  gResError = resCallsWithoutQTErr;
}

void pwml_DetachResource(Handle resource) {
  PWML_FORWARD(DetachResource, resource);
  gResError = resCallsWithoutQTErr;
}

void pwml_GetIndString(unsigned char* theString, int16_t strListID, int16_t index) {
  PWML_FORWARD(GetIndString, theString, strListID, index);
  // theString is not written, so the caller must not read it as a result.
  gResError = resCallsWithoutQTErr;
}

void pwml_GetResInfo(Handle resource, int16_t* id, ResType* type, unsigned char* name) {
  PWML_FORWARD(GetResInfo, resource, id, type, name);
  // None of the three outputs is filled in; their earlier contents remain.
  gResError = resCallsWithoutQTErr;
}

void pwml_ReleaseResource(Handle resource) {
  PWML_FORWARD(ReleaseResource, resource);
  gResError = resCallsWithoutQTErr;
}

void pwml_RemoveResource(Handle resource) {
  PWML_FORWARD(RemoveResource, resource);
  gResError = resCallsWithoutQTErr;
}

void pwml_UseResFile(int16_t refNum) {
  PWML_FORWARD(UseResFile, refNum);
  gResError = resCallsWithoutQTErr;
}

void pwml_WriteResource(Handle resource) {
  PWML_FORWARD(WriteResource, resource);
  gResError = resCallsWithoutQTErr;
}

int16_t pwml_CountResources(ResType type) {
  PWML_FORWARD(CountResources, type);
  gResError = resCallsWithoutQTErr;
  // The error code comes back in place of a count, so check pwml_ResError before using the result
  // as a loop limit.
  return resCallsWithoutQTErr;
}

int16_t pwml_CurResFile() {
  PWML_FORWARD(CurResFile);
  gResError = resCallsWithoutQTErr;
  // Likewise an error code and not a usable file reference.
  return resCallsWithoutQTErr;
}

// The loads answer null and leave the last error as it was.
Handle pwml_GetResource(ResType type, int16_t id) {
  PWML_FORWARD(GetResource, type, id);
  // pwml_ResError may still give noErr after this, so test the returned handle itself.
  return nullptr;
}

Handle pwml_Get1Resource(ResType type, int16_t id) {
  PWML_FORWARD(Get1Resource, type, id);
  return nullptr;
}

Handle pwml_GetIndResource(ResType type, int16_t index) {
  PWML_FORWARD(GetIndResource, type, index);
  return nullptr;
}

Handle pwml_GetPicture(int16_t id) {
  PWML_FORWARD(GetPicture, id);
  return nullptr;
}

Handle pwml_GetIcon(int16_t id) {
  PWML_FORWARD(GetIcon, id);
  return nullptr;
}

OSErr pwml_ResError() {
  // When bound, the answer is the media layer's own last error and gResError is not consulted.
  PWML_FORWARD(ResError);
  return gResError;
}
