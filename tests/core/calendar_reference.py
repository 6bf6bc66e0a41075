#!/usr/bin/env python3
"""Schedules with interest by the calendar, for test_schedule_calendar.cpp: an exact
computation with the standard library only (Fraction for every amount, datetime and
calendar for the dates), sharing no code with the engine. Run by hand; the rows it prints
are pasted into the test tables.

Rules, as a lender's statement applies them:
  - the rate is the decimal typed (Fraction of its digits), never a binary float;
  - periodic: interest = balance x rate / 100 / p; with a first payment date the first
    period's interest is scaled by its days / the days of the regular period ending on
    the first payment date;
  - otherwise interest = balance x rate / 100 x the year fraction of the period;
  - each interest and the level payment are rounded to the cent by the rounding rule;
  - the level payment is that of the plain loan: L r / (1 - (1 + r)^-n), / (1 + r) with
    beginning timing, r the exact period rate;
  - the last payment is the balance plus its interest."""
import calendar
from datetime import date, timedelta
from fractions import Fraction
import sys

def round_cents(x, rule):
    """x: an exact Fraction of cents; the whole cent by the rule."""
    sign = -1 if x < 0 else 1
    a = abs(x)
    q, r = divmod(a.numerator, a.denominator)
    twice = 2 * r
    if r == 0:
        c = q
    elif rule == "down":
        c = q
    elif rule == "up":
        c = q + 1
    elif twice > a.denominator:
        c = q + 1
    elif twice < a.denominator:
        c = q
    elif rule == "half-away":
        c = q + 1
    else:  # half-even
        c = q + (q % 2)
    return sign * c

def add_months(d, months):
    m0 = d.year * 12 + d.month - 1 + months
    y, m = divmod(m0, 12)
    m += 1
    return date(y, m, min(d.day, calendar.monthrange(y, m)[1]))

MONTHS = {1: 12, 2: 6, 4: 3, 12: 1}

def step(start, p, k):
    if p in MONTHS:
        return add_months(start, MONTHS[p] * k)
    if p == 24:
        on = add_months(start, k // 2)
        return on if k % 2 == 0 else on + timedelta(days=15)
    return start + timedelta(days={26: 14, 52: 7}.get(p, 1) * k)

def back_one(end, p):
    if p in MONTHS:
        return add_months(end, -MONTHS[p])
    return end - timedelta(days={24: 15, 26: 14, 52: 7}.get(p, 1))

def d30360(a, b):
    d1, d2 = a.day, b.day
    if d1 == 31:
        d1 = 30
    if d2 == 31 and d1 == 30:
        d2 = 30
    return 360 * (b.year - a.year) + 30 * (b.month - a.month) + (d2 - d1)

def year_fraction(conv, a, b):
    act = (b - a).days
    if conv == "30/360":
        return Fraction(d30360(a, b), 360)
    if conv == "actual/365":
        return Fraction(act, 365)
    if conv == "actual/360":
        return Fraction(act, 360)
    total = Fraction(0)
    d = a
    while d < b:
        total += Fraction(1, 366 if calendar.isleap(d.year) else 365)
        d += timedelta(days=1)
    return total

def schedule(loan, rate, p, n, loan_date, conv="periodic", first=None, rule="half-away",
             timing="end", payment=None):
    annual = Fraction(rate) / 100
    r = annual / p
    if r == 0:
        level = round_cents(Fraction(loan, n), rule)
    else:
        level_exact = loan * r / (1 - (1 + r) ** -n)
        if timing == "begin":
            level_exact /= 1 + r
        level = round_cents(level_exact, rule)
    pay = level if payment is None else payment
    dates = []
    for k in range(1, n + 1):
        if first is not None:
            dates.append(step(first, p, k - 1))
        else:
            dates.append(step(loan_date, p, k - 1 if timing == "begin" else k))
    rows = []
    balance = loan
    prev = loan_date
    for k in range(1, n + 1):
        d = dates[k - 1]
        days = d30360(prev, d) if conv == "30/360" else (d - prev).days
        if conv == "periodic":
            share = Fraction(1)
            if first is not None and k == 1:
                share = Fraction((d - prev).days, (d - back_one(d, p)).days)
            interest = round_cents(balance * r * share, rule)
        else:
            interest = round_cents(balance * annual * year_fraction(conv, prev, d), rule)
        if k == n or pay >= balance + interest:
            payment_k = balance + interest
            principal = balance
        else:
            payment_k = pay
            principal = pay - interest
        balance -= principal
        rows.append((k, d.isoformat(), days, payment_k, interest, principal, balance))
        prev = d
        if balance == 0:
            break
    return level, rows

def cents(c):
    return str(c)

def show(name, level, rows, all_rows=True):
    print("//", name, "level", level, "total interest", sum(r[4] for r in rows),
          "last payment", rows[-1][3], "rows", len(rows))
    for r in (rows if all_rows else [rows[0], rows[1], rows[-1]]):
        print("    {%d, \"%s\", %d, %d, %d, %d, %d}," % r)

if __name__ == "__main__":
    # A 12-month actual/365 loan, every row.
    level, rows = schedule(2500000, "7.25", 12, 12, date(2026, 1, 15), "actual/365")
    show("12 months actual/365: 25,000.00 at 7.25 % from 2026-01-15", level, rows)
    # Odd first periods of 45 and 10 days, periodic and by the calendar.
    for conv in ("periodic", "actual/360", "30/360", "actual/actual"):
        level, rows = schedule(2000000, "6.5", 12, 24, date(2026, 1, 1), conv, date(2026, 2, 15))
        show("45-day first period, " + conv + ": 20,000.00 at 6.5 %, 24 monthly, 2026-01-01 -> 2026-02-15", level, rows, False)
        level, rows = schedule(2000000, "6.5", 12, 24, date(2026, 2, 5), conv, date(2026, 2, 15))
        show("10-day first period, " + conv + ": 20,000.00 at 6.5 %, 24 monthly, 2026-02-05 -> 2026-02-15", level, rows, False)
    # Exact halves: 1,001.00 at 6 % monthly: the first interest is 500.5 cents exactly;
    # 1,003.00 gives 501.5.
    for loan in (100100, 100300):
        for rule in ("half-away", "half-even", "down", "up"):
            level, rows = schedule(loan, "6", 12, 2, date(2026, 1, 15), "periodic", None, rule)
            show("halves %d %s" % (loan, rule), level, rows)
    # 30 years monthly on actual/actual, for the totals.
    level, rows = schedule(30000000, "6", 12, 360, date(2026, 1, 31), "actual/actual")
    show("30 years actual/actual: 300,000.00 at 6 % from 2026-01-31", level, rows, False)
    # Beginning timing on actual/365.
    level, rows = schedule(1000000, "5", 12, 12, date(2026, 1, 31), "actual/365", None, "half-away", "begin")
    show("beginning timing actual/365: 10,000.00 at 5 % from 2026-01-31", level, rows)
