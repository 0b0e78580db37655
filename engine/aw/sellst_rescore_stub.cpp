// The list rescoring before the final sort, until the language model is built: the entries
// keep the scores their insertion gave them.
#include "aw/sellst_build.h"

// TODO(kv4): database words take their base score from the language model, mixed with the
// learned model's score.
void _LX5AWSelLstLMRescore(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): in list modes 3 and 4 put learned, user and host words on the scale of the best
// plain database word.
void _LX5AWSelLstNormaliseScores(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): every fScore becomes its base score times its rank or trace score.
void _LX5AWSelLstFinalScores(LX5AWHandle *handle) { (void)handle; }
