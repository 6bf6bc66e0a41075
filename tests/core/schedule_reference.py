#!/usr/bin/env python3
"""Reference figures for the amortization schedule tests, computed without Pelmora's code.

Run by hand:  python3 tests/core/schedule_reference.py
It writes the golden CSV files under tests/core/schedule_golden/ and prints the summary
table that test_schedule.cpp holds as expected values. Everything here is exact, as a
lender's decimal arithmetic is: the period rate is the rate as typed, a Decimal, over 100
and the payments per year, held as a Fraction; each interest is the exact product rounded
to the cent with halves away from zero; the level payment is the exact rational annuity
payment L r (1 + r)^n / ((1 + r)^n - 1) (divided by 1 + r with beginning timing), rounded
the same way; the dates come from Python's datetime and calendar modules.
"""

import calendar
import datetime
import os
from decimal import Decimal
from fractions import Fraction


def period_rate(rate_text: str, per_year: int) -> Fraction:
    return Fraction(Decimal(rate_text)) / 100 / per_year


def round_cents(x: Fraction) -> int:
    """Round to a whole number of cents, halves away from zero."""
    sign = -1 if x < 0 else 1
    x = abs(x)
    whole = x.numerator // x.denominator
    if x - whole >= Fraction(1, 2):
        whole += 1
    return sign * whole


def level_payment(loan: int, r: Fraction, n: int, begin: bool) -> int:
    if r == 0:
        return round_cents(Fraction(loan, n))
    growth = (1 + r) ** n
    p = loan * r * growth / (growth - 1)
    if begin:
        p = p / (1 + r)
    return round_cents(p)


def add_months(d: datetime.date, months: int) -> datetime.date:
    index = d.year * 12 + d.month - 1 + months
    y, m = divmod(index, 12)
    m += 1
    return datetime.date(y, m, min(d.day, calendar.monthrange(y, m)[1]))


def step(d: datetime.date, per_year: int, k: int) -> datetime.date:
    if per_year in (1, 2, 4, 12):
        return add_months(d, k * 12 // per_year)
    if per_year == 24:
        on_day = add_months(d, k // 2)
        return on_day if k % 2 == 0 else on_day + datetime.timedelta(days=15)
    days = {26: 14, 52: 7, 365: 1, 360: 1}[per_year]
    return d + datetime.timedelta(days=days * k)


def schedule(case, with_extras=True):
    loan, rate_text, per_year, n = case["loan"], case["rate"], case["per_year"], case["n"]
    begin = case.get("timing") == "begin"
    r = period_rate(rate_text, per_year)
    level = level_payment(loan, r, n, begin)
    payment = case.get("payment", level)
    balloon_possible = "payment" in case and payment < level
    start = datetime.date.fromisoformat(case["date"])
    extra_amount, extra_from, extra_to = case.get("extra", (0, 1, 0))
    lumps = {}
    for number, amount in case.get("lumps", []):
        lumps[number] = lumps.get(number, 0) + amount
    rows = []
    balance = loan
    so_far = 0
    for number in range(1, n + 1):
        if balance <= 0:
            break
        interest = 0 if (begin and number == 1) else round_cents(balance * r)
        due = balance + interest
        extra = 0
        balloon = False
        if number == n or payment >= due:
            paid, principal, balance = due, balance, 0
            balloon = number == n and balloon_possible and due > payment
        else:
            paid, principal = payment, payment - interest
            assert principal >= 0
            balance -= principal
            if with_extras:
                wanted = 0
                if extra_amount > 0 and extra_from <= number <= (extra_to or n):
                    wanted += extra_amount
                wanted += lumps.get(number, 0)
                extra = min(wanted, balance)
                balance -= extra
        so_far += interest
        date = step(start, per_year, number - 1 if begin else number)
        rows.append((number, date, paid, interest, principal, extra, balance, so_far, balloon))
    return r, payment, rows


def money(cents: int) -> str:
    sign = "-" if cents < 0 else ""
    cents = abs(cents)
    return f"{sign}{cents // 100}.{cents % 100:02d}"


CASES = [
    dict(name="zero rate", loan=100000, rate="0", per_year=12, n=3, date="2026-01-15"),
    dict(name="one payment", loan=100000, rate="12", per_year=1, n=1, date="2026-03-01"),
    dict(name="30-year monthly", loan=20000000, rate="6", per_year=12, n=360, date="2026-01-31",
         golden=True),
    dict(name="odd rate monthly", loan=31500000, rate="7.125", per_year=12, n=360,
         date="2024-02-29", golden=True),
    dict(name="level payment given", loan=20000000, rate="6", per_year=12, n=360,
         payment=119910, date="2026-01-31"),
    dict(name="exact halves", loan=1000000, rate="9.375", per_year=12, n=12, date="2026-01-31",
         golden=True),
    dict(name="overshoot", loan=1000000, rate="5", per_year=12, n=24, payment=100000,
         date="2026-05-10", golden=True),
    dict(name="balloon", loan=1000000, rate="5", per_year=12, n=24, payment=20000,
         date="2026-05-10", golden=True),
    dict(name="interest only", loan=1000000, rate="12", per_year=12, n=6, payment=10000,
         date="2026-01-01"),
    dict(name="beginning timing", loan=20000000, rate="6", per_year=12, n=360, timing="begin",
         date="2026-01-31", golden=True),
    dict(name="extras", loan=20000000, rate="6", per_year=12, n=360, date="2026-01-31",
         extra=(10000, 13, 120), lumps=[(24, 500000), (60, 1000000), (24, 100)], golden=True),
    dict(name="lump repays", loan=500000, rate="3", per_year=26, n=52, date="2026-01-02",
         lumps=[(10, 1000000)], golden=True),
    dict(name="begin with extras", loan=1234567, rate="9.99", per_year=4, n=40, timing="begin",
         date="2023-11-30", extra=(5000, 1, 0), golden=True),
    dict(name="daily 365 40 years", loan=10000000, rate="4.5", per_year=365, n=14600,
         date="2026-01-01"),
    dict(name="daily 360", loan=100000, rate="10", per_year=360, n=30, date="2026-02-20",
         golden=True),
    dict(name="weekly", loan=250000, rate="8.25", per_year=52, n=104, date="2026-03-31",
         golden=True),
    dict(name="bimonthly", loan=999999, rate="3.333", per_year=24, n=48, date="2024-01-31",
         golden=True),
    dict(name="biannually", loan=5000000, rate="4", per_year=2, n=20, date="2024-08-31",
         golden=True),
    dict(name="quarterly", loan=5000000, rate="0.5", per_year=4, n=12, date="2025-11-30",
         golden=True),
]


def slug(name: str) -> str:
    return name.replace(" ", "_").replace("-", "_")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    golden_dir = os.path.join(here, "schedule_golden")
    os.makedirs(golden_dir, exist_ok=True)
    for case in CASES:
        r, payment, rows = schedule(case)
        extras = "extra" in case or "lumps" in case
        interest = rows[-1][7]
        paid = sum(row[2] + row[5] for row in rows)
        extra_total = sum(row[5] for row in rows)
        saved_interest = saved_payments = 0
        if extras:
            _, _, plain = schedule(case, with_extras=False)
            saved_interest = plain[-1][7] - interest
            saved_payments = len(plain) - len(rows)
        balloon = rows[-1][2] if rows[-1][8] else 0
        print(f'    {{"{case["name"]}", {float(r)!r}, {payment}, {len(rows)}, {paid}, {interest}, '
              f'{extra_total}, "{rows[-1][1].isoformat()}", {balloon}, {saved_interest}, '
              f'{saved_payments}}},')
        if case.get("golden"):
            lines = ["No.,Date,Payment,Interest,Principal,Extra,Balance,Interest so far,Rate,Note"]
            rate = format(Decimal(case["rate"]).normalize(), "f")
            for number, date, paid_row, inter, princ, extra, bal, so_far, is_balloon in rows:
                lines.append(",".join([str(number), date.isoformat(), money(paid_row), money(inter),
                                       money(princ), money(extra), money(bal), money(so_far),
                                       rate, "Balloon" if is_balloon else ""]))
            with open(os.path.join(golden_dir, slug(case["name"]) + ".csv"), "w",
                      newline="") as f:
                f.write("\r\n".join(lines) + "\r\n")

    # Each frequency's first dates from a 31st, across February in a leap and a common year.
    print()
    for start in ("2024-01-31", "2025-01-31"):
        for per_year in (365, 360, 52, 26, 24, 12, 4, 2, 1):
            d = datetime.date.fromisoformat(start)
            dates = ", ".join(f'"{step(d, per_year, k).isoformat()}"' for k in range(1, 7))
            print(f'    {{"{start}", {per_year}, {{{dates}}}}},')


if __name__ == "__main__":
    main()
