// The emoticons that hold letters or digits, as texts; the engine keeps only their hashes
// (built from this list at compile time), and the tests read the texts.
#ifndef KV4_LX5_EMOTICON_TEXTS_H
#define KV4_LX5_EMOTICON_TEXTS_H

// Western emoticons (eyes, optional nose, mouth, read sideways) and Eastern kaomoji (read
// upright), each with at most half of its units letters. Emoticons of punctuation and
// symbols alone need no entry: they are recognised without a lookup.
inline constexpr const char16_t *kLX5EmoticonTexts[] = {
    // 2 units
    u":D", u":P", u":p", u":O", u":o", u":S", u":s", u":X", u":x", u":b",
    u";D", u";P", u";p", u"=D", u"=P", u":3", u"<3", u"8)", u"B)", u"D:",
    // 3 units
    u":-D", u":-P", u":-p", u":-O", u":-o", u":-S", u":-s", u":-X", u":-x", u":-b",
    u":-3", u":-c", u":-C", u":-L", u":-Q", u":-J",
    u";-D", u";-P", u";-p", u";-O", u";-o", u";-b", u";-3", u";-J",
    u"=-D", u"=-P", u"=-p", u"=-O", u"=-o", u"=-3",
    u":^D", u":^P", u":^p", u":^O", u":^o",
    u">:D", u">:P", u">:p", u">:O", u">:o", u">:C", u">:c", u">:X", u">:3",
    u"X-)", u"X-(", u"x-)", u"x-(", u"8-)", u"8-(", u"8-D", u"8-O", u"8-o", u"8-P",
    u"B-)", u"B-(",
    u"D-:", u"D:<", u"D;<", u"D=<",
    u"</3", u"<\\3", u"<33",
    u"0_0", u"0.0", u"0_o", u"o_0", u"0.o", u"o.0",
    u"^o^", u"^O^", u"^v^", u"^w^", u"^3^", u"^u^",
    u":'D", u":'P", u":'o", u":'3",
    u"\\o/", u"\\O/", u"\\m/",
    u"=D>", u":o)", u":O)", u":c)", u"|-O", u"#-o", u"3:)", u"O:)", u"0:)", u"(ツ)",
    u"d:)", u"}:D",
    // 4 units
    u">:-D", u">:-P", u">:-p", u">:-O", u">:-o", u">:-C", u">:-c", u">:-X", u">:-3",
    u"O:-)", u"0:-)", u"o:-)", u"3:-)", u"3:-D",
    u":'-D", u":'-P", u":'-o", u":'-3",
    u"<3<3", u"<333",
    u"^_^v", u"^o^/", u">:D<", u"0_0;", u"(:-D", u"|:-O", u"#:-S", u"D-':", u":-P~",
    u"d:-)", u"q:-)", u"<:-P", u"o/\\o", u"-_-z", u"-_-Z", u"T_T;", u"(:-P", u"=^o^",
    u"^o^;",
    // 5 units
    u"(^o^)", u"(^O^)", u"(^v^)", u"(^3^)", u"(o_o)", u"(O_O)", u"(0_0)", u"(o_O)",
    u"(O_o)", u"(T_T)", u"(x_x)", u"(X_X)", u"(u_u)", u"(^u^)", u"-.-zZ", u"d-_-b",
    u"d^_^b", u"q^_^p", u">:-D<", u"C|:-)", u"=^o^=", u"(*3*)", u"(^з^)",
    // 6 units
    u"(^_^)v", u"(^-^)v", u"(^.^)v", u"(^_-)v", u"(^_^)b", u"d(^_^)", u"(^o^)/",
    u"(^O^)/", u"(^3^)/", u"(o_o)/", u"(T_T)/", u"(-_-)z", u"m(__)m", u"(*^o^)",
    u"(^o^*)", u"(o^_^)", u"(^_^o)", u"d(^o^)", u"(^o^)b",
    // 7 units
    u"\\(^o^)/", u"\\(^O^)/", u"(*^o^*)", u"(o^_^o)", u"d(^_^)b", u"<(^o^)>",
    // 8 units
    u"(-_-)zzz", u"(-.-)Zzz", u"(*^3^)/~",
    // 9 units
    u"¯\\_(ツ)_/¯", u"\\(*^o^*)/", u"(((o_o)))",
    // 10 units
    u"(づ｡◕‿‿◕｡)づ",
    // 11 units
    u"¯\\_(o_o)_/¯", u"ヽ(`Д´)ﾉ︵┻━┻", u"(ノ｀Д´)ノ彡┻━┻",
    // 12 units
    u"(ﾉ◕ヮ◕)ﾉ*:･ﾟ✧",
    // 14 units
    u"(ﾉ≧∀≦)ﾉ‥…━━━━★",
};

#endif
