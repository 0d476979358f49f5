#!/usr/bin/env python3
"""Sets runs of the benchmark side by side: each section with its context
lines from every run, then one line per goal with the goal and, for each
run, its figure and whether it met the goal; last "bench: N of M goals met",
counted over every run.

    scripts/bench-table.py 'x64 (Wine 8)=build/bench-records.txt' \\
                           'x86 (Wine 10, WoW64)=build-x86/bench-records.txt'

Each file holds what `qrt48_bench.exe --records` printed (the records are
described in bench/BenchReport.h). A goal is matched by its place, the n-th
goal of the n-th section: each part of the benchmark reports the same goals
in the same order, measured or not, and the figures' names may hold what was
measured. A goal that a run did not reach (it broke, or it is an older build)
is "not run" there and counts as not met. Lines that are no record (Wine's
own messages) are shown first, under their run. Exits 1 when a run's records
end without their summary, 2 on a wrong call.
"""
import sys

GOAL_FIELDS = 4  # figure, measured, goal, status


class Run:
    def __init__(self, label, path):
        self.label = label
        self.title = None
        self.sections = []  # [title, [info lines], [goal fields]]
        self.messages = []
        self.summary = None
        self.problem = None
        try:
            with open(path, encoding="utf-8", errors="replace") as records:
                lines = records.read().splitlines()
        except OSError as error:
            self.problem = f"no records: {error.strerror} ({path})"
            return
        for line in lines:
            kind, _, rest = line.partition("\t")
            fields = rest.split("\t")
            if kind == "title" and rest:
                self.title = rest
            elif kind == "section" and rest:
                self.sections.append([rest, [], []])
            elif kind == "info" and self.sections:
                self.sections[-1][1].append(rest)
            elif kind == "goal" and self.sections and len(fields) == GOAL_FIELDS:
                self.sections[-1][2].append(fields)
            elif kind == "summary" and len(fields) == 2 and all(f.isdigit() for f in fields):
                self.summary = (int(fields[0]), int(fields[1]))
            elif line.strip():
                self.messages.append(line)
        if self.summary is None:
            self.problem = "its records end before their summary: the run broke"

    def goal(self, section, index):
        if section < len(self.sections) and index < len(self.sections[section][2]):
            return self.sections[section][2][index]
        return None


def status_text(status):
    return {"met": "met", "not met": "NOT MET", "not measured": "not measured"}.get(status, status)


def main(arguments):
    if not arguments or any("=" not in a for a in arguments):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    runs = [Run(*argument.split("=", 1)) for argument in arguments]
    tags = [run.label.split(" ")[0] for run in runs]
    tag_width = max(len(tag) for tag in tags)

    title = next((run.title for run in runs if run.title), "benchmark")
    print(f"{title}: {' and '.join(run.label for run in runs)}")
    for run, tag in zip(runs, tags):
        for message in run.messages:
            print(f"  {tag:<{tag_width}}  {message}")

    met = [0] * len(runs)
    goals = 0
    for section in range(max((len(run.sections) for run in runs), default=0)):
        print()
        print(next(run.sections[section][0] for run in runs if section < len(run.sections)))
        for run, tag in zip(runs, tags):
            if section < len(run.sections):
                for info in run.sections[section][1]:
                    print(f"  {tag:<{tag_width}}  {info}")
        count = max(len(run.sections[section][2]) for run in runs if section < len(run.sections))
        rows = []
        for index in range(count):
            found = [run.goal(section, index) for run in runs]
            first = next(goal for goal in found if goal)
            cells = []
            for number, goal in enumerate(found):
                if goal is None:
                    cells.append(("", "not run"))
                    continue
                met[number] += goal[3] == "met"
                # The goal's text is the first run's; a run judged otherwise says so.
                measured = goal[1] if goal[2] == first[2] else f"{goal[1]} (goal {goal[2]})"
                cells.append((measured, status_text(goal[3])))
            goals += len(runs)
            rows.append((first[0], first[2], cells))
        if not rows:
            continue
        figure_width = max(len(row[0]) for row in rows)
        goal_width = max(len(row[1]) for row in rows)
        measured_widths = [max(len(row[2][number][0]) for row in rows) for number in range(len(runs))]
        status_widths = [max(len(row[2][number][1]) for row in rows) for number in range(len(runs))]
        for figure, goal, cells in rows:
            line = f"  {figure:<{figure_width}}  goal {goal:<{goal_width}}"
            for number, (measured, status) in enumerate(cells):
                line += f"  {tags[number]} {measured:<{measured_widths[number]}} {status:<{status_widths[number]}}"
            print(line.rstrip())

    print()
    for run, count in zip(runs, met):
        state = f"; {run.problem}" if run.problem else ""
        print(f"{run.label}: {count} of {goals // len(runs)} goals met{state}")
    print(f"bench: {sum(met)} of {goals} goals met")
    return 1 if any(run.problem for run in runs) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
