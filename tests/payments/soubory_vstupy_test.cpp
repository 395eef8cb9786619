// Amounts of a postal payment file that the import's protocol cannot hold.
#include "payments/paymentfiles.h"
#include "payments/tfslozen.h"

#include "import_fixture.h"

#include <QFileInfo>

using namespace importtest;
using payments::PaymentFileError;
using payments::PostalPaymentFile;

namespace {

// Line 2 of SL0001.001 (it pays 190310521) with the amount columns 23-33 replaced.
QString platba(const QString &castka)
{
    const QString radek = QStringLiteral("225706 14.03.2019          123.50    190310521 21        Novakova Eliska");
    // The first 22 characters are kept, the amount is right-justified into the next 11, and the
    // line resumes at column 33. So "123.50" becomes five spaces followed by "123.50".
    return radek.left(22) + castka.rightJustified(11) + radek.mid(33);
}

TEST(PostalAmounts, UpToWhatTheProtocolHoldsAndNoMore)
{
    struct Pripad {
        const char *castka;
        std::optional<qint64> halere;
    };
    // The limits, worked through: 99999999.99 is accepted as 9999999999 hellers and -9999999.99 as
    // -999999999. From 100000000 upward, with or without decimals, and from -100000000 downward,
    // the amount is refused.
    const Pripad pripady[] = {
        {"99999999.99", 9999999999}, {"-9999999.99", -999999999}, {"100000000", std::nullopt},
        {"100000000.0", std::nullopt}, {"99999999999", std::nullopt}, {"-100000000", std::nullopt},
    };
    for (const Pripad &p : pripady) {
        // Each case is a header line plus one payment; value(0) is that payment as read.
        const QStringList radky = {QStringLiteral("1SL0001 HLAVICKA SOUBORU"), platba(QString::fromLatin1(p.castka))};
        if (p.halere) {
            EXPECT_EQ(PostalPaymentFile::read(radky).value(0).kc, platform::Money(*p.halere)) << p.castka;
            continue;
        }
        try {
            PostalPaymentFile::read(radky);
            // If read returns instead of throwing, the case fails and names the amount.
            ADD_FAILURE() << p.castka << " read";
        } catch (const PaymentFileError &e) {
            EXPECT_EQ(e.line(), 2) << p.castka;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("částka „"))) << p.castka;
        }
    }
}

class PostalAmountTest : public ImportTest {};

// Refused whole before anything is booked, not after the lines before it were.
TEST_F(PostalAmountTest, AnAmountTooLargeStopsTheFileBeforeAnythingIsBooked)
{
    // The archive row makes the symbol 190310521 match a billed March month, so the valid line
    // could be booked.
    archiv(QStringLiteral("slo/SLO1903.dbf"), {{"190310521", "123.50", 21, 0, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"}});
    mesic(21, 3, 2019);
    const QStringList pred = mesice();
    for (const char *castka : {"99999999999", "-100000000"}) {
        QFile f(zdroj.filePath(QStringLiteral("SL0001.001")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file holds a header, a valid payment of 123.50, the oversized one and an end line,
        // joined with CRLF and written as Latin-1.
        f.write(QStringList({QStringLiteral("1SL0001 HLAVICKA SOUBORU"), platba(QStringLiteral("123.50")),
                             platba(QString::fromLatin1(castka)), QStringLiteral("3KONEC")})
                    .join(QStringLiteral("\r\n"))
                    .toLatin1());
        f.close();

        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Soubor SL0001.001 nelze zpracovat, nic nebylo zapsáno.\nŘádek 3: částka"));
        TFslozen form(ctx);
        importuj(form, QStringLiteral("SL0001.001"));
        EXPECT_EQ(answers.pending(), 0) << castka;
        EXPECT_EQ(m_nahledu, 0) << castka;
        EXPECT_EQ(mesice(), pred) << castka;
        EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("SL0001.001"))) << castka;
        // Nothing has been moved into pslo, and the source file stays where it was.
        EXPECT_TRUE(QDir(program.filePath("pslo")).isEmpty()) << castka;
    }
}

} // namespace
