#pragma once

// The update check as the clerk sees it: the working note while the server answers, then the
// box with the outcome. What it asks and keeps is in admin/verze.h.

#include <QDialog>

class QLabel;

// The small "working" note shown while a long step runs on the window thread.
class Tpracuji : public QDialog {
    Q_OBJECT
public:
    explicit Tpracuji(QWidget *owner);
    QLabel *Label1() const { return m_label; }

private:
    QLabel *m_label;
};

namespace admin {

// "Pomoc" → "Kontrola nové verze": asks the update server for a newer installer and
// downloads it; settingsFile is the program's settings file.
void kontrolaNoveVerze(QWidget *owner, const QString &settingsFile);

}  // namespace admin
