/*
 * Edits the school's row of the online table skola through one query on the context's online
 * connection, created on first use. nastaveniInternetu builds the dialog and calls FormShow to
 * read the row; it shows the dialog modally only if that read succeeded, so a missing connection
 * or a missing row ends in an error message before the dialog appears. FormShow fills the three
 * read-only exchange times, the service window and the outage dates. suiButton2Click checks the
 * window through casServisu and the outage dates, writes them in one UPDATE and accepts. Before
 * each statement runs, ulozText writes its SQL text to the relative path .\a.txt.
 */
#include "admin/tfinternet2.h"

#include "common/context.h"
#include "common/core/texthelpers.h"
#include "common/dateedit.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Day and month have no leading zeros; hours, minutes and seconds always have two digits.
const QString kCas = QStringLiteral("d.M.yyyy hh:mm:ss");
// The platform's zero date-time, which older programs wrote for a time never set.
const QDateTime kNulovyCas(QDate(1899, 12, 30), QTime(0, 0));

// A time never set shows empty.
QString bezNull(const QDateTime &t)
{
    // An invalid date-time and the zero date-time both give an empty string.
    return t.isValid() && t != kNulovyCas ? t.toString(kCas) : QString();
}

// The edit's text with a blank where nothing was typed.
QString textMasky(const QLineEdit &edit)
{
    // The mask shows '_' for unfilled positions (see casovePole). Turning them into blanks lets
    // casServisu strip them: "7_:30" becomes "7 :30", and casServisu reads that as "7:30".
    return edit.displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The online side keeps the schools' rows; the program makes none.
db::DbError chybiSkola(const QString &ico)
{
    // Thrown both when the select finds no row for the IČO and when the UPDATE changes none.
    return db::DbError(QStringLiteral("Škola s IČO %1 v internetové databázi není, nastavení nelze zapsat. Požádejte "
                                      "správce internetového objednávání, aby školu založil.")
                           .arg(ico));
}

// The mask "09:99" makes the first hour digit optional and the other three required. Unfilled
// places show as '_', and the maximum length of 5 fits "HH:MM".
QLineEdit *casovePole(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setInputMask(QStringLiteral("09:99;_"));
    e->setMaxLength(5);
    e->setMaximumWidth(60);
    return e;
}

}  // namespace

// Only builds the controls and reads nothing. FormShow must fill them before the dialog is shown.
// "Zapsat" runs suiButton2Click and "Zpět" rejects.
TFinternet2::TFinternet2(common::ProgramContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Finternet2"));
    setWindowTitle(QStringLiteral("Nastavení internetu"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const std::pair<const char *, QString> casy[] = {
        {"suiEdit1", QStringLiteral("Poslední změna přihlášení/odhlášení")},
        {"suiEdit2", QStringLiteral("Poslední čtení z internetu do obedar")},
        {"suiEdit3", QStringLiteral("Poslední zápis obedar na internet")},
    };
    // Holds the addresses of the member pointers so the loop can create the edits. It must stay in
    // the same order as casy.
    QLineEdit **pole[] = {&suiEdit1, &suiEdit2, &suiEdit3};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(casy[i].second, this), i, 0);
        *pole[i] = new QLineEdit(this);
        (*pole[i])->setObjectName(QLatin1String(casy[i].first));
        (*pole[i])->setReadOnly(true);
        grid->addWidget(*pole[i], i, 1, 1, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Denní servis od"), this), 3, 0);
    MaskEdit1 = casovePole(this, "MaskEdit1");
    grid->addWidget(MaskEdit1, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("do"), this), 3, 2, Qt::AlignRight);
    MaskEdit2 = casovePole(this, "MaskEdit2");
    grid->addWidget(MaskEdit2, 3, 3);

    suiCheckBox1 = new QCheckBox(QStringLiteral("výluka "), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    grid->addWidget(suiCheckBox1, 4, 0);
    auto *vyluka = new QHBoxLayout;
    vyluka->addWidget(new QLabel(QStringLiteral("od"), this));
    DateEdit1 = new common::DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    vyluka->addWidget(DateEdit1);
    vyluka->addWidget(new QLabel(QStringLiteral("do"), this));
    DateEdit2 = new common::DateEdit(this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    vyluka->addWidget(DateEdit2);
    grid->addLayout(vyluka, 4, 1, 1, 3);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *zapsat = new QPushButton(QStringLiteral("Zapsat"), this);
    zapsat->setObjectName(QStringLiteral("suiButton2"));
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), this);
    zpet->setObjectName(QStringLiteral("suiButton1"));
    zpet->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(zapsat);
    buttons->addWidget(zpet);
    layout->addLayout(buttons);
    connect(zapsat, &QPushButton::clicked, this, &TFinternet2::suiButton2Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
}

TFinternet2::~TFinternet2() = default;

// Throws if the context has no online connection. Otherwise the query is created once and reused,
// so FormShow and suiButton2Click share it and close it before building new SQL.
db::Query &TFinternet2::ZQuery2()
{
    if (!m_ctx.ZConnectionO)
        throw db::DbError(QStringLiteral("Internetová databáze není nastavena."));
    if (!m_query)
        m_query = std::make_unique<db::Query>(*m_ctx.ZConnectionO);
    return *m_query;
}

void TFinternet2::ulozText()
{
    // Called after the parameters are bound and before the statement runs, so the file holds the
    // statement about to be executed.
    platform::writeTextLines(platform::WinPath(QStringLiteral(".\\a.txt")), ZQuery2().sql().split(QLatin1Char('\n')));
}

void TFinternet2::FormShow()
{
    db::Query &q = ZQuery2();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from skola WHERE ICO=?;"), m_ctx.ico);
    ulozText();
    q.open();
    // Closes the query before throwing, so an open empty result is not left behind for the next
    // use.
    if (q.isEmpty()) {
        q.close();
        throw chybiSkola(m_ctx.ico);
    }
    suiEdit1->setText(bezNull(q.field(QStringLiteral("POSLZMENA")).asDateTime()));
    suiEdit2->setText(bezNull(q.field(QStringLiteral("PRECTENO")).asDateTime()));
    suiEdit3->setText(bezNull(q.field(QStringLiteral("ZAPSANO")).asDateTime()));
    MaskEdit1->setText(q.field(QStringLiteral("STOP_OD")).asString());
    MaskEdit2->setText(q.field(QStringLiteral("STOP_DO")).asString());
    const QDate od = q.field(QStringLiteral("VYLUKA_OD")).asDate();
    const QDate do_ = q.field(QStringLiteral("VYLUKA_DO")).asDate();
    DateEdit1->setDate(od);
    DateEdit2->setDate(do_);
    // A stored outage stays unless the clerk unticks it.
    suiCheckBox1->setChecked(od.isValid() || do_.isValid());
    q.close();
    MaskEdit1->setFocus();   // the times above are only shown
}

// Checks come in order: both service times first, then the outage dates only if the box is ticked.
// The first invalid field gets the focus and nothing is written.
void TFinternet2::suiButton2Click()
{
    const std::pair<QLineEdit *, QString> casy[] = {{MaskEdit1, QStringLiteral("Denní servis od")},
                                                     {MaskEdit2, QStringLiteral("do")}};
    QString stop[2];
    for (int i = 0; i < 2; ++i) {
        // For example "7_:30" gives "07:30", and an untouched "__:__" gives the stored empty form
        // "  :  ".
        const std::optional<QString> cas = admin::casServisu(textMasky(*casy[i].first));
        if (!cas) {
            platform::showError(QStringLiteral("„%1“ (%2) není platný čas. Zadejte čas jako HH:MM, například 07:30, "
                                               "nebo pole vymažte.")
                                    .arg(casy[i].first->displayText(), casy[i].second),
                                this);
            casy[i].first->setFocus();
            return;
        }
        stop[i] = *cas;
    }
    if (suiCheckBox1->isChecked()) {
        for (common::DateEdit *d : {DateEdit1, DateEdit2}) {
            if (!d->date().isValid()) {
                platform::showError(QStringLiteral("Vyplňte obě data výluky, nebo výluku odškrtněte."), this);
                d->setFocus();
                return;
            }
        }
    }
    try {
        db::Query &q = ZQuery2();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("UPDATE skola SET STOP_OD=?,STOP_DO=?"), stop[0], stop[1]);
        // An unticked outage clears both stored dates to NULL, so unticking is how a stored outage
        // is removed.
        if (suiCheckBox1->isChecked())
            q.addSql(QStringLiteral(",VYLUKA_OD=?,VYLUKA_DO=?"), core::datumSQL(DateEdit1->date()),
                     core::datumSQL(DateEdit2->date()));
        else
            q.addSql(QStringLiteral(",VYLUKA_OD=NULL,VYLUKA_DO=NULL"));
        q.addSql(QStringLiteral(" WHERE ICO=?;"), m_ctx.ico);
        ulozText();
        // execSql gives the number of changed rows. Zero means no row carries this IČO. Any
        // exception here is shown and the dialog stays open with its values.
        const quint64 radku = q.execSql();
        q.close();
        if (radku == 0)
            throw chybiSkola(m_ctx.ico);
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    accept();
}

namespace admin {

void nastaveniInternetu(common::ProgramContext &ctx, QWidget *owner)
{
    // The dialog lives on the stack of this call. A failed FormShow is reported against owner and
    // the dialog is never shown.
    TFinternet2 f(ctx, owner);
    try {
        f.FormShow();
    } catch (const std::exception &e) {
        platform::showError(e, owner);
        return;
    }
    platform::showModal(f);
}

// Blanks are removed first, so " 7:30" and "7 :30" both become "7:30". Then one or two hour digits
// and exactly two minute digits are required, and hours above 23 or minutes above 59 are refused.
// Examples: "7:30" gives h=7, min=30 and returns "07:30"; "24:00" gives nullopt; "7:3" does not
// match and gives nullopt.
std::optional<QString> casServisu(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    if (t == QLatin1String(":") || t.isEmpty())
        return QStringLiteral("  :  ");
    static const QRegularExpression tvar(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = tvar.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
}

}  // namespace admin
