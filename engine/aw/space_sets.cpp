// The constant sets of the space-removal rule: per language, hashes of the lower-cased words
// that attach to the word before them (always or after a number) and of the words before.
#include "aw/space_rules.h"

namespace {

// Being constexpr, this lets the tables hold plain numbers. It starts at 0 and leaves the
// terminating zero out, so the result equals _LX5AWHashWordLower for the same text, provided the
// literal is already lower case.
constexpr u32 hashOf(const char16_t *text) {
  u32 h = 0;
  while (*text != 0) h = lx5HashStep(h, (u16)*text++);
  return h;
}

#define H(text) hashOf(text)

// Everywhere: an ellipsis and the generic domain endings; after "www." and "http://" (and
// one further address prefix) the next word continues the address.
const u32 kGlobalWords[] = {H(u"..."), H(u".biz"), H(u".com"), H(u".edu"),
                            H(u".gov"), H(u".net"), H(u".org")};
// The last entry is a finished hash instead of a text. A change to lx5HashStep would carry through
// to the H() entries by itself but leave this number behind.
const u32 kGlobalPrevious[] = {H(u"http://"), H(u"www."), 4107013417u};

// The domain endings of the countries of a language (".eu" for the European Union's
// languages), clitics and suffixes written without a space, and ordinal endings after digits.
const u32 k1[] = {H(u".ae"), H(u".dz"), H(u".eg"), H(u".iq"), H(u".jo"),
                  H(u".kw"), H(u".lb"), H(u".ma"), H(u".qa"), H(u".sa")};
// An ending in another script needs its own entry beside the Latin one, because the lookup
// compares whole-word hashes and knows no equivalents.
const u32 k2[] = {H(u".bg"), H(u".eu"), H(u".\u0431\u0433")};
const u32 k3[] = {H(u".ad"), H(u".cat"), H(u".eu")};
const u32 k5[] = {H(u".cz"), H(u".eu")};
const u32 k6[] = {H(u".dk"), H(u".eu")};
const u32 k7[] = {H(u".at"), H(u".ch"), H(u".de"), H(u".eu"), H(u".li")};
const u32 k8[] = {H(u".cy"), H(u".eu"), H(u".gr")};
// The straight apostrophe and U+2019 are different units and hash differently, so each contraction
// is listed twice. A new one needs both spellings, as "'ll" has.
const u32 k9[] = {H(u".au"), H(u".ca"), H(u".eu"), H(u".ie"), H(u".nz"), H(u".uk"),
                  H(u".us"), H(u"'s"),  H(u"'d"),  H(u"'ll"), H(u"'m"),  H(u"'re"),
                  H(u"'ve"), H(u"n't"), H(u"\u2019s"), H(u"\u2019d"), H(u"\u2019ll"),
                  H(u"\u2019m"), H(u"\u2019re"), H(u"\u2019ve"), H(u"n\u2019t")};
const u32 k10[] = {H(u".ar"), H(u".cl"), H(u".co"), H(u".es"), H(u".eu"), H(u".mx"), H(u".pe")};
// These colon endings are in the set that applies after every word, so ":n" attaches to an
// abbreviation as well as to a number. Vowel variants such as ":ssa" and ":ssä" are separate
// entries.
const u32 k11[] = {H(u".eu"),  H(u".fi"),   H(u":a"),   H(u":iin"), H(u":ksi"),
                   H(u":lla"), H(u":lle"),  H(u":llä"), H(u":n"),   H(u":ssa"),
                   H(u":sta"), H(u":ssä"),  H(u":stä"), H(u":ä")};
// Whole words are matched, with no prefix search: "-elle" does not cover "-elles", and "-t-il"
// needs an entry although "-il" is there.
const u32 k12[] = {H(u".be"),   H(u".ca"),    H(u".ch"),  H(u".eu"),    H(u".fr"),
                   H(u".lu"),   H(u"-ce"),    H(u"-ci"),  H(u"-elle"),  H(u"-elles"),
                   H(u"-en"),   H(u"-il"),    H(u"-ils"), H(u"-je"),    H(u"-la"),
                   H(u"-le"),   H(u"-les"),   H(u"-là"),  H(u"-moi"),   H(u"-nous"),
                   H(u"-on"),   H(u"-t-elle"), H(u"-t-il"), H(u"-t-on"), H(u"-toi"),
                   H(u"-tu"),   H(u"-vous"),  H(u"-y")};
const u32 k14[] = {H(u".eu"), H(u".hu")};
const u32 k15[] = {H(u".eu"), H(u".is")};
const u32 k16[] = {H(u".ch"), H(u".eu"), H(u".it"), H(u".sm")};
const u32 k19[] = {H(u".be"), H(u".eu"), H(u".nl"), H(u"'s"), H(u"'tje"), H(u"'tjes"),
                   H(u"\u2019s")};
const u32 k20[] = {H(u".no")};
const u32 k21[] = {H(u".eu"), H(u".pl")};
// The letters with a comma below, U+0219 and U+021B, are written as escapes, which fixes the exact
// unit that gets hashed; a look-alike letter would give another hash.
const u32 k24[] = {H(u".eu"), H(u".md"),  H(u".ro"),  H(u"-i"),   H(u"-l"),   H(u"-lui"),
                   H(u"-mi"), H(u"-o"),   H(u"-ul"),  H(u"-\u0219i"), H(u"-\u021Bi")};
const u32 k25[] = {H(u".ru"), H(u".su"), H(u".\u0440\u0444"), H(u"-\u043A\u0430"),
                   H(u"-\u043B\u0438\u0431\u043E"), H(u"-\u043D\u0438\u0431\u0443\u0434\u044C"),
                   H(u"-\u0442\u0430\u043A\u0438"), H(u"-\u0442\u043E")};
const u32 k27[] = {H(u".eu"), H(u".sk")};
const u32 k28[] = {H(u".al"), H(u".xk")};
const u32 k29[] = {H(u".eu"), H(u".se")};
// Suffixes follow the vowel of the word before them, so one ending has several entries, such as
// "'in", "'un", "'ın" and "'ün". Dotted i and dotless U+0131 are distinct units and must both be
// listed.
const u32 k31[] = {H(u".tr"),    H(u"'a"),  H(u"'da"), H(u"'dan"), H(u"'de"),  H(u"'den"),
                   H(u"'e"),     H(u"'i"),  H(u"'in"), H(u"'ta"),  H(u"'tan"), H(u"'te"),
                   H(u"'ten"),   H(u"'un"), H(u"'ya"), H(u"'ye"),  H(u"'\u0131"),
                   H(u"'\u0131n"), H(u"'\u00FC"), H(u"'\u00FCn")};
const u32 k32[] = {H(u".pk")};
const u32 k33[] = {H(u".id"), H(u"-kah"), H(u"-lah"), H(u"-nya")};
const u32 k34[] = {H(u".ua"), H(u".\u0443\u043A\u0440"),
                   H(u"-\u043D\u0435\u0431\u0443\u0434\u044C"), H(u"-\u0442\u0430\u043A\u0438"),
                   H(u"-\u0442\u043E")};
const u32 k35[] = {H(u".by"), H(u".\u0431\u0435\u043B"),
                   H(u"-\u043D\u0435\u0431\u0443\u0434\u0437\u044C"), H(u"-\u0442\u0430\u043A\u0456"),
                   H(u"-\u0442\u0430")};
const u32 k36[] = {H(u".eu"), H(u".si")};
const u32 k37[] = {H(u".ee"), H(u".eu")};
const u32 k38[] = {H(u".eu"), H(u".lv")};
const u32 k39[] = {H(u".eu"), H(u".lt")};
const u32 k41[] = {H(u".ir"), H(u".\u0627\u06CC\u0631\u0627\u0646")};
const u32 k42[] = {H(u".vn")};
const u32 k45[] = {H(u".eu"), H(u".eus")};
const u32 k57[] = {H(u".in"), H(u".\u092D\u093E\u0930\u0924")};
const u32 k62[] = {H(u".my"), H(u"-kah"), H(u"-lah"), H(u"-nya")};
const u32 k71[] = {H(u".az")};
const u32 k85[] = {H(u".eu"), H(u".gal")};
const u32 k89[] = {H(u".eu"), H(u".hr")};
const u32 k90[] = {H(u".am"), H(u".\u0570\u0561\u0575")};
const u32 k128[] = {H(u".ba")};
const u32 k132[] = {H(u".in"), H(u".lk")};
const u32 k192[] = {H(u".rs"), H(u".\u0441\u0440\u0431")};

const u32 k8AfterNumber[] = {H(u"\u03BF\u03C2")};
// These attach after digits or a fraction: "21" and "st" join, while "main" and "st" keep their
// space. Nothing checks that the ending suits the number, so "2" and "st" would join too.
const u32 k9AfterNumber[] = {H(u"nd"), H(u"rd"), H(u"st"), H(u"th")};
const u32 k12AfterNumber[] = {H(u"er"),  H(u"ers"),  H(u"es"),  H(u"nd"), H(u"nde"),
                              H(u"re"), H(u"res"), H(u"ème"), H(u"èmes"), H(u"ère"), H(u"ères")};
const u32 k19AfterNumber[] = {H(u"de"), H(u"ste")};
const u32 k21AfterNumber[] = {H(u"-te"), H(u"-tych")};
// The hyphen belongs to the word being looked up, so it has to be part of the entry; the bare
// ending would not match.
const u32 k25AfterNumber[] = {
    H(u"-\u0433\u043E"), H(u"-\u0435"),       H(u"-\u0435\u0433\u043E"), H(u"-\u0439"),
    H(u"-\u043C"),       H(u"-\u043C\u0443"), H(u"-\u043E\u0439"),       H(u"-\u0445"),
    H(u"-\u044B\u0439"), H(u"-\u044B\u0445"), H(u"-\u044F"),             H(u"-\u0430\u044F")};
const u32 k28AfterNumber[] = {H(u"-shi"), H(u"-ta"), H(u"-ti"), H(u"-tin"), H(u"-t\u00EB")};
// Here the colon endings are tied to a number, unlike those of language 11, which sit in its
// general word set.
const u32 k29AfterNumber[] = {H(u":a"), H(u":an"), H(u":e"), H(u":s")};
const u32 k35AfterNumber[] = {H(u"-\u0433\u0430"), H(u"-\u0456"), H(u"-\u043C\u0443"),
                              H(u"-\u044B"), H(u"-\u044B\u0445"), H(u"-\u044F"),
                              H(u"-\u0430\u044F")};
const u32 k39AfterNumber[] = {H(u"-a"),     H(u"-as"),     H(u"-asis"),  H(u"-ieji"),
                              H(u"-ioji"),  H(u"-oji"),    H(u"-ojo"),   H(u"-osios"),
                              H(u"-\u0105j\u012F"), H(u"-\u0173j\u0173")};
// The dotted and the hyphenated spelling are separate entries. The bare one-letter endings of this
// language are handled in _LX5AWShouldRemoveSpaceTest, since words of one unit are not looked up
// in the sets.
const u32 k45AfterNumber[] = {H(u".a"), H(u".ak"), H(u".ari"), H(u".ean"), H(u".en"),
                              H(u"-a"), H(u"-ak"), H(u"-ari"), H(u"-ean"), H(u"-en"),
                              H(u"-garren")};

// Elided articles and pronouns, hyphenated prefixes and clitic prepositions: the word after
// them is written on.
const u32 k2Previous[] = {H(u"\u043F\u043E-"), H(u"\u043D\u0430\u0439-")};
// Each entry is two units long, the shortest previous word that the rule looks up. Both
// apostrophes are listed here as well.
const u32 k3Previous[] = {H(u"d'"), H(u"l'"), H(u"m'"), H(u"n'"), H(u"s'"), H(u"t'"),
                          H(u"d\u2019"), H(u"l\u2019"), H(u"m\u2019"), H(u"n\u2019"),
                          H(u"s\u2019"), H(u"t\u2019")};
// The hyphen is required: after "co-" the next word is written on, after "co" it is not.
const u32 k9Previous[] = {H(u"anti-"), H(u"co-"),   H(u"ex-"),   H(u"multi-"), H(u"non-"),
                          H(u"post-"), H(u"pre-"),  H(u"re-"),   H(u"self-"),  H(u"semi-")};
// The complete previous word must match, so "lorsqu'" and "puisqu'" need entries of their own
// although both end in "qu'".
const u32 k12Previous[] = {H(u"c'"),      H(u"d'"),       H(u"j'"),      H(u"jusqu'"),
                           H(u"l'"),      H(u"lorsqu'"),  H(u"m'"),      H(u"n'"),
                           H(u"puisqu'"), H(u"qu'"),      H(u"quoiqu'"), H(u"s'"),
                           H(u"t'"),      H(u"c\u2019"),  H(u"d\u2019"), H(u"j\u2019"),
                           H(u"jusqu\u2019"), H(u"l\u2019"), H(u"lorsqu\u2019"),
                           H(u"m\u2019"), H(u"n\u2019"),  H(u"puisqu\u2019"),
                           H(u"qu\u2019"), H(u"quoiqu\u2019"), H(u"s\u2019"), H(u"t\u2019")};
// Each letter appears once with an ordinary hyphen and once with U+05BE, the Hebrew maqaf, as
// either may be typed.
const u32 k13Previous[] = {H(u"\u05D1-"), H(u"\u05D4-"), H(u"\u05D5-"), H(u"\u05DB-"),
                           H(u"\u05DC-"), H(u"\u05DE-"), H(u"\u05E9-"),
                           H(u"\u05D1\u05BE"), H(u"\u05D4\u05BE"), H(u"\u05D5\u05BE"),
                           H(u"\u05DB\u05BE"), H(u"\u05DC\u05BE"), H(u"\u05DE\u05BE"),
                           H(u"\u05E9\u05BE")};
const u32 k16Previous[] = {H(u"all'"),   H(u"c'"),      H(u"d'"),     H(u"dall'"),
                           H(u"dell'"),  H(u"l'"),      H(u"nell'"),  H(u"quell'"),
                           H(u"quest'"), H(u"sull'"),   H(u"un'"),    H(u"all\u2019"),
                           H(u"c\u2019"), H(u"d\u2019"), H(u"dall\u2019"), H(u"dell\u2019"),
                           H(u"l\u2019"), H(u"nell\u2019"), H(u"quell\u2019"),
                           H(u"quest\u2019"), H(u"sull\u2019"), H(u"un\u2019")};
const u32 k24Previous[] = {H(u"dintr-"), H(u"printr-"), H(u"\u00EEntr-"), H(u"l-"),
                           H(u"m-"),     H(u"n-"),      H(u"ne-"),        H(u"s-"),
                           H(u"v-")};
const u32 k28Previous[] = {H(u"m'"), H(u"n'"), H(u"s'"), H(u"t'")};
// Languages 33 and 62 both point at this array, so an entry added here changes both.
const u32 k33Previous[] = {H(u"ke-")};
const u32 k45Previous[] = {H(u"di-"), H(u"ez-")};

#undef H

// Expands to two initialisers, the pointer and its count, in the field order of SpaceRuleSets. The
// name must be a real array for sizeof to work, and the count is cast to u8, so a set must stay at
// 255 entries or fewer: 256 would become 0.
#define SET(name) name, (u8)(sizeof(name) / sizeof(name[0]))
// A null pointer is fine with a count of 0, because the loop in _LX5AWHashInSet then ends before
// reading the set.
#define NONE nullptr, 0

// Languages 96 and 137 attach no words of their own: they have no country domain and no
// written-on clitics known here; 90, 96 and 137 keep no previous words either.
const SpaceRuleSets kLanguageSets[] = {
    {1, SET(k1), NONE, NONE},
    {2, SET(k2), NONE, SET(k2Previous)},
    {3, SET(k3), NONE, SET(k3Previous)},
    {5, SET(k5), NONE, NONE},
    {6, SET(k6), NONE, NONE},
    {7, SET(k7), NONE, NONE},
    {8, SET(k8), SET(k8AfterNumber), NONE},
    {9, SET(k9), SET(k9AfterNumber), SET(k9Previous)},
    {10, SET(k10), NONE, NONE},
    {11, SET(k11), NONE, NONE},
    {12, SET(k12), SET(k12AfterNumber), SET(k12Previous)},
    {13, NONE, NONE, SET(k13Previous)},
    {14, SET(k14), NONE, NONE},
    {15, SET(k15), NONE, NONE},
    {16, SET(k16), NONE, SET(k16Previous)},
    {19, SET(k19), SET(k19AfterNumber), NONE},
    {20, SET(k20), NONE, NONE},
    {21, SET(k21), SET(k21AfterNumber), NONE},
    {24, SET(k24), NONE, SET(k24Previous)},
    {25, SET(k25), SET(k25AfterNumber), NONE},
    {27, SET(k27), NONE, NONE},
    {28, SET(k28), SET(k28AfterNumber), SET(k28Previous)},
    {29, SET(k29), SET(k29AfterNumber), NONE},
    {31, SET(k31), NONE, NONE},
    {32, SET(k32), NONE, NONE},
    {33, SET(k33), NONE, SET(k33Previous)},
    {34, SET(k34), NONE, NONE},
    {35, SET(k35), SET(k35AfterNumber), NONE},
    {36, SET(k36), NONE, NONE},
    {37, SET(k37), NONE, NONE},
    {38, SET(k38), NONE, NONE},
    {39, SET(k39), SET(k39AfterNumber), NONE},
    {41, SET(k41), NONE, NONE},
    {42, SET(k42), NONE, NONE},
    {45, SET(k45), SET(k45AfterNumber), SET(k45Previous)},
    {57, SET(k57), NONE, NONE},
    {62, SET(k62), NONE, SET(k33Previous)},
    {71, SET(k71), NONE, NONE},
    {85, SET(k85), NONE, NONE},
    {89, SET(k89), NONE, NONE},
    {90, SET(k90), NONE, NONE},
    {96, NONE, NONE, NONE},
    {128, SET(k128), NONE, NONE},
    {132, SET(k132), NONE, NONE},
    {137, NONE, NONE, NONE},
    {192, SET(k192), NONE, NONE},
};

// Language 0 has no row in kLanguageSets, so these shared sets are reached through their own
// getter and callers have to consult them in addition to the language's sets.
const SpaceRuleSets kGlobalSets = {0, SET(kGlobalWords), NONE, SET(kGlobalPrevious)};

#undef SET
#undef NONE

}  // namespace

const SpaceRuleSets *_LX5AWSpaceRuleGlobalSets() { return &kGlobalSets; }

// The first row with the id wins, so a language must have a single row; the row order is otherwise
// free. 0x0109 is looked up as 9, while 4 has no row and gives null. A row of NONE sets, as for
// 137, is not null but matches nothing.
const SpaceRuleSets *_LX5AWSpaceRuleSets(u32 language) {
  const u8 id = (u8)(language & 0xFF);
  for (const SpaceRuleSets &sets : kLanguageSets) {
    if (sets.language == id) return &sets;
  }
  return nullptr;
}

// A plain scan, so sets need no sorting. Equality of the hashes is the whole test: two texts with
// the same hash count as the same word.
bool _LX5AWHashInSet(const u32 *set, u8 count, u32 hash) {
  for (u8 i = 0; i < count; ++i) {
    if (set[i] == hash) return true;
  }
  return false;
}
