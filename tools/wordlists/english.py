# English-only repairs of SUBTLEXus: its tokeniser split contractions ("don't" became "don"
# and "t") and its subtitles spell some without the apostrophe ("Youre"), and it spells
# abbreviations capitalised ("Tv", "Fbi"); these put them right.

NEGATED_STEMS = ("don", "doesn", "didn", "isn", "aren", "wasn", "weren", "haven", "hasn",
                 "hadn", "wouldn", "couldn", "shouldn", "mustn", "needn", "ain", "shan")
# Stems whose "n't" form is not the stem plus "'t" and whose stem is a word of its own:
# they share what is left of the "t" count.
SHARED_NEGATIONS = {"can": "can't", "won": "won't"}
# The words each clitic attaches to in the contractions that a keyboard should offer.
CLITIC_HOSTS = {
    "m": ("I",),
    "re": ("you", "we", "they"),
    "ve": ("I", "you", "we", "they", "could", "would", "should"),
    "ll": ("I", "you", "we", "they", "he", "she", "it", "that", "there"),
    "d": ("I", "you", "we", "they", "he", "she"),
    "s": ("it", "that", "he", "she", "there", "what", "where", "here", "let"),
}
# Part of the "s" tokens are possessives ("John's"), which a word list does not spell out.
CLITIC_S_SHARE = 0.5


def repair_contractions(counts, vocabulary):
    """counts: SUBTLEX {word: count}; vocabulary: known spellings. Returns new counts."""
    out = dict(counts)
    t_left = out.pop("t", 0)
    for stem in NEGATED_STEMS:
        if stem in out and stem + "'t" in vocabulary:
            n = out.pop(stem)
            out[stem + "'t"] = out.get(stem + "'t", 0) + n
            t_left -= n
    shared = {full: counts.get(stem, 0) for stem, full in SHARED_NEGATIONS.items()
              if full in vocabulary}
    _share(out, max(t_left, 0), shared)
    for clitic, host_words in CLITIC_HOSTS.items():
        total = out.pop(clitic, 0)
        if clitic == "s":
            total = int(total * CLITIC_S_SHARE)
        hosts = {}
        for host in host_words:
            full = host + "'" + clitic
            # SUBTLEX spells some hosts only capitalised ("Let").
            weight = counts.get(host, 0) + (counts.get(host.capitalize(), 0) if host != "I" else 0)
            if full in vocabulary and weight:
                hosts[full] = weight
        _share(out, total, hosts)
    return _join_unmarked_contractions(out, vocabulary)


def _contractions(vocabulary):
    """{the contraction spelt in lower case without its apostrophe: the contraction}."""
    spelled = [stem + "'t" for stem in NEGATED_STEMS] + list(SHARED_NEGATIONS.values())
    spelled += [host + "'" + clitic for clitic, hosts in CLITIC_HOSTS.items() for host in hosts]
    return {full.replace("'", "").lower(): full for full in spelled if full in vocabulary}


def _join_unmarked_contractions(counts, vocabulary):
    """A contraction spelt without its apostrophe ("dont", "Youre") counts for the
    contraction, unless the word list knows the spelling as a word of its own ("cant",
    "were", "ill")."""
    contractions = _contractions(vocabulary)
    out = dict(counts)
    for word, count in counts.items():
        full = contractions.get(word.lower())
        if full is None or word == full:
            continue
        if any(form in vocabulary for form in (word, word.lower(), word.capitalize())):
            continue
        del out[word]
        out[full] = out.get(full, 0) + count
    return out


def _share(out, total, weights):
    whole = sum(weights.values())
    if total <= 0 or whole <= 0:
        return
    for word, weight in weights.items():
        n = total * weight // whole
        if n > 0:
            out[word] = out.get(word, 0) + n



def restore_abbreviations(counts, vocabulary):
    """SUBTLEX capitalises abbreviations ("Tv", "Usa", "Fbi"): a capitalised spelling that
    the word list knows only in capitals ("TV") takes that spelling, so that the word is
    counted once and shown as it is written. counts: {word: count}; returns new counts."""
    out = {}
    for word, count in counts.items():
        if (len(word) > 1 and word[0].isupper() and word[1:].islower()
                and word not in vocabulary and word.lower() not in vocabulary
                and word.upper() in vocabulary):
            word = word.upper()
        out[word] = out.get(word, 0) + count
    return out
