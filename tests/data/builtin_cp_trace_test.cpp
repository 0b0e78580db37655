// Chinese trace input on the built-in simplified database: traces through the key centres
// of the built-in pinyin keyboard, matched by an alphabetic engine on a syllable database of
// the same content version, give their phrases among the first candidates.
#include <gtest/gtest.h>

#include "chinese/cp_ldb.h"
#include "chinese/cp_trace_fixture.h"
#include "lx5_cp_ldb_data.h"

TEST(BuiltinCpTrace, TracedSpellingsGiveTheirPhrasesAmongTheFirst) {
  CpTraceHost t;
  ASSERT_EQ(t.e.Start(), LX5_OK);
  ASSERT_EQ(LX5CPLdbInit(t.e.rec(), 225, LX5CPLdbReadData), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(t.e.rec(), LX5CPModePinyin), LX5_OK);
  LX5CPLdbVersion version;
  ASSERT_EQ(LX5_CP_ReadLdbVersion(t.e.rec(), 0, &version), LX5_OK);
  t.Bind(version.content);
  ASSERT_EQ(LX5CPTraceInit(t.e.rec(), t.aw.h()), LX5_OK);
  struct Case {
    std::u16string keys;
    std::u16string phrase;
  } cases[] = {{u"nihao", u"你好"}, {u"zhongguo", u"中国"}, {u"renmin", u"人民"}};
  for (const Case &c : cases) {
    t.Trace(c.keys);
    ASSERT_EQ(LX5CPBuildSelectionList(t.e.rec(), nullptr), LX5_OK) << Narrow(c.keys);
    EXPECT_TRUE(t.InFirst(c.phrase, 3)) << Narrow(c.keys) << ": " << t.Listed(10);
  }
}
