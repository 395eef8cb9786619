/*
 * Drives the "Internet" dialog's exchanges with the online ordering database. The send checks the
 * terminal folder's lock, the terminal marker and the online receive lock, builds an upload script
 * from the school database, writes it with two side files, runs it through the shared ScriptRunner
 * and checks the counts. The receive, the unattended passes and outside callers run their lines
 * through the same runner. Each button does its work inside platform::poZamku, so the messages
 * gathered in Zpravy are shown only once the locks are let go. Two flags, set by Priznak for the
 * length of a button or a pass, decide who shows a failing SQL statement.
 */
#include "exchange/tfinternet.h"

#include "common/context.h"
#include "common/ovladace.h"
#include "exchange/intererr.h"
#include "exchange/onlinedownload.h"
#include "exchange/onlinerules.h"
#include "exchange/onlineupload.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "exchange/unattended.h"
#include "exchange/unattendedpass.h"
#include "exchange/zamekprijmu.h"
#include "platform/widgets/busyscope.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/widgets/opendocument.h"
#include "platform/widgets/progressscope.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Every file the dialog reads or writes has its name passed through platform::WinPath here first.
QString soubor(const QString &nazev) { return platform::WinPath(nazev); }

// Sets a flag of the window for as long as it lives.
class Priznak {
public:
    // The flag is true from construction until the scope ends, also when an exception leaves it.
    // ZSQLProcessor1Error runs while the exception is thrown, before unwinding, and sees true. The
    // button's catch runs after unwinding and sees it cleared.
    explicit Priznak(bool &priznak) : m_priznak(priznak) { m_priznak = true; }
    ~Priznak() { m_priznak = false; }
    Priznak(const Priznak &) = delete;
    Priznak &operator=(const Priznak &) = delete;

private:
    bool &m_priznak;
};

}  // namespace

// The four work buttons are off while an exchange runs, and on again however it ends (the send's
// own button is off from its click on). The bars come with the upload's first steps and go, with
// the note, when it ends. Work that holds the exchange's locks and lets window messages through:
// the window takes no input meanwhile ("Nastavení", "Zpět" and closing included).
class TFinternetWork {
public:
    // m_prubeh shows bar 1 only at the upload's first step and hides bar 2 and the note when it is
    // destroyed. m_busy blocks input to the window for the scope's life.
    explicit TFinternetWork(TFinternet &form)
        : m_form(form), m_prubeh(form.suiProgressBar1, {}, platform::ProgressScope::Shown::AtFirstStep), m_busy(&form)
    {
        m_prubeh.hideAtEnd(form.suiProgressBar2);
        m_prubeh.hideAtEnd(form.suiLabel1);
        m_form.zapniPrace(false);
    }
    // The body runs before the members are destroyed in reverse order (m_busy, then m_prubeh). So
    // the buttons come back first, and the bars and the note are hidden after.
    ~TFinternetWork() { m_form.zapniPrace(true); }

private:
    TFinternet &m_form;
    platform::ProgressScope m_prubeh;
    platform::BusyScope m_busy;
};

TFinternet::TFinternet(common::ProgramContext &ctx, QWidget *parent)
    : common::Formular(parent), dotaz(QStringLiteral("Obedar")), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Finternet"));
    setWindowTitle(QStringLiteral("Internet"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // With autoDefault off, focusing a button does not make it the dialog's default, so Enter
    // presses none of them.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // The insertion order sets the row: příjem, odeslání, Automat, kontrola, Nastavení, Zpět. The
    // numbers in the names do not follow it.
    suiButton2 = button("suiButton2", QStringLiteral("příjem"));
    suiButton1 = button("suiButton1", QStringLiteral("odeslání"));
    suiButton4 = button("suiButton4", QStringLiteral("Automat"));
    suiButton5 = button("suiButton5", QStringLiteral("kontrola"));
    suiButton3 = button("suiButton3", QStringLiteral("Nastavení"));
    suiButton6 = button("suiButton6", QStringLiteral("Zpět"));
    layout->addLayout(buttons);

    // Shown by odeslani only while the script runs; TFinternetWork hides it at the end.
    suiLabel1 = new QLabel(QStringLiteral("Odesílám data na internet..."), this);
    suiLabel1->setObjectName(QStringLiteral("suiLabel1"));
    suiLabel1->hide();
    layout->addWidget(suiLabel1);
    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));
    layout->addWidget(suiProgressBar1);
    suiProgressBar2 = common::prubeh(this, QStringLiteral("suiProgressBar2"));
    layout->addWidget(suiProgressBar2);
    layout->addStretch();

    // Read only when "Automat" first creates the mode, so it can be replaced before then.
    vytvorOknoAutomatu = exchange::oknoAutomatu;

    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
    connect(suiButton4, &QPushButton::clicked, this, [this] { suiButton4Click(); });
    connect(suiButton5, &QPushButton::clicked, this, [this] { suiButton5Click(); });
    // Without a settings handler in the context, the button does nothing.
    connect(suiButton3, &QPushButton::clicked, this, [this] {
        if (m_ctx.nastaveniInternetu)
            m_ctx.nastaveniInternetu(m_ctx, this);
    });
    connect(suiButton6, &QPushButton::clicked, this, &QDialog::reject);
    resize(660, 123);
}

TFinternet::~TFinternet() = default;

// Every online step goes through here. A missing connection surfaces as a DbError, which is caught
// by the running button's catch.
db::Connection &TFinternet::ZConnectionO()
{
    if (!m_ctx.ZConnectionO)
        throw db::DbError(QStringLiteral("Databáze internetu není nastavena."));
    return *m_ctx.ZConnectionO;
}

// Made on first use and kept for the window's life. It is shared by the send, the receive, the
// passes and outside callers, hence the clear calls around each use.
db::ScriptRunner &TFinternet::ZSQLProcessor1()
{
    if (!m_runner)
        m_runner = std::make_unique<db::ScriptRunner>(ZConnectionO());
    return *m_runner;
}

void TFinternet::spustSkript(const QStringList &hesla)
{
    // Fetched outside the try: a missing connection throws DbError, not ScriptError, and skips the
    // error log.
    db::ScriptRunner &runner = ZSQLProcessor1();
    try {
        // The scripts carry their own START TRANSACTION/BEGIN and commit for a rerun by hand;
        // the runner's guard owns the transaction and rolls back whatever a failing statement left.
        runner.execute(true);
    } catch (const db::ScriptError &e) {
        // Logs first, then rethrows so the caller's catch also handles the failure.
        ZSQLProcessor1Error(e, hesla);
        throw;
    }
}

void TFinternet::ZSQLProcessor1Error(const db::ScriptError &error, const QStringList &hesla)
{
    db::Connection &online = ZConnectionO();
    QStringList skryte;
    for (const QString &h : hesla) {
        // Quoting needs a session; the one the script ran in may be gone with the server.
        try {
            // The text db::sql makes for h in place of "?" on this connection. When that throws,
            // the raw value is used instead.
            skryte << db::sql(online, QStringLiteral("?"), h);
        } catch (const db::DbError &) {
            skryte << h;
        }
    }
    try {
        // For example, message "X" with detail "Y" gives "X / Y"; an empty detail leaves just "X".
        const QString chyba = error.detail().isEmpty() ? error.message() : error.message() + QStringLiteral(" / ") + error.detail();
        exchange::zapisInterErr(soubor(exchange::souborInterErr), platform::Clock::now(), error.index(), chyba,
                                ZSQLProcessor1().script(), skryte);
    } catch (const platform::FileError &) {
        // The clerk is told of the failure below in any case.
    }
    // Dropped only after the quoting above, which needs the session.
    online.disconnect();
    // An unattended pass shows no box and ends the mode instead of the window; the buttons
    // show it once their lock is let go.
    if (m_bezObsluhy || m_chybaPoZamku)
        return;
    chybaSql();
}

// A window made unshown by another dialog only gets the warning; reject runs just when it is
// visible.
void TFinternet::chybaSql()
{
    zprava(QStringLiteral("Nastala chyba SQL. Opakujte přenos."), platform::DotazIcon::Warning);
    if (isVisible())
        reject();
}

// The terminal folder is read again on each show, so a changed setting takes effect on reopening.
void TFinternet::FormShow()
{
    resize(660, 123);
    m_cesta = terminal::cestaTerminalu();
    try {
        db::Query q(common::hlavniSpojeni(m_ctx));
        q.addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
        q.open();
        // The unattended mode serves schools with one meal kind only.
        if (!q.isEmpty() && q.field(QStringLiteral("pocetjidel")).asInteger() > 1)
            suiButton4->hide();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// Every close, Zpět and chybaSql's reject included, ends a running unattended mode first.
void TFinternet::done(int result)
{
    if (m_automat)
        m_automat->ukonci();
    QApplication::setApplicationDisplayName(QStringLiteral("Obedar"));
    QDialog::done(result);
}

// Reuses the dotaz member and overwrites its text, icon and buttons. suiButton2Click sets its own
// buttons after calling this.
void TFinternet::zprava(const QString &text, platform::DotazIcon icon)
{
    dotaz.text = text;
    dotaz.icon = icon;
    dotaz.buttons = {QStringLiteral("OK")};
    dotaz.execute(this);
}

bool TFinternet::icoPlatne()
{
    if (exchange::platneIco(m_ctx.ico))
        return true;
    zprava(QStringLiteral("IČO školy smí obsahovat jen číslice. Opravte ho v nabídce Servis, Škola."),
           platform::DotazIcon::Stop);
    return false;
}

void TFinternet::zapniPrace(bool zapnout)
{
    suiButton1->setEnabled(zapnout);
    suiButton2->setEnabled(zapnout);
    suiButton4->setEnabled(zapnout);
    suiButton5->setEnabled(zapnout);
}

platform::ProgressWithParts TFinternet::prubehOdeslani()
{
    // Invalidating the timer makes ukazPrubeh paint the first step at once.
    m_prubehCas.invalidate();
    const auto na = [this](std::pair<int, int> &bar) -> platform::Progress {
        // Each callback stores its bar's value and maximum in the referenced member pair, then
        // repaints through ukazPrubeh.
        return [this, &bar](int value, int maximum) {
            bar = {value, maximum};
            ukazPrubeh();
        };
    };
    return {na(m_celkem), na(m_dilci)};
}

void TFinternet::ukazPrubeh()
{
    // Painting every step would take longer than the work: the bars follow a few times a second.
    if (m_prubehCas.isValid() && m_prubehCas.elapsed() < 100)
        return;
    m_prubehCas.start();
    const std::pair<QProgressBar *, std::pair<int, int>> bary[] = {{suiProgressBar1, m_celkem}, {suiProgressBar2, m_dilci}};
    for (const auto &[bar, stav] : bary) {
        // A bar whose maximum is still 0 has had no step yet and is left alone.
        if (stav.second > 0)
            platform::showProgress(*bar, stav.first, stav.second);
    }
    // Lets the window repaint, since the upload runs on the GUI thread.
    platform::processMessages();
}

void TFinternet::suiButton1Click()
{
    // Turned off from the click on. The early returns in odeslani and the refusals below turn it
    // back on; otherwise TFinternetWork does.
    suiButton1->setEnabled(false);
    if (!icoPlatne()) {
        suiButton1->setEnabled(true);
        return;
    }
    const auto ukaz = [this](const platform::Zprava &z) { zprava(z); };
    try {
        // While set, a failing statement skips ZSQLProcessor1Error's own box. The ScriptError
        // catch below then shows it through chybaSql, after the locks are let go.
        const Priznak chybaPoZamku(m_chybaPoZamku);
        platform::poZamku([this](platform::Zpravy &zpravy) { odeslani(zpravy); }, ukaz);
    } catch (const exchange::PrijemObsazen &e) {
        zprava(e.zprava(), platform::DotazIcon::Warning);
        suiButton1->setEnabled(true);
    } catch (const db::ScriptError &e) {
        chybaSql();
        platform::showError(e, this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFinternet::odeslani(platform::Zpravy &zpravy)
{
    db::Connection &skola = common::hlavniSpojeni(m_ctx);
    // A full send elsewhere writes the terminal window's marker under the folder's lock: held
    // from the check to the end of the upload.
    terminal::ZamekVymeny slozka(skola);
    if (!slozka.ziskej()) {
        suiButton1->setEnabled(true);
        zpravy.pridej(terminal::zpravaChyby(terminal::Volajici::PlneOdeslani, terminal::VysledekVymeny::Stav::ObsazenoJinde),
                      platform::DotazIcon::Warning);
        return;
    }
    // The marker left by a full send to the terminals stays until a full receive deletes it.
    // Uploading meanwhile is refused.
    if (terminal::existujeZnackaOkna()) {
        suiButton1->setEnabled(true);
        zpravy.pridej(QStringLiteral("Nebyl proveden příjem z terminalu"));
        return;
    }
    // The upload replaces the school's rows online: not while a receive or another upload runs.
    exchange::ZamekPrijmu zamek(skola, m_ctx.ico);
    if (!zamek.ziskej())
        throw exchange::PrijemObsazen();
    exchange::OnlineUpload upload(skola, ZConnectionO(),
                                  {m_ctx.srok, m_ctx.skolniRokOd, m_ctx.skolniRokDo, m_ctx.ico, m_ctx.vikend,
                                   platform::Clock::now()});
    // Online changes not yet read would be overwritten, so the clerk must receive first.
    if (upload.onlineChangesUnread()) {
        suiButton1->setEnabled(true);
        zpravy.pridej(QStringLiteral("Na serveru jsou změny, proveďte příjem dat."));
        return;
    }
    // Starts only here: the returns above leave the bars untouched and turn suiButton1 on
    // themselves.
    TFinternetWork work(*this);
    const auto built = upload.build(prubehOdeslani());
    // build returns either a missing month, with its month and id, or the finished script.
    if (const auto *chybi = std::get_if<exchange::MissingMonth>(&built)) {
        zpravy.pridej(QStringLiteral("nenašel měsíc %1 , id %2").arg(chybi->mesic).arg(chybi->id));
        return;
    }
    const exchange::UploadScript &s = std::get<exchange::UploadScript>(built);
    if (s.diners == 0) {
        zpravy.pridej(QStringLiteral("Ve školním roce nejsou žádní strávníci, na internet se nic neodesílá."),
                      platform::DotazIcon::Warning);
        return;
    }
    // The three files go to the program folder. a.txt's modification time is read right after
    // writing, so the backup copy can carry the same time.
    platform::writeTextBytes(soubor(QStringLiteral("ao.txt")), s.objed);
    platform::writeTextBytes(soubor(QStringLiteral("ap.txt")), s.prehled);
    platform::writeTextBytes(soubor(QStringLiteral("a.txt")), s.script);
    const QDateTime zapsano = QFileInfo(soubor(QStringLiteral("a.txt"))).lastModified();
    // The bars give way to the note while the script runs. processMessages paints the change
    // before the blocking run.
    suiProgressBar1->hide();
    suiProgressBar2->hide();
    suiLabel1->show();
    platform::processMessages();

    db::ScriptRunner &runner = ZSQLProcessor1();
    // The statements as built: the text is not split again.
    runner.setStatements(s.script, s.statements);
    // No passwords are passed. A ScriptError leaves odeslani and poZamku and reaches the button's
    // catch, with the three files already written.
    spustSkript();
    // Reached only on success. spustRadky clears before its own run, so a script left by a failure
    // is never run again.
    runner.clear();
    const bool zalozeno = zalohujSkript(s.script, zapsano);
    suiLabel1->hide();

    if (!zalozeno)
        zpravy.pridej(QStringLiteral("Nezaložen adresář ZalObdS."));
    // checkCounts gives one of four results; the three failures ask the clerk to repeat the send.
    switch (upload.checkCounts(s)) {
    case exchange::OnlineUpload::Count::Objed:
        zpravy.pridej(QStringLiteral("Přenos je chybný (obj).  Opakujte!"));
        break;
    case exchange::OnlineUpload::Count::Prehled:
        zpravy.pridej(QStringLiteral("Přenos je chybný (prehl).  Opakujte!"));
        break;
    case exchange::OnlineUpload::Count::Uhrady:
        zpravy.pridej(QStringLiteral("Přenos je chybný (uhr).  Opakujte!"));
        break;
    case exchange::OnlineUpload::Count::Ok:
        zpravy.pridej(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno %1").arg(s.diners), platform::DotazIcon::Info);
        break;
    }
}

void TFinternet::suiButton2Click()
{
    if (!icoPlatne())
        return;
    if (terminal::existujeZnackaOkna()) {
        zprava(QStringLiteral("Nebyl proveden příjem z terminalu"), platform::DotazIcon::Stop);
        return;
    }
    // Made before the lock: every button is off for the whole receive, and on again however it
    // ends.
    TFinternetWork work(*this);
    bool zmeny = false;
    try {
        const Priznak chybaPoZamku(m_chybaPoZamku);
        platform::poZamku(
            [&](platform::Zpravy &zpravy) {
                // The receive lock lives with the receive: every box waits for the clerk without it.
                exchange::PrijemOnline prijem(common::hlavniSpojeni(m_ctx), ZConnectionO(), m_ctx.srok, m_ctx.ico,
                                              [this](const QStringList &radky) { spustRadky(radky); });
                // Only unread online changes make the receive write anything. zmeny, captured by
                // reference, chooses the closing message after the locks are let go.
                zmeny = prijem.pocetNeprectenych() != 0;
                if (zmeny)
                    prijem.prijmi(zpravy);
                else
                    prijem.bezZmen();
            },
            [this](const platform::Zprava &z) { zprava(z); });
    } catch (const exchange::PrijemObsazen &e) {
        zprava(e.zprava(), platform::DotazIcon::Warning);
        return;
    } catch (const db::ScriptError &e) {
        chybaSql();
        platform::showError(e, this);
        return;
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    if (!zmeny) {
        zprava(QStringLiteral("Na serveru nejsou změny."), platform::DotazIcon::Info);
        return;
    }
    dotaz.text = QStringLiteral("Změny zapsány.");
    dotaz.icon = platform::DotazIcon::Info;
    dotaz.buttons = {QStringLiteral("Protokol"), QStringLiteral("OK")};
    // execute returning 1 opens souborIzmeny. When it cannot be opened, the clerk is told where
    // the protocol is.
    if (dotaz.execute(this) == 1 && !platform::openDocument(soubor(exchange::souborIzmeny)))
        zprava(QStringLiteral("Protokol izmeny.txt se nepodařilo otevřít. Najdete ho ve složce programu."),
               platform::DotazIcon::Warning);
}

void TFinternet::suiButton4Click()
{
    if (!icoPlatne())
        return;
    // The mode is made once, on the first press, with the main window (when the context has one)
    // and this window. Later presses go to the existing mode.
    if (!m_automat) {
        QList<QWidget *> okna;
        if (m_ctx.mainWindow)
            okna << m_ctx.mainWindow;
        okna << this;
        m_automat = std::make_unique<exchange::RezimAutomatu>(
            vytvorOknoAutomatu(okna), [this](platform::Zpravy &zpravy) { pruchodAutomatu(zpravy); },
            [](const QString &text) { terminal::LogTerminalu(terminal::logAutomatu).zapis(text); });
    }
    m_automat->suiButton4Click();
}

void TFinternet::pruchodAutomatu(platform::Zpravy &zpravy)
{
    // While a pass runs, ZSQLProcessor1Error only logs and disconnects: no box and no closing, so
    // the mode keeps the window.
    const Priznak bezObsluhy(m_bezObsluhy);
    // The pass holds the receive lock and waits for the terminals: a window restored meanwhile
    // takes no input until it ends.
    const platform::BusyScope busy(this);
    exchange::PruchodAutomatu pruchod(common::hlavniSpojeni(m_ctx), ZConnectionO(), m_ctx.srok, m_ctx.ico, m_cesta,
                                      [this](const QStringList &radky) { spustRadky(radky); });
    pruchod.probehni(zpravy);
}

void TFinternet::spustRadky(const QStringList &radky)
{
    db::ScriptRunner &runner = ZSQLProcessor1();
    runner.clear();
    // The lines joined by newlines, e.g. {"a;", "b;"} gives "a;\nb;". Unlike the send's
    // setStatements, the runner gets only text here.
    runner.setScript(radky.join(QLatin1Char('\n')));
    spustSkript();
    runner.clear();
}

bool TFinternet::zalohujSkript(const QByteArray &skript, const QDateTime &zapsano)
{
    const QString slozka = soubor(QStringLiteral("c:\\zalobds\\"));
    // The copy is attempted even when the folder could not be made. The result reports only the
    // folder.
    const bool zalozeno = QDir(slozka).exists() || QDir().mkpath(slozka);
    // The script as run, not "a.txt" again: another workstation in the same folder may have
    // written its own meanwhile.
    const QString kopie =
        QDir(slozka).filePath(platform::Clock::now().toString(QStringLiteral("yyyyMMdd-hhmm")) + QStringLiteral(".txs"));
    try {
        platform::writeTextBytes(kopie, skript);
    } catch (const platform::FileError &) {
        return zalozeno;   // only the copy fails; the upload goes on
    }
    // Copies a.txt's modification time onto the backup. When the file cannot be opened, the copy
    // keeps the time of its own writing.
    QFile zapsana(kopie);
    if (zapsana.open(QIODevice::ReadWrite))
        zapsana.setFileTime(zapsano, QFileDevice::FileModificationTime);
    return zalozeno;
}

void TFinternet::suiButton5Click()
{
    if (!icoPlatne())
        return;
    try {
        // Kept across presses and reset before each use.
        if (!m_query2)
            m_query2 = std::make_unique<db::Query>(ZConnectionO());
        db::Query &q = *m_query2;
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from skola WHERE ICO=?"), m_ctx.ico);
        // The query's text replaces the last send's script in a.txt.
        platform::writeTextLines(soubor(QStringLiteral("a.txt")), {q.sql()});
        q.open();
        // No school row, no time and the mark of an unfinished upload all read as not uploaded.
        const QDateTime zapsano = q.isEmpty() ? QDateTime() : q.field(QStringLiteral("ZAPSANO")).asDateTime();
        q.close();
        // Example: a ZAPSANO in the year 2000 or earlier, or none at all, gives the stop box "Data
        // nebyla odeslána".
        if (!zapsano.isValid() || zapsano.date().year() <= 2000)
            zprava(QStringLiteral("Data nebyla odeslána. Opakujte."), platform::DotazIcon::Stop);
        else
            zprava(QStringLiteral("Data odeslána v pořádku. ") + zapsano.toString(QStringLiteral("d.M.yyyy hh:mm")),
                   platform::DotazIcon::Info);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}
