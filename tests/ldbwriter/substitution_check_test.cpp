// The writer's check of which auto-substitutions a database needs: the engine types each
// shortcut on the database without them, and only pairs whose expansion it does not
// already list first are kept, in their order, up to the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ldb_writer.h"
#include "substitution_check.h"

namespace {

const uint8_t kEnglish = 9;

std::vector<uint8_t> Image() {
  std::vector<kv4ldb::Word> words = {{u"the", 1000}, {u"of", 800}, {u"and", 700},
                                     {u"there", 300}, {u"occurred", 50}};
  kv4ldb::Options options;
  options.languageId = kEnglish;
  kv4ldb::Image image;
  EXPECT_EQ(kv4ldb::BuildImage(words, options, &image), "");
  return image.bytes;
}

std::vector<std::u16string> Shortcuts(const std::vector<kv4ldb::Substitution> &pairs) {
  std::vector<std::u16string> out;
  for (const kv4ldb::Substitution &pair : pairs) out.push_back(pair.shortcut);
  return out;
}

}  // namespace

TEST(SubstitutionCheck, KeepsWhatTheListDoesNotShowFirst) {
  const std::vector<kv4ldb::Substitution> candidates = {
      {u"th", u"the"},             // its completion comes first anyway
      {u"qqq", u"occurred"},       // nothing leads there
      {u"zzz", u"and"},            // nor here
  };
  std::string error;
  EXPECT_EQ(Shortcuts(kv4ldb::NeededSubstitutions(Image(), kEnglish, candidates, 256, &error)),
            (std::vector<std::u16string>{u"qqq", u"zzz"}));
  EXPECT_EQ(error, "");
  // The limit keeps the first needed ones.
  EXPECT_EQ(Shortcuts(kv4ldb::NeededSubstitutions(Image(), kEnglish, candidates, 1, &error)),
            (std::vector<std::u16string>{u"qqq"}));
}

TEST(SubstitutionCheck, AnImageTheEngineRefusesIsAnError) {
  std::string error;
  std::vector<uint8_t> damaged = Image();
  damaged.resize(100);
  EXPECT_TRUE(kv4ldb::NeededSubstitutions(damaged, kEnglish, {{u"qqq", u"the"}}, 256, &error)
                  .empty());
  EXPECT_NE(error, "");
}
