# Word cleaning shared by every language: spelling normalisation, the letter test per
# language, the database's limits (word length, character table) and case folding.

import re
import unicodedata

MAX_LETTERS = 32
# The character table holds 136 entries, four of which the database itself needs: the
# terminator 0 and the three stream markers.
MAX_TABLE = 136
MAX_WORD_CHARS = MAX_TABLE - 4

TOO_LONG = "longer than 32 letters"
NOT_A_LETTER = "digit, space or symbol"
FOREIGN = "letter foreign to the language"
TABLE_FULL = "character table full"
FRAGMENT = "lone letter or word piece"
CASE_VARIANT = "case variant of a counted word"

_APOSTROPHES = str.maketrans({"\u2019": "'", "\u02bc": "'", "\u2010": "-", "\u2011": "-"})
_JOINERS = "'-"


def _both_cases(letters):
    return set(letters) | {c.upper() for c in letters}


# Latin-script languages take the ASCII and Latin-1 letters (loan words keep their accents)
# and the letters of their own alphabet; other Latin letters count as foreign.
_LATIN_1 = {chr(c) for c in range(0xC0, 0x100)} - {"\u00d7", "\u00f7"}
_LATIN = _both_cases("abcdefghijklmnopqrstuvwxyz") | _LATIN_1
_ALPHABETS = {
    "pl": _LATIN | _both_cases("ąćęłńśźż"),
    "tr": _LATIN | _both_cases("ğış") | {"İ"},
    "fr": _LATIN | _both_cases("œ") | {"Ÿ"},
    "ru": _both_cases("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
}


def normalise(word):
    return unicodedata.normalize("NFC", word.strip()).translate(_APOSTROPHES)


class Alphabet(frozenset):
    """The letters of a language, with a quick test for the common case of a good word."""

    def __new__(cls, letters):
        self = super().__new__(cls, letters)
        group = "[" + "".join(re.escape(c) for c in sorted(letters)) + "]"
        self.good = re.compile("%s+(?:['-]%s+)*'?" % (group, group))
        return self


_ALPHABET_CACHE = {}


def alphabet(language):
    if language not in _ALPHABET_CACHE:
        _ALPHABET_CACHE[language] = Alphabet(_ALPHABETS.get(language, _LATIN))
    return _ALPHABET_CACHE[language]


def problem(word, letters):
    """Why a normalised word cannot go into the database, or None when it can.

    A word is letters of the language's alphabet (`letters`), with apostrophes and hyphens only between or after
    letters (never first, never a hyphen last, never two in a row).
    """
    good = getattr(letters, "good", None)
    if good is not None and len(word) <= MAX_LETTERS and good.fullmatch(word):
        return None
    if not word:
        return NOT_A_LETTER
    foreign = False
    previous_joiner = True  # a word may not begin with a joiner
    for c in word:
        if c in _JOINERS:
            if previous_joiner:
                return NOT_A_LETTER
            previous_joiner = True
            continue
        previous_joiner = False
        if not unicodedata.category(c).startswith("L"):
            return NOT_A_LETTER
        if c not in letters:
            foreign = True
    if word.endswith("-"):
        return NOT_A_LETTER
    if foreign:
        return FOREIGN
    if len(word) > MAX_LETTERS:
        return TOO_LONG
    return None


def lower(word, language):
    if language == "tr":
        word = word.replace("I", "ı").replace("İ", "i")
    return word.lower()


def is_capitalised(word, language):
    """First letter upper case, the rest lower case ("Paris", not "NATO" or "paris")."""
    return (len(word) > 1 and word[0].isupper()
            and word[1:] == lower(word[1:], language) and word != lower(word, language))


# The forms a word takes mid-sentence, as the running text shows them (text_evidence.py).
CASE_LOWER = "lower"
CASE_BOTH = "both"
CASE_CAPITAL = "capital"

# Outside German (whose nouns are capitalised), a capitalised form keeps an entry of its own
# beside the lower-case word only when the written counts show it this many times as often:
# names ("China" beside "china") do, sentence starts and greetings ("Hello") do not.
NAME_RATIO = {"de": 1}
DEFAULT_NAME_RATIO = 10


def is_all_caps(word, language):
    """More than one letter and no lower-case letter ("PARIS", "NATO")."""
    letters = [c for c in word if c.isalpha()]
    return len(letters) > 1 and word == word.upper() and word != lower(word, language)


def fold_case(counts, language, reference, vocabulary, evidence=None):
    """Moves the count of a capitalised form into its lower-case form, since corpora
    capitalise sentence starts and titles ("Ich", "Das", "What"). A capital that the
    running text (`evidence`, a TextEvidence) mostly writes mid-sentence is a form of its
    own (the polite "Sie"). Otherwise the written counts (`reference`) decide when they hold
    either form: the capitalised form keeps its own entry only when it is used NAME_RATIO
    times as often there as the lower-case one, so names and nouns ("Paris", "China", German
    "Zeit" and "Essen" beside "essen") keep their capital. Otherwise a word that the running
    text writes in lower case mid-sentence folds, and failing that the word list decides: it
    must know the lower-case form and not the other. A list that holds only the capitalised
    form (SUBTLEX keeps the commoner spelling) has it lowered all the same.

    An all-caps spelling ("PARIS") is a heading or a shout: its count goes to the commoner
    of the word's capitalised and lower-case forms where either is known; an abbreviation
    with no other spelling ("NATO") stays."""
    ratio = NAME_RATIO.get(language, DEFAULT_NAME_RATIO)
    out = dict(counts)
    for word, count in counts.items():
        if not is_capitalised(word, language):
            continue
        low = lower(word, language)
        verdict = evidence.verdict(low) if evidence is not None else None
        if verdict == CASE_CAPITAL:
            fold = False
        elif word in reference or low in reference:
            fold = reference.get(word, 0) < ratio * reference.get(low, 0)
        elif verdict is not None:
            fold = verdict == CASE_LOWER
        else:
            fold = low in vocabulary and word not in vocabulary
        if fold:
            out[low] = out.get(low, 0) + out.pop(word)
    for word in [w for w in out if is_all_caps(w, language)]:
        low = lower(word, language)
        cap = word[:1] + low[1:]
        forms = [f for f in (low, cap) if f in out or f in vocabulary]
        if forms:
            target = max(forms, key=lambda f: (out.get(f, 0), f == low))
            out[target] = out.get(target, 0) + out.pop(word)
    return out


def limit_characters(weighted, max_chars=MAX_WORD_CHARS):
    """Drops the words that hold the least used characters until at most max_chars distinct
    characters remain. weighted: {word: weight}. Returns (kept set, dropped set)."""
    if len(set("".join(weighted))) <= max_chars:
        return set(weighted), set()
    use = {}
    for word, weight in weighted.items():
        for c in set(word):
            use[c] = use.get(c, 0) + weight
    ranked = sorted(use, key=lambda c: (-use[c], c))
    banned = set(ranked[max_chars:])
    dropped = {w for w in weighted if banned.intersection(w)}
    return set(weighted) - dropped, dropped
