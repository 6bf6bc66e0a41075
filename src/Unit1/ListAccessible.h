#pragma once

// The window's drop-down lists as screen readers see them: named by their captions.
// Qt names an editable list on Linux by its text, so that a list still showing a
// placeholder would be read as that placeholder; a list given an accessible name is
// read by that name here, with its text as its value. A list without a name is read by
// its text, as before. Lists made before the first call keep Qt's own reading.
void InstallListAccessibility();
