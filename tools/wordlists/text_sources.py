# The running text each built-in language's n-gram counts are made from, and its readers:
# the Debian packages per language and how their files become paragraphs of plain text.
# Paths are relative to the folder each package is unpacked into (<text sources>/<package>).
# Run as a program, it writes a language's paragraphs, each once, for the steps that read
# them (the word list's case, the n-gram counts).

import argparse
import glob
import gzip
import hashlib
import html.parser
import json
import os
import re
import sys

# Every language reads the help pages of GNOME (one package for all languages).
GNOME_HELP = "gnome-user-docs"

def _libreoffice(package_lang, folder_lang=None):
    return ("libreoffice-help-" + package_lang, "html",
            "usr/share/libreoffice/help/%s/text/**/*.html" % (folder_lang or package_lang))


def _manpages(package):
    return (package, "man", "usr/share/man/*/man*/*.gz")


def _gnome(lang):
    return (GNOME_HELP, "mallard", "usr/share/help/%s/*/*.page" % lang)


def _klavaro(lang):
    return ("klavaro", "lines", "usr/share/klavaro/%s.paragraphs" % lang)


def _fortunes(package, pattern="usr/share/games/fortunes/*"):
    # Only the packages of Debian main that hold no offensive section, or (Spanish) keep it
    # in a folder of its own that the glob leaves out.
    return (package, "fortune", pattern)


# code: [(package, reader, glob of its files)]. The help pages and manuals are written
# text of one register; the fortune cookies (quotations, jokes, dialogue) bring the
# everyday sentences and sentence starts that manuals lack.
SOURCES = {
    "en": [_libreoffice("en-us", "en-US"), _gnome("C"),
           ("wordnet-base", "wordnet", "usr/share/wordnet/data.*"),
           _fortunes("fortunes"), _fortunes("fortunes-min")],
    "da": [_libreoffice("da"), _gnome("da"), _manpages("manpages-da"), _klavaro("da")],
    "de": [_libreoffice("de"), _gnome("de"), _manpages("manpages-de"), _klavaro("de"),
           _fortunes("fortunes-de", "usr/share/games/fortunes/de/*")],
    "es": [_libreoffice("es"), _gnome("es"), _manpages("manpages-es"), _klavaro("es"),
           _fortunes("fortunes-es", "usr/share/games/fortunes/es/*.fortunes")],
    "fi": [_libreoffice("fi"), _gnome("fi"), _manpages("manpages-fi"), _klavaro("fi")],
    "fr": [_libreoffice("fr"), _gnome("fr"), _manpages("manpages-fr"), _klavaro("fr")],
    "it": [_libreoffice("it"), _gnome("it"), _manpages("manpages-it"), _klavaro("it"),
           _fortunes("fortunes-it", "usr/share/games/fortunes/it/*")],
    "no": [_manpages("manpages-nb"), _klavaro("nb"),
           ("debian-edu-doc-nb-no", "html", "usr/share/doc/debian-edu-doc-nb-no/*.html"),
           ("debian-edu-doc-legacy-nb-no", "html",
            "usr/share/doc/debian-edu-doc-legacy-nb-no/**/*.html")],
    "pl": [_libreoffice("pl"), _gnome("pl"), _manpages("manpages-pl"), _klavaro("pl"),
           _fortunes("fortunes-pl", "usr/share/games/fortunes/pl/*")],
    "pt": [_libreoffice("pt"), _gnome("pt"), _gnome("pt_BR"), _manpages("manpages-pt-br"),
           _klavaro("pt_PT"), _klavaro("pt_BR"),
           _fortunes("fortunes-br", "usr/share/games/fortunes/brasil")],
    "ru": [_libreoffice("ru"), _gnome("ru"), _manpages("manpages-ru"), _klavaro("ru"),
           _fortunes("fortunes-ru", "usr/share/games/fortunes/ru/*")],
    "sv": [_libreoffice("sv"), _gnome("sv"), _manpages("manpages-sv"), _klavaro("sv")],
    "nl": [_libreoffice("nl"), _gnome("nl"), _manpages("manpages-nl"), _klavaro("nl")],
    "tr": [_libreoffice("tr"), _gnome("tr"), _manpages("manpages-tr")],
}


def packages():
    """Every package that some language reads, once, in a stable order."""
    return sorted({package for sources in SOURCES.values() for package, _, _ in sources})


# How many times a paragraph's n-grams are counted, by the kind of text its reader reads:
# the closer to what people type (quotations, jokes and dialogue; the sentences of typing
# lessons), the more; help pages, manual pages and dictionary glosses, of a technical
# register, the least. 0 would leave out a source's n-grams and keep the counts of its
# words. Chosen by the keystroke savings on the held-back text of every language (README):
# cookies and lessons three times raise them, six times less so; leaving out the n-grams
# of the glosses or of the manual pages lowers them.
WEIGHTS = {"fortune": 3, "lines": 3, "html": 1, "mallard": 1, "man": 1, "wordnet": 1}


def weights(language):
    """{package: weight} of the language's sources."""
    return {package: WEIGHTS[reader] for package, reader, _ in SOURCES[language]}


# A tenth of every language's running text is held back, never counted, to measure the
# model on text it has not seen: whole paragraphs (a fortune cookie is one), chosen by a
# hash of their text, so that a paragraph found twice is held back both times.
HELD_BACK_SHARE = 10


def held_back(paragraph):
    digest = hashlib.sha1(paragraph.encode("utf-8")).digest()
    return int.from_bytes(digest[:4], "big") % HELD_BACK_SHARE == 0


class _MarkupText(html.parser.HTMLParser):
    """Paragraphs of an HTML or Mallard page: the text between block boundaries, without
    the page furniture (navigation, metadata) and without code."""

    def __init__(self, blocks, skipped):
        super().__init__(convert_charrefs=True)
        self.blocks = blocks
        self.skipped = skipped
        self.depth = 0  # inside a skipped element
        self.current = []
        self.paragraphs = []

    def _flush(self):
        text = " ".join("".join(self.current).split())
        if text:
            self.paragraphs.append(text)
        self.current = []

    def handle_starttag(self, tag, attrs):
        if tag in self.skipped:
            self.depth += 1
        if tag in self.blocks:
            self._flush()

    def handle_endtag(self, tag):
        if tag in self.blocks:
            self._flush()
        if tag in self.skipped and self.depth > 0:
            self.depth -= 1

    def handle_data(self, data):
        if self.depth == 0:
            self.current.append(data)

    def close(self):
        super().close()
        self._flush()


_HTML_BLOCKS = {"p", "div", "li", "td", "th", "tr", "h1", "h2", "h3", "h4", "h5", "h6",
                "title", "br", "dt", "dd", "table", "ul", "ol", "section", "article"}
_HTML_SKIPPED = {"script", "style", "head", "header", "nav", "aside", "footer", "noscript",
                 "pre", "code", "kbd", "samp"}
_MALLARD_BLOCKS = {"p", "title", "item", "desc", "td", "th", "tr", "section", "note",
                   "list", "steps", "terms", "tree", "page", "subtitle"}
_MALLARD_SKIPPED = {"info", "screen", "code", "cmd", "input", "output", "media", "sys",
                    "file", "app"}


def _markup(text, blocks, skipped):
    parser = _MarkupText(blocks, skipped)
    parser.feed(text)
    parser.close()
    return parser.paragraphs


# Manual pages: requests and comments are dropped, escapes resolved; example and synopsis
# blocks (no-fill) are code.
_ROFF_BREAKS = re.compile(r"^[.'](?:PP|P|LP|TP|IP|HP|SH|SS|sp|br|RS|RE|TH|TQ|in|ti|nr|ad|na)\b")
_ROFF_CODE_START = re.compile(r"^[.'](?:nf|EX|SY)\b")
_ROFF_CODE_END = re.compile(r"^[.'](?:fi|EE|YS)\b")
_ROFF_FONT = re.compile(r"\\f(?:\[[^\]]*\]|\(..|.)")
_ROFF_SPECIAL = re.compile(r"\\\[([^\]]*)\]|\\\((..)|\\\*(?:\[[^\]]*\]|\(..|.)")
_ROFF_CHARS = {"aq": "'", "cq": "'", "oq": "'", "lq": "\"", "rq": "\"", "dq": "\"",
               "em": " ", "en": " ", "hy": "-", "mi": "-", "bu": " ", "co": " "}
# Zero-width and spacing escapes (the italic corrections "\/" and "\," among them), size
# changes, drawing and colour requests.
_ROFF_ESCAPES = re.compile(r"\\[&|^%:!{}acdeprtuz0~,/]|\\s[-+]?\d|\\[hvwHLlNoSxXbDZ]'[^']*'"
                           r"|\\[mM](?:\[[^\]]*\]|\(..|.)")


def _roff_text(line):
    line = _ROFF_FONT.sub("", line)
    line = _ROFF_SPECIAL.sub(lambda m: _ROFF_CHARS.get(m.group(1) or m.group(2) or "", " "),
                             line)
    line = line.replace("\\-", "-").replace("\\ ", " ").replace("\\e", "\\")
    return _ROFF_ESCAPES.sub("", line)


def _man(text):
    paragraphs = []
    current = []
    code = False

    def flush():
        if current:
            paragraphs.append(" ".join(" ".join(current).split()))
            current.clear()

    for line in text.splitlines():
        if line.startswith(('.\\"', "'\\\"", '\\"')):
            continue
        if _ROFF_CODE_START.match(line):
            flush()
            code = True
            continue
        if _ROFF_CODE_END.match(line):
            code = False
            continue
        if code:
            continue
        if not line.strip() or _ROFF_BREAKS.match(line) or line.startswith((".", "'")):
            # A request ends the running text; its arguments (option names, headings) are
            # not prose.
            flush()
            continue
        current.append(_roff_text(line))
    flush()
    return paragraphs


def _wordnet(text):
    """Definitions and example sentences of the glosses, each its own paragraph."""
    paragraphs = []
    for line in text.splitlines():
        if line.startswith("  ") or " | " not in line:
            continue  # the licence lines at the top
        for part in line.split(" | ", 1)[1].split(";"):
            part = part.strip().strip('"').strip()
            if part:
                paragraphs.append(part)
    return paragraphs


# Fortune files: entries between lines holding only "%", each a paragraph. An attribution
# ("-- Author", "— Author") and the indented lines that continue it are no part of the
# text; an entry mostly of symbols is ASCII art or code. Underlining by overstriking
# ("_\b") and terminal escapes are dropped.
_FORTUNE_SEPARATOR = re.compile(r"^%\s*$")
_FORTUNE_ATTRIBUTION = re.compile(r"^\s*(?:--|—|―)")
_FORTUNE_CONTROL = re.compile(r".\x08|\x1b\[[0-9;]*[A-Za-z]")
_FORTUNE_MIN_LETTER_SHARE = 0.6


def _fortune_entry(lines):
    kept = []
    attribution = False
    for line in lines:
        if _FORTUNE_ATTRIBUTION.match(line):
            attribution = True
        elif attribution and line[:1].isspace():
            continue
        else:
            attribution = False
        if not attribution:
            kept.append(line)
    text = " ".join(" ".join(kept).split())
    visible = [c for c in text if not c.isspace()]
    letters = sum(1 for c in visible if c.isalpha())
    if not visible or letters < len(visible) * _FORTUNE_MIN_LETTER_SHARE:
        return None
    return text


def _fortune(text):
    paragraphs = []
    entry = []
    for line in _FORTUNE_CONTROL.sub("", text).splitlines() + ["%"]:
        if _FORTUNE_SEPARATOR.match(line):
            paragraph = _fortune_entry(entry)
            if paragraph:
                paragraphs.append(paragraph)
            entry = []
        else:
            entry.append(line)
    return paragraphs


def _source_file(reader, path):
    """Whether a file the glob found is one to read. A fortune folder also holds the
    index of each file (".dat") and its UTF-8 twin (".u8", a link to it or empty)."""
    if not os.path.isfile(path):
        return False
    if reader == "fortune":
        return not (os.path.islink(path) or path.endswith((".dat", ".u8")))
    return True


def _read(path):
    if path.endswith(".gz"):
        with gzip.open(path, "rb") as f:
            data = f.read()
    else:
        with open(path, "rb") as f:
            data = f.read()
    return data.decode("utf-8", errors="replace")


def _paragraphs(reader, text):
    if reader == "html":
        return _markup(text, _HTML_BLOCKS, _HTML_SKIPPED)
    if reader == "mallard":
        return _markup(text, _MALLARD_BLOCKS, _MALLARD_SKIPPED)
    if reader == "man":
        # A page that only includes another one (".so") holds no text of its own.
        return [] if text.lstrip().startswith(".so ") else _man(text)
    if reader == "wordnet":
        return _wordnet(text)
    if reader == "lines":
        return [line.strip() for line in text.splitlines() if line.strip()]
    if reader == "fortune":
        return _fortune(text)
    raise ValueError("unknown reader " + reader)


# Readers whose paragraphs are glosses and phrases rather than sentences.
_PHRASE_READERS = {"wordnet"}


def paragraphs(language, root):
    """(package, paragraph, prose) for every paragraph of the language's sources under root,
    the files of each source in name order; prose is False for glosses and phrases. A
    missing package is an error: the build fetched them all."""
    for package, reader, pattern in SOURCES[language]:
        folder = os.path.join(root, package)
        if not os.path.isdir(folder):
            raise FileNotFoundError("text source %s is not unpacked in %s" % (package, root))
        for path in sorted(glob.glob(os.path.join(folder, pattern), recursive=True)):
            if _source_file(reader, path):
                for paragraph in _paragraphs(reader, _read(path)):
                    yield package, paragraph, reader not in _PHRASE_READERS


def write_paragraphs(language, root, path):
    """Writes every distinct paragraph of the language's sources to path, one a line:
    package, 1 for prose or 0, and the text with its blanks made single, separated by tabs.
    Returns the figures: paragraphs written and repeats left out."""
    seen = set()
    figures = {"paragraphs": 0, "repeated": 0}
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as out:
        for package, paragraph, prose in paragraphs(language, root):
            text = " ".join(paragraph.split())
            if not text:
                continue
            if text in seen:
                figures["repeated"] += 1
                continue
            seen.add(text)
            figures["paragraphs"] += 1
            out.write("%s\t%d\t%s\n" % (package, 1 if prose else 0, text))
    os.replace(path + ".tmp", path)
    return figures


def read_paragraphs(path):
    """(package, paragraph, prose) for every line that write_paragraphs wrote."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            package, prose, text = line.rstrip("\n").split("\t", 2)
            yield package, text, prose == "1"


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes a language's running text.")
    parser.add_argument("--language", required=True, choices=sorted(SOURCES))
    parser.add_argument("--sources", required=True, help="folder of the unpacked packages")
    parser.add_argument("--output", required=True, help="the paragraphs to write")
    parser.add_argument("--stats", required=True)
    args = parser.parse_args(argv)
    figures = write_paragraphs(args.language, args.sources, args.output)
    with open(args.stats, "w", encoding="utf-8") as f:
        json.dump(figures, f, indent=1, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
