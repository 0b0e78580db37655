// Engine-internal pieces of the shape feature vector: the groups measured in their own files
// and the value helpers they share.
#ifndef KV4_HWR_SHAPE_FEATURES_H
#define KV4_HWR_SHAPE_FEATURES_H

#include "hwr_core.h"

enum { HwrFeatureMax = 127 };

// 0 below 0, 127 above 127.
inline u8 clampFeature(i32 v) { return (u8)(v < 0 ? 0 : v > HwrFeatureMax ? HwrFeatureMax : v); }

// v as a share of d in 127ths; a share of nothing counts as the largest.
inline u8 scaledFeature(i32 v, i32 d) { return d == 0 ? (u8)HwrFeatureMax : clampFeature(127 * v / d); }

// Features 12 ... 21: distances of the shape (its first count codes) to the multi-stroke
// templates; 22 ... 27: the first stroke and its distances to the one-stroke templates.
void fillTemplateFeatures(u8 *vector, const VarnekShapeRecord *shape, i32 count,
                          const VarnekBoundDatabase *db);
void fillFirstStrokeFeatures(u8 *vector, const VarnekShapeRecord *shape, const VarnekBoundDatabase *db);

// Features 28 ... 56: the turning of the pen over the codes.
void fillTurningFeatures(u8 *vector, const u8 *codes, i32 count);

// Features 89 ... 147: steps by region and direction class within area (y max, y min,
// x max, x min).
void fillRegionFeatures(u8 *vector, const u8 *codes, i32 count, const i16 *area);

#endif
