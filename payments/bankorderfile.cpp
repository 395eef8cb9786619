/*
 * Prepares a month's bank rows for bank orders and writes them as ABO text lines. slucPodleUctu
 * fills obj3 and can give each run of one account the vs and id of its first row. cislujDavky
 * numbers the rows of nonzero amount into batches, and spatnyUcet lists the diners whose rows
 * cannot be sent. BankOrderFile turns one batch's items into one or two files: a header line, then
 * a refund part and a payment part, each cut into groups of kItemsPerGroup items. haleru and
 * castkaKc format amounts for those lines and for messages.
 */
#include "payments/bankorderfile.h"

#include "common/core/ucty.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace payments {

namespace {

using platform::Money;

// Client number 7777777777, interval 001 to 999.
const QString kKlient = QStringLiteral("7777777777001999");
const QString kKonstantniSymbol = QStringLiteral("0558");

// The amount without its sign, in hellers; the ABO lines carry direction through the part a row is
// in, not through a sign.
qint64 absHellers(Money m)
{
    return m.hellers() < 0 ? -m.hellers() : m.hellers();
}

// A run is one account only when bank code, account and specific symbol all match; vs, name and
// amount play no part.
bool stejnyUcet(const BankRow &a, const BankRow &b)
{
    return a.kodBanky == b.kodBanky && a.ucet == b.ucet && a.specSymb == b.specSymb;
}

}  // namespace

std::optional<SchoolAccount> SchoolAccount::parse(const QString &slozUcet)
{
    // Trimmed text "123-456/1234" gives cislo "123-456" and kodBanky "1234"; a bank code of other
    // than four digits, or any letter, gives nullopt.
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:-[0-9]+)?)/([0-9]{4})$"));
    const QRegularExpressionMatch m = form.match(slozUcet.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return SchoolAccount{m.captured(1), m.captured(2)};
}

void slucPodleUctu(QList<BankRow> &rows, bool sumDleUctu)
{
    BankRow prvni;
    // The "xx" fields do not match a row of digits, so the first row opens a run of its own.
    prvni.kodBanky = prvni.ucet = prvni.specSymb = prvni.vs = QStringLiteral("xx");
    for (BankRow &r : rows) {
        // Set before the merge may overwrite id, so obj3 keeps the diner's own id; a nonzero obj3
        // from an earlier call is left as it is.
        if (r.obj3 == 0)
            r.obj3 = r.id;
        if (!sumDleUctu)
            continue;
        // Only consecutive rows merge: for accounts A, A, B, A the second row takes the first
        // row's vs and id, but the fourth opens a new run because prvni is then B.
        if (stejnyUcet(r, prvni)) {
            r.vs = prvni.vs;
            r.id = prvni.id;
        } else {
            prvni = r;
        }
    }
}

int cislujDavky(QList<BankRow> &rows, int maxRadku, bool keepRuns)
{
    Q_ASSERT(maxRadku >= 1);
    int davka = 1;
    int vDavce = 0;
    const BankRow *predchozi = nullptr;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        BankRow &r = rows[i];
        if (r.kc.isZero()) {
            r.obj1 = 0;
            continue;
        }
        int potreba = 1;
        if (keepRuns) {
            // Rows of amount 0 are skipped before predchozi moves and are skipped in the
            // look-ahead too, so a zero row inside a run does not split it.
            if (predchozi && stejnyUcet(*predchozi, r)) {
                potreba = 0;   // the run's place was taken at its first row
            } else {
                for (qsizetype j = i + 1; j < rows.size(); ++j) {
                    if (rows[j].kc.isZero())
                        continue;
                    if (!stejnyUcet(rows[j], r))
                        break;
                    ++potreba;
                }
            }
        }
        // vDavce > 0 keeps a run longer than maxRadku from leaving an empty batch behind. With
        // maxRadku 3 and runs of 1 and 3 rows, the single row is batch 1, and since 1 + 3 > 3 the
        // run becomes batch 2. A run of 5 that starts an empty batch fills it alone, and the next
        // row opens a new batch.
        if (potreba > 0 && vDavce > 0 && vDavce + potreba > maxRadku) {
            ++davka;
            vDavce = 0;
        }
        r.obj1 = davka;
        ++vDavce;
        predchozi = &r;
    }
    // davka starts at 1, so a list with no rows of nonzero amount still returns 1.
    return davka;
}

QString spatnyUcet(const QList<BankRow> &rows)
{
    QStringList spatne;
    for (const BankRow &r : rows) {
        if (r.kc.isZero())
            continue;
        QString chyba = core::chybaUctuProBanku(r.ucet, r.kodBanky);
        // A missing vs is reported only when the account check passes, so each row gives at most
        // one reason.
        if (chyba.isEmpty() && r.vs.trimmed().isEmpty())
            chyba = QStringLiteral("chybí variabilní symbol");
        const QString radek = QStringLiteral("Špatný účet u ") + r.trida + u'#' + r.jmeno + QStringLiteral(": ") + chyba;
        // A diner with several rows and the same reason is listed once.
        if (!chyba.isEmpty() && !spatne.contains(radek))
            spatne << radek;
    }
    return spatne.join(u'\n');
}

BankOrderFile::BankOrderFile(QString nazev, SchoolAccount ucet, int denPlatby, QDate dnes)
    : m_nazev(std::move(nazev)), m_ucet(std::move(ucet)), m_denPlatby(denPlatby), m_dnes(dnes)
{
}

QDate BankOrderFile::fileDate(int n) const
{
    // Batch 1 is dated today, and batch 3 two days later.
    return m_dnes.addDays(n - 1);
}

QDate BankOrderFile::dueDate(int n) const
{
    // A settlement day of 31 in a 30-day month becomes day 30, so batch 2 is due on the first day
    // of the next month.
    const int den = std::min(m_denPlatby, m_dnes.daysInMonth());
    return QDate(m_dnes.year(), m_dnes.month(), den).addDays(n - 1);
}

QString BankOrderFile::fileHeader(int n) const
{
    // The name is cut or padded to exactly 20 characters, so the client number always starts at
    // the same column.
    return QStringLiteral("UHL1") + fileDate(n).toString(QStringLiteral("ddMMyy")) +
           m_nazev.left(20).leftJustified(20, u' ') + kKlient;
}

QStringList BankOrderFile::part(int n, bool refunds, const QList<BankItem> &items, Money &sum) const
{
    QList<BankItem> vybrane;
    for (const BankItem &item : items) {
        // Negative amounts go to the refund part and positive ones to the payment part; zero
        // amounts are written in neither.
        if (refunds ? item.kc.hellers() < 0 : item.kc.hellers() > 0)
            vybrane << item;
    }
    if (vybrane.isEmpty())
        return {};
    const QString splatnost = dueDate(n).toString(QStringLiteral("ddMMyy"));
    QStringList lines;
    lines << QStringLiteral("1 ") + (refunds ? QStringLiteral("1501 001") : QStringLiteral("1502 002")) +
                 QStringLiteral("001 ") + m_ucet.kodBanky;
    // 60 items give groups of 25, 25 and 10. Each group has a "2" line with the school account,
    // its sum and its due date, then its item lines and "3 +". The part ends with one "5 +".
    for (qsizetype start = 0; start < vybrane.size(); start += kItemsPerGroup) {
        const QList<BankItem> skupina = vybrane.mid(start, kItemsPerGroup);
        Money soucet;
        QStringList polozky;
        for (const BankItem &item : skupina) {
            soucet += item.kc;
            polozky << item.ucet + u' ' + haleru(item.kc) + u' ' + item.vs + u' ' + item.kodBanky +
                           kKonstantniSymbol + u' ' + QString::number(item.id);
        }
        // haleru drops the sign, so a refund group's sum is written unsigned, while sum, which
        // goes to the caller, stays negative.
        lines << QStringLiteral("2 ") + m_ucet.cislo + u' ' + haleru(soucet) + u' ' + splatnost;
        lines << polozky;
        lines << QStringLiteral("3 +");
        sum += soucet;
    }
    lines << QStringLiteral("5 +");
    return lines;
}

QList<BankFile> BankOrderFile::batch(int n, const QList<BankItem> &items) const
{
    const QString mmdd = fileDate(n).toString(QStringLiteral("MMdd"));
    const bool rozdelit = m_ucet.kodBanky == kSplitBank;
    QList<BankFile> files;
    Money sum;
    QStringList lines{fileHeader(n)};

    const QStringList vratky = part(n, true, items, sum);
    lines << vratky;
    // The split happens only when there were refunds. The next file starts with a new header and a
    // zero sum, so each BankFile reports only its own amount.
    if (rozdelit && !vratky.isEmpty()) {
        files << BankFile{QStringLiteral("abop.txt"), QStringLiteral("abo") + mmdd + QStringLiteral("p.kpc"), lines, sum};
        sum = Money();
        lines = QStringList{fileHeader(n)};
    }
    const QStringList platby = part(n, false, items, sum);
    lines << platby;
    // Every other case ends in one "abo" file holding the lines left since the last header, which
    // is at least the header itself.
    if (rozdelit && !platby.isEmpty())
        files << BankFile{QStringLiteral("aboi.txt"), QStringLiteral("abo") + mmdd + QStringLiteral("i.kpc"), lines, sum};
    else
        files << BankFile{QStringLiteral("abo.txt"), QStringLiteral("abo") + mmdd + QStringLiteral(".kpc"), lines, sum};
    return files;
}

QString haleru(Money m)
{
    return QString::number(absHellers(m));
}

QString castkaKc(Money m)
{
    const qint64 h = absHellers(m);
    // Crowns are grouped by the Czech locale, and hellers are padded to two digits: -123456
    // hellers give "-1 234,56 Kč".
    const QString koruny = QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(h / 100);
    return (m.hellers() < 0 ? QStringLiteral("-") : QString()) + koruny + u',' +
           QStringLiteral("%1").arg(h % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" Kč");
}

}  // namespace payments
