#pragma once

// What work under a server lock has to tell the clerk. A box shown inside the lock's scope
// would keep every other workstation waiting for this clerk: the work collects its messages,
// and the window shows them once the scope has ended (poZamku).

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// The icon a message is shown with.
enum class DotazIcon { Stop, Warning, Info, Question };

struct Zprava {
    QString text;
    DotazIcon icon = DotazIcon::Stop;
    bool operator==(const Zprava &) const = default;
};

class Zpravy {
public:
    void pridej(const QString &text, DotazIcon icon = DotazIcon::Stop) { m_zpravy.append({text, icon}); }
    Zpravy &operator<<(const QString &text)
    {
        pridej(text);
        return *this;
    }

    bool isEmpty() const { return m_zpravy.isEmpty(); }
    const QList<Zprava> &seznam() const { return m_zpravy; }
    QStringList texty() const;
    // Hands each message to ukaz in order; the list is empty afterwards.
    void ukaz(const std::function<void(const Zprava &)> &ukaz);

private:
    QList<Zprava> m_zpravy;
};

using UkazZpravu = std::function<void(const Zprava &)>;

// Runs prace, which takes its locks and lets them go within, with the list for its messages;
// then hands them to ukaz. Also when prace throws: the messages first, then the error goes on
// to the caller, who reports it.
template <class Prace>
std::invoke_result_t<Prace, Zpravy &> poZamku(Prace &&prace, const UkazZpravu &ukaz)
{
    using Vysledek = std::invoke_result_t<Prace, Zpravy &>;
    Zpravy zpravy;
    std::exception_ptr chyba;
    if constexpr (std::is_void_v<Vysledek>) {
        try {
            std::forward<Prace>(prace)(zpravy);
        } catch (...) {
            chyba = std::current_exception();
        }
        zpravy.ukaz(ukaz);
        if (chyba)
            std::rethrow_exception(chyba);
    } else {
        std::optional<Vysledek> vysledek;
        try {
            vysledek.emplace(std::forward<Prace>(prace)(zpravy));
        } catch (...) {
            chyba = std::current_exception();
        }
        zpravy.ukaz(ukaz);
        if (chyba)
            std::rethrow_exception(chyba);
        return std::move(*vysledek);
    }
}

}  // namespace platform
