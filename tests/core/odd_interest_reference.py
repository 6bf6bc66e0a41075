#!/usr/bin/env python3
"""The odd first period as lenders handle it, for test_odd_interest.cpp: an exact
computation with Fraction and datetime only, sharing no code with the engine (the date and
day-count helpers come from calendar_reference.py, itself independent). Run by hand; the
figures it prints are pasted into the test's tables.

Rules:
  - each period's rate: periodic a/p; an odd first period under periodic either a/p x its
    days / the days of the regular period ending on the first payment date ("period"), or
    a x days / 365 or / 360; a day count a x the period's year fraction;
  - level: the payment L / sum_k prod_{j<=k} 1/(1 + r_j), exact, then rounded; with
    equal periods the textbook annuity;
  - first: the schedule of a loan taken one regular period before the first payment date;
    payment 1 and its interest gain (the whole odd period's interest - a regular period's
    interest), each rounded;
  - closing: interest from the loan date to that regular start is paid on the loan date
    (row 0), the regular schedule follows;
  - last: the textbook annuity payment, the last payment clears the balance."""
from datetime import date
from fractions import Fraction
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from calendar_reference import round_cents, step, back_one, year_fraction, d30360

def rates(rate, p, n, loan_date, conv, first, odd_days):
    a = Fraction(rate) / 100
    dates = [step(first, p, k - 1) if first else step(loan_date, p, k) for k in range(1, n + 1)]
    out, prev = [], loan_date
    for k, d in enumerate(dates, 1):
        if conv != "periodic":
            r = a * year_fraction(conv, prev, d)
        elif first is not None and k == 1:
            days = (d - prev).days
            if odd_days == "period":
                r = a / p * Fraction(days, (d - back_one(d, p)).days)
            else:
                r = a * Fraction(days, int(odd_days))
        else:
            r = a / p
        out.append(r)
        prev = d
    return dates, out

def level(loan, rs, rule):
    s, v = Fraction(0), Fraction(1)
    for r in rs:
        v /= 1 + r
        s += v
    return round_cents(loan / s, rule)

def run(loan, pay, dates, rs, rule):
    rows, balance, so_far = [], loan, 0
    for k, (d, r) in enumerate(zip(dates, rs), 1):
        interest = round_cents(balance * r, rule)
        if k == len(rs) or pay >= balance + interest:
            payment, principal = balance + interest, balance
        else:
            payment, principal = pay, pay - interest
        balance -= principal
        so_far += interest
        rows.append([k, d, payment, interest, principal, balance, so_far])
        if balance == 0:
            break
    return rows

def schedule(loan, rate, p, n, loan_date, first, conv="periodic", odd="level",
             odd_days="period", rule="half-away"):
    """(regular payment, closing interest, rows) of the loan."""
    a = Fraction(rate) / 100
    if odd in ("first", "closing") and first is not None:
        start = back_one(first, p)
        dates, rs = rates(rate, p, n, start, conv, first, "period")
        pay = level(loan, rs, rule)
        rows = run(loan, pay, dates, rs, rule)
        if odd == "first":
            _, whole = rates(rate, p, 1, loan_date, conv, first, odd_days)
            extra = round_cents(loan * whole[0], rule) - round_cents(loan * rs[0], rule)
            rows[0][2] += extra
            rows[0][3] += extra
            for row in rows:
                row[6] += extra
            return pay, 0, rows
        if conv != "periodic":
            c = a * year_fraction(conv, loan_date, start)
        elif odd_days == "period":
            c = a / p * Fraction((start - loan_date).days, (first - start).days)
        else:
            c = a * Fraction((start - loan_date).days, int(odd_days))
        closing = round_cents(loan * c, rule)
        for row in rows:
            row[6] += closing
        return pay, closing, rows
    dates, rs = rates(rate, p, n, loan_date, conv, first, odd_days)
    if odd == "last":
        r = a / p
        pay = round_cents(loan * r / (1 - (1 + r) ** -n), rule)
    else:
        pay = level(loan, rs, rule)
    return pay, 0, run(loan, pay, dates, rs, rule)

CASES = [
    # The 36-month loan of the published checks: 35,000 at 15.25 % from 2011-03-07.
    ("35000 15.25 %s %s %s" % (c, o, d), 3500000, "15.25", 12, 36, date(2011, 3, 7),
     date(2011, 4, 1), c, o, d)
    for c, o, d in [("periodic", "level", "period"), ("periodic", "level", "365"),
                    ("periodic", "level", "360"), ("periodic", "first", "period"),
                    ("periodic", "first", "365"), ("periodic", "last", "period"),
                    ("actual/365", "level", "period"), ("30/360", "level", "period"),
                    ("actual/360", "level", "period"), ("actual/actual", "level", "period"),
                    ("actual/365", "first", "period")]
] + [
    # Paid on the loan date needs a first period of at least one regular period: the same
    # loan with its first payment on 2011-05-01, 55 days after.
    ("35000 15.25 55 days %s %s %s" % (c, o, d), 3500000, "15.25", 12, 36, date(2011, 3, 7),
     date(2011, 5, 1), c, o, d)
    for c, o, d in [("periodic", "closing", "period"), ("periodic", "closing", "365"),
                    ("actual/360", "closing", "period"), ("periodic", "first", "period")]
] + [
    # A 45-day first period: 20,000 at 6.5 % from 2026-01-01, 24 monthly.
    ("20000 6.5 45 days %s %s" % (c, o), 2000000, "6.5", 12, 24, date(2026, 1, 1),
     date(2026, 2, 15), c, o, "period")
    for c, o in [("periodic", "level"), ("periodic", "first"), ("periodic", "closing"),
                 ("actual/365", "level"), ("actual/365", "closing")]
] + [
    # No first payment date, a day count: the periods still differ.
    ("25000 7.25 actual/365 no first payment", 2500000, "7.25", 12, 12, date(2026, 1, 15),
     None, "actual/365", "level", "period"),
]

if __name__ == "__main__":
    print("// name, regular payment, closing, row 1 payment, interest, balance, last payment,"
          " total interest, rows")
    for name, loan, rate, p, n, ld, first, conv, odd, odd_days in CASES:
        pay, closing, rows = schedule(loan, rate, p, n, ld, first, conv, odd, odd_days)
        r1, last = rows[0], rows[-1]
        print('    {"%s", %d, %d, %d, %d, %d, %d, %d, %d},' %
              (name, pay, closing, r1[2], r1[3], r1[5], last[2], last[6], len(rows)))
