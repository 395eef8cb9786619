/*
 * Lets the clerk choose the school year to work in from a list built for today's date. FormShow
 * preselects the index stored in the settings file and falls back to today's year. suiButton1Click
 * looks the chosen year up in table dni. When it finds a row, it writes the index and the year's
 * text to the settings file and accepts; when it finds none, it offers to create the year; when
 * the database fails, it shows the error.
 */
#include "admin/tfrok.h"

#include "admin/tfnovyrok.h"
#include "common/context.h"
#include "common/core/schoolyear.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/base/inifile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The settings file is named relative to the working directory.
const QString kIni = QStringLiteral(".\\obedars.ini");
const QString kSekce = QStringLiteral("TFrok");
const QString kIndex = QStringLiteral("suiComboBox1_ItemIndex");

}  // namespace

TFrok::TFrok(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frok"));
    setWindowTitle(QStringLiteral("Školní rok"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Školní rok"), this), 0, 0);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    suiComboBox1->addItems(core::seznamSkolnichRoku(platform::Clock::today()));
    suiComboBox1->setMaxVisibleItems(12);
    layout->addWidget(suiComboBox1, 0, 1);
    layout->addLayout(admin::tlacitkaAZpet(*this, QStringLiteral("Vyber"), [this] { suiButton1Click(); }), 1, 0, 1, 2);
    // Wide enough for the window manager to show the whole title beside its buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle() + QStringLiteral(" – Obedar")) + 160);
}

TFrok::~TFrok() = default;

void TFrok::FormShow()
{
    int index = core::indexSkolnihoRokuDne(platform::Clock::today());
    try {
        // A stored index overrides the one computed from today. When the stored value is no
        // number, the ConversionError is swallowed and the computed index stays.
        index = platform::IniFile(kIni).readInteger(kSekce, kIndex, index);
    } catch (const platform::ConversionError &) {
        // A value that is no number is what this dialog mends: the list offers the default.
    }
    // An index outside the list leaves no selection: for example, 15 with 12 years listed gives
    // -1, not a wrong year.
    suiComboBox1->setCurrentIndex(index >= 0 && index < suiComboBox1->count() ? index : -1);
}

void TFrok::suiButton1Click()
{
    const QString rok = suiComboBox1->currentText();
    QString kandidat = rok;
    // srok is compared with the year's text with every '-' removed, while the settings file below
    // keeps the text with its dashes.
    kandidat.remove(QLatin1Char('-'));
    try {
        // The query is made on the first click and reused; close and clearSql reset it before each
        // lookup.
        if (!m_query)
            m_query = std::make_unique<db::Query>(common::hlavniSpojeni(m_ctx));
        m_query->close();
        m_query->clearSql();
        m_query->addSql(QStringLiteral("select * from dni where srok=?"), kandidat);
        m_query->open();
        if (!m_query->isEmpty()) {
            platform::IniFile ini(kIni);
            // Both values are written: the index lets FormShow restore the selection, and
            // SkolniRok holds the year itself.
            ini.writeInteger(kSekce, kIndex, suiComboBox1->currentIndex());
            ini.writeString(kSekce, QStringLiteral("SkolniRok"), rok);
            accept();
            return;
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // Reached only when the lookup found no row; a database error has already returned.
    admin::nabidniZalozeni(m_ctx, dotaz, rok, this);
}
