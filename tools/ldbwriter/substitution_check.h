// Which auto-substitutions a database needs: each shortcut typed on a QWERTY letter page
// with the engine on the database without them, the pair kept when the list does not
// already show the expansion first.
#ifndef KV4_TOOLS_SUBSTITUTION_CHECK_H
#define KV4_TOOLS_SUBSTITUTION_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ldb_writer.h"

namespace kv4ldb {

// The engine switches each of a language's first 256 substitutions by a bit of its own and
// takes no more.
constexpr size_t kMaxUsedSubstitutions = 256;

// The first `limit` candidates, in their order, whose expansion the engine on `image`
// (a database of language `languageId`, without substitutions) does not list first when
// the shortcut is typed. Empty with a message when the engine cannot start on the image.
std::vector<Substitution> NeededSubstitutions(const std::vector<uint8_t> &image,
                                              uint8_t languageId,
                                              const std::vector<Substitution> &candidates,
                                              size_t limit, std::string *error);

}  // namespace kv4ldb

#endif
