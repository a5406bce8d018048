#!/usr/bin/env python3
"""Checks a chart page the way a browser shows it.

    page_check.py PAGE WEIGHTS FOOD_DAYS EXERCISE_DAYS [--screenshot PNG]
    page_check.py PAGE --picture PNG [--size WIDTH,HEIGHT]

Headless Chromium loads PAGE; from the document it parsed (--dump-dom) the
four charts must be there with WEIGHTS weight points, FOOD_DAYS calorie bars,
8 x FOOD_DAYS nutrient bars, EXERCISE_DAYS exercise bars and points, and a
non-empty title and description that the chart's aria-labelledby names. A
chart whose count is 0 must show its empty state. The browser's console must
stay silent. With --screenshot the page is also drawn into PNG. With
--picture it is only drawn (scripts/screenshot-chart makes the README's
picture so).

Exit status 0 when every check passed; one line per failed check on stderr.
"""
import argparse
import html.parser
import os
import subprocess
import sys
import tempfile

CHARTS = ("weight", "calories", "nutrients", "exercise")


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
    """The figures of the page: per chart its marks, texts and labels."""

    def __init__(self):
        super().__init__()
        self.figures = {}
        self.figure = None
        self.depth = 0
        self.text_of = None
        self.texts = {}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "figure" and attrs.get("id") in CHARTS:
            self.figure = {"marks": {}, "labelledby": None, "role": None, "empty": 0}
            self.figures[attrs["id"]] = self.figure
            self.depth = 0
        if self.figure is None:
            return
        self.depth += 1
        classes = (attrs.get("class") or "").split()
        for name in ("bar", "point", "panel"):
            if name in classes:
                self.figure["marks"][name] = self.figure["marks"].get(name, 0) + 1
        if "empty" in classes:
            self.figure["empty"] += 1
        if tag == "svg":
            self.figure["labelledby"] = attrs.get("aria-labelledby")
            self.figure["role"] = attrs.get("role")
        if tag in ("title", "desc") and attrs.get("id"):
            self.text_of = attrs["id"]
            self.texts[self.text_of] = ""

    def handle_endtag(self, tag):
        if tag in ("title", "desc"):
            self.text_of = None
        if self.figure is not None:
            self.depth -= 1
            if tag == "figure":
                self.figure = None

    def handle_data(self, data):
        if self.text_of:
            self.texts[self.text_of] += data


def draw(url, png, size):
    """The page drawn into PNG at the window size WIDTH,HEIGHT; the console's lines."""
    _, console = run_chromium("--hide-scrollbars", "--window-size=" + size, "--screenshot=" + png, url)
    return console


def check(page, weights, food_days, exercise_days, screenshot):
    failures = []
    url = "file://" + os.path.abspath(page)
    dom, console = run_chromium("--dump-dom", url)
    failures += ["console: " + line for line in console]

    document = Document()
    document.feed(dom)
    expected = {
        "weight": {"point": weights},
        "calories": {"bar": food_days},
        "nutrients": {"bar": 8 * food_days, "panel": 8 if food_days else 0},
        "exercise": {"bar": exercise_days, "point": exercise_days},
    }
    for chart in CHARTS:
        figure = document.figures.get(chart)
        if figure is None:
            failures.append("%s: no figure" % chart)
            continue
        for mark, count in expected[chart].items():
            if figure["marks"].get(mark, 0) != count:
                failures.append("%s: %d %s marks, expected %d" % (chart, figure["marks"].get(mark, 0), mark, count))
        empty = all(count == 0 for count in expected[chart].values())
        if figure["empty"] != (1 if empty else 0):
            failures.append("%s: empty state shown %d times, expected %d" % (chart, figure["empty"], int(empty)))
        if figure["role"] != "img":
            failures.append("%s: svg role %r" % (chart, figure["role"]))
        labels = (figure["labelledby"] or "").split()
        if labels != [chart + "-title", chart + "-desc"]:
            failures.append("%s: aria-labelledby %r" % (chart, figure["labelledby"]))
        for label in labels:
            if not document.texts.get(label, "").strip():
                failures.append("%s: no text for %s" % (chart, label))

    if screenshot:
        failures += ["console: " + line for line in draw(url, screenshot, "1100,2400")]
        if not os.path.isfile(screenshot) or os.path.getsize(screenshot) < 10000:
            failures.append("screenshot: no picture in %s" % screenshot)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("counts", type=int, nargs="*", help="WEIGHTS FOOD_DAYS EXERCISE_DAYS")
    parser.add_argument("--screenshot")
    parser.add_argument("--picture")
    parser.add_argument("--size", default="1000,2200")
    args = parser.parse_args()
    try:
        if args.picture:
            failures = ["console: " + line for line in draw("file://" + os.path.abspath(args.page), args.picture,
                                                            args.size)]
        elif len(args.counts) != 3:
            parser.error("WEIGHTS FOOD_DAYS EXERCISE_DAYS are needed")
        else:
            failures = check(args.page, *args.counts, args.screenshot)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        failures = [str(error)]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
