#!/usr/bin/env python3
"""Generates, from the bindings table, the C# internal-call declarations of
the binding assembly and the C++ table of their native bodies.

usage: gen_bindings.py <table> <out.cs> <out.cpp>
"""
import re
import sys

SCALARS = {
    "void": "void", "bool": "bool", "int": "int32_t", "uint": "uint32_t",
    "long": "int64_t", "ulong": "uint64_t", "float": "float", "double": "double",
    "string": "script::RawString*", "byte[]": "script::RawArray*",
}
STRUCTS = {
    "Vector2": "engine::Vector2", "Vector3": "engine::Vector3",
    "Quaternion": "engine::Quaternion", "Color": "engine::Color", "Rect": "engine::Rect",
}


def fail(line_no, text):
    sys.exit(f"bindings table line {line_no}: {text}")


def native_type(cs, line_no, result=False):
    cs = cs.strip()
    m = re.match(r"^(ref|out)\s+(\S+)$", cs)
    if m:
        if result:
            fail(line_no, "a result cannot be ref/out")
        inner = m.group(2)
        if inner in STRUCTS:
            return STRUCTS[inner] + "*"
        if inner in SCALARS and inner not in ("void", "string", "byte[]"):
            return SCALARS[inner] + "*"
        fail(line_no, f"ref/out of {inner} is not supported")
    if cs in SCALARS:
        return SCALARS[cs]
    if cs in STRUCTS:
        fail(line_no, f"pass {cs} by ref or out")
    return "script::RawObject*"


def split_params(text):
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        out.append(cur)
    return [p.strip() for p in out]


def main():
    table, out_cs, out_cpp = sys.argv[1:4]
    rows = []
    for no, raw in enumerate(open(table, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 3:
            fail(no, "expected three columns")
        kind_type, decl, native = parts
        kind, full = kind_type.split()
        if kind not in ("class", "struct"):
            fail(no, "kind must be class or struct")
        m = re.match(r"^(?:(public|internal)\s+)?(\S+)\s+(\w+)\s*\((.*)\)$", decl)
        if not m:
            fail(no, "bad declaration")
        access = m.group(1) or "internal"
        result, name, params = m.group(2), m.group(3), split_params(m.group(4))
        ptypes, pnames = [], []
        for p in params:
            pm = re.match(r"^(.*\S)\s+(\w+)$", p)
            if not pm:
                fail(no, f"bad parameter {p}")
            ptypes.append(pm.group(1))
            pnames.append(pm.group(2))
        rows.append(dict(kind=kind, full=full, result=result, name=name, ptypes=ptypes,
                         pnames=pnames, native=native, no=no, access=access))

    # C# side, grouped by type in table order.
    cs = ["// Generated from bindings.table. Do not edit.",
          "using System.Runtime.CompilerServices;", ""]
    order = []
    for r in rows:
        if (r["kind"], r["full"]) not in order:
            order.append((r["kind"], r["full"]))
    for kind, full in order:
        ns, _, tname = full.rpartition(".")
        indent = "    " if ns else ""
        if ns:
            cs.append(f"namespace {ns} {{")
        cs.append(f"{indent}public partial {kind} {tname} {{")
        for r in rows:
            if (r["kind"], r["full"]) != (kind, full):
                continue
            plist = ", ".join(f"{t} {n}" for t, n in zip(r["ptypes"], r["pnames"]))
            cs.append(f"{indent}    [MethodImpl(MethodImplOptions.InternalCall)]")
            cs.append(f"{indent}    {r['access']} static extern {r['result']} {r['name']}({plist});")
        cs.append(f"{indent}}}")
        if ns:
            cs.append("}")
        cs.append("")
    open(out_cs, "w", encoding="utf-8").write("\n".join(cs))

    # C++ side.
    cpp = ["// Generated from bindings.table. Do not edit.",
           "#include <cstdint>", "#include <exception>", "",
           "#include \"engine/Math.h\"", "#include \"hotfix/FrameworkBindings.h\"",
           "#include \"script/Interop.h\"", "",
           "namespace bx::icall {"]
    for r in rows:
        args = ", ".join(native_type(t, r["no"]) for t in r["ptypes"])
        cpp.append(f"{native_type(r['result'], r['no'], True)} {r['native']}({args});")
    cpp += ["}  // namespace bx::icall", "", "namespace {"]
    for i, r in enumerate(rows):
        ret = native_type(r["result"], r["no"], True)
        params = ", ".join(f"{native_type(t, r['no'])} a{k}" for k, t in enumerate(r["ptypes"]))
        call = ", ".join(f"a{k}" for k in range(len(r["ptypes"])))
        cpp.append(f"{ret} Body{i}({params}) {{")
        cpp.append("    try {")
        if ret == "void":
            cpp.append(f"        bx::icall::{r['native']}({call});")
        else:
            cpp.append(f"        return bx::icall::{r['native']}({call});")
        cpp.append("    } catch (...) {")
        cpp.append("        script::RaiseInScript(std::current_exception());")
        if ret != "void":
            cpp.append("        return {};")
        cpp.append("    }")
        cpp.append("}")
    cpp += ["}  // namespace", "", "namespace bx {", "",
            "const FrameworkBinding kFrameworkBindings[] = {"]
    for i, r in enumerate(rows):
        cpp.append(f"    {{\"{r['full']}::{r['name']}\", reinterpret_cast<const void*>(&Body{i})}},")
    cpp += ["};", f"const size_t kFrameworkBindingCount = {len(rows)};", "", "}  // namespace bx", ""]
    open(out_cpp, "w", encoding="utf-8").write("\n".join(cpp))


main()
