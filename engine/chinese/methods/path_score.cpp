// Path scores of the segmentation: the weight total of each typed symbol and the log score
// that says how well a spelling's symbols sit on the alternatives the user pressed.
#include "chinese/methods/cs_matching.h"

// Entry 0 is -5000, entry i is 249.06 x ln(i / 255) truncated toward zero.
const i16 LX5_CS_LogTable[256] = {
    -5000, -1380, -1207, -1106, -1034, -979, -933, -895, -862, -832, -806, -782, -761, -741, -722,
    -705,  -689,  -674,  -660,  -646,  -633, -621, -610, -599, -588, -578, -568, -559, -550, -541,
    -533,  -524,  -516,  -509,  -501,  -494, -487, -480, -474, -467, -461, -455, -449, -443, -437,
    -432,  -426,  -421,  -415,  -410,  -405, -400, -396, -391, -386, -382, -377, -373, -368, -364,
    -360,  -356,  -352,  -348,  -344,  -340, -336, -332, -329, -325, -321, -318, -314, -311, -308,
    -304,  -301,  -298,  -295,  -291,  -288, -285, -282, -279, -276, -273, -270, -267, -264, -262,
    -259,  -256,  -253,  -251,  -248,  -245, -243, -240, -238, -235, -233, -230, -228, -225, -223,
    -220,  -218,  -216,  -213,  -211,  -209, -207, -204, -202, -200, -198, -196, -194, -191, -189,
    -187,  -185,  -183,  -181,  -179,  -177, -175, -173, -171, -169, -167, -165, -163, -162, -160,
    -158,  -156,  -154,  -152,  -151,  -149, -147, -145, -144, -142, -140, -138, -137, -135, -133,
    -132,  -130,  -128,  -127,  -125,  -123, -122, -120, -119, -117, -116, -114, -112, -111, -109,
    -108,  -106,  -105,  -103,  -102,  -100, -99,  -98,  -96,  -95,  -93,  -92,  -90,  -89,  -88,
    -86,   -85,   -83,   -82,   -81,   -79,  -78,  -77,  -75,  -74,  -73,  -71,  -70,  -69,  -68,
    -66,   -65,   -64,   -63,   -61,   -60,  -59,  -58,  -56,  -55,  -54,  -53,  -51,  -50,  -49,
    -48,   -47,   -45,   -44,   -43,   -42,  -41,  -40,  -39,  -37,  -36,  -35,  -34,  -33,  -32,
    -31,   -30,   -28,   -27,   -26,   -25,  -24,  -23,  -22,  -21,  -20,  -19,  -18,  -17,  -16,
    -15,   -14,   -13,   -12,   -10,   -9,   -8,   -7,   -6,   -5,   -4,   -3,   -2,   -1,   0,
    0,
};

void _LX5_CS_SetSymbolWeightTotals(u16 *totals, const LX5Symb *first, u8 count) {
  // Symbols beyond the capacity get no total; the log score stops at the same bound.
  if (count > LX5CPSymbWeights) count = LX5CPSymbWeights;
  for (u8 i = 0; i < count; ++i) {
    const LX5Symb &symb = first[i];
    // A delimiter or a symbol with a locked character gets a fixed weight, whatever its
    // alternatives are.
    if (_LX5_CS_IsDelimiterSymb(symb) || symb.lockedChar != 0) {
      totals[i] = LX5CSBoundaryWeight;
      continue;
    }
    u32 total = _LX5_CS_AltValue(symb, 0);
    for (u8 j = 1; j < _LX5_CS_MatchedAltCount(symb); ++j) {
      // A key whose characters spill over into the next alternative counts once.
      const LX5SymbAlt &before = symb.alts[j - 1];
      // The comparison is with the entry directly before, so a key spread over several entries in
      // a row is still counted only at its first.
      if (symb.alts[j].weight == before.weight && before.charCount > 15) continue;
      total += _LX5_CS_AltValue(symb, j);
    }
    totals[i] = (u16)total;
  }
}

// values[i] is measured against the total of symbol i, so the totals must be set for the same
// first symbol beforehand, as the prefix search does before its walk.
i32 _LX5_CS_LogScore(const LX5CPEngineRecord *record, const u16 *values, u8 count) {
  if (count > LX5CPSymbWeights) count = LX5CPSymbWeights;
  i32 sum = 0;
  for (u8 i = 0; i < count; ++i) {
    // Stands in for a zero total so that the division below is defined.
    u32 total = record->symbWeightTotals[i] != 0 ? record->symbWeightTotals[i] : 1;
    // Adding half the total rounds to the nearest index. A value of 30 out of 100 is 76.5, which
    // becomes 77, and the table gives -298.
    u32 index = ((u32)values[i] * 255 + total / 2) / total;
    // A value above the total counts as a full match, whose entry is 0.
    if (index > 255) index = 255;
    // Entry 0 is kept out of the sum, so one symbol lowers it by 1380 at most.
    if (index == 0) index = 1;
    sum += LX5_CS_LogTable[index];
  }
  // The result is zero or negative, and nearer to zero is better. The single symbol above gives
  // -1192, and no symbols give 0.
  return 4 * sum;
}
