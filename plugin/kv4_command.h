// Kv4Command, one queued input command of the worker thread, and the rule by which a
// finished word or a reset clears the input still waiting in the queue.
#ifndef KV4_PLUGIN_KV4_COMMAND_H
#define KV4_PLUGIN_KV4_COMMAND_H

#include <QList>
#include <QVariant>

enum Kv4CommandType : qint32 {
  kSymbolCommand = 0,          // symbol (text), forceExplicitAdd (bool)
  kBackspaceCommand = 1,       //
  kAcceptWordCommand = 2,      // word (text), appendSpace (bool)
  kAcceptPredictionCommand = 3,  // row index (int), the row's text when chosen
  kResetCommand = 4,           //
  kShiftStateCommand = 5,      // shift state (int)
  kContextCommand = 6,         // text before the cursor
  kReactivateWordCommand = 7,  // word (text)
};

struct Kv4Command {
  qint32 type;
  QVariant first;   // invalid when the type takes none
  QVariant second;  // invalid when the type takes none
};

// Appends command to the queue. With flush (a finished word or a reset) the commands that
// only build the word in progress go first: symbols, backspaces, reactivations and resets.
// Finished words, chosen predictions, shift and context changes stay, in their order: each
// carries something the user did that a later word does not undo.
void queueCommand(QList<Kv4Command> &queue, const Kv4Command &command, bool flush);

#endif
