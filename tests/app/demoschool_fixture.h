#pragma once
// The demo school (school year 2026-2027, two meal kinds) in a working folder of its own, which is
// also the program folder: no school's own templates, so prints take the shipped ones.
#include "common/context.h"
#include "platform/base/paths.h"
#include "tests/common/skolni_rok.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class DemoSchoolTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        working = std::make_unique<WorkingFolder>(folder.path());
        platform::setProgramDir(folder.path());
        school.loadDemo();
        testsupport::skolniRok(ctx, conn, 2026, 2);
    }
    void TearDown() override { platform::setProgramDir({}); }

    QTemporaryDir folder;
    std::unique_ptr<WorkingFolder> working;
    common::ProgramContext ctx;
};

}  // namespace testsupport
