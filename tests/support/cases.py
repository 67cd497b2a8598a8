# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the cases of a test script written with unittest, one by one or all:

    script.py --list                        prints each case's name, one a line
    script.py [--OPTION VALUE]... [CASE]...  runs the named cases, else all

then tells how many passed, failed and were skipped, and ends with 0 only
when none failed and at least one passed. The script calls main() with the
names of the options it needs; its cases read them from `options`."""
import argparse
import sys
import unittest

options = argparse.Namespace()


def _flatten(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _flatten(test)
        else:
            yield test


def main(*option_names):
    module = sys.modules["__main__"]
    cases = list(_flatten(unittest.defaultTestLoader.loadTestsFromModule(module)))
    names = [case._testMethodName for case in cases]
    if len(set(names)) != len(names):
        raise SystemExit("two cases share a name: " + " ".join(sorted(names)))

    parser = argparse.ArgumentParser(description=(module.__doc__ or "").strip().split("\n\n")[0])
    parser.add_argument("--list", action="store_true", help="print the cases' names and stop")
    for name in option_names:
        parser.add_argument("--" + name, metavar=name.upper())
    parser.add_argument("case", nargs="*", help="a case to run (all of them by default)")
    arguments = parser.parse_args()
    if arguments.list:
        print("\n".join(names))
        return
    missing = ["--" + name for name in option_names if getattr(arguments, name) is None]
    if missing:
        parser.error("missing " + ", ".join(missing))
    unknown = [name for name in arguments.case if name not in names]
    if unknown:
        parser.error("no case named " + ", ".join(unknown))
    for name in option_names:
        setattr(options, name, getattr(arguments, name))

    chosen = [case for case in cases if not arguments.case or case._testMethodName in arguments.case]
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(unittest.TestSuite(chosen))
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    skipped = len(result.skipped)
    passed = result.testsRun - failed - skipped - len(result.expectedFailures)
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    sys.exit(0 if failed == 0 and passed > 0 else 1)
