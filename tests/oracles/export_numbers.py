#!/usr/bin/python3
"""Reference number formatting for the export writers, from Python's own
correctly rounded routines.

Reads one double per line (in float.hex() notation) from the file given as
the only argument and prints, per value, three tab-separated fields:
  repr(round(v, 4))  round to 4 places on the binary value, shortest text
  '%.4f' % v         fixed 4 decimals ('-0.0000' printed as '0.0000')
  str(round(v))      nearest integer, halves to even
"""
import sys


def main():
    with open(sys.argv[1], encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            v = float.fromhex(line)
            fixed = "%.4f" % v
            if fixed == "-0.0000":
                fixed = "0.0000"
            print("%s\t%s\t%d" % (repr(round(v, 4)), fixed, round(v)))


if __name__ == "__main__":
    main()
