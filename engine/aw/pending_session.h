// Calls into the language rules and the candidate matchers that the candidate store and the
// case transfer make; the stand-ins live in pending_session_stubs.cpp.
#ifndef KV4_AW_PENDING_SESSION_H
#define KV4_AW_PENDING_SESSION_H

#include "aw/lx5_aw.h"

// TODO(kv4): these come with the language rules and the matchers; drop this header then.
u16 _LX5AWGetTermPunct(LX5AWHandle *handle, u32 language, u32 index);
LX5STATUS _LX5AWApplyConvertSymb(LX5AWHandle *handle, SelLstWord *word);
bool _LX5AWWordLangIsNot17(LX5AWHandle *handle, const SelLstWord *word);
LX5STATUS _LX5AWWordMatchDispatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);

#endif
