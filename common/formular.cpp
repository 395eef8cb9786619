/*
 * FormShow runs after the base show handling, only for non-spontaneous show events.
 */
#include "common/formular.h"

#include <QShowEvent>

namespace common {

void Formular::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

}  // namespace common
