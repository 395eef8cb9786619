/*
 * Keeps per-form settings in one ini file in the program folder, with one section for each
 * FormStorage. Every read and write opens a new IniFile on fileName(), so nothing is cached
 * between calls and each write lands at once. savePosition and restorePosition are built on the
 * integer reads and writes under the keys Left, Top and WindowState.
 */
#include "platform/widgets/formstorage.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QCoreApplication>
#include <QWidget>

#include <limits>

namespace platform {

namespace {
// Stands for "not stored"; a stored value equal to int's minimum would also read as missing.
constexpr int kMissing = std::numeric_limits<int>::min();
}

FormStorage::FormStorage(QString formName) : m_section(std::move(formName)) {}

QString FormStorage::fileName()
{
    QString name = QCoreApplication::applicationName().toLower();
    // A fixed name stands in when the application has no name set.
    if (name.isEmpty())
        name = QStringLiteral("obedar");
    return programDir() + u'/' + name + QStringLiteral(".ini");
}

QString FormStorage::readString(const QString &key, const QString &defaultValue) const
{
    // A fresh IniFile per call, so values written by another FormStorage are seen.
    return IniFile(fileName()).readString(m_section, key, defaultValue);
}

int FormStorage::readInteger(const QString &key, int defaultValue) const
{
    return IniFile(fileName()).readInteger(m_section, key, defaultValue);
}

bool FormStorage::readBool(const QString &key, bool defaultValue) const
{
    return IniFile(fileName()).readBool(m_section, key, defaultValue);
}

void FormStorage::writeString(const QString &key, const QString &value)
{
    IniFile(fileName()).writeString(m_section, key, value);
}

void FormStorage::writeInteger(const QString &key, int value)
{
    IniFile(fileName()).writeInteger(m_section, key, value);
}

void FormStorage::writeBool(const QString &key, bool value)
{
    IniFile(fileName()).writeBool(m_section, key, value);
}

void FormStorage::savePosition(const QWidget &window, bool withState)
{
    // For a window, pos() includes its frame, which matches what move() takes on restore.
    writeInteger(QStringLiteral("Left"), window.pos().x());
    writeInteger(QStringLiteral("Top"), window.pos().y());
    if (withState) {
        const Qt::WindowStates state = window.windowState();
        writeInteger(QStringLiteral("WindowState"),
                     state & Qt::WindowMaximized ? 2 : state & Qt::WindowMinimized ? 1 : 0);
    }
}

bool FormStorage::restorePosition(QWidget &window, bool withState) const
{
    // A damaged entry is ignored: the window keeps its design position.
    try {
        const int left = readInteger(QStringLiteral("Left"), kMissing);
        const int top = readInteger(QStringLiteral("Top"), kMissing);
        // Both coordinates are needed; with one missing the window is not moved at all.
        if (left == kMissing || top == kMissing)
            return false;
        const int state = withState ? readInteger(QStringLiteral("WindowState"), 0) : 0;
        window.move(left, top);
        if (withState)
            window.setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

}  // namespace platform
