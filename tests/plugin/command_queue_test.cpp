// Tests of the worker's command queue: what a finished word or a reset drops from the
// commands still waiting, and what it keeps in order.
#include <gtest/gtest.h>

#include <string>

#include "kv4_command.h"

namespace {

// One letter per command: s symbol, b backspace, w finished word, p chosen prediction,
// r reset, h shift change, c context change, a reactivated word.
const std::string kLetters = "sbwprhca";

QList<Kv4Command> Commands(const std::string &letters) {
  QList<Kv4Command> commands;
  for (size_t i = 0; i < letters.size(); ++i) {
    commands.append({qint32(kLetters.find(letters[i])), int(i), {}});
  }
  return commands;
}

std::string Letters(const QList<Kv4Command> &commands) {
  std::string letters;
  for (const Kv4Command &command : commands) letters += kLetters.at(size_t(command.type));
  return letters;
}

struct QueueCase {
  std::string waiting;
  char command;
  bool flush;
  std::string after;
};

}  // namespace

TEST(CommandQueueTest, FlushDropsOnlyTheWordInProgress) {
  const QueueCase cases[] = {
      {"", 's', false, "s"},
      {"ssb", 's', false, "ssbs"},
      {"ss", 'p', false, "ssp"},
      {"", 'r', true, "r"},
      {"", 'w', true, "w"},
      {"ssba", 'w', true, "w"},
      {"ssba", 'r', true, "r"},
      {"rsr", 'r', true, "r"},
      {"spshcsa", 'r', true, "phcr"},
      {"wsws", 'w', true, "www"},
      {"cshp", 'w', true, "chpw"},
  };
  for (const QueueCase &c : cases) {
    SCOPED_TRACE(c.waiting + " + " + c.command);
    QList<Kv4Command> queue = Commands(c.waiting);
    queueCommand(queue, Commands(std::string(1, c.command)).first(), c.flush);
    EXPECT_EQ(Letters(queue), c.after);
  }
}

TEST(CommandQueueTest, KeptCommandsKeepTheirArguments) {
  QList<Kv4Command> queue = Commands("sph");
  queueCommand(queue, {kResetCommand, {}, {}}, true);
  ASSERT_EQ(Letters(queue), "phr");
  EXPECT_EQ(queue.at(0).first.toInt(), 1);
  EXPECT_EQ(queue.at(1).first.toInt(), 2);
}
