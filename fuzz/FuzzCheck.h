#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property ends the run at once, so libFuzzer (and the replay driver) report
// the input that broke it.
#define FUZZ_CHECK(condition, what)                                                        \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, what);                 \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
