// Tests of the built-in language databases: each image validates and activates for its own
// database number and no other, reads back as its word list, and the read callback serves
// exactly the 14 numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ldb/ldb_test_util.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "text_input.h"

namespace {

// Each built-in database number and the code its word list is named by.
struct Builtin {
  u32 number;
  const char *code;
};

const Builtin kBuiltins[] = {{0x106, "da"}, {0x107, "de"}, {0x109, "en"}, {0x10A, "es"},
                             {0x10B, "fi"}, {0x10C, "fr"}, {0x110, "it"}, {0x113, "nl"},
                             {0x114, "no"}, {0x115, "pl"}, {0x116, "pt"}, {0x119, "ru"},
                             {0x11D, "sv"}, {0x11F, "tr"}};

struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  Engine() { EXPECT_EQ(LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0), LX5_OK); }
};

// One image served for whatever number the engine asks for.
const void *gServedImage = nullptr;
u32 gServedSize = 0;

LX5STATUS ServeOneImage(LX5AWHandle *, const void **data, u32 *size) {
  *data = gServedImage;
  *size = gServedSize;
  return LX5_OK;
}

TEST(BuiltinLdb, ReadDataServesEachBuiltinNumber) {
  Engine e;
  for (const Builtin &builtin : kBuiltins) {
    const u32 number = builtin.number;
    SCOPED_TRACE(number);
    e.state->dwLdbNumberLoading = number;
    const void *data = nullptr;
    u32 size = 0;
    ASSERT_EQ(LX5AWLdbReadData(&e.handle, &data, &size), LX5_OK);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 65u);
    const u8 *bytes = static_cast<const u8 *>(data);
    EXPECT_EQ(bytes[57], number & 0xFF);  // the language id, stored low byte first
    EXPECT_EQ(bytes[58], 1);
  }
}

TEST(BuiltinLdb, ReadDataRefusesOtherNumbersAndLeavesOutputsAlone) {
  Engine e;
  for (u32 number : {0x000u, 0x108u, 0x120u, 0x009u, 0x209u, 0x1FFu}) {
    SCOPED_TRACE(number);
    e.state->dwLdbNumberLoading = number;
    const void *data = &e;
    u32 size = 1234;
    EXPECT_EQ(LX5AWLdbReadData(&e.handle, &data, &size), LX5_ERR_NOT_AVAILABLE);
    EXPECT_EQ(data, &e);
    EXPECT_EQ(size, 1234u);
  }
}

TEST(BuiltinLdb, ReadDataRefusesNullPointers) {
  Engine e;
  e.state->dwLdbNumberLoading = 0x109;
  const void *data = nullptr;
  u32 size = 0;
  EXPECT_EQ(LX5AWLdbReadData(nullptr, &data, &size), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbReadData(&e.handle, nullptr, &size), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbReadData(&e.handle, &data, nullptr), LX5_ERR_NULL);
  LX5AWHandle stateless = {};
  EXPECT_EQ(LX5AWLdbReadData(&stateless, &data, &size), LX5_ERR_NULL);
}

TEST(BuiltinLdb, EachImageValidatesAndActivatesForItsOwnNumber) {
  for (const Builtin &builtin : kBuiltins) {
    const u32 number = builtin.number;
    SCOPED_TRACE(number);
    Engine e;
    EXPECT_EQ(LX5AWLdbValidate(&e.handle, number & 0xFF, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&e.handle, LX5AWLdbReadData), LX5_OK);
    EXPECT_EQ(LX5AWLdbSetLanguage(&e.handle, number, 0), LX5_OK);
    EXPECT_EQ(e.handle.wLdbLoadedMarker, LX5InitMarker);
  }
}

TEST(BuiltinLdb, NoImageActivatesForAnotherNumber) {
  Engine e;
  ASSERT_EQ(LX5AWLdbInit(&e.handle, ServeOneImage), LX5_OK);
  for (const Builtin &ownBuiltin : kBuiltins) {
    const u32 own = ownBuiltin.number;
    e.state->dwLdbNumberLoading = own;
    ASSERT_EQ(LX5AWLdbReadData(&e.handle, &gServedImage, &gServedSize), LX5_OK);
    for (const Builtin &otherBuiltin : kBuiltins) {
      const u32 other = otherBuiltin.number;
      if (other == own) continue;
      SCOPED_TRACE(testing::Message() << own << " as " << other);
      EXPECT_EQ(LX5AWLdbSetLanguage(&e.handle, other, 0), LX5_ERR_LANGUAGE);
    }
  }
}

// A built image is trusted only when it reads back: walked word by word, each image gives
// the words of the list it was built from, in the list's order, and the punctuation tokens
// its language model brought in.
TEST(BuiltinLdb, EachImageReadsBackAsItsWordList) {
  for (const Builtin &builtin : kBuiltins) {
    SCOPED_TRACE(builtin.code);
    const std::string path = std::string(KV4_LDB_DIR) + "/" + builtin.code + ".tsv";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<kv4ldb::Word> list;
    size_t dropped = 0;
    ASSERT_EQ(kv4ldb::ParseWordList(text.str(), &list, &dropped), "");
    // The lists are written most frequent first, which is the order of the database.
    std::vector<std::u16string> expected;
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_TRUE(i == 0 || list[i].count <= list[i - 1].count) << "line " << i + 1;
      expected.push_back(list[i].text);
    }

    AwEngine engine;
    ASSERT_EQ(engine.Start(), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(engine.h(), LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(_LX5AWLdbActivate(engine.h(), builtin.number), LX5_OK);
    const std::set<std::u16string> listed(expected.begin(), expected.end());
    std::vector<std::u16string> words;
    for (const std::u16string &word : ReadAllWords(engine)) {
      if (listed.count(word)) {
        words.push_back(word);
      } else {
        EXPECT_TRUE(word == u"." || word == u"," || word == u"?" || word == u"!")
            << kv4tools::ToUtf8(word);
      }
    }
    EXPECT_FALSE(engine.st()->ldb.output.bDamaged);
    EXPECT_EQ(words.size(), expected.size());
    for (size_t i = 0; i < words.size() && i < expected.size(); ++i) {
      if (words[i] != expected[i]) {
        ADD_FAILURE() << "word " << i << " reads \"" << kv4tools::ToUtf8(words[i])
                      << "\", listed \"" << kv4tools::ToUtf8(expected[i]) << "\"";
        break;
      }
    }
  }
}

}  // namespace
