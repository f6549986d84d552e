#!/usr/bin/env python3
"""Compiler launcher of the fuzz build: GBK narrow literals for a compiler that has no GBK.

The module's sources are UTF-8 and are compiled with -fexec-charset=GBK, so that their ordinary
narrow literals ("...", '...', R"(...)") hold GBK bytes. clang accepts only UTF-8 there. Given a
compile command holding -fexec-charset=GBK, this launcher does what that option does, in three
steps: it preprocesses the source with the same command (writing the dependency file), rewrites
every ordinary narrow literal that holds a non-ASCII character or a universal character name as
the octal escapes of its GBK bytes, and compiles the rewritten translation unit. Wide, UTF-8 and
UTF-16/32 literals (L, u8, u, U prefixes) and preprocessor lines are left as they are. A character
with no GBK form stops the build, as it stops gcc. Any other command runs unchanged.

usage: gbk_literals.py COMPILER ARGS...        (CMAKE_CXX_COMPILER_LAUNCHER)
       gbk_literals.py --rewrite IN OUT        (the rewrite alone, for checking)
"""
import os
import re
import subprocess
import sys
import tempfile

GBK_FLAG = "-fexec-charset=GBK"
PREFIXES = ("u8", "u", "U", "L")  # literals of these kinds are not narrow ordinary literals
IDENT_START = re.compile(r"[A-Za-z_]")
IDENT_CHAR = re.compile(r"[A-Za-z0-9_]")
UCN = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


class RewriteError(Exception):
    pass


def EscapeGbk(text):
    """Octal escapes of the GBK bytes of `text` (three digits each, so no following character
    can extend an escape)."""
    try:
        data = text.encode("gbk")
    except UnicodeEncodeError as error:
        raise RewriteError("no GBK form for %r" % error.object[error.start:error.end])
    return "".join("\\%03o" % byte for byte in data)


def RewriteBody(body):
    """The body of an ordinary literal (between its quotes, escapes as written) with every
    non-ASCII character and universal character name turned into GBK octal escapes."""
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            match = UCN.match(body, i)
            if match:
                out.append(EscapeGbk(chr(int(match.group(1) or match.group(2), 16))))
                i = match.end()
                continue
            out.append(body[i:i + 2])
            i += 2
            continue
        out.append(EscapeGbk(c) if ord(c) > 0x7F else c)
        i += 1
    return "".join(out)


def RawToOrdinary(content):
    """A raw string's content as the body of an ordinary literal."""
    out = []
    for c in content:
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\%03o" % ord(c))
        elif ord(c) > 0x7F:
            out.append(EscapeGbk(c))
        else:
            out.append(c)
    return "".join(out)


def Rewrite(text):
    out = []
    i = 0
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            i += 1
            at_line_start = True
            continue
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # Line markers and pragmas: copied whole.
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        at_line_start = False
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise RewriteError("unterminated comment")
            out.append(text[i:end + 2])
            i = end + 2
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A preprocessing number, digit separators and exponent signs included.
            j = i + 1
            while j < n:
                d = text[j]
                if IDENT_CHAR.match(d) or d == ".":
                    j += 1
                elif d == "'" and j + 1 < n and IDENT_CHAR.match(text[j + 1]):
                    j += 2
                elif d in "+-" and text[j - 1] in "eEpP":
                    j += 1
                else:
                    break
            out.append(text[i:j])
            i = j
            continue
        if IDENT_START.match(c):
            j = i + 1
            while j < n and IDENT_CHAR.match(text[j]):
                j += 1
            word = text[i:j]
            if j < n and text[j] in "\"'":
                raw = word.endswith("R") and text[j] == '"'
                prefix = word[:-1] if raw else word
                if prefix in PREFIXES or (raw and prefix == "") or prefix == "":
                    end = LiteralEnd(text, j, raw)
                    if prefix == "" and raw:
                        out.append(RawLiteral(text[j:end]))
                    else:
                        out.append(text[i:end])
                    i = end
                    continue
            out.append(word)
            i = j
            continue
        if c in "\"'":
            end = LiteralEnd(text, i, False)
            out.append(c + RewriteBody(text[i + 1:end - 1]) + c)
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def LiteralEnd(text, start, raw):
    """Index just past the literal whose opening quote is at `start`."""
    quote = text[start]
    if raw:
        open_paren = text.index("(", start)
        delimiter = text[start + 1:open_paren]
        close = text.find(")" + delimiter + '"', open_paren)
        if close < 0:
            raise RewriteError("unterminated raw string")
        return close + len(delimiter) + 2
    i = start + 1
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == quote:
            return i + 1
        if text[i] == "\n":
            raise RewriteError("line break in a literal")
        i += 1
    raise RewriteError("unterminated literal")


def RawLiteral(literal):
    """An unprefixed raw string: kept when it is ASCII, else an ordinary literal of its GBK
    bytes."""
    open_paren = literal.index("(")
    delimiter = literal[1:open_paren]
    content = literal[open_paren + 1:len(literal) - len(delimiter) - 2]
    if all(ord(c) < 0x80 for c in content):
        return "R" + literal
    return '"' + RawToOrdinary(content) + '"'


def Compile(argv):
    if GBK_FLAG not in argv:
        os.execvp(argv[0], argv)
    args = [a for a in argv if a != GBK_FLAG]
    source = args[args.index("-c") + 1]
    with tempfile.TemporaryDirectory(prefix="ov-gbk-") as tmp:
        preprocessed = os.path.join(tmp, "unit.ii")
        pre = []
        skip = False
        for k, a in enumerate(args):
            if skip:
                skip = False
                continue
            if a == "-o":
                pre += ["-o", preprocessed]
                skip = True
            elif a == "-c":
                pre.append("-E")
            else:
                pre.append(a)
        result = subprocess.run(pre)
        if result.returncode != 0:
            return result.returncode
        with open(preprocessed, encoding="utf-8", newline="") as f:
            text = f.read()
        try:
            rewritten = Rewrite(text)
        except RewriteError as error:
            sys.stderr.write("%s: %s\n" % (source, error))
            return 1
        with open(preprocessed, "w", encoding="utf-8", newline="") as f:
            f.write(rewritten)
        # The include and macro options did their work in the first step.
        compile_args = [args[0], "-Wno-unused-command-line-argument"]
        skip = 0
        for a in args[1:]:
            if skip:
                skip -= 1
                continue
            if a in ("-MT", "-MF", "-MQ"):
                skip = 1
            elif a in ("-MD", "-MMD"):
                pass
            elif a == source:
                compile_args += ["-x", "c++-cpp-output", preprocessed]
            else:
                compile_args.append(a)
        return subprocess.run(compile_args).returncode


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--rewrite":
        with open(sys.argv[2], encoding="utf-8", newline="") as f:
            text = f.read()
        with open(sys.argv[3], "w", encoding="utf-8", newline="") as f:
            f.write(Rewrite(text))
        return 0
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    return Compile(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
