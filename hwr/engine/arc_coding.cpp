// Arc coding: the written symbol's arcs turned into the coded shape that the prototypes
// share, and the shape record of a symbol of the page.
#include "hwr_internal.h"

int codeSymbolArcs(VarnekShapeRecord *shape, i32 arcCount, const VarnekArcRecord *arcs,
                   i32 symbolKind, VarnekArcWorkArea *work) {
  // TODO(kv4): code the arcs (bounding box, simplification, normalisation, grid codes).
  (void)shape;
  (void)arcCount;
  (void)arcs;
  (void)symbolKind;
  (void)work;
  return VARNEK_OK;
}

VarnekShapeRecord *symbolShape(VarnekArcWorkArea *work, i32 symbol) {
  if (symbol > work->currentSymbol) return nullptr;
  // One shape record serves every symbol: an earlier one is coded into it again.
  if (symbol != work->currentSymbol) {
    const VarnekSymbolArcs &arcs = work->symbols[symbol];
    codeSymbolArcs(work->shape, arcs.arcCount, &work->arcs[arcs.firstArc],
                   work->symbolKind[symbol], work);
  }
  return work->shape;
}
