#!/usr/bin/env python3
"""Reference figures for the schedule's loan terms, computed without Pelmora's code.

Run by hand:  python3 tests/core/loan_terms_reference.py
It prints the case table that test_schedule_terms.cpp holds as expected values and writes
the golden CSV files of the cases marked golden under tests/core/schedule_golden/.

Written from the rules of the terms themselves, with exact arithmetic throughout:
- the rate as typed is a Decimal; the period rate is j / 100 / p as a Fraction, or, when
  the compounding frequency m differs from p, the double nearest to (1 + j/m)^(m/p) - 1
  (computed with Decimal at 60 digits, rounded by float(), then taken as its exact
  Fraction);
- each interest is the exact product rounded to the cent, halves away from zero;
- a level payment is the exact rational annuity payment rounded the same way, raised to
  the smallest cent that reduces the balance in its first interest-bearing period when
  the rounded one does not;
- rate changes (rule payment or term), interest-only payments, recasts after extras and
  equal-principal repayment follow their rules as stated beside each function.
"""

import calendar
import datetime
import os
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
MAX_PAYMENTS = 100000


class NeverRepaid(Exception):
    pass


def round_cents(x: Fraction) -> int:
    sign = -1 if x < 0 else 1
    x = abs(x)
    whole = x.numerator // x.denominator
    if x - whole >= Fraction(1, 2):
        whole += 1
    return sign * whole


def period_rate(rate_text: str, per_year: int, compounding: int) -> Fraction:
    j = Fraction(Decimal(rate_text)) / 100
    if compounding == per_year or j == 0:
        return j / per_year
    base = Decimal(j.numerator) / Decimal(j.denominator) / compounding
    growth = (1 + base) ** (Decimal(compounding) / Decimal(per_year)) - 1
    return Fraction(float(growth))  # the nearest double, exactly


def interest_on(balance: int, r: Fraction) -> int:
    return round_cents(balance * r)


def level_payment(balance: int, r: Fraction, n: int, begin: bool):
    """The rounded annuity payment, and the payment raised so that it reduces the balance."""
    if r == 0:
        return round_cents(Fraction(balance, n)), None
    growth = (1 + r) ** n
    exact = balance * r * growth / (growth - 1)
    if begin:
        exact /= 1 + r
    rounded = round_cents(exact)
    if n == 1:
        return rounded, None

    def reduces(p):
        owed = balance - min(p, balance) if begin else balance
        return p > interest_on(owed, r)

    p = rounded
    while not reduces(p):
        p += 1
    return p, (rounded if p != rounded else None)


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
    loan, per_year, n = case["loan"], case["per_year"], case["n"]
    m = case.get("compounding", per_year)
    begin = case.get("timing") == "begin"
    rule = case.get("after", "payment")
    effect = case.get("effect", "term")
    equal = case.get("repayment") == "equal-principal"
    io = case.get("interest_only", 0)
    start = datetime.date.fromisoformat(case["date"])

    def date_of(k):
        return step(start, per_year, k - 1 if begin else k)

    # Rate changes: "from payment N" or "from date D" = the first payment on or after D.
    changes = {}
    for frm, rate_text in case.get("changes", []):
        if isinstance(frm, str):
            d = datetime.date.fromisoformat(frm)
            frm = next(k for k in range(1, n + 1) if date_of(k) >= d)
        assert 2 <= frm <= n and frm not in changes
        changes[frm] = rate_text

    rate_text = case["rate"]
    r = period_rate(rate_text, per_year, m)
    level, raised_from = level_payment(loan, r, n, begin)
    payment = level
    part = loan // n
    extra_amount, extra_from, extra_to = case.get("extra", (0, 1, 0))
    lumps = {}
    for number, amount in case.get("lumps", []):
        lumps[number] = lumps.get(number, 0) + amount

    rows = []
    balance = loan
    so_far = 0
    runs_on = False
    first_negative = None
    regular_payment = None
    number = 0
    while balance > 0:
        number += 1
        if number > MAX_PAYMENTS:
            raise NeverRepaid("more than 100000 payments")
        if number in changes:
            rate_text = changes[number]
            r = period_rate(rate_text, per_year, m)
        if io and number == io + 1:
            # After the interest-only payments: the level payment of the balance over the
            # payments left, an ordinary annuity at the rate of payment K + 1.
            if equal:
                part = balance // (n - io)
            else:
                payment, raised = level_payment(balance, r, n - io, False)
                raised_from = raised_from or raised
        elif number in changes and not equal and number > io + 1:
            if rule == "payment":
                payment, raised = level_payment(balance, r, n - number + 1, False)
                raised_from = raised_from or raised
            else:
                runs_on = True
        interest = 0 if (begin and number == 1) else interest_on(balance, r)
        due = balance + interest
        clears = number >= n and not runs_on
        negative = False
        regular = True
        if number <= io:
            paid, principal = interest, 0
        elif equal:
            principal = balance if (clears or balance <= part) else part
            paid = principal + interest
            regular = principal != balance
        elif clears or payment >= due:
            paid, principal = due, balance
            regular = False
        else:
            paid, principal = payment, payment - interest
            if principal < 0:
                negative = True
                first_negative = first_negative or number
        if regular_payment is None and number > io:
            regular_payment = paid if equal else payment
        balance -= principal
        extra = 0
        if with_extras and regular and balance > 0 and number <= n:
            wanted = 0
            if extra_amount > 0 and extra_from <= number <= (extra_to or n):
                wanted += extra_amount
            wanted += lumps.get(number, 0)
            extra = min(wanted, balance)
            balance -= extra
            if effect == "payment" and extra > 0 and balance > 0 and number < n and number > io:
                # A recast over the payments left at the rate of the next payment.
                next_r = r
                if number + 1 in changes:
                    next_r = period_rate(changes[number + 1], per_year, m)
                if equal:
                    part = balance // (n - number)
                else:
                    payment, raised = level_payment(balance, next_r, n - number, False)
                    raised_from = raised_from or raised
        if runs_on and number >= n and balance > 0 and principal + extra <= 0:
            raise NeverRepaid("the payment does not cover the interest")
        so_far += interest
        rows.append(dict(number=number, date=date_of(number), payment=paid, interest=interest,
                         principal=principal, extra=extra, balance=balance, so_far=so_far,
                         rate=rate_text, negative=negative))
    last_regular = part if equal else payment
    return dict(rows=rows, regular=regular_payment, raised_from=raised_from,
                first_negative=first_negative, last_regular=last_regular)


def money(cents: int) -> str:
    sign = "-" if cents < 0 else ""
    cents = abs(cents)
    return f"{sign}{cents // 100}.{cents % 100:02d}"


CASES = [
    # A 5/1 adjustable-rate mortgage: 4 % for 60 payments, then 6.5 %.
    dict(name="arm 5/1 payment", loan=30000000, rate="4", per_year=12, n=360, date="2026-01-01",
         changes=[(61, "6.5")], golden=True, checks=[60, 61, 360]),
    dict(name="arm 5/1 term", loan=30000000, rate="4", per_year=12, n=360, date="2026-01-01",
         changes=[(61, "6.5")], after="term"),
    dict(name="arm 5/1 term to 5 %", loan=30000000, rate="4", per_year=12, n=360,
         date="2026-01-01", changes=[("2031-01-15", "5")], after="term", checks=[61]),
    # 5 % compounded twice a year, paid monthly: the Canadian fixed-rate mortgage.
    dict(name="canadian 25 years", loan=50000000, rate="5", per_year=12, n=300,
         date="2026-03-01", compounding=2, golden=True, checks=[1, 300]),
    dict(name="interest only 24", loan=30000000, rate="6", per_year=12, n=360, date="2026-01-31",
         interest_only=24, checks=[1, 24, 25, 360]),
    dict(name="interest only with extra", loan=30000000, rate="6", per_year=12, n=360,
         date="2026-01-31", interest_only=24, lumps=[(12, 5000000)], checks=[24, 25]),
    dict(name="recast after a lump", loan=20000000, rate="6", per_year=12, n=360,
         date="2026-01-31", lumps=[(12, 1000000)], effect="payment", checks=[12, 13, 360]),
    dict(name="equal principal 12", loan=1000000, rate="7.5", per_year=12, n=12,
         date="2026-01-15", repayment="equal-principal", golden=True, checks=[1, 12]),
    dict(name="equal principal with a change", loan=1200000, rate="6", per_year=12, n=12,
         date="2026-01-15", repayment="equal-principal", changes=[(7, "9")],
         checks=[6, 7, 12]),
    dict(name="equal principal recast", loan=1200000, rate="6", per_year=12, n=12,
         date="2026-01-15", repayment="equal-principal", lumps=[(3, 200000)],
         effect="payment", checks=[3, 4, 12]),
    # The rate rises to 15 % from payment 13 and falls back to 4 % from payment 37: the kept
    # payment is below the interest in between.
    dict(name="negative amortization", loan=10000000, rate="5", per_year=12, n=120,
         date="2026-01-01", changes=[(13, "15"), (37, "4")], after="term",
         checks=[12, 13, 36, 37]),
    dict(name="three changes with recasts", loan=30000000, rate="6.5", per_year=12, n=360,
         date="2026-01-01", changes=[(61, "7.25"), (121, "5.125"), (181, "6")],
         extra=(10000, 1, 0), effect="payment", checks=[60, 61, 181, 360]),
    dict(name="weekly with changes by date", loan=5000000, rate="3.9", per_year=52, n=260,
         date="2026-02-28", changes=[("2027-03-01", "4.4"), ("2028-03-01", "3.15")],
         compounding=12, timing="begin", checks=[1, 2, 53, 260]),
    # A level payment that would not repay: 100,000 at 60 % over 360 months, beginning timing.
    dict(name="raised level payment", loan=10000000, rate="60", per_year=12, n=360,
         date="2026-01-01", timing="begin", checks=[1, 2, 3, -1]),
    dict(name="raised daily payment", loan=10000000, rate="5", per_year=365, n=100000,
         date="2026-01-01", checks=[1, 2, -1]),
]


def slug(name: str) -> str:
    return "terms_" + "".join(c if c.isalnum() else "_" for c in name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    golden_dir = os.path.join(here, "schedule_golden")
    for case in CASES:
        try:
            result = schedule(case)
        except NeverRepaid as why:
            print(f'    // {case["name"]}: never repaid ({why})')
            continue
        rows = result["rows"]
        extras = "extra" in case or "lumps" in case
        paid = sum(row["payment"] + row["extra"] for row in rows)
        saved = 0
        if extras:
            saved = rows and schedule(case, with_extras=False)["rows"][-1]["so_far"] - rows[-1]["so_far"]
        raised = result["raised_from"] if result["raised_from"] is not None else -1
        negative = result["first_negative"] or 0
        last_regular = result["last_regular"] if case.get("effect") == "payment" else -1
        picked = [rows[k - 1] if k > 0 else rows[-1] for k in case.get("checks", [])]
        checks = ", ".join(
            f'{{{row["number"]}, {row["payment"]}, {row["interest"]}, '
            f'{row["principal"]}, {row["balance"]}}}'
            for row in picked)
        print(f'    {{"{case["name"]}", {result["regular"]}, {len(rows)}, {paid}, '
              f'{rows[-1]["so_far"]}, "{rows[-1]["date"].isoformat()}", {saved}, {raised}, '
              f'{negative}, {last_regular}, {{{checks}}}}},')
        if case.get("golden"):
            lines = ["No.,Date,Payment,Interest,Principal,Extra,Balance,Interest so far,Rate,Note"]
            for row in rows:
                note = "Negative amortization" if row["negative"] else ""
                lines.append(",".join([str(row["number"]), row["date"].isoformat(),
                                       money(row["payment"]), money(row["interest"]),
                                       money(row["principal"]), money(row["extra"]),
                                       money(row["balance"]), money(row["so_far"]),
                                       format(Decimal(row["rate"]).normalize(), "f"), note]))
            with open(os.path.join(golden_dir, slug(case["name"]) + ".csv"), "w",
                      newline="") as f:
                f.write("\r\n".join(lines) + "\r\n")
    # The Canadian period rate: (1 + 0.05/2)^(2/12) - 1.
    print("    // canadian period rate", repr(float(period_rate("5", 12, 2))))


if __name__ == "__main__":
    main()
