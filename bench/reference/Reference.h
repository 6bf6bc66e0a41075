#pragma once

// The calculation core as it stood before the fast power loop, the exact digit
// generator and the per-candidate bounds of the rate search: the files under
// reference/core are that core verbatim, compiled into pelmora_core_reference with
// its namespace renamed to pelmora_reference, so that one program can run both.

#include <cstdint>
#include <string>
#include <string_view>

#define pelmora pelmora_reference
#include "reference/core/FastRateSearch.h"
#include "reference/core/Growth.h"
#include "reference/core/Hitung.h"
#include "reference/core/Itung.h"
#include "reference/core/NumberText.h"
#include "reference/core/RateSearch.h"
#undef pelmora
