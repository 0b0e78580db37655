// Which texts make keys of the engine's layout: those that begin with a letter. The worker
// thread's isLetter gives QML the same answer.
#ifndef KV4_PLUGIN_LETTER_KEYS_H
#define KV4_PLUGIN_LETTER_KEYS_H

#include <QString>

// True when the text's first UTF-16 unit is A to Z, a to z, or above 127 and a letter by
// Unicode.
bool startsWithLetter(const QString &text);

#endif
