#pragma once

#include "billing/zamek.h"
#include "platform/base/zamky.h"
#include "platform/db/connection.h"

#include <optional>

namespace billingtest {

// Another workstation's billing run: the billing lock taken on a connection of its own. That
// lock is held on this thread, so once taken, the refusal box shown meanwhile is no box under
// our lock.
class VypocetJinde {
public:
    explicit VypocetJinde(const db::ConnectionSettings &settings) : m_spojeni(settings), zamek(m_spojeni) {}

    // Takes the lock; false where it is not free.
    bool ziskej()
    {
        if (!zamek.ziskej())
            return false;
        m_boxy.emplace();
        return true;
    }

private:
    db::Connection m_spojeni;

public:
    billing::ZamekVypoctu zamek;

private:
    std::optional<platform::BoxyPodZamkem> m_boxy;
};

}  // namespace billingtest
