// The letter test of layout keys: ASCII letters by range, the rest of the basic plane by
// Unicode's letter categories.
#include "letter_keys.h"

bool startsWithLetter(const QString &text) {
  if (text.isEmpty()) return false;
  const QChar first = text.at(0);
  const ushort unit = first.unicode();
  if (unit < 128) return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
  return first.isLetter();
}
