// The diagnostic words of the hidden requests, until they are built: nothing is shown.
#include "aw/sellst_build.h"

// TODO(kv4): the version texts and the settings as list words.
void _LX5AWSelLstInfoWords(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the learned model's diagnostic text as list words.
void _LX5AWSelLstDlmInfoWords(LX5AWHandle *handle) { (void)handle; }
