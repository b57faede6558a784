#!/usr/bin/env python3
"""Writes the chart-of-accounts seed migration from the SYSCOHADA reference.

Run once when the reference changes; the output is committed:
    scripts/make_chart_seed.py ../shared/ohada/plan-comptable.md > store/migrations/0002_plan_comptable.sql

Kept: the 9 classes, every 2- and 3-digit account of classes 1 to 9 and the
common 4-digit accounts. Labels lose the reference's editorial notes (source
remarks in parentheses, "(à vérifier…)") and, for 4-digit accounts, the parent
number printed after them ("Fournisseurs (401)" -> "Fournisseurs").
"""
import re
import sys

ROW = re.compile(r"^\| \**(\d{1,4})\** \| \**(.+?)\**( \|.*)?\s*\|\s*$")
NOTE = re.compile(r"\s*\((?:à vérifier|ERPNext|printed|number missing)[^()]*(?:\([^()]*\)[^()]*)*\)")
PARENT = re.compile(r"\s*\((?:sous )?\d{3}[^()]*\)\s*$")


def clean(number, label):
    label = NOTE.sub("", label).strip()
    if len(number) == 4:
        label = PARENT.sub("", label).strip()
    return label


def main(path):
    accounts = {}
    section = None
    for line in open(path, encoding="utf-8"):
        if line.startswith("## "):
            section = line
            continue
        if section is None or not (section.startswith("## Classes") or section.startswith("## Classe ")
                                   or section.startswith("## Commonly used")):
            continue
        m = re.match(r"^\| \**(\d{1,4})\** \| (.+)$", line.rstrip("\n"))
        if not m:
            continue
        number = m.group(1)
        cells = [c.strip() for c in m.group(2).rstrip("|").split(" | ")]
        label = cells[0].strip("*").strip()
        if section.startswith("## Classes") and len(number) != 1:
            continue
        if number in accounts:
            continue
        accounts[number] = clean(number, label)
    out = sys.stdout
    out.write("-- Le plan comptable SYSCOHADA révisé: classes, comptes à 2 et 3 chiffres,\n")
    out.write("-- comptes usuels à 4 chiffres. Généré par scripts/make_chart_seed.py.\n")
    out.write("INSERT INTO comptes (numero, intitule, classe) VALUES\n")
    rows = []
    for number in sorted(accounts):
        label = accounts[number].replace("'", "''")
        rows.append(f"  ('{number}', '{label}', {number[0]})")
    out.write(",\n".join(rows))
    out.write(";\n")
    counts = {}
    for n in accounts:
        counts[len(n)] = counts.get(len(n), 0) + 1
    print(f"comptes: {counts}", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1])
