"""Axis limits of the property history, through Python's decimal module.

Input, one per line: "<value> <digits> up|down", the value written out exactly in decimal.
Output, one per line: the label. The integer digits k of |value| (0 below 1) leave digits - k
decimals (at least 0); half a unit of that last kept place is added (up) or taken away (down),
then the result is cut toward zero to the place (ROUND_DOWN), which may lie left of the units;
trailing zeros of the fraction go. A value that the downward step takes below zero gives 0.
"""
import sys
from decimal import Decimal, ROUND_DOWN, getcontext

getcontext().prec = 400

for line in open(sys.argv[1]):
    if not line.strip():
        continue
    text, digits, mode = line.split()
    digits = int(digits)
    value = Decimal(text)
    negative = value < 0
    a = abs(value)
    whole = len(str(int(a))) if a >= 1 else 0
    last = -(digits - whole) if digits >= whole else whole - digits
    place = Decimal(1).scaleb(last)
    shifted = a + place / 2 if mode == "up" else a - place / 2
    if shifted < 0:
        print("0")
        continue
    cut = shifted.quantize(place, rounding=ROUND_DOWN) if last <= 0 else (shifted / place).to_integral_value(ROUND_DOWN) * place
    label = format(cut, "f")
    if "." in label:
        label = label.rstrip("0").rstrip(".")
    print(("-" if negative else "") + label)
