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
    bool isFirst() const { return first_; }

    // The window brought forward when a later start pings this instance.
    void setMainWindow(QWidget *window);

signals:
    void activated();

private:
    void onConnection();

    QString name_;
    bool first_ = false;
    QLocalServer *server_ = nullptr;
    QPointer<QWidget> window_;
};

}  // namespace platform
