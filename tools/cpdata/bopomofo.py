# Toneless pinyin syllables turned into bopomofo (zhuyin), by the standard correspondence of
# initials and finals; also turns tone-marked pinyin into letters and a tone number.
"""Pinyin is written with "v" for u-umlaut ("lv", "nve"); "lue" and "nue" are read as
"lve" and "nve". A syllable that has no bopomofo spelling gives None."""

import unicodedata

INITIALS = [
    ("zh", "ㄓ"), ("ch", "ㄔ"), ("sh", "ㄕ"),
    ("b", "ㄅ"), ("p", "ㄆ"), ("m", "ㄇ"), ("f", "ㄈ"), ("d", "ㄉ"), ("t", "ㄊ"),
    ("n", "ㄋ"), ("l", "ㄌ"), ("g", "ㄍ"), ("k", "ㄎ"), ("h", "ㄏ"), ("j", "ㄐ"),
    ("q", "ㄑ"), ("x", "ㄒ"), ("r", "ㄖ"), ("z", "ㄗ"), ("c", "ㄘ"), ("s", "ㄙ"),
]

FINALS = {
    "a": "ㄚ", "o": "ㄛ", "e": "ㄜ", "ai": "ㄞ", "ei": "ㄟ", "ao": "ㄠ", "ou": "ㄡ",
    "an": "ㄢ", "en": "ㄣ", "ang": "ㄤ", "eng": "ㄥ", "er": "ㄦ", "ong": "ㄨㄥ",
    "i": "ㄧ", "ia": "ㄧㄚ", "io": "ㄧㄛ", "ie": "ㄧㄝ", "iai": "ㄧㄞ", "iao": "ㄧㄠ",
    "iu": "ㄧㄡ", "ian": "ㄧㄢ", "in": "ㄧㄣ", "iang": "ㄧㄤ", "ing": "ㄧㄥ",
    "iong": "ㄩㄥ",
    "u": "ㄨ", "ua": "ㄨㄚ", "uo": "ㄨㄛ", "uai": "ㄨㄞ", "ui": "ㄨㄟ", "uan": "ㄨㄢ",
    "un": "ㄨㄣ", "uang": "ㄨㄤ", "ueng": "ㄨㄥ",
    "v": "ㄩ", "ve": "ㄩㄝ", "van": "ㄩㄢ", "vn": "ㄩㄣ",
}

# Syllables without an initial, spelt with y and w.
ZERO_INITIAL = {
    "yi": "ㄧ", "ya": "ㄧㄚ", "yo": "ㄧㄛ", "ye": "ㄧㄝ", "yai": "ㄧㄞ", "yao": "ㄧㄠ",
    "you": "ㄧㄡ", "yan": "ㄧㄢ", "yin": "ㄧㄣ", "yang": "ㄧㄤ", "ying": "ㄧㄥ",
    "yong": "ㄩㄥ", "yu": "ㄩ", "yue": "ㄩㄝ", "yuan": "ㄩㄢ", "yun": "ㄩㄣ",
    "wu": "ㄨ", "wa": "ㄨㄚ", "wo": "ㄨㄛ", "wai": "ㄨㄞ", "wei": "ㄨㄟ", "wan": "ㄨㄢ",
    "wen": "ㄨㄣ", "wang": "ㄨㄤ", "weng": "ㄨㄥ", "ng": "ㄫ", "m": "ㄇ", "n": "ㄋ",
    "hm": "ㄏㄇ", "hng": "ㄏㄫ", "ê": "ㄝ", "eh": "ㄝ",
}

# zhi, chi, shi, ri, zi, ci, si: the initial alone.
BARE_I = {"zh", "ch", "sh", "r", "z", "c", "s"}

TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}


def normalise(syllable):
    """The spelling the databases use: "v" for u-umlaut, "lve"/"nve" for "lue"/"nue"."""
    syllable = syllable.replace("ü", "v").replace("u:", "v")
    if syllable in ("lue", "nue"):
        syllable = syllable[0] + "ve"
    return syllable


def to_bopomofo(syllable):
    syllable = normalise(syllable)
    if syllable in ZERO_INITIAL:
        return ZERO_INITIAL[syllable]
    if syllable in FINALS and syllable[0] in "aoe":
        return FINALS[syllable]
    for letters, symbol in INITIALS:
        if not syllable.startswith(letters):
            continue
        final = syllable[len(letters):]
        if final == "i" and letters in BARE_I:
            return symbol
        # After j, q and x a written "u" is u-umlaut.
        if letters in ("j", "q", "x") and final.startswith("u"):
            final = "v" + final[1:]
        found = FINALS.get(final)
        return symbol + found if found else None
    return None


def split_tone(marked):
    """("zhong", 1) for "zhōng"; tone 5 without a mark. None for a syllable that is not
    lower-case pinyin letters."""
    tone = 5
    letters = []
    for c in unicodedata.normalize("NFD", marked.strip().lower()):
        if c in TONE_MARKS:
            tone = TONE_MARKS[c]
        elif c == "\u0308":  # the diaeresis of u-umlaut
            letters[-1] = "v"
        elif "a" <= c <= "z":
            letters.append(c)
        elif c == "\u0302":  # ê: keep the e
            continue
        else:
            return None
    if not letters:
        return None
    return normalise("".join(letters)), tone
