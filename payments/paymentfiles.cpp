/*
 * Reads the two payment file formats by fixed columns: bank statement lines that start with "075"
 * and postal lines that start with "2"; all other lines are skipped. Each item keeps its line
 * number from 1. A field that cannot be read throws PaymentFileError with that number, so a file
 * is either read in full or rejected. billSymbol takes the variable symbol from a statement's
 * 10-character column. isSchoolAccount compares the statement's own account with the school's
 * account in plain or internal digit order, and mask builds the name mask of postal files.
 */
#include "payments/paymentfiles.h"

#include <QRegularExpression>

namespace payments {

namespace {

// Columns from..from+length-1, counted from 1; what the line lacks is empty.
QString columns(const QString &line, int from, int length)
{
    // mid past the end gives a shorter or empty string: a 50-character line gives 2 characters for
    // columns 49–60.
    return line.mid(from - 1, length);
}

bool allDigits(const QString &text)
{
    // An empty text is not digits, so a blank amount or date column is rejected.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Only ASCII digits count, so no sign, blank or other script's digit passes.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "0123456789" as 16 digits: prefix (6) and number (10); nullopt unless "prefix-number/code".
std::optional<QString> standardAccount(const QString &slozUcet)
{
    static const QRegularExpression form(QStringLiteral("^(?:([0-9]{1,6})-)?([0-9]{1,10})/[0-9]{4}$"));
    const QRegularExpressionMatch m = form.match(slozUcet.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // "123-45678/1234" gives "000123" + "0000045678"; without a prefix the first six digits are
    // zeros.
    return m.captured(1).rightJustified(6, u'0') + m.captured(2).rightJustified(10, u'0');
}

// The banks' internal order of an account's 16 digits: with the prefix P1..P6 and the number
// C1..C9 C0, the digits C0 C8 C9 C6 C1 C2 C3 C4 C5 C7 P1..P6.
QString internalOrder(const QString &s)
{
    // Each entry is the index in s of the next digit to write, so s must have exactly 16
    // characters.
    static constexpr int from[16] = {15, 13, 14, 11, 6, 7, 8, 9, 10, 12, 0, 1, 2, 3, 4, 5};
    QString out;
    for (int i : from)
        out += s.at(i);
    return out;
}

}  // namespace

// what() holds "Řádek n: message", while the line and message are also kept apart.
PaymentFileError::PaymentFileError(int line, const QString &message)
    : std::runtime_error(QStringLiteral("Řádek %1: %2").arg(line).arg(message).toStdString()), m_line(line),
      m_message(message)
{
}

QList<GpcItem> BankStatementFile::read(const QStringList &lines)
{
    QList<GpcItem> items;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (!line.startsWith(QLatin1String("075")))
            continue;
        GpcItem item;
        item.line = n + 1;
        item.ownAccount = columns(line, 4, 16);
        item.ucet = columns(line, 20, 16);
        // The amount is digits only; its direction comes from typPlatby.
        const QString castka = columns(line, 49, 12).trimmed();
        bool ok = allDigits(castka);
        const qint64 halere = ok ? castka.toLongLong(&ok) : 0;
        // toLongLong clears ok on overflow; amounts above 2147483647 hellers are rejected too.
        if (!ok || halere > 2147483647)
            throw PaymentFileError(item.line, QStringLiteral("částka „%1“ ve sloupcích 49–60 není celé číslo v haléřích.")
                                                  .arg(columns(line, 49, 12)));
        item.typPlatby = columns(line, 61, 1);
        item.kc = platform::Money(item.typPlatby == kDebit ? -halere : halere);
        item.vs = columns(line, 62, 10);
        item.kodBanky = columns(line, 74, 4);
        item.ks = columns(line, 78, 4);
        item.specSymb = columns(line, 82, 10);
        item.dni = columns(line, 123, 6);
        // RR is added to 2000. A column that is not six digits leaves datum invalid, and so does a
        // day or month out of range; both throw.
        if (allDigits(item.dni) && item.dni.size() == 6)
            item.datum = QDate(2000 + item.dni.mid(4, 2).toInt(), item.dni.mid(2, 2).toInt(), item.dni.left(2).toInt());
        if (!item.datum.isValid())
            throw PaymentFileError(item.line, QStringLiteral("datum „%1“ ve sloupcích 123–128 není platné datum DDMMRR.")
                                                  .arg(item.dni));
        items << item;
    }
    return items;
}

QString BankStatementFile::billSymbol(const QString &vsColumn)
{
    if (vsColumn.size() != 10)
        return {};
    // A 10-digit symbol starting with 9 is kept whole. Otherwise the first character is dropped:
    // "0123456789" and " 123456789" both give "123456789", and a letter among the rest gives
    // empty.
    if (vsColumn.startsWith(u'9') && allDigits(vsColumn))
        return vsColumn;
    // Whatever the bank put in front: its zero, a blank.
    const QString symbol = vsColumn.mid(1);
    return allDigits(symbol) ? symbol : QString();
}

bool BankStatementFile::isSchoolAccount(const QString &ownAccount, const QString &slozUcet)
{
    const std::optional<QString> school = standardAccount(slozUcet);
    const QString own = ownAccount.trimmed();
    // The own account must be 1 to 16 digits after trimming; an unreadable school account matches
    // nothing.
    if (!school || !allDigits(own) || own.size() > 16)
        return false;
    const QString padded = own.rightJustified(16, u'0');
    // Padded to 16 digits, so "45678" without leading zeros still matches the school account in
    // either digit order.
    return padded == *school || padded == internalOrder(*school);
}

QList<PostalItem> PostalPaymentFile::read(const QStringList &lines)
{
    QList<PostalItem> items;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (!line.startsWith(u'2'))
            continue;
        PostalItem item;
        item.line = n + 1;
        const QString datum = columns(line, 8, 10).trimmed();
        static const QRegularExpression dmy(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
        // Day and month may have one or two digits; an impossible date such as 31.2. gives an
        // invalid QDate and throws.
        if (const QRegularExpressionMatch m = dmy.match(datum); m.hasMatch())
            item.datum = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!item.datum.isValid())
            throw PaymentFileError(item.line, QStringLiteral("datum „%1“ ve sloupcích 8–17 není platné datum dd.mm.rrrr.")
                                                  .arg(columns(line, 8, 10)));
        const QString castka = columns(line, 23, 11).trimmed();
        // The pattern requires a dot and at most two decimals: "12.5" passes, while "12,50" and
        // "1e3" are rejected before parseExact.
        static const QRegularExpression amount(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,2})?$"));
        const std::optional<platform::Money> kc =
            amount.match(castka).hasMatch() ? platform::Money::parseExact(castka) : std::nullopt;
        if (!kc)
            throw PaymentFileError(item.line, QStringLiteral("částka „%1“ ve sloupcích 23–33 není číslo s tečkou.")
                                                  .arg(columns(line, 23, 11)));
        // The protocol keeps the amount as DECIMAL(10,2) does.
        if (*kc > platform::Money(9999999999) || *kc < platform::Money(-9999999999))
            throw PaymentFileError(item.line, QStringLiteral("částka „%1“ ve sloupcích 23–33 je vyšší než 99 999 999,99 Kč.")
                                                  .arg(columns(line, 23, 11).trimmed()));
        item.kc = *kc;
        // Only vs is trimmed; the specific symbol, name and street keep their column padding.
        item.vs = columns(line, 38, 10).trimmed();
        item.specSymb = columns(line, 48, 10);
        item.jmeno = columns(line, 58, 35);
        item.ulice = columns(line, 93, 35);
        items << item;
    }
    return items;
}

std::optional<QString> PostalPaymentFile::mask(const QString &souborSloze)
{
    // Only letters and digits are accepted, so " 12345 " gives "12345.*" and no wildcard or path
    // character can come from the setting.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    const QString cislo = souborSloze.trimmed();
    if (!plain.match(cislo).hasMatch())
        return std::nullopt;
    return cislo + QStringLiteral(".*");
}

}  // namespace payments
