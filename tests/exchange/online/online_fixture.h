#pragma once

#include "common/context.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "tests/support/testdb.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A school database and the online database on the test server; the program runs in a folder
// of its own, with "c:\" in another; today is Monday 26.10.2026 of the school year 2026-2027.
class OnlineTest : public ::testing::Test {
protected:
    static inline const QString kIco = QStringLiteral("70985103");
    static inline const QString kSrok = QStringLiteral("20262027");

    OnlineTest();
    ~OnlineTest() override;

    // A diner of the school year with his twelve meal months of each kind.
    void addDiner(int id, int kinds, const QString &srok = kSrok);
    // Two diners with two meal kinds (a third diner belongs to last year). Holidays on
    // Friday 2.10., Wednesday 28.10. and Saturday 31.10.; no cooking on weekends. Codes and
    // bills for the cases of the upload's rules.
    void smallSchool();
    // Day codes of a day of a diner's meal month.
    void setCodes(int id, int kind, const QDate &day, const QString &den, const QString &jidlo);
    // The order code (or with cancellation true the cancellation code) stored for a day.
    QString storedCode(int id, int kind, const QDate &day, bool cancellation = false);
    // One pass of the unattended mode on this workstation, with the terminal folder "c:\regina\";
    // its online scripts run on onlineConn.
    QStringList pruchodAutomatu();
    // Rows of a query as "a|b|c", a NULL as "NULL".
    static QStringList rows(db::Connection &conn, const QString &sql);
    static qint64 number(db::Connection &conn, const QString &sql);
    QString path(const QString &name) const { return dir.filePath(name); }

    TestDatabase school;
    TestDatabase online{TestDatabase::Online, QStringLiteral("QXTvolbaka")};
    db::Connection conn;
    db::Connection onlineConn;
    common::ProgramContext ctx;
    QTemporaryDir dir;
    platform::FakeTime time;

private:
    QString m_oldDir;
    QByteArray m_oldRoot;
};

// A test of the online rows twice: with the rows bound as arrays, and as text, the way a MySQL
// site takes them (TEST_P; INSTANTIATE_TEST_SUITE_P(..., ::testing::Bool(), sendWay)).
template <class Fixture>
class BothWays : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    BothWays() { this->onlineConn.setBoundArrays(this->GetParam()); }
};

inline std::string sendWay(const ::testing::TestParamInfo<bool> &info) { return info.param ? "arrays" : "text"; }

}  // namespace testsupport
