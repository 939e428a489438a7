#!/usr/bin/env python3
"""Generates both sides of the bindings from one table: the C# members of
the binding assembly (public wrappers and their internal calls) and the C++
bodies of those internal calls with their registration table.

usage: gen_bindings.py <table> <out.cs> <out.h> <out.cpp> [<name of the table>]

The table's format is described at the top of csharp/Framework/bindings.table.
A row the generator cannot make sense of fails the build with its line number:
an unknown type, a bad declaration, a duplicate registration.

Sections: types (the C# types a row may name and how each crosses); rows
(reading the table); member analysis (declarations, static-ness, threads,
duplicates); C# side; C++ side (the header of traits, the bodies and their
registration table); main.
"""
import re
import sys

# ---- [SECTION] types -------------------------------------------------------

SCALARS = {
    "bool": "bool", "byte": "uint8_t", "sbyte": "int8_t", "short": "int16_t", "ushort": "uint16_t",
    "int": "int32_t", "uint": "uint32_t", "long": "int64_t", "ulong": "uint64_t", "float": "float",
    "double": "double", "char": "char16_t",
}
# Value structs: C# name -> (full C# name, native type, binder).
STRUCTS = {
    "Vector2": ("Engine.Vector2", "engine::Vector2", "bx::Vector2Binder"),
    "Vector3": ("Engine.Vector3", "engine::Vector3", "bx::Vector3Binder"),
    "Quaternion": ("Engine.Quaternion", "engine::Quaternion", "bx::QuaternionBinder"),
    "Color": ("Engine.Color", "engine::Color", "bx::ColorBinder"),
    "Color32": ("Engine.Color32", "bx::Color32", "bx::Color32Binder"),
    "Rect": ("Engine.Rect", "engine::Rect", "bx::RectBinder"),
    "LayerMask": ("Engine.LayerMask", "bx::LayerMask", "bx::LayerMaskBinder"),
    "Keyframe": ("Engine.Keyframe", "bx::Keyframe", "bx::KeyframeBinder"),
    "DateTime": ("System.DateTime", "bx::DateTime", "bx::DateTimeBinder"),
    "TimeSpan": ("System.TimeSpan", "bx::TimeSpan", "bx::TimeSpanBinder"),
}
for _short, _v in list(STRUCTS.items()):
    STRUCTS[_v[0]] = _v
# Script objects passed as they are (handles).
SCRIPT_OBJECTS = {"object", "System.Object", "Google.Protobuf.IMessage", "System.Collections.IEnumerator",
                  "System.Type", "Type"}
HOLDINGS = ("owned", "kept", "borrowed", "part", "value", "static", "script")


class TableError(Exception):
    pass


def fail(line_no, text):
    raise TableError(f"bindings table line {line_no}: {text}")


def split_top(text, sep=","):
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<([{":
            depth += 1
        elif ch in ">)]}":
            depth -= 1
        if ch == sep and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        out.append(cur)
    return [p.strip() for p in out]


class Type:
    """One C# type as the generator marshals it."""

    def __init__(self, kind, cs, **kw):
        self.kind = kind  # void scalar string bytes array list dict struct enum object script delegate ref
        self.cs = cs
        self.__dict__.update(kw)

    def __repr__(self):
        return self.cs


class Registry:
    def __init__(self):
        self.classes = {}  # C# name -> ClassRow (also by short name)
        self.enums = {}

    def find_class(self, name):
        """A class by its full name, or by its short name when only one class has it."""
        if name in self.classes:
            return self.classes[name]
        found = [c for c in self.classes.values() if c.short == name]
        return found[0] if len(found) == 1 else None

    def find_enum(self, name):
        if name in self.enums:
            return self.enums[name]
        found = [e for e in self.enums.values() if e.name.split(".")[-1] == name]
        return found[0] if len(found) == 1 else None

    def parse(self, text, line_no, allow_ref=False):
        t = text.strip()
        m = re.match(r"^(ref|out)\s+(.+)$", t)
        if m:
            if not allow_ref:
                fail(line_no, f"ref/out parameters are for value-struct rows only: {t}")
            inner = self.parse(m.group(2), line_no)
            if inner.kind not in ("struct", "scalar"):
                fail(line_no, f"ref/out of {inner.cs} is not supported")
            return Type("ref", t, inner=inner, mode=m.group(1))
        if t == "void":
            return Type("void", t)
        if t in SCALARS:
            return Type("scalar", t, cpp=SCALARS[t])
        if t in ("string", "string?"):
            return Type("string", "string", nullable=t.endswith("?"))
        if t == "byte[]":
            return Type("bytes", t)
        if t in ("object[]", "System.Object[]"):
            return Type("rawarray", t)
        if t.endswith("[]"):
            return Type("array", t, elem=self.element(t[:-2], line_no))
        m = re.match(r"^(?:System\.Collections\.Generic\.)?List<(.+)>$", t)
        if m:
            return Type("list", t, elem=self.element(m.group(1), line_no))
        m = re.match(r"^(?:System\.Collections\.Generic\.)?Dictionary<(.+)>$", t)
        if m:
            kv = split_top(m.group(1))
            if len(kv) != 2:
                fail(line_no, f"bad dictionary type {t}")
            d = Type("dict", t, key=self.element(kv[0], line_no), value=self.element(kv[1], line_no))
            if "enum" in (d.key.kind, d.value.kind):
                fail(line_no, f"{t}: dictionaries of enums are not bound; use their numbers")
            return d
        # The UI system's callbacks (Engine.Events.UIAction) cross as actions.
        m = re.match(r"^(?:System\.)?(Action|Func)(?:<(.*)>)?$", t) or re.match(r"^Engine\.Events\.UI(Action)(?:<(.*)>)?$", t)
        if m:
            args = [self.parse(a, line_no) for a in split_top(m.group(2) or "")]
            if m.group(1) == "Func":
                if not args:
                    fail(line_no, f"bad delegate type {t}")
                result, params = args[-1], args[:-1]
            else:
                result, params = Type("void", "void"), args
            for p in params + [result]:
                if p.kind in ("ref", "bytes", "array", "list", "dict", "delegate"):
                    fail(line_no, f"delegate type {t}: {p.cs} does not cross in a callback")
            return Type("delegate", t, params=params, result=result)
        if t in STRUCTS:
            cs_full, native, binder = STRUCTS[t]
            return Type("struct", t, full=cs_full, native=native, binder=binder)
        e = self.find_enum(t)
        if e is not None:
            return Type("enum", t, native=e.native, full=e.name)
        if t in SCRIPT_OBJECTS:
            return Type("script", t)
        c = self.find_class(t)
        if c is not None:
            if c.holding == "script":
                return Type("script", t)
            if c.holding == "static":
                fail(line_no, f"{t} is a static class, it has no instances")
            return Type("object", t, cls=c)
        fail(line_no, f"unknown type '{t}' (declare it with a class, enum or struct row)")

    def element(self, text, line_no):
        e = self.parse(text, line_no)
        if e.kind not in ("scalar", "string", "struct", "object", "enum"):
            fail(line_no, f"{e.cs} cannot be an element of a collection")
        if e.kind == "string" and e.nullable:
            fail(line_no, "collections hold plain strings")
        return e


# ---- [SECTION] rows ----------------------------------------------------------


class ClassRow:
    def __init__(self, line_no, name, base, native, holding, options):
        self.no, self.name, self.base, self.native, self.holding = line_no, name, base, native, holding
        self.options = options
        self.thread = "main" if "main" in options else "any"
        self.component = "component" in options
        self.creatable = "new" in options
        self.traits = next((o[len("traits="):] for o in options if o.startswith("traits=")), None)
        ns, _, short = name.rpartition(".")
        self.ns, self.short = ns, short
        self.members = []

    def ancestors(self, reg):
        out, c = [], self
        while c is not None and c.base:
            c = reg.find_class(c.base)
            if c is not None:
                out.append(c)
        return out


class EnumRow:
    def __init__(self, line_no, name, values, native):
        self.no, self.name, self.values, self.native = line_no, name, values, native


class Param:
    def __init__(self, type_, name, default):
        self.type, self.name, self.default = type_, name, default


class Member:
    def __init__(self, line_no, kind, cls, decl, native, options):
        self.no, self.kind, self.cls, self.decl, self.native = line_no, kind, cls, decl, native
        self.options = options


def parse_params(reg, text, line_no, allow_ref=False):
    params = []
    for p in split_top(text):
        default = None
        if "=" in p:
            p, default = [x.strip() for x in p.split("=", 1)]
        pm = re.match(r"^(.*\S)\s+(@?\w+)$", p)
        if not pm:
            fail(line_no, f"bad parameter '{p}'")
        params.append(Param(reg.parse(pm.group(1), line_no, allow_ref), pm.group(2), default))
    return params


def read_table(path):
    reg = Registry()
    includes, members, order = [], [], []
    raw_rows = []
    for no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        raw_rows.append((no, line))
    # Declarations first, so members may name classes declared further down.
    for no, line in raw_rows:
        head = line.split(None, 1)[0]
        if head == "include":
            includes.append(line.split(None, 1)[1].strip())
            continue
        parts = [p.strip() for p in line.split("|")]
        if head == "class":
            if len(parts) != 3:
                fail(no, "a class row has three columns: class <C# name> [: <base>] | <C++ type> | <holding> [options]")
            m = re.match(r"^class\s+([\w.]+)(?:\s*:\s*([\w.]+))?$", parts[0])
            if not m:
                fail(no, "bad class declaration")
            words = parts[2].split()
            if not words or words[0] not in HOLDINGS:
                fail(no, f"holding must be one of {', '.join(HOLDINGS)}")
            if m.group(1) in reg.classes:
                fail(no, f"class {m.group(1)} declared twice")
            c = ClassRow(no, m.group(1), m.group(2), parts[1], words[0], words[1:])
            if c.holding not in ("static", "script") and parts[1] in ("", "-"):
                fail(no, "a class with instances names its C++ type")
            reg.classes[c.name] = c
            order.append(c)
        elif head == "enum":
            if len(parts) != 3:
                fail(no, "an enum row has three columns: enum <C# name> | <A = 0, B = 1> | <C++ enum>")
            name = parts[0].split(None, 1)[1].strip()
            values = []
            for v in split_top(parts[1]):
                vm = re.match(r"^(\w+)\s*=\s*(-?\w+)$", v)
                if not vm:
                    fail(no, f"bad enum value '{v}'")
                values.append((vm.group(1), vm.group(2)))
            if name in reg.enums:
                fail(no, f"enum {name} declared twice")
            reg.enums[name] = EnumRow(no, name, values, parts[2])
    for no, line in raw_rows:
        head = line.split(None, 1)[0]
        if head in ("include", "class", "enum"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if head not in ("static", "method", "property", "event", "ctor", "struct"):
            fail(no, f"unknown row kind '{head}'")
        if len(parts) not in (3, 4):
            fail(no, "a member row has three or four columns: <kind> <class> | <C# declaration> | <native> [| options]")
        cls_name = parts[0].split(None, 1)[1].strip() if len(parts[0].split()) == 2 else None
        if not cls_name:
            fail(no, "name the member's class")
        cls = reg.classes.get(cls_name)
        if head == "struct":
            short = cls_name.split(".")[-1]
            if short not in STRUCTS:
                fail(no, f"{cls_name} is not a value struct")
            cls = reg.classes.get(cls_name) or ClassRow(no, cls_name, None, STRUCTS[short][1], "struct", [])
            reg.classes[cls_name] = cls
            if cls not in order:
                order.append(cls)
        elif cls is None:
            fail(no, f"class {cls_name} is not declared (add a class row)")
        options = parts[3].split() if len(parts) == 4 else []
        for o in options:
            if o not in ("main", "any"):
                fail(no, f"unknown option '{o}'")
        m = Member(no, head, cls, parts[1], parts[2], options)
        members.append(m)
        cls.members.append(m)
    return reg, includes, order, members


# ---- [SECTION] member analysis ---------------------------------------------


def analyse(reg, m):
    """Fills in the member's C# shape: name, static-ness, params, result."""
    d = m.decl
    access = "public"
    am = re.match(r"^(public|internal)\s+(.*)$", d)
    if am:
        access, d = am.group(1), am.group(2)
    m.access = access
    m.static = False
    sm = re.match(r"^static\s+(.*)$", d)
    if sm:
        m.static, d = True, sm.group(1)
    if m.kind == "method" and m.cls.holding in ("static", "script"):
        fail(m.no, f"{m.cls.name} has no instances: declare its members static")
    if m.kind in ("static", "struct") or m.cls.holding in ("static", "script"):
        m.static = True
    if m.kind in ("static", "method", "struct"):
        dm = re.match(r"^(.+?)\s+(\w+)\s*\((.*)\)$", d)
        if not dm:
            fail(m.no, "bad method declaration")
        m.result = reg.parse(dm.group(1), m.no)
        m.name = dm.group(2)
        m.params = parse_params(reg, dm.group(3), m.no, allow_ref=m.kind == "struct")
        if m.kind == "struct" and m.result.kind not in ("void", "scalar"):
            fail(m.no, "a value-struct row gives void or a number")
    elif m.kind == "ctor":
        dm = re.match(r"^(\w+)\s*\((.*)\)$", d)
        if not dm or dm.group(1) != m.cls.short:
            fail(m.no, f"a constructor is declared as {m.cls.short}(<parameters>)")
        if m.cls.holding not in ("owned", "kept"):
            fail(m.no, "only owned and kept classes have constructors")
        m.name, m.result, m.params = m.cls.short, Type("void", "void"), parse_params(reg, dm.group(2), m.no)
        m.static = True  # no object before it
    elif m.kind == "property":
        dm = re.match(r"^(.+?)\s+(\w+)\s*\{\s*(get;)?\s*(set;)?\s*\}$", d)
        if not dm or not (dm.group(3) or dm.group(4)):
            fail(m.no, "bad property declaration (<type> <Name> { get; set; })")
        m.type, m.name = reg.parse(dm.group(1), m.no), dm.group(2)
        if m.type.kind == "void":
            fail(m.no, "a property has a type")
        m.get, m.set = bool(dm.group(3)), bool(dm.group(4))
        natives = [x.strip() for x in split_top(m.native, "/")] if not m.native.startswith("=") else [m.native, m.native]
        if m.get and m.set and len(natives) != 2:
            fail(m.no, "a get-and-set property names its getter and setter (getter / setter), or =field")
        m.native_get = natives[0] if m.get else None
        m.native_set = (natives[1] if m.get else natives[0]) if m.set else None
    elif m.kind == "event":
        dm = re.match(r"^event\s+(.+?)\s+(\w+)$", d)
        if not dm:
            fail(m.no, "bad event declaration (event <delegate type> <Name>)")
        m.type, m.name = reg.parse(dm.group(1), m.no), dm.group(2)
        if m.type.kind != "delegate":
            fail(m.no, "an event's type is a delegate")
        natives = [x.strip() for x in split_top(m.native, "/")]
        if len(natives) != 2:
            fail(m.no, "an event names its add and its remove (add / remove)")
        m.native_add, m.native_remove = natives
    natives = [getattr(m, a) for a in ("native", "native_get", "native_set", "native_add", "native_remove")
               if isinstance(getattr(m, a, None), str)]
    if m.kind != "struct" and m.kind != "ctor" and m.cls.native in ("", "-") and m.static:
        for n in natives:
            for part in split_top(n, "/"):
                if "::" not in part and "{" not in part:
                    fail(m.no, f"{m.cls.name} has no C++ type: name the native function in full ({part})")
    if "main" in m.options:
        m.thread = "main"
    elif "any" in m.options:
        m.thread = "any"
    else:
        m.thread = m.cls.thread if m.cls.holding != "struct" else "any"


def signature_key(m):
    if m.kind in ("property", "event"):
        return (m.cls.name, m.name)
    return (m.cls.name, m.name, tuple(re.sub(r"\s+", "", p.type.cs) for p in m.params))


# ---- [SECTION] C# side -------------------------------------------------------


def cs_raw(t):
    """The C# type of an internal call's parameter or result for `t`."""
    return {
        "scalar": t.cs, "string": "string", "bytes": "byte[]", "enum": "int", "object": "long",
        "script": t.cs, "void": "void", "rawarray": "object[]",
    }.get(t.kind)


def elem_cs_raw(e):
    if e.kind == "struct":
        return e.full
    if e.kind == "enum":
        return "int"
    return "string" if e.kind == "string" else e.cs


def cs_arg(t, name, pre, post):
    """C# expressions passed to the internal call for a parameter; may add statements."""
    k = t.kind
    if k in ("scalar", "string", "bytes", "script", "rawarray"):
        return [name]
    if k == "enum":
        return [f"(int){name}"]
    if k == "object":
        return [f"NativeObject.HandleOf({name})"]
    if k == "struct":
        pre.append(f"{t.full} {name}__ = {name};")
        return [f"ref {name}__"]
    if k == "ref":
        return [f"{t.mode} {name}"]
    if k == "delegate":
        return [name, f"DelegateKeys.Of({name})"]
    if k == "array":
        return [name if t.elem.kind != "enum" else f"NativeMaps.EnumsToInts({name})"]
    if k == "list":
        conv = f"{name} == null ? null : {name}.ToArray()"
        if t.elem.kind == "enum":
            conv = f"NativeMaps.EnumsToInts({name} == null ? null : {name}.ToArray())"
        return [conv]
    if k == "dict":
        return [f"NativeMaps.Keys({name})", f"NativeMaps.Values({name})"]
    raise AssertionError(k)


def cs_raw_params(t, name):
    k = t.kind
    if k == "struct":
        return [f"ref {t.full} {name}"]
    if k == "ref":
        inner = t.inner.full if t.inner.kind == "struct" else t.inner.cs
        return [f"{t.mode} {inner} {name}"]
    if k == "delegate":
        return [f"{t.cs} {name}", f"long {name}__key"]
    if k in ("array", "list"):
        return [f"{elem_cs_raw(t.elem)}[] {name}"]
    if k == "dict":
        return [f"{elem_cs_raw(t.key)}[] {name}__keys", f"{elem_cs_raw(t.value)}[] {name}__values"]
    return [f"{cs_raw(t)} {name}"]


def cs_result(t, call):
    """(raw result type of the internal call, extra raw out-parameter or None, statements giving the value)."""
    k = t.kind
    if k == "void":
        return "void", None, [f"{call};"]
    if k in ("scalar", "string", "bytes", "script"):
        return cs_raw(t), None, [f"return {call};"]
    if k == "enum":
        return "int", None, [f"return ({t.cs}){call};"]
    if k == "object":
        return t.cs, None, [f"return {call};"]
    if k == "rawarray":
        return "object[]", None, [f"return {call};"]
    if k == "struct":
        return "void", f"out {t.full} result__", [f"{t.full} result__;", call.replace("@OUT@", "out result__") + ";",
                                                  "return result__;"]
    if k in ("array", "list"):
        raw = f"{elem_cs_raw(t.elem)}[]"
        conv = call
        if t.elem.kind == "enum":
            conv = f"NativeMaps.IntsToEnums<{t.elem.cs}>({call})"
        if k == "list":
            return raw, None, [f"{raw} result__ = {call};",
                               f"return result__ == null ? null : new System.Collections.Generic.List<{t.elem.cs}>("
                               + (f"NativeMaps.IntsToEnums<{t.elem.cs}>(result__)" if t.elem.kind == "enum" else "result__")
                               + ");"]
        return raw, None, [f"return {conv};"]
    if k == "dict":
        return "object[]", None, [f"return NativeMaps.ToDictionary<{t.key.cs}, {t.value.cs}>({call});"]
    if k == "delegate":
        return "long", None, [f"return NativeCallback.Of<{t.cs}>({call}, nc__ => {native_callback_maker(t)});"]
    raise AssertionError(k)


def native_callback_maker(t):
    n = len(t.params)
    if n > 4:
        raise TableError(f"callbacks handed to script code take at most 4 arguments: {t.cs}")
    args = ", ".join(p.cs for p in t.params)
    if t.result.kind == "void":
        method = f"nc__.Act{n}" + (f"<{args}>" if n else "")
    else:
        method = f"nc__.Fn{n}<" + ", ".join([p.cs for p in t.params] + [t.result.cs]) + ">"
    return f"new {t.cs}({method})"


def cs_param_decl(p):
    t = p.type.cs if p.type.kind != "ref" else p.type.cs
    text = f"{t} {p.name}"
    if p.default is not None:
        text += f" = {p.default}"
    return text


def emit_enum(out, indent, e):
    short = e.name.split(".")[-1]
    values = ", ".join(f"{n} = {v}" for n, v in e.values)
    out.append(f"{indent}public enum {short} {{ {values} }}")


def emit_cs(reg, order, members):
    # Rows name engine types by their short names.
    out = ["// Generated from the bindings table. Do not edit.", "using System.Runtime.CompilerServices;",
           "using System.Collections.Generic;", "using Engine;", "#pragma warning disable 0108", ""]
    enums = list({id(e): e for e in reg.enums.values()}.values())
    nested = {}
    for e in enums:
        outer = e.name.rpartition(".")[0]
        if outer and outer in reg.classes:
            nested.setdefault(outer, []).append(e)
        else:
            ns = outer
            if ns:
                out.append(f"namespace {ns} {{")
            emit_enum(out, "    " if ns else "", e)
            if ns:
                out.append("}")
    out.append("")
    for c in order:
        ns = c.ns
        indent = "    " if ns else ""
        if ns:
            out.append(f"namespace {ns} {{")
        if c.holding == "struct":
            out.append(f"{indent}public partial struct {c.short} {{")
        else:
            mods = "public static partial class" if c.holding == "static" else "public partial class"
            base = f" : {c.base}" if c.base else (" : NativeObject" if c.holding not in ("static", "script") else "")
            if c.holding == "owned":
                base += ", System.IDisposable" if base else " : System.IDisposable"
            out.append(f"{indent}{mods} {c.short}{base} {{")
            if c.holding not in ("static", "script") and not any(m.kind == "ctor" and not m.params for m in c.members):
                out.append(f"{indent}    internal {c.short}() {{}}")
            if c.holding == "owned":
                out.append(f"{indent}    // Releases the native object now; later calls through this object throw.")
                out.append(f"{indent}    public void Dispose() {{ NativeObject.Release(this); }}")
        for e in nested.get(c.name, []):
            emit_enum(out, indent + "    ", e)
        for m in c.members:
            emit_cs_member(out, indent + "    ", m)
        out.append(f"{indent}}}")
        if ns:
            out.append("}")
        out.append("")
    return "\n".join(out)


def extern(out, indent, m, name, raw_result, raw_params):
    out.append(f"{indent}[MethodImpl(MethodImplOptions.InternalCall)]")
    out.append(f"{indent}static extern {raw_result} {name}({', '.join(raw_params)});")


def self_params(m):
    return [] if m.static else ["long self"]


def self_args(m):
    return [] if m.static else ["_handle"]


def emit_call(m, name, params, result_type, extra_raw=None):
    """Statements of a wrapper that converts `params`, calls `name` and returns `result_type`."""
    pre, post, args = [], [], list(self_args(m))
    raw = list(self_params(m))
    for p in params:
        args += cs_arg(p.type, p.name, pre, post)
        raw += cs_raw_params(p.type, p.name)
    if extra_raw is not None:
        raw += extra_raw
    call = f"{name}({', '.join(args)})"
    raw_result, out_param, body = cs_result(result_type, call if result_type.kind != "struct" else
                                            f"{name}({', '.join(args + ['@OUT@'])})")
    if out_param:
        raw.append(out_param)
    return pre + body + post, raw_result, raw


def emit_cs_member(out, ind, m):
    m.externs = []
    tag = f"__{m.index}"
    if m.kind == "struct":
        raw = [cs_raw_params(p.type, p.name)[0] for p in m.params]
        out.append(f"{ind}[MethodImpl(MethodImplOptions.InternalCall)]")
        out.append(f"{ind}{m.access} static extern {m.result.cs} {m.name}({', '.join(raw)});")
        m.externs.append(m.name)
        return
    static = "static " if m.static else ""
    if m.kind in ("static", "method"):
        name = m.name + tag
        body, raw_result, raw = emit_call(m, name, m.params, m.result)
        decl = ", ".join(cs_param_decl(p) for p in m.params)
        out.append(f"{ind}{m.access} {static}{m.result.cs} {m.name}({decl}) {{ {' '.join(body)} }}")
        extern(out, ind, m, name, raw_result, raw)
        m.externs.append(name)
    elif m.kind == "ctor":
        name = "ctor" + tag
        pre, args, raw = [], ["this"], [f"{m.cls.short} self"]
        for p in m.params:
            args += cs_arg(p.type, p.name, pre, [])
            raw += cs_raw_params(p.type, p.name)
        decl = ", ".join(cs_param_decl(p) for p in m.params)
        out.append(f"{ind}{m.access} {m.name}({decl}) {{ {' '.join(pre)} {name}({', '.join(args)}); }}")
        extern(out, ind, m, name, "void", raw)
        m.externs.append(name)
    elif m.kind == "property":
        parts = []
        if m.get:
            gname = "get_" + m.name + tag
            body, raw_result, raw = emit_call(m, gname, [], m.type)
            parts.append(f"get {{ {' '.join(body)} }}")
            m.getter = (gname, raw_result, raw)
        if m.set:
            sname = "set_" + m.name + tag
            body, _, raw = emit_call(m, sname, [Param(m.type, "value", None)], Type("void", "void"))
            parts.append(f"set {{ {' '.join(body)} }}")
            m.setter = (sname, raw)
        out.append(f"{ind}{m.access} {static}{m.type.cs} {m.name} {{ {' '.join(parts)} }}")
        if m.get:
            extern(out, ind, m, *m.getter)
            m.externs.append(m.getter[0])
        if m.set:
            extern(out, ind, m, m.setter[0], "void", m.setter[1])
            m.externs.append(m.setter[0])
    elif m.kind == "event":
        aname, rname = "add_" + m.name + tag, "remove_" + m.name + tag
        abody, _, araw = emit_call(m, aname, [Param(m.type, "value", None)], Type("void", "void"))
        rbody, _, rraw = emit_call(m, rname, [Param(m.type, "value", None)], Type("void", "void"))
        out.append(f"{ind}{m.access} {static}event {m.type.cs} {m.name} {{ add {{ {' '.join(abody)} }} "
                   f"remove {{ {' '.join(rbody)} }} }}")
        extern(out, ind, m, aname, "void", araw)
        extern(out, ind, m, rname, "void", rraw)
        m.externs += [aname, rname]


# ---- [SECTION] C++ side ------------------------------------------------------


def cpp_raw(t):
    k = t.kind
    if k == "scalar":
        return t.cpp
    return {
        "void": "void", "string": "script::RawString*", "bytes": "script::RawArray*", "enum": "int32_t",
        "object": "int64_t", "script": "script::RawObject*", "struct": "const void*", "array": "script::RawArray*",
        "list": "script::RawArray*", "rawarray": "script::RawArray*",
    }[k]


def cpp_elem(e):
    if e.kind == "scalar":
        return e.cpp
    if e.kind == "string":
        return "std::string"
    if e.kind == "struct":
        return e.native
    if e.kind == "enum":
        return e.native
    if e.kind == "object":
        return e.cls.native
    raise AssertionError(e.kind)


def cpp_raw_params(t, name):
    k = t.kind
    if k == "delegate":
        return [f"script::RawObject* {name}", f"int64_t {name}_key"]
    if k == "dict":
        return [f"script::RawArray* {name}_keys", f"script::RawArray* {name}_values"]
    if k == "ref":
        inner = t.inner.native if t.inner.kind == "struct" else t.inner.cpp
        return [f"{inner}* {name}"]
    return [f"{cpp_raw(t)} {name}"]


def elem_convert_in(e, raw):
    if e.kind in ("scalar", "string"):
        return f"script::ToVector<{cpp_elem(e)}>({raw})"
    if e.kind == "enum":
        return f"bx::binding::EnumVector<{e.native}>({raw})"
    if e.kind == "struct":
        return f"bx::binding::StructVector<{e.native}>({raw})"
    return f"bx::binding::ObjectVector<{e.cls.native}>({raw})"


def cpp_convert_in(t, name, pname):
    k = t.kind
    if k == "scalar":
        return name
    if k == "string":
        return f"script::ToOptionalUtf8({name})" if t.nullable else f"script::ToUtf8({name})"
    if k == "bytes":
        return f"script::ToBytes(bx::binding::NotNull({name}, \"{pname}\"))"
    if k == "enum":
        return f"static_cast<{t.native}>({name})"
    if k == "object":
        return f"bx::binding::Arg<{t.cls.native}>({name}, \"{pname}\")"
    if k == "rawarray":
        return name
    if k == "script":
        return f"script::Hold({name})"
    if k == "struct":
        return f"bx::binding::FromScript<{t.native}>({name})"
    if k == "ref":
        return name
    if k == "delegate":
        return f"bx::binding::DelegateArg({name}, {name}_key)"
    if k in ("array", "list"):
        return elem_convert_in(t.elem, f"bx::binding::NotNull({name}, \"{pname}\")")
    if k == "dict":
        keys = elem_convert_in(t.key, "bx::binding::NotNull(" + name + "_keys, \"" + pname + "\")")
        values = elem_convert_in(t.value, name + "_values")
        return f"bx::binding::Map<{cpp_elem(t.key)}, {cpp_elem(t.value)}>({keys}, {values})"
    raise AssertionError(k)


def elem_class(e):
    if e.kind == "struct":
        return e.full
    if e.kind == "object":
        return e.cls.name
    return ""


def cpp_result(t, expr):
    """(raw result type, extra raw parameter or None, statements)."""
    k = t.kind
    if k == "void":
        return "void", None, [f"{expr};"]
    if k == "scalar":
        return t.cpp, None, [f"return static_cast<{t.cpp}>({expr});"]
    if k == "string":
        f = "NewOptionalText" if t.nullable else "NewText"
        return "script::RawString*", None, [f"return bx::binding::{f}({expr});"]
    if k == "bytes":
        return "script::RawArray*", None, [f"return script::NewBytes({expr});"]
    if k == "enum":
        return "int32_t", None, [f"return static_cast<int32_t>({expr});"]
    if k == "object":
        return "script::RawObject*", None, [f"return bx::binding::Ret<{t.cls.native}>({expr});"]
    if k == "script":
        return "script::RawObject*", None, [f"return bx::binding::ScriptObject({expr});"]
    if k == "rawarray":
        return "script::RawArray*", None, [f"return {expr};"]
    if k == "struct":
        return "void", "void* result_", [f"bx::binding::ToScript<{t.native}>({expr}, result_);"]
    if k in ("array", "list"):
        return "script::RawArray*", None, [f"return bx::binding::NewArray<{cpp_elem(t.elem)}>({expr}, \"{elem_class(t.elem)}\");"]
    if k == "dict":
        return "script::RawArray*", None, [
            f"return bx::binding::NewDictionary<{cpp_elem(t.key)}, {cpp_elem(t.value)}>({expr}, "
            f"\"{elem_class(t.key)}\", \"{elem_class(t.value)}\");"]
    if k == "delegate":
        return "int64_t", None, [f"return bx::binding::Callback({expr});"]
    raise AssertionError(k)


def native_call(m, native, args, setter=False):
    """The C++ expression for a row's native column."""
    cpp_type = m.cls.native
    if "{" in native:
        text = native.replace("{self}", "(*self)").replace("{value}", args[-1] if args else "")
        for i, a in enumerate(args):
            text = text.replace("{" + str(i) + "}", a)
        if re.search(r"\{\d+\}", text):
            fail(m.no, "the native expression names a parameter the declaration does not have")
        return text
    if native.startswith("="):
        field = native[1:].strip()
        target = f"self->{field}" if not m.static else (field if "::" in field else f"{cpp_type}::{field}")
        return f"{target} = {args[0]}" if setter else target
    if "::" in native:
        call_args = ([] if m.static else ["*self"]) + args
        return f"{native}({', '.join(call_args)})"
    if m.static:
        return f"{cpp_type}::{native}({', '.join(args)})"
    return f"self->{native}({', '.join(args)})"


def body(out, m, index, label, raw_result_t, raw_params, natives_expr, result_type, thread, prelude):
    ret, extra, stmts = cpp_result(result_type, natives_expr)
    params = list(raw_params)
    if extra:
        params.append(extra)
    out.append(f"{ret} Body{index}({', '.join(params)}) {{")
    out.append("    try {")
    if thread == "main":
        out.append(f"        script::RequireMainThread(\"{label}\");")
    for p in prelude:
        out.append(f"        {p}")
    for s in stmts:
        out.append(f"        {s}")
    out.append("    } catch (...) {")
    out.append("        script::RaiseInScript(std::current_exception());")
    if ret != "void":
        out.append("        return {};")
    out.append("    }")
    out.append("}")


def emit_header(reg, includes, order, namespace):
    out = ["// Generated from the bindings table. Do not edit.", "#pragma once", "#include <cstdint>",
           "#include <string>", "", "#include \"hotfix/BindingSupport.h\""]
    out += [f"#include \"{i}\"" for i in includes]
    out += [""]
    # Enum checks: the C# values are the C++ ones.
    for e in {id(e): e for e in reg.enums.values()}.values():
        for name, value in e.values:
            out.append(f"static_assert(static_cast<int64_t>({e.native}::{name}) == {value}, "
                       f"\"enum {e.name}: {name} is not {value}\");")
    out.append("")
    out.append("namespace bx::binding {")
    for c in bound_classes(order):
        subs = [d for d in bound_classes(order) if c in d.ancestors(reg)]
        subs.sort(key=lambda d: -len(d.ancestors(reg)))
        out.append(f"template <> struct Bound<{c.native}> : BoundAs<{c.native}, Holding::{c.holding.capitalize()}> {{")
        out.append(f"    static constexpr const char* kName = \"{c.short}\";")
        out.append(f"    static constexpr const char* kClass = \"{c.name}\";")
        out.append("    static std::string ClassOf(const void* raw) {")
        if subs and c.holding == "kept":
            out.append("        auto* o = static_cast<const engine::Object*>(raw);")
            for d in subs:
                out.append(f"        if (dynamic_cast<const {d.native}*>(o)) return \"{d.name}\";")
        else:
            out.append("        (void)raw;")
        out.append(f"        return kClass;")
        out.append("    }")
        out.append("};")
    out.append(f"extern const InternalCall k{namespace}Calls[];")
    out.append(f"extern const ComponentClass k{namespace}Components[];")
    out.append("}  // namespace bx::binding")
    out.append("")
    return "\n".join(out)


def bound_classes(order):
    return [c for c in order if c.holding in ("owned", "kept", "borrowed", "part", "value") and not c.traits]


def emit_cpp(reg, includes, order, members, namespace, header_name):
    out = ["// Generated from the bindings table. Do not edit.", "#include <exception>", "#include <memory>",
           "#include <vector>", "", f"#include \"{header_name}\"", ""]
    out.append("namespace bx::binding {")
    # Component classes for GetComponent/AddComponent, the most derived first.
    out.append(f"const ComponentClass k{namespace}Components[] = {{")
    comps = [c for c in bound_classes(order) if c.component]
    comps.sort(key=lambda d: -len(d.ancestors(reg)))
    for c in comps:
        make = (f"[]() -> std::shared_ptr<engine::Component> {{ return std::make_shared<{c.native}>(); }}"
                if c.creatable else "nullptr")
        test = ("(void)x; return true;" if c.native == "engine::Component"
                else f"return dynamic_cast<const {c.native}*>(&x) != nullptr;")
        out.append(f"    {{\"{c.name}\", [](const engine::Component& x) {{ {test} }}, {make}}},")
    out.append("    {nullptr, nullptr, nullptr},")
    out.append("};")
    out.append("}  // namespace bx::binding")
    out.append("")
    out.append("namespace {")
    out.append("using bx::binding::Self;")
    regs = []
    index = 0
    for m in members:
        ns_name = m.cls.name.replace(".", "::")
        registered = m.cls.ns + ("." if m.cls.ns else "") + m.cls.short
        if m.kind == "struct":
            params = [cpp_raw_params(p.type, f"a{i}")[0] for i, p in enumerate(m.params)]
            ret = "void" if m.result.kind == "void" else m.result.cpp
            out.append(f"{ret} Body{index}({', '.join(params)}) {{")
            out.append("    try {")
            call = f"{m.native}({', '.join(f'a{i}' for i in range(len(m.params)))})"
            out.append(f"        {'return ' if ret != 'void' else ''}{call};")
            out.append("    } catch (...) {")
            out.append("        script::RaiseInScript(std::current_exception());")
            if ret != "void":
                out.append("        return {};")
            out.append("    }")
            out.append("}")
            regs.append((f"{registered}::{m.externs[0]}", index))
            index += 1
            continue
        label = f"{m.cls.short}.{m.name}"
        self_raw = [] if m.static else ["int64_t self_"]
        self_pre = [] if m.static else [f"auto self = Self<{m.cls.native}>(self_);"]

        def params_of(plist):
            raw, pre, args = list(self_raw), list(self_pre), []
            for i, p in enumerate(plist):
                raw += cpp_raw_params(p.type, f"a{i}")
                conv = cpp_convert_in(p.type, f"a{i}", p.name)
                if conv != f"a{i}":
                    pre.append(f"auto&& p{i} = {conv};")
                    args.append(f"p{i}")
                else:
                    args.append(f"a{i}")
            return raw, pre, args

        if m.kind in ("static", "method"):
            raw, pre, args = params_of(m.params)
            body(out, m, index, label, None, raw, native_call(m, m.native, args), m.result, m.thread, pre)
            regs.append((f"{registered}::{m.externs[0]}", index))
            index += 1
        elif m.kind == "ctor":
            raw, pre, args = params_of(m.params)
            raw = ["script::RawObject* wrapper_"] + raw
            make = (f"std::make_shared<{m.cls.native}>({', '.join(args)})" if m.native == "new"
                    else native_call(m, m.native, args))
            out.append(f"void Body{index}({', '.join(raw)}) {{")
            out.append("    try {")
            if m.thread == "main":
                out.append(f"        script::RequireMainThread(\"{label}\");")
            for p in pre:
                out.append(f"        {p}")
            out.append(f"        bx::binding::AdoptNew<{m.cls.native}>(wrapper_, {make});")
            out.append("    } catch (...) {")
            out.append("        script::RaiseInScript(std::current_exception());")
            out.append("    }")
            out.append("}")
            regs.append((f"{registered}::{m.externs[0]}", index))
            index += 1
        elif m.kind == "property":
            if m.get:
                raw, pre, args = params_of([])
                body(out, m, index, label, None, raw, native_call(m, m.native_get, args), m.type, m.thread, pre)
                regs.append((f"{registered}::{m.getter[0]}", index))
                index += 1
            if m.set:
                raw, pre, args = params_of([Param(m.type, "value", None)])
                body(out, m, index, label, None, raw, native_call(m, m.native_set, args, setter=True),
                     Type("void", "void"), m.thread, pre)
                regs.append((f"{registered}::{m.setter[0]}", index))
                index += 1
        elif m.kind == "event":
            for nat, ext in ((m.native_add, m.externs[0]), (m.native_remove, m.externs[1])):
                raw, pre, args = params_of([Param(m.type, "value", None)])
                body(out, m, index, label, None, raw, native_call(m, nat, args), Type("void", "void"), m.thread, pre)
                regs.append((f"{registered}::{ext}", index))
                index += 1
    out.append("}  // namespace")
    out.append("")
    out.append("namespace bx::binding {")
    out.append(f"const InternalCall k{namespace}Calls[] = {{")
    for name, i in regs:
        out.append(f"    {{\"{name}\", reinterpret_cast<const void*>(&Body{i})}},")
    out.append("    {nullptr, nullptr},")
    out.append("};")
    out.append("}  // namespace bx::binding")
    out.append("")
    return "\n".join(out)


# ---- [SECTION] main ------------------------------------------------------------


def generate(table, namespace="Framework", header_name="FrameworkBindings.g.h"):
    reg, includes, order, members = read_table(table)
    seen = {}
    for i, m in enumerate(members):
        m.index = i
        analyse(reg, m)
        key = signature_key(m)
        if key in seen:
            fail(m.no, f"duplicate registration of {m.cls.name}.{m.name}"
                 + (f"({', '.join(key[2])})" if len(key) > 2 else "") + f" (first at line {seen[key]})")
        seen[key] = m.no
    cs = emit_cs(reg, order, members)
    header = emit_header(reg, includes, order, namespace)
    cpp = emit_cpp(reg, includes, order, members, namespace, header_name)
    return cs, header, cpp


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    table, out_cs, out_h, out_cpp = argv[1:5]
    namespace = argv[5] if len(argv) > 5 else "Framework"
    import os
    try:
        cs, header, cpp = generate(table, namespace, os.path.basename(out_h))
    except TableError as e:
        sys.exit(str(e))
    for path, text in ((out_cs, cs), (out_h, header), (out_cpp, cpp)):
        # Unchanged outputs keep their time, so nothing rebuilds for nothing.
        try:
            if open(path, encoding="utf-8").read() == text:
                continue
        except OSError:
            pass
        open(path, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main(sys.argv)
