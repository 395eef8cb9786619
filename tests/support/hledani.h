#pragma once

#include "platform/widgets/modal.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Finds the diner whose name holds jmeno in the search dialog "Hledat" and takes it by "převzít".
inline void hledej(QDialog &d, const QString &jmeno)
{
    platform::setLineEdit(d, QStringLiteral("edtemplate"), jmeno);
    EXPECT_TRUE(platform::clickButton(d, QStringLiteral("převzít")));
}

}  // namespace testsupport
