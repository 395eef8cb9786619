#pragma once

#include "common/context.h"

#include <QList>

#include <optional>

namespace testsupport {

// The main window's diner search as a test sets it: each search takes the next id queued in ids;
// with none queued it finds id (0: nobody).
class HledaniZaka : public common::DinerSearch {
public:
    void najdi() override
    {
        ++hledano;
        m_zFronty = ids.isEmpty() ? std::nullopt : std::optional<int>(ids.takeFirst());
    }
    int najdiTag() const override { return m_zFronty.value_or(id); }

    QList<int> ids;
    int id = 0;
    int hledano = 0;

private:
    std::optional<int> m_zFronty;
};

}  // namespace testsupport
