// The trace matcher on the QWERTY test page, tuned by the preparation: paths handed to it,
// IPs appended to its path list with the costs of chosen keys, and the step view.
#ifndef KV4_TESTS_SEARCHDB_FIXTURE_H
#define KV4_TESTS_SEARCHDB_FIXTURE_H

#include <vector>

#include "iptable_fixture.h"

class SearchDBTest : public IPTableTest {
 protected:
  // Lays the path and hands its points to the matcher.
  void UsePath(const std::vector<KQPoint> &points) {
    LayPath(points);
    KQCPath_HandToMatcher(path());
  }

  // An IP record of the kind at path point j (gesture range j .. j), appended to pathIPs.
  KQIPData *AddPathIP(i32 kind, i16 j) {
    const KQPoint p = _KQCSearchDB_GetPointPos(sdb(), j);
    KQIPData *ip = KQCIPTable_NewIP(table(), p, kind, sdb()->pathIPCount, 10 * j, j, j, 0);
    ip->gestureIn = j;
    ip->gestureOut = j;
    sdb()->pathIPs[sdb()->pathIPCount++] = ip;
    return ip;
  }

  // The near cost of the key of ch at the IP.
  void Near(KQIPData *ip, char16_t ch, i16 cost) { ip->m_KeyCost[KeyOf(ch)] = cost; }
  // The segment into the IP passing the key of ch at path point index (turn point the same).
  void Seg(KQIPData *ip, char16_t ch, i16 cost, i16 index) {
    ip->m_SegCost[KeyOf(ch)] = cost;
    ip->m_SegIndex[KeyOf(ch)] = index;
    ip->m_SegTurnIndex[KeyOf(ch)] = index;
  }

  // The step view's keys from characters (0 for no key).
  void StepKeys(char16_t k0, char16_t k1 = 0, char16_t k2 = 0, char16_t k3 = 0) {
    auto key = [this](char16_t ch) { return ch == 0 ? NoKey() : KeyOf(ch); };
    sdb()->stepKey0 = key(k0);
    sdb()->stepKey1 = key(k1);
    sdb()->stepKey2 = key(k2);
    sdb()->stepKey3 = key(k3);
  }

  // The step view on pathIPs[i] as the word match keeps it.
  void AtIP(i16 i) {
    KQCSearchDB *s = sdb();
    auto ip = [s](i32 j) { return j < s->pathIPCount ? s->pathIPs[j] : nullptr; };
    s->ipIndex = i;
    s->currentIP = ip(i);
    s->stepIP = i > 0 ? s->currentIP : nullptr;
    s->nextIP = s->nextStepIP = ip(i + 1);
    s->afterNextIP = s->afterNextStepIP = ip(i + 2);
  }

  u8 NoKey() { return _KQCKeyboard_GetKeyCount(keyboard()); }
  KQStepTable &Table() { return sdb()->stepTable; }
  KQPoint Centre(char16_t ch) {
    KQPoint c;
    _KQCKeyboard_GetKeyCentre(keyboard(), KeyOf(ch), &c);
    return c;
  }
};

#endif
