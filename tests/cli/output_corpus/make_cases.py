#!/usr/bin/env python3
"""Writes the seeded corpus of pelmora-calc inputs that output_corpus.py runs:

  schedule_args.txt  one --schedule command line a line (a JSON list of arguments),
                     each run in the csv, json and human forms
  requests.jsonl     JSON Lines requests: schedules, payoffs, flows, and bad requests
  flows/NNN.csv      flow files for --apr-flows, well formed and broken

The inputs mix every schedule input at random (day counts, rounding, fees, extras,
rate changes, odd interest, payoff...), so that one corpus touches every column and
total the writers produce; many of them are refused, and their messages count too.
The corpus is written once; its expected outputs are those of the binary at that time.

Usage: make_cases.py OUTPUT-FOLDER [SEED]
"""

import json
import os
import random
import sys

FREQUENCIES = ["monthly", "12", "quarterly", "annually", "biannually", "bimonthly",
               "biweekly", "weekly", "daily365", "daily360"]
DAY_COUNTS = ["periodic", "30/360", "actual/365", "actual/360", "actual/actual"]
ROUNDINGS = ["half-away", "half-even", "down", "up"]
ODD_INTEREST = ["level", "first", "closing", "last"]
ODD_DAYS = ["period", "365", "360"]


def amount(rng, low, high):
    cents = rng.randint(int(low * 100), int(high * 100))
    text = f"{cents // 100}.{cents % 100:02d}"
    return rng.choice([text, text, text.rstrip("0").rstrip("."), f"{cents // 100}"])


def rate(rng):
    if rng.random() < 0.04:
        return rng.choice(["-1", "abc"])  # refused
    return rng.choice(["0", "6.5", "3.125", "12", "0.001", "4.75", "19.99", "1e1", "7",
                       "2.375", "35", "0.5"])


def date(rng, start=2020, end=2027):
    y = rng.randint(start, end)
    m = rng.randint(1, 12)
    d = rng.choice([1, 15, 28, 29, 30, 31, rng.randint(1, 28)])
    return f"{y:04d}-{m:02d}-{d:02d}"


def later(text, days):
    import datetime
    day = datetime.date.fromisoformat(text) + datetime.timedelta(days=days)
    return day.isoformat()


PER_YEAR = {"monthly": 12, "12": 12, "quarterly": 4, "annually": 1, "biannually": 2,
            "bimonthly": 24, "biweekly": 26, "weekly": 52, "daily365": 365, "daily360": 360}


def exists(text):
    import datetime
    try:
        datetime.date.fromisoformat(text)
        return True
    except ValueError:
        return False


def valid_date(rng):
    import datetime
    while True:
        text = date(rng)
        try:
            datetime.date.fromisoformat(text)
            return text
        except ValueError:
            if rng.random() < 0.1:
                return text  # a date that does not exist, now and then


def schedule_case(rng):
    """One loan as (option, value) pairs in the order of the command line."""
    frequency = rng.choice(FREQUENCIES)
    daily = frequency.startswith("daily")
    periods = rng.choice([1, 2, 3, 6, 12, 24, 36, 48, 60]) if not daily else rng.randint(1, 90)
    if rng.random() < 0.03 and not daily:
        periods = 360
    loan_date = valid_date(rng)
    case = [("--loan", amount(rng, 0.01, 500000) if rng.random() < 0.9 else "1e5"),
            ("--periods", str(periods)), ("--rate", rate(rng)), ("--frequency", frequency),
            ("--loan-date", loan_date)]
    if rng.random() < 0.15:
        case.append(("--payment", amount(rng, 1, 20000)))
    if rng.random() < 0.15:
        case.append(("--timing", "begin"))
    if rng.random() < 0.2:
        extra = amount(rng, 1, 500)
        if rng.random() < 0.5:
            extra += f"@{rng.randint(1, periods)}"
            if rng.random() < 0.5:
                extra += f"-{rng.randint(1, periods + 2)}"
        case.append(("--extra", extra))
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        number = rng.randint(1, periods + 1 if rng.random() < 0.1 else periods)
        case.append(("--lump", f"{number}={amount(rng, 1, 5000)}"))
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        if rng.random() < 0.6:
            case.append(("--rate-change", f"{rng.randint(2, periods + 1)}={rate(rng)}"))
        else:
            days = periods * 365 // PER_YEAR[frequency]
            start = later(loan_date, rng.randint(1, max(days, 2))) if exists(loan_date) \
                else "2025-06-01"
            case.append(("--rate-change", f"{start}={rate(rng)}"))
    if rng.random() < 0.15:
        case.append(("--after-rate-change", rng.choice(["payment", "term"])))
    if rng.random() < 0.12:
        case.append(("--compounding", rng.choice(["1", "2", "4", "12", "365", "7"])))
    if rng.random() < 0.12:
        case.append(("--interest-only", str(rng.randint(0, periods))))
    if rng.random() < 0.12:
        case.append(("--extra-effect", rng.choice(["term", "payment"])))
    if rng.random() < 0.12:
        case.append(("--repayment", rng.choice(["level", "equal-principal"])))
    if rng.random() < 0.3:
        case.append(("--day-count", rng.choice(DAY_COUNTS)))
    if rng.random() < 0.25 and exists(loan_date) and ("--timing", "begin") not in case:
        case.append(("--first-payment", later(loan_date, rng.randint(5, 60))))
    if rng.random() < 0.2:
        case.append(("--rounding", rng.choice(ROUNDINGS)))
    if rng.random() < 0.2:
        case.append(("--odd-interest", rng.choice(ODD_INTEREST)))
    if rng.random() < 0.1:
        case.append(("--odd-days", rng.choice(ODD_DAYS)))
    if rng.random() < 0.2 and exists(loan_date):
        case.append(("--payoff", later(loan_date, rng.randint(0, 400))))
    for _ in range(rng.choice([0, 0, 1, 2])):
        case.append(("--fee", amount(rng, 0, 3000)))
    if rng.random() < 0.2:
        case.append(("--financed-fee", amount(rng, 0, 3000)))
    if rng.random() < 0.25:
        case.append(("--periodic-fee", amount(rng, 0, 30)))
    return case


JSON_KEYS = {"--loan-date": "loan_date", "--timing": "timing", "--extra": "extra",
             "--after-rate-change": "after_rate_change", "--extra-effect": "extra_effect",
             "--repayment": "repayment", "--day-count": "day_count",
             "--first-payment": "first_payment", "--rounding": "rounding",
             "--odd-interest": "odd_interest", "--odd-days": "odd_days", "--payoff": "payoff",
             "--financed-fee": "financed_fee", "--periodic-fee": "periodic_fee"}
FIELDS = {"--loan": "loan", "--periods": "per", "--rate": "rat", "--payment": "pmt"}
FREQUENCY_NUMBERS = {"monthly": "12", "12": "12", "quarterly": "4", "annually": "1",
                     "biannually": "2", "bimonthly": "24", "biweekly": "26", "weekly": "52",
                     "daily365": "365", "daily360": "360"}


# Loans that reach the rarer rows and totals: a row 0 of interest paid on the loan date,
# negative amortization, a raised level payment, a balloon, the fee and days columns together.
FIXED_CASES = [
    "--loan 200000 --periods 12 --rate 6 --loan-date 2024-01-10 --first-payment 2024-03-01 "
    "--odd-interest closing --fee 900",
    "--loan 100000 --periods 24 --rate 5 --loan-date 2024-01-10 --rate-change 6=80 "
    "--rate-change 9=5 --after-rate-change term",
    "--loan 100 --periods 1000 --rate 12 --loan-date 2024-01-10",
    "--loan 10000 --periods 6 --rate 7 --loan-date 2024-01-10 --periodic-fee 5 "
    "--day-count actual/365 --payoff 2024-04-20 --lump 2=100 --extra 10@3",
    "--loan 50000 --periods 36 --rate 9.9 --payment 900 --loan-date 2023-05-31",
    "--loan 300000 --periods 360 --rate 6.5 --loan-date 2024-01-15 --extra 100 "
    "--financed-fee 1500 --fee 2500 --periodic-fee 7.5",
]


def as_request(case, op):
    request = {"op": op, "fields": {}}
    for option, value in case:
        if option in FIELDS:
            request["fields"][FIELDS[option]] = value
        elif option == "--frequency":
            request["fields"]["frek"] = FREQUENCY_NUMBERS[value]
        elif option in JSON_KEYS:
            request[JSON_KEYS[option]] = value
        elif option == "--lump":
            request.setdefault("lumps", []).append(value)
        elif option == "--fee":
            request.setdefault("fees", []).append(value)
        elif option == "--rate-change":
            start, percent = value.split("=")
            try:
                percent_number = json.loads(percent)
            except ValueError:
                percent_number = percent
            request.setdefault("rate_changes", []).append(
                {"from": int(start) if start.isdigit() else start, "rate": percent_number})
        elif option in ("--compounding", "--interest-only"):
            request[option[2:].replace("-", "_")] = int(value)
    return request


def flows(rng, count):
    start = valid_date(rng)
    if len(start) != 10 or start[8:] > "28":
        start = "2024-03-10"
    loan = rng.randint(1000, 100000)
    rows = [(start, f"{loan}.00")]
    step = rng.choice([7, 14, 30, 31, 91])
    payment = loan * 1.1 / max(count - 1, 1)
    for i in range(1, count):
        rows.append((later(start, step * i), f"-{payment + rng.randint(0, 99) / 100:.2f}"))
    return rows


def flow_file(rng, index):
    rows = flows(rng, rng.choice([1, 2, 3, 12, 60, 240]))
    lines = [f"{d},{a}" for d, a in rows]
    style = index % 10
    if style == 1:
        lines.insert(0, "date,amount")
    elif style == 2:
        lines = [f'"{d}","{a}"' for d, a in rows]
    elif style == 3:
        lines.insert(rng.randint(0, len(lines)), "")
        lines.insert(rng.randint(0, len(lines)), "   ")
    elif style == 4:
        lines[rng.randrange(len(lines))] = rng.choice(
            ["2024-02-30,-10.00", "2024-1-5,-10", "2024-01-05;-10", "2024-01-05,-10,3",
             "2024-01-05,ten", "2024-01-05,", ",-10", "2024-01-05,1e3", "x,y"])
    elif style == 5:
        lines = ["date,amount"]
    elif style == 6:
        lines = [f" {d} ,\t{a} " for d, a in rows]
    elif style == 7:
        lines[-1] = lines[-1] + "," if rng.random() < 0.5 else lines[-1] + " x"
    end = "\r\n" if index % 3 == 0 else "\n"
    text = end.join(lines) + (end if index % 4 else "")
    if index % 7 == 0:
        text = "\ufeff" + text
    return text


BAD_REQUESTS = [
    "", "{", "[]", "null", '{"op":"schedule","fields":{"loan":1000}}',
    '{"op":"schedule","fields":{"per":"12"},"extra":7}',
    '{"op":"schedule","lumps":"3=100"}', '{"op":"schedule","lumps":[3]}',
    '{"op":"schedule","rate_changes":[{"from":2}]}',
    '{"op":"schedule","rate_changes":[{"from":true,"rate":5}]}',
    '{"op":"schedule","loan_date":"2024-13-01"}', '{"op":"schedule","timing":"middle"}',
    '{"op":"schedule","compounding":3}', '{"op":"schedule","interest_only":-1}',
    '{"op":"schedule","fees":"10"}', '{"op":"schedule","day_count":"actual/364"}',
    '{"op":"schedule","mode":1}', '{"op":"schedule","unknown":1}',
    '{"op":"schedule","fields":{"loan":"1","loan":"2"}}',
    '{"op":"apr","flows":[]}', '{"op":"apr","flows":[{"date":"2024-01-01"}]}',
    '{"op":"apr","flows":[{"date":"2024-01-01","amount":"10"}]}',
    '{"op":"apr","flows":[{"date":"2024-01-01","amount":1e400}]}',
    '{"op":"apr","flows":[{"date":"2024-01-01","amount":1000},{"date":"2024-02-01","amount":-1}],"unit_period":"year"}',
    '{"op":"apr","fields":{}}', '{"op":"payoff","fields":{"per":"12"},"loan_date":"2024-01-01"}',
    '{"op":"frobnicate"}', '{"op":"schedule","fields":{"per":"12"},"picks":[]}',
    '{"fields":{"nope":"1"}}', '{"mode":"rates","fields":{"per":"360","pmt":"900"}}',
    '{"op":"schedule","fields":{"loan":"' + "9" * 200 + '"}}',
    '{"op":"schedule","fields":{"per":"12"}} trailing', '{"op":"schedule","fields":{"per":"\\u00e9"}}',
    '{"op":"apr","flows":[{"date":"2024-01-01","amount":1000},{"date":"2024-01-01","amount":-1000}]}',
]


def main():
    folder = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 31)
    os.makedirs(os.path.join(folder, "flows"), exist_ok=True)
    cases = [schedule_case(rng) for _ in range(70)]
    cases += [list(zip(*[iter(fixed.split())] * 2)) for fixed in FIXED_CASES]
    with open(os.path.join(folder, "schedule_args.txt"), "w") as out:
        for case in cases:
            out.write(json.dumps([part for pair in case for part in pair]) + "\n")
    with open(os.path.join(folder, "requests.jsonl"), "w") as out:
        fixed = [list(zip(*[iter(text.split())] * 2)) for text in FIXED_CASES]
        for case in [schedule_case(rng) for _ in range(70)] + fixed:
            op = "payoff" if any(o == "--payoff" for o, _ in case) and rng.random() < 0.5 \
                else "schedule"
            out.write(json.dumps(as_request(case, op), separators=(",", ":")) + "\n")
        for i in range(12):
            listed = [{"date": d, "amount": json.loads(a)} for d, a in flows(rng, [2, 3, 12, 120][i % 4])]
            request = {"op": "apr", "flows": listed}
            if i % 3 == 1:
                request["unit_period"] = rng.choice(["month", "half-month", "week", "two-weeks", "day"])
            out.write(json.dumps(request, separators=(",", ":")) + "\n")
        for line in BAD_REQUESTS:
            out.write(line + "\n")
    for i in range(40):
        with open(os.path.join(folder, "flows", f"{i:03d}.csv"), "w", newline="") as out:
            out.write(flow_file(rng, i))


if __name__ == "__main__":
    main()
