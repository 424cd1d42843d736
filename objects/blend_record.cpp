/*
 * Defines the single blend record, zeroed until something fills it in.
 */
#include "objects/blend_record.h"

pwdraw::BlendRecord gBlendRecord{};
