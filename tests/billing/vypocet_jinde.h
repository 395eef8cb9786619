#pragma once

#include "billing/zamek.h"
#include "platform/base/zamky.h"
#include "platform/db/connection.h"

namespace billingtest {

// Another workstation's billing run: the billing lock taken on a connection of its own. That
// lock is held on this thread, so while it is held, the refusal box shown meanwhile is no box
// under our lock; once let go, the check watches every lock again.
class VypocetJinde {
public:
    explicit VypocetJinde(const db::ConnectionSettings &settings) : m_spojeni(settings), zamek(m_spojeni) {}

    // Takes the lock; false where it is not free.
    bool ziskej() { return zamek.ziskej(); }

private:
    db::Connection m_spojeni;

public:
    billing::ZamekVypoctu zamek;

private:
    platform::CiziZamek m_cizi{[this] { return zamek.drzi(); }};
};

}  // namespace billingtest
