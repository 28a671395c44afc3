#!/usr/bin/env bash
# Builds the benchmarks in a release tree, runs them all with repetitions and
# writes the table of docs/performance.md (median, spread, ratio to the floor).
#   bench.sh [REPETITIONS]   (5 by default)
# With --smoke, runs every benchmark of a build tree made with -DATPL_BENCH=ON
# once, briefly, so that CI notices when one no longer runs; it fails when any
# benchmark reports an error, asserts no time and writes nothing.
#   bench.sh --smoke BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --smoke ]; then
  dir=${2:?bench.sh --smoke BUILD_DIR}
  if [ ! -x "$dir/bench/atpl_bench" ]; then
    echo "bench.sh: $dir/bench/atpl_bench is missing (configure $dir with -DATPL_BENCH=ON)" >&2
    exit 1
  fi
  json=$(mktemp)
  trap 'rm -f "$json"' EXIT
  QT_QPA_PLATFORM=offscreen timeout --signal=ABRT 600 "$dir/bench/atpl_bench" \
    --benchmark_repetitions=1 --benchmark_min_time=0.01 \
    --benchmark_out="$json" --benchmark_out_format=json \
    2> >(grep -v -e "does not support raise" -e XDG_RUNTIME_DIR >&2)
  python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
failed = [f"{b['name']}: {b.get('error_message', '')}" for b in runs if b.get("error_occurred")]
if not runs or failed:
    sys.exit("benchmarks that did not run: " + ("; ".join(failed) or "all"))
print(f"bench smoke: {len(runs)} benchmarks ran")
PY
  exit 0
fi

repetitions=${1:-5}
dir=build-bench

scripts/build.sh "$dir" -DATPL_BUILD_TESTS=OFF -DATPL_BENCH=ON >/dev/null
json="$dir/bench.json"
QT_QPA_PLATFORM=offscreen "$dir/bench/atpl_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_out="$json" --benchmark_out_format=json 2> >(grep -v "does not support raise" >&2)

python3 - "$json" docs/performance.md <<'PY'
import json, statistics, sys, datetime

runs = {}
context = None
with open(sys.argv[1]) as f:
    data = json.load(f)
context = data["context"]
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"].split("/")[0]
    runs.setdefault(name, []).append(b)

def median(name, key):
    return statistics.median(r[key] for r in runs[name])

def spread(name, key):
    values = [r[key] for r in runs[name]]
    m = statistics.median(values)
    return (max(values) - min(values)) / m * 100 if m else 0

rows = [
    ("Test preparation (`PrepareTest`)", "BM_PrepareTest", "BM_PrepareTestFloor", 1.3,
     "reading the same 3,003 files with open/read/close"),
    ("Preparation + question content", "BM_PrepareAndLoad", "BM_PrepareAndLoadFloor", 1.3,
     "the same files plus the 6 of every question of the same drawn tests"),
    ("Question content alone (`LoadQuestionContent`)", "BM_LoadQuestionContent",
     "BM_LoadQuestionContentFloor", 1.3, "the 606 files of a 101-question test"),
    ("Start-up to the selection window", "BM_Startup", "BM_StartupFloor", 1.2,
     "a Qt window program built the same way showing the same texts in the same fonts"),
    ("Showing a 2000 x 1500 figure", "BM_ShowFigure", "BM_ShowFigureFloor", 1.2,
     "decoding the same JPEG alone"),
    ("Keeping a 101-question attempt in a history of 1,000", "BM_KeepAttempt",
     "BM_KeepAttemptFloor", 4.0, "the same rows as text appended to a file with one fsync"),
]
out = []
out.append("# Performance\n")
out.append("Measured by `scripts/bench.sh` on the largest data tree the formats allow "
           "(2001 index rows, 1500 questions in three banks, 101-question tests), "
           f"{len(runs['BM_PrepareTest'])} repetitions, files in the page cache. "
           f"Machine: {context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz; "
           f"{context.get('date', '')}.\n")
out.append("Times and memory are medians; spread is (max - min) / median over the repetitions "
           "(for memory, over every single run). "
           "CPU time is the time the program itself spent; the wall time also counts waiting "
           "for a machine shared with other work.\n")
out.append("| What | Median (wall) | Spread | Floor (wall) | Ratio (wall) | Ratio (CPU) | Goal | Floor is |")
out.append("|---|---|---|---|---|---|---|---|")
for title, prog, floor, goal, what in rows:
    if prog not in runs or floor not in runs:
        continue
    pw, fw = median(prog, "real_time"), median(floor, "real_time")
    pc, fc = median(prog, "cpu_time"), median(floor, "cpu_time")
    unit = runs[prog][0]["time_unit"]
    cpu_ratio = f"{pc / fc:.2f}x" if prog not in ("BM_Startup",) else "-"
    out.append(f"| {title} | {pw:.2f} {unit} | {spread(prog, 'real_time'):.0f} % | "
               f"{fw:.2f} {unit} | {pw / fw:.2f}x | {cpu_ratio} | {goal}x | {what} |")
out.append("")
if "BM_DrawProgress" in runs:
    unit = runs["BM_DrawProgress"][0]["time_unit"]
    out.append("| Against a budget | Median (wall) | Median (CPU) | Spread | Budget |")
    out.append("|---|---|---|---|---|")
    out.append(f"| Drawing the progress view from 1,000 kept attempts (read, figures, both "
               f"charts painted) | {median('BM_DrawProgress', 'real_time'):.2f} {unit} | "
               f"{median('BM_DrawProgress', 'cpu_time'):.2f} {unit} | "
               f"{spread('BM_DrawProgress', 'real_time'):.0f} % | 100 ms |")
    out.append("")
def measured(name):
    return [r for r in runs.get(name, []) if not r.get("label", "").startswith("skipped")]

intake, report = measured("BM_ResultsServerIntake"), measured("BM_ResultsServerReport")
if intake or report:
    out.append("| The results server (a throw-away PostgreSQL 15 on loopback) | Median | Spread |")
    out.append("|---|---|---|")
    if intake:
        rates = [r["attempts_per_s"] for r in intake]
        m = statistics.median(rates)
        out.append(f"| Attempts taken per second from 200 candidates sending at once (attempts of 50 "
                   f"questions, one connection each) | {m:.0f} /s | "
                   f"{(max(rates) - min(rates)) / m * 100 if m else 0:.0f} % |")
    if report:
        unit = report[0]["time_unit"]
        out.append(f"| The report from the server, 200 candidates x 100 attempts of 50 questions "
                   f"(read, statistics, page) | {median('BM_ResultsServerReport', 'real_time'):.0f} "
                   f"{unit} | {spread('BM_ResultsServerReport', 'real_time'):.0f} % |")
    out.append("")
def memory(name, counter="peak_rss_kb"):
    """Median over the repetitions of each one's median, and the spread of
    every single run around it, in MiB."""
    values = [r for r in runs.get(name, []) if counter in r]
    if not values:
        return None
    m = statistics.median(r[counter] for r in values)
    low = min(r.get(counter + "_min", r[counter]) for r in values)
    high = max(r.get(counter + "_max", r[counter]) for r in values)
    return m / 1024, (high - low) / m * 100 if m else 0

memory_rows = [
    ("The program, selection window shown (no history)", "BM_Startup", "BM_StartupFloor", 1.2,
     "the floor window: the same texts in the same fonts"),
    ("A whole session on the largest tree (pick, 101-question exam with every figure shown, "
     "results, review with figures, printout, new test)", "BM_FullSession",
     "BM_FullSessionFloor", 1.5,
     "the floor window and a window showing the same 2000 x 1500 figure at its natural size"),
]
if any(memory(prog) and memory(floor) for _, prog, floor, _, _ in memory_rows):
    out.append("| Peak resident memory | Median | Spread | Floor | Ratio | Goal | Floor is |")
    out.append("|---|---|---|---|---|---|---|")
    for title, prog, floor, goal, what in memory_rows:
        if not memory(prog) or not memory(floor):
            continue
        (pm, ps), (fm, fs) = memory(prog), memory(floor)
        out.append(f"| {title} | {pm:.1f} MiB | {ps:.1f} % | {fm:.1f} MiB ({fs:.1f} %) | "
                   f"{pm / fm:.2f}x | {goal}x | {what} |")
    out.append("")
    shown, closed = memory("BM_FullSession", "shown_rss_kb"), memory("BM_FullSession", "closed_rss_kb")
    if shown and closed:
        out.append(f"At the end of the session the program holds {shown[0]:.1f} MiB with the last "
                   f"figure shown and {closed[0]:.1f} MiB once the figure window is closed "
                   "(resident memory, medians).\n")
with open(sys.argv[2]) as f:
    notes = f.read().split("<!-- notes -->", 1)
with open(sys.argv[2], "w") as f:
    f.write("\n".join(out))
    f.write("\n<!-- notes -->")
    f.write(notes[1] if len(notes) > 1 else "\n")
PY
echo "wrote docs/performance.md"
