#pragma once

// The windows' drop-down lists as screen readers see them: named by their captions.
// Qt names a list on Linux by its text ("Monthly 12" where "Frequency" is meant, a
// placeholder where a list still shows one); a list given an accessible name, or the
// buddy of a label, is read by that caption here, with its text as its value. A list
// with neither is read by its text, as before. Lists made before the first call keep
// Qt's own reading, so each window calls it before it makes its lists.
void InstallListAccessibility();
