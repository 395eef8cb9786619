#pragma once

// A school for the cancellation screen's tests: school year 2026-2027 with two meal kinds,
// a few holidays and two diners with their twelve months of both kinds.

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "platform/db/query.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

namespace testsupport {

class OdhlaskaSkola : public SchoolDbTest {
protected:
    static constexpr int eva = 7;   // chip "70EB9A0A", group "2"
    static constexpr int ivo = 8;   // no chip

    void SetUp() override
    {
        // 28 September 2026 is a Monday, 17 November a Tuesday, 31 August 2027 a Tuesday.
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, jidlo1, jidlo2) VALUES ('20262027', 2, 'oběd', 'svačina');"
            "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 9, 28), ('20262027', 11, 17), ('20262027', 12, 24);"
            "INSERT INTO zaci (id, srok, jmeno, trida, skupina, karta) VALUES"
            " (7, '20262027', 'Nováková Eva', '5A', '2', '70EB9A0A'), (8, '20262027', 'Černý Ivo', '6B', '7', '');"));
        for (int id : {eva, ivo})
            zalozMesice(id, 2);
        ctx.skolniRokOd = 2026;
        ctx.skolniRokDo = 2027;
        ctx.srok = QStringLiteral("20262027");
        ctx.pocetjidel = 2;
        ctx.ZConnection1 = &conn;
    }

    void zalozMesice(int id, int jidel, const QString &srok = QStringLiteral("20262027"))
    {
        const int od = srok.left(4).toInt();
        for (int k = 1; k <= jidel; ++k) {
            for (const core::MesicRoku &m : core::mesiceSkolnihoRoku(od, od + 1))
                conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo) VALUES (?, ?, ?, ?, ?)"), id, srok,
                          m.mesic, m.rok, k);
        }
    }

    // Sets the codes of one day of a meal month of this school year.
    void den(int id, int mesic, int jidlo, int d, const QString &odhlaska, const QString &objednavka = QString())
    {
        conn.exec(QStringLiteral("UPDATE jidlo SET ?=?, ?=? WHERE srok='20262027' AND id=? AND mesic=? AND jidlo=?"),
                  db::Name(QStringLiteral("den%1").arg(d)), odhlaska, db::Name(QStringLiteral("jidlo%1").arg(d)),
                  objednavka, id, mesic, jidlo);
    }

    QString hodnota(const QString &sql) { return testsupport::firstValue(conn, sql); }
    QString odhlaska(int id, int mesic, int jidlo, int d, const QString &srok = QStringLiteral("20262027"))
    {
        return hodnota(db::sql(conn, QStringLiteral("select ? from jidlo where srok=? and id=? and mesic=? and jidlo=?"),
                               db::Name(QStringLiteral("den%1").arg(d)), srok, id, mesic, jidlo));
    }
    QString objednavka(int id, int mesic, int jidlo, int d, const QString &srok = QStringLiteral("20262027"))
    {
        return hodnota(db::sql(conn, QStringLiteral("select ? from jidlo where srok=? and id=? and mesic=? and jidlo=?"),
                               db::Name(QStringLiteral("jidlo%1").arg(d)), srok, id, mesic, jidlo));
    }
    // The day codes of a meal month as one text per kind of code, "." for a blank day.
    QString kody(int id, int mesic, int jidlo, const char *predpona, const QString &srok = QStringLiteral("20262027"))
    {
        db::Query q(conn);
        q.addSql(QStringLiteral("select * from jidlo where srok=? and id=? and mesic=? and jidlo=?"), srok, id, mesic, jidlo);
        q.open();
        QString out;
        for (int d = 1; d <= 31; ++d) {
            const QString k = q.field(QLatin1String(predpona) + QString::number(d)).asString();
            out += k.isEmpty() ? QStringLiteral(".") : k;
        }
        return out;
    }

    common::ProgramContext ctx;
};

}  // namespace testsupport
