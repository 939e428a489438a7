#!/usr/bin/env python3
"""The bindings generator's refusals: a table it cannot make sense of fails
the build with the row's line number and a text naming the fault."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_bindings.py")

HEAD = """include net/BXSocket.h
class BXSocket | bx::BXSocket | borrowed any
"""


def run(table):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "t.table")
        with open(path, "w", encoding="utf-8") as f:
            f.write(table)
        outs = [os.path.join(d, n) for n in ("t.g.cs", "t.g.h", "t.g.cpp")]
        r = subprocess.run([sys.executable, GENERATOR, path] + outs + ["T"], capture_output=True, text=True)
        texts = []
        for o in outs:
            if os.path.exists(o):
                with open(o, encoding="utf-8") as f:
                    texts.append(f.read())
            else:
                texts.append("")
        return r.returncode, r.stderr, texts


class Refusals(unittest.TestCase):
    CASES = [
        ("duplicate registration",
         HEAD + "method BXSocket | void Close() | Close\nmethod BXSocket | void Close() | Close\n",
         "line 4: duplicate registration of BXSocket.Close() (first at line 3)"),
        ("duplicate property",
         HEAD + "property BXSocket | bool A { get; } | a\nproperty BXSocket | int A { get; } | b\n",
         "line 4: duplicate registration of BXSocket.A"),
        ("unknown type", HEAD + "method BXSocket | void Send(Widget w) | Send\n",
         "line 3: unknown type 'Widget'"),
        ("undeclared class", "method Nowhere | void F() | F\n", "line 1: class Nowhere is not declared"),
        ("bad holding", "class X | bx::X | loose\n", "line 1: holding must be one of"),
        ("no instances", "class S | - | static\nmethod S | void F() | F\n", "line 2: S has no instances"),
        ("static without C++ type", "class S | - | static\nstatic S | void F() | F\n",
         "line 2: S has no C++ type: name the native function in full (F)"),
        ("constructor of a borrowed class", HEAD + "ctor BXSocket | BXSocket() | new\n",
         "line 3: only owned and kept classes have constructors"),
        ("get-and-set without a setter", HEAD + "property BXSocket | int A { get; set; } | a\n",
         "line 3: a get-and-set property names its getter and setter"),
        ("dictionary of enums", HEAD + "enum E | A = 0 | bx::E\nstatic BXSocket | Dictionary<E, int> F() | bx::F\n",
         "line 4: Dictionary<E, int>: dictionaries of enums are not bound"),
        ("callback of a list", HEAD + "method BXSocket | void F(System.Action<List<int>> f) | F\n",
         "line 3: delegate type System.Action<List<int>>: List<int> does not cross in a callback"),
        ("ref outside value-struct rows", HEAD + "method BXSocket | void F(ref int x) | F\n",
         "line 3: ref/out parameters are for value-struct rows only"),
        ("unknown option", HEAD + "method BXSocket | void F() | F | fast\n", "line 3: unknown option 'fast'"),
        ("missing parameter in the expression", HEAD + "method BXSocket | void F(int a) | {self}.F({0}, {1})\n",
         "line 3: the native expression names a parameter the declaration does not have"),
    ]

    def test_refusals(self):
        for name, table, expected in self.CASES:
            with self.subTest(name):
                code, err, texts = run(table)
                self.assertNotEqual(code, 0, name)
                self.assertIn(expected, err)
                self.assertEqual(texts, ["", "", ""], "nothing is written for a refused table")


class Output(unittest.TestCase):
    def test_overloads_get_internal_calls_of_their_own(self):
        code, err, (cs, h, cpp) = run(HEAD + "method BXSocket | void Close() | Close\n"
                                             "method BXSocket | void Close(string? reason) | Close\n")
        self.assertEqual(code, 0, err)
        self.assertIn("static extern void Close__0(long self);", cs)
        self.assertIn("static extern void Close__1(long self, string reason);", cs)
        self.assertIn('{"BXSocket::Close__0", ', cpp)
        self.assertIn('{"BXSocket::Close__1", ', cpp)
        self.assertIn("script::ToOptionalUtf8(a0)", cpp)

    def test_enum_values_are_checked_against_the_native_enum(self):
        code, err, (cs, h, cpp) = run("enum Ns.Mode | Off = 0, On = 5 | bx::Mode\n")
        self.assertEqual(code, 0, err)
        self.assertIn("public enum Mode { Off = 0, On = 5 }", cs)
        self.assertIn('static_assert(static_cast<int64_t>(bx::Mode::On) == 5, "enum Ns.Mode: On is not 5");', h)

    def test_ui_actions_cross_as_delegates_of_their_own_type(self):
        code, err, (cs, h, cpp) = run(HEAD + "method BXSocket | void On(Engine.Events.UIAction<int> call) | On\n"
                                             "method BXSocket | Engine.Events.UIAction Back() | Back\n")
        self.assertEqual(code, 0, err)
        self.assertIn("static extern void On__0(long self, Engine.Events.UIAction<int> call, long call__key);", cs)
        self.assertIn("new Engine.Events.UIAction(nc__.Act0)", cs)
        self.assertIn("bx::binding::DelegateArg(a0, a0_key)", cpp)


if __name__ == "__main__":
    unittest.main()
