#pragma once

#include <QDir>
#include <QString>

namespace testsupport {

// Makes a folder the working folder while it lives and puts the previous one back, also when
// the test fails or throws half-way.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString m_previous;
};

}  // namespace testsupport
