/*
 * Base dialog of the two payment imports; a subclass supplies the file mask and the parser, and
 * Popis gives texts, folders and the report template. "Načíst" lists the folder's files that match
 * the mask and keeps each name's path. "Zpracování souboru" checks and parses the chosen file and
 * lets the clerk confirm it before any lock is taken. Under the billing lock it then checks the
 * file again, books the payments into "DISKETA.DBF" and the month archives, moves the file to the
 * processed folder and gives the report a copy of the protocol. The preview opens only after the
 * locked step has ended.
 */
#include "payments/importdialog.h"

#include "billing/disketadbf.h"
#include "billing/zamek.h"
#include "common/directoryedit.h"
#include "common/findfile.h"
#include "dbf/dataset.h"
#include "payments/disketazamek.h"
#include "payments/paymentfiles.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/zpravy.h"
#include "platform/widgets/formstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace payments {

ImportDialog::ImportDialog(common::ProgramContext &ctx, Popis popis, QWidget *parent)
    : common::Formular(parent),
      dotaz(QStringLiteral("Úhrady z banky"), {QStringLiteral("OK")}, platform::DotazIcon::Stop),
      rezimNavrhu(platform::isDesignMode()),
      m_ctx(ctx),
      m_popis(std::move(popis))
{
    setObjectName(m_popis.formName);
    setWindowTitle(m_popis.caption);
    auto *layout = new QVBoxLayout(this);
    auto *slozka = new QHBoxLayout;
    DirectoryEdit1 = new common::DirectoryEdit(this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1->setMinimumWidth(260);
    suiButton2 = new QPushButton(QStringLiteral("Načíst"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setAutoDefault(false);
    slozka->addWidget(DirectoryEdit1, 1);
    slozka->addWidget(suiButton2);
    layout->addLayout(slozka);
    heading = new QLabel(m_popis.listHeading, this);
    layout->addWidget(heading);
    LMDListBox1 = new QListWidget(this);
    LMDListBox1->setObjectName(QStringLiteral("LMDListBox1"));
    layout->addWidget(LMDListBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    suiButton1 = new QPushButton(QStringLiteral("Zpracování souboru"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton1->setAutoDefault(false);
    suiButton3 = new QPushButton(QStringLiteral("Zpět"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    suiButton3->setAutoDefault(false);
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton3);
    layout->addLayout(buttons);
    connect(suiButton2, &QPushButton::clicked, this, &ImportDialog::suiButton2Click);
    connect(suiButton1, &QPushButton::clicked, this, &ImportDialog::suiButton1Click);
    connect(suiButton3, &QPushButton::clicked, this, &ImportDialog::suiButton3Click);
    Sestava1.setTemplateName(m_popis.templateName);

    // The folder field and the window position come from the form's own section; done writes them
    // back.
    const platform::FormStorage storage(m_popis.formName);
    DirectoryEdit1->load(storage);
    storage.restorePosition(*this, true);
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::FormShow()
{
    LMDListBox1->clear();
    if (rezimNavrhu)
        suiButton3->setText(QStringLiteral("Tisk /ES"));
}

void ImportDialog::done(int result)
{
    // A failure to save the settings is shown, but the dialog still closes.
    try {
        platform::FormStorage storage(m_popis.formName);
        DirectoryEdit1->save(storage);
        storage.savePosition(*this, true);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    QDialog::done(result);
}

void ImportDialog::zprava(const QString &text, platform::DotazIcon icon)
{
    platform::Dotaz box(m_popis.caption, {QStringLiteral("OK")}, icon);
    box.text = text;
    box.execute(this);
}

void ImportDialog::suiButton2Click()
{
    LMDListBox1->clear();
    // Cleared first, so a failed or empty search leaves no name from an earlier folder that could
    // still be processed.
    m_nalezene.clear();
    std::optional<QString> mask;
    try {
        mask = maska();
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // nullopt means the clerk has already been told why there is no mask.
    if (!mask)
        return;
    TFindFile FindFile1;
    FindFile1.Directory = platform::WinPath(DirectoryEdit1->text());
    FindFile1.Filter = *mask;
    if (!DirectoryEdit1->isUntouched())   // an empty folder field names no folder, not the current one
        FindFile1.Execute();
    // Kept as typed, for the messages of duvodOdmitnuti and presun, even when no search ran.
    m_nactenaSlozka = DirectoryEdit1->text();
    QStringList names;
    for (const QString &path : FindFile1.Files) {
        names << QFileInfo(path).fileName();
        m_nalezene.insert(names.last(), path);
    }
    if (names.isEmpty()) {
        dotaz.text = m_popis.notFound;
        dotaz.execute(this);
        return;
    }
    // The case-insensitive sort is only for display; the map is still looked up by the exact name.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    LMDListBox1->addItems(names);
}

void ImportDialog::suiButton1Click()
{
    const QListWidgetItem *item = LMDListBox1->currentItem();
    // A current item can exist without being selected, so both are checked.
    if (!item || !item->isSelected()) {
        dotaz.text = m_popis.notSelected;
        dotaz.execute(this);
        return;
    }
    // Disabled while the file is processed, so a second click cannot start it again; it is enabled
    // again after success or any exception.
    suiButton1->setEnabled(false);
    try {
        zpracuj(item->text());
    } catch (const PaymentFileError &e) {
        zprava(QStringLiteral("Soubor %1 nelze zpracovat, nic nebylo zapsáno.\n%2\nOpravte soubor, nebo si vyžádejte "
                              "nový.")
                   .arg(item->text(), QString::fromUtf8(e.what())),
               platform::DotazIcon::Stop);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    suiButton1->setEnabled(true);
}

void ImportDialog::zpracuj(const QString &name)
{
    // The file the search found, never a path made again from its name.
    const QString path = m_nalezene.value(name);
    // The first check: the name has no separator, and the path is still a regular file rather than
    // a link.
    if (const QString duvod = duvodOdmitnuti(name, path); !duvod.isEmpty()) {
        zprava(duvod, platform::DotazIcon::Stop);
        return;
    }
    // Read and confirmed by the clerk before the lock: no question waits with it held.
    const QStringList radky = platform::readTextLines(path);
    // prectiSoubor may ask the clerk; nullopt means the file is not to be booked.
    const std::optional<QList<ImportRecord>> records = prectiSoubor(radky, name);
    if (!records)
        return;

    dbf::TDsDbfTable Dbf1("Dbf1");
    const bool zapsano = platform::poZamku(
        [&](platform::Zpravy &zpravy) {
            // "DISKETA.DBF" is rewritten by the billing run and its hand-overs under the billing
            // lock: held until the protocol is copied for its preview.
            const std::unique_ptr<DisketaZamek> zamek = zamekVypoctu(common::hlavniSpojeni(m_ctx));
            QString odmitnuti;
            // The checks run in order under the lock: the lock itself, then the same file checks
            // again, then the content. What is booked is exactly what the clerk confirmed.
            if (!zamek->ziskej()) {
                odmitnuti = billing::ZamekVypoctu::zpravaObsazeno();
            } else if (const QString duvod = duvodOdmitnuti(name, path); !duvod.isEmpty()) {
                odmitnuti = duvod;   // processed elsewhere meanwhile
            } else if (platform::readTextLines(path) != radky) {
                odmitnuti = QStringLiteral("Soubor „%1“ se mezitím změnil. Načtěte složku znovu a soubor zpracujte "
                                           "znovu. Nic nebylo zapsáno.")
                                .arg(name);
            }
            // The reason goes into zpravy and false is returned, so nothing after this point runs.
            if (!odmitnuti.isEmpty()) {
                zpravy.pridej(odmitnuti);
                return false;
            }
            billing::bindDisketaDbf(Dbf1, *m_ctx.DsDatabase1);
            MonthArchives archives(m_popis.archiveFolder, m_popis.archivePrefix);
            importPayments(common::hlavniSpojeni(m_ctx), m_ctx.srok, m_ctx.skolniRokOd, m_ctx.skolniRokDo, m_popis.druh,
                           *records, archives, Dbf1);
            // Moved only after booking; a failed move is only a warning, so the booking stands and
            // zapsano is true.
            presun(path, name, zpravy);
            // The cursor is put back on the first row before the protocol rows are handed to the
            // report.
            Dbf1.First();
            Sestava1.setData(platform::dbfReportData(Dbf1));
            return true;
        },
        [this](const platform::Zprava &z) { zprava(z.text, z.icon); });
    if (!zapsano)
        return;
    // The preview may stay open long: it shows its own copy, with the lock let go.
    Sestava1.TiskJedenZaznam = false;
    Sestava1.Preview(this);
    // The list is cleared because the listed file has been moved; another file needs a new
    // "Načíst".
    LMDListBox1->clear();
    Dbf1.Close();
}

QString ImportDialog::duvodOdmitnuti(const QString &name, const QString &path) const
{
    // Checked first, because presun joins this name to the processed folder.
    if (name.contains(u'\\') || name.contains(u'/'))
        return QStringLiteral("Soubor „%1“ nelze zpracovat: jeho název obsahuje znak „\\“ nebo „/“, jaký soubory z banky ani "
                              "z pošty nemají. Zjistěte, odkud se soubor ve složce %2 vzal, a smažte ho. Nic nebylo zapsáno.")
            .arg(name, m_nactenaSlozka);
    const QFileInfo file(path);
    // value() returns an empty path for a name the last search did not find, so an empty path
    // counts as missing.
    if (path.isEmpty() || !file.exists())
        return QStringLiteral("Soubor „%1“ už ve složce %2 není. Načtěte složku znovu. Nic nebylo zapsáno.")
            .arg(name, m_nactenaSlozka);
    // !isFile also rejects folders and other non-regular entries that happen to have a listed
    // name.
    if (file.isSymLink() || !file.isFile())
        return QStringLiteral("Soubor „%1“ ve složce %2 je jen odkaz na jiný soubor a nelze ho zpracovat. Uložte do složky "
                              "přímo soubor, který jste dostali. Nic nebylo zapsáno.")
            .arg(name, m_nactenaSlozka);
    return {};
}

namespace {

// folder/name, or the entry of the folder that differs from name only in letter case.
QString vSlozce(const QString &folder, const QString &name)
{
    // Hidden and system entries are included, so a hidden file of the same name still counts as
    // present.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // With "vypis.gpc" chosen and "VYPIS.GPC" already present, the existing entry becomes the
        // target, so the exists check in presun catches it on any file system.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + entry;
    }
    return folder + u'/' + name;
}

}  // namespace

void ImportDialog::presun(const QString &path, const QString &name, platform::Zpravy &zpravy)
{
    const QString folder = platform::WinPath(m_popis.doneFolder, platform::programDir());
    // The name holds no separator (duvodOdmitnuti), so the copy stays in the folder.
    const QString target = vSlozce(folder, name);
    const QString from = m_nactenaSlozka;
    QString problem;
    // The move is a copy and then a delete, so the source goes only after the copy exists. If the
    // target is already there, nothing is overwritten and the source stays. If the folder is
    // missing or the copy fails, the source stays too. If the copy is made but the source cannot
    // be removed, both copies remain.
    if (QFileInfo::exists(target))
        problem = QStringLiteral("Soubor %1 už ve složce %2 programu je, proto zůstal ve složce %3. Zkontrolujte, "
                                 "zda nebyl zpracován dvakrát.")
                      .arg(name, m_popis.doneFolder, from);
    else if (!QFileInfo(folder).isDir() || !platform::copyFileKeepDate(path, target))
        problem = QStringLiteral("Soubor %1 se nepodařilo přesunout do složky %2 programu, zůstal ve složce %3. "
                                 "Zkontrolujte, že složka %2 existuje a lze do ní zapisovat, a soubor přesuňte ručně, "
                                 "aby se nezpracoval znovu.")
                      .arg(name, m_popis.doneFolder, from);
    else if (!QFile::remove(path))
        problem = QStringLiteral("Soubor %1 je uložen ve složce %2 programu, ale ze složky %3 ho nelze smazat. Smažte "
                                 "ho ručně, aby se nezpracoval znovu.")
                      .arg(name, m_popis.doneFolder, from);
    // Added as a warning, so the locked step still returns true.
    if (!problem.isEmpty())
        zpravy.pridej(problem, platform::DotazIcon::Warning);
}

void ImportDialog::suiButton3Click()
{
    // In design mode, disketa is opened and the template edited before the dialog closes; errors
    // are shown and the dialog still closes.
    if (rezimNavrhu) {
        try {
            dbf::TDsDbfTable Dbf1("Dbf1");
            billing::bindDisketaDbf(Dbf1, *m_ctx.DsDatabase1);
            Dbf1.Open();
            Sestava1.setData(platform::dbfReportData(Dbf1));
            Sestava1.Edit(this);
            Dbf1.Close();
        } catch (const std::exception &e) {
            platform::showError(e, this);
        }
    }
    reject();
}

}  // namespace payments
