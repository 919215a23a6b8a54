// Placeholders until the display code defines the hand-over points: the store
// works on its own (Mode 0 and headless use) without them.
#include "display_hooks.h"

namespace qv::draw {

void DisplayReset(Drawing&) {}
void DisplayRecordStored(Drawing&, uint8_t, int32_t, int) {}
void DisplayEntityQueued(Drawing&, int32_t) {}
void DisplayBlockClosed(Drawing&, int32_t) {}
void DisplayRedraw(Drawing&) {}
void DisplayCalcDrawingExt(Drawing&) {}

}  // namespace qv::draw
