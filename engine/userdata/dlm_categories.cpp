// The learned model's category table: lookup by id, the built-in "User" category in record
// 0, and writing and removing the integrator's categories (ids 256 and above).
#include <string.h>

#include "userdata/dlm_events.h"
#include "userdata/dlm_store.h"

namespace {

// The units carry no terminator, so the length travels beside them in kUserNameLength. The same
// text serves as both name and description of record 0.
const u16 kUserName[] = {'U', 's', 'e', 'r'};
const u16 kUserNameLength = 4;

// Holds the stored count to 0..DlmCategoryCapacity, so that a loop over the result stays inside
// the table whatever the image says.
u32 boundedCategoryCount(const u8 *image) {
  u16 count = _LX5AWDLMCategoryCount(image);
  return count < DlmCategoryCapacity ? (u32)count : (u32)DlmCategoryCapacity;
}

// With a count of 0 the pointer is not read, which lets callers pass a null text of length 0.
void putUnits(u8 *image, u32 offset, const u16 *units, u32 count) {
  for (u32 i = 0; i < count; ++i) _LX5AWDLMPut16(image, offset + 2 * i, units[i]);
}

}  // namespace

// Rewrites the whole record at an index the caller must keep below the capacity. The category
// count, the change counter and the event are left to the caller.
void _LX5AWDLMWriteCategory(u8 *image, u32 index, u16 id, u32 value, u32 secondValue, f32 weight,
                            f32 secondWeight, u8 state, const u16 *name, u32 nameLength,
                            const u16 *description, u32 descriptionLength) {
  u32 at = _LX5AWDLMCategoryAt(index);
  // Without the clearing, a shorter name written over a longer one would leave the old tail in the
  // image.
  memset(image + at, 0, DlmCategoryBytes);
  // The cut comes before the lengths are stored, so the length bytes agree with the units written
  // and pass the range check of _LX5AWDLMFindLinkFault.
  if (nameLength > DlmMaxCategoryName) nameLength = DlmMaxCategoryName;
  if (descriptionLength > DlmMaxCategoryDescription) {
    descriptionLength = DlmMaxCategoryDescription;
  }
  _LX5AWDLMPut16(image, at + DlmCategoryId, id);
  _LX5AWDLMPut8(image, at + DlmCategoryNameLength, (u8)nameLength);
  putUnits(image, at + DlmCategoryName, name, nameLength);
  _LX5AWDLMPut8(image, at + DlmCategoryDescriptionLength, (u8)descriptionLength);
  putUnits(image, at + DlmCategoryDescription, description, descriptionLength);
  _LX5AWDLMPutFloat(image, at + DlmCategoryWeight, weight);
  _LX5AWDLMPut32(image, at + DlmCategoryValue, value);
  _LX5AWDLMPutFloat(image, at + DlmCategorySecondWeight, secondWeight);
  _LX5AWDLMPut32(image, at + DlmCategorySecondValue, secondValue);
  _LX5AWDLMPut8(image, at + DlmCategoryState, state);
}

// An absent id gives DlmCategoryCapacity, which is never below the bounded count. Callers
// therefore test for "index >= count" and need no separate flag.
u32 _LX5AWDLMFindCategory(LX5AWHandle *handle, u16 id) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return DlmCategoryCapacity;
  u32 count = boundedCategoryCount(image);
  for (u32 i = 0; i < count; ++i) {
    if (_LX5AWDLMGet16(image, _LX5AWDLMCategoryAt(i) + DlmCategoryId) == id) return i;
  }
  return DlmCategoryCapacity;
}

bool _LX5AWDLMHasCategory(LX5AWHandle *handle, u16 id) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  return image != nullptr && _LX5AWDLMFindCategory(handle, id) < boundedCategoryCount(image);
}

// Leaves id 0 in record 0 by one of three ways: it is there already, it is swapped in from a later
// record, or it is written anew. A freshly cleared image has a count of 0 and takes the last way.
void _LX5AWDLMEnsureUserCategory(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u32 count = boundedCategoryCount(image);
  u32 index = _LX5AWDLMFindCategory(handle, 0);
  if (index == 0) return;
  // The swap goes through a local copy, so the record that stood at 0 is kept and the count does
  // not change.
  if (index < count) {
    u8 record[DlmCategoryBytes];
    memcpy(record, image + _LX5AWDLMCategoryAt(0), DlmCategoryBytes);
    memcpy(image + _LX5AWDLMCategoryAt(0), image + _LX5AWDLMCategoryAt(index), DlmCategoryBytes);
    memcpy(image + _LX5AWDLMCategoryAt(index), record, DlmCategoryBytes);
    return;
  }
  // Absent: record 0 makes way for it (a full table loses its first record).
  if (count < DlmCategoryCapacity) {
    // The old first record moves to the end: with 3 records, record 0 is copied to index 3 and the
    // count becomes 4. An empty table has nothing to move.
    if (count > 0) {
      memcpy(image + _LX5AWDLMCategoryAt(count), image + _LX5AWDLMCategoryAt(0),
             DlmCategoryBytes);
    }
    _LX5AWDLMPut16(image, DlmOffCategoryCount, (u16)(count + 1));
  }
  _LX5AWDLMWriteCategory(image, 0, 0, 0, 0, 1.0f, 1.0f, 1, kUserName, kUserNameLength, kUserName,
                kUserNameLength);
}

// Updates the record of a known id or appends one for a new id. Every refusal comes before the
// first write, so a failing call leaves the image as it was.
LX5STATUS _LX5AWDLMSetCategoryRecord(LX5AWHandle *handle, u16 id, u32 value, u32 secondValue,
                                     f32 weight, f32 secondWeight, u8 state, const u16 *name,
                                     u16 nameLength, const u16 *description,
                                     u16 descriptionLength) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_ERR_NO_DLM;
  // This also keeps id 0 out, so the built-in record cannot be overwritten from here.
  if (id < DlmFirstIntegratorCategory) return LX5_ERR_NO_CATEGORY;
  if ((name == nullptr && nameLength != 0) || (description == nullptr && descriptionLength != 0)) {
    return LX5_ERR_NULL;
  }
  if (weight <= 0.0f) return LX5_ERR_PARAM;
  u32 count = boundedCategoryCount(image);
  u32 index = _LX5AWDLMFindCategory(handle, id);
  if (index >= count) {
    // A full table refuses only new ids; a category already present can still be updated.
    if (count >= DlmCategoryCapacity) return LX5_ERR_DLM_CATEGORIES_FULL;
    index = count;
    _LX5AWDLMPut16(image, DlmOffCategoryCount, (u16)(count + 1));
  }
  _LX5AWDLMRaiseChangeCounter(image);
  _LX5AWDLMWriteCategory(image, index, id, value, secondValue, weight, secondWeight, state, name,
                nameLength, description, descriptionLength);
  // Emitted last, when the count and the record at this index are complete.
  _LX5AWDLMEmitCategoryEvent(handle, index);
  return LX5_OK;
}

// Removes the record only. Words of the category stay, which is why LX5AWDLMDeleteCategory removes
// them first.
LX5STATUS _LX5AWDLMRemoveCategoryRecord(LX5AWHandle *handle, u16 id) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_ERR_NO_DLM;
  if (id < DlmFirstIntegratorCategory) return LX5_ERR_NO_CATEGORY;
  u32 count = boundedCategoryCount(image);
  u32 index = _LX5AWDLMFindCategory(handle, id);
  if (index >= count) return LX5_ERR_NO_CATEGORY;
  // The ranges overlap, hence memmove. With 5 records and index 2, records 3 and 4 move to 2 and
  // 3, and the old record 4 is cleared below. For the last record nothing moves.
  memmove(image + _LX5AWDLMCategoryAt(index), image + _LX5AWDLMCategoryAt(index + 1),
          (size_t)(count - index - 1) * DlmCategoryBytes);
  memset(image + _LX5AWDLMCategoryAt(count - 1), 0, DlmCategoryBytes);
  _LX5AWDLMPut16(image, DlmOffCategoryCount, (u16)(count - 1));
  return LX5_OK;
}
