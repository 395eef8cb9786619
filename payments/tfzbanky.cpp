/*
 * Sets up the bank-statement import on top of payments::ImportDialog by passing it a fixed
 * description (captions, messages, import kind, and folder and extension strings) and supplying
 * the file mask and the parsing step. prectiSoubor parses the statement lines with
 * BankStatementFile::read. It checks each item's own account against the school account stored in
 * the banka table. If any account differs, it asks the clerk before turning the items into import
 * records with bankRecords.
 */
#include "payments/tfzbanky.h"

#include "common/context.h"
#include "payments/paymentfiles.h"
#include "platform/db/connection.h"

using payments::BankStatementFile;

TFzbanky::TFzbanky(common::ProgramContext &ctx, QWidget *parent)
    : payments::ImportDialog(ctx,
                             {QStringLiteral("Úhrada z banky"), QStringLiteral("Fzbanky"), QStringLiteral("Soubory z banky"),
                              QStringLiteral("Soubor úhrad z banky nebyl nalezen!"),
                              QStringLiteral("Nebyl označen soubor úhrad z banky!"), payments::DruhImportu::Banka,
                              QStringLiteral("kb"), QStringLiteral("kb"), QStringLiteral("gpc"), QStringLiteral("zbanky.pts")},
                             parent)
{
}

std::optional<QString> TFzbanky::maska()
{
    return QStringLiteral("*.GPC");
}

std::optional<QList<payments::ImportRecord>> TFzbanky::prectiSoubor(const QStringList &lines, const QString &name)
{
    const QList<payments::GpcItem> items = BankStatementFile::read(lines);

    // Payments to another account than the school's are not the school's to book.
    const QString slozUcet =
        common::hlavniSpojeni(m_ctx).selectTexts(QStringLiteral("select sloz_ucet from banka")).value(0).value(0);
    // Each foreign account is collected once, trimmed. When the banka query returns no row, the
    // double value(0) gives an empty slozUcet, and the message then shows it as "nevyplněn".
    QStringList cizi;
    for (const payments::GpcItem &i : items) {
        if (!BankStatementFile::isSchoolAccount(i.ownAccount, slozUcet) && !cizi.contains(i.ownAccount.trimmed()))
            cizi << i.ownAccount.trimmed();
    }
    if (!cizi.isEmpty()) {
        platform::Dotaz otazka(m_popis.caption, {QStringLiteral("Zapsat"), QStringLiteral("Nezapisovat")},
                               platform::DotazIcon::Warning);
        otazka.text = QStringLiteral("Výpis %1 je z účtu %2, ale účet školy (Servis → Škola) je %3.\nPlatby na jiný účet "
                                     "než školní se nemají zapisovat. Zapsat je přesto?")
                          .arg(name, cizi.join(QStringLiteral(", ")),
                               slozUcet.trimmed().isEmpty() ? QStringLiteral("nevyplněn") : slozUcet.trimmed());
        // Answers count from 1 in button order, so the preselected answer is "Nezapisovat". Any
        // result other than 1 ("Zapsat"), such as a closed box, returns nullopt, and the caller
        // gets no records.
        otazka.defaultAnswer = 2;
        if (otazka.execute(this) != 1)
            return std::nullopt;
    }

    return payments::bankRecords(items);
}
