#!/usr/bin/env python3
"""Reruns the conformance corpus on the tests listed in corpus_passing.txt and
fails only when one of them no longer reaches its recorded level.

Each list line is "LEVEL NAME": LEVEL is "strict" (score.py's pass) or
"close" (the picture is close to the eye). Exit 77 (skip) without the corpus.
To refresh the list after an improvement: --update writes every test that
passes now, at its best level.
"""
import argparse
import csv
import os
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--corpus', required=True)
    ap.add_argument('--tool', required=True)
    ap.add_argument('--list', required=True)
    ap.add_argument('--jobs', default='2')
    ap.add_argument('--update', action='store_true')
    args = ap.parse_args()
    score = os.path.join(args.corpus, 'score.py')
    if not os.path.exists(score):
        print('corpus not found at %s: skipped' % args.corpus)
        return 77
    sets = [os.path.join(args.corpus, s) for s in ('avm1', 'render')]
    wanted = {}
    if not args.update:
        with open(args.list) as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith('#'):
                    level, name = line.split(None, 1)
                    wanted[name] = level
    dirs = []
    for s in sets:
        for name in sorted(os.listdir(s)):
            if args.update or name in wanted:
                d = os.path.join(s, name)
                if os.path.exists(os.path.join(d, 'test.toml')):
                    dirs.append(d)
    if not dirs:
        print('no listed test found in the corpus: skipped')
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        results = os.path.join(tmp, 'results.tsv')
        subprocess.run([sys.executable, score, '--tool', args.tool, '--jobs', args.jobs,
                        '--results', results] + dirs, check=False, stdout=subprocess.DEVNULL)
        got = {}
        with open(results) as f:
            for row in csv.DictReader(f, delimiter='\t'):
                level = 'strict' if row['status'] == 'pass' else ('close' if row['close'] == '1' else 'fail')
                got[row['name']] = (level, row['reasons'])
    if args.update:
        with open(args.list, 'w') as f:
            f.write('# Corpus tests the engine passes (level name); kept by corpus_check.py --update.\n')
            for name in sorted(got):
                if got[name][0] != 'fail':
                    f.write('%s %s\n' % (got[name][0], name))
        print('wrote %s' % args.list)
        return 0
    regressions = []
    for name, level in sorted(wanted.items()):
        now, why = got.get(name, ('missing', 'not run'))
        ok = now == 'strict' or (level == 'close' and now == 'close')
        if not ok:
            regressions.append('%s: was %s, now %s (%s)' % (name, level, now, why[:160]))
    print('%d listed tests, %d regressed' % (len(wanted), len(regressions)))
    for r in regressions:
        print('  ' + r)
    return 1 if regressions else 0


if __name__ == '__main__':
    sys.exit(main())
