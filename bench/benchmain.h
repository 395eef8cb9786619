#pragma once

// What the benchmarks over generated schools share: a repeatable pseudo-random source and the
// main that measures each school size named on the command line.

#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

class Nahoda {
public:
    explicit Nahoda(quint64 stav = 42) : m_stav(stav) {}
    int dalsi(int mez)
    {
        m_stav = m_stav * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_stav >> 33) % quint64(mez));
    }

private:
    quint64 m_stav;
};

// Diners and their meal months as multi-row inserts, sent every 1200 meal months.
class ZapisSkoly {
public:
    // The columns of each table; the meal months' day columns (den1, jidlo1, ...) follow theirs.
    ZapisSkoly(db::Connection &conn, const QString &sloupceZaku, const QString &sloupceJidla)
        : m_conn(conn), m_hlavaZaci(QStringLiteral("INSERT INTO zaci (%1) VALUES ").arg(sloupceZaku))
    {
        m_hlavaJidla = QStringLiteral("INSERT INTO jidlo (") + sloupceJidla;
        for (int d = 1; d <= 31; ++d)
            m_hlavaJidla += QLatin1Char(',') + core::sloupecOdhlasky(d) + QLatin1Char(',') + core::sloupecObjednavky(d);
        m_hlavaJidla += QStringLiteral(") VALUES ");
    }
    void zak(const QString &radek) { m_zaci << radek; }
    void jidlo(const QString &radek) { m_jidla << radek; }
    // After each diner's rows.
    void dalsi()
    {
        if (m_jidla.size() >= 1200)
            dokonci();
    }
    void dokonci()
    {
        zapis(m_hlavaZaci, m_zaci);
        zapis(m_hlavaJidla, m_jidla);
    }

private:
    void zapis(const QString &hlava, QStringList &radky)
    {
        if (!radky.isEmpty())
            m_conn.exec(hlava + radky.join(QLatin1Char(',')));
        radky.clear();
    }
    db::Connection &m_conn;
    QString m_hlavaZaci, m_hlavaJidla;
    QStringList m_zaci, m_jidla;
};

// The program context of a generated school on its connection.
inline common::ProgramContext kontextSkoly(db::Connection &conn, int skolniRokOd, int pocetjidel)
{
    common::ProgramContext ctx;
    ctx.skolniRokOd = qint16(skolniRokOd);
    ctx.skolniRokDo = qint16(skolniRokOd + 1);
    ctx.srok = core::srok(ctx.skolniRokOd, ctx.skolniRokDo);
    ctx.pocetjidel = qint16(pocetjidel);
    ctx.ZConnection1 = &conn;
    return ctx;
}

// Runs mer for each size given as an argument (default 1000 and 3000 diners) in a scratch
// current folder (the billing run's "a.txt"); exit code 1 when a check failed or a run threw.
inline int spustMereni(int argc, char **argv, const std::function<bool(int)> &mer)
{
    QCoreApplication app(argc, argv);
    QList<int> velikosti;
    for (int i = 1; i < argc; ++i)
        velikosti << QString::fromLocal8Bit(argv[i]).toInt();
    if (velikosti.isEmpty())
        velikosti = {1000, 3000};
    QTemporaryDir slozka;
    QDir::setCurrent(slozka.path());
    bool ok = true;
    try {
        for (int n : velikosti)
            ok = mer(n) && ok;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace bench
