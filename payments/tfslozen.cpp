/*
 * The postal-payment import dialog. ImportDialog does the work, configured by the constructor's
 * texts, folders and template; this class adds the window size, the file-name mask built from
 * banka's postal file number, and the parsing of a file's lines into import records.
 */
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
    // Takes the first column of banka's first row; an empty table gives an empty text, which goes
    // to mask as it is.
    const QString cislo =
        common::hlavniSpojeni(m_ctx).selectTexts(QStringLiteral("select soubor_sloze from banka")).value(0).value(0);
    const std::optional<QString> mask = PostalPaymentFile::mask(cislo);
    // A rejected number is told to the clerk with a Stop icon, and ImportDialog gets no mask.
    if (!mask)
        zprava(QStringLiteral("Číslo souboru složenek „%1“ musí být z písmen a číslic. Opravte ho v nabídce Servis → Škola.")
                   .arg(cislo),
               platform::DotazIcon::Stop);
    return mask;
}

std::optional<QList<payments::ImportRecord>> TFslozen::prectiSoubor(const QStringList &lines, const QString &)
{
    // The file name is not used; the records come from the lines alone.
    return payments::postalRecords(PostalPaymentFile::read(lines));
}
