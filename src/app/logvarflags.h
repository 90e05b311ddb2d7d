#pragma once
// The logging choices of the indication screens' history logs.
#include "core/valor.h"

struct LogVarFlags {
};

struct LogSettings {
};
