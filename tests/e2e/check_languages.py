#!/usr/bin/env python3
"""Runs one scenario in a Simplified Chinese, a Traditional Chinese and an English session and
checks what each showed and printed holds no text of another script and no replacement character.

Traditional Chinese: every line the session showed (forms, lists, pages as text, printed PDFs) is
the Simplified session's line converted with the installation's GB-to-Big5 table, as the module
converts; a line the module left in GBK, or converted twice, differs. English: every run of Chinese
characters is data (the bank's seed, the example client's files, the parameter tables, the
scenario's own typing), never a text of the module or the host; the rendered pages (their text
and their prints) are held to it with --english-pages, once the page templates are English.

  check_languages.py --ovhost OVHOST --stage STAGE --scenario FILE --work DIR
      --simplified CONF --traditional CONF --english CONF [--english-pages]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

CJK = re.compile(r"[\u3400-\u9fff\uf900-\ufaff]+")
# Lines of a request as the bank reads it (GBK in every language) under a "bank:" line.
BANK_LINE = re.compile(r"^  (\[[A-Z0-9_]+\]|[A-Z0-9_]+=)")
# What differs between runs whatever the language: file names made of the time and a random part,
# and the bounds of controls that size themselves to their text.
VOLATILE = re.compile(r"(Url='[^']*'|print: \S+|\d{17}_[0-9a-f]{8}\.html|@\(-?\d+,-?\d+ \d+x\d+\)"
                      r"|Html=\d+|\(\d+ bytes\))")
# In a printed page: the browser's header and footer (time, file address) and the layout's blanks.
PDF_VOLATILE = re.compile(r"(file://\S+|\d+/\d+/\d+, \d+:\d+ [AP]M|\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
                          r"|\s+)")


def run(args, language, config, work):
    root = os.path.join(work, language)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "Bank"))
    for part in ("AppData", "formats", os.path.join("examples", "Client")):
        source = os.path.join(args.stage, part)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(root, os.path.basename(part)))
    shutil.copy(os.path.join(args.stage, "Bank", "seed.sql"), os.path.join(root, "Bank"))
    env = dict(os.environ, OV_PLATFORM_ROOT=root)
    done = subprocess.run([args.ovhost, "--config", config, "script", args.scenario], env=env,
                          stdin=subprocess.DEVNULL, capture_output=True)
    text = done.stdout.decode("utf-8", errors="replace")
    if done.returncode != 0:
        sys.exit(f"{language}: ovhost exited with {done.returncode}\n{text}")
    lines = [line for line in text.split("\n") if not BANK_LINE.match(line)]
    pdfs = []
    for line in lines:
        if line.startswith("print: ") and line.endswith(".pdf"):
            pdf = subprocess.run(["pdftotext", "-layout", line[7:], "-"], capture_output=True)
            text = pdf.stdout.decode("utf-8", errors="replace")
            # The first line names the print: a page of the web view ("page_...") or a list of
            # the print library (the report's code).
            pdfs.append([os.path.basename(line[7:])] +
                        [PDF_VOLATILE.sub(" ", line).strip() for line in text.split("\n")])
    return [VOLATILE.sub("", line.replace(root, "${ROOT}")) for line in lines], pdfs


def gb_to_big5(table):
    def convert(text):
        out = []
        for char in text:
            try:
                gbk = char.encode("gbk")
            except UnicodeEncodeError:
                out.append(char)
                continue
            if len(gbk) != 2:
                out.append(char)
                continue
            lead, trail = gbk
            cell = ((lead - 0x81) * 190 + (trail - 0x40 if trail < 0x80 else trail - 0x41)) * 2
            pair = table[cell:cell + 2]
            out.append(pair.decode("cp950") if pair != b"\0\0" else char)
        return "".join(out)
    return convert


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("ovhost", "stage", "scenario", "work", "simplified", "traditional", "english"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--data", nargs="*", default=[], help="files whose Chinese is data")
    parser.add_argument("--english-pages", action="store_true",
                        help="hold English pages and printed pages to the rule too")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    runs = {name: run(args, name, getattr(args, name), args.work)
            for name in ("simplified", "traditional", "english")}
    faults = []

    for name, (lines, pdfs) in runs.items():
        for line in lines + [line for pdf in pdfs for line in pdf[1:]]:
            if "\ufffd" in line:
                faults.append(f"{name}: replacement character in: {line}")

    with open(os.path.join(args.stage, "AppData/KVR/Orvane/SysData/GBToBig5.dat"), "rb") as f:
        traditional_of = gb_to_big5(f.read())
    simplified, traditional = runs["simplified"], runs["traditional"]
    pairs = list(zip(simplified[0], traditional[0]))
    for pdf_s, pdf_t in zip(simplified[1], traditional[1]):
        pairs += list(zip(pdf_s[1:], pdf_t[1:]))
    if len(simplified[0]) != len(traditional[0]) or len(simplified[1]) != len(traditional[1]):
        faults.append("traditional: the run showed or printed other things than the simplified one")
    for line_s, line_t in pairs:
        if traditional_of(line_s) != line_t:
            faults.append(f"traditional: {line_t}\n  expected: {traditional_of(line_s)}")

    corpus = open(args.scenario, encoding="utf-8").read()
    for path in args.data:
        corpus += open(path, encoding="utf-8").read()
    lines, pdfs = runs["english"]
    checked = [line for line in lines if args.english_pages or not line.startswith("  text: ")]
    checked += [line for pdf in pdfs if args.english_pages or not pdf[0].startswith("page_")
                for line in pdf[1:]]
    for line in checked:
        for chinese in CJK.findall(line):
            if chinese not in corpus:
                faults.append(f"english: \"{chinese}\" is no data, in: {line.strip()}")

    for fault in faults[:60]:
        print(fault)
    if faults:
        sys.exit(f"{len(faults)} fault(s)")


if __name__ == "__main__":
    main()
