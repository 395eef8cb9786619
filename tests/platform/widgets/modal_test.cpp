/*
 * Checks ModalDriver, which takes over platform::showModal. Each dialog shown through it is handed
 * to the callback after its show code has run, and its title is recorded. A dialog still open when
 * the callback returns is closed as Rejected, and nested showModal calls made from the callback
 * are driven too. The helpers clickButton, setLineEdit and child find widgets by text or object
 * name and throw DriverError naming what is missing.
 */
#include "platform/widgets/modal.h"

#include "../test_app.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using platform::ModalDriver;

// A dialog with on-show code, an edit and two buttons; "Další" opens a nested one.
class SampleDialog : public QDialog {
public:
    explicit SampleDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setWindowTitle("Vzor");
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("suiEdit1");
        layout->addWidget(edit);
        auto *ok = new QPushButton("&Zapsat", this);
        ok->setEnabled(false);
        auto *back = new QPushButton("Zpět", this);
        auto *nested = new QPushButton("Další", this);
        layout->addWidget(ok);
        layout->addWidget(back);
        layout->addWidget(nested);
        // textEdited is emitted only for edits made as typing, not for setText, so the text set on
        // show leaves Zapsat disabled until setLineEdit types into the edit.
        connect(edit, &QLineEdit::textEdited, ok, [ok](const QString &t) { ok->setEnabled(!t.isEmpty()); });
        connect(ok, &QPushButton::clicked, this, [this] {
            saved = edit->text();
            accept();
        });
        connect(back, &QPushButton::clicked, this, &QDialog::reject);
        // The nested dialog runs through showModal inside this click, so the driver gets it before
        // the click returns.
        connect(nested, &QPushButton::clicked, this, [this] {
            QDialog inner(this);
            inner.setWindowTitle("Vnořený");
            nestedResult = platform::showModal(inner);
        });
    }

    QLineEdit *edit;
    QString shownText;
    QString saved;
    int nestedResult = -1;

protected:
    // The base show runs first and then the edit is filled, and the driver must already see that
    // text.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        shownText = "po zobrazení";
        edit->setText(shownText);
    }
};

TEST(ModalDriver, DrivesDialogAfterItsShowCode)
{
    testApp();
    SampleDialog dialog;
    ModalDriver driver([&](QDialog &d) {
        ASSERT_EQ(&d, &dialog);
        EXPECT_EQ(dialog.edit->text(), "po zobrazení") << "on-show code ran first";
        // clickButton gives false for a disabled button rather than throwing, and the & in &Zapsat
        // does not stop the match.
        EXPECT_FALSE(platform::clickButton(d, "Zapsat")) << "disabled until typed";
        platform::setLineEdit(d, "suiEdit1", "Novák");
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    EXPECT_EQ(platform::showModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.saved, "Novák");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(driver.shown(), QStringList{"Vzor"});
}

TEST(ModalDriver, NestedDialogsAndDialogsLeftOpen)
{
    testApp();
    SampleDialog dialog;
    ModalDriver driver([](QDialog &d) {
        if (d.windowTitle() == "Vzor")
            platform::clickButton(d, "Další");
        else
            d.done(7);
        // "Vzor" is left open: closed like by its close box.
    });
    // The nested dialog ends with 7 through done, while Vzor, left open, gives Rejected.
    EXPECT_EQ(platform::showModal(dialog), QDialog::Rejected);
    EXPECT_EQ(dialog.nestedResult, 7);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(driver.shown(), QStringList({"Vzor", "Vnořený"}));
}

TEST(ModalDriver, HelpersNameWhatIsMissing)
{
    testApp();
    SampleDialog dialog;
    dialog.setObjectName("TFvzor");
    ModalDriver driver([](QDialog &d) {
        EXPECT_EQ(&platform::child<QLineEdit>(d, "suiEdit1"), d.findChild<QLineEdit *>());
        // The name exists but belongs to a line edit, so asking for a button by that name throws.
        EXPECT_THROW(platform::child<QPushButton>(d, "suiEdit1"), platform::DriverError);
        EXPECT_THROW(platform::clickButton(d, "Tisk"), platform::DriverError);
        try {
            platform::setLineEdit(d, "suiEdit9", "x");
            ADD_FAILURE() << "no error";
        } catch (const platform::DriverError &e) {
            // The message names the missing widget and the dialog's object name.
            EXPECT_STREQ(e.what(), "no widget suiEdit9 in TFvzor");
        }
        platform::clickButton(d, "Zpět");
    });
    EXPECT_EQ(platform::showModal(dialog), QDialog::Rejected);
}

}  // namespace
