/*
 * The bank-file dialog. On show it reads the school record from banka, takes the lock, and
 * regroups disketa into one row per diner and bill. It then merges rows by account when the school
 * asks for it, numbers the batches into m_davky and writes the rows back, showing the row and
 * batch counts. "Vytvoř soubor" first checks the folder, the school record, the rows and the
 * archive folder, and builds every batch's files, asking before it overwrites any. Only then does
 * it write the month's archive, rewrite disketa with the merged items and save the files. The data
 * read at show (m_skola, m_davky) drives the later create.
 */
#include "payments/tfbanka.h"

#include "billing/disketadbf.h"
#include "billing/tfdisketa.h"
#include "common/context.h"
#include "common/directoryedit.h"
#include "dbf/dataset.h"
#include "payments/bankexport.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using payments::BankRow;


// The two counts read "0" until FormShow fills them.
TFbanka::TFbanka(common::ProgramContext &ctx, QWidget *parent)
    : SouborovyFormular(QStringLiteral("Fbanka"), QStringLiteral("Soubor do banky"), QStringLiteral("Soubor pro banku nahrát"),
                        QStringLiteral("Soubor do banky"),
                        QStringLiteral("Vyberte složku, do které se mají soubory pro banku uložit."), parent),
      m_ctx(ctx)
{
    auto *counts = new QGridLayout;
    Label3 = new QLabel(QStringLiteral("0"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new QLabel(QStringLiteral("0"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    counts->addWidget(new QLabel(QStringLiteral("Počet vět"), this), 0, 0);
    counts->addWidget(Label3, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Počet souborů"), this), 1, 0);
    counts->addWidget(Label5, 1, 1);
    counts->setColumnStretch(2, 1);
    pridejObsah(counts);
}

TFbanka::~TFbanka() = default;

QList<BankRow> TFbanka::ctiRadky(const QString &sql)
{
    // A column missing from the select gives an empty text or 0, so the same reader serves the
    // narrower merged select in vytvor, which has no mesic, rok, jmeno, trida or obj3. Only kc is
    // looked up directly, so every select must return it.
    db::Query q(*m_ctx.ZConnection1);
    q.setSql(sql);
    q.open();
    auto text = [&](const char *name) {
        const int i = q.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? QString() : q.field(i).asString();
    };
    auto number = [&](const char *name) {
        const int i = q.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? 0 : q.field(i).asInteger();
    };
    QList<BankRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        BankRow r;
        r.kodBanky = text("kod_banky");
        r.ucet = text("ucet");
        r.specSymb = text("spec_symb");
        r.id = number("id");
        r.vs = text("vs");
        r.jmeno = text("jmeno");
        r.trida = text("trida");
        r.mesic = int(number("mesic"));
        r.rok = int(number("rok"));
        r.kc = q.field(QStringLiteral("kc")).asMoney();
        r.obj1 = int(number("obj1"));
        r.obj3 = number("obj3");
        rows << r;
    }
    return rows;
}

void TFbanka::zapisRadky(const QList<BankRow> &rows)
{
    db::Connection &conn = *m_ctx.ZConnection1;
    // The delete and the insert are committed together at the end.
    db::Transaction t(conn);
    conn.exec(QStringLiteral("delete from disketa"));
    // With no rows the table is only emptied; otherwise every row goes into one multi-row insert,
    // one parenthesised tuple per row, in the column order of the insert.
    if (!rows.isEmpty()) {
        QStringList values;
        for (const BankRow &r : rows)
            values << db::sql(conn, QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)"), r.kodBanky, r.ucet, r.specSymb, r.id,
                              r.vs, r.jmeno, r.trida, r.mesic, r.rok, r.kc, r.obj1, r.obj3);
        conn.exec(QStringLiteral("insert into disketa (kod_banky,ucet,spec_symb,id,vs,jmeno,trida,mesic,rok,kc,obj1,obj3)"
                                 " values ") +
                  values.join(u','));
    }
    t.commit();
}

void TFbanka::FormShow()
{
    try {
        // Without a connection the error is shown and the button stays off.
        if (!m_ctx.ZConnection1)
            throw db::DbError(QStringLiteral("Databáze není připojena."));
        db::Query q(*m_ctx.ZConnection1);
        q.setSql(QStringLiteral("select * from banka"));
        // Only the first row of banka is read.
        q.open();
        m_skola.nazev = q.field(QStringLiteral("nazev")).asString();
        m_skola.slozUcet = q.field(QStringLiteral("sloz_ucet")).asString();
        m_skola.denPlatby = q.field(QStringLiteral("den_platby")).asString();
        m_skola.maxRadku = int(q.field(QStringLiteral("max_radku")).asInteger());
        // Merging by account is on only for the exact text "A".
        m_skola.sumDleUctu = q.field(QStringLiteral("sum_dle_uctu")).asString() == QStringLiteral("A");
        q.close();

        // The lock is taken after the school record is read and before disketa is rewritten; when
        // refused, disketa is untouched and the button stays off.
        if (!ziskejZamek())
            return;
        // One row per diner and bill; a diner merged at an earlier show keeps his id in obj3.
        QList<BankRow> rows = ctiRadky(QStringLiteral(
            "select kod_banky,ucet,spec_symb,id,vs,jmeno,trida,mesic,rok, sum(kc) as kc, max(obj3) as obj3 from disketa"
            " group by kod_banky,ucet,spec_symb,id,vs,jmeno,trida,mesic,rok order by kod_banky,ucet,spec_symb,id"));
        payments::slucPodleUctu(rows, m_skola.sumDleUctu);
        // Without a usable row count the rows stay unnumbered; "Vytvoř soubor" says what to fix.
        m_davky = m_skola.maxRadku >= 1 ? payments::cislujDavky(rows, m_skola.maxRadku, m_skola.sumDleUctu) : 1;
        zapisRadky(rows);

        int vety = 0;
        // Counts only rows with an amount: zero-amount rows are still written to disketa but are
        // not counted as records.
        for (const BankRow &r : rows)
            vety += r.kc.isZero() ? 0 : 1;
        Label3->setText(QString::number(vety));
        Label5->setText(QString::number(m_davky));
        pripraveno();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// Checks in order the account, the day and the row count, and returns the first failure. ucet and
// den are filled for vytvor's use. For example, denPlatby " 15 " is trimmed to 15 and passes,
// while "32" or "x" give the day message.
QString TFbanka::chybaSkoly(std::optional<payments::SchoolAccount> &ucet, int &den) const
{
    const QString oprava = QStringLiteral(" Opravte to v nabídce Servis → Škola.");
    ucet = payments::SchoolAccount::parse(m_skola.slozUcet);
    if (!ucet)
        return QStringLiteral("Účet školy „%1“ nemá tvar číslo účtu/kód banky (například 123456789/0100).")
                   .arg(m_skola.slozUcet) + oprava;
    bool ok = false;
    den = m_skola.denPlatby.trimmed().toInt(&ok);
    if (!ok || den < 1 || den > 31)
        return QStringLiteral("Den splatnosti „%1“ musí být číslo od 1 do 31.").arg(m_skola.denPlatby) + oprava;
    if (m_skola.maxRadku < 1)
        return QStringLiteral("Počet řádků souboru pro banku (%1) musí být alespoň 1.").arg(m_skola.maxRadku) + oprava;
    return {};
}

void TFbanka::vytvor()
{
    // Everything is checked before anything is written.
    const QString cil = cilovaSlozka();
    std::optional<payments::SchoolAccount> ucet;
    int den = 0;
    if (const QString chyba = chybaSkoly(ucet, den); !chyba.isEmpty())
        throw Odmitnuto{chyba};
    const QList<BankRow> rows = ctiRadky(QStringLiteral("select * from disketa order by ids"));
    overRadky(rows);
    // rokSouboru and mesicSouboru are set by the opener; the archive's folder must already exist,
    // since only its existence is checked here.
    const QString archiv = payments::BankExportArchive::path(rokSouboru, mesicSouboru);
    if (!QFileInfo(archiv).absoluteDir().exists())
        throw Odmitnuto{QStringLiteral("Ve složce programu chybí složka kb pro archiv plateb. Založte ji a zkuste to znovu.")};

    // One payment per account run and batch when merging.
    const QList<BankRow> polozky =
        m_skola.sumDleUctu ? ctiRadky(QStringLiteral("select kod_banky,ucet,spec_symb,vs,id,obj1,sum(kc) as kc from disketa"
                                                     " group by kod_banky,ucet,spec_symb,vs,id,obj1"
                                                     " order by kod_banky,ucet,spec_symb,vs,id,obj1"))
                           : rows;
    // ucet has a value here, because chybaSkoly returned early whenever the parse failed.
    const payments::BankOrderFile soubor(m_skola.nazev, *ucet, den, platform::Clock::today());
    // The last step that can refuse: if the clerk keeps existing files, nothing has been written
    // yet.
    const QList<QList<payments::BankFile>> davky = davkySouboru(soubor, polozky, cil);

    // Archive first, then disketa and then the files. When merging, disketa is replaced by
    // polozky, whose rows have mesic 0, so a later "Vytvoř soubor" with amounts left is refused by
    // overRadky.
    zapisArchiv(rows, archiv);
    if (m_skola.sumDleUctu)
        zapisRadky(polozky);
    ulozSoubory(davky, cil);
    zprava(QStringLiteral("Soubor vytvořen."));
}

void TFbanka::overRadky(const QList<BankRow> &rows) const
{
    // Rows without their month are the payments of files written already: the archive needs
    // each diner's bill again.
    for (const BankRow &r : rows) {
        // Zero-amount rows pass even without a month.
        if (!r.kc.isZero() && r.mesic == 0)
            throw Odmitnuto{QStringLiteral("Soubory pro banku z tohoto vyúčtování už byly vytvořeny. Pro nové soubory "
                                           "vytvořte vyúčtování znovu (Generuj).")};
    }
    if (const QString spatny = payments::spatnyUcet(rows); !spatny.isEmpty())
        throw Odmitnuto{spatny + QStringLiteral("\nOpravte účet na kartě strávníka a vytvořte vyúčtování znovu.")};
}

QList<QList<payments::BankFile>> TFbanka::davkySouboru(const payments::BankOrderFile &soubor,
                                                       const QList<BankRow> &polozky, const QString &cil)
{
    QList<QList<payments::BankFile>> davky;
    QStringList existuji;
    // Batches run from 1 to m_davky; each item goes to the batch whose number equals its obj1.
    for (int n = 1; n <= m_davky; ++n) {
        QList<payments::BankItem> items;
        for (const BankRow &r : polozky) {
            if (r.obj1 == n)
                items.append({r.ucet, r.kodBanky, r.vs, r.id, r.kc});
        }
        // One batch can yield several files, so davky holds a list of files per batch.
        davky << soubor.batch(n, items);
        for (const payments::BankFile &f : davky.last()) {
            // The names are gathered over all batches, so the clerk is asked only once.
            if (QFileInfo::exists(platform::WinPath(f.name, cil)))
                existuji << f.name;
        }
    }
    if (!existuji.isEmpty()) {
        platform::Dotaz prepsat(QStringLiteral("Soubor do banky"), {QStringLiteral("Přepsat"), QStringLiteral("Nechat")},
                                platform::DotazIcon::Question);
        prepsat.text = QStringLiteral("Ve složce %1 už jsou soubory %2. Přepsat je novými?")
                           .arg(DirectoryEdit1->text(), existuji.join(QStringLiteral(", ")));
        // Only answer 1 (Přepsat) continues; any other answer, including the default 2 (Nechat),
        // refuses with nothing written.
        prepsat.defaultAnswer = 2;
        if (prepsat.execute(this) != 1)
            throw Odmitnuto{QStringLiteral("Nic nebylo zapsáno. Vyberte jinou složku nebo soubory v ní přesuňte.")};
    }
    return davky;
}

void TFbanka::zapisArchiv(const QList<BankRow> &rows, const QString &archiv)
{
    // The work DBF is emptied and then refilled with every disketa row in ids order, each column
    // passed as text.
    dbf::TDsDbfTable Dbf1("Dbf1");
    billing::bindDisketaDbf(Dbf1, *m_ctx.DsDatabase1);
    billing::emptyDisketaDbf(Dbf1);
    {
        db::Query q(*m_ctx.ZConnection1);
        q.setSql(QStringLiteral("select * from disketa order by ids"));
        q.open();
        const QStringList columns = q.fieldNames();
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << q.field(i).asString();
            billing::appendDisketaRow(Dbf1, columns, values);
        }
    }
    // A set of diner ids (obj3 of the rows) is passed only when the run's context limits it to
    // classes or to one diner; otherwise none is passed.
    std::optional<QSet<qint64>> stravnici;
    if (m_ctx.disketa && (!m_ctx.disketa->filtrTrid.isEmpty() || m_ctx.disketa->idZaka != 0)) {
        stravnici.emplace();
        for (const BankRow &r : rows)
            stravnici->insert(r.obj3);
    }
    payments::BankExportArchive::write(Dbf1, archiv, stravnici);
}

void TFbanka::ulozSoubory(const QList<QList<payments::BankFile>> &davky, const QString &cil)
{
    for (int n = 1; n <= davky.size(); ++n) {
        for (const payments::BankFile &f : davky[n - 1]) {
            // Each file is written under its work name in the program's current folder and then
            // copied into cil with its date. A failed copy throws FileError, not Odmitnuto, so the
            // button stays off, with the archive and disketa already written.
            const QString prace = platform::WinPath(f.workName);
            platform::writeTextLines(prace, f.lines);
            if (!platform::copyFileKeepDate(prace, platform::WinPath(f.name, cil)))
                throw platform::FileError(
                    QStringLiteral("Soubor %1 se nepodařilo uložit do složky %2. Zkontrolujte, že do ní lze zapisovat; "
                                   "soubor zůstal ve složce programu jako %3.")
                        .arg(f.name, DirectoryEdit1->text(), f.workName));
            // One message per file, numbered by its batch (counting from 1).
            zprava(QStringLiteral("Součet dávky č. %1 je %2").arg(n).arg(payments::castkaKc(f.sum)));
        }
    }
}
