#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace platform {

// Lets only one instance of the program run per user. The first instance
// listens under the key; a later one pings it, which brings the first one's
// main window forward, and then should end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key = QStringLiteral("obedar"), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True in the first instance; false when another one runs (it was asked
    // to come forward).
    bool isFirst() const { return m_first; }

    // The window brought forward when a later start pings this instance.
    void setMainWindow(QWidget *window);

signals:
    void activated();

private:
    void onConnection();

    QString m_name;
    bool m_first = false;
    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_window;
};

}  // namespace platform
