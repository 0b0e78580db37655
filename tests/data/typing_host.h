// A host typing on a keyboard page with a built-in language database: key presses through
// the keyboard layer and a list build after each, as the hosts run them.
#ifndef KV4_TESTS_DATA_TYPING_HOST_H
#define KV4_TESTS_DATA_TYPING_HOST_H

#include <string>
#include <vector>

#include "builtin_host.h"
#include "builtin_list.h"
#include "userdata/lx5_userdata.h"

struct TypingHost : BuiltinHost {
  // Presses the key of the character and builds the list; the words of list positions 1 on,
  // which are the ones a host shows.
  std::vector<std::u16string> Press(char16_t c) {
    u16 functionKey = 0;
    EXPECT_EQ(LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0), LX5_OK);
    return BuildShownWords(&handle);
  }
};

// The typing host with a learned-data image attached as the hosts attach it, and the text
// written so far.
struct LearnedTypingHost : TypingHost {
  std::vector<u8> image = std::vector<u8>(LX5AWDLMGetDataSize(), 0);
  std::u16string text;

  void Start() {
    TypingHost::Start();
    ASSERT_EQ(LX5AWDLMInit(&handle, image.data(), (u32)image.size()), LX5_OK);
  }
};

#endif
