#include "payments/tfslozen.h"

#include "common/context.h"
#include "payments/paymentfiles.h"
#include "platform/db/connection.h"

using payments::PostalPaymentFile;

TFslozen::TFslozen(common::ProgramContext &ctx, QWidget *parent)
    : payments::ImportDialog(ctx,
                             {QStringLiteral("Úhrada složenky"), QStringLiteral("Fslozen"), QStringLiteral("Soubory složenek"),
                              QStringLiteral("Soubor úhrad složenek nebyl nalezen!"),
                              QStringLiteral("Nebyl označen soubor úhrad složenek!"), payments::DruhImportu::Slozenky,
                              QStringLiteral("slo"), QStringLiteral("slo"), QStringLiteral("pslo"), QStringLiteral("zsloz.pts")},
                             parent)
{
}

void TFslozen::FormShow()
{
    resize(415, 235);
    payments::ImportDialog::FormShow();
}

std::optional<QString> TFslozen::maska()
{
    const QString cislo =
        common::hlavniSpojeni(m_ctx).selectTexts(QStringLiteral("select soubor_sloze from banka")).value(0).value(0);
    const std::optional<QString> mask = PostalPaymentFile::mask(cislo);
    if (!mask)
        zprava(QStringLiteral("Číslo souboru složenek „%1“ musí být z písmen a číslic. Opravte ho v nabídce Servis → Škola.")
                   .arg(cislo),
               platform::DotazIcon::Stop);
    return mask;
}

std::optional<QList<payments::ImportRecord>> TFslozen::prectiSoubor(const QStringList &lines, const QString &)
{
    QList<payments::ImportRecord> records;
    for (const payments::PostalItem &i : PostalPaymentFile::read(lines)) {
        payments::ImportRecord r;
        r.platba.symbol = i.vs;
        r.platba.kc = i.kc;
        r.platba.datum = i.datum;
        r.pole = {{QStringLiteral("DAT_UHRADY"), i.datum.toString(QStringLiteral("yyyy-MM-dd"))},
                  {QStringLiteral("KC"), i.kc.toSql()},
                  {QStringLiteral("VS"), i.vs},
                  {QStringLiteral("SPEC_SYMB"), i.specSymb},
                  {QStringLiteral("JMENO"), i.jmeno},
                  {QStringLiteral("ULICE"), i.ulice}};
        records << r;
    }
    return records;
}
