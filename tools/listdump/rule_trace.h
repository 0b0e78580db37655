// What each ordering rule of a list build did to the list: the entries it moved or removed,
// recorded around the rules' calls for the list dump.
#ifndef KV4_LISTDUMP_RULE_TRACE_H
#define KV4_LISTDUMP_RULE_TRACE_H

#include <map>
#include <string>
#include <vector>

#include "aw/aw_records.h"

struct RuleTrace {
  // Per pool entry, in the order they happened: "moved by X" / "removed by X".
  std::map<const SelLstWord *, std::vector<std::string>> notes;
  // Entries removed by a rule, with the rule, in the order removed.
  std::vector<std::pair<SelLstWord, std::string>> removed;
  // Pool entries in list order right after the sort, before any rule.
  std::vector<const SelLstWord *> sorted;
};

// The trace of the build step that ran last.
const RuleTrace &LastRuleTrace();

#endif
