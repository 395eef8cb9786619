/*
 * Builds the name and lines of a savings bank collection file for a school. The lines are a UZ
 * header with the account, file number and dates, an NP line with the name, then per order a BZ
 * line with amount, due date, account and symbol plus TE and VK lines, and a KZ trailer of counts
 * and totals. chybaSkoly and spatnyUcet check school and orders; lines assumes both passed.
 */
#include "payments/savingsdebitfile.h"

#include "common/core/texthelpers.h"
#include "common/core/ucty.h"

namespace payments {

namespace {

const QString kKodBanky = QStringLiteral("0000800");
const QString kPredcisli = QStringLiteral("000000");
const QString kKonstantniSymbol = QStringLiteral("0308");

// Magnitude only; the sign chooses kVratka or kInkaso instead.
qint64 absHellers(platform::Money m)
{
    return m.hellers() < 0 ? -m.hellers() : m.hellers();
}

}  // namespace

bool SavingsDebitFile::dobryUcet(const QString &ucet)
{
    // Exactly kDelkaUctu ASCII digits; any other character, a dash included, fails.
    if (ucet.size() != kDelkaUctu)
        return false;
    for (QChar c : ucet) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

SavingsDebitFile::SavingsDebitFile(QString nazevSkoly, const QString &ucetSkoly, int denPlatby, int cisloSouboru,
                                   QString org, QDate dnes)
    : m_nazev(std::move(nazevSkoly)),
      m_ucet(QString(ucetSkoly).remove(u'-')),
      m_denPlatby(denPlatby),
      m_cislo(cisloSouboru),
      m_org(std::move(org)),
      m_dnes(dnes)
{
}

QString SavingsDebitFile::chybaSkoly(const QString &ucetSkoly, int denPlatby)
{
    // Empty is tested first so a missing account gets its own message before the account check.
    if (QString(ucetSkoly).remove(u'-').trimmed().isEmpty())
        return QStringLiteral("Škola nemá vyplněný sběrný účet sporožiro. Doplňte ho v nabídce Servis → Škola.");
    // The file's name is made of the account.
    if (const QString chyba = core::chybaSbernehoUctu(ucetSkoly); !chyba.isEmpty())
        return chyba + QStringLiteral(" Opravte ho v nabídce Servis → Škola.");
    if (denPlatby < 1 || denPlatby > 31)
        return QStringLiteral("Den zúčtování školy (%1) musí být číslo od 1 do 31. Opravte ho v nabídce Servis → Škola.")
            .arg(denPlatby);
    return {};
}

QString SavingsDebitFile::fileName() const
{
    // The dashless account's last ten digits split 8 and 2, e.g. "1234561234567890" gives
    // "12345678.90a".
    const QString posledni = m_ucet.right(10);
    return posledni.left(8) + u'.' + posledni.right(2) + u'a';
}

QString SavingsDebitFile::naSirku(const QString &digits, int width)
{
    // Pads with zeros on the left or keeps the rightmost width characters: "123" to 5 gives
    // "00123", "1234567" gives "34567".
    return digits.size() >= width ? digits.right(width) : QString(width - digits.size(), u'0') + digits;
}

QString SavingsDebitFile::spatnyUcet(const QList<SavingsOrder> &orders)
{
    for (const SavingsOrder &o : orders) {
        if (!dobryUcet(o.ucet))
            return QStringLiteral("Špatný účet u ") + o.trida + u'#' + o.jmeno;
    }
    return {};
}

SavingsTotals SavingsDebitFile::totals(const QList<SavingsOrder> &orders)
{
    SavingsTotals t;
    for (const SavingsOrder &o : orders) {
        // Negative amounts are refunds, summed as positive; zero counts as a collection.
        if (o.kc.hellers() < 0) {
            ++t.vratky;
            t.vratkyKc += -o.kc;
        } else {
            ++t.inkasa;
            t.inkasaKc += o.kc;
        }
    }
    return t;
}

QStringList SavingsDebitFile::lines(const QList<SavingsOrder> &orders) const
{
    const QString rrmm = m_dnes.toString(QStringLiteral("yyMM"));
    // Today's yyMM then the payment day, e.g. "1903" and day 7 give "190307".
    const QString splatnost = rrmm + naSirku(m_denPlatby, 2);
    QStringList out;
    out << QStringLiteral("UZ:N") + m_ucet + QStringLiteral("01") + naSirku(m_cislo, 2)
               + m_dnes.toString(QStringLiteral("yyMMdd")) + rrmm + m_org + QStringLiteral("3646");
    out << QStringLiteral("NP:") + core::bezDiakritiky(m_nazev);
    for (const SavingsOrder &o : orders) {
        // Only asserted; callers must reject the orders through spatnyUcet first.
        Q_ASSERT(dobryUcet(o.ucet));
        // The specific symbol when given, else the order's id, ten wide.
        const QString symbol = o.specSymb.isEmpty() ? naSirku(o.id, 10) : naSirku(o.specSymb, 10);
        out << QStringLiteral("BZ:") + (o.kc.hellers() < 0 ? kVratka : kInkaso) + naSirku(absHellers(o.kc), 15)
                   + splatnost + kKodBanky + kPredcisli + o.ucet + symbol + kKonstantniSymbol;
        out << QStringLiteral("TE:Obedar");
        out << QStringLiteral("VK:") + o.vs;
    }
    const SavingsTotals t = totals(orders);
    out << QStringLiteral("KZ:") + naSirku(t.vratky, 7) + naSirku(t.vratkyKc.hellers(), 15) + naSirku(t.inkasa, 7)
               + naSirku(t.inkasaKc.hellers(), 15);
    return out;
}

}  // namespace payments
