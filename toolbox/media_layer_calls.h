#pragma once
// Every manager's list of media-layer calls, in the order the managers start. Preprocessor lines
// only, so the tests' stand-in media layers can define a function for each name in C. A manager
// that binds by name adds its list here.
#include "toolbox/memory_calls.h"
#include "toolbox/ports_calls.h"
#include "toolbox/regions_calls.h"
#include "toolbox/drawing_calls.h"
#include "toolbox/components_calls.h"
#include "toolbox/utilities_calls.h"
#include "toolbox/resources_calls.h"
#include "toolbox/events_calls.h"
#include "toolbox/files_calls.h"

#define PWML_MEDIA_LAYER_CALLS(X) \
  PWML_MEMORY_CALLS(X)            \
  PWML_PORTS_CALLS(X)             \
  PWML_REGIONS_CALLS(X)           \
  PWML_DRAWING_CALLS(X)           \
  PWML_COMPONENTS_CALLS(X)        \
  PWML_UTILITIES_CALLS(X)         \
  PWML_RESOURCES_CALLS(X)         \
  PWML_EVENTS_CALLS(X)            \
  PWML_FILES_CALLS(X)
