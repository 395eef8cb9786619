#pragma once

#include "common/core/schoolyear.h"
#include "platform/db/connection.h"

#include <QString>

namespace tool {

// A school's database to create on its server, with its user (named like the database, the
// program's convention) and, optionally, the online ordering database and its user.
struct NewSchool {
    db::ConnectionSettings server;   // an administrator of the server, no database
    QString school;
    QString schoolPassword;
    QString charset = QStringLiteral("cp1250");
    QString clientHost = QStringLiteral("%");   // where workstations connect from
    QString online;                  // empty: no online database
    QString onlineUser = QStringLiteral("obedarPRG");
    QString onlinePassword;
};

struct CreatedSchool {
    core::SkolniRok rok;   // the school year of the calendar row made
    unsigned port = 0;     // the port the server listens on, for the workstations
};

// Creates the databases from the program's scripts, the users with rights on their database only,
// and the calendar row of the current school year. Everything is checked first; a failure half
// way drops what this call created, so a refusal (DbError, Czech) leaves the server as it was.
// The administrator's password goes as the server's own client sends it (UTF-8) and, refused,
// once more in Windows-1250; new passwords must be ASCII, which every client sends alike.
CreatedSchool createSchool(NewSchool n);

}  // namespace tool
