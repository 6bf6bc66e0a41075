#pragma once

// The user's decimal separator, as every field text of the window is read and written
// with it. Asked of the locale each time, so a changed default locale takes effect at once.
// A separator outside ASCII (which the number texts cannot carry) falls back to ".".
char decimalSeparator();
