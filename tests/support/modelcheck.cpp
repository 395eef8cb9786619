/*
 * Turns the model tester's complaints into failures of the running test. A ModelCheck installs a
 * message handler for its lifetime, and other messages go on to the handler it replaced, or to
 * stderr. The tester is created only after the handler is in place, and it is destroyed before the
 * old handler returns.
 */
#include "tests/support/modelcheck.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

QtMessageHandler previousHandler = nullptr;

// The tester reports in its own category; every other message goes on as before.
void failOnModelTest(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages from the tester are passed on like any others; only warnings and
    // worse fail the test.
    if (context.category && std::strcmp(context.category, "qt.modeltest") == 0 && type != QtDebugMsg
        && type != QtInfoMsg) {
        ADD_FAILURE() << "model tester: " << message.toStdString();
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

ModelCheck::ModelCheck(QAbstractItemModel *model) : m_previous(qInstallMessageHandler(failOnModelTest))
{
    // With nested checks the replaced handler is our own, and storing it would make
    // failOnModelTest call itself forever.
    if (m_previous != failOnModelTest)
        previousHandler = m_previous;
    m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelCheck::~ModelCheck()
{
    // The tester goes first, so anything it reports while being torn down still reaches our
    // handler.
    m_tester.reset();
    qInstallMessageHandler(m_previous);
}

}  // namespace testsupport
