#include "platform/base/zamky.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {
thread_local int drzene = 0;
thread_local int transakce = 0;
thread_local int povoleno = 0;
thread_local std::vector<const CiziZamek *> cizi;
}

int drzeneZamky() { return drzene; }

void zmenDrzeneZamky(int zmena) { drzene += zmena; }

int otevreneTransakce() { return transakce; }

void zmenOtevreneTransakce(int zmena) { transakce += zmena; }

const char *coDrziVlakno()
{
    if (drzene - CiziZamek::drzene() > 0)
        return "a server lock";
    if (transakce > 0)
        return "a transaction";
    return "";
}

BoxyPodZamkem::BoxyPodZamkem() { ++povoleno; }

BoxyPodZamkem::~BoxyPodZamkem() { --povoleno; }

bool BoxyPodZamkem::povoleny() { return povoleno > 0; }

CiziZamek::CiziZamek(std::function<bool()> drzi) : m_drzi(std::move(drzi)) { cizi.push_back(this); }

CiziZamek::~CiziZamek() { cizi.erase(std::find(cizi.begin(), cizi.end(), this)); }

int CiziZamek::drzene()
{
    return int(std::count_if(cizi.begin(), cizi.end(), [](const CiziZamek *z) { return z->m_drzi(); }));
}

}  // namespace platform
