#!/usr/bin/env python3
"""Reference figures for the refinancing break-even tests, computed without Pelmora's code.

Run by hand:  python3 tests/core/break_even_reference.py
The schedules come from schedule_reference.py (exact Fractions and Decimals); the
comparison is written here from its definition: the new loan borrows the old loan's
balance on the new loan's date; the break-even is the first payment k after which the
new loan's interest over its first k payments plus its fees is below the old loan's
interest over its first k payments after that date (each stops growing once its loan
is paid off). The printed lines are pasted into test_break_even.cpp.
"""

import datetime

import odd_interest_reference
from schedule_reference import money, schedule


def new_loan_rows(new):
    """(regular payment, interest so far after each payment) of the new loan. With a first
    payment date its odd first period follows odd_interest_reference.py; interest paid on
    the loan date is no payment, but counts in the interest so far from payment 1 on."""
    if "first" not in new:
        _, payment, rows = schedule(new)
        return payment, [row[7] for row in rows]
    payment, _, rows = odd_interest_reference.schedule(
        new["loan"], new["rate"], new["per_year"], new["n"],
        datetime.date.fromisoformat(new["date"]), datetime.date.fromisoformat(new["first"]),
        odd=new["odd"])
    return payment, [row[6] for row in rows]


def break_even(old, new, fees, financed=0):
    _, old_payment, old_rows = schedule(old)
    date = datetime.date.fromisoformat(new["date"])
    balance = old["loan"]
    left = []
    for row in old_rows:
        number, when, paid, interest, principal, extra, after, so_far, balloon = row
        if when <= date:
            balance = after
        else:
            left.append(interest)
    # A financed fee is borrowed with the balance and is a fee as well.
    new = dict(new, loan=balance + financed)
    fees += financed
    new_payment, new_so_far = new_loan_rows(new)
    new_rows = new_so_far
    found = None
    old_so_far = 0
    for k in range(max(len(left), len(new_rows))):
        if k < len(left):
            old_so_far += left[k]
        theirs = new_so_far[min(k, len(new_rows) - 1)] + fees
        if found is None and theirs < old_so_far:
            found = k + 1
    return dict(balance=balance, left=len(left), old_interest=old_so_far,
                new_interest=new_so_far[-1], saving=old_payment - new_payment,
                break_even=found, lifetime=old_so_far - new_so_far[-1] - fees)


CASES = [
    ("worked", dict(loan=30000000, rate="7", per_year=12, n=360, date="2020-01-15"),
     dict(rate="5.5", per_year=12, n=300, date="2025-01-15"), 400000),
    ("never", dict(loan=20000000, rate="4", per_year=12, n=360, date="2020-03-01"),
     dict(rate="3.9", per_year=12, n=360, date="2025-03-01"), 600000),
    ("mid-period", dict(loan=15000000, rate="6.25", per_year=12, n=180, date="2021-06-30"),
     dict(rate="4.75", per_year=12, n=120, date="2024-08-10"), 250000),
    ("financed", dict(loan=30000000, rate="7", per_year=12, n=360, date="2020-01-15"),
     dict(rate="5.5", per_year=12, n=300, date="2025-01-15"), 100000, 300000),
    # The worked case, the new loan's first payment 45 days after its date and the odd days'
    # interest (2025-01-15 to 2025-02-01) paid on that date.
    ("closing", dict(loan=30000000, rate="7", per_year=12, n=360, date="2020-01-15"),
     dict(rate="5.5", per_year=12, n=300, date="2025-01-15", first="2025-03-01",
          odd="closing"), 400000),
]

if __name__ == "__main__":
    for name, old, new, *fees in CASES:
        r = break_even(old, new, *fees)
        print(f'{{"{name}", {money(r["balance"])}, {r["left"]}, {money(r["old_interest"])}, '
              f'{money(r["new_interest"])}, {money(r["saving"])}, {r["break_even"] or 0}, '
              f'{money(r["lifetime"])}}}')
