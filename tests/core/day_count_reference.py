#!/usr/bin/env python3
"""Day-count fractions and interest figures for test_day_count.cpp, computed with the
standard library only (datetime for the calendar, Fraction for exact arithmetic), sharing
nothing with the C++ code. Run by hand; its printed rows are pasted into the test."""
from datetime import date, timedelta
from fractions import Fraction

def actual(a, b):
    return (b - a).days

def d30360(a, b):
    d1, d2 = a.day, b.day
    if d1 == 31:
        d1 = 30
    if d2 == 31 and d1 == 30:
        d2 = 30
    return 360 * (b.year - a.year) + 30 * (b.month - a.month) + (d2 - d1)

def is_leap(y):
    return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)

def act_act(a, b):
    # Walk the days one by one: each day belongs to its calendar year.
    total = Fraction(0)
    d = a
    while d < b:
        total += Fraction(1, 366 if is_leap(d.year) else 365)
        d += timedelta(days=1)
    return total

CASES = [
    ("31 Jan to 28 Feb, common year", date(2026, 1, 31), date(2026, 2, 28)),
    ("28 Feb to 31 Mar, common year", date(2026, 2, 28), date(2026, 3, 31)),
    ("31 Jan to 31 Mar", date(2026, 1, 31), date(2026, 3, 31)),
    ("31 Jan to 29 Feb, leap year", date(2024, 1, 31), date(2024, 2, 29)),
    ("29 Feb to 31 Mar, leap year", date(2024, 2, 29), date(2024, 3, 31)),
    ("30 Mar to 30 Apr", date(2026, 3, 30), date(2026, 4, 30)),
    ("31 Mar to 30 Apr", date(2026, 3, 31), date(2026, 4, 30)),
    ("30 Apr to 31 May", date(2026, 4, 30), date(2026, 5, 31)),
    ("15 May to 31 May", date(2026, 5, 15), date(2026, 5, 31)),
    ("across 1 Jan into a leap year", date(2023, 12, 15), date(2024, 1, 15)),
    ("across 1 Jan out of a leap year", date(2024, 12, 15), date(2025, 1, 15)),
    ("two years around a leap year", date(2023, 7, 1), date(2025, 7, 1)),
    ("a whole leap year", date(2024, 1, 1), date(2025, 1, 1)),
    ("no days", date(2026, 6, 1), date(2026, 6, 1)),
]

def frac(f):
    return "{%d, %d}" % (f.numerator, f.denominator)

for name, a, b in CASES:
    act = actual(a, b)
    t = d30360(a, b)
    print('{"%s", "%s", "%s", %d, %d, %s, %s, %s, %s},' % (
        name, a.isoformat(), b.isoformat(), act, t,
        frac(Fraction(t, 360)), frac(Fraction(act, 365)), frac(Fraction(act, 360)),
        frac(act_act(a, b))))

def cents_half_away(x):
    # x is an exact Fraction of currency units; round to cents, halves away from zero
    c = x * 100
    q, r = divmod(c.numerator, c.denominator)
    return q + (1 if 2 * r >= c.denominator else 0)

bal = Fraction(300000)
rate = Fraction(6, 100)
print("31 days:", cents_half_away(bal * rate * Fraction(31, 365)))
print("28 days:", cents_half_away(bal * rate * Fraction(28, 365)))
total = 0
for m in range(1, 13):
    a = date(2026, m, 1)
    b = date(2027, 1, 1) if m == 12 else date(2026, m + 1, 1)
    total += cents_half_away(bal * rate * Fraction(actual(a, b), 365))
print("twelve months of 2026:", total)
