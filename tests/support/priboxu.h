#pragma once

#include "platform/widgets/dotaz.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Boxes a test watches while they are open: each comes to pri with its text, so the test can see
// what another workstation can do meanwhile; then it counts as closed (its only button, "OK").
// A box shown under a lock is noted in zamitnute.
class PriBoxu {
public:
    explicit PriBoxu(std::function<void(const QString &text)> pri)
        : m_boxy([this, pri = std::move(pri)](const QString &zprava) {
              static const QString neocekavany = QStringLiteral("unexpected box: \"");
              if (zprava.startsWith(neocekavany)) {
                  texty << zprava.mid(neocekavany.size()).chopped(1);
                  pri(texty.last());
              } else {
                  zamitnute << zprava;
              }
          })
    {
    }

    QStringList texty;
    QStringList zamitnute;

private:
    platform::ScriptedAnswers m_boxy;
};

}  // namespace testsupport
