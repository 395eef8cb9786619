/*
 * Texts of the collected messages, and handing them out in order.
 */
#include "platform/base/zpravy.h"

namespace platform {

QStringList Zpravy::texty() const
{
    QStringList t;
    for (const Zprava &z : m_zpravy)
        t << z.text;
    return t;
}

void Zpravy::ukaz(const std::function<void(const Zprava &)> &ukaz)
{
    // The list is emptied before any message is shown, so messages added meanwhile stay for a
    // later call.
    const QList<Zprava> zpravy = std::exchange(m_zpravy, {});
    for (const Zprava &z : zpravy)
        ukaz(z);
}

}  // namespace platform
