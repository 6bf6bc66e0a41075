#!/usr/bin/env python3
"""Payments made replayed on a loan, for test_payments_made.cpp: an exact computation
with Fraction and datetime only, sharing no code with the engine (the dates, day counts
and rounding come from calendar_reference.py, itself independent). Run by hand; it writes
payments_golden/<case>.csv, one line per row (kind,date,payment,interest,principal,fee,
balance,unpaid) and a last line of totals (paid to date, interest to date, unpaid
interest, balance after the payments, total interest).

Rules:
  - interest accrues from the loan date or the previous row to each row's date on the
    balance, split at a rate change's date and, under periodic, at the scheduled dates; a
    piece is a x its year fraction (day counts) or a/p x its days / its scheduled period's
    days (periodic), each piece rounded half away from zero, then added;
  - a scheduled period up to the last payment made with no payment made in it is a row
    "missed" on its scheduled date, payment 0;
  - a payment pays the periodic fees due (one for each scheduled period reached), then
    the interest: actuarial, interest not covered joins the balance; US Rule, it is kept
    apart as unpaid interest, paid first by later payments and bearing no interest;
  - then the scheduled payments from the first scheduled date after the last payment
    made: the regular payment kept (term: the last scheduled payment takes up a rest
    below one payment, else the loan runs on), or recomputed as the annuity over the
    scheduled payments left on balance + unpaid interest (payment), the last scheduled
    payment clearing."""
from datetime import date, timedelta
from fractions import Fraction
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from calendar_reference import round_cents, step, year_fraction

def c(text):
    return int(Fraction(text) * 100)

def fmt(cents):
    sign = "-" if cents < 0 else ""
    return "%s%d.%02d" % (sign, abs(cents) // 100, abs(cents) % 100)

def run(loan, rate, p, n, loan_date, conv, payment, made, method, after, fee=0,
        first=None, changes=()):
    def sched(k):
        return step(first, p, k - 1) if first else step(loan_date, p, k)
    def rate_at(d):
        r = Fraction(rate)
        for when, new in sorted(changes):
            if when <= d:
                r = Fraction(new)
        return r / 100
    def accrue(bal, a, b):
        total = 0
        while a < b:
            e = b
            for when, _ in changes:
                if a < when < e:
                    e = when
            k = 1
            while sched(k) <= a:
                k += 1
            ps, pe = (loan_date if k == 1 else sched(k - 1)), sched(k)
            if conv == "periodic":
                e = min(e, pe)
                f = rate_at(a) / p * Fraction((e - a).days, (pe - ps).days)
            else:
                f = rate_at(a) * year_fraction(conv, a, e)
            total += round_cents(bal * f, "half-away")
            a = e
        return total

    rows = []
    bal, unpaid, fees_owed, prev = loan, 0, 0, loan_date
    def pay(kind, d, amount):
        nonlocal bal, unpaid, fees_owed, prev
        interest = accrue(bal, prev, d)
        prev = d
        fee_paid = min(amount, fees_owed)
        fees_owed -= fee_paid
        rest = amount - fee_paid
        if method == "us-rule":
            due = unpaid + interest
            ip = min(rest, due)
            unpaid = due - ip
            principal = rest - ip
        else:
            principal = rest - interest
        bal -= principal
        rows.append((kind, d, rest, interest, principal, fee_paid, bal, unpaid))

    made = sorted(made)
    k = 1
    in_period = False
    for d, amount in made:
        while sched(k) < d:
            if not in_period:
                fees_owed += fee
                pay("missed", sched(k), 0)
            k += 1
            in_period = False
        if not in_period:
            fees_owed += fee
            in_period = True
        pay("paid", d, amount)
    paid_to_date = sum(a for _, a in made)
    interest_to_date = sum(r[3] for r in rows)
    unpaid_after, bal_after = unpaid, bal
    if sched(k) <= prev:
        k += 1
        in_period = False
    regular = payment
    if after == "payment":
        r = rate_at(prev) / p
        left = max(1, n - k + 1)
        owed = bal + unpaid
        regular = round_cents(owed * r / (1 - (1 + r) ** -left), "half-away") if r else owed // left
    while bal > 0 or unpaid > 0:
        if not in_period:
            fees_owed += fee
        d = sched(k)
        interest = accrue(bal, prev, d)
        due = bal + unpaid + interest
        last = k >= n and (after == "payment" or due - regular < regular)
        amount = due if last or due <= regular else regular
        # pay() accrues again from prev; hand it the figures it will find
        pay("scheduled", d, amount + fees_owed)
        k += 1
        in_period = False
    total_interest = sum(r[3] for r in rows)
    return rows, (paid_to_date, interest_to_date, unpaid_after, bal_after, total_interest)

D = date
CASES = {
    # 11,500 at 11 % actual/360, 4,400 on day 100 and 2,700 on day 180, due on day 240.
    "published_us_rule": dict(loan=1150000, rate="11", p=12, n=1, loan_date=D(2026, 1, 1),
                              conv="actual/360", payment=1234333, first=D(2026, 1, 1) + timedelta(240),
                              made=[(D(2026, 1, 1) + timedelta(100), 440000),
                                    (D(2026, 1, 1) + timedelta(180), 270000)],
                              method="us-rule", after="term"),
    # The second payment does not cover the interest accrued: the methods differ.
    "short_actuarial": dict(loan=1000000, rate="12", p=12, n=12, loan_date=D(2026, 1, 15),
                            conv="actual/365", payment=88849,
                            made=[(D(2026, 2, 15), 88849), (D(2026, 3, 15), 5000),
                                  (D(2026, 4, 20), 150000)],
                            method="actuarial", after="term"),
    "short_us_rule": dict(loan=1000000, rate="12", p=12, n=12, loan_date=D(2026, 1, 15),
                          conv="actual/365", payment=88849,
                          made=[(D(2026, 2, 15), 88849), (D(2026, 3, 15), 5000),
                                (D(2026, 4, 20), 150000)],
                          method="us-rule", after="term"),
    # Periodic: two periods missed, a payment between scheduled dates, a periodic fee.
    "missed_periodic_actuarial": dict(loan=500000, rate="9", p=12, n=6, loan_date=D(2026, 1, 31),
                                      conv="periodic", payment=85526, fee=500,
                                      made=[(D(2026, 2, 28), 86026), (D(2026, 5, 10), 180000)],
                                      method="actuarial", after="term"),
    "missed_periodic_us_rule": dict(loan=500000, rate="9", p=12, n=6, loan_date=D(2026, 1, 31),
                                    conv="periodic", payment=85526, fee=500,
                                    made=[(D(2026, 2, 28), 86026), (D(2026, 5, 10), 180000)],
                                    method="us-rule", after="term"),
    # After the payments made: the payment kept, or recomputed over the payments left;
    # a rate change by date splits a period's accrual.
    "after_term": dict(loan=2000000, rate="6", p=12, n=24, loan_date=D(2026, 3, 1),
                       conv="actual/365", payment=88641, changes=[(D(2026, 5, 20), "7.5")],
                       made=[(D(2026, 4, 1), 88641), (D(2026, 5, 1), 300000),
                             (D(2026, 6, 3), 88641)],
                       method="actuarial", after="term"),
    "after_payment": dict(loan=2000000, rate="6", p=12, n=24, loan_date=D(2026, 3, 1),
                          conv="actual/365", payment=88641, changes=[(D(2026, 5, 20), "7.5")],
                          made=[(D(2026, 4, 1), 88641), (D(2026, 5, 1), 300000),
                                (D(2026, 6, 3), 88641)],
                          method="actuarial", after="payment"),
}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "payments_golden")
    for name, case in CASES.items():
        rows, totals = run(**case)
        with open(os.path.join(out, name + ".csv"), "w") as f:
            for kind, d, pay, interest, principal, fee, bal, unpaid in rows:
                f.write(",".join([kind, d.isoformat(), fmt(pay), fmt(interest), fmt(principal),
                                  fmt(fee), fmt(bal), fmt(unpaid)]) + "\n")
            f.write("totals," + ",".join(fmt(t) for t in totals) + "\n")
        print(name, len(rows), "rows,", ", ".join(fmt(t) for t in totals))
