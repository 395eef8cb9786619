/*
 * Keeps a per-thread count of held server locks, changed by signed deltas.
 */
#include "platform/zamky.h"

namespace platform {

namespace {
thread_local int drzene = 0;
}

int drzeneZamky() { return drzene; }

void zmenDrzeneZamky(int zmena) { drzene += zmena; }

}  // namespace platform
