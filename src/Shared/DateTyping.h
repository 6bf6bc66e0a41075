#pragma once

class QDateTimeEdit;

// Lets a date field take a date typed over it whole, as a text field does: with all of
// its text selected, typing "2030-06-01" gives 2030-06-01. Qt's date field edits one
// section at a time and refuses a key that would replace all of them, so without this the
// typed date is lost and the old one stays. Typed in full, a section moves on to the next
// by itself; the separator typed after it is then taken as already passed, not as a
// second step that would skip a section.
void takeTypedDates(QDateTimeEdit* edit);
