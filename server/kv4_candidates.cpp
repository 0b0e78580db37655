// The alphabetic front-end's list: built ahead while the client is quiet after a key, or
// when "getCandidates" finds none built since the last operation.
#include <iostream>

#include "kv4_server.h"
#include "text_convert.h"

void Kv4Server::forgetListAhead() {
  listAhead = false;
  candidatesAhead.clear();
}

void Kv4Server::leaveListToClient() {
  forgetListAhead();
  keySinceList = false;
}

// Not while a shift is set: a client lets it go after its key, and the list built before
// would be built again.
void Kv4Server::prepareCandidates() {
  if (!keySinceList || listAhead || shiftState == 1) return;
  candidatesAhead = buildCandidates();
  listAhead = true;
  listAheadUnseen = true;
}

std::vector<std::string> Kv4Server::getCandidates() {
  std::vector<std::string> candidates = listAhead ? std::move(candidatesAhead) : buildCandidates();
  leaveListToClient();
  listAheadUnseen = false;
  return candidates;
}

std::vector<std::string> Kv4Server::buildCandidates() {
  u8 count = 0;
  u8 defaultIndex = 0;
  u16 traceFlag = 0;
  LX5STATUS status = LX5AWSelLstBuild(&handle, &count, &defaultIndex, &traceFlag);
  if (status == LX5_ERR_NO_MORE_ENTRIES) {
    std::cout << "No matching words for word list" << std::endl;
  } else if (status != LX5_OK) {
    std::cout << "Error building word list: " << status << std::endl;
  }
  std::vector<std::string> candidates;
  // With input, word 0 is the exact input, which the client shows itself.
  for (u32 i = firstCandidateWord(); i < count; ++i) {
    LX5AWWordInfo *word = nullptr;
    status = LX5AWSelLstGetWord(&handle, &word, (u8)i);
    if (status != LX5_OK) {
      std::cout << "Error getting word from index " << i << ": " << status << std::endl;
      continue;
    }
    candidates.push_back(utf16ToUtf8(word->wUnits, word->wWordLen));
  }
  return candidates;
}
