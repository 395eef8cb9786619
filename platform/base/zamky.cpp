#include "platform/base/zamky.h"

namespace platform {

namespace {
thread_local int drzene = 0;
thread_local int povoleno = 0;
}

int drzeneZamky() { return drzene; }

void zmenDrzeneZamky(int zmena) { drzene += zmena; }

BoxyPodZamkem::BoxyPodZamkem() { ++povoleno; }

BoxyPodZamkem::~BoxyPodZamkem() { --povoleno; }

bool BoxyPodZamkem::povoleny() { return povoleno > 0; }

}  // namespace platform
