#pragma once
// Inside the library: the start steps of the managers that bind to the media layer by name. Each
// is handed the media layer's module or null and answers noErr or qtEntryMissingErr.
#include "toolbox/mactypes.h"

namespace pwml {

OSErr PWMLBindUtilitiesQT(void* quickTimeModule);
OSErr PWMLBindResourcesQT(void* quickTimeModule);
OSErr PWMLBindEventsQT(void* quickTimeModule);
OSErr PWMLBindFilesQT(void* quickTimeModule);
// Makes the Component Manager when no media layer serves it; deleted with its open instances.
OSErr PWMLBindComponentsQT(void* quickTimeModule);
void PWMLTermComponents();

}  // namespace pwml
