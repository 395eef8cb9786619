/*
 * The savings-bank file dialog. On show it reads the school record and last file number from
 * banka, takes the lock, and regroups disketa into one nonzero row per diner and bill in class and
 * name order. "zvýšit" raises the new file number by one. "Vytvoř soubor" checks the school
 * record, the folder and the accounts, then writes the debit file to spori.txt and copies it into
 * the folder. Only after the copy does it store the number in banka, and it ends by printing the
 * cover sheet with the totals.
 */
#include "payments/tfsporo.h"

#include "common/context.h"
#include "common/directoryedit.h"
#include "common/poradi.h"
#include "payments/savingsdebitfile.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using payments::SavingsDebitFile;
using payments::SavingsOrder;

namespace {

// The work file in the program's current folder; each create overwrites it.
const QString kPracovniSoubor = QStringLiteral("spori.txt");

QLabel *cislo(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(name);
    l->setMinimumWidth(40);
    return l;
}

}  // namespace

TFsporo::TFsporo(common::ProgramContext &ctx, QWidget *parent)
    : SouborovyFormular(QStringLiteral("Fsporo"), QStringLiteral("Soubor do spořitelny"),
                        QStringLiteral("Soubor pro spořitelnu nahrát"), QStringLiteral("Úhrady z banky"),
                        QStringLiteral("Vyberte složku, do které se má soubor pro spořitelnu uložit."), parent),
      m_ctx(ctx)
{
    Sestava1.setTemplateName(QStringLiteral("pruvo.pts"));
    auto *cisla = new QGridLayout;
    LabelCisloS = cislo(this, QStringLiteral("LabelCisloS"));
    LabelNcisloS = cislo(this, QStringLiteral("LabelNcisloS"));
    suiButton3 = new QPushButton(QStringLiteral("zvýšit"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    suiButton3->setAutoDefault(false);
    cisla->addWidget(new QLabel(QStringLiteral("Číslo posledního souboru:"), this), 0, 0);
    cisla->addWidget(LabelCisloS, 0, 1);
    cisla->addWidget(new QLabel(QStringLiteral("Číslo tohoto souboru:"), this), 1, 0);
    cisla->addWidget(LabelNcisloS, 1, 1);
    cisla->addWidget(suiButton3, 1, 2);
    cisla->setColumnStretch(3, 1);
    pridejObsah(cisla);
    connect(suiButton3, &QPushButton::clicked, this, &TFsporo::suiButton3Click);
}

TFsporo::~TFsporo() = default;

void TFsporo::FormShow()
{
    try {
        db::Query q(common::hlavniSpojeni(m_ctx));
        q.setSql(QStringLiteral("select * from banka"));
        q.open();
        // Reset first, so an empty banka leaves denPlatby 0, which chybaSkoly rejects at create.
        m_skola = {};
        if (!q.isEmpty()) {
            m_skola.nazev = q.field(QStringLiteral("nazev")).asString();
            m_skola.ucet = q.field(QStringLiteral("ucet")).asString();
            m_skola.denPlatby = int(q.field(QStringLiteral("den_platby")).asInteger());
            m_skola.org = q.field(QStringLiteral("org")).asString();
        }
        LabelCisloS->setText(q.isEmpty() ? QStringLiteral("0") : q.field(QStringLiteral("soubor")).asString());
        // The new number starts equal to the last one. "zvýšit" always computes from the last
        // number, so with a last number of 7, pressing it once or twice gives 8.
        LabelNcisloS->setText(LabelCisloS->text());
        q.close();

        if (!ziskejZamek())
            return;
        regroupDisketa();
        pripraveno();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// One row per diner and bill in the order class, name, id; bills of 0 are dropped.
void TFsporo::regroupDisketa()
{
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    db::Transaction t(conn);
    // posledni is the highest ids before the insert (0 for an empty table). The delete removes
    // rows up to it, the rows that were there before, and relies on the inserted rows getting
    // larger ids.
    const QList<QStringList> max = conn.selectTexts(QStringLiteral("select coalesce(max(ids),0) from disketa"));
    const qint64 posledni = max.value(0).value(0).toLongLong();
    const QString sloupce = QStringLiteral("kod_banky,ucet,spec_symb,id,vs,jmeno,trida,mesic,rok");
    // having sum(kc)<>0 drops bills that net to zero. The rows are inserted in class, name and id
    // order, so vytvor, reading by ids, gets them in that order.
    conn.exec(QStringLiteral("insert into disketa (") + sloupce + QStringLiteral(",kc) select ") + sloupce
                  + QStringLiteral(", sum(kc) from disketa where ids<=? group by ") + sloupce
                  + QStringLiteral(" having sum(kc)<>0 order by ") + common::poradiStravniku() + QStringLiteral(",id"),
              posledni);
    conn.exec(QStringLiteral("delete from disketa where ids<=?"), posledni);
    t.commit();
}

void TFsporo::suiButton3Click()
{
    try {
        // A number that toInteger cannot read gives a message telling the clerk where to fix it.
        LabelNcisloS->setText(QString::number(platform::toInteger(LabelCisloS->text()) + 1));
    } catch (const platform::ConversionError &) {
        platform::showError(QStringLiteral("Číslo posledního souboru „%1“ není číslo. Opravte „Číslo souboru“ v nabídce "
                                           "Servis → Škola a otevřete soubor do spořitelny znovu.")
                                .arg(LabelCisloS->text()),
                            this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFsporo::vytvor()
{
    // Everything is checked before anything is written.
    if (const QString chyba = SavingsDebitFile::chybaSkoly(m_skola.ucet, m_skola.denPlatby); !chyba.isEmpty())
        throw Odmitnuto{chyba};
    const QString slozka = cilovaSlozka();

    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from disketa order by ids"));
    q.open();
    QList<SavingsOrder> orders;
    for (q.first(); !q.eof(); q.next()) {
        // The fields follow SavingsOrder's member order: ucet, spec_symb, id, vs, trida, jmeno,
        // kc.
        orders.append({q.field(QStringLiteral("ucet")).asString(), q.field(QStringLiteral("spec_symb")).asString(),
                       q.field(QStringLiteral("id")).asInteger(), q.field(QStringLiteral("vs")).asString(),
                       q.field(QStringLiteral("trida")).asString(), q.field(QStringLiteral("jmeno")).asString(),
                       q.field(QStringLiteral("kc")).asMoney()});
    }
    // Checked here because lines needs every account to pass dobryUcet.
    if (const QString spatny = SavingsDebitFile::spatnyUcet(orders); !spatny.isEmpty())
        throw Odmitnuto{spatny + QStringLiteral("\nOpravte účet na kartě strávníka (10 číslic bez předčíslí) "
                                                "a vytvořte vyúčtování znovu.")};

    const int cisloSouboru = platform::toInteger(LabelNcisloS->text());
    const SavingsDebitFile soubor(m_skola.nazev, m_skola.ucet, m_skola.denPlatby, cisloSouboru, m_skola.org,
                                  platform::Clock::today());
    // Saved in the current folder, then copied with its date; the number is stored only when
    // the copy is in place.
    const QString prace = platform::WinPath(kPracovniSoubor);
    platform::writeTextLines(prace, soubor.lines(orders));
    // A failed copy is an Odmitnuto: the button comes back on and banka's number is unchanged,
    // though spori.txt is already written.
    if (!platform::copyFileKeepDate(prace, platform::WinPath(soubor.fileName(), slozka)))
        throw Odmitnuto{QStringLiteral("Soubor %1 se nepodařilo uložit do složky %2. Zkontrolujte, že do ní lze "
                                       "zapisovat, a zkuste to znovu; číslo souboru se nezměnilo.")
                            .arg(soubor.fileName(), DirectoryEdit1->text())};
    // The next show reads this number as the last file's number.
    conn.exec(QStringLiteral("update banka set soubor=?"), cisloSouboru);
    zprava(QStringLiteral("Soubor vytvořen."));

    // The cover sheet.
    const payments::SavingsTotals t = SavingsDebitFile::totals(orders);
    // The cover sheet's parameters, in order: school, file name, collection account without
    // dashes, debit count and sum, refund count and sum, file number.
    Sestava1.Parametry = {m_skola.nazev,
                          soubor.fileName(),
                          soubor.ucet(),
                          QString::number(t.inkasa),
                          t.inkasaKc.toDisplay(),
                          QString::number(t.vratky),
                          t.vratkyKc.toDisplay(),
                          LabelNcisloS->text()};
    // The report's data comes from q, the query over disketa opened above.
    Sestava1.setData(q.reportData());
    Sestava1.tiskni(this);
}
