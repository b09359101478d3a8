"""Lists the .py files under a folder that Python itself compiles, each with the
syntax it uses beyond the level of the script checker's grammar (about Python
3.7 plus match statements), so that the corpus test knows which files must
parse clean. Output: one line per file, "path<TAB>reason[,reason...]" with an
empty reason for files within the grammar's level."""
import ast
import io
import os
import sys
import tokenize


def reasons_of(source, tree):
    found = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.NamedExpr):
            found.add("walrus")
        elif isinstance(node, ast.arguments) and node.posonlyargs:
            found.add("positional-only parameters")
        elif type(node).__name__ == "TryStar":
            found.add("except*")
        elif isinstance(node, (ast.With, ast.AsyncWith)) and len(node.items) > 1:
            # Parenthesised groups of context managers came with Python 3.9.
            line = source.splitlines()[node.lineno - 1]
            after = line[node.col_offset:].split(None, 1)
            if len(after) > 1 and after[1].lstrip().startswith("("):
                first = node.items[0].context_expr
                if first.col_offset > node.col_offset + len(after[0]) + 2 or first.lineno != node.lineno:
                    found.add("newer syntax: parenthesised context managers")
        elif isinstance(node, (ast.Return, ast.Yield)) and isinstance(node.value, ast.Tuple):
            if any(isinstance(e, ast.Starred) for e in node.value.elts):
                found.add("newer syntax: starred return or yield")
        elif isinstance(node, ast.AnnAssign) and node.value is not None:
            if isinstance(node.value, (ast.Yield, ast.YieldFrom)):
                found.add("newer syntax: yield in annotated assignment")
        elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
            for d in node.decorator_list:
                probe = d.func if isinstance(d, ast.Call) else d
                while isinstance(probe, ast.Attribute):
                    probe = probe.value
                if not isinstance(probe, ast.Name):
                    found.add("newer syntax: decorator expression")
        elif isinstance(node, ast.Subscript):
            s = node.slice
            elts = s.elts if isinstance(s, ast.Tuple) else [s]
            if any(isinstance(e, ast.Starred) for e in elts):
                found.add("newer syntax: star in subscript")
        elif isinstance(node, ast.For) and isinstance(node.iter, ast.Tuple):
            if any(isinstance(e, ast.Starred) for e in node.iter.elts):
                found.add("newer syntax: starred for iterable")
    names_case = 0
    match_cases = sum(len(n.cases) for n in ast.walk(tree) if type(n).__name__ == "Match")
    for tok in tokenize.generate_tokens(io.StringIO(source).readline):
        if tok.type == tokenize.NUMBER and "_" in tok.string:
            found.add("digit underscores")
        elif tok.type == tokenize.NAME and tok.string == "case":
            names_case += 1
    if names_case > match_cases:
        found.add("'case' as a name")
    return found


def main(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".py"):
                continue
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    data = f.read()
                compile(data, path, "exec", dont_inherit=True)
                source = data.decode("utf-8")
                tree = ast.parse(source)
                reasons = reasons_of(source, tree)
            except (SyntaxError, ValueError, UnicodeDecodeError):
                continue
            print(path + "\t" + ",".join(sorted(reasons)))


if __name__ == "__main__":
    main(sys.argv[1])
