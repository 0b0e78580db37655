# Reads plain word lists: Debian's /usr/share/dict lists (one word a line, UTF-8 or
# ISO-8859-1) and the stems of Hunspell .dic files.


def decode(data):
    """Decodes a word list's bytes: UTF-8 when the bytes are valid UTF-8, else ISO-8859-1.

    Some Debian lists (swedish, bokmaal) are still shipped in ISO-8859-1; text in it that has
    any letter above 127 is practically never valid UTF-8, so the test is safe.
    """
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("iso-8859-1")


def read_lines(path):
    with open(path, "rb") as f:
        text = decode(f.read())
    if text.startswith("\ufeff"):
        text = text[1:]
    return [w.strip() for w in text.splitlines() if w.strip()]


def hunspell_stems(lines):
    """The words of a .dic file: the first line is the entry count, each entry is
    "word/FLAGS" followed by optional morphological fields; "\\/" is a literal slash."""
    words = []
    for i, line in enumerate(lines):
        if i == 0 and line.strip().isdigit():
            continue
        entry = line.split("\t", 1)[0].split(" ", 1)[0]
        word, j = [], 0
        while j < len(entry):
            c = entry[j]
            if c == "\\" and j + 1 < len(entry):
                word.append(entry[j + 1])
                j += 2
                continue
            if c == "/":
                break
            word.append(c)
            j += 1
        if word:
            words.append("".join(word))
    return words
