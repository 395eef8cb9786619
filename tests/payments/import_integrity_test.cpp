// The bank statement and the postal file paying a symbol that the month's archive holds for two
// diners of different accounts: the line books nothing and its protocol names both.
#include "payments/tfslozen.h"
#include "payments/tfzbanky.h"

#include "import_fixture.h"

using namespace importtest;

namespace {

class SpolecnySymbolTest : public ImportTest {};

TEST_F(SpolecnySymbolTest, BothImportsBookNothingForASymbolOfTwoDiners)
{
    const struct {
        const char *what;
        const char *archive;
        const char *file;
        Radek prvni, druhy;
        const char *symbol;   // as the protocol's VS shows it
    } pripady[] = {
        // Both rows with their own ID (no merge of one account): Novák Petr and Nováková Jana, 5A/11.
        {"bank statement", "kb/KB1903.dbf", "vypis.gpc",
         {"190310511", "100.00", 11, 11, QStringLiteral("Novák Petr"), "5A", 3, "2019"},
         {"190310511", "150.00", 12, 12, QStringLiteral("Nováková Jana"), "5A", 3, "2019"}, "0190310511"},
        {"postal file", "slo/SLO1903.dbf", "SL0001.001",
         {"190310522", "100.00", 22, 0, QStringLiteral("Malý Adam"), "5A", 3, "2019"},
         {"190310522", "150.00", 23, 0, QStringLiteral("Malá Bára"), "5A", 3, "2019"}, "190310522"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.what);
        conn.exec(QStringLiteral("delete from jidlo"));
        archiv(QString::fromLatin1(c.archive), {c.prvni, c.druhy});
        mesic(c.prvni.id, 3, 2019);
        mesic(c.druhy.id, 3, 2019);
        soubor(QString::fromLatin1(c.file));
        QList<QMap<QString, QString>> rows;
        if (QLatin1String(c.file) == QLatin1String("vypis.gpc")) {
            TFzbanky form(ctx);
            rows = importuj(form, QString::fromLatin1(c.file));
        } else {
            TFslozen form(ctx);
            rows = importuj(form, QString::fromLatin1(c.file));
        }
        QStringList radek;
        for (const QString &r : protokol(rows, {"VS", "KC", "SLOVY", "ID", "JMENO", "TRIDA", "MESIC", "UHRAZENO"})) {
            if (r.startsWith(QLatin1String(c.symbol) + u'|'))
                radek << r;
        }
        EXPECT_EQ(radek, QStringList(QLatin1String(c.symbol)
                                     + QStringLiteral("|250.00|VS maji stravnici id %1, %2||%3 / %4|5A|3|")
                                           .arg(c.prvni.id)
                                           .arg(c.druhy.id)
                                           .arg(c.prvni.jmeno, c.druhy.jmeno)));
        EXPECT_EQ(mesice(), QStringList({QStringLiteral("%1/3/1 0.00 -").arg(c.prvni.id),
                                         QStringLiteral("%1/3/1 0.00 -").arg(c.druhy.id)}));
    }
}

}  // namespace
