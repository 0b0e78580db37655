// Change announcements: every input change sets bytes in the change flags of each engine
// state registered in the buffer's module table, so that each engine knows what to rebuild.
#include "core/lx5_symb_int.h"

namespace {

template <typename Mark>
void ForEachModule(LX5WordSymbInfo *info, Mark mark) {
  for (void *state : info->moduleTable) {
    if (state != nullptr) mark(_LX5ModuleFlags(state));
  }
}

}  // namespace

void _LX5EndReselection(LX5WordSymbInfo *info) {
  info->reselLoaded = 0;
  info->reselUnchanged = 0;
}

void _LX5MarkSymbChanged(LX5WordSymbInfo *info, u8 position) {
  if (position >= LX5MaxSymbs) return;
  ForEachModule(info, [position](LX5ModuleChangeFlags *flags) {
    flags->symbChanged[position] = 1;
    flags->listRebuild = 1;
  });
  _LX5EndReselection(info);
}

void _LX5MarkSymbLocked(LX5WordSymbInfo *info, u8 position) {
  if (position >= LX5MaxSymbs) return;
  ForEachModule(info, [position](LX5ModuleChangeFlags *flags) {
    flags->symbLocked[position] = 1;
    flags->listRebuild = 1;
  });
  _LX5EndReselection(info);
}

void _LX5MarkListRebuild(LX5WordSymbInfo *info) {
  ForEachModule(info, [](LX5ModuleChangeFlags *flags) { flags->listRebuild = 1; });
  _LX5EndReselection(info);
}

void _LX5MarkContextChanged(LX5WordSymbInfo *info) {
  // A context change keeps a loaded reselected word.
  ForEachModule(info, [](LX5ModuleChangeFlags *flags) { flags->contextChanged = 1; });
}

void _LX5MarkInputReplaced(LX5WordSymbInfo *info) {
  ForEachModule(info, [](LX5ModuleChangeFlags *flags) { flags->inputReplaced = 1; });
}
