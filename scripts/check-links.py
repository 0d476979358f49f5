#!/usr/bin/env python3
"""Checks the relative links of the documentation: every link and picture of
README.md and docs/*.md that names no site must lead to a file or folder,
and every #anchor to a heading (or an HTML id) of the page it names, by
GitHub's rule for a heading's anchor.

    scripts/check-links.py [FOLDER]

FOLDER is the repository's root by default; the package checks give it an
unpacked package, whose pages must find everything they link to in it.
Exits 1 when a link leads nowhere, and names each with its page and line.
"""
import re
import sys
import unicodedata
import urllib.parse
from pathlib import Path

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
# A code span, whose text is no link: backticks up to the same number of them.
CODE_SPAN = re.compile(r"(`+)(?!`).*?(?<!`)\1(?!`)", re.DOTALL)
# The target of an inline link or picture: "](target)" or "](target "title")".
INLINE_TARGET = re.compile(r"\]\(\s*(<[^>]*>|[^\s)]*)(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)", re.MULTILINE)
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
HTML_ID = re.compile(r"<[a-zA-Z][^>]*\s(?:id|name)=[\"']([^\"']+)[\"']")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def without_code_blocks(text):
    """The page's lines with its fenced code blocks blanked out, line for line."""
    lines = []
    fence = None
    for line in text.split("\n"):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            lines.append("")
        elif match:
            fence = match.group(1)
            lines.append("")
        else:
            lines.append(line)
    return lines


def prose(text):
    """The page without its code blocks and code spans, line for line: what
    renders as text and links."""
    blanked = "\n".join(without_code_blocks(text))
    return CODE_SPAN.sub(lambda span: re.sub(r"[^\n]", " ", span.group(0)), blanked)


def heading_text(markdown):
    """A heading's text as it renders: links by their text, no code or emphasis marks."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    text = text.replace("`", "")
    text = re.sub(r"(\*\*|\*|__)(.+?)\1", r"\2", text)
    text = re.sub(r"<[^>]+>", "", text)
    return text.strip()


def slug(text):
    """GitHub's anchor of a heading: small letters, every character but
    letters, digits, marks, '-', '_' and spaces left out, spaces as '-'."""
    kept = "".join(c for c in text.lower() if c in " -_" or unicodedata.category(c)[0] in "LNM")
    return kept.replace(" ", "-")


def anchors(path):
    """The anchors a page offers: its headings' (a repeated one as -1, -2,
    ... as GitHub makes them) and its HTML ids."""
    text = path.read_text(encoding="utf-8")
    found = set()
    seen = {}
    # A heading's code spans are part of its text: only code blocks go.
    lines = without_code_blocks(text)
    headings = []
    for number, line in enumerate(lines):
        match = ATX_HEADING.match(line)
        if match:
            headings.append(match.group(2))
        elif (
            SETEXT_UNDERLINE.match(line)
            and number > 0
            and lines[number - 1].strip()
            and not ATX_HEADING.match(lines[number - 1])
            and not (line.strip().startswith("-") and lines[number - 1].lstrip().startswith(("-", "*", "|")))
        ):
            headings.append(lines[number - 1])
    for heading in headings:
        base = slug(heading_text(heading))
        anchor = base
        if base in seen:
            seen[base] += 1
            anchor = f"{base}-{seen[base]}"
        else:
            seen[base] = 0
        found.add(anchor)
    found.update(HTML_ID.findall(prose(text)))
    return found


def targets(text):
    """Each link's target in the page, with its line number."""
    rendered = prose(text)
    for pattern in (INLINE_TARGET, REFERENCE_DEFINITION):
        for match in pattern.finditer(rendered):
            target = match.group(1)
            if target.startswith("<") and target.endswith(">"):
                target = target[1:-1]
            yield rendered.count("\n", 0, match.start(1)) + 1, target


def problems(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    anchor_cache = {}
    for page in pages:
        if not page.is_file():
            yield f"{page.relative_to(root)}: missing"
            continue
        for line, target in targets(page.read_text(encoding="utf-8")):
            where = f"{page.relative_to(root)}:{line}: ({target})"
            if not target:
                yield f"{where} an empty link"
                continue
            if SCHEME.match(target) or target.startswith("//"):
                continue  # a site's address
            path_part, _, anchor = target.partition("#")
            path_part = urllib.parse.unquote(path_part)
            if path_part.startswith("/"):
                linked = root / path_part.lstrip("/")
            elif path_part:
                linked = page.parent / path_part
            else:
                linked = page
            if not linked.exists():
                yield f"{where} leads to no file: {path_part}"
                continue
            if not anchor:
                continue
            if linked.is_dir() or linked.suffix.lower() != ".md":
                yield f"{where} an anchor into what is no page"
                continue
            resolved = linked.resolve()
            if resolved not in anchor_cache:
                anchor_cache[resolved] = anchors(resolved)
            if urllib.parse.unquote(anchor) not in anchor_cache[resolved]:
                yield f"{where} {linked.name} has no heading #{anchor}"


def main():
    if len(sys.argv) > 2:
        print("usage: scripts/check-links.py [FOLDER]", file=sys.stderr)
        return 2
    root = Path(sys.argv[1]) if len(sys.argv) == 2 else Path(__file__).resolve().parent.parent
    if not (root / "README.md").is_file():
        print(f"links: {root} holds no README.md", file=sys.stderr)
        return 2
    found = list(problems(root))
    for problem in found:
        print(f"links: {problem}", file=sys.stderr)
    if found:
        print(f"links: {len(found)} link(s) lead nowhere", file=sys.stderr)
        return 1
    pages = 1 + len(list((root / "docs").glob("*.md")))
    print(f"links: every relative link of {pages} page(s) resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
