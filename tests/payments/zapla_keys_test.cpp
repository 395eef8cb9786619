// Payment entry by keys: after "Zapsat" the dialog is ready for the next symbol, the focus in "VS".
#include "tests/payments/zapla.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace billingtest;

namespace {

TEST_F(ZaplaTest, AfterZapsatTheFocusWaitsInVsForTheNextSymbol)
{
    platba(1, 3, 1, "420.00", "0", "");
    QString focusAfter;
    QString nextLoaded;
    zapla([&](TFzapla &f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.suiEditVS->setFocus();
        QTest::keyClicks(f.suiEditVS, QStringLiteral("190310507"));
        QTest::keyClick(f.suiEditVS, Qt::Key_Tab);
        ASSERT_EQ(f.Tag, 1);
        f.suiNumberEditUhrazeno->setFocus();
        f.suiNumberEditUhrazeno->selectAll();
        QTest::keyClicks(f.suiNumberEditUhrazeno, QStringLiteral("420,00"));
        QPushButton &zapsat = static_cast<QPushButton &>(platform::buttonByText(f, QStringLiteral("Zapsat")));
        zapsat.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&zapsat, Qt::Key_Space);
        focusAfter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // The next symbol typed straight away, Enter: the next diner.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("190310511"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        nextLoaded = f.EditJMENO->text();
    });
    EXPECT_EQ(focusAfter, "suiEditVS");
    EXPECT_EQ(nextLoaded, "Dvořák Petr");
    EXPECT_EQ(uhrady(1, 3).value(0), "1|420.00|2019-03-31");
}

}  // namespace
