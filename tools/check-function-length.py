#!/usr/bin/env python3
"""Lists the functions of the product code whose body is longer than a limit.

  tools/check-function-length.py [--max N] [FILE|FOLDER...]

A function's length is the number of lines strictly between the line of its
body's opening brace and the line of its closing brace, blank and comment lines
included. Lambdas and local classes count towards the function they are in; a
lambda at namespace scope counts as a function of its own. With no arguments it
reads every .cpp, .c and .h file of the product folders (not tests/, bench/,
fuzz/ or examples/). Exit status: 0 when none is over the limit (default 80),
1 when some are (they are listed), 2 on bad usage or an unreadable file.
"""

import os
import re
import sys

VERSION = "1.0"
PRODUCT = ["platform", "script", "room", "render", "link", "control", "resources", "host", "demo", "include"]
SCOPE_WORDS = re.compile(r"^(template\s*<.*>\s*)?(namespace|class|struct|union|enum|extern)\b", re.S)
CONTROL_WORDS = re.compile(r"\b(if|for|while|switch|catch|do|else|try)\s*$")
# What may follow a function's parameter list before its body.
SIGNATURE_END = re.compile(
    r"\)\s*((const|volatile|noexcept(\s*\([^()]*\))?|override|final|mutable|&&?|->\s*[\w:<>,\s*&]+)\s*)*$")
IDENTIFIER_CHAR = re.compile(r"[A-Za-z0-9_]")


def strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out (line breaks kept, so line numbers stay right)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        prev = text[i - 1] if i > 0 else " "
        if c == "R" and text.startswith('R"', i) and not (IDENTIFIER_CHAR.match(prev) and prev not in "uUL8"):
            open_paren = text.find("(", i + 2)
            if open_paren >= 0:
                closing = ")" + text[i + 2:open_paren] + '"'
                end = text.find(closing, open_paren)
                end = n if end < 0 else end + len(closing)
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c == '"' or (c == "'" and not prev.isdigit()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def is_function_header(header):
    header = " ".join(header.split())
    if not header or SCOPE_WORDS.match(header) or CONTROL_WORDS.search(header):
        return False
    if header.endswith("]") or re.search(r"\]\s*\(", header) and SIGNATURE_END.search(header):
        return True  # a lambda
    if not SIGNATURE_END.search(header):
        # A constructor's member initializers: ") : a_(x), b_{y}".
        return re.search(r"\)\s*:[^:].*[)}]$", header) is not None
    return not re.match(r"^(return|throw|case)\b", header) and "=" not in header.split("(")[0]


def functions(text):
    """(first line of the body, body lines, header) of every outermost function."""
    code = strip(text)
    found = []
    # Each open brace: "scope" (namespace, class, plain block outside
    # functions), "init" (a brace initializer in a header) or "function".
    stack = []
    header_start = 0
    inits = 0
    for i, c in enumerate(code):
        in_function = any(kind == "function" for kind, _ in stack)
        if c == "{":
            if in_function:
                stack.append(("block", i))
                continue
            header = code[header_start:i]
            before = header.rstrip()
            if inits == 0 and is_function_header(header):
                stack.append(("function", i))
            elif before and (IDENTIFIER_CHAR.match(before[-1]) or before[-1] in ">,({") \
                    and not SCOPE_WORDS.match(" ".join(header.split())):
                stack.append(("init", i))
                inits += 1
            else:
                stack.append(("scope", i))
                header_start = i + 1
        elif c == "}":
            if not stack:
                header_start = i + 1
                continue
            kind, start = stack.pop()
            if kind == "function":
                first = code.count("\n", 0, start) + 1
                last = code.count("\n", 0, i) + 1
                found.append((first, max(0, last - first - 1), " ".join(code[header_start:start].split())))
                header_start = i + 1
            elif kind == "init":
                inits -= 1
            elif kind == "scope":
                header_start = i + 1
        elif c == ";" and not in_function and inits == 0:
            header_start = i + 1
    return found


def sources(paths):
    for path in paths:
        if os.path.isdir(path):
            for folder, dirs, files in os.walk(path):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith((".cpp", ".c", ".h")):
                        yield os.path.join(folder, name)
        else:
            yield path


def main(argv):
    limit = 80
    paths = []
    args = iter(argv)
    for arg in args:
        if arg in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if arg == "--version":
            print("check-function-length " + VERSION)
            return 0
        if arg == "--max":
            value = next(args, "")
            if not value.isdigit():
                print("check-function-length: --max takes a number of lines", file=sys.stderr)
                return 2
            limit = int(value)
        elif arg.startswith("-"):
            print("check-function-length: unknown option " + arg + " (try --help)", file=sys.stderr)
            return 2
        else:
            paths.append(arg)
    if not paths:
        os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
        paths = [folder for folder in PRODUCT if os.path.isdir(folder)]
    over = 0
    for path in sources(paths):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError as error:
            print("check-function-length: " + path + ": " + error.strerror, file=sys.stderr)
            return 2
        for line, length, header in functions(text):
            if length > limit:
                over += 1
                name = header if len(header) <= 100 else header[:97] + "..."
                print(f"{path}:{line}: {length} lines: {name}")
    if over:
        print(f"check-function-length: {over} function(s) over {limit} lines")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
