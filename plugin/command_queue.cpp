// The worker's command queue: how a finished word or a reset clears the input that still
// waits, and what it keeps.
#include <algorithm>

#include "kv4_command.h"

namespace {

bool buildsWordInProgress(const Kv4Command &command) {
  switch (command.type) {
    case kSymbolCommand:
    case kBackspaceCommand:
    case kResetCommand:
    case kReactivateWordCommand:
      return true;
    default:
      return false;
  }
}

}  // namespace

void queueCommand(QList<Kv4Command> &queue, const Kv4Command &command, bool flush) {
  if (flush) {
    queue.erase(std::remove_if(queue.begin(), queue.end(), buildsWordInProgress), queue.end());
  }
  queue.append(command);
}
