#pragma once

// The upload ("odeslání") to the online ordering database: the school year's order state of
// the next 14 days (`objed`), the last 28 days (`prehled`) and the bills and payments of past
// months (`uhrady`), built as one script for the online script runner, each line encoded once
// for the files and the server. No window.

#include "platform/base/progress.h"
#include "platform/db/script.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <variant>

namespace db {
class Connection;
}

namespace exchange {

struct UploadInput {
    QString srok;
    int skolniRokOd = 0;
    int skolniRokDo = 0;
    QString ico;          // digits only (platneIco)
    bool vikend = false;  // the canteen cooks on weekends
    QDateTime now;
};

// The texts in Windows-1250, each line ended by CR LF, as the files hold them.
struct UploadScript {
    QByteArray script;     // the whole script as run ("a.txt")
    QByteArray objed;      // the `objed` INSERT alone ("ao.txt")
    QByteArray prehled;    // the `prehled` INSERT alone ("ap.txt")
    QList<db::EncodedStatement> statements;   // the script's statements as sent
    int diners = 0;
    int objedRows = 0;
    int prehledRows = 0;
    int uhradyRows = 0;
};

// A meal month that a window day needs is not there; nothing was written.
struct MissingMonth {
    int mesic = 0;
    int id = 0;
};

class OnlineUpload {
public:
    // Throws DbError when ico is not digits only.
    OnlineUpload(db::Connection &school, db::Connection &online, UploadInput input);

    // PRECTENO not later than POSLZMENA (NULL counting as the zero date): changes made online
    // have not been received yet.
    bool onlineChangesUnread();

    // Reads the school year and builds the script. On the way the order codes of the coming
    // days are normalised in the local meal months (one transaction). Days outside the school
    // year are left out of both windows. progress: overall the diners, its parts the days of a
    // diner's windows, then the payment rows.
    std::variant<UploadScript, MissingMonth> build(const platform::ProgressWithParts &progress = {});

    // After the script ran: the first table whose online row count differs from the script.
    enum class Count { Ok, Objed, Prehled, Uhrady };
    Count checkCounts(const UploadScript &script);

private:
    db::Connection &m_school;
    db::Connection &m_online;
    UploadInput m_in;
};

}  // namespace exchange
