#!/usr/bin/env python3
"""Reference annual percentage rates for the APR tests, computed without Pelmora's code.

Run by hand:  python3 tests/core/apr_reference.py
It prints the rows that test_apr.cpp holds as expected values. The schedules' payments come
from schedule_reference.py (exact Fraction and Decimal arithmetic, shared with the schedule
tests and independent of the engine); the times are counted here with datetime; each rate
is found by bisection in Decimal at 50 digits, to 10^-30, so nothing here can pick a wrong
root or stop early.
"""

import calendar
import datetime
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction

import calendar_reference as cal
import schedule_reference as ref

getcontext().prec = 50
D = datetime.date


def months_before(d, months):
    return ref.add_months(d, -months)


def months_back(start, end):
    """Whole months counted back from end that stay on or after start, and the stop date."""
    m = (end.year - start.year) * 12 + end.month - start.month
    while months_before(end, m) < start:
        m -= 1
    return m, months_before(end, m)


def year_days_ending(d):
    return (d - months_before(d, 12)).days


def eu_time(start, d, unit="years"):
    """Annex I remark (e): whole units back from d, plus remaining days / days of that year."""
    if unit == "years":
        m, _ = months_back(start, d)
        whole, per_year = m // 12, 1
        stop = months_before(d, 12 * whole)
    elif unit == "months":
        whole, stop = months_back(start, d)
        per_year = 12
    else:  # weeks
        whole = (d - start).days // 7
        per_year = 52
        stop = d - datetime.timedelta(days=7 * whole)
    return Fraction(whole, per_year) + Fraction((stop - start).days, year_days_ending(stop))


def us_time(start, d, unit):
    """Appendix J (b)(4): whole unit periods t and the fraction f."""
    kind, length = unit
    if kind == "days":
        days = (d - start).days
        return days // length, Fraction(days % length, length)
    m, stop = months_back(start, d)
    rest = (stop - start).days
    if kind == "months" and length == 1:
        return m, Fraction(rest, 30)
    days = 30 * m + rest
    unit_days = 15 if kind == "half" else 30 * length
    return days // unit_days, Fraction(days % unit_days, unit_days)


def dec(x):
    return Decimal(x.numerator) / Decimal(x.denominator) if isinstance(x, Fraction) else Decimal(x)


def bisect(f, low, high):
    f_low = f(low)
    for _ in range(200):
        mid = (low + high) / 2
        f_mid = f(mid)
        if (f_mid < 0) == (f_low < 0):
            low, f_low = mid, f_mid
        else:
            high = mid
        if high - low < Decimal("1e-30"):
            break
    return (low + high) / 2


def eu_rate(terms):
    """terms: (amount in cents, time in years as Fraction)."""
    def npv(x):
        ln = (1 + x).ln()
        return sum(Decimal(a) * (-dec(t) * ln).exp() for a, t in terms)
    return bisect(npv, Decimal("-0.99"), Decimal("20"))


def us_rate(terms):
    """terms: (amount, whole unit periods t, fraction f); the unit-period rate."""
    def npv(i):
        return sum(Decimal(a) / ((1 + dec(f) * i) * (1 + i) ** t) for a, t, f in terms)
    return bisect(npv, Decimal("-0.99"), Decimal("5"))


def shown(rate, places):
    return str((rate * 100).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


def contract_case(case):
    """The contract flows of a schedule with fees, both methods."""
    plain = dict(case)
    plain["loan"] = case["loan"] + case.get("financed", 0)
    _, _, rows = ref.schedule(plain, with_extras=False)
    per_year = case["per_year"]
    begin = case.get("timing") == "begin"
    start = D.fromisoformat(case["date"])
    received = case["loan"] - sum(case.get("fees", []))
    fee = case.get("periodic", 0)
    eu, us = [(received, Fraction(0))], [(received, 0, 0)]
    for number, date, paid, *_ in rows:
        n = number - 1 if begin else number
        t_eu = eu_time(start, date) if per_year in (360, 365) else Fraction(n, per_year)
        eu.append((-(paid + fee), t_eu))
        us.append((-(paid + fee), n, 0))
    payable = sum(paid + fee for _, _, paid, *_ in rows)
    return eu, us, per_year, received, payable


SCHEDULES = [
    dict(name="no fees, 30 years monthly", loan=20000000, rate="6", per_year=12, n=360,
         date="2026-01-31"),
    dict(name="1 % upfront fee, 30 years monthly", loan=20000000, rate="6", per_year=12, n=360,
         date="2026-01-31", fees=[200000]),
    dict(name="two upfront fees, beginning timing", loan=20000000, rate="6", per_year=12,
         n=360, date="2026-01-31", timing="begin", fees=[150000, 50000]),
    dict(name="financed fee", loan=1000000, rate="7", per_year=12, n=60, date="2025-06-30",
         financed=30000),
    dict(name="periodic fee", loan=1000000, rate="5", per_year=12, n=36, date="2025-06-30",
         periodic=500),
    dict(name="all three fees, quarterly", loan=5000000, rate="4", per_year=4, n=40,
         date="2025-11-30", fees=[25000], financed=10000, periodic=1500),
    dict(name="weekly with a fee", loan=250000, rate="8.25", per_year=52, n=104,
         date="2026-03-31", fees=[2500]),
    dict(name="half-monthly with a periodic fee", loan=999999, rate="3.333", per_year=24, n=48,
         date="2024-01-31", periodic=100),
    dict(name="daily 365 over a leap year", loan=100000, rate="10", per_year=365, n=730,
         date="2027-03-01", fees=[1000]),
    dict(name="daily 360", loan=100000, rate="10", per_year=360, n=30, date="2026-02-20",
         fees=[500]),
    dict(name="zero rate with a fee", loan=120000, rate="0", per_year=12, n=12,
         date="2026-01-15", fees=[5000]),
]

MONTH, DAY, WEEK = ("months", 1), ("days", 1), ("days", 7)
HALF, TWO_WEEKS = ("half", 1), ("days", 14)
UNIT_OF = {12: MONTH, 24: HALF, 52: WEEK, 26: TWO_WEEKS, 365: DAY, 360: DAY,
           4: ("months", 3), 2: ("months", 6), 1: ("months", 12)}


def first_payment_case(case):
    """A schedule with a first payment date: the rows by calendar_reference (periodic
    interest, the first period's share by its days), the EU times counted back from each
    payment date by months (weeks for 26 and 52 a year, years for the daily ones), the US
    times those of the first payment date plus one unit period a payment."""
    per_year = case["per_year"]
    start = D.fromisoformat(case["date"])
    first = D.fromisoformat(case["first"])
    _, rows = cal.schedule(case["loan"], case["rate"], per_year, case["n"], start, first=first)
    received = case["loan"] - sum(case.get("fees", []))
    fee = case.get("periodic", 0)
    unit = "years" if per_year in (360, 365) else "weeks" if per_year in (26, 52) else "months"
    t0, f = us_time(start, first, UNIT_OF[per_year])
    eu, us = [(received, Fraction(0))], [(received, 0, 0)]
    for number, date, _, paid, *_ in rows:
        eu.append((-(paid + fee), eu_time(start, D.fromisoformat(date), unit)))
        us.append((-(paid + fee), t0 + number - 1, f))
    payable = sum(paid + fee for _, _, _, paid, *_ in rows)
    return eu, us, per_year, received, payable


FIRST_PAYMENT = [
    dict(name="45-day first period, monthly", loan=2000000, rate="6.5", per_year=12, n=24,
         date="2026-01-01", first="2026-02-15", fees=[20000]),
    dict(name="10-day first period, monthly", loan=2000000, rate="6.5", per_year=12, n=24,
         date="2026-02-05", first="2026-02-15", fees=[20000]),
    dict(name="17-day first period, weekly", loan=250000, rate="8.25", per_year=52, n=104,
         date="2026-03-02", first="2026-03-19", fees=[2500], periodic=100),
    dict(name="130-day first period, quarterly", loan=5000000, rate="4", per_year=4, n=20,
         date="2026-01-01", first="2026-05-11", fees=[25000]),
]

FLOWS = [
    ("irregular amounts and dates", [
        ("2025-03-17", 500000), ("2025-04-30", -40000), ("2025-06-02", -85000),
        ("2025-07-31", -60000), ("2025-10-15", -150000), ("2026-01-09", -123456),
        ("2026-02-28", -75000)], [MONTH, DAY, WEEK, HALF, TWO_WEEKS]),
    ("odd first period of 45 days", [("2026-01-01", 1000000)] +
        [(ref.add_months(D(2026, 2, 15), k).isoformat(), -86000) for k in range(12)],
        [MONTH]),
    ("a second drawdown", [
        ("2024-02-29", 300000), ("2024-05-31", 200000), ("2024-08-31", -110000),
        ("2025-02-28", -110000), ("2025-08-31", -110000), ("2026-02-28", -110000),
        ("2026-08-31", -110000)], [MONTH]),
    ("repaid less than lent", [("2025-01-10", 100000), ("2025-07-10", -40000),
                               ("2026-01-10", -40000)], [MONTH]),
]


def main():
    print("// Schedules: name, EU %, US %, EU shown, US shown, amount received, payable")
    for case in SCHEDULES:
        eu, us, per_year, received, payable = contract_case(case)
        x = eu_rate(eu)
        i = us_rate(us) * per_year
        print(f'    {{"{case["name"]}", {float(x * 100):.10f}, {float(i * 100):.10f}, '
              f'"{shown(x, 1)}", "{shown(x, 2)}", "{shown(i, 3)}", {received}, {payable}}},')
    print("// First payment dates: name, EU %, US %, EU shown, US shown, received, payable")
    for case in FIRST_PAYMENT:
        eu, us, per_year, received, payable = first_payment_case(case)
        x = eu_rate(eu)
        i = us_rate(us) * per_year
        print(f'    {{"{case["name"]}", {float(x * 100):.10f}, {float(i * 100):.10f}, '
              f'"{shown(x, 1)}", "{shown(x, 2)}", "{shown(i, 3)}", {received}, {payable}}},')
    print("// Dated flows: name, EU, then per unit period the US figure")
    for name, flows, units in FLOWS:
        start = min(D.fromisoformat(d) for d, _ in flows)
        eu = [(a, eu_time(start, D.fromisoformat(d))) for d, a in flows]
        x = eu_rate(eu)
        parts = [f'"{name}"', f"{float(x * 100):.10f}", f'"{shown(x, 2)}"']
        for unit in units:
            per_year = {MONTH: 12, DAY: 365, WEEK: 52, HALF: 24, TWO_WEEKS: 26}[unit]
            us = [(a, *us_time(start, D.fromisoformat(d), unit)) for d, a in flows]
            i = us_rate(us) * per_year
            parts.append(f"{unit}: {float(i * 100):.10f} \"{shown(i, 3)}\"")
        print("    " + ", ".join(parts))


if __name__ == "__main__":
    main()
