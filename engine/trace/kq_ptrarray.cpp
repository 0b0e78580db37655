// The pointer arrays of the trace objects (IP table, double table, the matcher's IP lists)
// and the scratch list of path division: bounded appends, insertions and removals.
#include <string.h>

#include "trace/kq_iptable.h"

void KQPtrArray_Append(TraceContext *context, KQIPData **array, i16 *count, i16 capacity,
                       KQIPData *pointer) {
  if (*count < 0 || *count >= capacity) {
    context->bRunFailed = 1;
    return;
  }
  array[*count] = pointer;
  ++*count;
}

void KQPtrArray_InsertAt(TraceContext *context, KQIPData **array, i16 position, i16 *count,
                         i16 capacity, KQIPData *pointer) {
  if (position < 0 || position > *count || *count >= capacity) {
    context->bRunFailed = 1;
    return;
  }
  memmove(&array[position + 1], &array[position], sizeof(*array) * (size_t)(*count - position));
  array[position] = pointer;
  ++*count;
}

void KQPtrArray_RemoveAt(TraceContext *context, KQIPData **array, i16 position, i16 *count) {
  if (position < 0 || position >= *count) {
    context->bRunFailed = 1;
    return;
  }
  memmove(&array[position], &array[position + 1],
          sizeof(*array) * (size_t)(*count - position - 1));
  --*count;
}

void KQCIPTable_AddDivPoint(KQCIPTable *table, KQPathPoint *point) {
  if (table->wDivPointCount >= KQMaxDivPoints) {
    table->pContext->bRunFailed = 1;
    return;
  }
  table->pDivPoints[table->wDivPointCount++] = point;
}
