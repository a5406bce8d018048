#!/usr/bin/env python3
"""Checks a chart page the way a browser shows it, against the report.

    page_check.py PAGE REPORT [--screenshot PNG]
    page_check.py PAGE --picture PNG [--size WIDTH,HEIGHT]

Headless Chromium loads PAGE. From the document it parsed (--dump-dom):

- the four charts are there, each with a title and a description that its
  aria-labelledby names, and at most MAX_MARKS bars and points;
- a chart whose entries REPORT (the ZOVDiet.csv of the same diary) lacks in
  the page's period shows its empty state, and one that has them does not;
- every calorie bar and point, and every row of the weekly table, gives the
  average of the report's days in its days: calories eaten and burned on the
  days with food entries, the days recorded, exercise minutes;
- the weight chart has its trend, its rate and what becomes of the goal
  when the period has readings;
- units are on the axes and in every mark's title, and the targets say
  whether they are limits or goals;
- no text of a chart overlaps one of its bars: a copy of the page with a
  script added measures their boxes in the browser (the page itself has no
  script);
- the browser's console stays silent.

With --screenshot the page is also drawn into PNG. With --picture it is only
drawn (scripts/screenshot-chart makes the README's picture so).

Exit status 0 when every check passed; one line per failed check on stderr.
"""
import argparse
import collections
import csv
import datetime
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

CHARTS = ("weight", "calories", "nutrients", "exercise")
MAX_MARKS = 500
UNITS = re.compile(r"\d (kcal|g|mg|kg|minutes)\b")

# Added to a copy of the page: the boxes of every chart's texts and bars,
# and each overlap, written into the document for --dump-dom to show.
MEASURE = """<script>
window.addEventListener('load', function () {
  var found = [];
  document.querySelectorAll('figure svg').forEach(function (svg) {
    var bars = Array.prototype.map.call(svg.querySelectorAll('.bar'), function (b) {
      return b.getBoundingClientRect();
    });
    svg.querySelectorAll('text').forEach(function (t) {
      var r = t.getBoundingClientRect();
      if (!r.width) return;
      bars.forEach(function (b) {
        if (b.width && b.height && r.left < b.right - 0.5 && b.left < r.right - 0.5 &&
            r.top < b.bottom - 0.5 && b.top < r.bottom - 0.5)
          found.push(svg.parentNode.id + ': "' + t.textContent + '"');
      });
    });
  });
  var out = document.createElement('pre');
  out.id = 'zov-overlaps';
  out.textContent = JSON.stringify(found);
  document.body.appendChild(out);
});
</script>
"""


def chromium_command(user_data_dir, *args):
    command = [
        os.environ.get("CHROMIUM", "chromium"), "--headless", "--disable-gpu", "--disable-quic",
        "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + user_data_dir, "--enable-logging=stderr", "--v=0",
    ]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + list(args)


def run_chromium(*args):
    """The page's document as Chromium dumped it, and its console lines."""
    with tempfile.TemporaryDirectory(prefix="zov-chromium-") as profile:
        done = subprocess.run(chromium_command(profile, *args), capture_output=True, text=True,
                              timeout=300, stdin=subprocess.DEVNULL)
    console = [line for line in done.stderr.splitlines() if ":CONSOLE" in line]
    if done.returncode != 0:
        raise RuntimeError("chromium exited with status %d:\n%s" % (done.returncode, done.stderr[-2000:]))
    return done.stdout, console


class Document(html.parser.HTMLParser):
    """The figures of the page (marks, titles, texts) and the weekly table."""

    def __init__(self):
        super().__init__()
        self.figures = {}
        self.figure = None
        self.text_of = None
        self.texts = {}
        self.mark_title = None
        self.period = ""
        self.in_period = False
        self.rows = []
        self.cell = None
        self.in_weeks = False
        self.overlaps = None
        self.in_overlaps = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "p" and attrs.get("class") == "period":
            self.in_period = True
        if tag == "section" and attrs.get("id") == "weeks":
            self.in_weeks = True
        if self.in_weeks and tag == "tr":
            self.rows.append([])
        if self.in_weeks and tag == "td":
            self.cell = ""
        if tag == "pre" and attrs.get("id") == "zov-overlaps":
            self.in_overlaps = True
            self.overlaps = ""
        if tag == "figure" and attrs.get("id") in CHARTS:
            self.figure = {"marks": collections.Counter(), "titles": collections.defaultdict(list),
                           "labelledby": None, "role": None, "empty": 0, "text": ""}
            self.figures[attrs["id"]] = self.figure
        if self.figure is None:
            return
        classes = (attrs.get("class") or "").split()
        for name in ("bar", "point", "panel", "trend", "label"):
            if name in classes:
                self.figure["marks"][name] += 1
        if "bar" in classes or "point" in classes:
            self.mark_title = "bar" if "bar" in classes else "point"
        if "empty" in classes:
            self.figure["empty"] += 1
        if tag == "svg":
            self.figure["labelledby"] = attrs.get("aria-labelledby")
            self.figure["role"] = attrs.get("role")
        if tag in ("title", "desc"):
            self.text_of = attrs.get("id") or ("mark" if self.mark_title else None)
            if self.text_of:
                self.texts[self.text_of] = ""

    def handle_endtag(self, tag):
        if tag == "p":
            self.in_period = False
        if tag == "section":
            self.in_weeks = False
        if tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None
        if tag == "pre":
            self.in_overlaps = False
        if tag in ("title", "desc"):
            if self.text_of == "mark" and self.figure is not None:
                self.figure["titles"][self.mark_title].append(self.texts.pop("mark"))
                self.mark_title = None
            self.text_of = None
        if tag == "figure":
            self.figure = None

    def handle_data(self, data):
        if self.text_of:
            self.texts[self.text_of] += data
        if self.figure is not None:
            self.figure["text"] += data
        if self.in_period:
            self.period += data
        if self.cell is not None:
            self.cell += data
        if self.in_overlaps:
            self.overlaps += data


def day_of(text):
    return datetime.datetime.strptime(text, "%m/%d/%Y").date()


def read_report(path):
    """Per day: calories eaten, calories burned, exercise minutes; weight days."""
    eaten, burned, minutes, weighed = {}, collections.Counter(), collections.Counter(), set()
    with open(path, newline="", encoding="cp1252") as file:
        rows = list(csv.reader(file))
    section, day = None, None
    for row in rows:
        if not row:
            section = None
            continue
        if row[0] in ("Diet:", "Exercises:") and len(row) > 1:
            section, day = row[0], day_of(row[1])
            if section == "Diet:":
                eaten.setdefault(day, 0.0)
            continue
        if row[0] == "Weight:" and len(row) == 1:
            section = "Weight:"
            continue
        if row[0] in ("Time", "Date"):
            continue
        if section == "Diet:":
            eaten[day] += float(row[6])
        elif section == "Exercises:":
            hours, mins = row[3].split(":")
            minutes[day] += int(hours) * 60 + int(mins)
            burned[day] += int(row[4])
        elif section == "Weight:":
            weighed.add(day_of(row[0]))
    return eaten, burned, minutes, weighed


MARK_DAYS = re.compile(r"^(\d\d/\d\d/\d{4})(?: to (\d\d/\d\d/\d{4}))?: ")


def days_of(title):
    match = MARK_DAYS.match(title)
    if not match:
        return None
    first = day_of(match.group(1))
    return first, day_of(match.group(2)) if match.group(2) else first


def near(shown, value, decimals=0):
    return abs(float(shown) - value) <= 0.5 * 10 ** -decimals + 1e-6


def check_aggregates(document, report):
    failures = []
    eaten, burned, minutes, _ = report
    food = sorted(eaten)

    def food_days(first, last):
        return [d for d in food if first <= d <= last]

    for title in document.figures.get("calories", {}).get("titles", {}).get("bar", []):
        days = days_of(title)
        match = re.search(r": net (-?\d+) kcal \(eaten (\d+) kcal, burned (\d+) kcal\)", title)
        if not days or not match:
            failures.append("calories: a bar's title %r" % title)
            continue
        recorded = food_days(*days)
        if not recorded:
            failures.append("calories: a bar without diary days: %r" % title)
            continue
        mean_eaten = sum(eaten[d] for d in recorded) / len(recorded)
        mean_burned = sum(burned[d] for d in recorded) / len(recorded)
        if not (near(match.group(2), mean_eaten) and near(match.group(3), mean_burned) and
                near(match.group(1), mean_eaten - mean_burned)):
            failures.append("calories: %r, the report's days give eaten %.2f, burned %.2f" %
                            (title, mean_eaten, mean_burned))
        if days[0] != days[1] and "over %d day" % len(recorded) not in title:
            failures.append("calories: %r is not over the report's %d days" % (title, len(recorded)))

    for row in document.rows:
        if not row:
            continue
        first, last = (day_of(part) for part in row[0].split(" to ")) if " to " in row[0] else (day_of(row[0]),) * 2
        recorded = food_days(first, last)
        week_minutes = sum(m for d, m in minutes.items() if first <= d <= last)
        if int(row[1]) != len(recorded) or int(row[7]) != week_minutes:
            failures.append("weeks: %r, the report has %d days, %d minutes" % (row, len(recorded), week_minutes))
        elif recorded:
            mean_eaten = sum(eaten[d] for d in recorded) / len(recorded)
            mean_burned = sum(burned[d] for d in recorded) / len(recorded)
            if not (near(row[2], mean_eaten) and near(row[3], mean_burned)):
                failures.append("weeks: %r, the report gives %.2f eaten, %.2f burned" % (row, mean_eaten, mean_burned))
    return failures


def check(page, report_path, screenshot):
    failures = []
    url = "file://" + os.path.abspath(page)
    dom, console = run_chromium("--dump-dom", url)
    failures += ["console: " + line for line in console]
    document = Document()
    document.feed(dom)

    report = read_report(report_path)
    eaten, burned, minutes, weighed = report
    match = re.search(r"From (\d\d/\d\d/\d{4}) to (\d\d/\d\d/\d{4})", document.period)
    first, last = (day_of(match.group(1)), day_of(match.group(2))) if match else (None, None)

    def within(days):
        return bool(first) and any(first <= d <= last for d in days)

    has = {"weight": within(weighed), "calories": within(eaten), "nutrients": within(eaten),
           "exercise": within(minutes)}
    for chart in CHARTS:
        figure = document.figures.get(chart)
        if figure is None:
            failures.append("%s: no figure" % chart)
            continue
        marks = figure["marks"]["bar"] + figure["marks"]["point"]
        if marks > MAX_MARKS:
            failures.append("%s: %d marks, more than %d" % (chart, marks, MAX_MARKS))
        if has[chart] == (figure["empty"] != 0) or (has[chart] and marks == 0):
            failures.append("%s: %d marks and %d empty states for a period %s entries" %
                            (chart, marks, figure["empty"], "with" if has[chart] else "without"))
        if figure["role"] != "img":
            failures.append("%s: svg role %r" % (chart, figure["role"]))
        labels = (figure["labelledby"] or "").split()
        if labels != [chart + "-title", chart + "-desc"]:
            failures.append("%s: aria-labelledby %r" % (chart, figure["labelledby"]))
        for label in labels:
            if not document.texts.get(label, "").strip():
                failures.append("%s: no text for %s" % (chart, label))
        for kind, titles in figure["titles"].items():
            for title in titles:
                if not UNITS.search(title):
                    failures.append("%s: a %s's title without a unit: %r" % (chart, kind, title))
                    break

    def text(chart):
        return document.figures.get(chart, {}).get("text", "")

    units = {"weight": ("kg", "lb"), "calories": ("kcal a day", "upper limit"),
             "nutrients": ("Fiber (g)", "Sodium (mg)", "a goal to reach", "Limit ", "Goal "),
             "exercise": ("minutes", "kcal burned")}
    for chart, words in units.items():
        if has[chart]:
            failures += ["%s: no %r in its text" % (chart, word) for word in words if word not in text(chart)]
    if has["weight"]:
        if document.figures["weight"]["marks"]["trend"] != 1:
            failures.append("weight: no trend line")
        description = document.texts.get("weight-desc", "")
        if "The trend" not in description:
            failures.append("weight: the description has no trend")
        if not re.search(r"a week from|Its rate needs", description):
            failures.append("weight: the description has no rate")
        if "Goal weight" in description and not re.search(
                r"reaches the goal weight (on|after)|not moving toward|at the goal weight|Its rate needs", description):
            failures.append("weight: the description says nothing of the goal's date")

    failures += check_aggregates(document, report)
    if within(eaten) and not document.rows:
        failures.append("weeks: no rows")

    # Overlaps, measured in a copy of the page with the measuring script.
    with tempfile.TemporaryDirectory(prefix="zov-measure-") as work:
        copy = os.path.join(work, "measured.html")
        with open(page, "rb") as source, open(copy, "wb") as target:
            target.write(source.read().replace(b"</body>", MEASURE.encode() + b"</body>"))
        measured_dom, _ = run_chromium("--window-size=1000,3000", "--dump-dom", "file://" + copy)
    measured = Document()
    measured.feed(measured_dom)
    if measured.overlaps is None:
        failures.append("overlaps: the boxes were not measured")
    else:
        failures += ["overlaps a bar: " + text for text in json.loads(measured.overlaps)[:10]]

    if screenshot:
        failures += ["console: " + line for line in draw(url, screenshot, "1100,2800")]
        if not os.path.isfile(screenshot) or os.path.getsize(screenshot) < 10000:
            failures.append("screenshot: no picture in %s" % screenshot)
    return failures


def draw(url, png, size):
    """The page drawn into PNG at the window size WIDTH,HEIGHT; the console's lines."""
    _, console = run_chromium("--hide-scrollbars", "--window-size=" + size, "--screenshot=" + png, url)
    return console


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("report", nargs="?")
    parser.add_argument("--screenshot")
    parser.add_argument("--picture")
    parser.add_argument("--size", default="1000,2200")
    args = parser.parse_args()
    try:
        if args.picture:
            failures = ["console: " + line for line in draw("file://" + os.path.abspath(args.page), args.picture,
                                                            args.size)]
        elif not args.report:
            parser.error("REPORT is needed")
        else:
            failures = check(args.page, args.report, args.screenshot)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        failures = [str(error)]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
