#!/usr/bin/env bash
# Mutation testing: makes N sampled mutants of src/ (a relational operator swapped, an integer
# or character constant moved by one, a statement line deleted), builds each with the ci
# preset's settings and runs the unit, end-to-end and hardening tests on it. A mutant that a
# test fails on is killed; one that every test passes survives. Prints the score and every
# survivor as "file:line: old -> new". Not part of CI: it takes minutes.
#
#   usage: scripts/mutants.sh [N] [--seed S] [-j JOBS] [--timeout SECONDS]
#     N          how many mutants (default 60); the same N and seed give the same mutants
#     --seed     sampling seed (default 1)
#     -j         mutants built and tested at once, each with one compile job (default nproc/2)
#     --timeout  limit on one mutant's test run; a mutant past it counts as killed (default 120)
#
# Each of the JOBS workers has a private copy of the tree in build/mutants/slot-K (kept between
# runs, so later runs build incrementally); the repository itself is never changed. Tests that
# fail on the unmutated tree are left out of every run, and named. Build and test output of each
# mutant is kept in build/mutants/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev python3

# The program reads nothing from standard input; its children get /dev/null.
exec python3 - "$@" <<'PYTHON'
import argparse, json, os, queue, random, re, resource, shutil, signal, subprocess, sys, threading, time

parser = argparse.ArgumentParser(prog="scripts/mutants.sh")
parser.add_argument("count", nargs="?", type=int, default=60)
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("-j", "--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
parser.add_argument("--timeout", type=float, default=120)
args = parser.parse_args()

ROOT = os.getcwd()
WORK = os.path.join(ROOT, "build", "mutants")
LOGS = os.path.join(WORK, "logs")
# What the unit, end-to-end and hardening tests and the replays of the fuzz seeds need; the
# browser test is left out.
TARGETS = ["javapage", "unit_tests", "e2e_tests", "hardening_tests", "keyword_file_replay",
           "conversion_replay", "vector_replay"]
SKIPPED_TESTS = ["browser"]
BUILD_TIMEOUT = 1800
# A mutant can make the program or a test write without end; a file past this size ends the
# writer (SIGXFSZ), which counts as a failed test, before it fills the disk.
FILE_SIZE_LIMIT = 4 << 30


def limit_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))


def say(text):
    print(text, file=sys.stderr, flush=True)


def run(cmd, cwd, log, timeout, env=None, limited=False):
    """Runs cmd in a process group of its own; returns its exit code, or None on timeout."""
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, env=env, start_new_session=True,
                                preexec_fn=limit_file_size if limited else None)
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return None


# ---- the tree's files, copied into each worker's slot ----

def tree_files():
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=ROOT, check=True, capture_output=True).stdout.decode()
    return sorted({p for p in listed.split("\0") if p and os.path.isfile(os.path.join(ROOT, p))})


def sync_slot(slot, files):
    """Makes the slot's sources equal to the tree's, touching only files that differ."""
    for path in files:
        source = os.path.join(ROOT, path)
        target = os.path.join(slot, path)
        with open(source, "rb") as f:
            data = f.read()
        try:
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        shutil.copymode(source, target)


# ---- mutants ----

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
  | (?P<float>\d[\d']*\.\d*(?:[eE][-+]?\d+)?[fFlL]?)
  | (?P<number>(?:0[xX][0-9a-fA-F']+|\d[\d']*)(?P<suffix>[uUlLzZ]*)(?![.\w]))
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<op><=>|<<=|>>=|<<|>>|->\*|->|<=|>=|==|!=|[<>])
  | (?P<other>\S)
""", re.S | re.X)

RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
STATEMENT_KEYWORDS = {"return", "delete", "throw", "goto", "else", "co_return", "co_yield"}
NOT_STATEMENTS = {"using", "namespace", "typedef", "static_assert", "struct", "class", "enum",
                  "union", "template", "friend", "extern", "case", "default", "public",
                  "private", "protected"}
DECLARATION = re.compile(
    r"^(?:(?:const|constexpr|static|inline|thread_local|mutable|volatile|unsigned|signed|long|"
    r"short|explicit|virtual)\s+)*[A-Za-z_][\w:]*(?:<[^;=()]*>)?(?:\s*[*&]+\s*|\s+)"
    r"(?:const\s+)?[*&]*[A-Za-z_]\w*\s*(?:[=;{\[(]|$)")


def number_variants(text, suffix):
    digits = text[:len(text) - len(suffix)] if suffix else text
    plain = digits.replace("'", "")
    value = int(plain, 16) if plain[:2].lower() == "0x" else int(plain, 10)
    out = []
    for new in [value + 1] + ([value - 1] if value > 0 else []):
        if plain[:2].lower() == "0x":
            upper = any(c in "ABCDEF" for c in plain[2:])
            spelled = plain[:2] + format(new, "0%d%s" % (len(plain) - 2, "X" if upper else "x"))
        else:
            spelled = str(new)
        out.append(spelled + suffix)
    return out


def char_variants(text):
    body = text[1:-1]
    if len(body) != 1 or not (32 <= ord(body) < 127):
        return []
    return ["'%s'" % chr(c) for c in (ord(body) - 1, ord(body) + 1)
            if 32 <= c < 127 and chr(c) not in "\\'"]


def mutants_of(path, text):
    """Every mutant of one file: (path, line, start, end, replacement), offsets into text."""
    found = []
    lines = text.split("\n")
    line_starts = [0]
    for line in lines[:-1]:
        line_starts.append(line_starts[-1] + len(line) + 1)
    directive = {i for i, line in enumerate(lines) if line.lstrip().startswith("#")}
    code_lines = {}  # line index -> list of (kind, text) of its code tokens
    previous = None
    line_index = 0
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind in ("delim", "suffix"):
            kind = "raw" if match.group("raw") else "number"
        start, end = match.span()
        while line_index + 1 < len(line_starts) and line_starts[line_index + 1] <= start:
            line_index += 1
        if kind == "comment":
            continue
        code_lines.setdefault(line_index, []).append((kind, match.group()))
        token_previous, previous = previous, match.group()
        if line_index in directive:
            continue
        if kind == "op" and match.group() in RELATIONAL:
            op = match.group()
            if token_previous == "operator":
                continue
            if op in "<>" and not (text[start - 1:start].isspace() and text[end:end + 1].isspace()):
                continue  # a template's brackets, not a comparison
            found.append((path, line_index + 1, start, end, RELATIONAL[op]))
        elif kind == "number":
            for new in number_variants(match.group(), match.group("suffix")):
                found.append((path, line_index + 1, start, end, new))
        elif kind == "char":
            for new in char_variants(match.group()):
                found.append((path, line_index + 1, start, end, new))
    # Deleting a line: only a whole statement that stands on one line.
    ends_statement = True
    for i, line in enumerate(lines):
        tokens = code_lines.get(i)
        if not tokens:
            continue
        stripped = line.strip()
        starts_statement = ends_statement
        last = tokens[-1][1]
        ends_statement = last in (";", "{", "}", ":", ")") or tokens[-1][0] == "ident" and last in ("else", "do")
        if i in directive or not starts_statement or last != ";":
            continue
        texts = [t for _, t in tokens]
        if "{" in texts or "}" in texts or texts.count("(") != texts.count(")"):
            continue
        first = texts[0]
        if first in NOT_STATEMENTS:
            continue
        if first not in STATEMENT_KEYWORDS and DECLARATION.match(stripped):
            continue
        found.append((path, i + 1, line_starts[i], line_starts[i] + len(line), ""))
    return found


def describe(text, mutant):
    path, line, start, end, new = mutant
    lines = text.split("\n")
    old_line = lines[line - 1].strip()
    if new == "":
        return "%s:%d: %s -> (line deleted)" % (path, line, old_line)
    mutated = text[:start] + new + text[end:]
    return "%s:%d: %s -> %s" % (path, line, old_line, mutated.split("\n")[line - 1].strip())


# ---- the workers ----

def slot_dir(k):
    return os.path.join(WORK, "slot-%d" % k)


def configure_and_build(k, log):
    slot = slot_dir(k)
    if run(["cmake", "--preset", "ci", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], slot, log, 600) != 0:
        return False
    return run(["cmake", "--build", "build/ci", "-j1", "--target"] + TARGETS, slot, log,
               BUILD_TIMEOUT) == 0


def main():
    os.makedirs(LOGS, exist_ok=True)
    for name in os.listdir(LOGS):
        os.remove(os.path.join(LOGS, name))
    files = tree_files()
    jobs = max(1, args.jobs)
    say("mutants.sh: preparing %d private trees under build/mutants" % jobs)
    for k in range(jobs):
        sync_slot(slot_dir(k), files)
    threads, ok = [], [True] * jobs

    def prepare(k):
        ok[k] = configure_and_build(k, os.path.join(LOGS, "slot-%d-build.log" % k))

    for k in range(jobs):
        threads.append(threading.Thread(target=prepare, args=(k,)))
        threads[-1].start()
    for t in threads:
        t.join()
    if not all(ok):
        say("mutants.sh: the unmutated tree does not build; see build/mutants/logs/slot-*-build.log")
        return 1

    # Only files that this build compiles: a mutant of a file it never sees would survive.
    build0 = os.path.join(slot_dir(0), "build", "ci")
    with open(os.path.join(build0, "compile_commands.json")) as f:
        compiled = {os.path.relpath(os.path.realpath(e["file"]), os.path.realpath(slot_dir(0)))
                    for e in json.load(f)}
    sources = [p for p in files if p.startswith("src/") and
               (p.endswith(".h") or (p.endswith(".cpp") and p in compiled))]
    texts = {}
    candidates = []
    for path in sources:
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            texts[path] = f.read()
        candidates += mutants_of(path, texts[path])
    chosen = random.Random(args.seed).sample(candidates, min(args.count, len(candidates)))
    say("mutants.sh: %d possible mutants in %d files, %d sampled with seed %d"
        % (len(candidates), len(sources), len(chosen), args.seed))

    # Baseline: tests that fail on the unmutated tree are left out, the finest way CTest and
    # GoogleTest allow: a CTest test that is one GoogleTest case by its CTest name, a failing
    # case inside a larger test binary by a GoogleTest filter.
    log = os.path.join(LOGS, "baseline.log")
    listing = subprocess.run(["ctest", "--test-dir", build0, "--show-only=json-v1"],
                             capture_output=True, check=True, text=True).stdout
    tests = {t["name"]: t for t in json.loads(listing)["tests"]}
    skip = re.compile("^(%s)( |$)" % "|".join(re.escape(n) for n in SKIPPED_TESTS))
    # CTest leaves the list of an earlier run's failures when every test passes: the last
    # mutant of a run before would be read as failures of the unmutated tree.
    failed_log = os.path.join(build0, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(failed_log):
        os.remove(failed_log)
    started = time.time()
    run(["ctest", "--test-dir", build0, "-E", skip.pattern], build0, log, None)
    baseline_seconds = time.time() - started
    failed = []
    if os.path.exists(failed_log):
        with open(failed_log) as f:
            failed = [line.split(":", 1)[1].rstrip("\n") for line in f if ":" in line]
    excluded_tests, excluded_cases = list(SKIPPED_TESTS), []
    for name in failed:
        test = tests.get(name)
        command = test["command"] if test else []
        if not command or any(a.startswith("--gtest_filter=") for a in command):
            excluded_tests.append(name.split("  # ")[0])
            continue
        report = os.path.join(WORK, "baseline-cases.json")
        if os.path.exists(report):
            os.remove(report)
        cwd = next((p["value"] for p in test.get("properties", [])
                    if p["name"] == "WORKING_DIRECTORY"), build0)
        env = dict(os.environ, GTEST_OUTPUT="json:" + report)
        run(command, cwd, log, None, env)
        cases = []
        if os.path.exists(report):
            with open(report) as f:
                for suite in json.load(f).get("testsuites", []):
                    for case in suite.get("testsuite", []):
                        if case.get("failures"):
                            cases.append("%s.%s" % (suite["name"], case["name"]))
        if cases:
            excluded_cases += cases
        else:
            excluded_tests.append(name)
    exclude = "^(%s)( |$)" % "|".join(re.escape(n) for n in excluded_tests)
    test_env = dict(os.environ)
    if excluded_cases:
        test_env["GTEST_FILTER"] = "-" + ":".join(excluded_cases)
    test_cmd = ["ctest", "--test-dir", "build/ci", "-E", exclude, "--stop-on-failure"]
    print("Left out (they fail on the unmutated tree, or are not run here):")
    for name in excluded_tests:
        print("  test  " + name)
    for name in excluded_cases:
        print("  case  " + name)
    if run(test_cmd, slot_dir(0), log, None, test_env) != 0:
        say("mutants.sh: the rest of the suite still fails on the unmutated tree; see " + log)
        return 1
    say("mutants.sh: the suite without those takes %.0f s on the unmutated tree" % baseline_seconds)

    work = queue.Queue()
    for index, mutant in enumerate(chosen):
        work.put((index, mutant))
    results = [None] * len(chosen)
    lock = threading.Lock()
    done = [0]

    def worker(k):
        slot = slot_dir(k)
        while True:
            try:
                index, mutant = work.get_nowait()
            except queue.Empty:
                return
            path, line, start, end, new = mutant
            text = texts[path]
            target = os.path.join(slot, path)
            log = os.path.join(LOGS, "mutant-%03d.log" % (index + 1))
            # Temporary files of the tests (those that honour TMPDIR) stay in the slot, and
            # what a killed test leaves behind goes with the next mutant.
            tmp = os.path.join(slot, "tmp")
            shutil.rmtree(tmp, ignore_errors=True)
            os.makedirs(tmp)
            env = dict(test_env, TMPDIR=tmp)
            try:
                with open(log, "w") as f:
                    f.write(describe(text, mutant) + "\n")
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text[:start] + new + text[end:])
                code = run(["cmake", "--build", "build/ci", "-j1", "--target"] + TARGETS, slot, log,
                           BUILD_TIMEOUT)
                if code != 0:
                    outcome = "not viable"
                else:
                    code = run(test_cmd, slot, log, args.timeout, env, limited=True)
                    outcome = "survived" if code == 0 else ("killed (timeout)" if code is None
                                                            else "killed")
            except OSError as error:
                outcome = "error"
                say("mutants.sh: mutant %d: %s" % (index + 1, error))
            finally:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
                shutil.rmtree(tmp, ignore_errors=True)
            results[index] = outcome
            with lock:
                done[0] += 1
                say("[%d/%d] %-16s %s" % (done[0], len(chosen), outcome, describe(text, mutant)))

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    killed = sum(1 for r in results if r.startswith("killed"))
    not_viable = results.count("not viable")
    errors = results.count("error")
    viable = len(results) - not_viable - errors
    survivors = [describe(texts[m[0]], m) for m, r in zip(chosen, results) if r == "survived"]
    print("Mutants: %d made, %d not viable (do not build), %d viable%s"
          % (len(results), not_viable, viable, ", %d not run (errors above)" % errors if errors else ""))
    print("Score: %d/%d killed%s" % (killed, viable,
                                     " (%.0f%%)" % (100.0 * killed / viable) if viable else ""))
    print("Survivors (%d):" % len(survivors))
    for line in survivors:
        print("  " + line)
    return 0


sys.exit(main())
PYTHON
