#!/usr/bin/env python3
"""The function length checker: what it counts as a function and its length."""

import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "check-function-length.py")
spec = importlib.util.spec_from_file_location("check_function_length", TOOL)
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)


def body(lines):
    return "".join(f"  x += {i};\n" for i in range(lines))


class Functions(unittest.TestCase):
    def lengths(self, text):
        return [(length, header) for _, length, header in checker.functions(text)]

    def test_what_counts_and_how_long(self):
        cases = [
            # (source, [(body lines, header)])
            ("int f(int x) {\n" + body(3) + "}\n", [(3, "int f(int x)")]),
            ("int f() { return 1; }\n", [(0, "int f()")]),
            # Members, qualifiers, and a constructor whose initializers use braces.
            ("struct S {\n  int g() const {\n" + body(2) + "  }\n};\n", [(2, "int g() const")]),
            ("S::S(int a) : a_{a}, b_(a) {\n" + body(2) + "}\n", [(2, "S::S(int a) : a_{a}, b_(a)")]),
            ("namespace zel::win {\nvoid h() noexcept {\n" + body(1) + "}\n}  // namespace zel::win\n",
             [(1, "void h() noexcept")]),
            # Lambdas, blocks and braces in literals and comments stay inside their function.
            ("void f() {\n  auto l = [](int v) {\n    return v;\n  };\n  if (x) {\n  }\n"
             "  const char* s = R\"({\"a\":1})\";\n  char c = '{';\n  // }\n}\n", [(8, "void f()")]),
            # Not functions: initializers, enums, classes, control at namespace scope.
            ("constexpr int k[] = {1, 2};\nenum class E { kA, kB };\nclass C {\n};\n", []),
            ("#define M(x) { x }\nint f() {\n" + body(1) + "}\n", [(1, "int f()")]),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(self.lengths(source), expected)


class CommandLine(unittest.TestCase):
    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)

    def test_flags_a_function_over_the_limit(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "long.cpp")
            with open(path, "w") as f:
                f.write("void Short() {\n" + body(80) + "}\nvoid Long() {\n" + body(81) + "}\n")
            result = self.run_tool(path)
            self.assertEqual(result.returncode, 1)
            self.assertIn(path + ":83: 81 lines: void Long()", result.stdout)
            self.assertNotIn("Short", result.stdout)
            self.assertEqual(self.run_tool("--max", "81", path).returncode, 0)

    def test_bad_usage_and_unreadable_files(self):
        self.assertEqual(self.run_tool("--max").returncode, 2)
        self.assertEqual(self.run_tool("--bogus").returncode, 2)
        missing = self.run_tool("/nonexistent/file.cpp")
        self.assertEqual(missing.returncode, 2)
        self.assertIn("/nonexistent/file.cpp", missing.stderr)
        self.assertEqual(self.run_tool("--help").returncode, 0)


if __name__ == "__main__":
    unittest.main()
