#!/usr/bin/python3
"""Reads the comparison and schedule windows as a screen reader does: over AT-SPI, from
another process, through the accessibility bus. Prints every fault found and exits 1 when
there is one.

usage: read_windows.py APP-NAME"""

import re
import sys
import time

import pyatspi

faults = []


def fault(message):
    faults.append(message)
    print("FAULT:", message)


def walk(node, depth=0):
    """Every object under node, itself first."""
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_app(name, seconds=30):
    desktop = pyatspi.Registry.getDesktop(0)
    end = time.time() + seconds
    while time.time() < end:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount >= 2:
                return app
        time.sleep(0.5)
    return None


def frame(app, title_part):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and title_part in window.name:
            return window
    return None


def states(node):
    return node.getState()


def extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return f"{box.x},{box.y} {box.width}x{box.height}"
    except NotImplementedError:
        return "?"


def check_tab_stops(window, label):
    """Every control Tab stops at (focusable and shown) has a name. A table's cells are
    reached by the arrow keys inside the table, which is the Tab stop."""
    for node in walk(window):
        st = states(node)
        if node.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_COLUMN_HEADER,
                              pyatspi.ROLE_ROW_HEADER):
            continue
        if st.contains(pyatspi.STATE_FOCUSABLE) and st.contains(pyatspi.STATE_SHOWING):
            if not node.name.strip():
                parent = node.parent
                fault(f"{label}: unnamed Tab stop, a {node.getRoleName()} in "
                      f"{parent.getRoleName() if parent else ''} {parent.name if parent else ''!r}"
                      f" with {node.childCount} children at {extents(node)}")


def check_combo_names(window, label, shown_captions):
    """A combo box is read by its caption, never by the entry chosen in it; the combo
    boxes shown are named by shown_captions, each of them at least once."""
    named = set()
    for node in walk(window):
        if node.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        entries = {item.name for item in walk(node)
                   if item is not node and item.getRole() != pyatspi.ROLE_COMBO_BOX} - {""}
        if not node.name.strip() or node.name in entries:
            fault(f"{label}: combo box named {node.name!r}, not by its caption "
                  f"(its entries: {sorted(entries)})")
        if states(node).contains(pyatspi.STATE_SHOWING):
            named.add(node.name)
            print(f"{label}: combo box reads {node.name!r}")
    for caption in shown_captions - named:
        fault(f"{label}: no combo box shown named {caption!r}; shown: {sorted(named)}")


def check_compare(window):
    tables = [n for n in walk(window)
              if n.getRole() == pyatspi.ROLE_TABLE and n.name == "Comparison of offers"]
    if not tables:
        fault("compare: no table named 'Comparison of offers'")
        return
    table = tables[0].queryTable()
    rows = ["Regular payment", "Number of payments", "Payoff date", "Total interest",
            "Total paid", "Fees", "Total cost of credit", "APR (EU)", "APR (US)"]
    if table.nRows != len(rows):
        fault(f"compare: {table.nRows} rows, not {len(rows)}")
    offers = [table.getColumnHeader(c).name if table.getColumnHeader(c) else ""
              for c in range(table.nColumns)]
    print("columns:", offers)
    for r, row in enumerate(rows[: table.nRows]):
        for c in range(table.nColumns):
            cell = table.getAccessibleAt(r, c)
            name = cell.name if cell else ""
            # Read with its row and its column, then the figure: "APR (EU), Bank A: 6.70 %".
            expected = f"{row}, {offers[c]}: "
            if not name.startswith(expected) or len(name) == len(expected):
                fault(f"compare: cell {r},{c} reads {name!r}, not {expected!r} and a figure")
    apr = table.getAccessibleAt(rows.index("APR (EU)"), 0).name
    if not re.fullmatch(r"APR \(EU\), Bank A: \d+\.\d\d %(, best)?", apr):
        fault(f"compare: APR (EU) of Bank A reads {apr!r}")
    payoff = table.getAccessibleAt(rows.index("Payoff date"), 0).name
    if not re.fullmatch(r"Payoff date, Bank A: \d{4}-\d\d-\d\d(, best)?", payoff):
        fault(f"compare: the payoff date reads {payoff!r}")

    names = {n.name for n in walk(window)}
    for caption in ["Balance today", "Break-even"]:
        if caption not in names:
            fault(f"compare: nothing named {caption!r}")
    check_combo_names(window, "compare", {"Frequency", "Refinance with"})
    notes = [n.name for n in walk(window) if "more terms from bank-b.pelmora" in n.name]
    if not notes:
        fault("compare: no 'more terms from bank-b.pelmora'")
    check_tab_stops(window, "compare")


def check_schedule(window):
    labels = [n.name for n in walk(window) if n.getRole() == pyatspi.ROLE_LABEL]
    totals = {
        "Payments made": r"\d+",
        "Total paid": r"[\d,]+\.\d\d",
        "Total interest": r"[\d,]+\.\d\d",
        "Payoff date": r"\d{4}-\d\d-\d\d",
        "Last payment": r"[\d,]+\.\d\d",
        "Last regular payment": r"[\d,]+\.\d\d",
        "Total extra": r"[\d,]+\.\d\d",
        "Interest saved": r"[\d,]+\.\d\d",
        "Payments saved": r"\d+",
        "Fees paid": r"[\d,]+\.\d\d",
        "Amount received": r"[\d,]+\.\d\d",
        "Total amount payable": r"[\d,]+\.\d\d",
        "Total cost of credit": r"[\d,]+\.\d\d",
        "APR (EU)": r"\d+\.\d %",
        "APR (US)": r"\d+\.\d\d\d %",
        "Amount financed": r"[\d,]+\.\d\d",
        "Finance charge": r"[\d,]+\.\d\d",
    }
    check_combo_names(window, "schedule", {"Frequency", "Payments at"})
    check_tab_stops(window, "schedule")
    for caption, value in totals.items():
        said = [name for name in labels
                if re.fullmatch(re.escape(caption) + " " + value, name)]
        if not said:
            fault(f"schedule: no total read as '{caption} <value>'")
        else:
            print("reads:", said[0])


def main():
    app = find_app(sys.argv[1])
    if app is None:
        fault(f"no application {sys.argv[1]!r} on the accessibility bus")
        return 1
    compare = frame(app, "Compare Offers")
    schedule = frame(app, "Amortization Schedule")
    if compare is None or schedule is None:
        fault(f"windows found: {[app.getChildAtIndex(i).name for i in range(app.childCount)]}")
        return 1
    check_compare(compare)
    check_schedule(schedule)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
