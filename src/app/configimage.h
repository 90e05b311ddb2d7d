#pragma once
// The classic configuration image: what the configuration read fills, the
// configuration file keeps and the configuration screens edit.
#include "core/valor.h"

struct ConfigImage {
};
