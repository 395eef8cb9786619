/*
 * Runs the "Terminál" dialog. OK starts the transfer chosen in the radio group, and the two
 * terminal buttons send stop or start. Each press goes through proved, which makes a fresh
 * PrenosyTerminalu on ZConnection1. Its Hlaseni shows this window's boxes and drives its progress
 * bar. proved refuses re-entry while m_pracuje is set, keeps every control off through Prace and
 * shows any thrown error. m_stopPovolen and m_startPovolen remember which terminal command may be
 * pressed next, and Prace restores the two buttons from them.
 */
#include "exchange/tfterminal.h"

#include "common/context.h"
#include "common/ovladace.h"
#include "exchange/terminalfiles.h"
#include "exchange/terminaltransfers.h"
#include "platform/db/connection.h"
#include "platform/widgets/progressscope.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Keeps every button off while a transfer runs (its waits process window messages) and puts
// them back after; stop and start come back as their own last press left them.
class TFterminal::Prace {
public:
    explicit Prace(TFterminal &f) : m_f(f)
    {
        // The transfer's waits process window messages. m_pracuje makes proved and done ignore
        // presses and close requests until the guard ends.
        m_f.m_pracuje = true;
        nastav(false);
    }
    ~Prace()
    {
        m_f.m_pracuje = false;
        nastav(true);
    }
    Prace(const Prace &) = delete;
    Prace &operator=(const Prace &) = delete;

private:
    void nastav(bool volno)
    {
        m_f.suiRadioGroup1->setEnabled(volno);
        m_f.suiButton1->setEnabled(volno);
        m_f.suiButton2->setEnabled(volno);
        // Stop and start come back only when their flag allows. prikaz may change the flags after
        // the guard ends.
        m_f.suiButton3->setEnabled(volno && m_f.m_stopPovolen);
        m_f.suiButton4->setEnabled(volno && m_f.m_startPovolen);
    }

    TFterminal &m_f;
};

TFterminal::TFterminal(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fterminal"));
    setWindowTitle(QStringLiteral("Terminál"));

    suiRadioGroup1 = new QGroupBox(this);
    suiRadioGroup1->setObjectName(QStringLiteral("suiRadioGroup1"));
    m_volby = new QButtonGroup(this);
    auto *volby = new QVBoxLayout(suiRadioGroup1);
    const QStringList polozky = {QStringLiteral("Aktualizace z terminálu"), QStringLiteral("Příjem z terminálu"),
                                 QStringLiteral("Odeslání do terminálu")};
    // The button ids 0 to 2 are the enum values that ItemIndex returns.
    for (int i = 0; i < polozky.size(); ++i) {
        auto *volba = new QRadioButton(polozky.at(i), suiRadioGroup1);
        m_volby->addButton(volba, i);
        volby->addWidget(volba);
    }
    m_volby->button(Aktualizace)->setChecked(true);

    const std::pair<QPushButton **, QString> tlacitka[] = {
        {&suiButton1, QStringLiteral("OK")},
        {&suiButton2, QStringLiteral("Zpet")},
        {&suiButton3, QStringLiteral("Stop terminálu")},
        {&suiButton4, QStringLiteral("Start terminálu")},
    };
    // Fills the four button members through the pointers in the table, named suiButton1 to
    // suiButton4 in table order.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(tlacitka[i].second, this);
        b->setObjectName(QStringLiteral("suiButton%1").arg(i + 1));
        b->setAutoDefault(false);
        *tlacitka[i].first = b;
    }
    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));

    auto *vpravo = new QVBoxLayout;
    vpravo->addWidget(suiButton1);
    vpravo->addWidget(suiButton2);
    vpravo->addStretch();
    auto *horni = new QHBoxLayout;
    horni->addWidget(suiRadioGroup1, 1);
    horni->addLayout(vpravo);
    auto *terminaly = new QHBoxLayout;
    terminaly->addWidget(suiButton3);
    terminaly->addWidget(suiButton4);
    terminaly->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(horni);
    layout->addLayout(terminaly);
    layout->addWidget(suiProgressBar1);

    connect(suiButton1, &QPushButton::clicked, this, &TFterminal::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton3, &QPushButton::clicked, this, &TFterminal::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &TFterminal::suiButton4Click);
    resize(360, 200);
}

TFterminal::~TFterminal() = default;

int TFterminal::ItemIndex() const
{
    return m_volby->checkedId();
}

void TFterminal::FormShow()
{
    m_cesta = terminal::cestaTerminalu();
}

void TFterminal::done(int result)
{
    // A close request during a transfer is dropped, not deferred: the window stays open after the
    // transfer ends.
    if (!m_pracuje)
        QDialog::done(result);
}

void TFterminal::zprava(const QString &text, platform::DotazIcon icon)
{
    platform::Dotaz dotaz(QStringLiteral("Obedar"), {QStringLiteral("OK")}, icon);
    dotaz.text = text;
    dotaz.execute(this);
}

void TFterminal::proved(const std::function<void(terminal::PrenosyTerminalu &)> &prace)
{
    if (m_pracuje)
        return;
    const Prace beh(*this);
    try {
        // Without a connection, the DbError reaches the catch below and is shown like any failure.
        if (!m_ctx.ZConnection1)
            throw db::DbError(QStringLiteral("Databáze není připojena."));
        terminal::PrenosyTerminalu prenosy(
            *m_ctx.ZConnection1, m_ctx.srok, m_cesta,
            {[this](const QString &text) { zprava(text, platform::DotazIcon::Stop); },
             [this](const QString &text) { zprava(text, platform::DotazIcon::Info); },
             [this](int hodnota, int maximum) { platform::showProgress(*suiProgressBar1, hodnota, maximum); }});
        // The transfer's own result is dropped here; only prikaz reads it.
        prace(prenosy);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFterminal::suiButton1Click()
{
    // checkedId is -1 with no item checked, and that press does nothing. The constructor checks
    // Aktualizace, so this needs every item unchecked.
    switch (ItemIndex()) {
    case Aktualizace:
        proved([](terminal::PrenosyTerminalu &p) { p.aktuPC(); });
        break;
    case PrijemZTerminalu:
        proved([](terminal::PrenosyTerminalu &p) { p.Prijem(terminal::DruhPrijmu::Uplny); });
        break;
    case OdeslaniDoTerminalu:
        proved([](terminal::PrenosyTerminalu &p) { p.Odeslani(); });
        break;
    default:
        break;
    }
}

void TFterminal::suiButton3Click()
{
    prikaz(m_stopPovolen, m_startPovolen, &terminal::PrenosyTerminalu::stop);
}

void TFterminal::suiButton4Click()
{
    prikaz(m_startPovolen, m_stopPovolen, &terminal::PrenosyTerminalu::start);
}

void TFterminal::prikaz(bool &stisknuty, bool &druhy, bool (terminal::PrenosyTerminalu::*akce)())
{
    // Cleared first so that Prace, restoring the buttons when proved ends, leaves the pressed one
    // off.
    stisknuty = false;
    bool hotovo = false;
    proved([&](terminal::PrenosyTerminalu &p) { hotovo = (p.*akce)(); });
    // A command that never reached the terminal system may be pressed again.
    (hotovo ? druhy : stisknuty) = true;
    // Prace already restored the buttons from the old flags; these lines apply the new ones.
    suiButton3->setEnabled(m_stopPovolen);
    suiButton4->setEnabled(m_startPovolen);
}
