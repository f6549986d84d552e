#!/usr/bin/env python3
"""Builds the host's resource databases and the GB/Big5 conversion tables.

Reads the UTF-8 sources of data/resources/ and writes, into the output folder (the staged
"SysData" folder of the common application data):

  resource.db   languagenames(name, charset), each name in every code page that can write it
  resource.cli  msgstrings(msgid, charset, content), stringmap(stringid, content, charset)
  resource.svr  svrinfo(name, value) (opened by the module, not read)
  resource.vcl  vclstrings(appname, charset, formid, control, property, content)
  resource.fld  transformparas(...) and the view v_transformparas
  GBToBig5.dat  126 lead bytes (0x81..0xFE) x 190 trail bytes (0x40..0xFE but 0x7F) x 2 bytes
  Big5ToGB.dat  89 lead bytes (0xA1..0xF9) x 157 trail bytes (0x40..0x7E, 0xA1..0xFE) x 2 bytes

Text columns hold the bytes of their row's code page (936 GBK, 950 Big5, 437 ASCII) stored with
the TEXT type, the way the module reads them as 8-bit text.

A conversion table cell holds the character of the other code page, or two zero bytes when the
cell is not a character of the source code page or has no counterpart in the target one; the
module copies such a pair unchanged. The simplified/traditional pairs come from OpenCC's character
dictionaries (STCharacters, TSCharacters, with the Taiwan variants of TWVariants and
TWVariantsRev), dumped with opencc_dict.

Every file is written to a temporary name beside its target and renamed over it.
"""

import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

CHARSETS = {936: "gbk", 950: "cp950", 437: "ascii"}
APPNAME = "OvCredit"


class SourceError(Exception):
    pass


def read_tsv(path, min_columns, max_columns=None):
    """Data lines of a TSV file as lists of cells; '#' lines and blank lines are skipped."""
    rows = []
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) < min_columns or (max_columns and len(cells) > max_columns):
                raise SourceError(f"{path}:{number}: expected {min_columns} to "
                                  f"{max_columns or min_columns} columns, found {len(cells)}")
            rows.append((number, cells))
    return rows


def encode(text, charset, where):
    try:
        return text.replace("\\n", "\r\n").encode(CHARSETS[charset])
    except UnicodeEncodeError as error:
        raise SourceError(f"{where}: text cannot be written in code page {charset}: {error}")


def replace_atomically(target, write):
    """Calls write(temp_path) and renames the result over target."""
    folder = os.path.dirname(target)
    fd, temp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    os.close(fd)
    try:
        write(temp)
        os.chmod(temp, 0o644)
        os.replace(temp, target)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def write_database(target, schema, fill):
    def write(temp):
        os.unlink(temp)
        connection = sqlite3.connect(temp)
        try:
            connection.executescript(schema)
            fill(connection)
            connection.commit()
        finally:
            connection.close()
    replace_atomically(target, write)


def insert(connection, table, columns, rows):
    # CAST(? AS TEXT) keeps the code-page bytes as they are but gives them the TEXT type, so that
    # the module's bound text parameters compare equal to them.
    values = ", ".join("CAST(? AS TEXT)" if kind == "t" else "?" for _, kind in columns)
    names = ", ".join(name for name, _ in columns)
    connection.executemany(f"INSERT INTO {table} ({names}) VALUES ({values})", rows)


def build_languages(source, out):
    # The module reads the registry value "Language" in the ANSI code page in force, and that
    # code page follows the language itself: "繁體中文" arrives in Big5 on a Traditional Chinese
    # system, in GBK on a Simplified one. Each name is therefore stored in every code page that
    # can write it, all rows pointing to the same language.
    rows = {}
    for number, (name, charset) in read_tsv(os.path.join(source, "languages.tsv"), 2, 2):
        where = f"languages.tsv:{number}"
        code_page = int(charset)
        if code_page not in CHARSETS:
            raise SourceError(f"{where}: unknown code page {charset}")
        encode(name, 936, where)  # every name has its GBK form
        for codec in CHARSETS.values():
            try:
                key = name.encode(codec)
            except UnicodeEncodeError:
                continue
            if rows.setdefault(key, code_page) != code_page:
                raise SourceError(f"{where}: {name!r} in {codec} is the name of another language")
    write_database(
        os.path.join(out, "resource.db"),
        "CREATE TABLE languagenames (name TEXT NOT NULL, charset INTEGER NOT NULL);",
        lambda c: insert(c, "languagenames", [("name", "t"), ("charset", "i")],
                         sorted(rows.items())))


def build_messages_and_strings(source, out):
    messages = []
    seen = set()
    for number, (code, zh, en) in read_tsv(os.path.join(source, "msgstrings.tsv"), 3, 3):
        where = f"msgstrings.tsv:{number}"
        if len(code) != 7:
            raise SourceError(f"{where}: message code {code!r} is not 7 characters")
        if code in seen:
            raise SourceError(f"{where}: message code {code} appears twice")
        seen.add(code)
        messages.append((code.encode("ascii"), 936, encode(zh, 936, where)))
        messages.append((code.encode("ascii"), 437, encode(en, 437, where)))

    strings = []
    seen = set()
    for index, (number, (zh, en)) in enumerate(
            read_tsv(os.path.join(source, "stringmap.tsv"), 2, 2), 1):
        where = f"stringmap.tsv:{number}"
        if zh in seen:
            raise SourceError(f"{where}: text {zh!r} appears twice")
        seen.add(zh)
        strings.append((index, encode(zh, 936, where), 936))
        strings.append((index, encode(en, 437, where), 437))

    def fill(connection):
        insert(connection, "msgstrings", [("msgid", "t"), ("charset", "i"), ("content", "t")],
               messages)
        insert(connection, "stringmap", [("stringid", "i"), ("content", "t"), ("charset", "i")],
               strings)

    write_database(
        os.path.join(out, "resource.cli"),
        "CREATE TABLE msgstrings (msgid TEXT NOT NULL, charset INTEGER NOT NULL, content TEXT);"
        "CREATE UNIQUE INDEX msgstrings_key ON msgstrings (msgid, charset);"
        "CREATE TABLE stringmap (stringid INTEGER NOT NULL, content TEXT, charset INTEGER NOT NULL);"
        "CREATE INDEX stringmap_content ON stringmap (content, charset);"
        "CREATE INDEX stringmap_id ON stringmap (stringid, charset);",
        fill)


def build_control_strings(source, out):
    rows = []
    properties = {"Caption", "Hint", "HelpKeyword", "TipMsg", "Text", "CtrlName"}
    for number, (formid, control, prop, zh, en) in read_tsv(
            os.path.join(source, "vclstrings.tsv"), 5, 5):
        where = f"vclstrings.tsv:{number}"
        if prop not in properties:
            raise SourceError(f"{where}: unknown property {prop!r}")
        for charset, text in ((936, zh), (437, en)):
            rows.append((APPNAME.encode("ascii"), charset, formid.encode("ascii"),
                         control.encode("ascii"), prop.encode("ascii"),
                         encode(text, charset, where)))
    columns = [("appname", "t"), ("charset", "i"), ("formid", "t"), ("control", "t"),
               ("property", "t"), ("content", "t")]
    write_database(
        os.path.join(out, "resource.vcl"),
        "CREATE TABLE vclstrings (appname TEXT NOT NULL, charset INTEGER NOT NULL,"
        " formid TEXT NOT NULL, control TEXT NOT NULL, property TEXT NOT NULL, content TEXT);"
        "CREATE INDEX vclstrings_form ON vclstrings (appname, charset, formid);",
        lambda c: insert(c, "vclstrings", columns, rows))


def build_server_info(out):
    write_database(
        os.path.join(out, "resource.svr"),
        "CREATE TABLE svrinfo (name TEXT NOT NULL, value TEXT);",
        lambda c: c.execute("INSERT INTO svrinfo VALUES ('version', '1')"))


def build_transform_params(source, out):
    names = ["itfcid", "filnam", "maxlen", "minlen", "defval", "fixval", "trstyp",
             "para1", "para2", "para3", "para4", "para5"]
    rows = []
    for number, cells in read_tsv(os.path.join(source, "transformparas.tsv"), 4, 12):
        cells = cells + [""] * (12 - len(cells))
        where = f"transformparas.tsv:{number}"
        try:
            maxlen, minlen = int(cells[2]), int(cells[3])
        except ValueError:
            raise SourceError(f"{where}: maxlen and minlen must be integers")
        row = [encode(cell, 936, where) for cell in cells]
        row[2], row[3] = maxlen, minlen
        rows.append(row)
    columns = [(name, "i" if name in ("maxlen", "minlen") else "t") for name in names]
    write_database(
        os.path.join(out, "resource.fld"),
        "CREATE TABLE transformparas (itfcid TEXT NOT NULL, filnam TEXT NOT NULL,"
        " maxlen INTEGER, minlen INTEGER, defval TEXT, fixval TEXT, trstyp TEXT,"
        " para1 TEXT, para2 TEXT, para3 TEXT, para4 TEXT, para5 TEXT);"
        "CREATE VIEW v_transformparas AS SELECT " + ", ".join(names) + " FROM transformparas;",
        lambda c: insert(c, "transformparas", columns, rows))


def load_opencc_characters(opencc_dir, name, work):
    """Character dictionary of OpenCC as {character: [candidates, best first]}."""
    tool = shutil.which("opencc_dict")
    if not tool:
        raise SourceError("opencc_dict not found (install the Debian package opencc)")
    source = os.path.join(opencc_dir, name + ".ocd2")
    if not os.path.exists(source):
        raise SourceError(f"{source} not found (install the Debian package libopencc-data)")
    text = os.path.join(work, name + ".txt")
    subprocess.run([tool, "-i", source, "-o", text, "-f", "ocd2", "-t", "text"], check=True,
                   stdout=subprocess.DEVNULL)
    mapping = {}
    with open(text, encoding="utf-8") as handle:
        for line in handle:
            key, _, values = line.rstrip("\n").partition("\t")
            if len(key) == 1 and values:
                mapping[key] = values.split(" ")
    return mapping


def convert_cell(raw, source_codec, target_codec, candidates_of):
    try:
        char = raw.decode(source_codec)
    except UnicodeDecodeError:
        return b"\0\0"
    if len(char) != 1:
        return b"\0\0"
    for candidate in candidates_of(char) + [char]:
        if len(candidate) != 1:
            continue
        try:
            encoded = candidate.encode(target_codec)
        except UnicodeEncodeError:
            continue
        if len(encoded) == 2:
            return encoded
    return b"\0\0"


def build_table(target, leads, trails, source_codec, target_codec, candidates_of):
    cells = bytearray()
    for lead in leads:
        for trail in trails:
            cells += convert_cell(bytes((lead, trail)), source_codec, target_codec,
                                  candidates_of)

    def write(temp):
        with open(temp, "wb") as handle:
            handle.write(cells)
    replace_atomically(target, write)
    return len(cells)


# Characters whose traditional form Big5 lacks, with the form Big5 writes in its place: the
# capital three of amounts in words (叄) is written 參 on Big5 payment documents.
kBig5Substitutes = {"叁": ["參"]}


def build_conversion_tables(opencc_dir, out):
    with tempfile.TemporaryDirectory() as work:
        to_traditional = load_opencc_characters(opencc_dir, "STCharacters", work)
        to_simplified = load_opencc_characters(opencc_dir, "TSCharacters", work)
        # Big5 is the code page of Taiwan: prefer the variants written there (為 rather than 爲).
        to_taiwan = load_opencc_characters(opencc_dir, "TWVariants", work)
        from_taiwan = load_opencc_characters(opencc_dir, "TWVariantsRev", work)

    def traditional_candidates(char):
        result = []
        for candidate in to_traditional.get(char, []):
            result += to_taiwan.get(candidate, []) + [candidate]
        return result + kBig5Substitutes.get(char, [])

    def simplified_candidates(char):
        result = list(to_simplified.get(char, []))
        for standard in from_taiwan.get(char, []):
            result += to_simplified.get(standard, []) + [standard]
        return result

    gb_trails = [b for b in range(0x40, 0xFF) if b != 0x7F]
    size = build_table(os.path.join(out, "GBToBig5.dat"), range(0x81, 0xFF), gb_trails,
                       "gbk", "cp950", traditional_candidates)
    assert size == 47880, size
    big5_trails = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
    size = build_table(os.path.join(out, "Big5ToGB.dat"), range(0xA1, 0xFA), big5_trails,
                       "cp950", "gbk", simplified_candidates)
    assert size == 27946, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="folder of the UTF-8 sources")
    parser.add_argument("--out", required=True, help="SysData folder to write")
    parser.add_argument("--opencc-dir", default="/usr/share/opencc")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    try:
        build_languages(args.source, args.out)
        build_messages_and_strings(args.source, args.out)
        build_server_info(args.out)
        build_control_strings(args.source, args.out)
        build_transform_params(args.source, args.out)
        build_conversion_tables(args.opencc_dir, args.out)
    except (SourceError, OSError, sqlite3.Error, subprocess.CalledProcessError) as error:
        print(f"build_resources: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
