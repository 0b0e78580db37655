// The interchange text of learned data as the export writes it: where the fields of each image
// layout stand (the current one and the two older ones), the size estimate and the writer.
#ifndef KV4_DLM_TEXT_H
#define KV4_DLM_TEXT_H

#include "userdata/dlm_image.h"

// One image layout. An offset of 0 marks a part the layout does not have.
struct DlmLayout {
  u8 version;
  u32 imageSize;
  // Header: the size field and the four capacities that must hold their values.
  u32 wordCapacity;
  u32 poolCapacity;
  u32 contextCapacity;
  u32 chunkCapacity;
  u32 counter;
  u32 tables;  // table 0; table 1 follows it
  u32 pool;
  u32 wordCount;
  u32 words;
  u32 wordBytes;
  u32 wordPoolOffset;
  u32 wordFrequency;
  u32 wordCategory;  // 0: every word is of category 0
  u32 wordLanguage;
  u32 wordLength;
  u32 wordClass;
  u32 wordCapital;
  u32 slotMap;
  u32 categoryCount;  // 0: no categories
  u32 categories;
  u32 ring;  // 0: no scanned-text ring
};

// The layout of a version byte (1 to 3), null for another one.
const DlmLayout *_LX5AWDLMLayoutOf(u8 version);
// The header of the image holds the layout's version, marker, size and capacities.
bool _LX5AWDLMLayoutHeaderMatches(const u8 *image, const DlmLayout &layout);

// The estimate of the text of an image and the buffer it asks for: the estimate rounded up
// to whole KiB and one KiB more. Counts, lengths and links of a damaged image are taken
// only as far as the image holds them, as the writer takes them.
u32 _LX5AWDLMTextEstimate(const u8 *image, const DlmLayout &layout);
u32 _LX5AWDLMTextBufferSize(u32 estimate);
// Writes the text of the image with its trailing hash into out (room for the estimate) and
// returns its length.
u32 _LX5AWDLMWriteText(const u8 *image, const DlmLayout &layout, u8 *out);

#endif
